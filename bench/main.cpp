// Runs every benchmark with its floor in one process, times the start-up of
// whole processes (--no-startup leaves it out), measures the peak memory in
// child processes (--no-memory leaves it out), and prints the table
// (Markdown) on stdout.
// Google Benchmark's own report goes to stderr. Any --benchmark_* option
// may be given; by default each benchmark is repeated five times, the
// repetitions of all benchmarks interleaved at random.
#include "benchdata.h"
#include "benchworld.h"
#include "datafile.h"
#include "peakmemory.h"
#include "startup.h"
#include "tablereport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives a fixed number of decimals. For example, fixed(1.234, 1) gives "1.2".
std::string fixed(double v, int decimals)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << v;
    return out.str();
}

std::string timeText(double ms)
{
    // Below 1 ms the time is shown as whole microseconds: 0.25 gives "250 µs". Below 10 ms it gets
    // two decimals ("3.14 ms"), and above that one ("12.3 ms").
    return ms < 1.0 ? fixed(ms * 1000.0, 0) + " µs" : fixed(ms, ms < 10 ? 2 : 1) + " ms";
}

std::string sizeText(double bytes)
{
    // Converts bytes to mebibytes: 3,145,728 bytes gives "3.00 MiB". The memory lines pass their
    // measured values multiplied by 1024.
    return fixed(bytes / (1024.0 * 1024.0), 2) + " MiB";
}

// figure and floor are the texts shown in the table. name and floorName are the registered
// benchmark names whose medians are looked up in the reporter.
struct Pair
{
    const char *figure;
    const char *name;
    const char *floor;
    const char *floorName;
    double maxRatio;
    double maxExtraMs = 0; // when set, the goal is figure - floor at most this instead
};

// Figures with their floors; the goal is figure / floor at most maxRatio.
const Pair kPairs[] = {
    {"full plan redraw (drawing all seats) and its repaint", "BM_PlanRedraw",
     "the same boxes and numbers drawn plainly, bitmap scaled once", "BM_PlanRedrawPlain", 1.5},
    {"one mouse move over a seat with its status text", "BM_MouseMove",
     "a bare label showing a prepared status text", "BM_StatusTextPlain", 1.5},
    {"one visitor ticket painted as the preview's picture", "BM_TicketWithPreview",
     "decoding the template once", "BM_DecodeTemplate", 1.5},
    {"180 remainder tickets drawn into a PDF (template once, text as text)", "BM_RemainderTickets180",
     "the same 180 tickets printed as pictures, the way before", "BM_RemainderTickets180Pictures", 0.5},
    {"saving 10,000 visitors and all seats", "BM_SaveData10000", "writing the same bytes safely",
     "BM_WriteRaw10000", 1.5},
    {"reading 10,000 visitors and all seats", "BM_ReadData10000", "reading the same bytes raw",
     "BM_ReadRaw10000", 1.5},
    {"reading 10,000 visitors and all seats, beside the least work of it", "BM_ReadData10000",
     "the same bytes read, made text and cut into the visitors' 30,000 texts", "BM_ReadTexts10000", 1.5},
    {"autosave of 10,000 visitors: state taken, recovery file written safely", "BM_Autosave10000",
     "saving the same visitors and seats as data file", "BM_SaveData10000", 1.5},
    {"autosave of 10,000 visitors, beside writing its file", "BM_Autosave10000",
     "the same recovery file's bytes written safely", "BM_AutosaveRaw10000", 1.5},
    {"building and autosizing the table of 500 visitors", "BM_TableBuild500",
     "putting the same texts into a grid, measuring each once", "BM_TableFillPlain500", 1.5},
    {"a reservation at 10,000 visitors with the table shown, until painted", "BM_ReserveTableShown10000",
     "the same reservation with the plan shown", "BM_ReservePlanShown10000", 0, 2.0},
    {"showing the table of 10,000 visitors after a reservation, until painted", "BM_TableShow10000",
     "building the texts of its 10,000 rows", "BM_TableRowTexts10000", 1.5},
    {"sorting the table of 500 by name", "BM_TableSortByName500",
     "exchange sort, one collator comparison per pair", "BM_ExchangeSort500", 0.1},
    {"sorting 10,000 visitors by name", "BM_SortVisitors10000", "one collation key per name, the keys sorted",
     "BM_CollationKeys10000", 1.5},
    {"door list of 10,000 visitors printed into a PDF", "BM_DoorList10000",
     "the same texts drawn as plain lines on as many pages", "BM_DoorListPlainText10000", 1.5},
};

// Builds one line for each pair in kPairs. After the mouse-move pair and the remainder-ticket pair
// it inserts extra lines built from values the benchmarks recorded through benchworld.
std::vector<TableLine> timeLines(const TableReporter &reporter)
{
    std::vector<TableLine> lines;
    for (const Pair &p : kPairs) {
        TableLine l;
        l.figure = p.figure;
        l.floor = p.floor;
        // The goal text takes one of three forms. With maxExtraMs set it is a limit in
        // milliseconds. A ratio below 1 is also shown as a speed-up: 0.5 gives "ratio ≤ 0.50 (2×
        // faster)". Any other ratio is shown with one decimal: "ratio ≤ 1.5".
        l.goal = p.maxExtraMs > 0   ? "at most " + fixed(p.maxExtraMs, 0) + " ms more"
                 : p.maxRatio < 1.0 ? "ratio ≤ " + fixed(p.maxRatio, 2) + " (" + fixed(1.0 / p.maxRatio, 0)
                                        + "× faster)"
                                  : "ratio ≤ " + fixed(p.maxRatio, 1);
        double fig = 0, flo = 0;
        // Both medians must exist and the floor must be positive, so the ratio never divides by
        // zero. Otherwise the line stays unmeasured.
        if (reporter.medianMs(p.name, &fig) && reporter.medianMs(p.floorName, &flo) && flo > 0) {
            l.measured = true;
            l.value = timeText(fig);
            l.floorValue = timeText(flo);
            const double ratio = fig / flo;
            // Pairs with an extra-time goal show the difference instead of the ratio, with a "+"
            // only when the figure is not below the floor. For example, 7 ms against a 5 ms floor
            // gives "+2.00 ms".
            l.ratio = p.maxExtraMs > 0 ? (fig >= flo ? "+" : "") + timeText(fig - flo) : fixed(ratio, 2);
            l.met = p.maxExtraMs > 0 ? fig - flo <= p.maxExtraMs : ratio <= p.maxRatio;
        } else {
            // The error texts of both benchmarks are joined. If neither benchmark reported an
            // error, the cell shows a dash.
            std::string why = reporter.errorOf(p.name) + reporter.errorOf(p.floorName);
            l.value = why.empty() ? "—" : why;
        }
        lines.push_back(l);

        double value = 0;
        // The worst-move line is added only when mouse_worst_ms was recorded. The other mouse
        // values stay 0 if they were not recorded, because recorded() leaves its output untouched
        // when the key is missing.
        if (std::strcmp(p.name, "BM_MouseMove") == 0 && benchworld::recorded("mouse_worst_ms", &value)) {
            double over = 0, overCpu = 0, moves = 0, cpu = 0;
            benchworld::recorded("mouse_over", &over);
            benchworld::recorded("mouse_over_cpu", &overCpu);
            benchworld::recorded("mouse_moves", &moves);
            benchworld::recorded("mouse_worst_cpu_ms", &cpu);
            // Judged by the processor time the move itself took; the time on
            // the clock also holds what other processes on the shared cores
            // did meanwhile, and is shown beside it.
            TableLine w;
            w.figure = "worst mouse move: its own processor time (" + fixed(overCpu, 0) + " of "
                + fixed(moves, 0) + " above 1 ms); on the clock " + timeText(value) + " (" + fixed(over, 0)
                + " above 1 ms)";
            w.value = timeText(cpu);
            w.floor = "—";
            w.floorValue = "1.00 ms";
            w.ratio = fixed(cpu, 2);
            w.goal = "no move above 1 ms";
            w.measured = true;
            // The goal is judged on the processor time of the worst move alone, against the fixed
            // 1 ms limit.
            w.met = cpu <= 1.0;
            lines.push_back(w);
        }
        if (std::strcmp(p.name, "BM_RemainderTickets180") == 0) {
            double pdf = 0, floorPdf = 0;
            // The line needs both sizes. Sizes here are decimal megabytes (1e6 bytes), unlike
            // sizeText's MiB, so a file of 1,500,000 bytes shows "1.50 MB" and still meets the
            // goal.
            if (benchworld::recorded("pdf_bytes", &pdf) && benchworld::recorded("floor_pdf_bytes", &floorPdf)) {
                // Judged against a fixed size: what a home printer takes in
                // without minutes of waiting.
                TableLine s;
                s.figure = "size of that PDF";
                s.value = fixed(pdf / 1e6, 2) + " MB";
                s.floor = "the PDF of the pictures, the way before";
                s.floorValue = fixed(floorPdf / 1e6, 2) + " MB";
                s.ratio = fixed(pdf / floorPdf, 3);
                s.goal = "at most 1.5 MB";
                s.measured = true;
                s.met = pdf <= 1.5e6;
                lines.push_back(s);
            }
        }
    }
    return lines;
}

std::vector<TableLine> startupLines()
{
    constexpr int Runs = 20;
    // PV_BENCH_PROGRAM and PV_BENCH_MINIMAL time other builds of the two
    // (an earlier version, say) the same way.
    const auto chosen = [](const char *variable, const char *built) {
        // An unset or empty variable falls back to the program path compiled in.
        const QString given = qEnvironmentVariable(variable);
        return given.isEmpty() ? QString::fromLocal8Bit(built) : given;
    };
    const startup::Result r = startup::measure(chosen("PV_BENCH_PROGRAM", PV_PROGRAM),
                                               chosen("PV_BENCH_MINIMAL", PV_MINIMAL_WINDOW), benchworld::dir(), Runs);
    TableLine l;
    l.figure = "start-up: the program's whole process, cold to its first painted window (median of "
        + std::to_string(Runs) + " starts)";
    l.floor = "a minimal Qt Widgets program showing one 424 × 640 window, started the same way, in turn";
    l.goal = "ratio ≤ 1.3";
    // When the measurement fails, only the start-up line is returned, with the error text as its
    // value.
    if (!r.error.isEmpty()) {
        l.value = r.error.toStdString();
        return {l};
    }
    l.measured = true;
    l.value = timeText(r.programMs);
    l.floorValue = timeText(r.minimalMs);
    l.ratio = fixed(r.programMs / r.minimalMs, 2);
    l.met = r.programMs / r.minimalMs <= 1.3;

    // Shown beside: on the shared cores the clock also holds the waiting.
    TableLine c;
    c.figure = "the same starts: processor time of each process (user and system)";
    c.floor = "the minimal program's";
    c.goal = "ratio ≤ 1.3";
    c.measured = true;
    c.value = timeText(r.programCpuMs);
    c.floorValue = timeText(r.minimalCpuMs);
    c.ratio = fixed(r.programCpuMs / r.minimalCpuMs, 2);
    // The processor-time line uses the same 1.3 limit as the clock time.
    c.met = r.programCpuMs / r.minimalCpuMs <= 1.3;
    return {l, c};
}

std::vector<TableLine> memoryLines()
{
    std::vector<TableLine> lines;
    // The file the window reads: 10,000 visitors and all seats.
    const QString file = benchworld::path(QStringLiteral("speicher.csv"));
    QString error;
    // The file is written once here, and every child process measured below reads the same file.
    saveDataFile(file, benchdata::visitors(10000), benchdata::seats(10000, true), &error);
    const struct
    {
        const char *figure, *mode, *floor, *floorMode;
    } pairs[] = {
        {"peak memory after start-up", "window", "bare window of the same size", "bare"},
        {"peak memory after reading 10,000 visitors", "window-read", "bare window holding the file's bytes",
         "bare-read"},
    };
    {
        // Undo steps hold only the change: twenty typed names on 10,000
        // visitors beside the same window after reading alone.
        TableLine l;
        l.figure = "peak memory after 20 name edits on 10,000 visitors";
        l.floor = "the same window after reading";
        l.goal = "at most 5 MB more";
        // The results are treated as KiB: they are multiplied by 1024 for sizeText, and the limit
        // below is 5 * 1024 of them. If either result is zero or below, the line is left
        // unmeasured.
        const long fig = peakmemory::measure(QStringLiteral("window-edits"), file, 3);
        const long flo = peakmemory::measure(QStringLiteral("window-read"), file, 3);
        if (fig > 0 && flo > 0) {
            l.measured = true;
            l.value = sizeText(fig * 1024.0);
            l.floorValue = sizeText(flo * 1024.0);
            l.ratio = fixed(double(fig) / double(flo), 2);
            // The goal compares the difference, not the ratio. For example, 200,000 KiB against
            // 196,000 KiB is 4,000, which is within 5,120, so the goal is met.
            l.met = (fig - flo) <= 5 * 1024;
        } else {
            l.value = "—";
        }
        lines.push_back(l);
    }
    // These two pairs are judged by the ratio alone, with the same 1.5 limit.
    for (const auto &p : pairs) {
        TableLine l;
        l.figure = p.figure;
        l.floor = p.floor;
        l.goal = "ratio ≤ 1.5";
        const long fig = peakmemory::measure(QString::fromLatin1(p.mode), file, 3);
        const long flo = peakmemory::measure(QString::fromLatin1(p.floorMode), file, 3);
        if (fig > 0 && flo > 0) {
            l.measured = true;
            l.value = sizeText(fig * 1024.0);
            l.floorValue = sizeText(flo * 1024.0);
            l.ratio = fixed(double(fig) / double(flo), 2);
            l.met = double(fig) / double(flo) <= 1.5;
        } else {
            l.value = "—";
        }
        lines.push_back(l);
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    // If the caller has not chosen a platform, Qt runs offscreen, so no display is needed. The
    // variable has to be set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // This is child mode, used by the peak-memory measurement: a mode and an optional file. It
    // skips the working directory and all benchmarks and returns runChild's result as the exit
    // code.
    if (argc >= 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        int qtArgc = 1;
        // Passing only one argument hands Qt just the program name, so Qt never parses the
        // benchmark's own options.
        QApplication app(qtArgc, argv);
        return peakmemory::runChild(QString::fromLocal8Bit(argv[2]),
                                    argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (!benchworld::enter()) {
        std::fprintf(stderr, "cannot prepare the working directory with the ticket template\n");
        return 1;
    }

    // The arguments are copied so that defaults can be appended. given() matches by prefix, so
    // "--benchmark_repetitions=3" counts as given and keeps the default out.
    std::vector<std::string> args(argv, argv + argc);
    bool memory = true;
    auto given = [&args](const char *option) {
        for (const std::string &a : args)
            if (a.rfind(option, 0) == 0)
                return true;
        return false;
    };
    if (!given("--benchmark_repetitions"))
        args.push_back("--benchmark_repetitions=5");
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_color"))
        args.push_back("--benchmark_color=false");
    bool startupProcesses = true;
    // The program's own options are removed before Initialize, because ReportUnrecognizedArguments
    // would reject them and end the run with 1. Removal needs an exact match.
    if (given("--no-startup")) {
        startupProcesses = false;
        args.erase(std::remove(args.begin(), args.end(), std::string("--no-startup")), args.end());
    }
    if (given("--no-memory")) {
        memory = false;
        args.erase(std::remove(args.begin(), args.end(), std::string("--no-memory")), args.end());
    }
    // cargs points into the strings held by args, so args must stay alive and unchanged until
    // Initialize has run. Initialize may remove the flags it knows and lower n.
    std::vector<char *> cargs;
    for (std::string &a : args)
        cargs.push_back(a.data());
    int n = int(cargs.size());
    benchmark::Initialize(&n, cargs.data());
    if (benchmark::ReportUnrecognizedArguments(n, cargs.data()))
        return 1;

    TableReporter reporter;
    // Every benchmark runs here, and the reporter collects the results that timeLines() reads
    // afterwards.
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The table lists the start-up lines first, then the timed pairs, then the memory lines.
    std::vector<TableLine> lines;
    if (startupProcesses)
        lines = startupLines();
    for (const TableLine &l : timeLines(reporter))
        lines.push_back(l);
    if (memory) {
        for (const TableLine &l : memoryLines())
            lines.push_back(l);
    }
    // Only the machine text and the table go to stdout.
    std::cout << machineText() << "\n\n" << tableText(lines);
    benchmark::Shutdown();
    return 0;
}
