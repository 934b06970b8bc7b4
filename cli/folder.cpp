#include "cli/folder.h"

#include "cli/errors.h"
#include "storage/database.h"

#include <cstdlib>
#include <sys/stat.h>

namespace cli {

namespace {

bool exists(const std::string& path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The launcher's folder; relative values are not valid in XDG variables and
// are ignored, as the launcher ignores them.
std::string launcher_folder()
{
    const std::string data_home = variable("XDG_DATA_HOME");
    if (data_home.starts_with('/'))
        return data_home + "/vaultwell";
    const std::string home = variable("HOME");
    if (home.starts_with('/'))
        return home + "/.local/share/vaultwell";
    throw Failure("no folder holds database.db: there is none in the current folder, and neither "
                  "XDG_DATA_HOME nor HOME names the launcher's folder; choose one with --folder DIR or "
                  "VAULTWELL_HOME");
}

} // namespace

Vault_Folder vault_folder(const std::optional<std::string>& option)
{
    if (option)
        return {*option, "given with --folder"};
    if (const std::string home = variable("VAULTWELL_HOME"); !home.empty())
        return {home, "named by VAULTWELL_HOME"};
    if (exists(storage::database_file))
        return {".", "the current folder"};
    return {launcher_folder(), "of the launcher", true};
}

std::string database_path(const Vault_Folder& folder)
{
    return folder.path == "." ? storage::database_file : folder.path + "/" + storage::database_file;
}

void require_database(const Vault_Folder& folder)
{
    const std::string path = database_path(folder);
    if (exists(path))
        return;
    // Only the launcher's folder is one that vaultwell-start would fill.
    throw Failure(path + " does not exist (the folder " + folder.source +
                  "); choose another folder with --folder DIR or VAULTWELL_HOME" +
                  (folder.launcher ? ", or start vaultwell-start once to make the launcher's vault" : ""));
}

} // namespace cli
