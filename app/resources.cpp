#include "app/resources.h"

#include "app/file_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <optional>
#include <stdexcept>

namespace app::resources {

namespace {

const QString resource_folder = QStringLiteral("resources/");

// A file of resources/ as it now holds it, drawn for `ratio` device pixels to a pixel, or a
// null pixmap when it cannot be read. Decoding is the costly part, so the pixels are kept and
// used again while the file is the same one, unchanged.
QPixmap decoded(const QString& name, qreal ratio = 1)
{
    struct Decoded
    {
        app::File_Identity file;
        QPixmap pixmap;
    };
    static QHash<QString, Decoded> kept;
    const QString path = QFileInfo(resource_folder + name).absoluteFilePath();
    const std::optional<app::File_Identity> file = app::file_identity(QFile::encodeName(path).toStdString());
    auto it = kept.constFind(path);
    if (file && it != kept.constEnd() && it->file == *file)
        return it->pixmap;
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(ratio);
    if (file && !pixmap.isNull())
        kept.insert(path, {*file, pixmap});
    return pixmap;
}

// NAME.ext as NAME@2x.ext.
QString twice_the_size(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name + QStringLiteral("@2x") : name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
}

} // namespace

// A window that shows a missing picture is not built, on any screen: the ordinary file is
// required even where the larger one is shown, which alone may be missing.
QPixmap picture(const QString& name, qreal device_pixel_ratio)
{
    const QPixmap ordinary = decoded(name);
    if (ordinary.isNull())
        throw std::runtime_error("cannot read " + (resource_folder + name).toStdString());
    if (device_pixel_ratio > 1) {
        const QPixmap larger = decoded(twice_the_size(name), 2);
        if (!larger.isNull())
            return larger;
    }
    return ordinary;
}

QPixmap picture(const QString& name, const QWidget* widget)
{
    return picture(name, widget->devicePixelRatioF());
}

// The program icon of every window, as the files now hold it. Each file holds several sizes
// for the window manager to choose from; a screen with a ratio above 1 gets the larger ones too.
QIcon program_icon()
{
    const auto identity = [](const QString& name) {
        return app::file_identity(
            QFile::encodeName(QFileInfo(resource_folder + name).absoluteFilePath()).toStdString());
    };
    struct Read
    {
        QString from;
        std::optional<app::File_Identity> file;
        std::optional<app::File_Identity> larger_file;
        bool larger = false;
    };
    static QIcon icon;
    static std::optional<Read> read;
    const QString ico = QStringLiteral("icon.ico");
    const QString larger_ico = twice_the_size(ico);
    const bool larger = qGuiApp->devicePixelRatio() > 1;
    const Read now{QFileInfo(resource_folder + ico).absoluteFilePath(), identity(ico),
                   larger ? identity(larger_ico) : std::nullopt, larger};
    if (!now.file || !read || now.from != read->from || now.file != read->file ||
        now.larger_file != read->larger_file || now.larger != read->larger) {
        picture(ico); // checked as a picture first
        icon = QIcon(now.from);
        if (larger && !decoded(larger_ico).isNull())
            icon.addFile(QFileInfo(resource_folder + larger_ico).absoluteFilePath());
        read = now;
    }
    return icon;
}

} // namespace app::resources
