// One ticket picture, and the batch of 180 remainder tickets into a PDF:
// drawn straight onto the pages beside the ticket pictures of before.
// Straight on the tickets library; the window is not needed.
#include "benchdata.h"
#include "benchvalues.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "pictureprinting.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

const QString Titel1 = QStringLiteral("Solvane Konzert");
const QString Titel2 = QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm");

// A fresh start: all 180 seats free, the only visitor the placeholder.
struct FreshEvening
{
    SeatTable seats = benchdata::seats(0, false);
    VisitorList visitors = VisitorList(1);
    QVector<int> nrs;
    FreshEvening()
    {
        for (int seat : remainderSeatIndices(seats))
            nrs.append(-seat);
    }
};

const FreshEvening &fresh()
{
    static const FreshEvening evening;
    return evening;
}

// As the print dialog sets up a printer for a PDF: A4 at 600 dpi.
void setUpPdf(QPdfWriter &pdf)
{
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The selected visitor's ticket as the preview shows it, two visitors with
// three seats each in turn.
void BM_TicketWithPreview(benchmark::State &st)
{
    static const SeatTable seats = benchdata::seats(60, true);
    static const VisitorList visitors = benchdata::visitors(60);
    static TicketTemplate ticketTemplate(QStringLiteral("EKarteLeer.jpg"));
    int nr = 5;
    for (auto _ : st) {
        QImage ticket;
        QString error;
        if (!paintTicketImage(ticketTemplate, Titel1, Titel2, visitors, seats, nr, &ticket, &error))
            st.SkipWithError("ticket not painted");
        benchmark::DoNotOptimize(ticket);
        nr = nr == 5 ? 6 : 5;
    }
}

void BM_DecodeTemplate(benchmark::State &st)
{
    QFile f(QStringLiteral("EKarteLeer.jpg"));
    if (!f.open(QIODevice::ReadOnly)) {
        st.SkipWithError("no template");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : st) {
        QImage picture;
        if (!picture.loadFromData(bytes, "JPG"))
            st.SkipWithError("template not decoded");
        benchmark::DoNotOptimize(picture);
    }
}

// "Restkartendruck" of a fresh start, every ticket drawn straight onto the
// page: the template (one picture for the job) and the lines as text.
void BM_RemainderTickets180(benchmark::State &st)
{
    const FreshEvening &evening = fresh();
    if (evening.nrs.size() != 180)
        st.SkipWithError("not 180 free seats");
    const QString pdf = benchworld::path(QStringLiteral("restkarten.pdf"));
    TicketTemplate ticketTemplate(QStringLiteral("EKarteLeer.jpg"));
    for (auto _ : st) {
        QPdfWriter writer(pdf);
        setUpPdf(writer);
        QString error;
        const bool ok = printTicketSheets(
            &writer, ticketTemplate, evening.nrs,
            [&](int nr, QVector<TicketLine> *lines, QString *) {
                *lines = ticketLayout(Titel1, Titel2, evening.visitors, evening.seats, nr);
                return true;
            },
            {}, &error);
        if (!ok)
            st.SkipWithError("batch failed");
    }
    benchworld::record("pdf_bytes", double(QFileInfo(pdf).size()));
}

// The floor: the same batch as before, every ticket painted as a picture
// (the template with its text) and the pictures printed.
void BM_RemainderTickets180Pictures(benchmark::State &st)
{
    const FreshEvening &evening = fresh();
    const QString pdf = benchworld::path(QStringLiteral("restkarten-bilder.pdf"));
    TicketTemplate ticketTemplate(QStringLiteral("EKarteLeer.jpg"));
    for (auto _ : st) {
        QPdfWriter writer(pdf);
        setUpPdf(writer);
        QString error;
        const bool ok = printTicketBatch(
            &writer, evening.nrs,
            [&](int nr, QImage *ticket, QString *paintError) {
                return paintTicketImage(ticketTemplate, Titel1, Titel2, evening.visitors, evening.seats, nr, ticket,
                                           paintError);
            },
            {}, &error);
        if (!ok)
            st.SkipWithError("batch failed");
    }
    benchworld::record("floor_pdf_bytes", double(QFileInfo(pdf).size()));
}

} // namespace

BENCHMARK(BM_TicketWithPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemainderTickets180)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RemainderTickets180Pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
