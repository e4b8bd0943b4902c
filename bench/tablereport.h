#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Passes everything on to the console (on stderr) and keeps each
// benchmark's repetition times, so the table can pair figures with floors.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    TableReporter();
    void ReportRuns(const std::vector<Run> &runs) override;

    // Median of the repetitions in milliseconds; false if it never ran.
    bool medianMs(const std::string &name, double *ms) const;
    std::string errorOf(const std::string &name) const;

private:
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::string> m_errors;
};

// One line of the table and how its goal is judged.
struct TableLine
{
    std::string figure;
    std::string value;
    std::string floor;
    std::string floorValue;
    std::string ratio;
    std::string goal;
    bool met = false;
    bool measured = false;
};

// The table in Markdown with a header naming the machine.
std::string tableText(const std::vector<TableLine> &lines);
std::string machineText();
