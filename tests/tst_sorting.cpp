#include "sorting.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

struct Row
{
    qint32 id;
    const char *name;
};

PersonList makeList(std::initializer_list<Row> rows)
{
    PersonList list;
    TPerson placeholder;
    placeholder.Name = QStringLiteral("~placeholder");
    list.append(placeholder);
    for (const Row &r : rows) {
        TPerson p;
        p.Id = r.id;
        p.Name = QString::fromUtf8(r.name);
        p.Ort = QStringLiteral("Ort %1").arg(r.id);
        p.Bem = QStringLiteral("Bem %1").arg(r.id);
        list.append(p);
    }
    return list;
}

QStringList namesOf(const PersonList &list)
{
    QStringList names;
    for (const TPerson &p : list)
        names << p.Name;
    return names;
}

QList<qint32> idsOf(const PersonList &list)
{
    QList<qint32> ids;
    for (const TPerson &p : list)
        ids << p.Id;
    return ids;
}

QCollator germanCollator()
{
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
}

// The quicksort written out on whole records with direct comparisons: the
// order the sorts must reproduce, equal keys included.
template <typename Less>
void referenceSort(PersonList &a, int lo, int hi, const Less &less)
{
    int i = lo;
    int j = hi;
    const TPerson pivot = a[(lo + hi) / 2];
    do {
        while (less(a[i], pivot))
            ++i;
        while (less(pivot, a[j]))
            --j;
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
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
};

void TstSorting::emptyAndSingle()
{
    PersonList empty = makeList({});
    int follow = 0;
    SortPersonName(empty, germanCollator(), &follow);
    SortPersonID(empty, &follow);
    QCOMPARE(namesOf(empty), QStringList{"~placeholder"});
    QCOMPARE(follow, 0);

    PersonList one = makeList({{5, "Zeder"}});
    SortPersonName(one, germanCollator());
    SortPersonID(one);
    QCOMPARE(namesOf(one), (QStringList{"~placeholder", "Zeder"}));
}

void TstSorting::namesUnderGermanCollator()
{
    const QCollator collator = germanCollator();
    PersonList list = makeList({{1, "Zeder"}, {2, "muster"}, {3, "Muster"}, {4, ""},
                                {5, "Äpfel"}, {6, "Apfel"}, {7, "Bach"}});
    SortPersonName(list, collator);
    // Letters first, then accents, then case; an empty name comes first.
    QCOMPARE(namesOf(list), (QStringList{"~placeholder", "", "Apfel", "Äpfel", "Bach", "muster",
                                         "Muster", "Zeder"}));
    QVERIFY(collator.compare(QStringLiteral("muster"), QStringLiteral("Muster")) < 0);
    // Not the order of character codes, which would put "Zeder" before "muster".
    QCOMPARE(list.at(7).Id, 1);
    QCOMPARE(list.at(7).Ort, QStringLiteral("Ort 1"));
}

void TstSorting::idsMoveWholeRecords()
{
    PersonList list = makeList({{3, "c"}, {1, "a"}, {2, "b"}});
    SortPersonID(list);
    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 2, 3}));
    QCOMPARE(namesOf(list), (QStringList{"~placeholder", "a", "b", "c"}));
    QCOMPARE(list.at(3).Ort, QStringLiteral("Ort 3"));
    QCOMPARE(list.at(3).Bem, QStringLiteral("Bem 3"));
}

void TstSorting::negativeIds()
{
    PersonList list = makeList({{5, "e"}, {0, "z"}, {-2, "m"}, {std::numeric_limits<qint32>::min(), "n"},
                                {-1, "o"}});
    SortPersonID(list);
    QCOMPARE(idsOf(list),
             (QList<qint32>{0, std::numeric_limits<qint32>::min(), -2, -1, 0, 5}));
    QCOMPARE(list.at(0).Name, QStringLiteral("~placeholder"));
}

void TstSorting::followIndex_data()
{
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("follow");
    QTest::addColumn<int>("expected");
    // Ids 3, 1, 2 with names c, a, b: both sorts give a, b, c.
    QTest::newRow("by id, first moves to last") << false << 1 << 3;
    QTest::newRow("by id, middle") << false << 3 << 2;
    QTest::newRow("by name, last") << true << 2 << 1;
    QTest::newRow("no visitor current") << true << 0 << 0;
    QTest::newRow("beyond the list untouched") << false << 9 << 9;
}

void TstSorting::followIndex()
{
    QFETCH(bool, byName);
    QFETCH(int, follow);
    QFETCH(int, expected);
    PersonList list = makeList({{3, "c"}, {1, "a"}, {2, "b"}});
    const QString shownName = follow >= 1 && follow < list.size() ? list.at(follow).Name : QString();
    if (byName)
        SortPersonName(list, germanCollator(), &follow);
    else
        SortPersonID(list, &follow);
    QCOMPARE(follow, expected);
    if (!shownName.isEmpty())
        QCOMPARE(list.at(follow).Name, shownName);
}

void TstSorting::sameOrderAsPlainQuicksort()
{
    // Many repeated keys, so that the unstable order of equal entries shows.
    const QCollator collator = germanCollator();
    const char *names[] = {"", "b", "B", "a", "ä", "A", "c", "b"};
    PersonList list{TPerson()};
    QRandomGenerator rng(42);
    for (int i = 1; i <= 500; ++i) {
        TPerson p;
        p.Id = qint32(rng.bounded(20)) - 5;
        p.Name = QString::fromUtf8(names[rng.bounded(8)]);
        p.Ort = QString::number(i); // tells equal records apart
        list.append(p);
    }

    PersonList byName = list;
    PersonList expected = list;
    SortPersonName(byName, collator);
    referenceSort(expected, 1, int(expected.size()) - 1, [&](const TPerson &a, const TPerson &b) {
        if (a.Name.isEmpty() || b.Name.isEmpty())
            return a.Name.isEmpty() && !b.Name.isEmpty();
        return collator.compare(a.Name, b.Name) < 0;
    });
    QStringList got, want;
    for (int i = 0; i < byName.size(); ++i) {
        got << byName.at(i).Ort;
        want << expected.at(i).Ort;
    }
    QCOMPARE(got, want);

    PersonList byId = list;
    expected = list;
    SortPersonID(byId);
    referenceSort(expected, 1, int(expected.size()) - 1,
                  [](const TPerson &a, const TPerson &b) { return a.Id < b.Id; });
    got.clear();
    want.clear();
    for (int i = 0; i < byId.size(); ++i) {
        got << byId.at(i).Ort;
        want << expected.at(i).Ort;
    }
    QCOMPARE(got, want);
}

QTEST_GUILESS_MAIN(TstSorting)
#include "tst_sorting.moc"
