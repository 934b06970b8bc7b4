#pragma once

#include "cli/command_table.h"

#include <vector>

namespace cli {

// account create, reset, passwd and delete: one command whose first argument
// names the action.
std::vector<Command> account_commands();

} // namespace cli
