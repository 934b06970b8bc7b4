#pragma once

#include <QString>
#include <functional>

namespace browser {

// Asks the system's default browser to open the address and returns at once,
// whatever the outcome.
void open(const QString& address);

// For tests: while a hook is set, addresses go to it instead.
void set_hook(std::function<void(const QString&)> hook);

} // namespace browser
