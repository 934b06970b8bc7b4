#pragma once

#include "cli/folder.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Merge_Request
{
    std::string user_name;
    std::string other;               // another copy of database.db, such as a sync engine's conflict copy
    std::optional<std::string> base; // the copies' common ancestor, such as a backup
    bool dry_run = false;
    bool json = false;
    bool partial = false;
};

// Merges the account's slots in request.other into the folder's database.db,
// after the password is checked against the folder's copy. OTHER or BASE
// that is database.db itself, or BASE that is OTHER, is a command-line
// mistake, found before the password is read. Returns 0 when everything of
// the other copy is in the folder's copy (or would be, on a dry run),
// status::found when something was left out: slots that found no room, a
// differing login row, accounts found only in the other copy, other accounts
// whose slots the folder's copy lacks.
int merge(const Vault_Folder& folder, const Merge_Request& request);

// The same with the password given and the report written to out, once the
// files are known to be there and to be three files.
int merge_with_password(const Vault_Folder& folder, const Merge_Request& request, const std::string& password,
                        std::ostream& out);

// What check says of one conflict copy of database.db that a sync engine left
// in the folder.
struct Copy_Verdict
{
    std::string file;
    // One line for each account that still holds something database.db
    // lacks, with the merge command to run, or that cannot be read; or one
    // line saying why the copy cannot be read at all.
    std::vector<std::string> findings;
    // When there are no findings: the line saying that the copy holds nothing
    // database.db lacks and can be deleted.
    std::string deletable;
};

// The verdict on each conflict copy in the folder, in name order, from the
// copies and database.db as they are, without a password.
std::vector<Copy_Verdict> conflict_copy_verdicts(const std::string& folder);

// Whether a file name is that of a conflict copy of database.db, as
// Syncthing, Nextcloud or Dropbox name them.
bool is_conflict_copy_name(const std::string& name);

} // namespace cli
