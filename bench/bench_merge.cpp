// The merge of another copy of the 1000-account file, one account's every
// slot different in it, against a backup of the same file, in the same run.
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
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int account_count = 1000;

// A folder with the fixture file as database.db and as pristine.db, and
// other.db, the same file with every slot of one account named.
std::string merge_folder()
{
    const std::string folder = scratch() + "/merge";
    const std::string source = folder_with_accounts(account_count) + "/" + storage::database_file;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(source, folder + "/pristine.db");
    fs::copy_file(source, folder + "/other.db");
    storage::Connection other(folder + "/other.db");
    const std::string user = account_name(account_count / 2);
    for (storage::Group group : storage::all_groups) {
        const auto& shape = storage::shape(group);
        for (int k = 1; k <= shape.slot_count; ++k) {
            std::vector<std::string> values(shape.columns.size() - 1, "value " + std::to_string(k));
            values[0] = "Site " + std::to_string(k);
            storage::save_slot(other, user, group, storage::slot_id(group, k), values);
        }
    }
    other.commit();
    return folder;
}

// The folder's copy as it was before the last merge, put back untimed.
void restore(const std::string& folder)
{
    fs::copy_file(folder + "/pristine.db", folder + "/" + storage::database_file,
                  fs::copy_options::overwrite_existing);
}

} // namespace

void add_merge_figure()
{
    static std::string folder;
    const std::string user = account_name(account_count / 2);
    add_pair(
        "merge of a copy, 57 slots new, 1000 accounts", 0,
        [] {
            if (folder.empty())
                folder = merge_folder();
        },
        [user](Stopwatch& watch) {
            restore(folder);
            std::ostringstream report;
            const cli::Merge_Request request{user, folder + "/other.db", std::nullopt, false, false, false};
            watch.start();
            const int status = cli::merge_with_password({folder, "benchmark"}, request, password, report);
            watch.stop();
            if (status != 0 || report.str().find("57 slots of") == std::string::npos)
                throw std::runtime_error("the merge did not store every slot: " + report.str());
        },
        [](Stopwatch& watch) {
            // What vaultwell-cli backup does: the file copied in memory,
            // checked, and written out owner-only.
            watch.start();
            storage::Connection source(folder + "/" + storage::database_file);
            storage::Connection copy = storage::Connection::in_memory();
            storage::copy_database(source, copy);
            if (!storage::integrity_problems(copy).empty())
                throw std::runtime_error("the copy fails the integrity check");
            cli::write_private_file(folder + "/backup.db", true,
                                    [&](storage::Private_File& file) { file.write(copy); });
            watch.stop();
        });
}

} // namespace bench
