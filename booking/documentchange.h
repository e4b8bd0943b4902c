#pragma once

#include <QFlags>
#include <QMetaType>
#include <QVector>

// What one change of the concert touched, so that every view refreshes only
// that: the parts, and for seats and visitors which ones.
struct DocumentChange
{
    enum Part {
        Seats = 0x1,        // visitorId, price or number of seats
        Visitors = 0x2,     // a field of visitors
        VisitorList = 0x4,  // visitors came or went, or their order changed
        Current = 0x8,      // another visitor is current (or the same one anew)
        Prices = 0x10,      // the category prices
        Variant = 0x20,     // the seating
        Titles = 0x40,      // the ticket's title lines
        File = 0x80,        // the concert's file, or whether it is saved
        Admissions = 0x100, // seats admitted at the door or taken back
        Identity = 0x200,   // the concert's identity: the codes on its tickets
        Everything = 0x3ff,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    Parts what;
    // With Seats or Admissions: the indices of the seats touched; empty
    // means every seat.
    QVector<int> seats;
    // With Visitors: the indices of the visitors whose fields changed; empty
    // means every visitor.
    QVector<int> visitors;
    // Another desk made the change (a shared concert): no step of this one,
    // and nothing this desk's operator did or is doing.
    bool elsewhere = false;

    DocumentChange() = default;
    DocumentChange(Parts parts) // NOLINT: a change of whole parts
        : what(parts)
    {
    }

    bool has(Part part) const { return what & part; }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DocumentChange::Parts)
Q_DECLARE_METATYPE(DocumentChange)
