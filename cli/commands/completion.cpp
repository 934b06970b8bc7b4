// completion: the shells' completion scripts, made from the command table, and the account names they offer.
#include "cli/completion.h"
#include "cli/command_table.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"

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

int completion(const std::string& shell, const Vault_Folder& folder)
{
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
    return {"completion",
            "print shell completion for bash, zsh or fish",
            "Prints the completion script of the shell, made from the command table; accounts prints the "
            "account "
            "names of the folder's users_data, one a line, which the scripts offer (no password is needed).",
            {{"SHELL", "bash, zsh, fish or accounts.", Kind::choice, {"bash", "zsh", "fish", "accounts"}}},
            {},
            Needs::folder,
            [](const Invocation& call) {
                // Only the account names need a folder.
                const bool accounts = call.value(0) == "accounts";
                return completion(call.value(0), accounts ? call.folder() : Vault_Folder{});
            }};
}

} // namespace cli
