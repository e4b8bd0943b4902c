// The door list: rows in name order, the cut into pages, and the printed
// pages as pdftotext reads them.
#include "doorlist.h"
#include "testdata.h"
#include "testpdf.h"

#include <QLocale>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// n visitors "Gast 00001" .. with one seat each for the first 180.
QVector<DoorListRow> plainRows(int n)
{
    QVector<DoorListRow> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i].name = QStringLiteral("Gast %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        rows[i].place = QStringLiteral("Ort");
    }
    return rows;
}

// Every row on exactly one page in order, no page beyond the body, the
// totals closing the last page only, and no page without content.
void checkPages(const QVector<DoorListPage> &pages, const QVector<double> &heights, double body, double totals)
{
    QVERIFY(!pages.isEmpty());
    int next = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const DoorListPage &pg = pages[i];
        QCOMPARE(pg.firstRow, next);
        QCOMPARE(pg.totals, i == pages.size() - 1);
        // A page may hold no rows only when it carries the totals, as when an oversize row has
        // filled the page before them.
        QVERIFY2(pg.rowCount > 0 || pg.totals, "an empty page");
        double used = pg.totals ? totals : 0.0;
        for (int r = pg.firstRow; r < pg.firstRow + pg.rowCount; ++r)
            used += heights[r];
        // The 1e-9 absorbs rounding in the summed heights; a lone row may exceed the body, since
        // it cannot be split.
        QVERIFY2(used <= body + 1e-9 || pg.rowCount == 1, qPrintable(QStringLiteral("page %1 overfull").arg(i + 1)));
        next += pg.rowCount;
    }
    // Every row must have been placed once: no row lost after the last page and none counted
    // twice.
    QCOMPARE(next, int(heights.size()));
}

// Prints at 300 dpi under a fixed title and date, which the text checks below look for; the
// result, error text and callbacks are those of printDoorList.
bool printToPdf(const QString &path, const QVector<DoorListRow> &rows, QString *error = nullptr,
                const std::function<bool(int, int)> &progress = {}, const std::function<void()> &abortJob = {})
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    return printDoorList(&pdf, rows, QStringLiteral("Adventskonzert"), QStringLiteral("Sonntag, 1. Dezember"),
                         progress, error, abortJob);
}

} // namespace

class TstDoorList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsInNameOrderWithSeatsAndMoney();
    void totals();
    void admittedMarked_data();
    void admittedMarked();
    void pageBreaks_data();
    void pageBreaks();
    void mixedHeightsAndOversizeRows();
    void printedPagesHoldNamesInOrder();
    void headerAndFooterOnEveryPage();
    void longTextsAreShortened();
    void progressAndCancel();
    void unopenableDevice();

private:
    // Holds every PDF and file made during the run; initTestCase fails when it could not be made.
    QTemporaryDir m_dir;
    // Set once in initTestCase; each test that reads printed text skips while it is false.
    bool m_pdftotext = false;
};

void TstDoorList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The empty path is passed only so that pdfText fills m_pdftotext.
    pdfText(QString(), &m_pdftotext);
}

void TstDoorList::rowsInNameOrderWithSeatsAndMoney()
{
    VisitorList visitors{Visitor(), person(1, "Weiß, Käthe", "Brennholm", "2 Karten ermäßigt"),
                       person(2, "Ärger, Uwe", "Auendorf"), person(3, "Adler, Jan"), person(4, "Bauer, Eva"),
                       person(7, "adler, jan", "", "klein geschrieben")};
    SeatTable seats = pricedSeats(hall::AllChairs, 25, 20, 15);
    seats[3].visitorId = 1;   // row 1 seat 3, 25
    seats[12].visitorId = 1;  // row 2 seat 4, 25
    // An explicit price of 12.5 on this seat makes the fourth row's amount 12,50, so the amount is
    // the sum of the seat prices.
    seats[100].visitorId = 4; // a seat of category 2 or 3
    seats[100].price = 12.5f;
    const QVector<DoorListRow> rows = doorListRows(visitors, seats, germanCollator());
    QStringList names;
    for (const DoorListRow &r : rows)
        names << r.name;
    // The German collation: "Ä" beside "A", lower case before upper case.
    QCOMPARE(names, QStringList({"adler, jan", "Adler, Jan", "Ärger, Uwe", "Bauer, Eva", "Weiß, Käthe"}));
    const DoorListRow &kaethe = rows[4];
    // Seats are written as row/seat in seat order, and the ticket count equals the number of
    // seats: here 2, and 25 + 25 gives 50,00.
    QCOMPARE(kaethe.seats, QStringList({"1/3", "2/4"}));
    QCOMPARE(kaethe.tickets, 2);
    QCOMPARE(euroText(kaethe.euro), QStringLiteral("50,00"));
    QCOMPARE(kaethe.place, QStringLiteral("Brennholm"));
    QCOMPARE(kaethe.remark, QStringLiteral("2 Karten ermäßigt"));
    QCOMPARE(euroText(rows[3].euro), QStringLiteral("12,50"));
    // Without seats: listed with 0.
    QCOMPARE(rows[2].tickets, 0);
    QVERIFY(rows[2].seats.isEmpty());
    QCOMPARE(euroText(rows[2].euro), QStringLiteral("0,00"));
    // Only the placeholder: no rows.
    QVERIFY(doorListRows(VisitorList{Visitor()}, seats, germanCollator()).isEmpty());
}

void TstDoorList::admittedMarked_data()
{
    QTest::addColumn<QList<int>>("admittedSeats");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<int>("admitted");
    // Visitor 1 holds seats 3, 4 and 5 and has the remark "Loge". All three admitted gives
    // "eingelassen; …"; one of them gives "1 von 3 eingelassen; …".
    QTest::newRow("nobody in") << QList<int>{} << "Loge" << 0;
    QTest::newRow("all seats in") << QList<int>{3, 4, 5} << "eingelassen; Loge" << 3;
    QTest::newRow("some seats in") << QList<int>{4} << "1 von 3 eingelassen; Loge" << 1;
    // Another visitor's seat does not count for this one.
    QTest::newRow("someone else in") << QList<int>{9} << "Loge" << 0;
}

// The door list made during the evening: each visitor's admitted seats are
// counted, and the remark column says so before the remark.
void TstDoorList::admittedMarked()
{
    QFETCH(QList<int>, admittedSeats);
    QFETCH(QString, remark);
    QFETCH(int, admitted);
    VisitorList visitors{Visitor(), person(1, "Adler, Jan", "", "Loge"), person(2, "Bauer, Eva"),
                         person(3, "Claus, Ida", "", "")};
    SeatTable seats = pricedSeats(hall::AllChairs, 20, 20, 20);
    for (int seat : {3, 4, 5})
        seats[seat].visitorId = 1;
    seats[9].visitorId = 2;
    // Only which seats appear as keys varies between cases; every one gets the same time value.
    QHash<int, qint64> in;
    for (int seat : admittedSeats)
        in.insert(seat, 1700000000000);
    const QVector<DoorListRow> rows = doorListRows(visitors, seats, germanCollator(), in);
    // Row 0 is visitor 1, first in name order.
    QCOMPARE(rows[0].admitted, admitted);
    QCOMPARE(doorListRemark(rows[0]), remark);
    // Without seats nobody is marked, whatever is admitted.
    QCOMPARE(doorListRemark(rows[2]), QString());
}

void TstDoorList::totals()
{
    VisitorList visitors{Visitor(), person(1, "A"), person(2, "B"), person(3, "C")};
    SeatTable seats = pricedSeats(hall::AllChairs, 20, 20, 20);
    // Seats 1 to 4 go to visitor 1 and 5 to 7 to visitor 3; visitor 2 holds none yet still counts,
    // which is why there are 3 visitors.
    for (int i = 1; i <= 7; ++i)
        seats[i].visitorId = i <= 4 ? 1 : 3;
    // Six seats at 20 and one at 0.1 give 120.1; the float 0.1 must still print as ,10.
    seats[1].price = 0.1f;
    const DoorListTotals t = doorListTotals(doorListRows(visitors, seats, germanCollator()));
    QCOMPARE(t.visitors, 3);
    QCOMPARE(t.tickets, 7);
    QCOMPARE(euroText(t.euro), QStringLiteral("120,10"));
    // An empty list gives zero visitors and 0,00, not a failure.
    QCOMPARE(doorListTotals({}).visitors, 0);
    QCOMPARE(euroText(doorListTotals({}).euro), QStringLiteral("0,00"));
}

// Single-line rows at the printed geometry: 41 rows fill a page, 39 leave
// room for the totals.
void TstDoorList::pageBreaks_data()
{
    QTest::addColumn<int>("visitors");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");
    // Both counts come from the geometry constants and are then pinned to 41 and 39, so a change
    // to the page layout fails here first.
    const int full = int(doorlist::BodyHeight / doorlist::rowHeight(DoorListRow()));
    const int withTotals = int((doorlist::BodyHeight - doorlist::TotalsHeight) / doorlist::rowHeight(DoorListRow()));
    QCOMPARE(full, 41);
    QCOMPARE(withTotals, 39);
    QTest::newRow("none") << 0 << 1 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("a page's worth") << withTotals << 1 << withTotals;
    // 40 rows would fit on one page but the totals would not, so row 40 moves over to join them:
    // 39 + 1.
    QTest::newRow("one more") << withTotals + 1 << 2 << 1;
    QTest::newRow("a full page") << full << 2 << 1;
    QTest::newRow("a full page and one") << full + 1 << 2 << 1;
    // 41 rows fill the first page and 39 plus the totals fill the second.
    QTest::newRow("two pages' worth") << full + withTotals << 2 << withTotals;
    // 243 full pages hold 9963 rows, and the last 37 fit with the totals, since 37 ≤ 39.
    QTest::newRow("10,000") << 10000 << 244 << 10000 - 243 * full;
}

void TstDoorList::pageBreaks()
{
    QFETCH(int, visitors);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    const QVector<DoorListRow> rows = plainRows(visitors);
    const QVector<DoorListPage> cut = doorListPages(rows);
    QCOMPARE(int(cut.size()), pages);
    QCOMPARE(cut.last().rowCount, rowsOnLastPage);
    QVector<double> heights;
    for (const DoorListRow &r : rows)
        heights << doorlist::rowHeight(r);
    checkPages(cut, heights, doorlist::BodyHeight, doorlist::TotalsHeight);
}

void TstDoorList::mixedHeightsAndOversizeRows()
{
    // Seats wrap four to a line.
    DoorListRow many;
    for (int i = 1; i <= 9; ++i)
        many.seats << QStringLiteral("7/%1").arg(i);
    // Nine seats at four to a line take 4 + 4 + 1, so 3 lines.
    QCOMPARE(doorlist::rowLines(many), 3);
    QCOMPARE(doorlist::rowLines(DoorListRow()), 1);

    // The body is 10 and the totals are 3; the row of height 25 cannot fit any page.
    const QVector<double> heights{3, 3, 9, 1, 4, 4, 2, 25, 1, 3};
    checkPages(paginateRows(heights, 10, 3), heights, 10, 3);
    // A row taller than a page stands alone; the totals still come.
    const QVector<DoorListPage> tall = paginateRows({25}, 10, 3);
    // The oversize row takes page 1 alone, and page 2 carries only the totals.
    QCOMPARE(tall.size(), 2);
    QCOMPARE(tall[0].rowCount, 1);
    QCOMPARE(tall[1].rowCount, 0);
    // Totals taller than the body still end the list, on one page.
    QCOMPARE(paginateRows({}, 10, 30).size(), 1);
}

void TstDoorList::printedPagesHoldNamesInOrder()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    VisitorList visitors{Visitor(), person(1, "Müller, Anna", "Brennholm", "Tel. 04651 1234"),
                       person(2, "Schröder, Jürgen", "Auendorf", "Loge"), person(3, "Weiß, Käthe", "Brennholm"),
                       person(4, "Nielsen, Søren", "Flensburg"), person(5, "Ohm, Familie", "Süderlügum")};
    // Seat 3 is set to 25; the expected 45,00 and 20,00 below show the other two seats at 20 each,
    // which also gives the total of 65,00.
    SeatTable seats = pricedSeats();
    seats[3].visitorId = 1;
    seats[3].price = 25.0f;
    seats[4].visitorId = 1;
    seats[12].visitorId = 3;
    const QString path = m_dir.filePath(QStringLiteral("five.pdf"));
    QString error;
    QVERIFY(printToPdf(path, doorListRows(visitors, seats, germanCollator()), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(pdfPageCount(path), 1);
    const QString text = pdfText(path);
    int at = 0;
    // The expected order is the collated order of the five names.
    for (const char *name : {"Müller, Anna", "Nielsen, Søren", "Ohm, Familie", "Schröder, Jürgen", "Weiß, Käthe"}) {
        const int found = text.indexOf(QString::fromUtf8(name), at);
        // Strictly greater forces each name after the previous one, and the first after the page
        // heading at index 0.
        QVERIFY2(found > at, name);
        at = found;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Returns the first line holding the text, with its whitespace collapsed, so the columns
    // compare as single-spaced words.
    auto lineOf = [&](const QString &name) {
        for (const QString &l : lines)
            if (l.contains(name))
                return l.simplified();
        return QString();
    };
    QCOMPARE(lineOf("Müller, Anna"), QStringLiteral("Müller, Anna Brennholm 1/3 1/4 2 45,00 Tel. 04651 1234"));
    QCOMPARE(lineOf("Weiß, Käthe"), QStringLiteral("Weiß, Käthe Brennholm 2/4 1 20,00"));
    QCOMPARE(lineOf("Ohm, Familie"), QStringLiteral("Ohm, Familie Süderlügum 0 0,00"));
    QCOMPARE(lineOf("Summe:"), QStringLiteral("Summe: 5 Besucher 3 65,00"));
    QVERIFY(text.contains(QStringLiteral("Einlassliste")));
    QVERIFY(text.contains(QStringLiteral("Seite 1 von 1")));
    QVERIFY(text.contains(QStringLiteral("Adventskonzert – Sonntag, 1. Dezember")));
}

void TstDoorList::headerAndFooterOnEveryPage()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    // No rows still print one page with header and totals; 42 rows exceed the 41 a page holds, so
    // they take two pages.
    for (int n : {0, 42}) {
        const QString path = m_dir.filePath(QStringLiteral("pages%1.pdf").arg(n));
        QVERIFY(printToPdf(path, plainRows(n)));
        const int pages = n == 0 ? 1 : 2;
        QCOMPARE(pdfPageCount(path), pages);
        const QString text = pdfText(path);
        // The column heading is counted once per page, proving the header is repeated.
        QCOMPARE(text.count(QStringLiteral("Bemerkung")), pages);
        QCOMPARE(text.count(QStringLiteral("Adventskonzert")), pages);
        for (int i = 1; i <= pages; ++i)
            QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(i).arg(pages)));
        QCOMPARE(text.count(QStringLiteral("Summe: %1 Besucher").arg(n)), 1);
        // Every visitor once, the last one on the last page.
        QCOMPARE(text.count(QStringLiteral("Gast ")), n);
        if (n > 0)
            QVERIFY(text.lastIndexOf(QStringLiteral("Seite 1 von 2")) < text.indexOf(QStringLiteral("Gast 00042")));
    }
}

void TstDoorList::longTextsAreShortened()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    DoorListRow r;
    r.name = QStringLiteral("Hochwohlgeboren von und zu Nordfriesland-Ende, Wilhelmine Auguste");
    r.place = QStringLiteral("Klein Wiehe bei Süderbrarup-Ausbau Ost");
    r.remark = QStringLiteral("Rollstuhlplatz\tund Begleitung am Eingang abholen");
    r.tickets = 1;
    r.euro = 20;
    // Four seats fill the first line, so "12/10" wraps to a line of its own, which is checked at
    // the end.
    r.seats = QStringList{"9/1", "15/18", "14/14", "13/12", "12/10"}; // the widest pieces fit four to a line
    const QString path = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(printToPdf(path, {r}));
    const QString text = pdfText(path);
    const QString line = [&] {
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("Hochwohl")))
                return l;
        return QString();
    }();
    // Name, place and remark each as their beginning and "…", whatever the
    // face's widths; the columns beside them whole.
    QString rest = line.simplified();
    // Walks the collapsed line left to right: each cell must be the next thing in it, with the
    // text cells cut and the figures whole.
    for (const QString &cell : {r.name, r.place, QStringLiteral("9/1 15/18 14/14 13/12 1 20,00"),
                                QString(r.remark).replace(u'\t', u' ')}) {
        const bool figures = cell.front().isDigit();
        int shown = 0;
        // Counts the longest prefix of the cell that starts the remaining text: if the name
        // printed as "Hochwohl…", shown is 8.
        while (shown < cell.size() && rest.startsWith(cell.left(shown + 1)))
            ++shown;
        const QString after = rest.mid(shown);
        // A figures cell must appear whole; a text cell needs at least one character, less than
        // all of them, and then "…".
        QVERIFY2(figures ? shown == cell.size() : shown > 0 && shown < cell.size() && after.startsWith(u'…'),
                 qPrintable(cell + QStringLiteral(" in: ") + line));
        // Text cells drop the "…" before the next cell is checked.
        rest = after.mid(figures ? 0 : 1).trimmed();
    }
    QVERIFY2(rest.isEmpty(), qPrintable(line));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n\\s+12/10\\s*\\n"))));
}

void TstDoorList::progressAndCancel()
{
    const QVector<DoorListRow> rows = plainRows(100);
    QVector<int> seen;
    int aborted = 0;
    QString error;
    QVERIFY(printToPdf(m_dir.filePath(QStringLiteral("progress.pdf")), rows, &error,
                       [&](int done, int total) {
                           seen << done;
                           return total == 100;
                       },
                       [&] { ++aborted; }));
    QCOMPARE(seen.size(), 100);
    QCOMPARE(seen.first(), 1);
    QCOMPARE(seen.last(), 100);
    QCOMPARE(aborted, 0);

    seen.clear();
    // The stale text shows that a cancel clears the error rather than leaving it set.
    error = QStringLiteral("stale");
    QVERIFY(!printToPdf(m_dir.filePath(QStringLiteral("cancel.pdf")), rows, &error,
                        [&](int done, int) {
                            seen << done;
                            // Returning false at row 50 stops the job: printing reports failure,
                            // the abort callback runs once, and no error text is given.
                            return done < 50;
                        },
                        [&] { ++aborted; }));
    QCOMPARE(seen.last(), 50);
    QCOMPARE(aborted, 1);
    QVERIFY(error.isEmpty());
}

void TstDoorList::unopenableDevice()
{
    // A file below a regular file cannot be made, even by root.
    const QString blocker = m_dir.filePath(QStringLiteral("file"));
    // A regular file in the path makes any file below it impossible to create.
    QVERIFY(writeFileBytes(blocker, "x"));
    QString error;
    QVERIFY(!printToPdf(blocker + QStringLiteral("/list.pdf"), plainRows(3), &error));
    QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
    // A null device fails with the same message as a device that cannot be opened.
    QVERIFY(!printDoorList(nullptr, {}, QString(), QString(), {}, &error));
    QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
}

QTEST_MAIN(TstDoorList)
#include "tst_doorlist.moc"
