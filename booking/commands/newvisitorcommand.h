#pragma once

#include "concertcommand.h"

// A new visitor at the end of the list ("Neuer Besucher").
class NewVisitorCommand : public ConcertCommand
{
public:
    NewVisitorCommand(ConcertDocument *document, int index, const Visitor &visitor);

    DocumentChange change() const override { return DocumentChange(DocumentChange::Visitors | DocumentChange::VisitorList); }
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new NewVisitorCommand(*this); }

protected:
    void apply(bool forward) override;

private:
    int m_index;
    Visitor m_visitor;
};
