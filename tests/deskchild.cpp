// A desk of a shared concert, run by the tests as a process of its own. It
// opens the database named on the command line, makes a visitor of its own
// and then does what each line on stdin says, answering one line each:
//   "reserve <seat>"  books the seat for its visitor: "won", or "lost <n>"
//                     with the number of the visitor the seat now shows
//   "undo"            takes back its last booking: "undone" or "refused"
//   "sell"            sells the next two free seats at the door, again and
//                     again, saying "sold <first seat>" after each
//   "quit"
// It starts with "ready <its visitor's number>", or "error <why>".
#include "concertstore.h"
#include "doorsale.h"
#include "shareddesk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

qint32 takeNumber(StoreDesk &desk)
{
    QVector<qint32> numbers;
    QString error;
    return desk.takeNumbers(1, &numbers, &error) ? numbers.first() : 0;
}

int lastPosition(const ConcertRows &rows)
{
    int last = 0;
    for (const VisitorRow &v : rows.visitors)
        last = qMax(last, v.position);
    return last;
}

// A sale at the door as one step: a visitor, two seats, both let in.
RowChange sale(const ConcertRows &rows, qint32 visitor, int first, int second)
{
    RowChange c;
    c.seating = rows.settings.variant;
    VisitorRow v;
    v.visitor.id = visitor;
    v.visitor.name = QStringLiteral("Abendkasse %1").arg(visitor);
    v.position = lastPosition(rows) + 1;
    c.visitors.insert(visitor, RowEdit<VisitorRow>{std::nullopt, v});
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int seat : {first, second}) {
        c.bookings.insert(seat, RowEdit<qint32>{std::nullopt, visitor});
        c.admitted.insert(seat, RowEdit<qint64>{std::nullopt, now});
    }
    SaleRow s;
    s.sale.key = doorsale::newKey();
    s.sale.visitor = visitor;
    s.sale.payment = DoorSale::Cash;
    s.sale.price = 20;
    s.sale.time = QDateTime::currentDateTime();
    s.position = rows.sales.size() + 1;
    c.sales.insert(s.sale.key, RowEdit<SaleRow>{std::nullopt, s});
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    StoreDesk desk;
    QString error;
    if (!desk.open(app.arguments().at(1), &error) || !desk.load(&error)) {
        say("error " + error.toUtf8());
        return 3;
    }
    const qint32 own = takeNumber(desk);
    RowChange add;
    VisitorRow me;
    me.visitor.id = own;
    me.visitor.name = QStringLiteral("Kasse %1").arg(QCoreApplication::applicationPid());
    me.position = lastPosition(desk.rows) + 1;
    add.visitors.insert(own, RowEdit<VisitorRow>{std::nullopt, me});
    if (!own || !desk.step(add).committed) {
        say("error no visitor of its own");
        return 3;
    }
    say("ready " + QByteArray::number(own));

    int lastWon = 0;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        // Waiting for the answers turns the event loop: no line meanwhile.
        input.setEnabled(false);
        pending.append(buffer, n);
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            const QByteArray &command = words.at(0);
            if (command == "reserve" && words.size() == 2) {
                const int seat = words.at(1).toInt();
                RowChange c;
                c.seating = desk.rows.settings.variant;
                c.bookings.insert(seat, RowEdit<qint32>{std::nullopt, own});
                const StoreDesk::Answer a = desk.step(c);
                if (a.committed) {
                    lastWon = seat;
                    say("won");
                } else {
                    // The refusal brings the concert as the other desk left it.
                    waitUntil([&] { return desk.rows.bookings.value(seat) != 0; });
                    say("lost " + QByteArray::number(desk.rows.bookings.value(seat)));
                }
            } else if (command == "undo") {
                RowChange c;
                c.bookings.insert(lastWon, RowEdit<qint32>{own, std::nullopt});
                say(lastWon && desk.step(c).committed ? "undone" : "refused");
                lastWon = 0;
            } else if (command == "sell") {
                // Sells until killed; each sale is one transaction.
                for (;;) {
                    QVector<int> seats;
                    for (auto it = desk.rows.prices.cbegin(); it != desk.rows.prices.cend() && seats.size() < 2; ++it) {
                        if (!desk.rows.bookings.contains(it.key()))
                            seats.append(it.key());
                    }
                    if (seats.size() < 2) {
                        say("full");
                        break;
                    }
                    const RowChange c = sale(desk.rows, takeNumber(desk), seats.at(0), seats.at(1));
                    const StoreDesk::Answer a = desk.step(c);
                    if (a.committed)
                        desk.rows = concertrows::with(desk.rows, c, true);
                    say(a.committed ? "sold " + QByteArray::number(seats.first()) : "refused " + a.error.toUtf8());
                }
            } else if (command == "quit") {
                app.quit();
            }
        }
        input.setEnabled(true);
    });
    return app.exec();
}
