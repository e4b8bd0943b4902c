// What Enter in the door's code field means, with the codes of a real
// concert: a remainder ticket of a free seat joins the sale, every other
// code is admitted (or refused by the door), and Enter alone confirms a
// running sale unless it is a scanner's second line end.
#include "concertdocument.h"
#include "documentsetup.h"
#include "scandecision.h"
#include "testdata.h"

#include <QtTest>

using scandecision::Action;

namespace {

// What is typed before Enter.
enum Typed { Nothing, Blanks, FreeSeatTicket, BookedSeatTicket, VisitorTicket, OtherConcertsTicket, Name };

} // namespace

class TstScanDecision : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void looksLikeCode_data();
    void looksLikeCode();
};

void TstScanDecision::decide_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<bool>("saleRunning");
    QTest::addColumn<qint64>("msSinceCode"); // negative: no code yet
    QTest::addColumn<int>("action");

    // A code made from a negated seat index of a free seat joins the sale. This holds with or
    // without a running sale and however recently the last code came.
    QTest::newRow("remainder ticket, free seat") << int(FreeSeatTicket) << false << qint64(-1) << int(Action::AddToSale);
    QTest::newRow("remainder ticket, sale running") << int(FreeSeatTicket) << true << qint64(50) << int(Action::AddToSale);
    // The same kind of code for a seat Anna holds is admitted like any other code.
    QTest::newRow("remainder ticket, seat sold") << int(BookedSeatTicket) << false << qint64(-1) << int(Action::Admit);
    QTest::newRow("visitor's ticket") << int(VisitorTicket) << true << qint64(5000) << int(Action::Admit);
    // A code from another concert document for the same seat index is not taken as a seat of this
    // concert.
    QTest::newRow("other concert's ticket") << int(OtherConcertsTicket) << false << qint64(-1) << int(Action::Admit);
    QTest::newRow("a name") << int(Name) << false << qint64(-1) << int(Action::Admit);
    // Enter alone confirms a running sale when no code came yet (-1) or when 400 ms or more have
    // passed since the last one.
    QTest::newRow("Enter alone, a sale") << int(Nothing) << true << qint64(-1) << int(Action::ConfirmSale);
    QTest::newRow("Enter alone, later") << int(Nothing) << true << qint64(400) << int(Action::ConfirmSale);
    // Blanks alone count as nothing typed.
    QTest::newRow("blanks and Enter") << int(Blanks) << true << qint64(3000) << int(Action::ConfirmSale);
    // One millisecond under that, the Enter is taken as the scanner's second line end and nothing
    // happens.
    QTest::newRow("scanner's second line end") << int(Nothing) << true << qint64(399) << int(Action::Nothing);
    QTest::newRow("Enter alone, no sale") << int(Nothing) << false << qint64(-1) << int(Action::Nothing);
}

void TstScanDecision::decide()
{
    QFETCH(int, typed);
    QFETCH(bool, saleRunning);
    QFETCH(qint64, msSinceCode);
    QFETCH(int, action);

    ConcertDocument doc;
    // Seat 1 of row 1 stays free, and seat 5 of row 3 is booked to Anna below.
    const int free = seatNumbered(doc.seats(), 1, 1);
    const int booked = seatNumbered(doc.seats(), 3, 5);
    setUpDocument(doc, [&](BookingState &s) {
        s.visitors = {Visitor(), person(1, QStringLiteral("Anna Berg"))};
        s.seats[booked].visitorId = 1;
    });
    // Each document gets its concert identity before any code is made from it.
    doc.ensureConcertId();
    ConcertDocument other;
    other.ensureConcertId();
    QString text;
    switch (Typed(typed)) {
    case Nothing: break;
    case Blanks: text = QStringLiteral("   "); break;
    case FreeSeatTicket: text = doc.ticketCode(-free); break;
    case BookedSeatTicket: text = doc.ticketCode(-booked); break;
    case VisitorTicket: text = doc.ticketCode(1); break;
    case OtherConcertsTicket: text = other.ticketCode(-free); break;
    case Name: text = QStringLiteral("Berg"); break;
    }
    // The ticket cases must produce a code; an empty text would silently test Enter alone instead.
    if (typed >= FreeSeatTicket && typed <= OtherConcertsTicket)
        QVERIFY(!text.isEmpty());

    // decide reaches the document only through this lookup of a sellable seat by code.
    const scandecision::Decision d = scandecision::decide(
        text, saleRunning, msSinceCode, [&doc](const QString &code) { return doc.sellableSeatOfCode(code); });
    QCOMPARE(int(d.action), action);
    // When a seat is added, it must be the free seat the code was made from.
    if (d.action == Action::AddToSale)
        QCOMPARE(d.seat, free);
}

void TstScanDecision::looksLikeCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("code");

    QTest::newRow("fourteen letters of codes") << QStringLiteral("23456789ABCDEF") << true;
    // Blanks and hyphens between groups are ignored.
    QTest::newRow("in groups") << QStringLiteral("2345 6789-ABCD EF") << true;
    QTest::newRow("lower case") << QStringLiteral("23456789abcdef") << true;
    // More than fourteen characters still count.
    QTest::newRow("longer") << QStringLiteral("23456789ABCDEFGH") << true;
    QTest::newRow("thirteen") << QStringLiteral("23456789ABCDE") << false;
    // A character outside the ones the codes use makes the text no code, even at full length.
    QTest::newRow("a look-alike") << QStringLiteral("23456789ABCDE0") << false;
    QTest::newRow("a name") << QStringLiteral("Müller-Lüdenscheidt") << false;
    // Letters alone, with blanks between them, are not taken as a code.
    QTest::newRow("a long name, blanks between") << QStringLiteral("Anna Maria Berg") << false;
    QTest::newRow("nothing") << QString() << false;
}

void TstScanDecision::looksLikeCode()
{
    QFETCH(QString, typed);
    QFETCH(bool, code);
    QCOMPARE(scandecision::looksLikeCode(typed), code);
}

QTEST_GUILESS_MAIN(TstScanDecision)
#include "tst_scandecision.moc"
