#include "screens/about.h"

#include "app/browser.h"
#include "app/look.h"
#include "app/windows.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A flat multi-line box that starts with a text and lets the user edit it;
// its size is counted in characters and lines of its font.
QPlainTextEdit* text_box(QWidget* window, const QString& text, QPoint at, QSize chars_lines, look::Font font,
                         QColor text_colour)
{
    auto* box = new QPlainTextEdit(window);
    const QFont qf = look::font(font);
    box->setFont(qf);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, look::black);
    palette.setColor(QPalette::Text, text_colour);
    box->setPalette(palette);
    box->setPlainText(text);
    box->move(at);
    const QFontMetrics metrics(qf);
    const int margin = 2 * static_cast<int>(box->document()->documentMargin());
    box->resize(chars_lines.width() * metrics.averageCharWidth() + margin,
                chars_lines.height() * metrics.lineSpacing() + margin);
    return box;
}

look::Button_Style blue_button(int chars)
{
    return {{"georgia", 12, look::bold},
            {look::light_blue, look::black},
            look::Hover_Colours{look::pink, std::nullopt},
            look::Relief::groove,
            chars};
}

} // namespace

About_Window::About_Window()
{
    init_ui();
}

void About_Window::init_ui()
{
    using namespace look;
    window_about = windows::secondary("About", {600, 300});
    heading = look::heading(window_about, "About Me", {"georgia", 24, bold});
    my_label = image_label(window_about, "my_image.png", {5, 50});
    my_text = text_box(window_about, about_settings::greeting, {190, 50}, {50, 10}, {"georgia", 11}, white);
    email = label(window_about, "Email:", {200, 190}, {"arial", 10}, light_green);
    email_info = text_box(window_about, about_settings::contact_address, {240, 187}, {25, 3},
                          {"times new roman", 12, underline}, light_blue);
    view_blog =
        button(window_about, "View My Blog", {360, 250}, blue_button(0), "redirect", &About_Window::redirect);
    exit_button = button(window_about, "Exit", {490, 250}, blue_button(6), "exit", [this] { exit_window(); });
    windows::show(window_about);
}

void About_Window::redirect()
{
    browser::open(about_settings::blog_address);
}

void About_Window::exit_window()
{
    windows::close(window_about);
}
