#pragma once

#include "storage/database.h"

#include <exception>
#include <functional>
#include <string>

namespace app {

// Runs one user action. An error the action does not handle ends the action
// here: it is reported on standard error with the action's name, and the
// event loop goes on.
void run_action(const char* name, const std::function<void()>& action);

// How the program shows a storage error, wherever it is shown: the reason
// alone, since every window works on database.db in the program's folder.
// The text may carry names from the file, so control characters are escaped
// as the command-line tool escapes them.
std::string error_text(const storage::Error& error);

// Writes an error an action handles as one line on standard output.
void log(const std::exception& error);
void log(const storage::Error& error);

} // namespace app
