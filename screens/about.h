/*
 * Declares the About window, whose constructor builds and shows it, and the texts it displays,
 * kept in about_settings. The widget pointers are public fields that stay null until init_ui fills
 * them. Qt widget types are only forward-declared, so the header needs nothing beyond QString.
 */
#pragma once

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace screens {

// The program's own settings for the About window, kept together here.
namespace about_settings {

// Inline variables give one object shared by every translation unit. The spaces after each newline
// indent the greeting's lines inside its text box.
inline const QString greeting = QStringLiteral("Hello Everyone!\n"
                                               "        I am the developer of Vaultwell.\n"
                                               "        I hope you like it and enjoy using it\n"
                                               "        in your daily life.\n"
                                               "        Send suggestions to the e-mail below.\n"
                                               "        Visit my blog for more of my work.\n"
                                               "        Keep smiling and stay safe online!");
inline const QString contact_address = QStringLiteral("author@vaultwell.example");
inline const QString blog_address = QStringLiteral("https://blog.vaultwell.example/");

} // namespace about_settings

// The About window: the author's picture, greeting, address and blog.
class About_Window
{
public:
    About_Window();

    // The method reads only about_settings, so it is static and needs no window.
    static void redirect();
    void exit_window();

    // This is the parent of every widget below, and exit_window closes it.
    QWidget* window_about = nullptr;
    QLabel* heading = nullptr;
    QLabel* my_label = nullptr;
    QPlainTextEdit* my_text = nullptr;
    QLabel* email = nullptr;
    QPlainTextEdit* email_info = nullptr;
    QPushButton* view_blog = nullptr;
    QPushButton* exit_button = nullptr;

private:
    // Called once by the constructor. It creates every widget in the fields above, then shows the
    // window.
    void init_ui();
};

} // namespace screens
