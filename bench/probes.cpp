// Figures 1 and 4: whole processes, the program's own entry against the bare
// Qt program, started one after the other in the same folder.
#include "bench/fixtures.h"
#include "bench/spawn.h"
#include "bench/suites.h"
#include "bench/table.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

Figure* startup = nullptr;
Figure* startup_empty = nullptr;
Figure* startup_linked = nullptr;
Figure* memory = nullptr;
Figure* memory_unlinked = nullptr;
Figure* memory_linked = nullptr;

std::string beside_me(const std::string& name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Starts the probe in folder and returns the number it reports under what.
long long run_probe(const std::string& program, const char* mode, const std::string& folder,
                    const std::string& what)
{
    Spawn probe;
    probe.program = program;
    probe.folder = folder;
    probe.environment = {std::string("VAULTWELL_PROBE=") + mode};
    probe.keep_output = true;
    // The toolkit's chatter is kept, and shown when the probe fails.
    const std::string chatter = scratch() + "/probe-stderr.txt";
    probe.errors_file = chatter;
    const std::string text = spawn(probe).output;
    // The last line holds the report; the program may have written before it.
    const std::size_t at = text.rfind(what + " ");
    if (at == std::string::npos) {
        std::ifstream log(chatter);
        const std::string errors((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        throw std::runtime_error(program + " (" + mode + ") reported no " + what + ": " + text + errors);
    }
    return std::stoll(text.substr(at + what.size() + 1));
}

} // namespace

void add_startup_figure()
{
    startup = &add_figure("start-up to the login window's first paint", 1.3);
    startup_empty = &add_figure("  against an empty window, same libraries", 0);
    startup_linked = &add_figure("  for reference: same libraries against none", 0);
}

void add_memory_figure()
{
    memory = &add_figure("memory: peak resident, whole session", 1.6, Unit::bytes);
    memory_unlinked = &add_figure("  against the bare program without them", 0, Unit::bytes);
    memory_linked = &add_figure("  for reference: same libraries against none", 0, Unit::bytes);
}

void run_probes(int runs)
{
    // The program, the bare program, the bare program with the program's
    // libraries, and the login window's floor with them.
    const std::string probes[4] = {beside_me("probe_program"), beside_me("probe_bare"),
                                   beside_me("probe_bare_linked"), beside_me("probe_login_floor")};
    if (startup) {
        const std::string& folder = folder_with_accounts(1);
        std::vector<double> times[4];
        // Two rounds first, unmeasured, so that all start with warm caches.
        for (int round = -2; round < runs; ++round)
            for (int which = 0; which < 4; ++which) {
                const long long ns = run_probe(probes[which], "startup", folder, "cpu_ns");
                if (round >= 0)
                    times[which].push_back(static_cast<double>(ns) * 1e-9);
            }
        // The program against a bare window that draws the same with the same
        // libraries loaded: what the program does itself. The rows under it
        // price the login window's drawing and the libraries.
        startup->median = median(times[0]);
        startup->floor = median(times[3]);
        startup_empty->median = median(times[0]);
        startup_empty->floor = median(times[2]);
        startup_linked->median = median(times[2]);
        startup_linked->floor = median(times[1]);
        std::fprintf(stderr, "bench: start-up measured %d times each\n", runs);
    }
    if (memory) {
        std::vector<double> peaks[3];
        for (int round = 0; round < std::max(3, runs / 3); ++round)
            for (int which = 0; which < 3; ++which) {
                // Each session signs up afresh.
                const std::string folder = fresh_folder("session");
                const long long kib = run_probe(probes[which], "session", folder, "peak_kib");
                peaks[which].push_back(static_cast<double>(kib) * 1024.0);
            }
        // Against the bare program with the same libraries loaded, as start-up.
        memory->median = median(peaks[0]);
        memory->floor = median(peaks[2]);
        memory_unlinked->median = median(peaks[0]);
        memory_unlinked->floor = median(peaks[1]);
        memory_linked->median = median(peaks[2]);
        memory_linked->floor = median(peaks[1]);
        std::fprintf(stderr, "bench: memory measured %zu times each\n", peaks[0].size());
    }
}

} // namespace bench
