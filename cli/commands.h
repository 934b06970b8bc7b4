#pragma once

#include "cli/entries.h"
#include "cli/folder.h"

#include <string>

namespace cli {

// Each command returns the process's exit status (cli/status.h); a failure it
// cannot go on from is thrown as Failure, a command-line mistake as Usage_Error.

// Prints one line per problem and a summary, or with json one document.
int check(const Vault_Folder& folder, bool json);

int backup(const Vault_Folder& folder, const std::string& destination, bool force);

// output "-" is standard output.
int export_vault(const Vault_Folder& folder, const std::string& user_name, Format format,
                 const std::string& output, bool force);

// file "-" is standard input, when the password comes from elsewhere.
int import_vault(const Vault_Folder& folder, const std::string& user_name, const std::string& file,
                 Format format, bool partial);

} // namespace cli
