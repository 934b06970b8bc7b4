/*
 * Registration screen. It builds a form of nine entries, four of them masked. On Sign Up it reads
 * them, checks that the username is free, and asks core::account_rules for a refusal. If there is
 * none, it stores the account inside one immediate transaction. A refusal or a storage error
 * leaves the window open with its inputs. Success closes it and opens the login screen.
 */
#include "screens/sign_up.h"

#include "app/accessibility.h"
#include "app/action.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "core/account_rules.h"
#include "core/text.h"
#include "screens/about.h"
#include "screens/login.h"
#include "storage/accounts.h"

#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace screens {

// The window is built and shown during construction.
Sign_Up_Window::Sign_Up_Window()
{
    init_ui();
}

void Sign_Up_Window::init_ui()
{
    using namespace app::look;
    // A primary window, unlike the secondary windows of the slot editors.
    window_sign_up = app::windows::primary("Sign Up", {500, 450});
    heading = app::look::heading(window_sign_up, "User Registration", {"arial", 24, bold});
    about_icon = app::look::about_icon(window_sign_up, {465, 0}, &Sign_Up_Window::open_about);
    first_name = field_label(window_sign_up, "First Name", {5, 50});
    first_name_entry = entry_field(window_sign_up, {100, 50});
    last_name = field_label(window_sign_up, "Last Name", {5, 80});
    last_name_entry = entry_field(window_sign_up, {100, 80});
    username_label = field_label(window_sign_up, "Username", {60, 120});
    username_entry = entry_field(window_sign_up, {150, 120});
    password = field_label(window_sign_up, "Password", {60, 150});
    password_entry = masked_field(window_sign_up, {150, 150});
    retype_password = field_label(window_sign_up, "Retype Password", {5, 180});
    retype_password_entry = masked_field(window_sign_up, {150, 180});
    note_for_security_question =
        label(window_sign_up,
              "Note: The below security questions are used for recovery if you forget your password",
              {2, 210}, {"arial", 10}, orange);
    security_question_1 = field_label(window_sign_up, "Question 1", {3, 235}, light_pink);
    security_question_1_entry = entry_field(window_sign_up, {100, 235}, 40);
    security_answer_1 = field_label(window_sign_up, "Answer 1", {14, 260}, light_pink);
    security_answer_1_entry = masked_field(window_sign_up, {100, 260});
    security_question_2 = field_label(window_sign_up, "Question 2", {3, 300}, pale_green);
    security_question_2_entry = entry_field(window_sign_up, {100, 300}, 40);
    security_answer_2 = field_label(window_sign_up, "Answer 2", {14, 325}, pale_green);
    security_answer_2_entry = masked_field(window_sign_up, {100, 325});
    // All three actions hold this object.
    sign_up = action_button(window_sign_up, "Sign Up", {80, 380}, 8, "sign up", [this] { save_data(); });
    clear_button = action_button(window_sign_up, "Clear", {210, 380}, 8, "clear", [this] { clear(); });
    exit_button = action_button(window_sign_up, "Exit", {340, 380}, 8, "exit", [this] { exit(); });
    already_user = link_button(window_sign_up, "Already a User! Sign In Here", {155, 420}, 11, "sign in",
                               [this] { enter_login_page(); });
    // Ties each visible label to its entry for accessibility.
    app::accessibility::label_for(first_name, first_name_entry);
    app::accessibility::label_for(last_name, last_name_entry);
    app::accessibility::label_for(username_label, username_entry);
    app::accessibility::label_for(password, password_entry);
    app::accessibility::label_for(retype_password, retype_password_entry);
    app::accessibility::label_for(security_question_1, security_question_1_entry);
    app::accessibility::label_for(security_answer_1, security_answer_1_entry);
    app::accessibility::label_for(security_question_2, security_question_2_entry);
    app::accessibility::label_for(security_answer_2, security_answer_2_entry);
    app::windows::show(window_sign_up);
    // Focus is set after the window is shown, so the first field is active when the window
    // appears.
    first_name_entry->setFocus();
}

void Sign_Up_Window::save_data()
{
    using core::utf8;
    // Positional initialisation: the order (first, last, username, password, retype, then
    // questions and answers) must match Sign_Up_Form's member order.
    const core::account_rules::Sign_Up_Form form{
        utf8(first_name_entry->text()),        utf8(last_name_entry->text()),
        utf8(username_entry->text()),          utf8(password_entry->text()),
        utf8(retype_password_entry->text()),   utf8(security_question_1_entry->text()),
        utf8(security_answer_1_entry->text()), utf8(security_question_2_entry->text()),
        utf8(security_answer_2_entry->text())};

    // Read on every press, before any test; a storage error here ends the press.
    const bool available = check_username_for_signup(core::qt(form.user_name));

    // Any refusal text is shown as is, and nothing is stored.
    if (const auto refusal = core::account_rules::sign_up_refusal(form, available)) {
        app::message_box::error("Error in Sign Up", core::qt(*refusal));
        return;
    }
    // The texts go back to QString here, and insert_data converts them to UTF-8 again.
    insert_data(core::qt(form.first_name), core::qt(form.last_name), core::qt(form.user_name),
                core::qt(form.password), core::qt(form.question_1), core::qt(form.answer_1),
                core::qt(form.question_2), core::qt(form.answer_2));
}

// Opens its own connection and returns true when the name is not listed yet; it catches nothing.
bool Sign_Up_Window::check_username_for_signup(const QString& user_name)
{
    storage::Connection db;
    return !storage::is_listed(db, core::utf8(user_name));
}

void Sign_Up_Window::insert_data(const QString& first_name_text, const QString& last_name_text,
                                 const QString& user_name, const QString& password_text,
                                 const QString& question_1, const QString& answer_1,
                                 const QString& question_2, const QString& answer_2)
{
    using core::utf8;
    // The retyped password was compared already and is not stored.
    core::account_rules::Sign_Up_Form typed{
        utf8(first_name_text), utf8(last_name_text), utf8(user_name),  utf8(password_text), {},
        utf8(question_1),      utf8(answer_1),       utf8(question_2), utf8(answer_2)};
    // The stored form is derived from the typed one; only the stored values reach the database.
    const core::account_rules::Sign_Up_Form stored = core::account_rules::as_stored(std::move(typed));
    try {
        storage::Connection db;
        // The write lock from the start: the templates are read before the
        // first write, and a read lock cannot wait to become a write lock.
        storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
        // The fields are passed in a different order from the form: username and password first,
        // then the names, then the two question-and-answer pairs.
        storage::register_typed_account(db, {stored.user_name, stored.password, stored.first_name,
                                             stored.last_name, stored.question_1, stored.answer_1,
                                             stored.question_2, stored.answer_2});
        // Only the commit makes the account persist; an exception before it leaves nothing
        // committed.
        transaction.commit();
    } catch (const storage::Error& e) {
        // Nothing was committed, so nothing of the account remains; the inputs stay.
        app::log(e);
        return;
    }
    // Shown only after the commit and after the connection's scope has ended.
    app::message_box::information("Success Sign Up", "You have successfully Signed Up");
    app::windows::close(window_sign_up);
    app::windows::open<Login_Window>();
}

void Sign_Up_Window::clear()
{
    // Clears all nine entries, including both password fields.
    for (QLineEdit* field : {first_name_entry, last_name_entry, username_entry, password_entry,
                             retype_password_entry, security_question_1_entry, security_answer_1_entry,
                             security_question_2_entry, security_answer_2_entry})
        field->clear();
    first_name_entry->setFocus();
}

// Closes without opening another screen.
void Sign_Up_Window::exit()
{
    app::windows::close(window_sign_up);
}

void Sign_Up_Window::enter_login_page()
{
    app::windows::close(window_sign_up);
    app::windows::open<Login_Window>();
}

void Sign_Up_Window::open_about()
{
    app::windows::open<About_Window>();
}

} // namespace screens
