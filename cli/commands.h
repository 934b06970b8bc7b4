#pragma once

#include "cli/entries.h"

#include <string>

namespace cli {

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
