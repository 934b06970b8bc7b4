#pragma once

#include "app/look.h"

#include <QSize>
#include <QString>

class QWidget;

namespace app::look {

// What a natural size is kept for: a label, or a button of one relief.
enum class Sized
{
    label,
    flat_button,
    groove_button,
    raised_button
};

Sized sized_button(Relief relief);

// The size the widget asks for, kept by its kind, font and text; only the
// texts a window is built with come here, never what a user stored.
QSize natural_size(const QWidget* widget, Sized kind, const Font& font, const QString& text);

} // namespace app::look
