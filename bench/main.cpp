// Runs every figure headless and prints one table: each figure's median, its
// floor measured in the same run, the ratio and the target.
#include "bench/fixtures.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "app/look.h"
#include "screens/main_window.h"

#include <QApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // Headless, whatever the caller's session has.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The offscreen platform warns at every raise(), which a real display does
    // not; writing that out would be measured with the program.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg || !text.contains(QStringLiteral("does not support raise")))
            std::cerr << text.toStdString() << std::endl;
    });
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    app::look::install(app);
    screens::main_window::load();

    // Program and floor repetitions interleaved, so that a disturbance of the
    // machine falls on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    int probe_runs = 15;
    for (int i = 1; i < count; ++i) {
        const std::string_view arg = args[static_cast<std::size_t>(i)];
        if (arg.starts_with("--probe_runs="))
            probe_runs = std::atoi(arg.data() + 13);
        else if (arg.starts_with("--repetitions="))
            bench::pace().repetitions = std::atoi(arg.data() + 14);
        else if (arg.starts_with("--iterations="))
            bench::pace().iterations = std::atoi(arg.data() + 13);
        else if (arg.starts_with("--min_time="))
            bench::pace().min_time = std::atof(arg.data() + 11);
    }

    bench::add_startup_figure();
    bench::add_login_figures();
    bench::add_storage_figures();
    bench::add_memory_figure();
    bench::add_generator_figure();
    bench::add_breach_figures();
    bench::add_merge_figure();
    bench::add_cli_figures();

    int status = 0;
    try {
        bench::Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        if (probe_runs > 0)
            bench::run_probes(probe_runs);
        bench::print_table(std::cout);
    } catch (const std::exception& e) {
        std::cerr << "bench: " << e.what() << std::endl;
        status = 1;
    }
    benchmark::Shutdown();
    bench::remove_scratch();
    return status;
}
