/*
 * Declares the sign-up window, which builds its widgets in the constructor and keeps a raw pointer
 * to each one. save_data reads the form, checks it and passes it to insert_data, which stores the
 * account and moves on to the login screen. Its public members are the form's labels and entries
 * and its four buttons.
 */
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace screens {

// The sign-up screen: creates an account and its three vault tables.
class Sign_Up_Window
{
public:
    Sign_Up_Window();

    void save_data();
    // Static because it needs no window: it opens its own database connection for the check.
    static bool check_username_for_signup(const QString& user_name);
    // Takes the typed texts with the retyped password already dropped.
    void insert_data(const QString& first_name, const QString& last_name, const QString& user_name,
                     const QString& password, const QString& question_1, const QString& answer_1,
                     const QString& question_2, const QString& answer_2);
    void clear();
    void exit();
    void enter_login_page();
    static void open_about();

    // Set during construction and closed by exit, by entering the login page, and by a successful
    // sign-up.
    QWidget* window_sign_up = nullptr;
    QLabel* heading = nullptr;
    QPushButton* about_icon = nullptr;
    QLabel* first_name = nullptr;
    QLineEdit* first_name_entry = nullptr;
    QLabel* last_name = nullptr;
    QLineEdit* last_name_entry = nullptr;
    QLabel* username_label = nullptr;
    QLineEdit* username_entry = nullptr;
    QLabel* password = nullptr;
    QLineEdit* password_entry = nullptr;
    QLabel* retype_password = nullptr;
    QLineEdit* retype_password_entry = nullptr;
    QLabel* note_for_security_question = nullptr;
    QLabel* security_question_1 = nullptr;
    QLineEdit* security_question_1_entry = nullptr;
    QLabel* security_answer_1 = nullptr;
    QLineEdit* security_answer_1_entry = nullptr;
    QLabel* security_question_2 = nullptr;
    QLineEdit* security_question_2_entry = nullptr;
    QLabel* security_answer_2 = nullptr;
    QLineEdit* security_answer_2_entry = nullptr;
    QPushButton* sign_up = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* exit_button = nullptr;
    QPushButton* already_user = nullptr;

private:
    void init_ui();
};

} // namespace screens
