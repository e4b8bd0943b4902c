#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// Seats admitted at the door, or their admission taken back; on the disk
// (the door's journal) before it counts, also when undone or redone.
class AdmissionCommand : public ConcertCommand
{
public:
    AdmissionCommand(ConcertDocument *document, const QString &text, const QString &code,
                     const QVector<SeatAdmission> &admissions);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new AdmissionCommand(*this); }
    bool writeAhead(bool forward, QString *error) override;

protected:
    void apply(bool forward) override { m_seats.apply(state(), forward); }

private:
    QString m_code;
    SeatChanges m_seats; // admissions only
};
