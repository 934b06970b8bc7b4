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

// Processor time of the calling thread between start() and stop(), summed:
// a figure then takes up neither the time of other work on a small shared
// machine nor what the audio thread mixes meanwhile.
class Stopwatch
{
public:
    void start();
    void stop();
    // Time measured elsewhere, such as a child process's.
    void add(double seconds) { total_ += seconds; }
    double seconds() const { return total_; }

private:
    double total_ = 0;
    double started_ = 0;
};

// One run of an operation; it times its own measured part with the stopwatch
// and may do untimed work (set-up, clearing up) around it.
using Operation = std::function<void(Stopwatch&)>;
// An operation timed whole.
Operation timed(std::function<void()> body);

// How often each figure is repeated (the median goes into the table) and how
// long each repetition runs at least, in seconds.
struct Pace
{
    int repetitions = 31;
    double min_time = 0.2;
    // Fixed iterations a repetition, for profiling runs; 0: as long as min_time.
    int iterations = 0;
};
Pace& pace();

// Registers one Google benchmark whose every iteration runs the program's
// operation and the floor's, in alternating order, so that whatever disturbs
// the machine falls on both alike; and the table row that pairs them. setup
// runs before each repetition; runs is how many runs one operation makes
// (the figure is per run). iterations fixes the iterations of a repetition, for
// operations whose time is spent in other processes, which this one's clock
// does not see; 0: as the pace says.
void add_pair(const std::string& label, double target, std::function<void()> setup, Operation program,
              Operation floor, int runs = 1, int iterations = 0);

// Collects the medians of the pairs into their rows and tells progress on
// standard error.
class Collector : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
};

double median(std::vector<double> values);

void print_table(std::ostream& out);

} // namespace bench
