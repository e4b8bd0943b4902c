// The autosave of 10,000 visitors: the state taken as the window will take
// it (the data file's bytes and the rest), put into a recovery file and
// written safely into the recovery folder.
#include "benchdata.h"
#include "benchworld.h"
#include "datafile.h"
#include "recoverystore.h"

#include <QFileInfo>
#include <QSaveFile>

#include <benchmark/benchmark.h>

namespace {


RecoverySnapshot snapshotOf(const benchdata::BigRegister &s)
{
    RecoverySnapshot snap;
    snap.data = serializeData(s.visitors, s.seats);
    snap.prices = {{20, 20, 20}};
    snap.variant = 2;
    snap.title1 = QStringLiteral("Solvane Konzert");
    snap.title2 = QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm");
    snap.fileName = benchworld::path(QStringLiteral("gross.csv"));
    snap.taken = QDateTime::currentDateTime();
    return snap;
}

// What the window does about two seconds after a change.
void BM_Autosave10000(benchmark::State &st)
{
    const benchdata::BigRegister &s = benchdata::bigRegister();
    RecoveryStore store(benchworld::path(QStringLiteral("recovery")));
    for (auto _ : st) {
        QString error;
        if (!store.write(snapshotOf(s), &error))
            st.SkipWithError("not written");
    }
    st.counters["file_bytes"] = double(QFileInfo(store.filePath()).size());
    store.discard();
}

// The same recovery file's bytes, already made, written safely.
void BM_AutosaveRaw10000(benchmark::State &st)
{
    const QByteArray bytes = serializeSnapshot(snapshotOf(benchdata::bigRegister()));
    const QString path = benchworld::path(QStringLiteral("roh.recovery"));
    for (auto _ : st) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            st.SkipWithError("not written");
    }
}

} // namespace

BENCHMARK(BM_Autosave10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutosaveRaw10000)->Unit(benchmark::kMillisecond)->UseRealTime();
