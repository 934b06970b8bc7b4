#pragma once

// The conflict copies of database.db that a sync engine leaves in the folder,
// and what each holds that database.db lacks, in the words check and merge
// print.
#include "storage/merge.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What check says of one conflict copy of database.db that a sync engine left
// in the folder.
struct Copy_Verdict
{
    std::string file;
    // One line for each account that still holds something database.db
    // lacks, or whose login row is still to be chosen, with the command that
    // resolves it, or that cannot be read; or one line saying why the copy
    // cannot be read at all.
    std::vector<std::string> findings;
    // When there are no findings: the line saying that the copy holds nothing
    // database.db lacks and can be deleted, with what it says of accounts
    // only in database.db or deleted here.
    std::string deletable;
    // When there are findings: what the copy says of accounts that hold
    // nothing to keep, such as accounts only in database.db.
    std::vector<std::string> notes;
};

// The verdict on each conflict copy in the folder, in name order, from the
// copies and database.db as they are, without a password; three-way against
// base when one is given, as merge --base judges.
std::vector<Copy_Verdict> conflict_copy_verdicts(const std::string& folder,
                                                 const std::optional<std::string>& base);

// Whether a file name is that of a conflict copy of database.db, as
// Syncthing, Nextcloud or Dropbox name them.
bool is_conflict_copy_name(const std::string& name);

// The merge of one account of a copy into the folder's database.db, as a
// command a user can paste into a shell.
std::string merge_command(const std::string& folder, const std::string& user, const std::string& file,
                          const std::optional<std::string>& base, bool take_login = false);

// What one account of a copy holds that database.db (named path) lacks, and
// the command that resolves it: the words of check's line and of merge's
// line on another account, after "the account "NAME" ". Empty when the
// account holds nothing to keep.
std::string difference_text(const storage::Account_Difference& difference, const std::string& folder,
                            const std::string& path, const std::string& file,
                            const std::optional<std::string>& base);

// What an account that holds nothing to keep says: only in database.db, or
// deleted here since the base. Empty for any other.
std::string difference_note(const storage::Account_Difference& difference, const std::string& path,
                            const std::string& file);

// A file that merge or check names must exist and be a regular file; its
// device and inode, links followed.
std::pair<unsigned long long, unsigned long long> require_file(const std::string& path);

} // namespace cli
