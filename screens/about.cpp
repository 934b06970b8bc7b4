/*
 * Builds the About window in its constructor. It is a secondary window holding a heading, a
 * picture, two text boxes for the greeting and the contact address, and two buttons, and it is
 * shown once every widget exists. View My Blog opens the blog address in a browser, and Exit
 * closes the window.
 */
#include "screens/about.h"

#include "app/accessibility.h"
#include "app/browser.h"
#include "app/look.h"
#include "app/windows.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace screens {

namespace {

// One style serves both buttons, differing only in the last field: View My Blog passes 0 and Exit
// passes 6.
app::look::Button_Style blue_button(int chars)
{
    return {{"georgia", 12, app::look::bold},
            {app::look::light_blue, app::look::black},
            app::look::Hover_Colours{app::look::pink, std::nullopt},
            app::look::Relief::groove,
            chars};
}

} // namespace

About_Window::About_Window()
{
    init_ui();
}

void About_Window::init_ui()
{
    using namespace app::look;
    window_about = app::windows::secondary("About", {600, 300});
    heading = app::look::heading(window_about, "About Me", {"georgia", 24, bold});
    my_label = image_label(window_about, "my_image.png", {5, 50});
    my_text = text_box(window_about, about_settings::greeting, {190, 50}, {50, 10}, {"georgia", 11}, white);
    email = label(window_about, "Email:", {200, 190}, {"arial", 10}, light_green);
    email_info = text_box(window_about, about_settings::contact_address, {240, 187}, {25, 3},
                          {"times new roman", 12, underline}, light_blue);
    // Pairs each label with the text box it names.
    app::accessibility::label_for(heading, my_text);
    app::accessibility::label_for(email, email_info);
    // redirect is static, so a plain function pointer is enough, whereas exit_window needs this
    // and is wrapped in a lambda.
    view_blog =
        button(window_about, "View My Blog", {360, 250}, blue_button(0), "redirect", &About_Window::redirect);
    exit_button = button(window_about, "Exit", {490, 250}, blue_button(6), "exit", [this] { exit_window(); });
    app::windows::show(window_about);
}

void About_Window::redirect()
{
    app::browser::open(about_settings::blog_address);
}

void About_Window::exit_window()
{
    app::windows::close(window_about);
}

} // namespace screens
