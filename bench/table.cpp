/*
 * Holds the table rows and the means of filling them. add_figure appends a row and returns a
 * reference that callers keep and write medians into. add_pair registers a Google benchmark that
 * times the program's operation and its floor on the thread's processor clock and reports per-run
 * seconds as two counters. Collector reads the median of those counters back into the row with the
 * same label. print_table then prints every measured row as a Markdown table with ratio and
 * target.
 */
#include "bench/table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace bench {

namespace {

// These two names tie the counters add_pair sets to the ones Collector looks up.
const char* const program_counter = "program_s";
const char* const floor_counter = "floor_s";

std::deque<Figure>& figures()
{
    // A deque keeps references from add_figure valid as later rows are appended.
    static std::deque<Figure> all;
    return all;
}

std::string amount(double value, Unit unit)
{
    // Negative is the unmeasured marker, printed as "-". Seconds pick a unit by size: 0.0025
    // prints as "2.50 ms"; 1572864 bytes as "1.5 MiB".
    if (value < 0)
        return "-";
    char text[32];
    if (unit == Unit::bytes)
        std::snprintf(text, sizeof text, "%.1f MiB", value / (1024.0 * 1024.0));
    else if (value >= 1)
        std::snprintf(text, sizeof text, "%.2f s", value);
    else if (value >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f us", value * 1e6);
    return text;
}

} // namespace

Pace& pace()
{
    static Pace p;
    return p;
}

Figure& add_figure(const std::string& label, double target, Unit unit)
{
    return figures().emplace_back(Figure{label, target, unit});
}

void Stopwatch::start()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    started_ = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Stopwatch::stop()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Totals add up over every start and stop pair, so one stopwatch sums all iterations.
    total_ += static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started_;
}

Operation timed(std::function<void()> body)
{
    return [body = std::move(body)](Stopwatch& watch) {
        watch.start();
        body();
        watch.stop();
    };
}

void add_pair(const std::string& label, double target, std::function<void()> setup, Operation program,
              Operation floor, int runs, int iterations)
{
    add_figure(label, target);
    auto body = [setup, program, floor, runs](benchmark::State& state) {
        // The benchmark body runs once per repetition, so setup runs once per repetition, not per
        // iteration.
        setup();
        Stopwatch program_watch;
        Stopwatch floor_watch;
        // Swapping which operation goes first each iteration spreads order effects, such as cache
        // warmth, evenly over both.
        bool program_first = true;
        for (auto _ : state) {
            if (program_first) {
                program(program_watch);
                floor(floor_watch);
            } else {
                floor(floor_watch);
                program(program_watch);
            }
            program_first = !program_first;
        }
        // The figure is per single run: 2 s over 1000 iterations with runs 4 gives 0.5 ms.
        const double n = static_cast<double>(state.iterations()) * runs;
        state.counters[program_counter] = program_watch.seconds() / n;
        state.counters[floor_counter] = floor_watch.seconds() / n;
    };
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(label.c_str(), body)
                                            ->Unit(benchmark::kMicrosecond)
                                            ->Repetitions(pace().repetitions)
                                            ->ReportAggregatesOnly(true);
    // A figure's own iteration count wins over the pace's, and only when neither is set does the
    // minimum time decide.
    if (iterations > 0)
        b->Iterations(iterations);
    else if (pace().iterations > 0)
        b->Iterations(pace().iterations);
    else
        b->MinTime(pace().min_time);
}

void Collector::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred) {
            std::cerr << "bench: " << run.benchmark_name() << " failed: " << run.error_message << std::endl;
            continue;
        }
        // Only the median aggregate is taken, since the table shows medians.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        const std::string& name = run.run_name.function_name;
        auto program = run.counters.find(program_counter);
        auto floor = run.counters.find(floor_counter);
        if (program == run.counters.end() || floor == run.counters.end())
            continue;
        // Rows are matched by label, since each benchmark was registered under its row's label.
        for (Figure& f : figures())
            if (f.label == name) {
                f.median = program->second.value;
                f.floor = floor->second.value;
            }
        std::cerr << "bench: " << std::left << std::setw(44) << name << std::right << std::setw(10)
                  << amount(program->second.value, Unit::seconds) << std::setw(12)
                  << amount(floor->second.value, Unit::seconds) << std::endl;
    }
}

double median(std::vector<double> values)
{
    // An empty list gives -1, the same marker as an unmeasured row.
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // With an even count the middle two are averaged: {3,1,2,4} sorts to 1,2,3,4 and gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print_table(std::ostream& out)
{
    // Six is the width of the "figure" header, so the first column is never narrower than it.
    std::size_t width = 6;
    for (const Figure& f : figures())
        width = std::max(width, f.label.size());
    auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                    const std::string& e) {
        out << "| " << std::left << std::setw(static_cast<int>(width)) << a << " | " << std::right
            << std::setw(10) << b << " | " << std::setw(10) << c << " | " << std::setw(6) << d << " | "
            << std::left << std::setw(12) << e << " |\n";
    };
    line("figure", "median", "floor", "ratio", "target");
    // The colons right-align the number columns in Markdown.
    out << "|" << std::string(width + 2, '-') << "|" << std::string(11, '-') << ":|" << std::string(11, '-')
        << ":|" << std::string(7, '-') << ":|" << std::string(14, '-') << "|\n";
    for (const Figure& f : figures()) {
        // Left out by a filter.
        if (f.median < 0 && f.floor < 0)
            continue;
        std::string ratio = "-";
        std::string target = f.target > 0 ? "<= " : "none";
        // A ratio needs both values positive; otherwise the cell stays "-".
        if (f.median > 0 && f.floor > 0) {
            std::ostringstream r;
            // A figure far below its floor keeps two significant digits.
            const double value = f.median / f.floor;
            // Without std::fixed the precision counts significant digits, so 0.0034 prints as
            // "0.0034" rather than "0.00".
            if (value < 0.01)
                r << std::setprecision(2) << value;
            else
                r << std::fixed << std::setprecision(2) << value;
            ratio = r.str();
        }
        if (f.target > 0) {
            std::ostringstream t;
            if (f.target < 0.01)
                t << f.target;
            else
                t << std::fixed << std::setprecision(2) << f.target;
            target += t.str();
            // A row misses when its ratio exceeds the target: median 1.5 s over floor 1.0 s
            // against 1.3 gives "<= 1.30 MISS".
            if (f.median > 0 && f.floor > 0 && f.median / f.floor > f.target)
                target += " MISS";
        }
        line(f.label, amount(f.median, f.unit), amount(f.floor, f.unit), ratio, target);
    }
    out.flush();
}

} // namespace bench
