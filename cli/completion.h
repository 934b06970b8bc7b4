#pragma once

#include "cli/command_table.h"

#include <string>
#include <vector>

namespace cli {

// The completion script of shell ("bash", "zsh" or "fish"), made from the
// command table: commands, options, option values, field words by group,
// slot ids, and account names read through "completion accounts".
std::string completion_script(const std::string& shell, const std::vector<Command>& table);

} // namespace cli
