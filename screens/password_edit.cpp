/*
 * Editor for one password slot. A fixed Shape lays out five entry fields and the shared note, and
 * every action is handed to a slot_editor::Editor. The constructor passes the five opening texts
 * to init_ui, which builds the editor with a Save callback. Save reads the entries back in field
 * order and passes them to editor.save. After a successful save, the editor refreshes the main
 * window's password labels through change_the_password_box_name.
 */
#include "screens/password_edit.h"

#include "screens/main_window.h"

namespace screens {

namespace {

using slot_editor::Field;

// Made on first use: it copies the shared note, which need not exist yet
// while the program starts.
const slot_editor::Shape& shape()
{
    // Only Field rows take values, by position: the note is a Text row and takes none. Value 0
    // therefore goes to Feature Name and values 1 to 4 go to Username, Password and the two
    // references. No entry is given focus, but the window takes focus when shown.
    static const slot_editor::Shape made{
        .group = storage::Group::password,
        .title = "Store your passwords",
        .size = {475, 300},
        .heading = "Store your Passwords Safely",
        .line_at = {5, 190},
        .rows = {Field{.label = "Feature Name", .label_at = {10, 50}, .y = 50},
                 slot_editor::feature_name_note(),
                 Field{.label = "Username",
                       .label_at = {40, 100},
                       .y = 100,
                       .copy_x = 320,
                       .copy_name = "Copy user name"},
                 Field{.label = "Password",
                       .label_at = {40, 130},
                       .y = 130,
                       .masked = true,
                       .copy_x = 320,
                       .copy_name = "Copy password"},
                 Field{.label = "Reference - 1",
                       .label_at = {20, 160},
                       .y = 160,
                       .copy_x = 320,
                       .copy_name = "Copy reference 1",
                       .label_colour = app::look::light_pink},
                 Field{.label = "Reference - 2",
                       .label_at = {20, 190},
                       .y = 190,
                       .copy_x = 320,
                       .copy_name = "Copy reference 2",
                       .label_colour = app::look::bright_cyan}},
        .buttons_y = 250,
        .feature_name_focus = false,
        .take_focus = true,
        .refresh = &Main_Window::change_the_password_box_name};
    return made;
}

} // namespace

Password_Window::Password_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                                 const QString& username, const QString& password, const QString& reference_1,
                                 const QString& reference_2)
{
    // The list order must match the Field rows of the shape: feature name first, then the four
    // fields.
    init_ui(user_name, slot, {feature_name, username, password, reference_1, reference_2});
}

void Password_Window::init_ui(const QString& user_name, const QString& slot, const QStringList& values)
{
    // The Save callback holds this object, so Save acts on this window's editor.
    editor.build(shape(), user_name, slot, values, [this] { get_data(); });
    // The same window the editor built and owns.
    window_edit_password = editor.window;
}

void Password_Window::get_data()
{
    const QStringList t = editor.texts();
    // There are five Field rows, so texts holds exactly five entries in row order.
    update_password_data(t[0], t[1], t[2], t[3], t[4]);
}

void Password_Window::update_password_data(const QString& feature_name, const QString& username,
                                           const QString& password, const QString& reference_1,
                                           const QString& reference_2)
{
    // Whether a storage error here is caught or passed on depends on the shape's
    // save_error_handled flag.
    editor.save({feature_name, username, password, reference_1, reference_2});
}

void Password_Window::clear()
{
    editor.clear();
}

void Password_Window::exit()
{
    editor.exit_window();
}

// Static: it copies whatever text it is given, without needing a window.
void Password_Window::copy_data(const QString& text)
{
    slot_editor::Editor::copy_data(text);
}

void Password_Window::open_about()
{
    slot_editor::Editor::open_about();
}

} // namespace screens
