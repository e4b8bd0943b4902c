#pragma once

#include "concertdocument.h"
#include "concertstore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>

#include <functional>

// Turns the event loop until done() or ms have passed; whether done.
inline bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A desk of a shared concert in a test, without a document: its store,
// waited for where the test needs an answer, and the rows it last read.
struct StoreDesk
{
    struct Answer
    {
        bool given = false;
        bool committed = false;
        RowConflict conflict;
        QString error;
    };

    ConcertStore store;
    ConcertRows rows;     // as last read, asked for or not
    int loads = 0;        // how often rows were read
    int loadsElsewhere = 0;
    QString loadError;
    QHash<quint64, Answer> answers;
    QList<quint64> waiting; // handed over, not yet answered

    StoreDesk()
    {
        QObject::connect(&store, &SharedConcert::committed, &store, [this](quint64 ticket) {
            waiting.removeAll(ticket);
            answers[ticket] = Answer{true, true, {}, {}};
        });
        // A refusal takes every step still waiting with it.
        QObject::connect(&store, &SharedConcert::refused, &store,
                         [this](quint64 ticket, const RowConflict &conflict, const QString &error) {
                             answers[ticket] = Answer{true, false, conflict, error};
                             for (quint64 t : std::as_const(waiting)) {
                                 if (t > ticket)
                                     answers[t] = Answer{true, false, {}, error};
                             }
                             waiting.clear();
                         });
        QObject::connect(&store, &SharedConcert::loaded, &store, [this](const ConcertRows &r, bool elsewhere) {
            rows = r;
            ++loads;
            loadsElsewhere += elsewhere ? 1 : 0;
        });
        QObject::connect(&store, &SharedConcert::loadFailed, &store, [this](const QString &e) { loadError = e; });
    }
    StoreDesk(const StoreDesk &) = delete;
    StoreDesk &operator=(const StoreDesk &) = delete;

    bool open(const QString &uri, QString *error, const QString &password = QString())
    {
        bool answered = false, ok = false;
        const auto c = QObject::connect(&store, &ConcertStore::opened, &store, [&](bool success, const QString &e) {
            answered = true;
            ok = success;
            *error = e;
        });
        store.open(uri, password);
        if (!waitUntil([&] { return answered; }))
            *error = QStringLiteral("no answer to open");
        QObject::disconnect(c);
        return ok;
    }
    // Reads the concert: false and *error when there is none or no answer.
    bool load(QString *error = nullptr)
    {
        // Only the answer counts: a reading of another desk's change may
        // still be on its way, older than the question.
        const auto asked = [this] { return loads - loadsElsewhere; };
        const int before = asked();
        loadError.clear();
        store.requestLoad();
        const bool answered = waitUntil([&] { return asked() > before || !loadError.isEmpty(); });
        if (error)
            *error = answered ? loadError : QStringLiteral("no answer to load");
        return answered && asked() > before;
    }
    quint64 hand(const RowChange &change)
    {
        const quint64 ticket = store.submit(change);
        if (!answers.contains(ticket))
            waiting.append(ticket);
        return ticket;
    }
    Answer answer(quint64 ticket, int ms = 20000)
    {
        waitUntil([&] { return answers.value(ticket).given; }, ms);
        return answers.value(ticket);
    }
    Answer step(const RowChange &change, int ms = 20000) { return answer(hand(change), ms); }
    // Waits while the numbers taken beforehand are on their way.
    bool takeNumbers(int count, QVector<qint32> *numbers, QString *error)
    {
        bool ok = false;
        waitUntil([&] { return ok = store.takeNumbers(count, numbers, error); });
        return ok;
    }
    bool copyIn(const ConcertRows &concert, QString *error)
    {
        bool answered = false, ok = false;
        const auto c = QObject::connect(&store, &ConcertStore::copiedIn, &store, [&](bool success, const QString &e) {
            answered = true;
            ok = success;
            *error = e;
        });
        store.copyIn(concert);
        waitUntil([&] { return answered; }, 60000);
        QObject::disconnect(c);
        return ok;
    }
    bool checkConcert(bool *concert, int *booked, QString *error)
    {
        bool answered = false, ok = false;
        const auto c = QObject::connect(&store, &ConcertStore::concertChecked, &store,
                                        [&](bool success, bool held, int seats, const QString &e) {
                                            answered = true;
                                            ok = success;
                                            *concert = held;
                                            *booked = seats;
                                            *error = e;
                                        });
        store.checkConcert();
        waitUntil([&] { return answered; });
        QObject::disconnect(c);
        return ok;
    }
};

// A desk of a shared concert with its document, kept current by its own
// connection, as the window keeps it.
struct Desk
{
    StoreDesk link; // before the document: the document goes first
    ConcertDocument doc;

    bool open(const QString &uri, QString *error)
    {
        if (!link.open(uri, error) || !link.load(error))
            return false;
        return doc.openShared(&link.store, link.rows);
    }
};
