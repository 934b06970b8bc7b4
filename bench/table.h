#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace bench {

enum class Unit
{
    seconds,
    bytes
};

// One row of the table: a figure of the program against its floor, measured
// in the same run. target 0: the figure has no target ratio.
struct Figure
{
    std::string label;
    double target = 0;
    Unit unit = Unit::seconds;
    double median = -1;
    double floor = -1;
};

Figure& add_figure(const std::string& label, double target, Unit unit = Unit::seconds);

using Body = std::function<void(benchmark::State&)>;

// How often each benchmark is repeated (the median goes into the table) and
// how long each repetition runs at least, in seconds.
struct Pace
{
    int repetitions = 7;
    double min_time = 0.2;
    // Fixed iterations a repetition, for profiling runs; 0: as long as min_time.
    int iterations = 0;
};
Pace& pace();

// Registers "label" and "label [floor]" as Google benchmarks, with the
// repetitions whose median goes into the table, and the row that pairs them.
void add_pair(const std::string& label, double target, Body program, Body floor);

// Collects the medians of the registered pairs into their rows and tells
// progress on standard error.
class Collector : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
};

double median(std::vector<double> values);

void print_table(std::ostream& out);

} // namespace bench
