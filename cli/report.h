#pragma once

#include <optional>
#include <string>

namespace cli {

// Reads the passwords of user_name's named slots and prints one line per
// finding (reused, weak, empty, and with a breach list, breached) and a
// summary; never a password or a digest. Returns 0 when nothing was found
// and 1 when something was; changes nothing.
int report(const std::string& folder, const std::string& user_name,
           const std::optional<std::string>& breach_file);

} // namespace cli
