#pragma once

#include "concertcommand.h"

// The visitors in another order (sorted by name or by number); the step
// keeps only the order: for each new place the old index.
class VisitorOrderCommand : public ConcertCommand
{
public:
    VisitorOrderCommand(ConcertDocument *document, const QString &text, const QVector<int> &order);

    DocumentChange change() const override { return DocumentChange(DocumentChange::Visitors | DocumentChange::VisitorList); }
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new VisitorOrderCommand(*this); }

protected:
    void apply(bool forward) override;

private:
    QVector<int> m_order;
};
