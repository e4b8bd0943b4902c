// The codes on the tickets: what they name, that they stay the same, and
// that a misread or mistyped code is never taken for another.
#include "ticketcode.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using ticketcode::Kind;

// Tests ticketcode: make builds a code from a concert id, a kind and a number, and parse reads it
// back, accepting the same code in the forms a person types it and rejecting anything else.
class TstTicketCode : public QObject
{
    Q_OBJECT

private slots:
    void namesWhatItAdmits_data();
    void namesWhatItAdmits();
    void uniqueAcrossTicketsAndConcerts();
    void everySingleErrorAndSwapIsCaught();
    void refusesWhatIsNoCode_data();
    void refusesWhatIsNoCode();
    void randomTextIsNoCode();
    void newConcertsDiffer();
};

void TstTicketCode::namesWhatItAdmits_data()
{
    QTest::addColumn<QString>("concert");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("number");

    // The rows cover the smallest number 1 and the largest, 0x7fffffff, the largest signed 32-bit
    // value.
    QTest::newRow("first visitor") << "23456" << int(Kind::Visitor) << qint64(1);
    QTest::newRow("a seat") << "XWVUT" << int(Kind::Seat) << qint64(180);
    QTest::newRow("first seat") << "ABCDE" << int(Kind::Seat) << qint64(1);
    QTest::newRow("largest number") << "K7M9P" << int(Kind::Visitor) << qint64(0x7fffffff);
    QTest::newRow("a number from a file") << "22222" << int(Kind::Visitor) << qint64(150);
}

void TstTicketCode::namesWhatItAdmits()
{
    QFETCH(QString, concert);
    QFETCH(int, kind);
    QFETCH(qint64, number);

    const QString code = ticketcode::make(concert, Kind(kind), number);
    QCOMPARE(code.size(), ticketcode::Length);
    // make must give the same code for the same input on every call.
    QCOMPARE(ticketcode::make(concert, Kind(kind), number), code); // the same every time
    for (QChar c : code)
        QVERIFY2(ticketcode::alphabet().contains(c), qPrintable(code));

    // As printed, as typed in groups, in small letters, with a dash: the same ticket.
    for (const QString &typed : {code, ticketcode::grouped(code), code.toLower(),
                                 code.left(7) + QStringLiteral("-") + code.mid(7), QStringLiteral(" ") + code + "\n"}) {
        // Every typed form must parse to the same ticket, and p.code must be the canonical printed
        // form.
        const ticketcode::Parsed p = ticketcode::parse(typed);
        QVERIFY2(p.valid, qPrintable(typed));
        QCOMPARE(int(p.kind), kind);
        QCOMPARE(p.number, number);
        QCOMPARE(p.concertId, concert);
        QCOMPARE(p.code, code);
    }
}

void TstTicketCode::uniqueAcrossTicketsAndConcerts()
{
    // Ids that differ in one character or by swapping two characters. With five ids, two kinds and
    // twelve numbers, all 120 codes must be distinct.
    const QStringList concerts{"23456", "23457", "32456", "XXXXX", "ABCDE"};
    QSet<QString> seen;
    for (const QString &concert : concerts) {
        for (int kind = 0; kind < 2; ++kind) {
            for (qint64 n : {1, 2, 3, 28, 29, 30, 179, 180, 1000, 65536, 0x7ffffffe, 0x7fffffff}) {
                const QString code = ticketcode::make(concert, Kind(kind), n);
                QVERIFY2(!seen.contains(code), qPrintable(code));
                seen.insert(code);
            }
        }
    }
    // What cannot be written gives no code.
    QVERIFY(ticketcode::make(QStringLiteral("23456"), Kind::Visitor, 0).isEmpty());
    // Zero, negative numbers, 2^31 (one past the largest), an id with the letter O, and an empty
    // id all give an empty string.
    QVERIFY(ticketcode::make(QStringLiteral("23456"), Kind::Seat, -4).isEmpty());
    QVERIFY(ticketcode::make(QStringLiteral("23456"), Kind::Visitor, qint64(1) << 31).isEmpty());
    QVERIFY(ticketcode::make(QStringLiteral("2345O"), Kind::Visitor, 1).isEmpty());
    QVERIFY(ticketcode::make(QString(), Kind::Visitor, 1).isEmpty());
}

void TstTicketCode::everySingleErrorAndSwapIsCaught()
{
    const QString letters = ticketcode::alphabet();
    QCOMPARE(letters.size(), ticketcode::Base);
    int tried = 0;
    // For these four codes, each replacement of one character by another alphabet letter, and each
    // swap of two unequal neighbours, must be refused by parse.
    for (const QString &code : {ticketcode::make(QStringLiteral("23456"), Kind::Visitor, 1),
                                ticketcode::make(QStringLiteral("X9K2M"), Kind::Seat, 117),
                                ticketcode::make(QStringLiteral("WWWWW"), Kind::Visitor, 0x7fffffff),
                                ticketcode::make(QStringLiteral("AB3CD"), Kind::Visitor, 4711)}) {
        for (int i = 0; i < code.size(); ++i) {
            for (QChar c : letters) {
                // Putting the same letter back is no error.
                if (c == code.at(i))
                    continue;
                QString wrong = code;
                wrong[i] = c;
                ++tried;
                QVERIFY2(!ticketcode::parse(wrong).valid, qPrintable(code + " -> " + wrong));
            }
            // Swapping two equal neighbours gives the same code, so it is skipped.
            if (i + 1 < code.size() && code.at(i) != code.at(i + 1)) {
                QString swapped = code;
                std::swap(swapped[i], swapped[i + 1]);
                ++tried;
                QVERIFY2(!ticketcode::parse(swapped).valid, qPrintable(code + " -> " + swapped));
            }
        }
    }
    // A floor on the count, so that an empty alphabet or empty codes cannot let the loops run zero
    // times and pass.
    QVERIFY(tried > 4 * 14 * 28);
}

void TstTicketCode::refusesWhatIsNoCode_data()
{
    // This code is built from "23456", so it contains at least one '2' for the "zero for O" row to
    // replace.
    const QString good = ticketcode::make(QStringLiteral("23456"), Kind::Visitor, 12);
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   \t ");
    QTest::newRow("one short") << good.left(13);
    QTest::newRow("one more") << good + good.at(0);
    QTest::newRow("twice") << good + good;
    QTest::newRow("zero for O") << QString(good).replace(QLatin1Char('2'), QLatin1Char('0'));
    QTest::newRow("letter O") << QStringLiteral("O") + good.mid(1);
    QTest::newRow("one and I and L") << QStringLiteral("1IL") + good.mid(3);
    QTest::newRow("Y and Z") << QStringLiteral("YZ") + good.mid(2);
    QTest::newRow("umlaut") << QStringLiteral("Ä") + good.mid(1);
    // A NUL character among otherwise valid characters must not be skipped.
    QTest::newRow("nul inside") << good.left(7) + QChar(0) + good.mid(7);
    // A valid code inside a link or a sentence must be refused; the whole input, apart from
    // surrounding blanks, has to be the code.
    QTest::newRow("url") << QStringLiteral("https://example.org/") + good;
    QTest::newRow("paragraph") << QStringLiteral("Sehr geehrte Damen und Herren, anbei der Code ") + good
            + QStringLiteral(" für das Konzert am Sonntag. Mit freundlichen Grüßen");
    QTest::newRow("long text") << QString(100000, QLatin1Char('A'));
    // Surrogate pairs in place of the first two characters give as many code points as a code, but
    // more UTF-16 units.
    QTest::newRow("surrogates") << QString::fromUtf8("\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5") + good.mid(2);
}

void TstTicketCode::refusesWhatIsNoCode()
{
    QFETCH(QString, text);
    QVERIFY(!ticketcode::parse(text).valid);
}

void TstTicketCode::randomTextIsNoCode()
{
    // Random strings of the right length and letters pass both checks about
    // one time in 841; none of those names a ticket of a given concert
    // except by a chance of one in twenty million more.
    QRandomGenerator random(20261216);
    const QString letters = ticketcode::alphabet();
    const QString concert = QStringLiteral("K7M9P");
    int passing = 0;
    for (int i = 0; i < 200000; ++i) {
        QString text;
        for (int k = 0; k < ticketcode::Length; ++k)
            text += letters.at(random.bounded(ticketcode::Base));
        const ticketcode::Parsed p = ticketcode::parse(text);
        if (p.valid) {
            ++passing;
            // None of the strings that happen to pass may name a ticket of this concert.
            QVERIFY(p.concertId != concert);
        }
    }
    // At one in 841, about 238 of the 200000 strings are expected to pass, so 400 leaves a wide
    // margin.
    QVERIFY2(passing < 400, qPrintable(QString::number(passing)));
}

void TstTicketCode::newConcertsDiffer()
{
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        const QString id = ticketcode::newConcertId();
        QVERIFY(ticketcode::isConcertId(id));
        ids.insert(id);
    }
    // One repeated id in 50 is tolerated.
    QVERIFY(ids.size() >= 49);
    // Too short, containing a zero, and lower case are all refused as concert ids, although parse
    // accepts codes in lower case.
    QVERIFY(!ticketcode::isConcertId(QStringLiteral("2345")));
    QVERIFY(!ticketcode::isConcertId(QStringLiteral("23450")));
    QVERIFY(!ticketcode::isConcertId(QStringLiteral("abcde")));
}

// Runs with a QCoreApplication only; no GUI is needed.
QTEST_GUILESS_MAIN(TstTicketCode)
#include "tst_ticketcode.moc"
