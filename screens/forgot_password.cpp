/*
 * Runs password recovery in one window, through three stages that replace each other's widgets.
 * Stage one asks for a user name; show_question checks it in storage, stores it in
 * given_user_name, disables the field and builds the question stage. change_pass checks the
 * answers and, if both are right, removes that stage and builds the new-password stage. That
 * stage's button writes the new password in a transaction and returns to the login screen. Cancel
 * removes the question stage and rebuilds stage one, and the widgets of each later stage are shown
 * one by one because they are made after the window is up.
 */
#include "screens/forgot_password.h"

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

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

namespace screens {

namespace {

// Widgets made after the window was shown must be shown themselves.
void show_all(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->show();
}

// Removes a widget of a stage that is left; a button may be running its own
// handler, so it goes once that handler has returned.
template <class Widget> void remove(Widget*& widget)
{
    // A null pointer means the widget is already gone, so a second remove of the same member does
    // nothing.
    if (!widget)
        return;
    app::windows::focus_leaves(widget);
    widget->hide();
    widget->deleteLater();
    // Nulling the member lets a later stage fill the same member again.
    widget = nullptr;
}

} // namespace

Forgot_Password::Forgot_Password()
{
    init_ui();
}

void Forgot_Password::init_ui()
{
    using namespace app::look;
    window_forgot = app::windows::primary("Forgot Password", {600, 500});
    heading = app::look::heading(window_forgot, "Forgot Password", {"arial", 18, bold});
    about_icon = app::look::about_icon(window_forgot, {565, 0}, &Forgot_Password::open_about);
    // The back icon closes this screen and reopens the login screen.
    dis = back_icon(window_forgot, {0, 0}, [this] { back(); });
    happy = label_with_image(window_forgot, "Don't worry we are here to recover you account ", "happy.png",
                             false, {70, 40}, {"Maiandra GD", 14}, white);
    username_label = label(window_forgot, "Username", {60, 90}, {"timesnewroman", 12}, white);
    username_entry = entry_field(window_forgot, {140, 90});
    app::accessibility::label_for(username_label, username_entry);
    // Stage one's buttons are made in their own method because Cancel makes them again.
    user_name_buttons();
    app::windows::show(window_forgot);
    username_entry->setFocus();
}

void Forgot_Password::user_name_buttons()
{
    using namespace app::look;
    const Button_Style style{
        {"Maiandra GD", 12, bold}, {light_blue, black}, Hover_Colours{gold, {}}, Relief::groove};
    // The two styles differ only in width: 12 characters for Get Questions and 8 for Clear.
    Button_Style wide = style;
    wide.chars = 12;
    Button_Style narrow = style;
    narrow.chars = 8;
    get_question_button = button(window_forgot, "Get Questions", {160, 130}, wide, "get questions",
                                 [this] { show_question(); });
    clear_username =
        button(window_forgot, "Clear", {320, 130}, narrow, "clear", [this] { clear_username_entry(); });
    // Made again after Cancel: keep them next to the field in the focus order.
    QWidget::setTabOrder(username_entry, get_question_button);
    QWidget::setTabOrder(get_question_button, clear_username);
    // show_all is needed when Cancel makes these buttons after the window is already shown.
    show_all({get_question_button, clear_username});
}

void Forgot_Password::show_question()
{
    // The typed name is used exactly as entered; no trimming is done here.
    const QString user_name = username_entry->text();
    // An unknown name leaves stage one as it is, with the field still editable.
    if (!check_username(user_name)) {
        app::message_box::error("Error in Username Check",
                                "The entered Username does not exists please try again");
        return;
    }
    given_user_name = user_name;
    // Focus is moved away before the field is disabled and its buttons are removed.
    app::windows::focus_leaves(username_entry);
    username_entry->setEnabled(false);
    remove(get_question_button);
    remove(clear_username);
    // A user with no stored questions gets two empty question texts, and the stage is built all
    // the same.
    const auto [question_1, question_2] = get_question(user_name);
    question_stage(question_1, question_2);
}

bool Forgot_Password::check_username(const QString& user_name)
{
    // Each check opens its own connection, and a storage error is not caught here.
    storage::Connection db;
    return storage::is_listed(db, core::utf8(user_name));
}

std::pair<QString, QString> Forgot_Password::get_question(const QString& user_name)
{
    storage::Connection db;
    const auto questions = storage::security_questions(db, core::utf8(user_name));
    // A user without stored questions yields a pair of empty strings.
    if (!questions)
        return {};
    return {core::qt(questions->question_1), core::qt(questions->question_2)};
}

void Forgot_Password::question_stage(const QString& question_1, const QString& question_2)
{
    using namespace app::look;
    security_question_1 = field_label(window_forgot, "Security Question 1", {3, 180}, light_pink);
    security_question_1_text = question_box(window_forgot, question_1, {160, 180});
    security_answer_1 = field_label(window_forgot, "Answer 1", {80, 210}, light_pink);
    security_answer_1_entry = masked_field(window_forgot, {160, 210});
    security_question_2 = field_label(window_forgot, "Security Question 2", {3, 260}, pale_green);
    security_question_2_text = question_box(window_forgot, question_2, {160, 260});
    security_answer_2 = field_label(window_forgot, "Answer 2", {80, 290}, pale_green);
    security_answer_2_entry = masked_field(window_forgot, {160, 290});
    // change_password is the same member that the new-password stage reuses once this stage is
    // removed.
    change_password = action_button(window_forgot, "Change Password", {60, 340}, 16, "change password",
                                    [this] { change_pass(); });
    clear_answers =
        action_button(window_forgot, "Clear", {250, 340}, 10, "clear", [this] { clear_the_answers(); });
    cancel_changes =
        action_button(window_forgot, "Cancel", {390, 340}, 10, "cancel", [this] { cancel_the_changes(); });
    app::accessibility::label_for(security_question_1, security_question_1_text);
    app::accessibility::label_for(security_answer_1, security_answer_1_entry);
    app::accessibility::label_for(security_question_2, security_question_2_text);
    app::accessibility::label_for(security_answer_2, security_answer_2_entry);
    show_all({security_question_1, security_question_1_text, security_answer_1, security_answer_1_entry,
              security_question_2, security_question_2_text, security_answer_2, security_answer_2_entry,
              change_password, clear_answers, cancel_changes});
    // Focus goes to the first answer, since the user name field is now disabled.
    security_answer_1_entry->setFocus();
}

void Forgot_Password::remove_question_stage()
{
    // Every member of the question stage is removed and left null, so enter_changes can fill
    // change_password again.
    remove(security_question_1);
    remove(security_question_1_text);
    remove(security_answer_1);
    remove(security_answer_1_entry);
    remove(security_question_2);
    remove(security_question_2_text);
    remove(security_answer_2);
    remove(security_answer_2_entry);
    remove(change_password);
    remove(clear_answers);
    remove(cancel_changes);
}

void Forgot_Password::change_pass()
{
    const QString answer_1 = security_answer_1_entry->text();
    const QString answer_2 = security_answer_2_entry->text();
    // Missing answers are refused before storage is touched. The screen moves on only when
    // check_answers reports both answers right.
    if (const auto refusal =
            core::account_rules::missing_answers_refusal(core::utf8(answer_1), core::utf8(answer_2)))
        app::message_box::error("Error in Authentication", core::qt(*refusal));
    else if (check_answers(given_user_name, answer_1, answer_2)) {
        remove_question_stage();
        // The question stage is removed first, so that the new fields at heights 210 to 280 do not
        // sit on its widgets.
        enter_changes(given_user_name);
    }
}

bool Forgot_Password::check_answers(const QString& user_name, const QString& answer_1,
                                    const QString& answer_2)
{
    storage::Answer_Matches matches{};
    try {
        storage::Connection db;
        matches =
            storage::answer_matches(db, core::utf8(user_name), core::utf8(answer_1), core::utf8(answer_2));
    } catch (const storage::Error& e) {
        app::log(e);
        // A storage error is logged and counts as a refusal, with no box shown.
        return false;
    }
    // Either the refusal text or the Access Granted box is shown. The result is true only when
    // both answers matched.
    if (const auto refusal = core::account_rules::wrong_answers_refusal(matches.answer_1, matches.answer_2))
        app::message_box::error("Error in Access", core::qt(*refusal));
    else
        app::message_box::information("Access Granted", "You have got the permission to change the password");
    return matches.answer_1 && matches.answer_2;
}

void Forgot_Password::enter_changes(const QString& user_name)
{
    using namespace app::look;
    enter_new_password = field_label(window_forgot, "Enter New Password", {5, 210}, light_pink);
    enter_new_password_entry = masked_field(window_forgot, {170, 210});
    retype_password = field_label(window_forgot, "Retype Password", {30, 240}, light_pink);
    retype_password_entry = masked_field(window_forgot, {170, 240});
    // user_name is captured by value, so the handler keeps the name given to this stage.
    change_password = action_button(
        window_forgot, "Change Password", {130, 280}, 15, "change password",
        [this, user_name] { change_the_password(user_name); }, false);
    clear_password = action_button(
        window_forgot, "Clear", {300, 280}, 8, "clear", [this] { password_clear(); }, false);
    app::accessibility::label_for(enter_new_password, enter_new_password_entry);
    app::accessibility::label_for(retype_password, retype_password_entry);
    show_all({enter_new_password, enter_new_password_entry, retype_password, retype_password_entry,
              change_password, clear_password});
}

void Forgot_Password::change_the_password(const QString& user_name)
{
    const QString new_password = enter_new_password_entry->text();
    // A refused new password keeps this stage open, with its fields still holding what was typed.
    if (const auto refusal = core::account_rules::new_password_refusal(
            core::utf8(new_password), core::utf8(retype_password_entry->text()))) {
        app::message_box::error("Error in Authentication", core::qt(*refusal));
        return;
    }
    // A store that fails has written its line and changed nothing: there is no
    // "Success", but the screen is left for the login screen all the same.
    if (update_password(user_name, new_password))
        app::message_box::information("Success", "You have successfully changed your password please login");
    app::windows::close(window_forgot);
    app::windows::open<Login_Window>();
}

bool Forgot_Password::update_password(const QString& user_name, const QString& new_password)
{
    try {
        // Each call uses its own connection and transaction. An error anywhere in the block is
        // logged and reported as false.
        storage::Connection db;
        storage::Transaction transaction(db);
        storage::reset_password(db, core::utf8(user_name), core::utf8(new_password));
        // Committed before "Success" is shown, so the box never reports a change
        // that the file did not take.
        transaction.commit();
    } catch (const storage::Error& e) {
        app::log(e);
        return false;
    }
    return true;
}

void Forgot_Password::back()
{
    app::windows::close(window_forgot);
    // Back and a finished change both end on the login screen.
    app::windows::open<Login_Window>();
}

void Forgot_Password::clear_username_entry()
{
    username_entry->clear();
}

void Forgot_Password::clear_the_answers()
{
    security_answer_1_entry->clear();
    security_answer_2_entry->clear();
    // Both answers are cleared, and focus goes back to the first one.
    security_answer_1_entry->setFocus();
}

void Forgot_Password::password_clear()
{
    enter_new_password_entry->clear();
    retype_password_entry->clear();
}

void Forgot_Password::cancel_the_changes()
{
    // Cancel returns to stage one: the question widgets go, the stored name is forgotten, and the
    // name field is emptied and enabled again.
    remove_question_stage();
    given_user_name.clear();
    username_entry->clear();
    username_entry->setEnabled(true);
    // The buttons that show_question removed are made anew, together with their tab order.
    user_name_buttons();
    username_entry->setFocus();
}

void Forgot_Password::open_about()
{
    app::windows::open<About_Window>();
}

} // namespace screens
