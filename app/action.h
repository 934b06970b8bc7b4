#pragma once

#include <functional>

namespace app {

// Runs one user action. An error the action does not handle ends the action
// here: it is reported on standard error with the action's name, and the
// event loop goes on.
void run_action(const char* name, const std::function<void()>& action);

} // namespace app
