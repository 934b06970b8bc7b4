#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace screens {

// The login screen: the first window of every run.
class Login_Window
{
public:
    Login_Window();

    void login();
    void login_for_use(const QString& user_name, const QString& password);
    void clear();
    void exit();
    void signup();
    void open_forgot_password_window();
    static void about_window();

    QWidget* window_login = nullptr;
    QLabel* heading = nullptr;
    QLabel* username_label = nullptr;
    QPushButton* about_icon = nullptr;
    QLineEdit* username_entry = nullptr;
    QLabel* password = nullptr;
    QLineEdit* password_entry = nullptr;
    QPushButton* login_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* exit_button = nullptr;
    QPushButton* sign_up_button = nullptr;
    QPushButton* forgot_password_button = nullptr;

private:
    void init_ui();
};

// Hands the signed-in user to the main window instance.
void call_main(const QString& user_name, const QString& full_name);

} // namespace screens
