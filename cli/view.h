#pragma once

#include "cli/folder.h"

#include <optional>
#include <string>

namespace cli {

// One password of the generator's option (1 to 5) and length (5 to 500).
int generate(int option, int length);

// The slots of the account, one line each: slot id, group, feature name; or
// with json one document.
int list_slots(const Vault_Folder& folder, const std::string& user_name, bool all, bool json);

// The named slots whose feature name, username or first reference holds
// text, without regard to case, in list's form.
int search_slots(const Vault_Folder& folder, const std::string& user_name, const std::string& text,
                 bool json);

// The fields of one slot (an id or a name) as "name: value" lines, or the
// value of field alone, exactly as stored when standard output is not a
// terminal. An unknown field of a slot given by id is a Usage_Error found
// before the password is asked.
int show_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot,
              bool show_password, const std::optional<std::string>& field, bool json);

} // namespace cli
