#pragma once

#include "concertrows.h"

#include <QString>

// A concert kept where several desks work on it at once (a database). The
// document hands it every step before the step counts; what it refuses did
// not happen.
class SharedConcert
{
public:
    virtual ~SharedConcert() = default;

    // The name the operator gave: the concert's "file name".
    virtual QString name() const = 0;
    // The whole concert as it is there now.
    virtual bool load(ConcertRows *rows, QString *error) = 0;
    // Writes the change at once and all of it, each row checked to be as the
    // change's before side says. False: nothing was written, and *conflict
    // names the row another desk changed first (table None: no connection or
    // another failure; *error says which).
    virtual bool commit(const RowChange &change, RowConflict *conflict, QString *error) = 0;
    // A visitor number no desk has given and none will give.
    virtual bool takeNumber(qint32 *number, QString *error) = 0;
};
