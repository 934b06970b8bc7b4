/*
 * Draws the program's icons and pictures as vector shapes into transparent images. Every public
 * function follows the same order: blank_image sized in drawing units times `scale`, then
 * begin_painting, which turns on antialiasing and scales the painter so the drawing stays in those
 * units, then the shapes, then painter.end() before the image is returned. The helpers in the
 * anonymous namespace hold the parts used twice: the padlock for padlock_icon and about_picture,
 * the face for both faces, and the green disc for both player buttons.
 */
#include "tools/pictures.h"

#include "app/look.h"
#include "tools/resource_files.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::pictures {

using resource_files::begin_painting;
using resource_files::blank_image;

namespace {

// The padlock is drawn in a unit square scaled to `box`, so the window icon sizes and the
// About picture share one drawing. `shadow` paints the same shapes as a soft dark silhouette.
void draw_padlock(QPainter& painter, const QRectF& box, bool shadow = false)
{
    // Only the width is read, so `box` is taken as square. For box (0, 0, 32, 32), at(0.30, 0.48)
    // gives (9.6, 15.36).
    const qreal s = box.width();
    const auto at = [&](qreal x, qreal y) { return QPointF(box.x() + x * s, box.y() + y * s); };

    QPainterPath shackle;
    shackle.moveTo(at(0.30, 0.48));
    shackle.lineTo(at(0.30, 0.31));
    // The arc's rectangle is a circle of diameter 0.4 around (0.50, 0.31). Starting at 180 degrees
    // puts its first point at (0.30, 0.31), where the left leg ends. Sweeping -180 runs over the
    // top to (0.70, 0.31).
    shackle.arcTo(QRectF(at(0.30, 0.11), at(0.70, 0.51)), 180.0, -180.0);
    // Both legs stop at 0.48, below the body's top edge at 0.44, so the body drawn next hides
    // their ends.
    shackle.lineTo(at(0.70, 0.48));

    QLinearGradient steel(at(0.25, 0.0), at(0.75, 0.0));
    steel.setColorAt(0.0, QColor(0x70, 0x70, 0x78));
    steel.setColorAt(0.35, QColor(0xD8, 0xD8, 0xDC));
    steel.setColorAt(1.0, QColor(0x80, 0x80, 0x88));
    const QColor shadow_colour(0, 0, 0, 110);
    painter.setBrush(Qt::NoBrush);
    // Flat caps suffice because the ends are covered. At 32 pixels the stroke is 0.11 * 32 = 3.52
    // wide.
    painter.setPen(QPen(shadow ? QBrush(shadow_colour) : QBrush(steel), 0.11 * s, Qt::SolidLine, Qt::FlatCap,
                        Qt::RoundJoin));
    painter.drawPath(shackle);

    const QRectF body(at(0.13, 0.44), at(0.87, 0.95));
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0.0, app::look::gold);
    metal.setColorAt(1.0, app::look::orange);
    // Keeps the outline at least one pixel: at 16 pixels, 0.035 * 16 = 0.56 becomes 1.0.
    const qreal outline = std::max<qreal>(1.0, 0.035 * s);
    if (shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow_colour);
    } else {
        painter.setPen(QPen(QColor(0xB0, 0x6A, 0x00), outline));
        painter.setBrush(metal);
    }
    // Insetting by half the outline keeps the stroke inside `body` rather than half outside it.
    // The shadow gets the same inset, so its silhouette matches.
    const qreal adjust = outline / 2;
    painter.drawRoundedRect(body.adjusted(adjust, adjust, -adjust, -adjust), 0.09 * s, 0.09 * s);
    // The shadow needs no keyhole, since the real padlock is painted over it.
    if (shadow)
        return;

    QPainterPath keyhole;
    keyhole.addEllipse(at(0.50, 0.64), 0.075 * s, 0.075 * s);
    QPainterPath slot;
    slot.moveTo(at(0.465, 0.66));
    slot.lineTo(at(0.535, 0.66));
    slot.lineTo(at(0.565, 0.84));
    slot.lineTo(at(0.435, 0.84));
    slot.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4A, 0x2C, 0x00));
    // The slot's top at 0.66 lies inside the circle (0.64 ± 0.075), so the union fills as one
    // shape.
    painter.drawPath(keyhole.united(slot));
}

// Drawn in a 32-unit square. The edge reaches 16 + 14.6 + 0.6 = 31.2, pen included. The gradient's
// centre sits up and left at (12, 10) as a highlight.
void draw_face(QPainter& painter)
{
    QRadialGradient skin(QPointF(12, 10), 20);
    skin.setColorAt(0.0, QColor(0xFF, 0xF0, 0x80));
    skin.setColorAt(0.55, app::look::gold);
    skin.setColorAt(1.0, QColor(0xF5, 0xB0, 0x00));
    painter.setPen(QPen(QColor(0xC0, 0x80, 0x00), 1.2));
    painter.setBrush(skin);
    painter.drawEllipse(QPointF(16, 16), 14.6, 14.6);
}

const QColor face_ink(0x3A, 0x22, 0x00);

// Drawn in a 28-unit square: a radius 13 disc around (14, 14). The gradient runs from y 1 to 27,
// the disc's top to its bottom.
void draw_round_button(QPainter& painter)
{
    QLinearGradient green(QPointF(0, 1), QPointF(0, 27));
    green.setColorAt(0.0, QColor(0x5C, 0xD6, 0x7A));
    green.setColorAt(1.0, QColor(0x1E, 0x8C, 0x3C));
    painter.setPen(QPen(QColor(0xB8, 0xF0, 0xC4), 1.0));
    painter.setBrush(green);
    painter.drawEllipse(QPointF(14, 14), 13, 13);
}

} // namespace

QImage padlock_icon(int size, int scale)
{
    QImage image = blank_image(size, size, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_padlock(painter, QRectF(0, 0, size, size));
    painter.end();
    // The other pictures return the premultiplied format from blank_image unchanged.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage about_icon(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    // Uses the same circle and highlight as draw_face, in blues.
    QRadialGradient fill(QPointF(12, 10), 20);
    fill.setColorAt(0.0, QColor(0xE4, 0xF4, 0xFA));
    fill.setColorAt(0.6, app::look::light_blue);
    fill.setColorAt(1.0, app::look::sky_blue);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(16, 16), 14.6, 14.6);

    // A serif lower-case "i", so it does not read as a "1" or an "l".
    const QColor ink(0x0B, 0x2A, 0x4A);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(16, 8.8), 2.3, 2.3);
    QPainterPath glyph;
    glyph.setFillRule(Qt::WindingFill); // overlapping parts must not cancel out
    // The stem spans x 14.2 to 17.8 and the foot spans 11.8 to 20.2; both are centred on 16. The
    // top serif reaches left only.
    glyph.addRoundedRect(QRectF(14.2, 12.8, 3.6, 11.2), 0.6, 0.6);
    glyph.addRoundedRect(QRectF(12.2, 12.8, 4.0, 2.0), 0.5, 0.5);
    glyph.addRoundedRect(QRectF(11.8, 22.4, 8.4, 2.0), 0.5, 0.5);
    painter.drawPath(glyph);
    painter.end();
    return image;
}

QImage back_icon(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    // The path has two open subpaths: the shaft, and a chevron whose tip (7, 16) is the shaft's
    // end. It is stroked only, hence NoBrush.
    QPainterPath arrow;
    arrow.moveTo(26, 16);
    arrow.lineTo(7, 16);
    arrow.moveTo(15, 8);
    arrow.lineTo(7, 16);
    arrow.lineTo(15, 24);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xF4, 0xFA, 0xFF), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
    painter.end();
    return image;
}

QImage copy_icon(int scale)
{
    QImage image = blank_image(18, 18, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    const QColor edge(0x5E, 0x6A, 0x78);
    // Half-pixel offsets keep the one-pixel edges crisp at this size.
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(QColor(0xC4, 0xCE, 0xD8));
    // The back sheet is drawn first. The front sheet, offset by (5, 4), covers its lower right.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 9, 11), 1.2, 1.2);
    painter.setBrush(QColor(0xFA, 0xFC, 0xFF));
    painter.drawRoundedRect(QRectF(6.5, 5.5, 9, 11), 1.2, 1.2);
    painter.setPen(QPen(QColor(0x8A, 0x98, 0xA8), 1.0));
    for (qreal y : {8.5, 11.0, 13.5})
        painter.drawLine(QPointF(9, y), QPointF(y < 13 ? 13 : 11.5, y));
    painter.end();
    return image;
}

QImage decorative_line(int scale)
{
    QImage image = blank_image(465, 3, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    // The gradient is transparent at both ends, so the rule fades out over the first and last 12
    // percent.
    QLinearGradient gradient(0, 0, 465, 0);
    gradient.setColorAt(0.0, QColor(0xFF, 0xA5, 0x00, 0));
    gradient.setColorAt(0.12, app::look::orange);
    gradient.setColorAt(0.5, app::look::gold);
    gradient.setColorAt(0.88, app::look::orange);
    gradient.setColorAt(1.0, QColor(0xFF, 0xA5, 0x00, 0));
    // A full-strength middle row with faint rows around it reads as a soft, thin rule.
    const qreal opacity[] = {0.35, 1.0, 0.35};
    for (int row = 0; row < 3; ++row) {
        painter.setOpacity(opacity[row]);
        painter.fillRect(QRectF(0, row, 465, 1), gradient);
    }
    painter.end();
    return image;
}

QImage happy_face(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_face(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face_ink);
    // The eyes sit at 16 ± 4.5. The smile's control point at y 27.5 lies below its ends, so the
    // curve bows downward.
    painter.drawEllipse(QPointF(11.5, 12.5), 1.8, 2.6);
    painter.drawEllipse(QPointF(20.5, 12.5), 1.8, 2.6);
    QPainterPath smile;
    smile.moveTo(9.2, 18.6);
    smile.quadTo(16, 27.5, 22.8, 18.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(face_ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(smile);
    painter.end();
    return image;
}

QImage sorry_face(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_face(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face_ink);
    painter.drawEllipse(QPointF(11.5, 13.5), 1.7, 2.3);
    painter.drawEllipse(QPointF(20.5, 13.5), 1.7, 2.3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(face_ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    // Brows raised at the inner ends: the usual shorthand for sadness.
    painter.drawLine(QPointF(8.2, 10.2), QPointF(13.2, 8.2));
    painter.drawLine(QPointF(18.8, 8.2), QPointF(23.8, 10.2));
    QPainterPath frown;
    frown.moveTo(10.2, 24.2);
    // The control point at y 17.2 lies above the ends, so the mouth bows upward.
    frown.quadTo(16, 17.2, 21.8, 24.2);
    painter.setPen(QPen(face_ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(frown);

    QPainterPath tear;
    // Four curves run from the tip (22.6, 16) down the right side, round the bottom at y 22.3 and
    // back to the tip. They put the tear just under the right eye, whose lowest point is y 15.8.
    tear.moveTo(22.6, 16.0);
    tear.cubicTo(23.4, 18.0, 24.6, 19.0, 24.6, 20.3);
    tear.cubicTo(24.6, 21.5, 23.7, 22.3, 22.6, 22.3);
    tear.cubicTo(21.5, 22.3, 20.6, 21.5, 20.6, 20.3);
    tear.cubicTo(20.6, 19.0, 21.8, 18.0, 22.6, 16.0);
    QLinearGradient water(QPointF(0, 16), QPointF(0, 22.3));
    water.setColorAt(0.0, app::look::light_blue);
    water.setColorAt(1.0, QColor(0x3C, 0x96, 0xDC));
    painter.setPen(QPen(QColor(0x1E, 0x5A, 0x9A), 0.8));
    painter.setBrush(water);
    painter.drawPath(tear);
    painter.end();
    return image;
}

QImage about_picture(int scale)
{
    QImage image = blank_image(180, 180, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    const QPointF centre(90, 90);

    // Vault door: a steel disc with a rim, a ring of bolts and hinges on the left.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x40, 0x48));
    // The hinges are drawn before the disc: its left edge at x 3 covers their right parts, leaving
    // the outer ends showing.
    painter.drawRoundedRect(QRectF(2, 50, 14, 22), 3, 3);
    painter.drawRoundedRect(QRectF(2, 108, 14, 22), 3, 3);

    QRadialGradient steel(QPointF(70, 62), 120);
    steel.setColorAt(0.0, QColor(0xC6, 0xCD, 0xD4));
    steel.setColorAt(0.6, QColor(0x7E, 0x88, 0x93));
    steel.setColorAt(1.0, QColor(0x48, 0x50, 0x5A));
    painter.setPen(QPen(QColor(0x2A, 0x30, 0x36), 4));
    painter.setBrush(steel);
    // With the 4-unit pen, the rim reaches 90 + 85 + 2 = 177 of 180.
    painter.drawEllipse(centre, 85, 85);

    QRadialGradient inner(QPointF(78, 70), 90);
    inner.setColorAt(0.0, QColor(0xA8, 0xB1, 0xBA));
    inner.setColorAt(1.0, QColor(0x5E, 0x68, 0x73));
    painter.setPen(QPen(QColor(0x3A, 0x42, 0x4A), 3));
    painter.setBrush(inner);
    painter.drawEllipse(centre, 64, 64);

    painter.setPen(QPen(QColor(0x30, 0x36, 0x3C), 1.2));
    painter.setBrush(QColor(0xDC, 0xE2, 0xE8));
    for (int i = 0; i < 12; ++i) {
        // The angles fall half a step off the hours: i = 0 gives 15 degrees and each step adds 30.
        // A radius of 75 places the bolts between the inner disc (64) and the rim (85).
        const double angle = (i + 0.5) * std::numbers::pi / 6.0;
        painter.drawEllipse(centre + QPointF(75 * std::cos(angle), 75 * std::sin(angle)), 4.2, 4.2);
    }

    const qreal size = 104;
    // The lock box spans y 34.88 to 138.88, set 0.53 of its size above the centre rather than 0.5.
    const QRectF lock_box(centre.x() - size / 2, centre.y() - 0.53 * size, size, size);
    // The shadow goes first, offset by (3, 4), so the padlock drawn next covers all but its lower
    // right edge.
    draw_padlock(painter, lock_box.translated(3, 4), true);
    draw_padlock(painter, lock_box);
    painter.end();
    return image;
}

QImage play_button(int scale)
{
    QImage image = blank_image(28, 28, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_round_button(painter);
    // Shifted right of centre: a triangle centred on its box looks off to the left.
    QPainterPath triangle;
    // The triangle's centroid is ((10.8 + 20.4 + 10.8) / 3, 14), which equals the disc's centre
    // (14, 14).
    triangle.moveTo(10.8, 8.2);
    triangle.lineTo(20.4, 14.0);
    triangle.lineTo(10.8, 19.8);
    triangle.closeSubpath();
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(triangle);
    painter.end();
    return image;
}

QImage pause_button(int scale)
{
    QImage image = blank_image(28, 28, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_round_button(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Whole-pixel edges keep the bars crisp.
    painter.drawRoundedRect(QRectF(9.0, 8.0, 4.0, 12.0), 1.0, 1.0);
    painter.drawRoundedRect(QRectF(15.0, 8.0, 4.0, 12.0), 1.0, 1.0);
    painter.end();
    return image;
}

} // namespace tools::pictures
