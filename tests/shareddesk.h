#pragma once

#include "concertdocument.h"
#include "concertstore.h"

#include <QString>

// A desk of a shared concert in a test: a document kept current by its own
// connection, as the window keeps it.
struct Desk
{
    ConcertStore store; // before the document: the document goes first
    ConcertDocument doc;

    bool open(const QString &uri, QString *error)
    {
        if (!store.open(uri, error) || !doc.openShared(&store, error))
            return false;
        store.follow(&doc);
        return true;
    }
};
