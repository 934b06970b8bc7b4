#pragma once

#include <exception>
#include <functional>

namespace app {

// Runs one user action. An error the action does not handle ends the action
// here: it is reported on standard error with the action's name, and the
// event loop goes on.
void run_action(const char* name, const std::function<void()>& action);

// Writes an error an action handles as one line on standard output. Its text
// may carry names from the file, so control characters are escaped as the
// command-line tool escapes them.
void log(const std::exception& error);

} // namespace app
