/*
 * Table-driven tests check how prices are read from typed text and written back. Each parse row
 * gives a string, whether it may still become a price by typing on, and the whole cents expected.
 * parse() checks isPartialPrice and parseCents against every row. format() checks the comma text
 * that format writes and that it parses back to the absolute value of toCents. centsSurviveFloat
 * runs each cent through float storage and back.
 */
#include "price.h"

#include <QtTest>

// Reading a typed price and writing one: both separators, at most two
// decimals, no sign, no thousands separator, and exact whole cents.
class TstPrice : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void format_data();
    void format();
    void centsSurviveFloat();
};

void TstPrice::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("partial"); // may still become a price by typing on
    QTest::addColumn<qlonglong>("cents"); // -1: no price
    QTest::newRow("comma") << "12,50" << true << 1250LL;
    QTest::newRow("point") << "12.50" << true << 1250LL;
    QTest::newRow("one decimal") << "12,5" << true << 1250LL;
    QTest::newRow("one cent") << "0,01" << true << 1LL;
    QTest::newRow("whole") << "1000" << true << 100000LL;
    // parseCents sets no upper limit: 1000,01 still yields 100001 cents, so any maximum has to be
    // applied elsewhere.
    QTest::newRow("above any range") << "1000,01" << true << 100001LL;
    QTest::newRow("separator last") << "12," << true << 1200LL;
    QTest::newRow("separator first") << ".5" << true << 50LL;
    QTest::newRow("blanks around") << " 7.5 " << false << 750LL; // read, but not typed
    // Leading zeros do not count toward the digit limit: this longer string is taken, while the
    // ten digits of "1000000000" are refused.
    QTest::newRow("leading zeros") << "0000000000012,00" << true << 1200LL;
    QTest::newRow("nine euro digits") << "999999999,99" << true << 99999999999LL;
    QTest::newRow("empty") << "" << true << -1LL;
    QTest::newRow("lone separator") << "," << true << -1LL;
    QTest::newRow("third decimal") << "12,505" << false << -1LL;
    // A point counts as a thousands separator when a comma follows, or when exactly three digits
    // follow it; "1.00" is read as a decimal point.
    QTest::newRow("thousands and cents") << "1.000,50" << true << 100050LL;
    QTest::newRow("thousands") << "1.000" << true << 100000LL;
    QTest::newRow("millions") << "1.000.000" << true << 100000000LL;
    QTest::newRow("point before two digits") << "1.00" << true << 100LL;
    QTest::newRow("group of two") << "1.00,00" << false << -1LL;
    QTest::newRow("group of four") << "1.0000" << false << -1LL;
    QTest::newRow("first group of four") << "1000.000" << false << -1LL;
    QTest::newRow("point after comma") << "1,000.5" << false << -1LL;
    QTest::newRow("second comma") << "1,0,0" << false << -1LL;
    QTest::newRow("sign inside") << "abc-7" << false << -1LL;
    // Partial but not yet a price: two more digits make "1.000.000".
    QTest::newRow("unfinished group") << "1.000.0" << true << -1LL;
    QTest::newRow("two commas") << "12,5," << false << -1LL;
    QTest::newRow("minus") << "-3" << false << -1LL;
    QTest::newRow("plus") << "+3" << false << -1LL;
    QTest::newRow("letters") << "zwölf" << false << -1LL;
    QTest::newRow("euro sign") << "12 €" << false << -1LL;
    QTest::newRow("blank inside") << "1 000" << false << -1LL;
    QTest::newRow("exponent") << "1e3" << false << -1LL;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << -1LL;
    QTest::newRow("ten euro digits") << "1000000000" << false << -1LL;
}

void TstPrice::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, partial);
    QFETCH(qlonglong, cents);
    QCOMPARE(price::isPartialPrice(text), partial);
    const std::optional<qint64> got = price::parseCents(text);
    // A row with -1 fails as soon as anything is parsed, and a row with cents fails if nothing is.
    QCOMPARE(got.has_value(), cents >= 0);
    if (got)
        QCOMPARE(*got, cents);
}

void TstPrice::format_data()
{
    QTest::addColumn<double>("euro");
    QTest::addColumn<QString>("text");
    QTest::newRow("cents") << 12.5 << "12,50";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("one cent") << 0.01 << "0,01";
    QTest::newRow("no thousands separator") << 1000.0 << "1000,00";
    // 0.125 is exact in binary, so this row shows that an exact half cent rounds up, to 13 cents.
    QTest::newRow("half cent rounds up") << 0.125 << "0,13";
    QTest::newRow("below half a cent") << 0.004 << "0,00";
    QTest::newRow("negative zero") << -0.0 << "0,00";
    QTest::newRow("negative") << -1.5 << "-1,50";
    // double(19.99f) is slightly below 19.99, so format must round to the nearest cent rather than
    // cut off.
    QTest::newRow("float noise") << double(19.99f) << "19,99";
}

void TstPrice::format()
{
    QFETCH(double, euro);
    QFETCH(QString, text);
    QCOMPARE(price::format(euro), text);
    // What is shown reads back as the same cents.
    QCOMPARE(price::parseCents(QString(text).remove(QLatin1Char('-'))).value_or(-1),
             qAbs(price::toCents(euro)));
}

// Every cent from 0 to 1000 euro stored as float in a seat compares equal
// to the typed price and formats back to the same text.
void TstPrice::centsSurviveFloat()
{
    // The loop runs 100001 times, covering 0,00 through 1000,00 inclusive.
    for (qint64 c = 0; c <= 100000; ++c) {
        const float stored = float(price::fromCents(c));
        if (price::toCents(stored) != c)
            QFAIL(qPrintable(QStringLiteral("cent %1 changes as float").arg(c)));
        // An empty optional compares unequal to c, so a price that fails to parse also fails here.
        if (price::parseCents(price::format(stored)) != c)
            QFAIL(qPrintable(QStringLiteral("cent %1 reads back differently").arg(c)));
    }
}

QTEST_GUILESS_MAIN(TstPrice)
#include "tst_price.moc"
