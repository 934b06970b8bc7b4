#pragma once

#include "cli/folder.h"

#include <string>

namespace cli {

// Puts one field of a slot (by id or name; the field by its word) on the
// clipboard for timeout_seconds, then clears it. An unknown field of a slot
// given by id, and a session without a clipboard, are found before the
// password is asked. By default it returns once a process of its own holds
// the value (see clip::hold_in_background); with wait it holds the value
// itself (see clip::hold) and, ended by a signal, clears the clipboard and
// then ends as the signal does.
int clip_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot,
              const std::string& field, int timeout_seconds, bool wait);

} // namespace cli
