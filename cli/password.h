#pragma once

#include <string>

namespace cli {

// Asks for the account password on standard error and reads it from the
// terminal without echo, or as one line of standard input when that is not a
// terminal. Throws Failure when nothing can be read.
std::string ask_password(const std::string& user_name);

// Asks on standard error and reads one line from the terminal without echo.
// Throws Failure when nothing can be read.
std::string ask_without_echo(const std::string& prompt);

} // namespace cli
