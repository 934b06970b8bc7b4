#pragma once

#include "storage/database.h"

#include <functional>
#include <optional>
#include <string>

namespace cli {

// Asks user_name's password as export does, then runs read on the database
// of folder, opened read-only, once the login check lets the account in.
// Storage errors become Failure; read sees nothing of a refused login.
void with_account(const std::string& folder, const std::string& user_name,
                  const std::function<void(storage::Connection&)>& read);

// One password of the generator's option (1 to 5) and length (5 to 500); a
// value out of range is a Usage_Error.
int generate(int option, int length);

// The slots of the account, one line each: slot id, group, feature name.
int list_slots(const std::string& folder, const std::string& user_name, bool all);

// The fields of one slot as "name: value" lines, or field's value alone.
// An unknown slot or field is a Usage_Error, found before the password is asked.
int show_slot(const std::string& folder, const std::string& user_name, const std::string& slot,
              bool show_password, const std::optional<std::string>& field);

} // namespace cli
