#include "tools/icon_file.h"

#include "tools/pictures.h"
#include "tools/resource_files.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace tools::icon_file {

using pictures::padlock_icon;
using resource_files::err;
using resource_files::save_png;
using resource_files::write_file;

// Written by hand rather than with Qt's ICO writer: that one stores a single image per file
// and leaves the padding of the transparency mask uninitialised, so its output varies per run.
// At `scale` 2 each size is drawn over twice the pixels, for screens with that pixel ratio.
bool save_icon(const QDir& folder, const QString& name, int scale)
{
    const QList<int> sizes = {16, 32, 48, 64};
    QByteArray directory;
    QByteArray images;
    const auto put16 = [](QByteArray& out, quint32 v) {
        out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    };
    const auto put32 = [&](QByteArray& out, quint32 v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };

    put16(directory, 0); // reserved
    put16(directory, 1); // type: icon
    put16(directory, quint32(sizes.size()));
    const quint32 first_offset = quint32(6 + 16 * sizes.size());
    for (int logical_size : sizes) {
        const QImage image = padlock_icon(logical_size, scale);
        const int size = image.width();
        const quint32 mask_stride = quint32((size + 31) / 32 * 4);
        QByteArray bitmap;
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        put32(bitmap, 40);
        put32(bitmap, quint32(size));
        put32(bitmap, quint32(2 * size));
        put16(bitmap, 1);  // planes
        put16(bitmap, 32); // bits per pixel
        put32(bitmap, 0);  // uncompressed
        put32(bitmap, quint32(size * size * 4) + mask_stride * quint32(size));
        for (int i = 0; i < 4; ++i)
            put32(bitmap, 0); // resolution and palette: unused
        // Rows run bottom to top, pixels as straight (not premultiplied) BGRA.
        for (int y = size - 1; y >= 0; --y) {
            for (int x = 0; x < size; ++x)
                put32(bitmap, image.pixel(x, y));
        }
        // The AND mask marks fully transparent pixels, for readers that ignore alpha.
        for (int y = size - 1; y >= 0; --y) {
            QByteArray row(mask_stride, '\0');
            for (int x = 0; x < size; ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
            }
            bitmap.append(row);
        }

        directory.append(char(size)).append(char(size));
        directory.append(char(0)).append(char(0)); // no palette, reserved
        put16(directory, 1);                       // planes
        put16(directory, 32);                      // bits per pixel
        put32(directory, quint32(bitmap.size()));
        put32(directory, first_offset + quint32(images.size()));
        images.append(bitmap);
    }
    return write_file(folder.filePath(name), directory + images);
}

// The same padlock as the window icon, at every size a desktop's menus and docks ask for.
bool save_theme_icons(const QDir& theme)
{
    bool ok = true;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder)) {
            err() << "cannot create " << theme.filePath(folder) << Qt::endl;
            ok = false;
            continue;
        }
        ok = save_png(padlock_icon(size), QDir(theme.filePath(folder)),
                      QStringLiteral("org.vaultwell.Vaultwell.png")) &&
             ok;
    }
    return ok;
}

} // namespace tools::icon_file
