#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text from a file as the command prints it: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 written as \xNN (C1 as \u00NN), so that
// nothing read from a file can move the cursor, clear or hide the screen,
// set the terminal's title or split one line of output into two.
std::string printable(std::string_view text);

} // namespace cli
