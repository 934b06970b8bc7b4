#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The files of resources/ as the windows show them, read again only when a
// file changed (as the music does with its file, by its identity).
namespace resources {

// A picture of resources/ as the file now holds it; throws when it cannot be read.
QPixmap picture(const QString& name);

// The program icon of every window, as resources/icon.ico now holds it.
QIcon program_icon();

} // namespace resources
