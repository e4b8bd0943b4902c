#pragma once

#include "concertrows.h"

#include <QObject>
#include <QString>
#include <QVector>

// A concert kept where several desks work on it at once (a database).
// Nothing here waits: the document hands over the rows of each step and goes
// on; the step counts once committed() names it, and is taken back when
// refused() does. Answers come in the order the steps were handed over.
class SharedConcert : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The name the operator gave: the concert's "file name".
    virtual QString name() const = 0;
    // Hands over the rows one step changed, each to be found as its before
    // side says; returns the step's ticket (never 0).
    virtual quint64 submit(const RowChange &change) = 0;
    // Asks for the whole concert as it is there now: answered by loaded()
    // (elsewhere false) or loadFailed().
    virtual void requestLoad() = 0;
    // count visitor numbers no desk has given and none will give, from those
    // taken beforehand; false and *error when not enough are at hand.
    virtual bool takeNumbers(int count, QVector<qint32> *numbers, QString *error) = 0;

signals:
    void committed(quint64 ticket);
    // Nothing of the step was written: conflict names the row another desk
    // changed first; table None: no connection, no answer in time or another
    // failure, and error says which. Every step handed over before this
    // refusal was announced, and not yet committed, is refused as well.
    void refused(quint64 ticket, const RowConflict &conflict, const QString &error);
    // The whole concert as it is there now. elsewhere: not asked for by
    // requestLoad (another desk changed it, a conflict, a reconnection).
    void loaded(const ConcertRows &rows, bool elsewhere);
    void loadFailed(const QString &error);
};
