#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// The files of resources/ as the windows show them, read again only when a
// file changed (as the music does with its file, by its identity).
namespace app::resources {

// A picture of resources/ as the file now holds it, for a screen of `device_pixel_ratio`
// device pixels to a pixel: above 1 it is the picture drawn at twice the size (NAME@2x.png)
// with ratio 2, so it covers the same pixels, or NAME.png where that file is missing or
// unreadable. Throws when NAME.png cannot be read.
QPixmap picture(const QString& name, qreal device_pixel_ratio = 1);

// The same, for the screen `widget` is shown on (or will be, before it is shown).
QPixmap picture(const QString& name, const QWidget* widget);

// The program icon of every window, as resources/icon.ico now holds it; where a screen has a
// ratio above 1, with the sizes of icon@2x.ico added.
QIcon program_icon();

} // namespace app::resources
