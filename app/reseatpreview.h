#pragma once

#include "reseating.h"
#include "seat.h"
#include "visitor.h"

#include <QColor>
#include <QString>

class QImage;

// The proposal for moving bookings while the operator looks at it on the
// plan: which moving seat is picked, what a click on a seat changes, and the
// marks drawn over the plan. The rules themselves are reseat's.
class ReseatPreview
{
public:
    explicit ReseatPreview(reseat::Proposal proposal);

    const reseat::Proposal &proposal() const { return m_proposal; }
    // The moving seat picked to be given another place, 0 = none.
    int picked() const { return m_picked; }

    // The seats as they would be after switching: what the plan shows.
    SeatTable seatsAfter(const SeatTable &seatsNow) const;
    // A click on the seat: a moving seat (or the seat one goes to) is
    // picked; with a seat picked, a free seat becomes its new place.
    // Returns the line for the status bar (the refusal when the seat cannot
    // be given).
    QString click(const SeatTable &seatsNow, const VisitorList &visitors, int seat);
    // The frames and lines over the plan drawn from seatsAfter: where each
    // booking comes from and where it goes.
    void paintMarks(QImage &plan, const SeatTable &seats) const;
    // How many seats move, and who gets no seat.
    QString summary(const VisitorList &visitors) const;

    static QColor fromColor();
    static QColor toColor();
    static QColor notPlacedColor();

private:
    qint32 ownerOf(int from) const;

    reseat::Proposal m_proposal;
    int m_picked = 0;
};
