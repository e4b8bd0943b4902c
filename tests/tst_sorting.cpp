/*
 * Tests the visitor sorts and ticketOrder on lists whose index 0 holds a placeholder that must
 * stay in place while entries 1 onwards are ordered. makeList builds these lists and gives each
 * record a place and remark derived from its id, so a test can see that whole records moved.
 * namesOf and idsOf flatten a result for comparison. Name sorting uses germanCollator, and the
 * optional follow pointer must end on the new index of the record it pointed at. referenceSort
 * gives the exact order, equal keys included, that both sorts must reproduce.
 */
#include "sorting.h"
#include "testdata.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

// Input for makeList: an id and a UTF-8 name literal.
struct Row
{
    qint32 id;
    const char *name;
};

// Index 0 always gets the placeholder, so rows start at index 1, and with no rows the result holds
// only the placeholder. For id 3 the record gets place "Ort 3" and remark "Bem 3", which later
// checks use to tell that the record travelled whole.
VisitorList makeList(std::initializer_list<Row> rows)
{
    VisitorList list;
    Visitor placeholder;
    placeholder.name = QStringLiteral("~placeholder");
    list.append(placeholder);
    for (const Row &r : rows) {
        Visitor p;
        p.id = r.id;
        p.name = QString::fromUtf8(r.name);
        p.place = QStringLiteral("Ort %1").arg(r.id);
        p.remark = QStringLiteral("Bem %1").arg(r.id);
        list.append(p);
    }
    return list;
}

QStringList namesOf(const VisitorList &list)
{
    QStringList names;
    for (const Visitor &p : list)
        names << p.name;
    return names;
}

QList<qint32> idsOf(const VisitorList &list)
{
    QList<qint32> ids;
    for (const Visitor &p : list)
        ids << p.id;
    return ids;
}

// The quicksort written out on whole records with direct comparisons: the
// order the sorts must reproduce, equal keys included.
template <typename Less>
void referenceSort(VisitorList &a, int lo, int hi, const Less &less)
{
    int i = lo;
    int j = hi;
    // The pivot is copied, so swaps that move the middle element do not change what is compared
    // against. For lo 1 and hi 500 the pivot is element 250.
    const Visitor pivot = a[(lo + hi) / 2];
    do {
        while (less(a[i], pivot))
            ++i;
        while (less(pivot, a[j]))
            --j;
        // When both scans stop on the same element, i equals j, and the self-swap still moves both
        // past it, which ends the loop.
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    // lo and hi are inclusive, and recursion only happens on parts with at least two elements.
    if (j > lo)
        referenceSort(a, lo, j, less);
    if (i < hi)
        referenceSort(a, i, hi, less);
}

} // namespace

class TstSorting : public QObject
{
    Q_OBJECT

private slots:
    void emptyAndSingle();
    void namesUnderGermanCollator();
    void idsMoveWholeRecords();
    void negativeIds();
    void followIndex_data();
    void followIndex();
    void sameOrderAsPlainQuicksort();
    void ticketOrderLeavesTheListAlone();
};

void TstSorting::emptyAndSingle()
{
    // With only the placeholder the sort range is empty, and follow 0, meaning no current visitor,
    // must stay 0.
    VisitorList empty = makeList({});
    int follow = 0;
    sortVisitorsByName(empty, germanCollator(), &follow);
    sortVisitorsById(empty, &follow);
    QCOMPARE(namesOf(empty), QStringList{"~placeholder"});
    QCOMPARE(follow, 0);

    VisitorList one = makeList({{5, "Zeder"}});
    sortVisitorsByName(one, germanCollator());
    sortVisitorsById(one);
    QCOMPARE(namesOf(one), (QStringList{"~placeholder", "Zeder"}));
}

void TstSorting::namesUnderGermanCollator()
{
    const QCollator collator = germanCollator();
    VisitorList list = makeList({{1, "Zeder"}, {2, "muster"}, {3, "Muster"}, {4, ""},
                                {5, "Äpfel"}, {6, "Apfel"}, {7, "Bach"}});
    sortVisitorsByName(list, collator);
    // Letters first, then accents, then case; an empty name comes first.
    QCOMPARE(namesOf(list), (QStringList{"~placeholder", "", "Apfel", "Äpfel", "Bach", "muster",
                                         "Muster", "Zeder"}));
    QVERIFY(collator.compare(QStringLiteral("muster"), QStringLiteral("Muster")) < 0);
    // Not the order of character codes, which would put "Zeder" before "muster".
    QCOMPARE(list.at(7).id, 1);
    QCOMPARE(list.at(7).place, QStringLiteral("Ort 1"));
}

void TstSorting::idsMoveWholeRecords()
{
    VisitorList list = makeList({{3, "c"}, {1, "a"}, {2, "b"}});
    sortVisitorsById(list);
    // The placeholder's default id 0 stays first, and the others come out 1, 2, 3.
    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 2, 3}));
    QCOMPARE(namesOf(list), (QStringList{"~placeholder", "a", "b", "c"}));
    QCOMPARE(list.at(3).place, QStringLiteral("Ort 3"));
    QCOMPARE(list.at(3).remark, QStringLiteral("Bem 3"));
}

void TstSorting::negativeIds()
{
    // The entries include the smallest qint32 and a zero. The expected order keeps the
    // placeholder's 0 at the front, puts the minimum first among the sorted entries, and places
    // the entry with id 0 after -1.
    VisitorList list = makeList({{5, "e"}, {0, "z"}, {-2, "m"}, {std::numeric_limits<qint32>::min(), "n"},
                                {-1, "o"}});
    sortVisitorsById(list);
    QCOMPARE(idsOf(list),
             (QList<qint32>{0, std::numeric_limits<qint32>::min(), -2, -1, 0, 5}));
    QCOMPARE(list.at(0).name, QStringLiteral("~placeholder"));
}

void TstSorting::followIndex_data()
{
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("follow");
    QTest::addColumn<int>("expected");
    // Ids 3, 1, 2 with names c, a, b: both sorts give a, b, c.
    QTest::newRow("by id, first moves to last") << false << 1 << 3;
    QTest::newRow("by id, middle") << false << 3 << 2;
    // Index 2 holds name a, which sorts to index 1.
    QTest::newRow("by name, last") << true << 2 << 1;
    QTest::newRow("no visitor current") << true << 0 << 0;
    // An index past the end of the list is left as it is.
    QTest::newRow("beyond the list untouched") << false << 9 << 9;
}

void TstSorting::followIndex()
{
    QFETCH(bool, byName);
    QFETCH(int, follow);
    QFETCH(int, expected);
    VisitorList list = makeList({{3, "c"}, {1, "a"}, {2, "b"}});
    // The name is taken only for a valid visitor index, so rows with follow 0 or 9 skip the name
    // check.
    const QString shownName = follow >= 1 && follow < list.size() ? list.at(follow).name : QString();
    if (byName)
        sortVisitorsByName(list, germanCollator(), &follow);
    else
        sortVisitorsById(list, &follow);
    QCOMPARE(follow, expected);
    if (!shownName.isEmpty())
        QCOMPARE(list.at(follow).name, shownName);
}

void TstSorting::sameOrderAsPlainQuicksort()
{
    // Many repeated keys, so that the unstable order of equal entries shows.
    const QCollator collator = germanCollator();
    // b appears twice among the eight choices and ids fall in -5..14, so every key repeats many
    // times across 500 entries.
    const char *names[] = {"", "b", "B", "a", "ä", "A", "c", "b"};
    VisitorList list{Visitor()};
    // A fixed seed keeps the list the same on every run.
    QRandomGenerator rng(42);
    for (int i = 1; i <= 500; ++i) {
        Visitor p;
        p.id = qint32(rng.bounded(20)) - 5;
        p.name = QString::fromUtf8(names[rng.bounded(8)]);
        p.place = QString::number(i); // tells equal records apart
        list.append(p);
    }

    VisitorList byName = list;
    VisitorList expected = list;
    sortVisitorsByName(byName, collator);
    referenceSort(expected, 1, int(expected.size()) - 1, [&](const Visitor &a, const Visitor &b) {
        // Empty names sort before all others and tie with each other, the same rule
        // namesUnderGermanCollator shows for the name sort.
        if (a.name.isEmpty() || b.name.isEmpty())
            return a.name.isEmpty() && !b.name.isEmpty();
        return collator.compare(a.name, b.name) < 0;
    });
    QStringList got, want;
    for (int i = 0; i < byName.size(); ++i) {
        got << byName.at(i).place;
        want << expected.at(i).place;
    }
    QCOMPARE(got, want);

    VisitorList byId = list;
    expected = list;
    sortVisitorsById(byId);
    referenceSort(expected, 1, int(expected.size()) - 1,
                  [](const Visitor &a, const Visitor &b) { return a.id < b.id; });
    got.clear();
    want.clear();
    for (int i = 0; i < byId.size(); ++i) {
        got << byId.at(i).place;
        want << expected.at(i).place;
    }
    QCOMPARE(got, want);
}

// Expands to a main that runs every slot of TstSorting without a GUI application.
QTEST_GUILESS_MAIN(TstSorting)
// "Kartendruck" prints in name order; the visitors keep their own order and
// numbers, and every visitor is printed exactly once.
void TstSorting::ticketOrderLeavesTheListAlone()
{
    const VisitorList list = makeList({{7, "Zeder"}, {3, "Ähre"}, {9, "anna"}, {2, "Zeder"}, {5, "Bär"}});
    const VisitorList before = list;
    // ticketOrder returns indexes into list rather than a sorted copy.
    const QVector<int> order = ticketOrder(list, germanCollator());
    QStringList names;
    for (int i : order)
        names.append(list.at(i).name);
    VisitorList sorted = list;
    sortVisitorsByName(sorted, germanCollator());
    // Only names are compared, so the two Zeder entries may come in either order; mid(1) drops the
    // placeholder.
    QCOMPARE(names, namesOf(sorted).mid(1));
    QCOMPARE(namesOf(list), namesOf(before));
    QVector<int> each = order;
    std::sort(each.begin(), each.end());
    // Sorted indexes 1 to 5 mean each visitor appears once and the placeholder at 0 never does.
    QCOMPARE(each, (QVector<int>{1, 2, 3, 4, 5}));
    // A list holding only the placeholder gives no tickets.
    QVERIFY(ticketOrder(makeList({}), germanCollator()).isEmpty());
}

#include "tst_sorting.moc"
