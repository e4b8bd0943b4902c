/*
 * Collects Google Benchmark results for the summary table and formats that table and a machine
 * line. TableReporter sees each batch of runs first and keeps error messages and per-repetition
 * times by function name. It then hands the batch to the console reporter it extends. medianMs and
 * errorOf are asked afterwards, when the table lines are built. tableText renders TableLine rows
 * as Markdown.
 */
#include "tablereport.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <sstream>

TableReporter::TableReporter()
{
    // Both streams go to stderr, so the console report never lands on stdout.
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const std::string name = run.run_name.function_name;
        if (run.error_occurred) {
            // A later error for the same name replaces the earlier message; runs with an error add
            // no time.
            m_errors[name] = run.error_message;
            continue;
        }
        // Only iteration runs are kept; aggregate rows are skipped so they do not enter the median
        // computed here.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // The adjusted real time is in run.time_unit; dividing by the unit's multiplier gives
        // seconds and times 1e3 gives ms, e.g. 2,500,000 ns / 1e9 * 1e3 = 2.5 ms.
        const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        m_times[name].push_back(ms);
    }
    ConsoleReporter::ReportRuns(runs);
}

bool TableReporter::medianMs(const std::string &name, double *ms) const
{
    const auto it = m_times.find(name);
    if (it == m_times.end() || it->second.empty())
        return false;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    *ms = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    return true;
}

std::string TableReporter::errorOf(const std::string &name) const
{
    const auto it = m_errors.find(name);
    return it == m_errors.end() ? std::string() : it->second;
}

std::string machineText()
{
    QString cpu = QSysInfo::currentCpuArchitecture();
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                // Keeps the text after the first colon; without a "model name" line the
                // architecture name stays.
                cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    std::ostringstream out;
    out << "Machine: " << QThread::idealThreadCount() << " cores (nproc), " << cpu.toStdString() << ", "
        << QSysInfo::prettyProductName().toStdString() << ", Qt " << qVersion() << "; run "
        << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    return out.str();
}

std::string tableText(const std::vector<TableLine> &lines)
{
    std::ostringstream out;
    out << "| figure | median | floor | floor median | ratio | goal | met |\n";
    out << "|---|--:|---|--:|--:|---|---|\n";
    for (const TableLine &l : lines) {
        out << "| " << l.figure << " | " << l.value << " | " << l.floor << " | " << l.floorValue << " | "
            << l.ratio << " | " << l.goal << " | " << (l.measured ? (l.met ? "yes" : "**no**") : "not run")
            << " |\n";
    }
    return out.str();
}
