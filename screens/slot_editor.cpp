#include "screens/slot_editor.h"

#include "app/accessibility.h"
#include "app/action.h"
#include "app/clipboard.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "core/text.h"
#include "screens/about.h"
#include "screens/main_window.h"
#include "storage/vault.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace screens {

namespace slot_editor {

const Text& feature_name_note()
{
    static const Text note{"Note: Feature name is displayed on the button in the Main window",
                           {2, 75},
                           app::look::Font{"arial", 10},
                           app::look::orange};
    return note;
}

void Editor::build(const Shape& s, const QString& user, const QString& slot_id, const QStringList& values,
                   std::function<void()> save_action)
{
    using namespace app::look;
    shape = &s;
    user_name = user;
    slot = slot_id;
    window = app::windows::secondary(s.title, s.size);
    line = image_label(window, "line.png", s.line_at);
    heading = app::look::heading(window, s.heading, {"arial", 20, bold});
    about_icon = app::look::about_icon(window, {440, 0}, &Editor::open_about);
    for (const Row& row : s.rows) {
        if (const Field* field = std::get_if<Field>(&row))
            add(*field, values.value(static_cast<qsizetype>(entries.size())));
        else
            add(std::get<Text>(row));
    }
    storage_save_button = action_button(window, "Save", {30, s.buttons_y}, 8, "save", std::move(save_action));
    storage_clear_button =
        action_button(window, "Clear", {180, s.buttons_y}, 8, "clear", [this] { clear(); });
    storage_exit_button =
        action_button(window, "Exit", {330, s.buttons_y}, 8, "exit", [this] { exit_window(); });
    app::windows::show(window, s.take_focus);
}

void Editor::add(const Field& field, const QString& value)
{
    using namespace app::look;
    labels.push_back(field_label(window, field.label, field.label_at, field.label_colour));
    QLineEdit* entry = field.masked ? masked_field(window, {130, field.y}, field.chars)
                                    : entry_field(window, {130, field.y}, field.chars);
    app::accessibility::label_for(labels.back(), entry);
    entry->setText(value);
    if (entries.empty() && shape->feature_name_focus)
        entry->setFocus();
    // Read back, so that a copy gives exactly what the entry showed.
    const QString opening = entry->text();
    entries.push_back(entry);
    opening_values << opening;
    copy_buttons.push_back(field.copy_x == 0 ? nullptr
                                             : copy_button(window, {field.copy_x, field.y}, field.copy_name,
                                                           [opening] { copy_data(opening); }));
}

void Editor::add(const Text& text)
{
    const QFont toolkit = QApplication::font();
    labels.push_back(app::look::label(
        window, text.text, text.at,
        text.font.value_or(app::look::Font{toolkit.family(), toolkit.pointSize()}), text.colour));
}

QStringList Editor::texts() const
{
    QStringList list;
    for (const QLineEdit* entry : entries)
        list << entry->text();
    return list;
}

void Editor::save(const QStringList& texts)
{
    if (!shape->save_error_handled) {
        store(texts);
        return;
    }
    try {
        store(texts);
    } catch (const storage::Error& e) {
        app::log(e);
    }
}

void Editor::store(const QStringList& texts)
{
    std::vector<std::string> values;
    for (const QString& text : texts)
        values.push_back(core::utf8(text));
    {
        // The row stays uncommitted, and the file locked, while the box is open.
        storage::Connection db;
        storage::Transaction transaction(db);
        storage::save_slot(db, core::utf8(user_name), shape->group, core::utf8(slot), values);
        app::message_box::information("Success", "You have successfully updated the data");
        try {
            transaction.commit();
        } catch (const storage::Replaced& e) {
            // The file now under the name may hold the other machine's newer
            // row of this slot, so the change is not written over it unasked:
            // the user is told, and the editor keeps the texts for another Save.
            app::log(e);
            app::message_box::error(
                "Not Saved", "database.db was replaced by another copy (from a sync engine?) while the "
                             "Success box was open, so your change was not stored. The editor keeps what "
                             "you typed: press Save to store it in the new copy.");
            (main_window::object->*shape->refresh)(user_name);
            return;
        }
    }
    (main_window::object->*shape->refresh)(user_name);
    app::windows::close(window);
}

void Editor::clear()
{
    const std::vector<std::string> cleared = storage::cleared_values(shape->group);
    for (std::size_t i = 0; i < entries.size() && i < cleared.size(); ++i)
        entries[i]->setText(core::qt(cleared[i]));
    entries.front()->setFocus();
}

void Editor::exit_window()
{
    app::windows::close(window);
}

void Editor::copy_data(const QString& text)
{
    app::clipboard::copy(text);
}

void Editor::open_about()
{
    app::windows::open<About_Window>();
}

} // namespace slot_editor

} // namespace screens
