#pragma once

#include <string>

namespace cli {

// Asks for the account password on standard error and reads it from the
// terminal without echo, or as one line of standard input when that is not a
// terminal. Throws Failure when nothing can be read.
std::string ask_password(const std::string& user_name);

} // namespace cli
