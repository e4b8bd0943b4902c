// Two desks on one shared concert, against a server of the benchmark's own
// (initdb in a temporary folder, a Unix socket only): how long a
// reservation takes until the database has it (goal: median at most 5 ms),
// and how long until the other desk shows it (goal: at most 1 s). Beside
// them the floor: one bare statement on the same socket. Prints a Markdown
// table on stdout.
#include "concertdocument.h"
#include "concertstore.h"
#include "pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::size_t(p * double(v.size() - 1))];
}

void row(const char *what, const std::vector<double> &ms, const char *goal)
{
    std::printf("| %s | %.3f ms | %.3f ms | %zu | %s |\n", what, percentile(ms, 0.5), percentile(ms, 0.9), ms.size(),
                goal);
}

int fail(const QString &error)
{
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    QTemporaryDir dir;
    PgServer server(dir.path());
    QString error;
    if (!server.start(&error))
        return fail(error);

    // The concert: a new one with one visitor, copied in.
    {
        ConcertDocument file;
        file.newVisitor();
        ConcertStore store;
        if (!store.open(server.uri(), &error) || !store.copyIn(file.rows(), &error))
            return fail(error);
    }
    ConcertStore storeA, storeB;
    ConcertDocument a, b;
    if (!storeA.open(server.uri(), &error) || !a.openShared(&storeA, &error) || !storeB.open(server.uri(), &error)
        || !b.openShared(&storeB, &error))
        return fail(error);
    storeB.follow(&b);
    a.newVisitor();
    const qint32 mine = a.currentVisitor().id;

    std::vector<double> reserve, seen, bare;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        const int seat = 1 + i % 180;
        if (!a.isSellable(seat))
            continue;
        clock.start();
        const bool booked = a.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
        const double committed = double(clock.nsecsElapsed()) / 1e6;
        if (!booked)
            return fail(QStringLiteral("seat %1 not booked: %2").arg(seat).arg(a.lastRefusal()));
        reserve.push_back(committed);
        // The other desk is told by the server; nothing asks it.
        while (b.seats().at(seat).visitorId != mine && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seen.push_back(double(clock.nsecsElapsed()) / 1e6);
        a.undo();
        while (b.seats().at(seat).visitorId != 0 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    {
        QSqlQuery q(QSqlDatabase::database(QSqlDatabase::connectionNames().first()));
        for (int i = 0; i < rounds; ++i) {
            clock.start();
            q.exec(QStringLiteral("SELECT 1"));
            bare.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("| Two desks, one database (local socket) | median | 90 %% | rounds | goal |\n");
    std::printf("|---|---|---|---|---|\n");
    row("a reservation until the database has it", reserve, "median ≤ 5 ms");
    row("until the other desk shows it (no click there)", seen, "≤ 1 s");
    row("floor: one bare statement on the same socket", bare, "");
    return 0;
}
