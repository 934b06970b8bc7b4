#pragma once

#include <QImage>
#include <QString>

// Drawn pictures compared as a user would see them, not byte for byte. The
// raster engine's conversions between premultiplied and straight alpha differ
// in their rounding from one processor to another, so the same drawing code
// gives a few semi-transparent pixels that are a level or two apart on
// another machine. Two pictures count as the same when
// - they have the same size, and
// - no channel of any pixel differs by more than max_channel_difference, and
// - at most allowed_differing_pixels(picture) pixels differ at all.
// A changed picture (another colour, a moved or missing stroke, another size)
// fails at least one of these.
namespace test_support {

inline constexpr int max_channel_difference = 4;

// 16 pixels plus one in a hundred: the few pixels that another processor's
// rounding moves, in the smallest icon as in the largest picture.
qsizetype allowed_differing_pixels(const QImage& picture);

struct Picture_Difference
{
    bool same_size = true;
    int max_channel = 0;  // the largest difference of one channel, 0 to 255
    qsizetype pixels = 0; // how many pixels differ at all
};

// Compared as straight-alpha ARGB, whatever the formats the images are in; a
// fully transparent pixel counts as the same whatever colour it holds.
Picture_Difference difference(const QImage& a, const QImage& b);

// Whether a and b count as the same picture; otherwise why not, in why.
bool same_picture(const QImage& a, const QImage& b, QString* why = nullptr);

// The same for two picture files (PNG, or every image of an ICO file).
bool same_picture_files(const QString& a, const QString& b, QString* why = nullptr);

} // namespace test_support
