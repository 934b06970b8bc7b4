/*
 * Builds the account deletion window and deletes the account once the typed password passes the
 * account rules. init_ui lays out the labels, two masked fields and three buttons, whose handlers
 * call back into the object through this. delete_account reads the stored password and lets
 * core::account_rules decide on a refusal. If there is none, it deletes inside a transaction and
 * closes the window after the success box. Storage errors are logged rather than shown.
 */
#include "screens/delete_window.h"

#include "app/accessibility.h"
#include "app/action.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "core/account_rules.h"
#include "core/text.h"
#include "screens/about.h"
#include "storage/accounts.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace screens {

Delete_Window::Delete_Window(const QString& user) : user_name(user)
{
    init_ui();
}

void Delete_Window::init_ui()
{
    using namespace app::look;
    const Font label_font{"timesnewroman", 12};
    const Button_Style delete_style{
        {"consolas", 13, bold}, {red, light_green}, Hover_Colours{light_green, red}, Relief::groove, 20};
    // The window is made first because every later widget is placed on it.
    window_delete = app::windows::primary("Delete users's Account", {460, 290});
    heading = app::look::heading(window_delete, "Delete Your Account", {"arial", 20, bold});
    background_image = image_label(window_delete, "line.png", {5, 180});
    about_icon = app::look::about_icon(window_delete, {425, 0}, &Delete_Window::open_about);
    sorry = label_with_image(window_delete, "  We are sorry to see you go", "sorry.png", true, {100, 40},
                             {"Maiandra GD", 14}, white);
    note = label(window_delete, "Note: You cannot recover your account once deleted", {2, 100}, {"arial", 12},
                 orange);
    password = label(window_delete, "Password", {62, 140}, label_font, white);
    password_entry = masked_field(window_delete, {140, 140});
    retype_password = label(window_delete, "Retype Password", {10, 170}, label_font, white);
    retype_password_entry = masked_field(window_delete, {140, 170});
    app::accessibility::label_for(password, password_entry);
    app::accessibility::label_for(retype_password, retype_password_entry);
    // The handler reads the member user_name when the button is pressed, not a copy made here.
    delete_button = button(window_delete, "Delete your Account", {20, 240}, delete_style, "delete",
                           [this] { delete_user(user_name); });
    clear_button = action_button(window_delete, "Clear", {240, 240}, 8, "clear", [this] { clear(); });
    exit_button = action_button(window_delete, "Exit", {350, 240}, 8, "exit", [this] { exit_window(); });
    app::windows::show(window_delete);
    password_entry->setFocus();
}

void Delete_Window::delete_user(const QString& user)
{
    // Passes the texts of both fields as they are when the button is pressed; the checks happen in
    // delete_account.
    delete_account(user, password_entry->text(), retype_password_entry->text());
}

void Delete_Window::delete_account(const QString& user, const QString& password_text, const QString& retyped)
{
    const std::string name = core::utf8(user);
    // Both are optional so that a failed connect or lookup leaves them empty instead of ending the
    // method.
    std::optional<storage::Connection> db;
    std::optional<std::string> stored;
    try {
        db.emplace();
        stored = storage::stored_password(*db, name);
    } catch (const storage::Error& e) {
        // Without a stored digest the password test below refuses.
        app::log(e);
    }

    const std::string typed = core::utf8(password_text);
    // The refusal is decided from the typed text, its retyped copy and whether the typed text
    // matches the stored one. Any refusal shows its own text, and nothing is deleted.
    if (const auto refusal = core::account_rules::deletion_refusal(
            typed, core::utf8(retyped), storage::is_stored_password(stored, typed))) {
        app::message_box::error("Error while deleting Account", core::qt(*refusal));
        return;
    }

    try {
        storage::Transaction transaction(*db);
        storage::delete_account(*db, name);
        // All or nothing: a failing step leaves the account whole, since the
        // transaction rolls back when it ends uncommitted. Committed before
        // "Success" so the box never reports a deletion that did not happen.
        transaction.commit();
    } catch (const storage::Error& e) {
        app::log(e);
        // On a storage error only the log line is written; no box appears and the window stays
        // open.
        return;
    }
    // The connection is closed before the success box is shown.
    db.reset();
    app::message_box::information("Success",
                                  "You have successfully deleted you account we are sorry to see you go. "
                                  "Press Ok to exit the application");
    app::windows::close(window_delete);
}

void Delete_Window::clear()
{
    password_entry->clear();
    retype_password_entry->clear();
    // Focus returns to the first field so the user can type again.
    password_entry->setFocus();
}

void Delete_Window::exit_window()
{
    app::windows::close(window_delete);
}

void Delete_Window::open_about()
{
    app::windows::open<About_Window>();
}

} // namespace screens
