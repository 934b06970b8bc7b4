#pragma once

#include <optional>
#include <string>

namespace cli {

// The folder that holds database.db, and what chose it, for messages.
struct Vault_Folder
{
    std::string path;      // "." for the current folder
    std::string source;    // how it was chosen: "given with --folder", "named by VAULTWELL_HOME", …
    bool launcher = false; // the launcher's folder, which vaultwell-start fills
};

// The folder of the vault: --folder DIR, else VAULTWELL_HOME, else the current
// folder when it holds database.db, else the launcher's folder,
// $XDG_DATA_HOME/vaultwell (by default ~/.local/share/vaultwell). Throws
// Failure when none can be named, and Usage_Error when --folder names a file
// (database.db itself, say), with the folder to give instead.
Vault_Folder vault_folder(const std::optional<std::string>& option);

// database.db in the folder.
std::string database_path(const Vault_Folder& folder);

// Throws Failure, naming the folder tried, how to choose another and how to
// make a vault, when the folder holds no database.db: opening it would create one.
void require_database(const Vault_Folder& folder);

} // namespace cli
