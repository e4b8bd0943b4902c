// The data file of 10,000 visitors and sorting them by name.
#include "benchdata.h"
#include "benchworld.h"
#include "collation.h"
#include "datafile.h"
#include "sorting.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <QFile>
#include <QSaveFile>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kVisitors = 10000;

struct BigRegister
{
    PersonList persons = benchdata::visitors(kVisitors);
    SeatTable seats = benchdata::seats(kVisitors, true);
};

const BigRegister &bigRegister()
{
    static const BigRegister r;
    return r;
}

void BM_SaveData10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QString path = benchworld::path(QStringLiteral("gross.csv"));
    for (auto _ : st) {
        QString error;
        if (!SaveData(path, r.persons, r.seats, &error))
            st.SkipWithError("not saved");
    }
}

// The same bytes written as safely: to a temporary file that replaces the
// old one once it is on the disk.
void BM_WriteRaw10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QByteArray bytes = serializeData(r.persons, r.seats);
    const QString path = benchworld::path(QStringLiteral("roh.csv"));
    for (auto _ : st) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            st.SkipWithError("not written");
    }
}

void BM_ReadData10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QString path = benchworld::path(QStringLiteral("lesen.csv"));
    QString error;
    if (!SaveData(path, r.persons, r.seats, &error)) {
        st.SkipWithError("not saved");
        return;
    }
    PersonList persons;
    SeatTable seats = benchdata::seats(0, false);
    for (auto _ : st) {
        if (!ReadData(path, persons, seats, &error))
            st.SkipWithError("not read");
    }
    if (persons.size() != kVisitors + 1)
        st.SkipWithError("wrong count read");
}

void BM_ReadRaw10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QString path = benchworld::path(QStringLiteral("lesenroh.csv"));
    QString error;
    if (!SaveData(path, r.persons, r.seats, &error)) {
        st.SkipWithError("not saved");
        return;
    }
    for (auto _ : st) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            st.SkipWithError("not opened");
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_SortVisitors10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QCollator collator = userCollator();
    for (auto _ : st) {
        st.PauseTiming();
        PersonList persons = r.persons;
        persons.detach();
        st.ResumeTiming();
        SortPersonName(persons, collator);
        benchmark::DoNotOptimize(persons);
    }
}

// Every name has to be collated once at least, and a comparison sort of
// the keys cannot be avoided either.
void BM_CollationKeys10000(benchmark::State &st)
{
    const BigRegister &r = bigRegister();
    const QCollator collator = userCollator();
    for (auto _ : st) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(r.persons.size());
        for (int i = 1; i < r.persons.size(); ++i)
            keys.push_back(collator.sortKey(r.persons[i].Name));
        std::sort(keys.begin(), keys.end(),
                  [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
        benchmark::DoNotOptimize(keys);
    }
}

} // namespace

BENCHMARK(BM_SaveData10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRaw10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadData10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRaw10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortVisitors10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollationKeys10000)->Unit(benchmark::kMillisecond)->UseRealTime();
