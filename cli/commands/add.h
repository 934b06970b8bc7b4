#pragma once

#include "cli/command_table.h"

namespace cli {

// add USER GROUP: names the first empty slot of the group.
Command add_command();

} // namespace cli
