#pragma once

#include <QDir>
#include <QString>

// The program's padlock icon as files: the window icon and the menu icon.
namespace tools::icon_file {

// The window icon as an ICO file of 16, 32, 48 and 64 pixels, each drawn over
// `scale` times the pixels.
bool save_icon(const QDir& folder, const QString& name, int scale = 1);

// NxN/apps/org.vaultwell.Vaultwell.png under the icon theme folder.
bool save_theme_icons(const QDir& theme);

} // namespace tools::icon_file
