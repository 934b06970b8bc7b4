#pragma once

#include "cli/command_table.h"

#include <string>
#include <vector>

namespace cli {

// The completion script of shell ("bash", "zsh" or "fish"), made from the
// command table: commands, options, option values, field words by group,
// slot ids, and account names read through "completion accounts".
std::string completion_script(const std::string& shell, const std::vector<Command>& table);

// Prints the script of shell, for "accounts" the account names of the
// folder's users_data, one a line, and for "slots" the named slots of
// user_name, one a line as the group, a tab and the name (nothing when there
// is no file or no readable table: completion stays quiet). Returns the exit
// status.
int completion(const std::string& shell, const std::vector<Command>& table, const Vault_Folder& folder,
               const std::string& user_name);

} // namespace cli
