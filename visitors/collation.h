#pragma once

#include <QCollator>

// Collator for names in the user's language: letters first, then accents,
// then case. When the system reports only the C or POSIX locale, US English
// is used.
QCollator userCollator();

// Compares two texts as the visitor and table sorts do: an empty text is
// smaller than any non-empty one, two empty texts are equal.
int compareNames(const QCollator &collator, const QString &a, const QString &b);
