#pragma once

#include "concertcommand.h"

// A visitor's name, place or remark typed anew. Typing in one field, until
// the field is left, is one step.
class VisitorFieldCommand : public ConcertCommand
{
public:
    enum Field { Name, Place, Remark };

    VisitorFieldCommand(ConcertDocument *document, int index, Field field, const QString &before,
                        const QString &after, int editSession);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new VisitorFieldCommand(*this); }
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    static QString &fieldOf(Visitor &visitor, Field field);

protected:
    void apply(bool forward) override;

private:
    int m_index;
    Field m_field;
    QString m_before, m_after;
    int m_editSession;
};
