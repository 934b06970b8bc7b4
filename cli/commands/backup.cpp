// backup: a consistent, checked, owner-only copy of database.db.
#include "cli/command_table.h"
#include "cli/errors.h"
#include "cli/files.h"
#include "cli/status.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/private_file.h"

#include <iostream>
#include <string>

namespace cli {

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

} // namespace

Command backup_command()
{
    return {"backup",
            "copy database.db to DEST safely, even while in use",
            "Copies database.db to DEST as one consistent state, even while Vaultwell runs. The copy is "
            "owner-only "
            "and passes the integrity check before it is put in place.",
            {{"DEST", "The file to write.", Kind::file}},
            {{"force", "Replace DEST if it exists."}},
            Needs::folder,
            [](const Invocation& call) { return backup(call.folder(), call.value(0), call.flag("force")); }};
}

} // namespace cli
