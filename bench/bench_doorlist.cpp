// The door list of 10,000 visitors printed into a PDF, beside the least
// work of it: the same texts drawn as plain lines on the same pages.
#include "benchdata.h"
#include "collation.h"
#include "doorlist.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The static folder lasts until the program ends, so every benchmark writes into one folder and a
// repeated name overwrites the earlier PDF.
QString pdfPath(const char *name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

// Built once on first use, so the counters and the plain benchmark do not time the sorting.
const QVector<DoorListRow> &bigList()
{
    static const QVector<DoorListRow> rows = [] {
        const benchdata::BigRegister &r = benchdata::bigRegister();
        return doorListRows(r.visitors, r.seats, userCollator());
    }();
    return rows;
}

// "Einlassliste drucken" for 10,000 visitors: sorting, rows, pages, PDF.
void BM_DoorList10000(benchmark::State &st)
{
    const VisitorList &visitors = benchdata::bigRegister().visitors;
    const SeatTable &seats = benchdata::bigRegister().seats;
    const QString path = pdfPath("einlassliste.pdf");
    int calls = 0;
    for (auto _ : st) {
        QPdfWriter pdf(path);
        QString error;
        const QVector<DoorListRow> rows = doorListRows(visitors, seats, userCollator());
        // The callback counts its calls and answers true, so printing is never stopped by it.
        if (!printDoorList(&pdf, rows, QStringLiteral("Konzert"), QStringLiteral("Sonntag"),
                           [&calls](int, int) { return ++calls > 0; }, &error))
            st.SkipWithError("door list not printed");
    }
    // Set after the loop: pages come from the cached rows, and the size is that of the PDF last
    // written.
    st.counters["pages"] = double(doorListPages(bigList()).size());
    st.counters["pdf_kib"] = double(QFileInfo(path).size()) / 1024.0;
}

// The floor: the rows' texts drawn unmeasured, one drawText per cell, on
// the same number of A4 pages.
void BM_DoorListPlainText10000(benchmark::State &st)
{
    const QVector<DoorListRow> &rows = bigList();
    const QVector<DoorListPage> pages = doorListPages(rows);
    const QString path = pdfPath("plain.pdf");
    for (auto _ : st) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        // Converts millimetres to device units; at 1200 dpi k is about 47.2, so 30 mm becomes
        // about 1417 units.
        const double k = pdf.logicalDpiY() / 25.4;
        QFont f;
        f.setPointSizeF(9);
        p.setFont(f);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            double y = 30 * k;
            // The split from doorListPages keeps the page count equal to the printed list's; cells
            // stand 30 mm apart, rows 6 mm apart.
            for (int r = pages[i].firstRow; r < pages[i].firstRow + pages[i].rowCount; ++r) {
                const DoorListRow &row = rows.at(r);
                const QString cells[] = {row.name, row.place, row.seats.join(QLatin1Char(' ')),
                                         QString::number(row.tickets), euroText(row.euro), row.remark};
                double x = 12 * k;
                for (const QString &c : cells) {
                    p.drawText(QPointF(x, y), c);
                    x += 30 * k;
                }
                y += 6 * k;
            }
        }
    }
}

} // namespace

// Each benchmark runs one pass, timed by the wall clock.
BENCHMARK(BM_DoorList10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DoorListPlainText10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
