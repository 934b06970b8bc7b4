// The merge of another copy of the 1000-account file, one account's every
// slot different in it, and the same merge once more, each against a backup
// of the same file, in the same run.
#include "bench/fixtures.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "cli/files.h"
#include "cli/merge.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int account_count = 1000;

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

int merge_other(const std::string& folder, std::ostream& report)
{
    const cli::Merge_Request request{
        account_name(account_count / 2), folder + "/other.db", std::nullopt, false, false, false};
    return cli::merge_with_password({folder, "benchmark"}, request, password, report);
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
        "merge of a copy, 57 slots new, 1000 accounts", 0,
        [] {
            if (folder.empty())
                folder = merge_folder("merge");
        },
        [](Stopwatch& watch) {
            restore(folder, "pristine.db");
            std::ostringstream report;
            watch.start();
            const int status = merge_other(folder, report);
            watch.stop();
            if (status != 0 || report.str().find("57 slots of") == std::string::npos)
                throw std::runtime_error("the merge did not store every slot: " + report.str());
        },
        [](Stopwatch& watch) { backup(folder, watch); });

    // The same copy merged a second time: everything it holds is here already.
    static std::string again;
    add_pair(
        "merge again, all already present, 1000 accounts", 0,
        [] {
            if (!again.empty())
                return;
            again = merge_folder("merge-again");
            restore(again, "pristine.db");
            std::ostringstream report;
            if (merge_other(again, report) != 0)
                throw std::runtime_error("the first merge failed: " + report.str());
            fs::copy_file(again + "/" + storage::database_file, again + "/merged.db");
        },
        [](Stopwatch& watch) {
            restore(again, "merged.db");
            const std::string file = again + "/" + storage::database_file;
            const std::string before = change_counter(file);
            std::ostringstream report;
            watch.start();
            const int status = merge_other(again, report);
            watch.stop();
            if (status != 0 || change_counter(file) != before)
                throw std::runtime_error("merging the same copy again changed the file: " + report.str());
        },
        [](Stopwatch& watch) { backup(again, watch); });
}

} // namespace bench
