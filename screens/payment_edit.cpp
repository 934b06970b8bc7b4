/*
 * Editor for one payment slot: card fields, then optional net-banking login fields under a
 * divider. A fixed Shape lays out six entry fields among the note and Text rows, and every action
 * is handed to a slot_editor::Editor. The constructor passes six opening texts to init_ui, which
 * builds the editor with a Save callback. Save reads the entries back in field order and passes
 * them to editor.save, which refreshes the main window's payment labels through
 * change_the_payment_box_name.
 */
#include "screens/payment_edit.h"

#include "screens/main_window.h"

namespace screens {

namespace {

using slot_editor::Field;
using slot_editor::Text;

// Made on first use: it copies the shared note, which need not exist yet
// while the program starts.
const slot_editor::Shape& shape()
{
    // The Text rows take no values, so the six values map in order to Feature Name, Card Number,
    // Name on Card, Expiry Date, Username and Password. The first entry gets focus as it is added,
    // while the window is shown without taking focus.
    static const slot_editor::Shape made{
        .group = storage::Group::payment,
        .title = "Store your Payment Information",
        .size = {475, 350},
        .heading = "Store your Information Safely",
        .line_at = {5, 240},
        .rows =
            {Field{.label = "Feature Name", .label_at = {13, 50}, .y = 50}, slot_editor::feature_name_note(),
             Field{.label = "Card Number",
                   .label_at = {20, 100},
                   .y = 100,
                   .copy_x = 320,
                   .copy_name = "Copy card number"},
             Field{.label = "Name on Card",
                   .label_at = {13, 125},
                   .y = 125,
                   .copy_x = 320,
                   .copy_name = "Copy name on card"},
             Field{.label = "Expiry Date",
                   .label_at = {35, 150},
                   .y = 150,
                   .copy_x = 320,
                   .copy_name = "Copy expiry date"},
             Text{.text = QString(95, '-'), .at = {0, 170}, .font = std::nullopt, .colour = app::look::white},
             Text{.text = "Net Banking Details (If Any)",
                  .at = {140, 185},
                  .font = app::look::Font{"arial", 10},
                  .colour = app::look::orange},
             Field{.label = "Username",
                   .label_at = {40, 210},
                   .y = 210,
                   .copy_x = 320,
                   .copy_name = "Copy user name"},
             Field{.label = "Password",
                   .label_at = {40, 235},
                   .y = 235,
                   .masked = true,
                   .copy_x = 320,
                   .copy_name = "Copy password"}},
        .buttons_y = 300,
        .feature_name_focus = true,
        .take_focus = false,
        .refresh = &Main_Window::change_the_payment_box_name,
        // A failed save keeps the editor open with what was typed, and says why on standard output.
        .save_error_handled = true};
    return made;
}

} // namespace

Payment_Window::Payment_Window(const QString& user_name, const QString& slot, const QString& feature_name,
                               const QString& card_number, const QString& name_on_card,
                               const QString& expiry_date, const QString& username, const QString& password)
{
    // The order must match the Field rows of the shape, so the net-banking fields come last.
    init_ui(user_name, slot, {feature_name, card_number, name_on_card, expiry_date, username, password});
}

void Payment_Window::init_ui(const QString& user_name, const QString& slot, const QStringList& values)
{
    // The Save callback holds this object.
    editor.build(shape(), user_name, slot, values, [this] { get_payment_data(); });
    // Points at the editor's own window, so it is null until the editor is built.
    window_edit_payment = editor.window;
}

void Payment_Window::get_payment_data()
{
    const QStringList t = editor.texts();
    // There are six Field rows, so texts holds exactly six entries in row order.
    update_payment_data(t[0], t[1], t[2], t[3], t[4], t[5]);
}

void Payment_Window::update_payment_data(const QString& feature_name, const QString& card_number,
                                         const QString& name_on_card, const QString& expiry_date,
                                         const QString& username, const QString& password)
{
    // With save_error_handled set, a storage error raised while storing is logged inside the
    // editor and does not reach this caller.
    editor.save({feature_name, card_number, name_on_card, expiry_date, username, password});
}

void Payment_Window::clear()
{
    editor.clear();
}

void Payment_Window::exit_window()
{
    editor.exit_window();
}

void Payment_Window::copy_data(const QString& text)
{
    // Static: it copies the given text to the clipboard through the shared editor helper.
    slot_editor::Editor::copy_data(text);
}

void Payment_Window::open_about()
{
    slot_editor::Editor::open_about();
}

} // namespace screens
