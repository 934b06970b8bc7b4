// completion: the shells' completion scripts, made from the command table, and the account and slot
// names they offer.
#include "cli/completion.h"
#include "cli/command_table.h"
#include "cli/names.h"
#include "cli/status.h"
#include "cli/vocabulary.h"
#include "core/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/slots.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace cli {

namespace {

// The account names of the folder's users_data, when there is a file whose
// users_data is a table; nothing otherwise.
std::vector<std::string> account_names(const Vault_Folder& folder)
{
    struct stat st = {};
    const std::string path = database_path(folder);
    if (::stat(path.c_str(), &st) != 0)
        return {};
    try {
        storage::Connection db(path, storage::Access::read_only);
        if (!storage::table_kind_fault(db, "users_data").empty())
            return {};
        return storage::user_name_list(db);
    } catch (const storage::Error&) {
        return {};
    }
}

// The named slots of user_name in the folder's vault, each as its group, a
// tab and its name, when the account's tables are tables; nothing otherwise.
// Names that would not read as typed (a control character, a bidirectional
// override, ...) are left out: completion offers what a user can type.
std::vector<std::string> slot_names(const Vault_Folder& folder, const std::string& user_name)
{
    struct stat st = {};
    const std::string path = database_path(folder);
    if (user_name.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    try {
        storage::Connection db(path, storage::Access::read_only);
        if (!storage::table_kind_fault(db, "users_data").empty())
            return {};
        if (const auto users = storage::user_name_list(db);
            std::ranges::find(users, user_name) == users.end())
            return {};
        for (storage::Group group : storage::all_groups)
            if (!storage::table_kind_fault(db, storage::vault_table_name(user_name, group)).empty())
                return {};
        std::vector<std::string> lines;
        for (const Slot& slot : named_slots_of(db, user_name))
            if (core::reads_as_typed(slot.name))
                lines.push_back(group_name(slot.group) + '\t' + slot.name);
        return lines;
    } catch (const storage::Error&) {
        return {};
    }
}

// Prints the script of shell, for "accounts" the account names of the
// folder's users_data, one a line, and for "slots" the named slots of
// user_name, one a line as the group, a tab and the name (nothing when there
// is no file or no readable table: completion stays quiet).
int completion(const std::string& shell, const Vault_Folder& folder, const std::string& user_name)
{
    if (shell == "slots") {
        std::string out;
        for (const std::string& line : slot_names(folder, user_name))
            out += line + '\n';
        std::cout << out << std::flush;
        return status::done;
    }
    if (shell != "accounts") {
        std::cout << completion_script(shell, commands()) << std::flush;
        return status::done;
    }
    std::string out;
    for (const std::string& name : account_names(folder))
        out += core::printable(name) + '\n';
    std::cout << out << std::flush;
    return status::done;
}

} // namespace

Command completion_command()
{
    return {
        "completion",
        "print shell completion for bash, zsh or fish",
        "Prints the completion script of the shell, made from the command table; accounts prints the "
        "account names of the folder's users_data, one a line, and slots the named slots of the account "
        "given with --user, one a line as GROUP, a tab and the name, which the scripts offer (no password "
        "is needed).",
        {{"SHELL",
          "bash, zsh, fish, accounts or slots.",
          Kind::choice,
          {"bash", "zsh", "fish", "accounts", "slots"}}},
        {{"user", "With slots: the account whose slot names are printed.", Kind::user, "USER"}},
        Needs::folder,
        [](const Invocation& call) {
            // Only the account and slot names need a folder.
            const bool names = call.value(0) == "accounts" || call.value(0) == "slots";
            return completion(call.value(0), names ? call.folder() : Vault_Folder{},
                              call.option("user").value_or(""));
        }};
}

} // namespace cli
