// The visitor table of 500 visitors: building it and sorting it by name.
// At 10,000 visitors: a reservation with the table shown beside the same
// with the plan shown, and showing the table beside building its texts.
#include "windowcontrols.h"
#include "concertdocument.h"
#include "tablepage.h"
#include "tformmain.h"
#include "benchdata.h"
#include "benchworld.h"
#include "collation.h"
#include "tformmain.h"
#include "visitortable.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>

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
    if (control<QTableView>(&w, "grid")->model()->rowCount() != kRows)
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
        grid->setFont(control<QTableView>(tw.form, "grid")->font());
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

// The window of 10,000 visitors, shown, with the first visitor current so a
// right click reserves for it. Made once.
BenchWindow &bigWindow()
{
    static BenchWindow *w = [] {
        auto *bw = new BenchWindow(benchdata::BigCount);
        bw->model.setCurrent(1);
        benchworld::showAndWaitForPaint(bw->form.get());
        return bw;
    }();
    return *w;
}

// The free seats, to reserve one after the other.
QVector<int> freeSeats(const SeatTable &seats)
{
    QVector<int> free;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats[i].visitorId == 0)
            free.append(i);
    }
    return free;
}

// Shows the tab and handles what showing it left to do (paints).
void showTab(TFormMain &w, int tab)
{
    w.tabs->setCurrentIndex(tab);
    QApplication::processEvents();
}

// One reservation as the plan's right click makes it, and everything the
// window does about it until its paints are done. Undone (untimed) after
// each, so every round reserves a free seat for the same visitor.
void reserveWithTabShown(benchmark::State &st, int tab)
{
    BenchWindow &bw = bigWindow();
    TFormMain &w = *bw.form;
    showTab(w, tab);
    const QVector<int> free = freeSeats(bw.state.seats);
    int k = 0;
    for (auto _ : st) {
        const int seat = free[k++ % free.size()];
        bw.model.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode);
        QApplication::processEvents();
        st.PauseTiming();
        bw.model.undoStack()->undo();
        QApplication::processEvents();
        st.ResumeTiming();
    }
    if (w.tabs->currentIndex() != tab)
        st.SkipWithError("another tab came up");
}

void BM_ReserveTableShown10000(benchmark::State &st)
{
    reserveWithTabShown(st, 2);
}

void BM_ReservePlanShown10000(benchmark::State &st)
{
    reserveWithTabShown(st, 0);
}

// Switching from the plan to the table after a reservation was made on the
// plan, until the table has painted.
void BM_TableShow10000(benchmark::State &st)
{
    BenchWindow &bw = bigWindow();
    TFormMain &w = *bw.form;
    const QVector<int> free = freeSeats(bw.state.seats);
    int k = 0;
    for (auto _ : st) {
        st.PauseTiming();
        showTab(w, 0);
        if (k % 2 == 0)
            bw.model.clickSeat(free[(k / 2) % free.size()], Qt::RightButton, ConcertDocument::ReserveMode);
        else
            bw.model.undoStack()->undo();
        ++k;
        QApplication::processEvents();
        st.ResumeTiming();
        showTab(w, 2);
    }
    if (control<QTableView>(&w, "grid")->model()->rowCount() != benchdata::BigCount)
        st.SkipWithError("wrong row count");
}

// The floor: the texts of the table's 10,000 rows, built from the visitors
// and seats.
void BM_TableRowTexts10000(benchmark::State &st)
{
    const BenchWindow &bw = bigWindow();
    for (auto _ : st) {
        const QVector<QStringList> rows = visitorTableRows(bw.state.visitors, bw.state.seats);
        benchmark::DoNotOptimize(rows.constData());
    }
}

} // namespace

BENCHMARK(BM_ReserveTableShown10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReservePlanShown10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableShow10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableRowTexts10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableBuild500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableFillPlain500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableSortByName500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangeSort500)->Unit(benchmark::kMillisecond)->UseRealTime();
