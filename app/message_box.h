#pragma once

#include "app/hook.h"

#include <QString>

namespace app::message_box {

enum class Kind
{
    error,
    warning,
    information
};

struct Box
{
    Kind kind;
    QString title;
    QString text;
};

// Modal boxes with one OK button; each returns when the user has dismissed it.
void error(const QString& title, const QString& text);
void warning(const QString& title, const QString& text);
void information(const QString& title, const QString& text);

// For tests: while a function set here is in place no box is shown; it is
// called where the box would be open, so it can act before the box is dismissed.
Hook<const Box&>& hook();

} // namespace app::message_box
