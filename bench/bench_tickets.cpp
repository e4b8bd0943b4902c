// One ticket with its preview, and the batch of 180 remainder tickets.
#include "bookingmodel.h"
#include "ticketprintjob.h"
#include "benchdata.h"
#include "benchworld.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "tformmain.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// With 60 visitors on the administration tab, or a fresh start.
BenchWindow *ticketWindow(bool withVisitors)
{
    auto *tw = new BenchWindow(withVisitors ? 60 : 0);
    if (withVisitors)
        tw->form->tabs->setCurrentIndex(1);
    benchworld::showAndWaitForPaint(tw->form.get());
    return tw;
}

// Paints the selected visitor's ticket and shows it in the preview, two
// visitors with three seats each in turn.
void BM_TicketWithPreview(benchmark::State &st)
{
    static BenchWindow *tw = ticketWindow(true);
    TFormMain &w = *tw->form;
    int nr = 5;
    for (auto _ : st) {
        if (!w.model().setCurrent(nr))
            st.SkipWithError("ticket not painted");
        QApplication::processEvents();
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

// "Restkartendruck" of a fresh start: every one of the 180 seats is free.
void BM_RemainderTickets180(benchmark::State &st)
{
    static BenchWindow *tw = ticketWindow(false);
    TFormMain &w = *tw->form;
    const QString pdf = benchworld::path(QStringLiteral("restkarten.pdf"));
    w.printer()->setOutputFormat(QPrinter::PdfFormat);
    w.printer()->setOutputFileName(pdf);
    if (remainderSeatIndices(tw->state.Seats).size() != 180)
        st.SkipWithError("not 180 free seats");
    for (auto _ : st) {
        if (!w.tickets->printRemainderTickets())
            st.SkipWithError("batch failed");
    }
    benchworld::record("pdf_bytes", double(QFileInfo(pdf).size()));
}

// The same 180 pictures, painted beforehand, put into a PDF at the same
// places with nothing else.
void BM_PdfOf180Pictures(benchmark::State &st)
{
    static QVector<QImage> *pictures = nullptr;
    if (!pictures) {
        pictures = new QVector<QImage>;
        TicketTemplate vorlage;
        const SeatTable seats = benchdata::seats(0, false);
        const PersonList persons(1);
        qint64 encoded = 0;
        for (int seat : remainderSeatIndices(seats)) {
            QImage ticket;
            QString error;
            if (!PaintEintrittskarte(vorlage, QStringLiteral("Solvane Konzert"),
                                     QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"), persons, seats,
                                     -seat, &ticket, &error)) {
                st.SkipWithError("ticket not painted");
                return;
            }
            pictures->append(ticket);
            // Encoded as the template itself is stored.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(92);
            writer.write(ticket);
            encoded += bytes.size();
        }
        benchworld::record("pictures_bytes", double(encoded));
    }
    const QString pdf = benchworld::path(QStringLiteral("bilder.pdf"));
    for (auto _ : st) {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        QPainter p(&writer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < pictures->size(); ++i) {
            if (i > 0 && i % ticketprint::TicketsPerPage == 0)
                writer.newPage();
            const QImage &t = pictures->at(i);
            const QRectF target(ticketprint::cellOrigin(i % ticketprint::TicketsPerPage),
                                QSizeF(t.width() * ticketprint::Scale, t.height() * ticketprint::Scale));
            p.drawImage(target, t, QRectF(t.rect()));
        }
        p.end();
    }
    benchworld::record("floor_pdf_bytes", double(QFileInfo(pdf).size()));
}

} // namespace

BENCHMARK(BM_TicketWithPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemainderTickets180)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PdfOf180Pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
