#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTextStream>

class QPainter;

// What every job of make_resources shares: its error stream, blank pictures
// that do not depend on the screen, and writing the files.
namespace tools::resource_files {

QTextStream& err();

// `scale` is the device pixel ratio the picture is drawn for: the image has that many pixels
// per unit of the drawing, which every picture is written in.
QImage blank_image(int width, int height, int scale = 1);

// Antialiased, and scaled so that the same shapes are drawn over more pixels.
void begin_painting(QPainter& painter, QImage& image, int scale = 1);

// Each says on err() what failed, and returns false.
bool write_file(const QString& path, const QByteArray& bytes);
bool save_png(const QImage& image, const QDir& folder, const QString& name);

} // namespace tools::resource_files
