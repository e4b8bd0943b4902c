// Two desks on one shared concert, against a server of the benchmark's own
// (initdb in a temporary folder, a Unix socket only): how long a
// reservation takes until the database has it (goal: median at most 5 ms),
// and how long until the other desk shows it (goal: at most 1 s). Beside
// them the floor: one bare statement on the same socket. Prints a Markdown
// table on stdout.
#include "concertdocument.h"
#include "concertstore.h"
#include "pgserver.h"
#include "shareddesk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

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
        StoreDesk owner;
        if (!owner.open(server.uri(), &error) || !owner.copyIn(file.rows(), &error))
            return fail(error);
    }
    Desk deskA, deskB;
    if (!deskA.open(server.uri(), &error) || !deskB.open(server.uri(), &error))
        return fail(error);
    ConcertDocument &a = deskA.doc;
    ConcertDocument &b = deskB.doc;
    a.newVisitor();
    if (!waitUntil([&] { return !a.hasPendingSteps(); }))
        return fail(QStringLiteral("new visitor not confirmed"));
    const qint32 mine = a.currentVisitor().id;

    std::vector<double> reserve, seen, bare;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        const int seat = 1 + i % 180;
        if (!a.isSellable(seat))
            continue;
        clock.start();
        const bool booked = a.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
        // The step is shown at once and counts once the database confirms it.
        waitUntil([&] { return !a.hasPendingSteps(); });
        const double committed = double(clock.nsecsElapsed()) / 1e6;
        if (!booked || a.seats().at(seat).visitorId != mine)
            return fail(QStringLiteral("seat %1 not booked: %2").arg(seat).arg(a.lastRefusal()));
        reserve.push_back(committed);
        // The other desk is told by the server; nothing asks it.
        while (b.seats().at(seat).visitorId != mine && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seen.push_back(double(clock.nsecsElapsed()) / 1e6);
        a.undo();
        waitUntil([&] { return !a.hasPendingSteps(); });
        while (b.seats().at(seat).visitorId != 0 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    {
        // A connection of its own: the desks' connections belong to their
        // stores' threads.
        QSqlDatabase floor = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("floor"));
        floor.setHostName(server.socketDir());
        floor.setDatabaseName(QStringLiteral("konzert"));
        floor.setUserName(QUrlQuery(QUrl(server.uri())).queryItemValue(QStringLiteral("user")));
        if (!floor.open())
            return fail(floor.lastError().text());
        QSqlQuery q(floor);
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
