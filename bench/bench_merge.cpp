// The merge of another copy of the 1000-account file, one account's every
// slot different in it, and the same merge once more, each against a backup
// of the same file; and check of a folder with that copy as a conflict copy,
// against reading both files whole; in the same run. Merge and check run as
// vaultwell-cli runs them, in this process.
#include "bench/fixtures.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "cli/files.h"
#include "cli/run.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int account_count = 1000;
constexpr const char* copy_name = "database.sync-conflict-20260102-130405-ABCDEF7.db";

// A folder with a copy of the fixture file as pristine.db and as other.db, in
// which one account's slots are all empty and all named, respectively. The
// copies are this figure's own, and the account's slots are set whatever other
// figures stored in the shared file before, so the figures run in any order.
std::string merge_folder(const std::string& name)
{
    const std::string folder = scratch() + "/" + name;
    const std::string source = folder_with_accounts(account_count) + "/" + storage::database_file;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(source, folder + "/pristine.db");
    fs::copy_file(source, folder + "/other.db");
    storage::Connection pristine(folder + "/pristine.db");
    storage::Connection other(folder + "/other.db");
    const std::string user = account_name(account_count / 2);
    storage::Transaction other_transaction(other);
    storage::Transaction pristine_transaction(pristine);
    for (storage::Group group : storage::all_groups) {
        const auto& shape = storage::shape(group);
        for (int k = 1; k <= shape.slot_count; ++k) {
            std::vector<std::string> values(shape.columns.size() - 1, "value " + std::to_string(k));
            values[0] = "Site " + std::to_string(k);
            storage::save_slot(other, user, group, storage::slot_id(group, k), values);
            storage::save_slot(pristine, user, group, storage::slot_id(group, k),
                               storage::cleared_values(group));
        }
    }
    other_transaction.commit();
    pristine_transaction.commit();
    return folder;
}

// Puts a saved state of the folder's copy back in place, untimed.
void restore(const std::string& folder, const std::string& saved)
{
    fs::copy_file(folder + "/" + saved, folder + "/" + storage::database_file,
                  fs::copy_options::overwrite_existing);
}

// Runs one vaultwell-cli command line in this process, the password given on
// a pipe through --password-fd; returns its status and what it printed.
int run_cli(QStringList arguments, std::string& printed, bool with_password = true)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("no pipe for the password");
    const std::string line = std::string(password) + "\n";
    if (::write(pipe_ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the password was not written");
    ::close(pipe_ends[1]);
    if (with_password) {
        arguments.prepend(QString::number(pipe_ends[0]));
        arguments.prepend("--password-fd");
    }
    std::ostringstream out;
    std::streambuf* const standard = std::cout.rdbuf(out.rdbuf());
    std::string command;
    int status = 1;
    try {
        status = cli::run(arguments, command);
    } catch (...) {
        std::cout.rdbuf(standard);
        ::close(pipe_ends[0]);
        throw;
    }
    std::cout.rdbuf(standard);
    ::close(pipe_ends[0]);
    printed = out.str();
    return status;
}

int merge_other(const std::string& folder, std::string& report)
{
    return run_cli({"merge", "--folder", QString::fromStdString(folder),
                    QString::fromStdString(account_name(account_count / 2)),
                    QString::fromStdString(folder + "/other.db")},
                   report);
}

// The counter in the file's header that every committed write changes.
std::string change_counter(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string counter(4, '\0');
    in.seekg(24);
    in.read(counter.data(), 4);
    return counter;
}

// What vaultwell-cli backup does: the file copied in memory, checked, and
// written out owner-only.
void backup(const std::string& folder, Stopwatch& watch)
{
    watch.start();
    storage::Connection source(folder + "/" + storage::database_file);
    storage::Connection copy = storage::Connection::in_memory();
    storage::copy_database(source, copy);
    if (!storage::integrity_problems(copy).empty())
        throw std::runtime_error("the copy fails the integrity check");
    cli::write_private_file(folder + "/backup.db", true,
                            [&](storage::Private_File& file) { file.write(copy); });
    watch.stop();
}

} // namespace

void add_merge_figure()
{
    static std::string folder;
    add_pair(
        "merge of a copy, 57 slots new, 1000 accounts", 1.5,
        [] {
            if (folder.empty())
                folder = merge_folder("merge");
        },
        [](Stopwatch& watch) {
            restore(folder, "pristine.db");
            std::string report;
            watch.start();
            const int status = merge_other(folder, report);
            watch.stop();
            if (status != 0 || report.find("57 slots of") == std::string::npos)
                throw std::runtime_error("the merge did not store every slot: " + report);
        },
        [](Stopwatch& watch) { backup(folder, watch); });

    // The same copy merged a second time: everything it holds is here already.
    static std::string again;
    add_pair(
        "merge again, all already present, 1000 accounts", 1.5,
        [] {
            if (!again.empty())
                return;
            again = merge_folder("merge-again");
            restore(again, "pristine.db");
            std::string report;
            if (merge_other(again, report) != 0)
                throw std::runtime_error("the first merge failed: " + report);
            fs::copy_file(again + "/" + storage::database_file, again + "/merged.db");
        },
        [](Stopwatch& watch) {
            restore(again, "merged.db");
            const std::string file = again + "/" + storage::database_file;
            const std::string before = change_counter(file);
            std::string report;
            watch.start();
            const int status = merge_other(again, report);
            watch.stop();
            if (status != 0 || change_counter(file) != before)
                throw std::runtime_error("merging the same copy again changed the file: " + report);
        },
        [](Stopwatch& watch) { backup(again, watch); });

    // check beside the copy as a sync engine names it: it finds the one
    // account whose slots database.db lacks. The floor reads both files
    // whole: the integrity check of database.db, which check runs, and the
    // copy read as a file from elsewhere and checked the same way.
    static std::string checked;
    add_pair(
        "check of a conflict copy, 57 slots new, 1000 accounts", 1.5,
        [] {
            if (!checked.empty())
                return;
            checked = merge_folder("check");
            restore(checked, "pristine.db");
            fs::copy_file(checked + "/other.db", checked + "/" + copy_name);
        },
        [](Stopwatch& watch) {
            std::string report;
            watch.start();
            const int status = run_cli({"check", "--folder", QString::fromStdString(checked)}, report, false);
            watch.stop();
            if (status != 3 || report.find("holds 57 slots") == std::string::npos)
                throw std::runtime_error("check did not name the copy's slots: " + report);
        },
        [](Stopwatch& watch) {
            watch.start();
            storage::Connection here(checked + "/" + storage::database_file, storage::Access::read_only);
            storage::Connection copy(checked + "/" + copy_name, storage::Access::foreign);
            if (!storage::integrity_problems(here).empty() || !storage::integrity_problems(copy).empty())
                throw std::runtime_error("a file fails the integrity check");
            watch.stop();
        });
}

} // namespace bench
