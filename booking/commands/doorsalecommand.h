#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// Seats sold at the door: a visitor made for the sale gets them, they are
// admitted, and the sale is in the journal before it counts; undone, the
// journal says it was cancelled.
class DoorSaleCommand : public ConcertCommand
{
public:
    DoorSaleCommand(ConcertDocument *document, const QString &text, int index, const Visitor &visitor,
                    const DoorSale &sale, const QString &code, const SeatChanges &seats);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new DoorSaleCommand(*this); }
    bool writeAhead(bool forward, QString *error) override;

protected:
    void apply(bool forward) override;

private:
    int m_index;
    Visitor m_visitor;
    DoorSale m_sale;
    QString m_code;
    SeatChanges m_seats;
};
