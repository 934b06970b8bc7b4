#include "tools/resource_files.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>

namespace tools::resource_files {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

QImage blank_image(int width, int height, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Fixed 72 dpi: otherwise the pHYs chunk follows whatever screen the run happens to see.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

void begin_painting(QPainter& painter, QImage& image, int scale)
{
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same shapes drawn over more pixels: sharp at that ratio, not an enlarged 1x image.
    if (scale != 1)
        painter.scale(scale, scale);
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        err() << "cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

bool save_png(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QImageWriter writer(path, "png");
    writer.setQuality(0); // the smallest file: for PNG, quality only trades speed for size
    if (!writer.write(image)) {
        err() << "cannot write " << path << ": " << writer.errorString() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace tools::resource_files
