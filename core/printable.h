#pragma once

#include <string>
#include <string_view>

namespace core {

// Text from a file as the command prints it: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 written as \xNN (C1 as \u00NN), so that
// nothing read from a file can move the cursor, clear or hide the screen,
// set the terminal's title or split one line of output into two. A backslash
// is written \\, so the escaping can always be undone: \x09 is a tab, \\x09
// the text "\x09".
std::string printable(std::string_view text);

} // namespace core
