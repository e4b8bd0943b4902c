#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// The price of one category, with the seats whose price went along.
class CategoryPriceCommand : public ConcertCommand
{
public:
    CategoryPriceCommand(ConcertDocument *document, int category, double before, double after,
                         const QVector<SeatEdit> &seats);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new CategoryPriceCommand(*this); }

protected:
    void apply(bool forward) override;

private:
    int m_category;
    double m_before, m_after;
    SeatChanges m_seats;
};
