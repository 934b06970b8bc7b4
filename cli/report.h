#pragma once

#include "cli/folder.h"

#include <optional>
#include <string>

namespace cli {

// Reads the passwords of user_name's named slots and prints one line per
// finding (reused, weak, empty, and with a breach list, breached), each
// naming the slot by id and name, and a summary; or with json one document.
// Never a password or a digest. Returns status::found when something was
// found, else status::done; changes nothing.
int report(const Vault_Folder& folder, const std::string& user_name,
           const std::optional<std::string>& breach_file, bool json);

} // namespace cli
