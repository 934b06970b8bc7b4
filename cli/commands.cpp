#include "cli/commands.h"

#include "cli/files.h"
#include "cli/password.h"
#include "cli/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/provision.h"
#include "storage/vault.h"

#include <algorithm>
#include <iostream>
#include <sys/stat.h>

namespace cli {

std::string database_path(const std::string& folder)
{
    return folder == "." ? storage::database_file : folder + "/" + storage::database_file;
}

namespace {

using storage::Group;

std::vector<std::string> shape_problems(storage::Connection& db)
{
    std::vector<std::string> problems;
    std::vector<std::string> known{"users_data"};
    const std::string users_fault = storage::users_data_fault(db);
    if (!users_fault.empty())
        problems.push_back(users_fault);
    for (Group group : storage::all_groups) {
        if (auto fault = storage::template_fault(db, group); !fault.empty())
            problems.push_back(fault);
        known.emplace_back(storage::shape(group).template_table);
    }
    if (users_fault.empty()) {
        for (const std::string& user : storage::user_name_list(db))
            for (Group group : storage::all_groups) {
                if (auto fault = storage::vault_fault(db, user, group); !fault.empty())
                    problems.push_back("account " + user + ": " + fault);
                known.push_back(storage::vault_table_name(user, group));
            }
    }
    // The engine takes table names without regard to ASCII letter case.
    const auto is_known = [&](const std::string& name) {
        return std::ranges::any_of(
            known, [&](const std::string& k) { return storage::same_ignoring_ascii_case(k, name); });
    };
    for (const std::string& table : storage::table_names(db))
        if (!is_known(table))
            problems.push_back(table + " belongs to no account");
    // A view or virtual table in the place of one of the program's tables is
    // reported above already.
    for (const auto& object : storage::foreign_schema_objects(db))
        if (object.kind == "trigger" || !is_known(object.name))
            problems.push_back(object.kind + " " + object.name + " is not part of a Vaultwell database");
    return problems;
}

// Reading a view or virtual table in the place of users_data or a vault table
// can run for ever, and a trigger would act on what a command writes, so a
// file with any of them, which the program never makes, is refused before
// anything is read.
void refuse_views(storage::Connection& db, const std::string& path, const std::string& user_name)
{
    std::vector<std::string> tables{"users_data"};
    for (Group group : storage::all_groups)
        tables.push_back(storage::vault_table_name(user_name, group));
    for (const std::string& table : tables)
        if (auto fault = storage::table_kind_fault(db, table);
            !fault.empty() && fault != table + " is missing")
            throw Failure(path + ": " + fault + "; vaultwell-cli check lists what is wrong");
    for (const auto& object : storage::foreign_schema_objects(db))
        throw Failure(path + ": " + object.kind + " " + object.name +
                      " is not part of a Vaultwell database; vaultwell-cli check lists what is wrong");
}

} // namespace

void require_database(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        throw Failure(path + " does not exist");
}

void require_login(storage::Connection& db, const std::string& path, const std::string& user_name,
                   const std::string& password)
{
    refuse_views(db, path, user_name);
    const storage::Login_Check login = storage::check_login(db, user_name, password);
    if (!login.listed || !login.account)
        throw Failure("no account is named " + user_name);
    if (!login.password_matches)
        throw Failure("wrong password for " + user_name);
}

namespace {

// Every slot of the groups whose feature name does not count as empty, in slot order.
std::vector<Entry> named_slots(storage::Connection& db, const std::string& user_name,
                               const std::vector<Group>& groups)
{
    std::vector<Entry> entries;
    for (Group group : groups) {
        const auto names = storage::feature_names(db, user_name, group);
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (storage::counts_as_empty(names[k]))
                continue;
            auto row =
                storage::slot_row(db, user_name, group, storage::slot_id(group, static_cast<int>(k) + 1));
            if (!row)
                continue;
            entries.push_back({group, std::vector<std::string>(row->begin() + 1, row->end())});
        }
    }
    return entries;
}

// Replacing the database with a copy of itself would cut off a running
// program, whose writes would then go to the file that was replaced.
void refuse_database(const std::string& destination, const std::string& database)
{
    struct stat a = {};
    struct stat b = {};
    if (::stat(destination.c_str(), &a) == 0 && ::stat(database.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        throw Failure(destination + " is the database itself; it was left unchanged");
}

std::string quoted_name(const std::string& name)
{
    return "\"" + name + "\"";
}

} // namespace

int check(const std::string& folder)
{
    const std::string path = database_path(folder);
    require_database(path);
    std::vector<std::string> problems;
    try {
        storage::Connection db(path, storage::Access::read_only);
        problems = storage::integrity_problems(db);
        for (const std::string& p : shape_problems(db))
            problems.push_back(p);
    } catch (const storage::Error& e) {
        struct stat st = {};
        if (::stat((path + "-journal").c_str(), &st) == 0)
            throw Failure(
                path + ": " + e.what() + "; a write left unfinished in " + path +
                "-journal is rolled back when Vaultwell or vaultwell-cli backup next opens the file");
        throw Failure(path + ": " + e.what());
    }
    // Table and user names come from the file.
    for (const std::string& p : problems)
        std::cout << printable(p) << '\n';
    if (problems.empty())
        std::cout << printable(path) << ": no problems found" << std::endl;
    else
        std::cout << printable(path) << ": " << problems.size()
                  << (problems.size() == 1 ? " problem" : " problems") << " found" << std::endl;
    return problems.empty() ? 0 : 1;
}

int backup(const std::string& folder, const std::string& destination, bool force)
{
    const std::string path = database_path(folder);
    require_database(path);
    refuse_database(destination, path);
    refuse_existing(destination, force);
    try {
        // Opened as the program opens it, so that a write left unfinished by a
        // program that stopped is rolled back first and the copy is the last
        // committed state; the copy itself only reads.
        storage::Connection source(path);
        // Copied in memory and written through the new file's descriptor, so
        // nothing is ever written to a file by a name others could swap.
        storage::Connection copy = storage::Connection::in_memory();
        try {
            storage::copy_database(source, copy);
        } catch (const storage::Error& e) {
            throw Failure(path + " could not be copied (" + e.what() + "); nothing was written to " +
                          destination);
        }
        // The engine may stop its check at the first damage it meets rather
        // than list it; either way the copy fails.
        bool whole = false;
        try {
            whole = storage::integrity_problems(copy).empty();
        } catch (const storage::Error&) {
        }
        if (!whole)
            throw Failure("the copy of " + path +
                          " fails the integrity check (vaultwell-cli check says why); "
                          "nothing was written to " +
                          destination);
        write_private_file(destination, force, [&](storage::Private_File& file) { file.write(copy); });
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what());
    }
    std::cout << "copied " << path << " to " << destination << std::endl;
    return 0;
}

int export_vault(const std::string& folder, const std::string& user_name, Format format,
                 const std::string& output, bool force)
{
    const std::string path = database_path(folder);
    require_database(path);
    if (output != "-") {
        refuse_database(output, path);
        refuse_existing(output, force);
    }
    const std::string password = ask_password(user_name);
    std::string text;
    std::size_t count = 0;
    try {
        // As the program opens it: a write left unfinished is rolled back first.
        storage::Connection db(path);
        require_login(db, path, user_name, password);
        const auto groups = format == Format::csv
                                ? std::vector<Group>{Group::password}
                                : std::vector<Group>(storage::all_groups.begin(), storage::all_groups.end());
        const auto entries = named_slots(db, user_name, groups);
        count = entries.size();
        text = format == Format::csv ? write_csv(entries) : write_json(entries);
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what());
    }
    if (output == "-") {
        std::cout << text << std::flush;
        std::cerr << "exported " << count << (count == 1 ? " slot" : " slots") << " of " << user_name
                  << std::endl;
        return 0;
    }
    write_private_file(output, force, [&](storage::Private_File& file) { file.write(text); });
    std::cout << "exported " << count << (count == 1 ? " slot" : " slots") << " of " << user_name << " to "
              << output << std::endl;
    return 0;
}

int import_vault(const std::string& folder, const std::string& user_name, const std::string& file,
                 Format format, bool partial)
{
    const std::string path = database_path(folder);
    std::vector<Entry> entries;
    try {
        entries = read_entries(read_file(file), format);
    } catch (const Failure& e) {
        throw Failure(file + ": " + e.what());
    }
    require_database(path);
    const std::string password = ask_password(user_name);

    std::vector<std::string> placed;
    std::vector<std::string> notes;
    std::vector<std::string> left_out;
    try {
        storage::Connection db(path);
        require_login(db, path, user_name, password);
        // Counting the empty slots inside the transaction keeps another
        // writer from filling one of them before this import does.
        db.begin();
        std::vector<std::string> refusals;
        for (Group group : storage::all_groups) {
            std::vector<int> empty;
            const auto names = storage::feature_names(db, user_name, group);
            for (std::size_t k = 0; k < names.size(); ++k)
                if (storage::counts_as_empty(names[k]))
                    empty.push_back(static_cast<int>(k) + 1);
            std::vector<const Entry*> wanted;
            for (const Entry& entry : entries)
                if (entry.group == group)
                    wanted.push_back(&entry);
            if (wanted.size() > empty.size()) {
                if (!partial)
                    refusals.push_back(std::to_string(wanted.size()) + " " + group_name(group) +
                                       " entries but only " + std::to_string(empty.size()) +
                                       " fit in the empty " + group_name(group) + " slots");
                for (std::size_t i = empty.size(); i < wanted.size(); ++i)
                    left_out.push_back(group_name(group) + " " + quoted_name(wanted[i]->values[0]));
                wanted.resize(empty.size());
            }
            const auto& columns = storage::shape(group).columns;
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                const std::string slot = storage::slot_id(group, empty[i]);
                const Entry& entry = *wanted[i];
                storage::save_slot(db, user_name, group, slot, entry.values);
                const std::string label = slot + " " + quoted_name(entry.values[0]);
                placed.push_back(slot);
                const auto stored = storage::slot_row(db, user_name, group, slot);
                for (std::size_t c = 0; stored && c < entry.values.size(); ++c)
                    if ((*stored)[c + 1] != entry.values[c])
                        notes.push_back(label + ": " + std::string(columns[c + 1]) +
                                        " reads as a number and is stored as one, as the editor stores "
                                        "it, so it now reads differently from the file");
                if (storage::counts_as_empty(entry.values[0]))
                    notes.push_back(label + ": the name marks an empty slot, so the slot is shown as empty "
                                            "and a later import may fill it again");
                else if (entry.values[0].empty())
                    notes.push_back(label + ": the entry has no name, so its slot button shows no text");
            }
        }
        if (!refusals.empty()) {
            std::string joined;
            for (const std::string& r : refusals)
                joined += (joined.empty() ? "" : ", ") + r;
            throw Failure(file + " holds " + joined + "; nothing was imported (--partial imports what fits)");
        }
        db.commit();
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what() + "; nothing was imported");
    }
    std::cout << "imported " << placed.size() << (placed.size() == 1 ? " entry" : " entries")
              << " into the slots of " << printable(user_name);
    for (std::size_t i = 0; i < placed.size(); ++i)
        std::cout << (i ? ", " : ": ") << placed[i];
    std::cout << '\n';
    // Notes and the entries left out name titles from the file.
    for (const std::string& note : notes)
        std::cout << printable(note) << '\n';
    for (const std::string& rest : left_out)
        std::cout << "not imported, no empty slot left: " << printable(rest) << '\n';
    std::cout << std::flush;
    return 0;
}

} // namespace cli
