#pragma once

#include "cli/entries.h"

#include "storage/database.h"

#include <string>

namespace cli {

// database.db in the folder.
std::string database_path(const std::string& folder);

// Throws Failure when there is no file at path: opening it would create one.
void require_database(const std::string& path);

// Throws Failure unless the login window would let user_name in with password.
void require_login(storage::Connection& db, const std::string& path, const std::string& user_name,
                   const std::string& password);

// Each command returns the process's exit status; a failure it cannot go on
// from is thrown as Failure. folder is the folder that holds database.db.

int check(const std::string& folder);

int backup(const std::string& folder, const std::string& destination, bool force);

// output "-" is standard output.
int export_vault(const std::string& folder, const std::string& user_name, Format format,
                 const std::string& output, bool force);

int import_vault(const std::string& folder, const std::string& user_name, const std::string& file,
                 Format format, bool partial);

} // namespace cli
