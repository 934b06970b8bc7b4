// vaultwell-cli's commands on the 1000-account file, each as a whole process
// with the password on standard input, against a whole process that only
// opens the file and checks the login (probe_cli_floor), run alternately.
#include "bench/fixtures.h"
#include "bench/spawn.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "storage/database.h"
#include "storage/vault.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int cli_accounts = 1000;
// Each runs a process of the command and one of the floor.
constexpr int iterations_a_repetition = 3;

// The account the commands work on: one in the middle of the file.
std::string cli_user()
{
    return account_name(cli_accounts / 2);
}

// The processor time, user and system, of one process run with the
// password on its standard input; a failing run ends the benchmark.
double process_seconds(const std::string& program, const std::vector<std::string>& arguments)
{
    Spawn process;
    process.program = program;
    process.arguments = arguments;
    process.folder = folder_with_accounts(cli_accounts);
    process.input = std::string(password) + "\n";
    const Spawned run = spawn(process);
    if (!run.exited_with(0))
        throw std::runtime_error(program + " " + arguments.front() + " failed");
    return run.seconds();
}

std::string floor_probe()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "probe_cli_floor").string();
}

// The account's slots named as a user's are, so that list and show have something to print.
void name_slots()
{
    static bool named = false;
    if (named)
        return;
    enter(folder_with_accounts(cli_accounts));
    storage::Connection db;
    storage::Transaction transaction(db);
    for (int k = 1; k <= 24; ++k)
        storage::save_slot(
            db, cli_user(), storage::Group::password, storage::slot_id(storage::Group::password, k),
            {"Site " + std::to_string(k), "user" + std::to_string(k), "secret-" + std::to_string(k),
             "https://site" + std::to_string(k) + ".example", ""});
    transaction.commit();
    named = true;
}

struct Command_Row
{
    std::string name;
    std::vector<std::string> arguments; // after the command's name
};

} // namespace

void add_cli_figures()
{
    const std::string user = cli_user();
    // One row a command, one line each; a value ending in = gets the run's
    // number, so that every edit stores a new value.
    const std::vector<Command_Row> rows{
        {"list", {user}},
        {"show", {user, "data_7"}},
        {"search", {user, "site"}},
        {"edit", {user, "data_7", "--set", "reference-2="}},
    };
    for (const Command_Row& row : rows) {
        auto runs = std::make_shared<long long>(0);
        add_pair(
            "vaultwell-cli " + row.name + ", whole process, " + accounts(cli_accounts), 1.2, name_slots,
            [row, runs](Stopwatch& watch) {
                std::vector<std::string> arguments{row.name};
                arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
                if (arguments.back().ends_with('='))
                    arguments.back() += std::to_string(++*runs);
                watch.add(process_seconds(VAULTWELL_CLI, arguments));
            },
            [user](Stopwatch& watch) { watch.add(process_seconds(floor_probe(), {user})); }, 1,
            iterations_a_repetition);
    }
}

} // namespace bench
