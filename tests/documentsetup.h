#pragma once

#include "concertdocument.h"

#include <QString>

// Sets a concert up as a file or a restored run would leave it, through the
// document's public restore: no step to undo, and every view follows.
template<class Change>
void setUpDocument(ConcertDocument &document, Change change)
{
    BookingState s = document.state();
    change(s);
    document.restore(s, document.title1(), document.title2(), document.fileName(), document.knownFiles());
}

// Saves a concert of count new visitors into path; false when it could not.
inline bool saveConcertOf(int count, const QString &path)
{
    ConcertDocument other;
    for (int i = 0; i < count; ++i)
        other.newVisitor();
    QString error;
    return other.save(path, &error);
}
