#include "cli/commands.h"

#include "cli/account.h"
#include "cli/files.h"
#include "cli/merge.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"
#include "storage/provision.h"
#include "storage/vault.h"

#include <QJsonArray>
#include <algorithm>
#include <array>
#include <iostream>
#include <sys/stat.h>

namespace cli {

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

} // namespace

namespace {

// Every named slot of the groups, in slot order, with its values.
std::vector<Entry> named_entries(storage::Connection& db, const std::string& user_name,
                                 const std::vector<Group>& groups)
{
    std::vector<Entry> entries;
    for (const Slot& slot : named_slots_of(db, user_name, groups))
        if (auto row = storage::slot_row(db, user_name, slot.group, slot.id))
            entries.push_back({slot.group, std::vector<std::string>(row->begin() + 1, row->end())});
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

namespace {

std::vector<std::string> problems_of(const std::string& path)
{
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
                error_text(e, path) + "; a write left unfinished in " + path +
                "-journal is rolled back when Vaultwell or vaultwell-cli backup next opens the file");
        throw Failure(error_text(e, path));
    }
    return problems;
}

} // namespace

int check(const Vault_Folder& folder, bool json)
{
    require_database(folder);
    const std::string path = database_path(folder);
    const std::vector<std::string> problems = problems_of(path);
    // A conflict copy a sync engine left beside the file is a finding while it
    // holds something the file lacks; one that holds nothing is only named.
    std::vector<std::string> copies;
    std::vector<std::string> deletable;
    QJsonArray deletable_list;
    for (const Copy_Verdict& verdict : conflict_copy_verdicts(folder.path)) {
        copies.insert(copies.end(), verdict.findings.begin(), verdict.findings.end());
        if (!verdict.deletable.empty()) {
            deletable.push_back(verdict.deletable);
            deletable_list.append(json_text(verdict.file));
        }
    }
    const int status = problems.empty() && copies.empty() ? status::done : status::found;
    if (json) {
        QJsonArray list;
        for (const std::string& p : problems)
            list.append(json_text(p));
        QJsonArray copy_list;
        for (const std::string& c : copies)
            copy_list.append(json_text(c));
        print_json({{"file", json_text(path)},
                    {"problems", list},
                    {"conflict_copies", copy_list},
                    {"deletable_copies", deletable_list}});
        return status;
    }
    // Table and user names come from the file; a conflict copy counts as a problem.
    std::vector<std::string> findings = problems;
    findings.insert(findings.end(), copies.begin(), copies.end());
    for (const std::string& line : findings)
        std::cout << core::printable(line) << '\n';
    for (const std::string& line : deletable)
        std::cout << core::printable(line) << '\n';
    if (findings.empty())
        std::cout << core::printable(path) << ": no problems found" << std::endl;
    else
        std::cout << core::printable(path) << ": " << counted(findings.size(), "problem", "problems")
                  << " found" << std::endl;
    return status;
}

namespace {

// A consistent, checked copy of the file in memory.
void copy_checked(storage::Connection& source, storage::Connection& copy, const std::string& path,
                  const std::string& destination)
{
    try {
        storage::copy_database(source, copy);
    } catch (const storage::Error& e) {
        throw Failure(path + " could not be copied (" + e.reason() + "); nothing was written to " +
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
                      " fails the integrity check (vaultwell-cli check says why); nothing was written to " +
                      destination);
}

} // namespace

int backup(const Vault_Folder& folder, const std::string& destination, bool force)
{
    require_database(folder);
    const std::string path = database_path(folder);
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
        copy_checked(source, copy, path, destination);
        write_private_file(destination, force, [&](storage::Private_File& file) { file.write(copy); });
    } catch (const storage::Error& e) {
        throw Failure(error_text(e, path));
    }
    std::cout << "copied " << path << " to " << destination << std::endl;
    return status::done;
}

int export_vault(const Vault_Folder& folder, const std::string& user_name, Format format,
                 const std::string& output, bool force)
{
    const std::string path = database_path(folder);
    if (output != "-") {
        refuse_database(output, path);
        refuse_existing(output, force);
    }
    std::string text;
    std::size_t count = 0;
    // As the program opens it: a write left unfinished is rolled back first.
    with_account(folder, user_name, storage::Access::read_write, [&](storage::Connection& db) {
        const auto groups = format == Format::csv
                                ? std::vector<Group>{Group::password}
                                : std::vector<Group>(storage::all_groups.begin(), storage::all_groups.end());
        const auto entries = named_entries(db, user_name, groups);
        count = entries.size();
        text = format == Format::csv ? write_csv(entries) : write_json(entries);
    });
    const std::string exported =
        "exported " + counted(count, "slot", "slots") + " of " + core::printable(user_name);
    if (output == "-") {
        std::cout << text << std::flush;
        std::cerr << exported << std::endl;
        return status::done;
    }
    write_private_file(output, force, [&](storage::Private_File& file) { file.write(text); });
    std::cout << exported << " to " << output << std::endl;
    return status::done;
}

namespace {

// What an import did: the slots it filled, notes on what it stored, and the
// entries --partial left out.
struct Import_Result
{
    std::vector<std::string> placed;
    std::vector<std::string> notes;
    std::vector<std::string> left_out;
};

// A name that marks a slot as empty would leave the entry in a slot that the
// next import fills again, so such entries are refused before anything else.
void refuse_empty_names(const std::vector<Entry>& entries, const std::string& file)
{
    std::string names;
    for (const Entry& entry : entries)
        if (storage::counts_as_empty(entry.values[0]))
            names +=
                (names.empty() ? "" : ", ") + group_name(entry.group) + " " + quoted_name(entry.values[0]);
    if (!names.empty())
        throw Failure(file +
                      ": named so that its slot would count as empty (a name beginning with \"empty\"): " +
                      names + "; nothing was imported");
}

// Stores one entry in the slot and notes where the stored row reads differently.
void store_entry(storage::Connection& db, const std::string& user_name, const Slot& slot, const Entry& entry,
                 Import_Result& result)
{
    storage::save_slot(db, user_name, slot.group, slot.id, entry.values);
    const std::string label = slot.id + " " + quoted_name(entry.values[0]);
    result.placed.push_back(slot.id);
    const auto& columns = storage::shape(slot.group).columns;
    const auto stored = storage::slot_row(db, user_name, slot.group, slot.id);
    for (std::size_t c = 0; stored && c < entry.values.size(); ++c)
        if ((*stored)[c + 1] != entry.values[c])
            result.notes.push_back(label + ": " + std::string(columns[c + 1]) +
                                   " reads as a number and is stored as one, as the editor stores it, so it "
                                   "now reads differently from the file");
    if (entry.values[0].empty())
        result.notes.push_back(label + ": the entry has no name, so its slot button shows no text");
}

// Fills the empty slots of each group in slot order; a group with more
// entries than empty slots is a refusal unless partial.
Import_Result fill_empty_slots(storage::Connection& db, const std::string& user_name,
                               const std::vector<Entry>& entries, bool partial, const std::string& file)
{
    Import_Result result;
    std::vector<std::string> refusals;
    for (Group group : storage::all_groups) {
        std::vector<Slot> empty = slots_of(db, user_name, std::array{group});
        std::erase_if(empty, [](const Slot& slot) { return slot.named(); });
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
                result.left_out.push_back(group_name(group) + " " + quoted_name(wanted[i]->values[0]));
            wanted.resize(empty.size());
        }
        for (std::size_t i = 0; i < wanted.size(); ++i)
            store_entry(db, user_name, empty[i], *wanted[i], result);
    }
    if (!refusals.empty())
        throw Failure(file + " holds " + join(refusals) +
                      "; nothing was imported (--partial imports what fits)");
    return result;
}

} // namespace

int import_vault(const Vault_Folder& folder, const std::string& user_name, const std::string& file,
                 Format format, bool partial)
{
    const std::string source = file == "-" ? "standard input" : file;
    if (file == "-" && !standard_input_is_free())
        throw Usage_Error(
            "import reads its entries from standard input (-) only when the password comes from "
            "--password-file or --password-fd");
    std::vector<Entry> entries;
    try {
        entries = read_entries(read_file(file), format);
    } catch (const Failure& e) {
        throw Failure(source + ": " + e.what());
    }
    refuse_empty_names(entries, source);
    Import_Result result;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            // Counting the empty slots inside the transaction keeps another
            // writer from filling one of them before this import does.
            storage::Transaction transaction(db);
            result = fill_empty_slots(db, user_name, entries, partial, source);
            transaction.commit();
        },
        "; nothing was imported");
    std::cout << "imported " << counted(result.placed.size(), "entry", "entries") << " into the slots of "
              << core::printable(user_name);
    for (std::size_t i = 0; i < result.placed.size(); ++i)
        std::cout << (i ? ", " : ": ") << result.placed[i];
    std::cout << '\n';
    // Notes and the entries left out name titles from the file.
    for (const std::string& note : result.notes)
        std::cout << core::printable(note) << '\n';
    for (const std::string& rest : result.left_out)
        std::cout << "not imported, no empty slot left: " << core::printable(rest) << '\n';
    std::cout << std::flush;
    return result.left_out.empty() ? status::done : status::found;
}

} // namespace cli
