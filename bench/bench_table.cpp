// The visitor table of 500 visitors: building it and sorting it by name.
#include "concertdocument.h"
#include "tablepage.h"
#include "tformmain.h"
#include "benchdata.h"
#include "benchworld.h"
#include "collation.h"
#include "tformmain.h"
#include "visitortable.h"

#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

constexpr int kRows = 500;

// The table of 500 visitors, made once.
BenchWindow &tableWindow()
{
    static BenchWindow *w = [] {
        auto *tw = new BenchWindow(kRows);
        tw->form->table->rebuild();
        return tw;
    }();
    return *w;
}

void BM_TableBuild500(benchmark::State &st)
{
    TFormMain &w = *tableWindow().form;
    for (auto _ : st)
        w.table->rebuild();
    if (w.table->grid->rowCount() != kRows)
        st.SkipWithError("wrong row count");
}

// The floor: the same texts put into the cells of a grid that has them
// already, each measured once for the column widths.
void BM_TableFillPlain500(benchmark::State &st)
{
    BenchWindow &tw = tableWindow();
    const QVector<QStringList> rows = visitorTableRows(tw.state.visitors, tw.state.seats);
    static QTableWidget *grid = nullptr;
    if (!grid) {
        grid = new QTableWidget(kRows, VisitorColumnCount);
        grid->setFont(tw.form->table->grid->font());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < VisitorColumnCount; ++c)
                grid->setItem(r, c, new QTableWidgetItem);
    }
    const QFontMetrics fm(grid->font());
    for (auto _ : st) {
        QVector<int> widths(VisitorColumnCount, 0);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < VisitorColumnCount; ++c) {
                const QString &text = rows[r][c];
                grid->item(r, c)->setText(text);
                widths[c] = std::max(widths[c], fm.horizontalAdvance(text));
            }
        }
        for (int c = 0; c < VisitorColumnCount; ++c)
            grid->setColumnWidth(c, widths[c] + 12);
    }
}

void BM_TableSortByName500(benchmark::State &st)
{
    TFormMain &w = *tableWindow().form;
    for (auto _ : st) {
        st.PauseTiming();
        w.table->rebuild(); // back to number order
        st.ResumeTiming();
        w.table->sortGrid(ColName);
    }
}

// The straightforward way: every pair compared by the collator, exchanged
// when out of order.
void BM_ExchangeSort500(benchmark::State &st)
{
    BenchWindow &tw = tableWindow();
    const QVector<QStringList> unsorted = visitorTableRows(tw.state.visitors, tw.state.seats);
    const QCollator collator = userCollator();
    for (auto _ : st) {
        st.PauseTiming();
        QVector<QStringList> rows = unsorted;
        rows.detach();
        st.ResumeTiming();
        for (int i = 0; i < rows.size(); ++i) {
            for (int j = i + 1; j < rows.size(); ++j) {
                if (compareNames(collator, rows[j][ColName], rows[i][ColName]) < 0)
                    std::swap(rows[i], rows[j]);
            }
        }
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace

BENCHMARK(BM_TableBuild500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableFillPlain500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableSortByName500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangeSort500)->Unit(benchmark::kMillisecond)->UseRealTime();
