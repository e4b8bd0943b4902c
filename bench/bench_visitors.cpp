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

constexpr int kVisitors = benchdata::BigCount;

// The big register saved to a file of the benchmark's folder, for reading;
// empty, and the benchmark marked as skipped, when it cannot be written.
QString bigRegisterFile(benchmark::State &st, const QString &name)
{
    const benchdata::BigRegister &r = benchdata::bigRegister();
    const QString path = benchworld::path(name);
    QString error;
    if (!saveDataFile(path, r.visitors, r.seats, &error)) {
        st.SkipWithError("not saved");
        return QString();
    }
    return path;
}

void BM_SaveData10000(benchmark::State &st)
{
    const benchdata::BigRegister &r = benchdata::bigRegister();
    const QString path = benchworld::path(QStringLiteral("gross.csv"));
    for (auto _ : st) {
        QString error;
        if (!saveDataFile(path, r.visitors, r.seats, &error))
            st.SkipWithError("not saved");
    }
}

// The same bytes written as safely: to a temporary file that replaces the
// old one once it is on the disk.
void BM_WriteRaw10000(benchmark::State &st)
{
    const benchdata::BigRegister &r = benchdata::bigRegister();
    const QByteArray bytes = serializeData(r.visitors, r.seats);
    const QString path = benchworld::path(QStringLiteral("roh.csv"));
    for (auto _ : st) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            st.SkipWithError("not written");
    }
}

void BM_ReadData10000(benchmark::State &st)
{
    const QString path = bigRegisterFile(st, QStringLiteral("lesen.csv"));
    if (path.isEmpty())
        return;
    QString error;
    VisitorList visitors;
    SeatTable seats = benchdata::seats(0, false);
    for (auto _ : st) {
        if (!readDataFile(path, visitors, seats, &error))
            st.SkipWithError("not read");
    }
    if (visitors.size() != kVisitors + 1)
        st.SkipWithError("wrong count read");
}

void BM_ReadRaw10000(benchmark::State &st)
{
    const QString path = bigRegisterFile(st, QStringLiteral("lesenroh.csv"));
    if (path.isEmpty())
        return;
    for (auto _ : st) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            st.SkipWithError("not opened");
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes);
    }
}

// The least any reading into a list of visitors has to do: read the bytes,
// turn them into text and make a text of each visitor's name, place and
// remark. No numbers, no checks, no seats.
void BM_ReadTexts10000(benchmark::State &st)
{
    const QString path = bigRegisterFile(st, QStringLiteral("lesentexte.csv"));
    if (path.isEmpty())
        return;
    for (auto _ : st) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            st.SkipWithError("not opened");
        const QString text = QString::fromLatin1(f.readAll());
        std::vector<QString> texts;
        texts.reserve(3 * kVisitors);
        QStringView rest(text);
        while (!rest.isEmpty() && !rest.startsWith(QLatin1String("***"))) {
            const qsizetype nl = rest.indexOf(QLatin1Char('\n'));
            const QStringView line = nl < 0 ? rest : rest.first(nl);
            rest = nl < 0 ? QStringView() : rest.sliced(nl + 1);
            const qsizetype a = line.indexOf(QLatin1Char(';'));
            const qsizetype b = line.indexOf(QLatin1Char(';'), a + 1);
            texts.push_back(line.sliced(a + 1, b - a - 1).toString());
            const qsizetype c = line.indexOf(QLatin1Char(';'), b + 1);
            texts.push_back(line.sliced(b + 1, c - b - 1).toString());
            texts.push_back(line.sliced(c + 1).toString());
        }
        if (texts.size() != 3 * kVisitors)
            st.SkipWithError("wrong count");
        benchmark::DoNotOptimize(texts);
    }
}

void BM_SortVisitors10000(benchmark::State &st)
{
    const benchdata::BigRegister &r = benchdata::bigRegister();
    const QCollator collator = userCollator();
    for (auto _ : st) {
        st.PauseTiming();
        VisitorList visitors = r.visitors;
        visitors.detach();
        st.ResumeTiming();
        sortVisitorsByName(visitors, collator);
        benchmark::DoNotOptimize(visitors);
    }
}

// Every name has to be collated once at least, and a comparison sort of
// the keys cannot be avoided either.
void BM_CollationKeys10000(benchmark::State &st)
{
    const benchdata::BigRegister &r = benchdata::bigRegister();
    const QCollator collator = userCollator();
    for (auto _ : st) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(r.visitors.size());
        for (int i = 1; i < r.visitors.size(); ++i)
            keys.push_back(collator.sortKey(r.visitors[i].name));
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
BENCHMARK(BM_ReadTexts10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortVisitors10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollationKeys10000)->Unit(benchmark::kMillisecond)->UseRealTime();
