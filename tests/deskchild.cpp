// A desk of a shared concert, run by the tests as a process of its own. It
// opens the database named on the command line, makes a visitor of its own
// and then does what each line on stdin says, answering one line each:
//   "reserve <seat>"  books the seat for its visitor: "won", or "lost <n>"
//                     with the number of the visitor the seat now shows
//   "undo"            takes back its last step: "undone" or "refused"
//   "sell"            sells the next two free seats at the door, again and
//                     again, saying "sold <first seat>" after each
//   "quit"
// It starts with "ready <its visitor's number>", or "error <why>".
#include "concertdocument.h"
#include "concertstore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    ConcertStore store;
    ConcertDocument doc;
    QString error;
    if (!store.open(app.arguments().at(1), &error) || !doc.openShared(&store, &error)) {
        say("error " + error.toUtf8());
        return 3;
    }
    store.follow(&doc);
    doc.newVisitor();
    doc.setName(QStringLiteral("Kasse %1").arg(QCoreApplication::applicationPid()));
    say("ready " + QByteArray::number(doc.currentVisitor().id));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            const QByteArray &command = words.at(0);
            if (command == "reserve" && words.size() == 2) {
                const int seat = words.at(1).toInt();
                const auto click = doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode);
                say(click.changedBooking ? QByteArray("won")
                                         : "lost " + QByteArray::number(doc.seats().at(seat).visitorId));
            } else if (command == "undo") {
                say(doc.undo() ? "undone" : "refused");
            } else if (command == "sell") {
                // Sells until killed; each sale is one transaction.
                for (;;) {
                    QVector<int> seats;
                    for (int s = 1; s < doc.seats().size() && seats.size() < 2; ++s) {
                        if (doc.isSellable(s))
                            seats.append(s);
                    }
                    if (seats.size() < 2) {
                        say("full");
                        break;
                    }
                    const AdmissionResult r = doc.sell(seats, DoorSale::Cash);
                    say(r.outcome == AdmissionResult::Sold ? "sold " + QByteArray::number(seats.first())
                                                           : "refused " + r.headline.toUtf8());
                }
            } else if (command == "quit") {
                app.quit();
            }
        }
    });
    return app.exec();
}
