#include "cli/folder.h"

#include "cli/errors.h"
#include "core/printable.h"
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

// A file given for the folder: the folder is what --folder takes, as
// VAULTWELL_HOME, vaultwell-provision and the launcher take it, so that one
// name means the same everywhere; the line says what to give instead.
void refuse_a_file(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return;
    std::string hint;
    if (const std::size_t slash = path.rfind('/'); path.substr(slash + 1) == storage::database_file)
        hint = ": give --folder " + (slash == std::string::npos ? std::string(".")
                                     : slash == 0               ? std::string("/")
                                                                : core::printable(path.substr(0, slash)));
    throw Usage_Error("--folder takes the folder that holds database.db, and " + core::printable(path) +
                      " is a file" + hint);
}

} // namespace

Vault_Folder vault_folder(const std::optional<std::string>& option)
{
    if (option) {
        refuse_a_file(*option);
        return {*option, "given with --folder"};
    }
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
                  "); choose another folder with --folder DIR or VAULTWELL_HOME, or make a vault: " +
                  (folder.launcher
                       ? "start vaultwell-start once, which makes this one and starts Vaultwell, or "
                         "run vaultwell-provision DIR"
                       : "vaultwell-provision DIR makes DIR/database.db, and vaultwell-start makes "
                         "the launcher's and starts Vaultwell"));
}

} // namespace cli
