#include "app/resources.h"

#include "app/file_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>
#include <stdexcept>

namespace resources {

namespace {

const QString resource_folder = QStringLiteral("resources/");

} // namespace

// A picture of resources/ as the file now holds it. Decoding is the costly
// part, so the pixels are kept and used again while the file is the same one,
// unchanged; a window that shows a missing picture is not built.
QPixmap picture(const QString& name)
{
    struct Decoded
    {
        app::File_Identity file;
        QPixmap pixmap;
    };
    static QHash<QString, Decoded> decoded;
    const QString path = QFileInfo(resource_folder + name).absoluteFilePath();
    const std::optional<app::File_Identity> file = app::file_identity(QFile::encodeName(path).toStdString());
    auto it = decoded.constFind(path);
    if (file && it != decoded.constEnd() && it->file == *file)
        return it->pixmap;
    QPixmap pixmap(path);
    if (pixmap.isNull())
        throw std::runtime_error("cannot read " + (resource_folder + name).toStdString());
    if (file)
        decoded.insert(path, {*file, pixmap});
    return pixmap;
}

// The program icon of every window, as the file now holds it. The file holds
// several sizes for the window manager to choose from.
QIcon program_icon()
{
    static QIcon icon;
    static QString read_from;
    static std::optional<app::File_Identity> read_file;
    const QString path = QFileInfo(resource_folder + QStringLiteral("icon.ico")).absoluteFilePath();
    const std::optional<app::File_Identity> file = app::file_identity(QFile::encodeName(path).toStdString());
    if (!file || path != read_from || file != read_file) {
        picture(QStringLiteral("icon.ico")); // checked as a picture first
        icon = QIcon(path);
        read_from = path;
        read_file = file;
    }
    return icon;
}

} // namespace resources
