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

namespace {

// Every editor that exists, so that a save can tell the other editors of its
// slot what it stored. Never destroyed, so that an editor that outlives the
// statics at exit can still leave it.
std::vector<Editor*>& editors()
{
    static auto* all = new std::vector<Editor*>;
    return *all;
}

} // namespace

Editor::Editor()
{
    editors().push_back(this);
}

Editor::~Editor()
{
    std::erase(editors(), this);
}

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
    std::vector<std::string> stored_row{core::utf8(slot_id)};
    for (const QString& value : values)
        stored_row.push_back(core::utf8(value));
    seen = storage::slot_as_shown(s.group, stored_row);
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
    const std::string user = core::utf8(user_name);
    const std::string id = core::utf8(slot);
    std::optional<std::vector<std::string>> changed;
    bool replaced = false;
    {
        // The write lock is taken at once, so that the row stays as compared
        // until the commit; it stays uncommitted, and the file locked, while
        // "Success" is open.
        storage::Connection db;
        storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
        changed = storage::slot_change(db, user, shape->group, id, seen, values);
        if (!changed) {
            storage::save_slot(db, user, shape->group, id, values);
            const std::vector<std::string> now = storage::shown_slot(db, user, shape->group, id);
            app::message_box::information("Success", "You have successfully updated the data");
            try {
                transaction.commit();
                // Another editor of this slot in this program saves over this
                // save as before: the later save decides.
                for (Editor* other : editors())
                    if (other != this && other->shape && other->shape->group == shape->group &&
                        other->user_name == user_name && other->slot == slot)
                        other->seen = now;
            } catch (const storage::Replaced& e) {
                app::log(e);
                replaced = true;
            }
        }
    }
    if (changed) {
        // Nothing was written and the file is free again while the user reads.
        seen = std::move(*changed);
        app::message_box::error("Not Saved",
                                "This slot was changed by another program since the editor opened, so your "
                                "change was not stored. The editor keeps what you typed: press Save again to "
                                "store it over the other change.");
        (main_window::object->*shape->refresh)(user_name);
        return;
    }
    if (replaced) {
        // The file now under the name may hold the other machine's newer
        // row of this slot, so the change is not written over it unasked:
        // the user is told, and the editor keeps the texts for another Save,
        // which stores them in the new file.
        app::message_box::error("Not Saved",
                                "database.db was replaced by another copy (from a sync engine?) while the "
                                "Success box was open, so your change was not stored. The editor keeps what "
                                "you typed: press Save to store it in the new copy.");
        (main_window::object->*shape->refresh)(user_name);
        storage::Connection db;
        seen = storage::shown_slot(db, user, shape->group, id);
        return;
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
