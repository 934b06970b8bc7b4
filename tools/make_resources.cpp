// make_resources: draws Vaultwell's icons and pictures and synthesises its background music.
//
//     make_resources OUTPUT_FOLDER [ICON_THEME_FOLDER]
//
// With a second folder it also writes the application icon for the desktop's icon theme there,
// as ICON_THEME_FOLDER/NxN/apps/org.vaultwell.Vaultwell.png.
//
// The output is committed under resources/, so every run must give the same bytes: nothing
// here depends on the clock, on random numbers or on the fonts installed (glyphs are drawn as
// shapes).

#include "tools/icon_file.h"
#include "tools/music_file.h"
#include "tools/pictures.h"
#include "tools/resource_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

using tools::resource_files::err;
using tools::resource_files::save_png;
using tools::resource_files::write_file;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        err() << "usage: make_resources OUTPUT_FOLDER [ICON_THEME_FOLDER]" << Qt::endl;
        return 2;
    }
    QDir folder(arguments[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        err() << "cannot create " << arguments[1] << Qt::endl;
        return 1;
    }

    bool ok = true;
    // Every picture twice: as the program names it, and drawn at twice the size as NAME@2x
    // beside it, which the windows show where the screen has two device pixels to a pixel.
    for (int scale : {1, 2}) {
        const auto name = [scale](const char* base, const char* suffix) {
            return QLatin1String(base) + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) +
                   QLatin1String(suffix);
        };
        ok = tools::icon_file::save_icon(folder, name("icon", ".ico"), scale) && ok;
        ok = save_png(tools::pictures::about_icon(scale), folder, name("about", ".png")) && ok;
        ok = save_png(tools::pictures::back_icon(scale), folder, name("back", ".png")) && ok;
        ok = save_png(tools::pictures::copy_icon(scale), folder, name("copy", ".png")) && ok;
        ok = save_png(tools::pictures::decorative_line(scale), folder, name("line", ".png")) && ok;
        ok = save_png(tools::pictures::happy_face(scale), folder, name("happy", ".png")) && ok;
        ok = save_png(tools::pictures::sorry_face(scale), folder, name("sorry", ".png")) && ok;
        ok = save_png(tools::pictures::about_picture(scale), folder, name("my_image", ".png")) && ok;
        ok = save_png(tools::pictures::play_button(scale), folder, name("play_button", ".png")) && ok;
        ok = save_png(tools::pictures::pause_button(scale), folder, name("pause_button", ".png")) && ok;
    }
    ok =
        write_file(folder.filePath(QStringLiteral("pleasant.wav")), tools::music_file::pleasant_wave()) && ok;
    if (arguments.size() == 3)
        ok = tools::icon_file::save_theme_icons(QDir(arguments[2])) && ok;
    return ok ? 0 : 1;
}
