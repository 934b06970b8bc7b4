/*
 * Builds the password generator window and fills a result row each time Generate is pressed. The
 * five radio options sit in a QButtonGroup with ids 1 to 5. option() reads the checked id, and
 * generate_the_password passes the length to the matching generate_k, which draws from
 * core::generator::alphabet(k). Each press first removes the previous result row, and the copy
 * button of the new row holds the text that row shows. Clear resets the length to 5, unchecks
 * every option and removes the row.
 */
#include "screens/generate.h"

#include "app/accessibility.h"
#include "app/clipboard.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "core/generator.h"
#include "screens/about.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace screens {

namespace {

// Shown in the result row when Generate is pressed with no option checked.
const QString no_option_text = QStringLiteral("Sorry an Error Occurred Try Again ");

} // namespace

Generate_Window::Generate_Window()
{
    init_ui();
}

void Generate_Window::init_ui()
{
    using namespace app::look;
    window_generate = app::windows::secondary("Generate Password", {500, 500});
    heading = app::look::heading(window_generate, "Generate Password", {"arial", 18, bold});
    background_image = image_label(window_generate, "line.png", {0, 400});
    about_icon = app::look::about_icon(window_generate, {470, 0}, &Generate_Window::open_about);
    happy = label_with_image(window_generate, "Make your password more safer ", "happy.png", false, {70, 40},
                             {"Maiandra GD", 14}, white);
    password_length_label = label(window_generate, "Password Length", {5, 120}, {"timesnewroman", 12}, white);
    password_length = number_selector(window_generate, {140, 123}, 4, 5, 500);
    app::accessibility::label_for(password_length_label, password_length);
    radio_1 = app::look::option(window_generate, "(Weaker Password) Only Lowercase Letters", {10, 145}, red);
    radio_2 =
        app::look::option(window_generate, "(Weaker Password) Only Uppercase Letters", {10, 185}, coral_red);
    radio_3 = app::look::option(window_generate, "(Weak Password) Only Letters", {10, 225}, amber);
    radio_4 =
        app::look::option(window_generate, "(Strong Password) Only Letters and digits", {10, 265}, lime);
    radio_5 = app::look::option(window_generate, "(Stronger Password) Letters, Digits and Symbols", {10, 305},
                                emerald);
    // One option value: selecting one deselects the others.
    options_ = new QButtonGroup(window_generate);
    // The group is parented to the window, so it goes when the window does. Ids follow the order
    // radio_1 to radio_5, so id k selects generate_k in the switch below.
    int k = 0;
    for (QRadioButton* r : {radio_1, radio_2, radio_3, radio_4, radio_5})
        options_->addButton(r, ++k);
    generate_button = action_button(window_generate, "Generate", {30, 460}, 10, "generate",
                                    [this] { generate_the_password(); });
    clear_button = action_button(window_generate, "Clear", {190, 460}, 10, "clear", [this] { clear_data(); });
    exit_button = action_button(window_generate, "Exit", {360, 460}, 10, "exit", [this] { exit_window(); });
    app::windows::show(window_generate, false);
}

int Generate_Window::option() const
{
    // QButtonGroup::checkedId gives -1 when no button is checked, and max turns that into 0. For
    // example, -1 becomes 0 while 3 stays 3.
    return std::max(options_->checkedId(), 0);
}

void Generate_Window::generate_the_password()
{
    // Text typed into the selector but not yet taken is settled first, so the
    // length used is always the one the selector then shows.
    password_length->interpretText();
    const int length = password_length->value();
    QString result;
    switch (option()) {
    case 1:
        result = generate_1(length);
        break;
    case 2:
        result = generate_2(length);
        break;
    case 3:
        result = generate_3(length);
        break;
    case 4:
        result = generate_4(length);
        break;
    case 5:
        result = generate_5(length);
        break;
    // Option 0, meaning no selection, puts the error text in the result row instead of a password.
    default:
        result = no_option_text;
    }

    // The old row is removed first, so each press leaves exactly one row.
    remove_result_row();
    show_label = app::look::label(window_generate, "Your Password is :  ", {5, 380}, {"timesnewroman", 12},
                                  app::look::white);
    show_password = app::look::read_only_field(window_generate, result, {150, 380}, 30, {"arial", 12});
    app::accessibility::label_for(show_label, show_password);
    // result is captured by value, so Copy hands over exactly the text shown in this row.
    copy_button =
        app::look::copy_button(window_generate, {430, 380}, "Copy password", [result] { copy_data(result); });
    // Widgets made after the window is shown must be shown by hand.
    show_label->show();
    show_password->show();
    copy_button->show();
}

void Generate_Window::clear_data()
{
    // 5 is the length the window resets to.
    password_length->setValue(5);
    // An exclusive group keeps one option checked; let go of it for a moment.
    options_->setExclusive(false);
    if (QAbstractButton* checked = options_->checkedButton())
        checked->setChecked(false);
    options_->setExclusive(true);
    // The result row goes too, so no old password stays on screen.
    remove_result_row();
}

void Generate_Window::copy_data(const QString& text)
{
    // The success box is shown before the text reaches the clipboard.
    app::message_box::information("Success", "You have copied your password successfully");
    app::clipboard::copy(text);
}

void Generate_Window::exit_window()
{
    app::windows::close(window_generate);
}

void Generate_Window::open_about()
{
    app::windows::open<About_Window>();
}

void Generate_Window::remove_result_row()
{
    app::windows::focus_leaves(show_password);
    app::windows::focus_leaves(copy_button);
    // Deleting a null pointer does nothing, so this also runs before any row exists.
    delete show_label;
    delete show_password;
    delete copy_button;
    show_label = nullptr;
    show_password = nullptr;
    // Null members mark that no row is shown.
    copy_button = nullptr;
}

QString Generate_Window::generate_1(int length)
{
    // Each generate_k differs only in the alphabet number it passes on.
    return core::generator::draw(core::generator::alphabet(1), length);
}

QString Generate_Window::generate_2(int length)
{
    return core::generator::draw(core::generator::alphabet(2), length);
}

QString Generate_Window::generate_3(int length)
{
    return core::generator::draw(core::generator::alphabet(3), length);
}

QString Generate_Window::generate_4(int length)
{
    return core::generator::draw(core::generator::alphabet(4), length);
}

QString Generate_Window::generate_5(int length)
{
    return core::generator::draw(core::generator::alphabet(5), length);
}

} // namespace screens
