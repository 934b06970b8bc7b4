#pragma once

#include <QString>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace screens {

// The password recovery screen: user name, then the two security questions,
// then the new password, in three stages within one window.
class Forgot_Password
{
public:
    Forgot_Password();

    void show_question();
    static bool check_username(const QString& user_name);
    static std::pair<QString, QString> get_question(const QString& user_name);
    void change_pass();
    static bool check_answers(const QString& user_name, const QString& answer_1, const QString& answer_2);
    void enter_changes(const QString& user_name);
    void change_the_password(const QString& user_name);
    static bool update_password(const QString& user_name, const QString& new_password);
    void back();
    void clear_username_entry();
    void clear_the_answers();
    void password_clear();
    void cancel_the_changes();
    static void open_about();

    // The user name found by Get Questions; the later stages work on it.
    QString given_user_name;

    QWidget* window_forgot = nullptr;
    QLabel* heading = nullptr;
    QPushButton* about_icon = nullptr;
    QPushButton* dis = nullptr;
    QLabel* happy = nullptr;
    QLabel* username_label = nullptr;
    QLineEdit* username_entry = nullptr;
    QPushButton* get_question_button = nullptr;
    QPushButton* clear_username = nullptr;

    // The question stage, while it is shown.
    QLabel* security_question_1 = nullptr;
    QPlainTextEdit* security_question_1_text = nullptr;
    QLabel* security_answer_1 = nullptr;
    QLineEdit* security_answer_1_entry = nullptr;
    QLabel* security_question_2 = nullptr;
    QPlainTextEdit* security_question_2_text = nullptr;
    QLabel* security_answer_2 = nullptr;
    QLineEdit* security_answer_2_entry = nullptr;
    QPushButton* change_password = nullptr; // of the question stage, then of the new-password stage
    QPushButton* clear_answers = nullptr;
    QPushButton* cancel_changes = nullptr;

    // The new-password stage, once both answers were right.
    QLabel* enter_new_password = nullptr;
    QLineEdit* enter_new_password_entry = nullptr;
    QLabel* retype_password = nullptr;
    QLineEdit* retype_password_entry = nullptr;
    QPushButton* clear_password = nullptr;

private:
    void init_ui();
    void user_name_buttons();
    void question_stage(const QString& question_1, const QString& question_2);
    void remove_question_stage();
};

} // namespace screens
