#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text with every byte that a terminal could take as a command written
// as \xNN instead: the C0 controls (tab and line feed included), DEL, the C1
// controls and bytes that are not UTF-8. Everything else, backslashes
// included, is left as it is, so ordinary values print unchanged.
std::string printable(std::string_view text);

} // namespace cli
