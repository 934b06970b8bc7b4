#pragma once

#include "app/hook.h"

#include <QString>

namespace app::clipboard {

// Replaces the system clipboard by the text, marked as a secret so that
// clipboard managers keep no history of it.
void copy(const QString& text);

// For tests: while a function set here is in place, copies go to it instead.
Hook<const QString&>& hook();

} // namespace app::clipboard
