#pragma once

#include "bookingmodel.h"

#include <QUndoCommand>

// One change of the bookings on the undo stack: the whole state before and
// after it, so undoing and redoing give back exactly what was there.
class BookingStep : public QUndoCommand
{
public:
    // Typing into one field of one visitor is one step until the field is
    // left; such steps carry the field and the visitor in their merge key.
    enum Kind { Plain = -1, EditName = 1, EditPlace = 2, EditRemark = 3 };

    BookingStep(BookingModel *model, const QString &text, BookingState before, BookingState after,
                BookingModel::Changes what, Kind kind = Plain, int visitor = 0, int editSession = 0);

    void undo() override;
    void redo() override;
    int id() const override { return m_kind; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    BookingModel *m_model;
    BookingState m_before, m_after;
    BookingModel::Changes m_what;
    Kind m_kind;
    int m_visitor;
    int m_editSession;
    bool m_done = true; // pushed after the change was made
};
