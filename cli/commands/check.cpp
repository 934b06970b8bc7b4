// check: the file, its tables and the conflict copies beside it, read without a password.
#include "cli/command_table.h"
#include "cli/conflict_copies.h"
#include "cli/errors.h"
#include "cli/output.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/provision.h"
#include "storage/vault.h"

#include <QJsonArray>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace cli {

namespace {

using storage::Group;

// Collects faults in the shape of users_data, the template tables and each account's vault tables.
// It also builds known, the names of every table the program expects, so that any other table can
// be reported.
std::vector<std::string> shape_problems(storage::Connection& db)
{
    std::vector<std::string> problems;
    // users_data is always known, even when faulty, so it is never also reported as belonging to
    // no account.
    std::vector<std::string> known{"users_data"};
    const std::string users_fault = storage::users_data_fault(db);
    if (!users_fault.empty())
        problems.push_back(users_fault);
    for (Group group : storage::all_groups) {
        if (auto fault = storage::template_fault(db, group); !fault.empty())
            problems.push_back(fault);
        // The template tables are added to known even when faulty, so each fault is reported once.
        known.emplace_back(storage::shape(group).template_table);
    }
    // The accounts are listed from users_data, so a faulty users_data skips every vault check.
    // Their tables are then not in known, and each is reported below as belonging to no account.
    if (users_fault.empty()) {
        // The columns of every table read at once: looking each table up
        // reads the engine's whole list.
        const storage::Known_Tables tables = storage::known_tables(db);
        // The tables list is passed to every vault_fault call through a pointer, so the engine's
        // list is read only once for all accounts.
        for (const std::string& user : storage::user_name_list(db))
            for (Group group : storage::all_groups) {
                if (auto fault = storage::vault_fault(db, user, group, &tables); !fault.empty())
                    problems.push_back("account " + user + ": " + fault);
                known.push_back(storage::vault_table_name(user, group));
            }
    }
    // The engine takes table names without regard to ASCII letter case.
    const auto is_known = [&](const std::string& name) {
        // For example, a table named USERS_DATA matches users_data and is not reported.
        return std::ranges::any_of(
            known, [&](const std::string& k) { return storage::same_ignoring_ascii_case(k, name); });
    };
    // Each table absent from known becomes one problem line; check has no way to remove it.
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

// The engine's integrity problems come first, then the shape problems, all from one read-only
// connection. Any storage error abandons both lists.
std::vector<std::string> problems_of(const std::string& path)
{
    std::vector<std::string> problems;
    try {
        storage::Connection db(path, storage::Access::read_only);
        problems = storage::integrity_problems(db);
        for (const std::string& p : shape_problems(db))
            problems.push_back(p);
    } catch (const storage::Error& e) {
        // A read-only connection leaves an unfinished write in place. So when a -journal file
        // exists beside the database, the message names the two openers that roll it back.
        struct stat st = {};
        if (::stat((path + "-journal").c_str(), &st) == 0)
            throw Failure(
                error_text(e, path) + "; a write left unfinished in " + path +
                "-journal is rolled back when Vaultwell or vaultwell-cli backup next opens the file");
        throw Failure(error_text(e, path));
    }
    return problems;
}

// A base that is database.db would make every slot made here look cleared
// in each copy.
void refuse_same_file(const std::string& path, const std::optional<std::string>& base)
{
    // Compares what require_file gives for each path, not the paths as written, so two different
    // names for the same file are still refused.
    if (base && require_file(*base) == require_file(path))
        throw Usage_Error("BASE " + *base + " is the same file as " + path +
                          "; name the copies' common ancestor, such as a backup");
}

// The base is checked before anything is read, and the database problems are collected before the
// conflict copies are judged.
int check(const Vault_Folder& folder, const std::optional<std::string>& base, bool json)
{
    require_database(folder);
    const std::string path = database_path(folder);
    refuse_same_file(path, base);
    const std::vector<std::string> problems = problems_of(path);
    // A conflict copy a sync engine left beside the file is a finding while it
    // holds something the file lacks; one that holds nothing is only named.
    std::vector<std::string> copies;
    std::vector<std::string> deletable;
    std::vector<std::string> notes;
    QJsonArray deletable_list;
    // findings and notes from every verdict are gathered in the order the verdicts come.
    for (const Copy_Verdict& verdict : conflict_copy_verdicts(folder.path, base)) {
        copies.insert(copies.end(), verdict.findings.begin(), verdict.findings.end());
        notes.insert(notes.end(), verdict.notes.begin(), verdict.notes.end());
        // The text output keeps the verdict's deletable line, while the JSON output names only the
        // copy's file.
        if (!verdict.deletable.empty()) {
            deletable.push_back(verdict.deletable);
            deletable_list.append(json_text(verdict.file));
        }
    }
    // Only problems and copy findings decide the exit status; notes and deletable copies never
    // make it status::found.
    const int status = problems.empty() && copies.empty() ? status::done : status::found;
    // The JSON document replaces the text output entirely and carries the same status.
    if (json) {
        QJsonArray list;
        for (const std::string& p : problems)
            list.append(json_text(p));
        QJsonArray copy_list;
        for (const std::string& c : copies)
            copy_list.append(json_text(c));
        QJsonArray note_list;
        for (const std::string& n : notes)
            note_list.append(json_text(n));
        print_json({{"file", json_text(path)},
                    {"problems", list},
                    {"conflict_copies", copy_list},
                    {"deletable_copies", deletable_list},
                    {"notes", note_list}});
        return status;
    }
    // Table and user names come from the file; a conflict copy counts as a problem.
    std::vector<std::string> findings = problems;
    findings.insert(findings.end(), copies.begin(), copies.end());
    // Findings print first, then notes, then the deletable lines; core::printable guards each,
    // since names come from the file.
    for (const std::string& line : findings)
        std::cout << core::printable(line) << '\n';
    for (const std::string& line : notes)
        std::cout << core::printable(line) << '\n';
    for (const std::string& line : deletable)
        std::cout << core::printable(line) << '\n';
    // The summary counts findings only, so 2 problems plus 1 copy finding print counted(3,
    // "problem", "problems") followed by "found".
    if (findings.empty())
        std::cout << core::printable(path) << ": no problems found" << std::endl;
    else
        std::cout << core::printable(path) << ": " << counted(findings.size(), "problem", "problems")
                  << " found" << std::endl;
    return status;
}

} // namespace

Command check_command()
{
    // Needs::folder: check reads without a password, so it requires no account.
    return {
        "check",
        "check database.db and report every problem",
        "Checks database.db: the engine's integrity check, then users_data, the template tables and every "
        "account's three vault tables with their columns and rows, and tables that belong to no account; "
        "then compares each conflict copy of database.db that a sync engine left in the folder with "
        "database.db, whole accounts: which exist, their login rows (password, names, questions and "
        "answers) and their slots. For each account of a copy that holds something database.db lacks it "
        "prints one line with the command that resolves it: slots to merge; an account only in the copy "
        "(made there, or deleted here), to copy whole with merge or to leave out by deleting the copy; a "
        "login row that differs, which a merge keeps as database.db has it and merge --take-login takes "
        "from the copy, named until the two agree or the copy is deleted. Otherwise it says that the copy "
        "holds nothing database.db lacks and can be deleted, naming accounts only in database.db, which a "
        "merge never deletes. With --base, the copies' common ancestor, each copy is judged as merge "
        "--base judges it, so that its advice never undoes a three-way merge. Reads only, without a "
        "password. Prints one line per problem and per account of a conflict copy and a summary; exits 3 "
        "when it found a problem or a copy that still holds something.",
        {},
        {{"base",
          "The common ancestor of database.db and the conflict copies, such as a backup taken "
          "after the last sync: judge each copy as merge --base does.",
          Kind::file, "BASE"},
         json_option()},
        Needs::folder,
        [](const Invocation& call) { return check(call.folder(), call.option("base"), call.flag("json")); }};
}

} // namespace cli
