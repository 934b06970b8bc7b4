/*
 * Builds the on-disk fixtures the figures run against and keeps them for the run: one scratch
 * folder, working folders that hold a resources link and a provisioned database, and databases
 * filled with numbered accounts. folder_with_accounts makes each size once and makes its folder
 * the working directory. Raw is a bare SQLite connection for the floor measurements; it opens
 * storage::database_file by a relative path, so the right folder must already be entered.
 */
#include "bench/fixtures.h"

#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "storage/provision.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bench {

std::string accounts(int count)
{
    // For example, 1 gives "1 account" and 100 gives "100 accounts".
    return std::to_string(count) + (count == 1 ? " account" : " accounts");
}

std::string account_name(int number)
{
    char name[32];
    // %04d pads to four digits, so 7 gives "user_0007" and 1000 gives "user_1000".
    std::snprintf(name, sizeof name, "user_%04d", number);
    return name;
}

const std::string& scratch()
{
    // Made once, at the first call. mkdtemp replaces the XXXXXX in place, so each run gets its own
    // folder.
    static const std::string folder = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path().string();
        std::string templ = base + "/vaultwell-bench-XXXXXX";
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("cannot make a scratch folder in " + base);
        return templ;
    }();
    return folder;
}

void remove_scratch()
{
    std::error_code ignored;
    // Moves out first, since the working directory may be inside the scratch folder. Errors are
    // ignored so that cleanup always runs to the end.
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(scratch(), ignored);
}

std::string fresh_folder(const std::string& name)
{
    const std::string folder = scratch() + "/" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(VAULTWELL_RESOURCES, folder + "/resources");
    storage::provision(folder + "/" + storage::database_file);
    return folder;
}

void enter(const std::string& folder)
{
    fs::current_path(folder);
}

void register_account(const std::string& user_name)
{
    storage::Connection db;
    storage::Transaction transaction(db);
    storage::register_account(db, {user_name, storage::secret_digest(password), "Ada", "Lovelace",
                                   "Favourite colour?", storage::secret_digest("blue"), "Favourite drink?",
                                   storage::secret_digest("tea")});
    transaction.commit();
}

void delete_account(const std::string& user_name)
{
    storage::Connection db;
    storage::Transaction transaction(db);
    storage::delete_account(db, user_name);
    transaction.commit();
}

const std::string& folder_with_accounts(int count)
{
    // Cached by count. The returned reference stays valid because inserting into a std::map never
    // moves existing elements.
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    const std::string folder = fresh_folder("accounts_" + std::to_string(count));
    enter(folder);
    // One connection for the lot: the fixture is not what is measured.
    storage::Connection db;
    for (int k = 1; k <= count; ++k) {
        const std::string name = account_name(k);
        // One transaction per account, each committed in turn.
        storage::Transaction transaction(db);
        storage::register_account(db, {name, storage::secret_digest(password), "Ada", "Lovelace",
                                       "Favourite colour?", storage::secret_digest("blue"),
                                       "Favourite drink?", storage::secret_digest("tea")});
        transaction.commit();
    }
    return made.emplace(count, folder).first->second;
}

Raw::Raw()
{
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist in the working directory.
    if (sqlite3_open_v2(storage::database_file, &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

Raw::~Raw()
{
    sqlite3_close(db_);
}

namespace {

sqlite3_stmt* prepare(sqlite3* db, std::string_view sql, std::initializer_list<std::string_view> bindings)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int index = 1;
    for (std::string_view b : bindings)
        sqlite3_bind_text(stmt, index++, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
    return stmt;
}

} // namespace

std::size_t Raw::rows(std::string_view sql, std::initializer_list<std::string_view> bindings, bool first_only)
{
    sqlite3_stmt* stmt = prepare(db_, sql, bindings);
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            // The text is fetched first so that the byte count that follows is the length of the
            // column's text form.
            sqlite3_column_text(stmt, i);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
        }
        if (first_only)
            break;
    }
    sqlite3_finalize(stmt);
    // Checked after finalizing, so the statement is freed on error too. rc is still SQLITE_ROW
    // after a first_only break, which is accepted.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
    return bytes;
}

void Raw::exec(std::string_view sql, std::initializer_list<std::string_view> bindings)
{
    sqlite3_stmt* stmt = prepare(db_, sql, bindings);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

} // namespace bench
