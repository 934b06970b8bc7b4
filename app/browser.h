#pragma once

#include "app/hook.h"

#include <QString>

namespace app::browser {

// Asks the system's default browser to open the address and returns at once,
// whatever the outcome.
void open(const QString& address);

// For tests: while a function set here is in place, addresses go to it instead.
Hook<const QString&>& hook();

} // namespace app::browser
