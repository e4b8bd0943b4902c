#pragma once

#include "concertcommand.h"

// One of the two title lines of the tickets typed anew; typing in one
// field, until it is left, is one step.
class TitleCommand : public ConcertCommand
{
public:
    TitleCommand(ConcertDocument *document, int line, const QString &before, const QString &after, int editSession);

    DocumentChange change() const override { return DocumentChange(DocumentChange::Titles); }
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new TitleCommand(*this); }
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void apply(bool forward) override;

private:
    int m_line; // 1 or 2
    QString m_before, m_after;
    int m_editSession;
};
