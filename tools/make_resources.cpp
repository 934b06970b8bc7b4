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

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

const QColor orange(0xFF, 0xA5, 0x00);
const QColor gold(0xFF, 0xD7, 0x00);
const QColor light_blue(0xAD, 0xD8, 0xE6);
const QColor sky_blue(0x87, 0xCE, 0xEB);

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// `scale` is the device pixel ratio the picture is drawn for: the image has that many pixels
// per unit of the drawing, which every picture below is written in.
QImage blank_image(int width, int height, int scale = 1)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Fixed 72 dpi: otherwise the pHYs chunk follows whatever screen the run happens to see.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

void begin_painting(QPainter& painter, QImage& image, int scale = 1)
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

// The padlock is drawn in a unit square scaled to `box`, so the window icon sizes and the
// About picture share one drawing. `shadow` paints the same shapes as a soft dark silhouette.
void draw_padlock(QPainter& painter, const QRectF& box, bool shadow = false)
{
    const qreal s = box.width();
    const auto at = [&](qreal x, qreal y) { return QPointF(box.x() + x * s, box.y() + y * s); };

    QPainterPath shackle;
    shackle.moveTo(at(0.30, 0.48));
    shackle.lineTo(at(0.30, 0.31));
    shackle.arcTo(QRectF(at(0.30, 0.11), at(0.70, 0.51)), 180.0, -180.0);
    shackle.lineTo(at(0.70, 0.48));

    QLinearGradient steel(at(0.25, 0.0), at(0.75, 0.0));
    steel.setColorAt(0.0, QColor(0x70, 0x70, 0x78));
    steel.setColorAt(0.35, QColor(0xD8, 0xD8, 0xDC));
    steel.setColorAt(1.0, QColor(0x80, 0x80, 0x88));
    const QColor shadow_colour(0, 0, 0, 110);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shadow ? QBrush(shadow_colour) : QBrush(steel), 0.11 * s, Qt::SolidLine, Qt::FlatCap,
                        Qt::RoundJoin));
    painter.drawPath(shackle);

    const QRectF body(at(0.13, 0.44), at(0.87, 0.95));
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0.0, gold);
    metal.setColorAt(1.0, orange);
    const qreal outline = std::max<qreal>(1.0, 0.035 * s);
    if (shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow_colour);
    } else {
        painter.setPen(QPen(QColor(0xB0, 0x6A, 0x00), outline));
        painter.setBrush(metal);
    }
    const qreal adjust = outline / 2;
    painter.drawRoundedRect(body.adjusted(adjust, adjust, -adjust, -adjust), 0.09 * s, 0.09 * s);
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
    painter.drawPath(keyhole.united(slot));
}

QImage padlock_icon(int size, int scale = 1)
{
    QImage image = blank_image(size, size, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_padlock(painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Written by hand rather than with Qt's ICO writer: that one stores a single image per file
// and leaves the padding of the transparency mask uninitialised, so its output varies per run.
// At `scale` 2 each size is drawn over twice the pixels, for screens with that pixel ratio.
bool save_icon(const QDir& folder, const QString& name, int scale = 1)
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

QImage about_icon(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    QRadialGradient fill(QPointF(12, 10), 20);
    fill.setColorAt(0.0, QColor(0xE4, 0xF4, 0xFA));
    fill.setColorAt(0.6, light_blue);
    fill.setColorAt(1.0, sky_blue);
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
    QLinearGradient gradient(0, 0, 465, 0);
    gradient.setColorAt(0.0, QColor(0xFF, 0xA5, 0x00, 0));
    gradient.setColorAt(0.12, orange);
    gradient.setColorAt(0.5, gold);
    gradient.setColorAt(0.88, orange);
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

void draw_face(QPainter& painter)
{
    QRadialGradient skin(QPointF(12, 10), 20);
    skin.setColorAt(0.0, QColor(0xFF, 0xF0, 0x80));
    skin.setColorAt(0.55, gold);
    skin.setColorAt(1.0, QColor(0xF5, 0xB0, 0x00));
    painter.setPen(QPen(QColor(0xC0, 0x80, 0x00), 1.2));
    painter.setBrush(skin);
    painter.drawEllipse(QPointF(16, 16), 14.6, 14.6);
}

const QColor face_ink(0x3A, 0x22, 0x00);

QImage happy_face(int scale)
{
    QImage image = blank_image(32, 32, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_face(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face_ink);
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
    frown.quadTo(16, 17.2, 21.8, 24.2);
    painter.setPen(QPen(face_ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(frown);

    QPainterPath tear;
    tear.moveTo(22.6, 16.0);
    tear.cubicTo(23.4, 18.0, 24.6, 19.0, 24.6, 20.3);
    tear.cubicTo(24.6, 21.5, 23.7, 22.3, 22.6, 22.3);
    tear.cubicTo(21.5, 22.3, 20.6, 21.5, 20.6, 20.3);
    tear.cubicTo(20.6, 19.0, 21.8, 18.0, 22.6, 16.0);
    QLinearGradient water(QPointF(0, 16), QPointF(0, 22.3));
    water.setColorAt(0.0, light_blue);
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
    painter.drawRoundedRect(QRectF(2, 50, 14, 22), 3, 3);
    painter.drawRoundedRect(QRectF(2, 108, 14, 22), 3, 3);

    QRadialGradient steel(QPointF(70, 62), 120);
    steel.setColorAt(0.0, QColor(0xC6, 0xCD, 0xD4));
    steel.setColorAt(0.6, QColor(0x7E, 0x88, 0x93));
    steel.setColorAt(1.0, QColor(0x48, 0x50, 0x5A));
    painter.setPen(QPen(QColor(0x2A, 0x30, 0x36), 4));
    painter.setBrush(steel);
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
        const double angle = (i + 0.5) * std::numbers::pi / 6.0;
        painter.drawEllipse(centre + QPointF(75 * std::cos(angle), 75 * std::sin(angle)), 4.2, 4.2);
    }

    const qreal size = 104;
    const QRectF lock_box(centre.x() - size / 2, centre.y() - 0.53 * size, size, size);
    draw_padlock(painter, lock_box.translated(3, 4), true);
    draw_padlock(painter, lock_box);
    painter.end();
    return image;
}

void draw_round_button(QPainter& painter)
{
    QLinearGradient green(QPointF(0, 1), QPointF(0, 27));
    green.setColorAt(0.0, QColor(0x5C, 0xD6, 0x7A));
    green.setColorAt(1.0, QColor(0x1E, 0x8C, 0x3C));
    painter.setPen(QPen(QColor(0xB8, 0xF0, 0xC4), 1.0));
    painter.setBrush(green);
    painter.drawEllipse(QPointF(14, 14), 13, 13);
}

QImage play_button(int scale)
{
    QImage image = blank_image(28, 28, scale);
    QPainter painter;
    begin_painting(painter, image, scale);
    draw_round_button(painter);
    // Shifted right of centre: a triangle centred on its box looks off to the left.
    QPainterPath triangle;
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

// Background music: a slow arpeggio on the C major pentatonic scale over a soft bass line.
// Every note starts and ends inside the loop with a zero envelope, so the file repeats
// seamlessly.
QByteArray pleasant_wave()
{
    constexpr int sample_rate = 22050;
    constexpr double step_seconds = 0.375; // eighth notes at 80 bpm
    constexpr int steps = 16;
    constexpr int loop_length = int(steps * step_seconds * sample_rate);

    struct Note
    {
        double start;
        double length;
        int midi;
        double gain;
    };
    std::vector<Note> notes;
    const int melody[steps] = {60, 64, 67, 69, 67, 64, 62, 64, 57, 60, 64, 67, 62, 64, 67, 72};
    for (int i = 0; i < steps; ++i) {
        const double start = i * step_seconds;
        // Notes ring over the next ones, but never past the end of the loop.
        const double length = std::min(4 * step_seconds, steps * step_seconds - start);
        notes.push_back({start, length, melody[i], 0.55});
    }
    const int bass[4] = {48, 45, 43, 50};
    for (int i = 0; i < 4; ++i)
        notes.push_back({i * 4 * step_seconds, 4 * step_seconds, bass[i], 0.45});

    constexpr int attack = sample_rate / 50;  // 20 ms
    constexpr int release = sample_rate / 20; // 50 ms
    std::vector<double> mix(loop_length, 0.0);
    for (const Note& note : notes) {
        const double frequency = 440.0 * std::pow(2.0, (note.midi - 69) / 12.0);
        const int first = int(std::lround(note.start * sample_rate));
        const int count = std::min(int(std::lround(note.length * sample_rate)), loop_length - first);
        for (int n = 0; n <= count && first + n < loop_length; ++n) {
            const double t = double(n) / sample_rate;
            // sin^2 ramps are exactly zero at both ends of the note.
            double envelope = std::exp(-1.6 * t);
            if (n < attack)
                envelope *= std::pow(std::sin(0.5 * std::numbers::pi * n / attack), 2);
            if (count - n < release)
                envelope *= std::pow(std::sin(0.5 * std::numbers::pi * (count - n) / release), 2);
            const double phase = 2.0 * std::numbers::pi * frequency * t;
            mix[first + n] += note.gain * envelope * (std::sin(phase) + 0.18 * std::sin(2 * phase));
        }
    }

    double peak = 0.0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? 0.45 * 32767.0 / peak : 0.0;

    const quint32 data_bytes = quint32(loop_length) * 2;
    QByteArray wave;
    const auto put16 = [&](quint32 v) { wave.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto put32 = [&](quint32 v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    wave.append("RIFF");
    put32(36 + data_bytes);
    wave.append("WAVE");
    wave.append("fmt ");
    put32(16);              // format chunk size
    put16(1);               // PCM
    put16(1);               // mono
    put32(sample_rate);     // frames per second
    put32(sample_rate * 2); // bytes per second
    put16(2);               // bytes per frame
    put16(16);              // bits per sample
    wave.append("data");
    put32(data_bytes);
    for (double v : mix)
        put16(quint32(quint16(std::int16_t(std::lround(v * scale)))));
    return wave;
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

} // namespace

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
        ok = save_icon(folder, name("icon", ".ico"), scale) && ok;
        ok = save_png(about_icon(scale), folder, name("about", ".png")) && ok;
        ok = save_png(back_icon(scale), folder, name("back", ".png")) && ok;
        ok = save_png(copy_icon(scale), folder, name("copy", ".png")) && ok;
        ok = save_png(decorative_line(scale), folder, name("line", ".png")) && ok;
        ok = save_png(happy_face(scale), folder, name("happy", ".png")) && ok;
        ok = save_png(sorry_face(scale), folder, name("sorry", ".png")) && ok;
        ok = save_png(about_picture(scale), folder, name("my_image", ".png")) && ok;
        ok = save_png(play_button(scale), folder, name("play_button", ".png")) && ok;
        ok = save_png(pause_button(scale), folder, name("pause_button", ".png")) && ok;
    }
    ok = write_file(folder.filePath(QStringLiteral("pleasant.wav")), pleasant_wave()) && ok;
    if (arguments.size() == 3)
        ok = save_theme_icons(QDir(arguments[2])) && ok;
    return ok ? 0 : 1;
}
