#pragma once

#include <QImage>

// The pictures the windows show, drawn as shapes (no fonts), each at a device
// pixel ratio `scale`.
namespace tools::pictures {

// The padlock of the window icon and the menu icon, size pixels square.
QImage padlock_icon(int size, int scale = 1);

QImage about_icon(int scale);
QImage back_icon(int scale);
QImage copy_icon(int scale);
QImage decorative_line(int scale);
QImage happy_face(int scale);
QImage sorry_face(int scale);
QImage about_picture(int scale);
QImage play_button(int scale);
QImage pause_button(int scale);

} // namespace tools::pictures
