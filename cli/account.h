#pragma once

// The one set-up of every command that opens an account: the folder, the
// file's presence, the password, the login check and the mapping of storage
// errors to one line.
#include "cli/folder.h"
#include "storage/database.h"

#include <functional>
#include <string>

namespace cli {

// Asks user_name's password once database.db is known to exist in the folder,
// opens the file with the access given (read_write as the program opens it,
// so that a write left unfinished is rolled back first), refuses a view in the
// place of one of the account's tables, checks the login as the login window
// does, and only then runs work. A storage error, in work too, becomes one
// Failure naming the file, with after_error appended ("; nothing was
// imported"). work sees nothing of a refused login.
void with_account(const Vault_Folder& folder, const std::string& user_name, storage::Access access,
                  const std::function<void(storage::Connection&)>& work, const std::string& after_error = "");

// The same with the password already known: for a command that must check
// more of the command line first, once the file is known to exist.
void with_account_password(const Vault_Folder& folder, const std::string& user_name,
                           const std::string& password, storage::Access access,
                           const std::function<void(storage::Connection&)>& work,
                           const std::string& after_error = "");

// Refuses, as one Failure naming path, a file with a view, a virtual table,
// a trigger or anything else the program never makes in place of users_data
// or one of user_name's vault tables, or beside them.
void refuse_foreign_objects(storage::Connection& db, const std::string& path, const std::string& user_name);

} // namespace cli
