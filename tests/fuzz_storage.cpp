// Drives user names and field texts of any bytes through registration, login
// check, slot saves, slot fetch, label refresh and deletion on a temporary
// database, and checks that values round-trip and nothing else changes.
#include "storage/accounts.h"
#include "storage/digest.h"
#include "storage/provision.h"
#include "storage/vault.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

using namespace storage;

namespace {

// The database file's bytes after setup, written back before every run so each input starts from
// the same state.
std::string fixture;

std::string read_all(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as binary; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_storage: %s\n", what);
        std::abort();
    }
}

std::set<std::string> tables()
{
    Connection db;
    std::set<std::string> names;
    // Only entries of type table are collected, so views or indexes are not compared.
    for (const Row& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table'"))
        names.insert(row.text(0));
    return names;
}

// The bystander's whole vault, to see that nothing of it changes.
std::string bystander()
{
    Connection db;
    std::string out;
    // Each field is ended by the unit separator byte so that neighbouring values cannot run
    // together into the same string.
    for (Group group : all_groups)
        for (const Row& row : db.query("SELECT * FROM " + vault_table("bystander", group)))
            for (std::size_t c = 0; c < row.size(); ++c)
                out += row.text(c) + '\x1f';
    for (const Row& row : db.query("SELECT * FROM users_data WHERE username = 'bystander'"))
        for (std::size_t c = 0; c < row.size(); ++c)
            out += row.text(c) + '\x1f';
    return out;
}

// Whether the engine stored the value in an integer column as a number.
bool stored_as_number(const std::string& user, Group group, const std::string& slot, const char* column)
{
    Connection db;
    auto row = db.first(std::string("SELECT typeof(") + column + ") FROM " + vault_table(user, group) +
                            " WHERE val_no = ?",
                        {slot});
    // Any type name other than text counts as a number; a missing row gives false.
    return row && row->text(0) != "text";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // On tmpfs when there is one: every commit syncs, and the run wants many.
    char folder[] = "/dev/shm/vaultwell-fuzz-XXXXXX";
    // snprintf rewrites the buffer in place, and the /tmp template is shorter, so it fits.
    if (access("/dev/shm", W_OK) != 0)
        std::snprintf(folder, sizeof folder, "/tmp/vaultwell-fuzz-XXXXXX");
    // mkdtemp replaces the X characters; after chdir, every relative path, including the database
    // and its journal, lies in the new folder.
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    // Kept in a static so that the capture-less atexit lambda can still reach it after this
    // function returns.
    static std::string made = folder;
    std::atexit([] {
        std::remove((made + "/database.db-journal").c_str());
        std::remove((made + "/database.db").c_str());
        rmdir(made.c_str());
    });
    provision(database_file);
    {
        Connection db;
        Transaction transaction(db);
        // An unrelated account whose tables and record every run checks stay untouched.
        register_account(db, {"bystander", secret_digest("pw"), "By", "Stander", "Q?", secret_digest("a"),
                              "Q?", secret_digest("b")});
        save_slot(db, "bystander", Group::password, "data_1", {"site", "me", "pw", "r1", "r2"});
        // The pin code "0042" goes into pin_code, declared integer, so the fixture holds whatever
        // form the engine stored.
        save_slot(db, "bystander", Group::address, "address_box_1",
                  {"home", "l1", "l2", "c", "d", "s", "0042"});
        transaction.commit();
    }
    // Taken once, after the setup transaction has committed.
    fixture = read_all(database_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // Any leftover journal is removed first so that the engine cannot roll the fresh copy back
        // from it.
        std::remove("database.db-journal");
        std::ofstream out(database_file, std::ios::binary | std::ios::trunc);
        // The stream closes at the end of this block, before any Connection opens the file.
        out.write(fixture.data(), static_cast<std::streamsize>(fixture.size()));
    }
    FuzzedDataProvider input(data, size);
    // The order of these Consume calls fixes how input bytes map to fields; reordering them
    // changes what every saved corpus input means.
    const std::string user = input.ConsumeRandomLengthString(64);
    const Group group = all_groups[input.ConsumeIntegralInRange<std::size_t>(0, 2)];
    // Slot numbers stay within 1 to slot_count, so slot_id names a slot of the group's range.
    const int slot_number = input.ConsumeIntegralInRange(1, shape(group).slot_count);
    std::vector<std::string> values;
    for (std::size_t i = 1; i < shape(group).columns.size(); ++i)
        values.push_back(input.ConsumeRandomLengthString(128));
    const std::string password = input.ConsumeRandomLengthString(64);

    const std::set<std::string> before = tables();
    const std::string others = bystander();
    // The expected tables after registration: the prior set plus the user name joined with each
    // group's suffix.
    std::set<std::string> with_account = before;
    for (Group g : all_groups)
        with_account.insert(user + std::string(shape(g).table_suffix));

    bool registered = false;
    // Registration may throw Error for names the engine refuses; that is an accepted outcome only
    // if nothing changed.
    try {
        Connection db;
        Transaction transaction(db);
        register_account(db, {user, secret_digest(password), "F", "L", "Q1?", secret_digest("a"), "Q2?",
                              secret_digest("b")});
        transaction.commit();
        registered = true;
    } catch (const Error&) {
    }
    if (!registered) {
        // A name the engine refuses for its tables: nothing of it may remain.
        check(tables() == before, "a failed registration left a table behind");
        check(bystander() == others, "a failed registration changed another account");
        return 0;
    }
    check(tables() == with_account, "registration made other tables than the account's three");

    {
        Connection db;
        auto names = user_name_list(db);
        check(std::ranges::find(names, user) != names.end(), "the new user name is not listed");
        auto record = account_record(db, user);
        check(record && record->username == user, "the record does not round-trip");
        // record is non-null here, since check aborts otherwise.
        check(record->password == secret_digest(password), "the password digest does not round-trip");
    }

    const std::string slot = slot_id(group, slot_number);
    {
        Connection db;
        Transaction transaction(db);
        save_slot(db, user, group, slot, values);
        transaction.commit();
    }
    {
        Connection db;
        auto row = slot_row(db, user, group, slot);
        check(row && row->size() == values.size() + 1, "the saved slot cannot be read back");
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string_view column = shape(group).columns[i + 1];
            // Text typed into the two integer columns may be stored converted, so those values are
            // compared only when they stayed text.
            bool numeric = column == "card_number" || column == "pin_code";
            if (numeric && stored_as_number(user, group, slot, std::string(column).c_str()))
                continue;
            check((*row)[i + 1] == values[i], "a saved value does not round-trip");
        }
        auto names = feature_names(db, user, group);
        // The size check comes first so that indexing with slot_number - 1 stays in range; slot 1
        // is names[0].
        check(names.size() == static_cast<std::size_t>(shape(group).slot_count),
              "the label refresh lost rows");
        check(names[static_cast<std::size_t>(slot_number - 1)] == values[0],
              "the label refresh shows another name");
    }
    check(bystander() == others, "another account changed");

    {
        Connection db;
        Transaction transaction(db);
        delete_account(db, user);
        transaction.commit();
    }
    // Deletion must drop exactly the account's three tables, bringing the set back to what it was
    // before.
    check(tables() == before, "deletion left tables behind or removed others");
    check(bystander() == others, "deletion changed another account");
    {
        Connection db;
        auto names = user_name_list(db);
        check(std::ranges::find(names, user) == names.end(), "the deleted user name is still listed");
    }
    return 0;
}
