/*
 * Builds the login window and checks a name and password against storage. init_ui lays out two
 * fields and five buttons; three of them close this window before opening another screen.
 * login_for_use gets one result from storage::check_login and then picks a warning. When
 * check.granted() holds, it instead closes the window and hands the user's full name to the main
 * window through call_main.
 */
#include "screens/login.h"

#include "app/accessibility.h"
#include "app/action.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/windows.h"
#include "core/text.h"
#include "screens/about.h"
#include "screens/forgot_password.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"
#include "storage/accounts.h"

#include <QLineEdit>
#include <QPushButton>

namespace screens {

Login_Window::Login_Window()
{
    init_ui();
}

void Login_Window::init_ui()
{
    using namespace app::look;
    const Font field_font{"arial", 15};
    const Font label_font{"timesnewroman", 15};
    window_login = app::windows::primary("Login Page", {400, 270});
    heading = app::look::heading(window_login, "Please Login!!!", {"arial", 18, bold});
    username_label = label(window_login, "Username:", {10, 60}, label_font, white);
    about_icon = app::look::about_icon(window_login, {365, 0}, &Login_Window::about_window);
    username_entry = entry_field(window_login, {125, 60}, 20, field_font);
    password = label(window_login, "Password:", {10, 100}, label_font, white);
    password_entry = masked_field(window_login, {125, 100}, 20, field_font);
    login_button = action_button(window_login, "Login", {50, 150}, 8, "login", [this] { login(); });
    clear_button = action_button(window_login, "Clear", {170, 150}, 8, "clear", [this] { clear(); });
    exit_button = action_button(window_login, "Exit", {290, 150}, 8, "exit", [this] { exit(); });
    sign_up_button = link_button(window_login, "Not a user! Sign Up Here", {110, 200}, 12, "sign up",
                                 [this] { signup(); });
    forgot_password_button =
        link_button(window_login, "Forgot Password - Recover your account here", {30, 230}, 12,
                    "forgot password", [this] { open_forgot_password_window(); });
    app::accessibility::label_for(username_label, username_entry);
    app::accessibility::label_for(password, password_entry);
    app::windows::show(window_login);
    username_entry->setFocus();
}

void Login_Window::login()
{
    login_for_use(username_entry->text(), password_entry->text());
}

void Login_Window::login_for_use(const QString& user_name, const QString& password_text)
{
    const std::string user = core::utf8(user_name);

    storage::Login_Check check;
    {
        // A file that cannot be opened at all ends the press here, before any box.
        storage::Connection db;
        try {
            check = storage::check_login(db, user, core::utf8(password_text));
            // The tests below still run after this box has been shown.
            if (!check.listed)
                app::message_box::error("Error in Login", "No such username exists");
        } catch (const storage::Error& e) {
            app::log(e);
            // check is set back to its default before the tests below read it.
            check = {};
            app::message_box::warning("Login Error", "Please enter a valid username");
        }
    }

    // Tested in this order: an empty name, then a known account with a wrong password, then a
    // granted check. Only a granted check opens the main window; any other case leaves the login
    // window open.
    if (user.empty())
        app::message_box::warning("Login Error", "Please enter the username");
    else if (check.account && !check.password_matches)
        app::message_box::warning("Login Error", "Please enter the correct password");
    else if (check.granted()) {
        // The login window is closed before the main window starts.
        app::windows::close(window_login);
        // The full name is the first and last name joined by one space; for example, first name Jo
        // and last name Ray give Jo Ray.
        call_main(user_name, core::qt(check.account->first_name + " " + check.account->last_name));
    }
}

void Login_Window::clear()
{
    username_entry->clear();
    password_entry->clear();
    username_entry->setFocus();
}

void Login_Window::exit()
{
    app::windows::close(window_login);
}

void Login_Window::signup()
{
    // Each link closes the login window before opening its own screen.
    app::windows::close(window_login);
    app::windows::open<Sign_Up_Window>();
}

void Login_Window::open_forgot_password_window()
{
    app::windows::close(window_login);
    app::windows::open<Forgot_Password>();
}

void Login_Window::about_window()
{
    app::windows::open<About_Window>();
}

void call_main(const QString& user_name, const QString& full_name)
{
    // main_window::object is dereferenced here, so it must exist before any login is granted.
    main_window::object->start_ui(user_name, full_name);
}

} // namespace screens
