/*
 * Declares the deletion screen. The constructor builds the window at once, and until then the
 * public widget pointers are null.
 */
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace screens {

// The account deletion screen: removes the signed-in account for good, and
// the program ends after it.
class Delete_Window
{
public:
    explicit Delete_Window(const QString& user_name);

    // Handler of the delete button; it forwards the name together with the texts of both password
    // fields.
    void delete_user(const QString& user_name);
    void delete_account(const QString& user_name, const QString& password_text, const QString& retyped);
    void clear();
    void exit_window();
    // Static, because the about window needs no state of this screen.
    static void open_about();

    // The account to delete, kept from the constructor.
    QString user_name;
    QWidget* window_delete = nullptr;
    QLabel* heading = nullptr;
    QLabel* background_image = nullptr;
    QPushButton* about_icon = nullptr;
    QLabel* sorry = nullptr;
    QLabel* note = nullptr;
    QLabel* password = nullptr;
    QLineEdit* password_entry = nullptr;
    QLabel* retype_password = nullptr;
    QLineEdit* retype_password_entry = nullptr;
    QPushButton* delete_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* exit_button = nullptr;

private:
    void init_ui();
};

} // namespace screens
