#include "screens/address_edit.h"

#include "screens/main_window.h"

namespace screens {

namespace {

using slot_editor::Field;

// Made on first use: it copies the shared note, which need not exist yet
// while the program starts.
const slot_editor::Shape& shape()
{
    // As a function-local static, it is built once, on the first call, with initialisation that is
    // safe across threads. The two address lines are 30 characters wide and have their copy
    // buttons at x 410, while the shorter fields have theirs at 320.
    static const slot_editor::Shape made{
        .group = storage::Group::address,
        .title = "Store your address",
        .size = {475, 350},
        .heading = "Store your Information Safely",
        .line_at = {5, 240},
        .rows =
            {Field{.label = "Feature Name", .label_at = {10, 50}, .y = 50}, slot_editor::feature_name_note(),
             Field{.label = "Address Line 1",
                   .label_at = {5, 100},
                   .y = 100,
                   .chars = 30,
                   .copy_x = 410,
                   .copy_name = "Copy address line 1"},
             Field{.label = "Address Line 2",
                   .label_at = {5, 125},
                   .y = 125,
                   .chars = 30,
                   .copy_x = 410,
                   .copy_name = "Copy address line 2"},
             Field{.label = "Town/City",
                   .label_at = {40, 150},
                   .y = 150,
                   .copy_x = 320,
                   .copy_name = "Copy town or city"},
             Field{.label = "District",
                   .label_at = {60, 175},
                   .y = 175,
                   .copy_x = 320,
                   .copy_name = "Copy district"},
             Field{
                 .label = "State", .label_at = {75, 200}, .y = 200, .copy_x = 320, .copy_name = "Copy state"},
             Field{.label = "Pin Code",
                   .label_at = {45, 225},
                   .y = 225,
                   .copy_x = 320,
                   .copy_name = "Copy pin code"}},
        .buttons_y = 300,
        .feature_name_focus = true,
        .take_focus = true,
        .refresh = &Main_Window::change_the_address_box_name};
    return made;
}

} // namespace

Address_Window::Address_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                               const QString& line_1, const QString& line_2, const QString& city,
                               const QString& district, const QString& state, const QString& pin_code)
{
    // The braced list becomes the QStringList of values, in row order.
    address_ui(user_name, slot, {feature_name, line_1, line_2, city, district, state, pin_code});
}

void Address_Window::address_ui(const QString& user_name, const QString& slot, const QStringList& values)
{
    // window_edit_address is copied from the editor only after build, so it is set only once the
    // window exists.
    editor.build(shape(), user_name, slot, values, [this] { get_data(); });
    window_edit_address = editor.window;
}

void Address_Window::get_data()
{
    // t[0] to t[6] follow the same row order as the constructor's values.
    const QStringList t = editor.texts();
    update_address_data(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
}

void Address_Window::update_address_data(const QString& feature_name, const QString& line_1,
                                         const QString& line_2, const QString& city, const QString& district,
                                         const QString& state, const QString& pin_code)
{
    editor.save({feature_name, line_1, line_2, city, district, state, pin_code});
}

void Address_Window::clear()
{
    editor.clear();
}

void Address_Window::exit_window()
{
    editor.exit_window();
}

void Address_Window::copy_data(const QString& text)
{
    // The copy goes through the editor's static member and uses none of this window's state.
    slot_editor::Editor::copy_data(text);
}

} // namespace screens
