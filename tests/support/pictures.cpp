/*
 * Compares drawn pictures with small tolerances rather than byte for byte. difference walks two
 * same-sized images pixel by pixel and gathers the largest channel gap and the count of differing
 * pixels. same_picture turns that into a yes or no with a reason. same_picture_files reads every
 * image of each file and compares them pair by pair, in order.
 */
#include "tests/support/pictures.h"

#include <QImageReader>
#include <QList>
#include <algorithm>
#include <cstdlib>

namespace test_support {

qsizetype allowed_differing_pixels(const QImage& picture)
{
    // The area is taken in qsizetype, not int. For a 32x32 icon: 16 + 1024 / 100 = 16 + 10 = 26
    // pixels.
    return 16 + qsizetype(picture.width()) * picture.height() / 100;
}

Picture_Difference difference(const QImage& a, const QImage& b)
{
    Picture_Difference d;
    // A size mismatch returns at once, with max_channel and pixels left at 0.
    if (a.size() != b.size()) {
        d.same_size = false;
        return d;
    }
    // Both images are converted to one layout, so each scan line of either can be read as QRgb
    // words side by side.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Equal words, or two fully transparent pixels, are no difference at all.
            if (p[col] == q[col] || (qAlpha(p[col]) == 0 && qAlpha(q[col]) == 0))
                continue;
            // A pixel's difference is its largest gap over the four channels: alpha 200 against
            // 203 with red 10 against 12 gives 3.
            const int most = std::max(
                {std::abs(qAlpha(p[col]) - qAlpha(q[col])), std::abs(qRed(p[col]) - qRed(q[col])),
                 std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col]))});
            d.max_channel = std::max(d.max_channel, most);
            ++d.pixels;
        }
    }
    return d;
}

bool same_picture(const QImage& a, const QImage& b, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (a.isNull() || b.isNull())
        return fail(QStringLiteral("a picture could not be read"));
    const Picture_Difference d = difference(a, b);
    if (!d.same_size)
        return fail(QStringLiteral("%1x%2 against %3x%4")
                        .arg(a.width())
                        .arg(a.height())
                        .arg(b.width())
                        .arg(b.height()));
    // Either limit fails on its own: one pixel off by 5 levels fails, and so do 27 pixels off by 1
    // in a 32x32 icon.
    if (d.max_channel > max_channel_difference || d.pixels > allowed_differing_pixels(a))
        return fail(QStringLiteral("%1 pixels differ, by up to %2 levels of a channel (allowed: %3 pixels, "
                                   "%4 levels)")
                        .arg(d.pixels)
                        .arg(d.max_channel)
                        .arg(allowed_differing_pixels(a))
                        .arg(max_channel_difference));
    return true;
}

namespace {

QList<QImage> images_of(const QString& file)
{
    QList<QImage> images;
    QImageReader reader(file);
    // No orientation transform is applied, so both files are compared as their pixels are stored.
    reader.setAutoTransform(false);
    // Reads each image of the file in turn. A read that fails ends the list, so an unreadable file
    // gives an empty one.
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image);
    } while (reader.jumpToNextImage());
    return images;
}

} // namespace

bool same_picture_files(const QString& a, const QString& b, QString* why)
{
    const QList<QImage> first = images_of(a);
    const QList<QImage> second = images_of(b);
    // An unreadable file or a different number of images fails before any pixel is compared.
    if (first.isEmpty() || second.isEmpty() || first.size() != second.size()) {
        if (why)
            *why = QStringLiteral("%1 images against %2").arg(first.size()).arg(second.size());
        return false;
    }
    for (qsizetype i = 0; i < first.size(); ++i) {
        QString reason;
        if (!same_picture(first[i], second[i], &reason)) {
            if (why)
                *why = first.size() == 1 ? reason : QStringLiteral("image %1: %2").arg(i + 1).arg(reason);
            return false;
        }
    }
    return true;
}

} // namespace test_support
