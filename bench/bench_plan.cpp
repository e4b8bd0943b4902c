// Start-up, the plan redraw and the mouse over the plan.
#include "windowcontrols.h"
#include "concertdocument.h"
#include "planview.h"
#include "seatplanpage.h"
#include "tformmain.h"
#include "visitorpage.h"
#include "benchdata.h"
#include "benchworld.h"
#include "halllayout.h"
#include "planview.h"
#include "seatplanrenderer.h"
#include "tformmain.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <QStatusBar>

#include <ctime>
#include <memory>

namespace {

// Processor time of this thread alone: what a move itself costs, without
// the time other processes on the shared cores took meanwhile.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Shown on the plan with 60 visitors holding two of every three seats.
BenchWindow &planWindow()
{
    static BenchWindow *w = [] {
        auto *pw = new BenchWindow(60);
        pw->form->tabs->setCurrentIndex(0);
        benchworld::showAndWaitForPaint(pw->form.get(), control<PlanView>(pw->form, "planView"));
        return pw;
    }();
    return *w;
}

void BM_PlanRedraw(benchmark::State &st)
{
    TFormMain &w = *planWindow().form;
    for (auto _ : st) {
        w.plan->redraw();
        control<PlanView>(&w, "planView")->repaint();
    }
}

// The same pixels drawn by the plainest code: 180 boxes filled twice at
// half opacity (in bands, the fastest way Qt 6.4 fills them), 210 numbers in
// one font set once, and the bitmap scaled once onto a control-sized picture.
void BM_PlanRedrawPlain(benchmark::State &st)
{
    const SeatTable seats = planWindow().state.seats;
    QImage canvas(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QImage screen(404, 513, QImage::Format_ARGB32_Premultiplied);
    QStringList texts;
    for (const Seat &s : seats)
        texts << (s.number > 0 ? QString::number(s.number) : QStringLiteral("-"));
    QFont font;
    font.setPixelSize(20);
    const double edge = plangeo::BoxEdge;
    for (auto _ : st) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        for (int i = 1; i < seats.size(); ++i) {
            const QRectF box = plangeo::seatBox(seats[i]);
            p.setOpacity(0.5);
            fillInBands(p, box, Qt::white);
            fillInBands(p, box, SeatPlanCanvas::stateColor(seats[i]));
            p.setOpacity(1.0);
            p.setPen(seats[i].type == QLatin1String("B") ? Qt::black : Qt::red);
            p.drawText(box, Qt::AlignCenter, texts[i]);
        }
        p.setPen(Qt::red);
        for (int r = 1; r <= hall::RowCount; ++r) {
            const QPointF a = hall::rowAnchor(r);
            QRectF box(plangeo::OffsetX + a.x() * plangeo::PlanScale - 2 * edge,
                       plangeo::OffsetY + a.y() * plangeo::PlanScale - edge, edge, edge);
            p.drawText(box, Qt::AlignCenter, QString::number(r));
            box.translate(hall::rowSeatCount(r) * edge + edge, 0);
            p.drawText(box, Qt::AlignCenter, QString::number(r));
        }
        p.end();
        QPainter s(&screen);
        s.setRenderHint(QPainter::SmoothPixmapTransform);
        s.drawImage(plangeo::fittedBitmapRect(QSizeF(screen.size())), canvas);
    }
}

// One move of the mouse onto the next seat, the status line set and
// repainted. Each move is timed alone too, for the worst one.
void BM_MouseMove(benchmark::State &st)
{
    BenchWindow &pw = planWindow();
    TFormMain &w = *pw.form;
    QVector<QPointF> points;
    for (int i = 1; i < pw.state.seats.size(); ++i) {
        const Seat &s = pw.state.seats[i];
        points << plangeo::layoutToControl(QPointF(s.x0 + 7.75, s.y0 + 7.75), QSizeF(control<PlanView>(&w, "planView")->size()));
    }
    // What the benchmark before left behind (closed windows, repaints) is
    // handled first: it is no part of a mouse move.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    int k = 0;
    double worst = 0.0, worstCpu = 0.0;
    long over = 0, overCpu = 0, moves = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        const QPointF pos = points[k];
        k = (k + 1) % int(points.size());
        QMouseEvent e(QEvent::MouseMove, pos, control<PlanView>(&w, "planView")->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(control<PlanView>(&w, "planView"), &e);
        QApplication::processEvents();
        const double cpu = threadCpuMs() - c0;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        worstCpu = std::max(worstCpu, cpu);
        over += ms > 1.0;
        overCpu += cpu > 1.0;
        ++moves;
    }
    if (w.statusBar()->currentMessage().isEmpty())
        st.SkipWithError("no status text");
    benchworld::recordMax("mouse_worst_ms", worst);
    benchworld::recordMax("mouse_worst_cpu_ms", worstCpu);
    benchworld::add("mouse_over", double(over));
    benchworld::add("mouse_over_cpu", double(overCpu));
    benchworld::add("mouse_moves", double(moves));
}

// The floor of a move: a label in a bare window shows a prepared text of
// the same kind.
void BM_StatusTextPlain(benchmark::State &st)
{
    static BareWindow *window = nullptr;
    static QLabel *label = nullptr;
    if (!window) {
        window = new BareWindow;
        window->resize(424, 640);
        label = new QLabel(window);
        label->setGeometry(0, 616, 424, 24);
        benchworld::showAndWaitForPaint(window);
    }
    QStringList texts;
    for (int i = 1; i <= 180; ++i)
        texts << QStringLiteral("Sitz %1 Reihe %2 Platz %3  Preis %4€ %5")
                     .arg(i).arg(i / 12 + 1).arg(i % 12 + 1).arg(QStringLiteral("20,00"), QStringLiteral("Frei"));
    int k = 0;
    for (auto _ : st) {
        label->setText(texts[k]);
        k = (k + 1) % int(texts.size());
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanRedrawPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatusTextPlain)->Unit(benchmark::kMicrosecond)->UseRealTime();
