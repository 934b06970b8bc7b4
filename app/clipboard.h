#pragma once

#include <QString>
#include <functional>

namespace clipboard {

// Replaces the system clipboard by the text, marked as a secret so that
// clipboard managers keep no history of it.
void copy(const QString& text);

// For tests: while a hook is set, copies go to it instead.
void set_hook(std::function<void(const QString&)> hook);

} // namespace clipboard
