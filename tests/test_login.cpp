/*
 * Drives the login screen through its widgets and through login_for_use, on accounts added to a
 * fresh work folder in each test. It checks the message boxes raised, the text printed, which
 * window is primary afterwards, the music started and the order of tab focus. Boxes, Effects and
 * Captured_Output record what the screen would otherwise show, play or print, and each test makes
 * them before the action they watch. cleanup closes whatever window is primary and settles, so one
 * test's windows do not carry into the next.
 */
#include "app/windows.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

screens::Login_Window* open_login()
{
    return app::windows::open<screens::Login_Window>();
}

// Two accounts: ada (password "pw") and zoe, whose password is the empty text.
void add_usual_accounts()
{
    // The second account's empty password lets a row check that empty text is accepted when it is
    // the stored password, while the first account refuses it.
    add_account("ada", "pw", "Ada", "Lovelace");
    add_account("zoe", "", "Zoe", "Quinn");
}

} // namespace

class Test_Login : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    // Each box is written "kind | title | text", in the order raised. A non-empty database column
    // other than "directory" is an SQL statement run on the fresh database before the press.
    // "directory" replaces the database file with a folder of the same name.
    void the_login_check_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database"); // readable, or the damage done to it
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("then"); // the primary window's title afterwards
        QTest::addColumn<QString>("printed");

        const QString none_such = "error | Error in Login | No such username exists";
        const QString enter_name = "warning | Login Error | Please enter the username";
        const QString wrong_password = "warning | Login Error | Please enter the correct password";
        const QString not_valid = "warning | Login Error | Please enter a valid username";
        const QString no_table = "no such table: users_data\n";

        // An empty name raises two boxes: the unknown-user error first, then the request to enter
        // a name.
        QTest::addRow("empty user name") << ""
                                         << "pw"
                                         << "" << QStringList{none_such, enter_name} << "Login Page"
                                         << "";
        QTest::addRow("unknown user name") << "nobody"
                                           << "pw"
                                           << "" << QStringList{none_such} << "Login Page"
                                           << "";
        // These three rows and the next show that the name is matched exactly: a blank on either
        // side or another letter case counts as an unknown user.
        QTest::addRow("blank before the name") << " ada"
                                               << "pw"
                                               << "" << QStringList{none_such} << "Login Page"
                                               << "";
        QTest::addRow("blank after the name") << "ada "
                                              << "pw"
                                              << "" << QStringList{none_such} << "Login Page"
                                              << "";
        QTest::addRow("other letter case") << "Ada"
                                           << "pw"
                                           << "" << QStringList{none_such} << "Login Page"
                                           << "";
        QTest::addRow("wrong password") << "ada"
                                        << "PW"
                                        << "" << QStringList{wrong_password} << "Login Page"
                                        << "";
        QTest::addRow("empty password") << "ada"
                                        << ""
                                        << "" << QStringList{wrong_password} << "Login Page"
                                        << "";
        QTest::addRow("right password") << "ada"
                                        << "pw"
                                        << "" << QStringList{} << "Lockmere"
                                        << "";
        QTest::addRow("empty-text password") << "zoe"
                                             << ""
                                             << "" << QStringList{} << "Lockmere"
                                             << "";
        // With the table dropped, the lookup fails and prints the database error, and the box says
        // "valid username" instead of "No such username". An empty name still adds the enter-name
        // box after it.
        QTest::addRow("no users_data, empty name")
            << ""
            << "pw"
            << "DROP TABLE users_data" << QStringList{not_valid, enter_name} << "Login Page" << no_table;
        QTest::addRow("no users_data, a name")
            << "ada"
            << "pw"
            << "DROP TABLE users_data" << QStringList{not_valid} << "Login Page" << no_table;
        // A database that cannot be opened raises no box and prints nothing, and the login screen
        // stays.
        QTest::addRow("file cannot be opened") << "ada"
                                               << "pw"
                                               << "directory" << QStringList{} << "Login Page"
                                               << "";
    }
    void the_login_check()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QStringList, boxes);
        QFETCH(QString, then);
        QFETCH(QString, printed);

        Work_Folder folder;
        add_usual_accounts();
        // add_usual_accounts has already written the file, so it is removed before a folder takes
        // its name.
        if (database == "directory") {
            QFile::remove("database.db");
            QDir().mkdir("database.db");
        } else if (!database.isEmpty()) {
            // A connection opened only to run the row's statement, so the damage is in place
            // before the window opens.
            storage::Connection db;
            db.exec(database.toStdString());
        }
        // The recorders exist before the window opens, so every box, sound and line of output the
        // press causes is caught.
        Effects effects;
        Boxes shown;
        Captured_Output out;
        screens::Login_Window* login = open_login();
        login->username_entry->setText(user);
        login->password_entry->setText(password);
        QTest::mouseClick(login->login_button, Qt::LeftButton);
        settle();

        QCOMPARE(shown.shown(), boxes);
        QCOMPARE(app::windows::current_primary()->windowTitle(), then);
        QCOMPARE(QString::fromStdString(out.text()), printed);
        if (then == "Login Page") {
            // A refused press leaves both fields as typed.
            QCOMPARE(login->username_entry->text(), user);
            QCOMPARE(login->password_entry->text(), password);
        } else {
            QCOMPARE(visible_windows(), QStringList{"Lockmere"});
            // On success the main window keeps the user name exactly as typed, and the music is
            // started once.
            QCOMPARE(screens::main_window::object->user_name, user);
            QCOMPARE(effects.music, QStringList{"play resources/pleasant.wav"});
        }
    }

    void success_greets_with_the_full_name()
    {
        Work_Folder folder;
        add_account("o'neil", "x", "Jean Luc", "O'Neil");
        Effects effects;
        Boxes shown;
        screens::Login_Window* login = open_login();
        // Apostrophes in both the user name and the last name check that quotes pass unchanged
        // through the lookup and into the greeting.
        login->login_for_use("o'neil", "x");
        settle();
        // The greeting joins first and last name with one space; a first name that holds a blank
        // keeps it.
        QCOMPARE(screens::main_window::object->greet_label->text(), QString("Hello! Jean Luc O'Neil"));
        QCOMPARE(screens::main_window::object->full_name, QString("Jean Luc O'Neil"));
    }

    void a_refused_press_remembers_nothing()
    {
        Work_Folder folder;
        add_usual_accounts();
        Effects effects;
        Boxes shown;
        screens::Login_Window* login = open_login();
        login->login_for_use("ada", "nope");
        // One box for the wrong password; the correct login after it adds none and reaches the
        // main window, so the refusal left nothing behind that blocks a later login.
        QCOMPARE(shown.shown().size(), 1);
        login->login_for_use("ada", "pw");
        settle();
        QCOMPARE(shown.shown().size(), 1);
        QCOMPARE(app::windows::current_primary()->windowTitle(), QString("Lockmere"));
    }

    void the_password_never_reaches_the_screen_or_output()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        Captured_Output out;
        screens::Login_Window* login = open_login();
        QTest::keyClicks(login->password_entry, "hunter2");
        // Seven asterisks for seven typed characters: the field masks its text.
        QCOMPARE(login->password_entry->displayText(), QString("*******"));
        // The user name also holds the password's text, so the checks below fail if the boxes or
        // the output repeat the typed name as well as the password.
        login->username_entry->setText("hunter2-is-not-a-user");
        QTest::mouseClick(login->login_button, Qt::LeftButton);
        QVERIFY(!QString::fromStdString(out.text()).contains("hunter2"));
        for (const QString& box : shown.shown())
            QVERIFY(!box.contains("hunter2"));
    }

    void clear_empties_both_fields_and_puts_focus_on_the_user_name()
    {
        Work_Folder folder;
        screens::Login_Window* login = open_login();
        login->username_entry->setText("ada");
        login->password_entry->setText("secret");
        login->password_entry->setFocus();
        QTest::mouseClick(login->clear_button, Qt::LeftButton);
        QCOMPARE(login->username_entry->text(), QString());
        QCOMPARE(login->password_entry->text(), QString());
        QCOMPARE(login->window_login->focusWidget(), login->username_entry);
    }

    void return_in_a_field_does_nothing()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Login_Window* login = open_login();
        login->username_entry->setText("ada");
        login->password_entry->setText("pw");
        // Return and Enter in either field raise no box and leave the login screen in place, so
        // only the button starts a login.
        QTest::keyClick(login->username_entry, Qt::Key_Return);
        QTest::keyClick(login->password_entry, Qt::Key_Return);
        QTest::keyClick(login->password_entry, Qt::Key_Enter);
        settle();
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(app::windows::current_primary()->windowTitle(), QString("Login Page"));
    }

    void the_user_name_field_has_the_focus_and_tab_follows_the_table()
    {
        Work_Folder folder;
        screens::Login_Window* login = open_login();
        QCOMPARE(login->window_login->focusWidget(), login->username_entry);
        QList<QWidget*> chain;
        QWidget* w = login->about_icon;
        // The walk starts at the about icon and stops on coming back to it, so the whole focus
        // chain is visited once; only widgets that take tab focus are kept, in chain order.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
            w = w->nextInFocusChain();
        } while (w != login->about_icon);
        QCOMPARE(chain, (QList<QWidget*>{login->about_icon, login->username_entry, login->password_entry,
                                         login->login_button, login->clear_button, login->exit_button,
                                         login->sign_up_button, login->forgot_password_button}));
    }

    void links_replace_the_login_screen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::addRow("sign up") << "sign_up"
                                 << "Sign Up";
        QTest::addRow("recovery") << "forgot"
                                  << "Forgot Password";
    }
    void links_replace_the_login_screen()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        Work_Folder folder;
        screens::Login_Window* login = open_login();
        QTest::mouseClick(link == "sign_up" ? login->sign_up_button : login->forgot_password_button,
                          Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{title});
        QCOMPARE(app::windows::current_primary()->windowTitle(), title);
    }

    void the_about_icon_opens_about_windows_that_go_with_the_screen()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Login_Window* login = open_login();
        QTest::mouseClick(login->about_icon, Qt::LeftButton);
        QTest::mouseClick(login->about_icon, Qt::LeftButton);
        // Two presses give two About windows, listed ahead of the login screen; after the login
        // they are gone with it.
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Login Page"}));
        Effects effects;
        login->login_for_use("ada", "pw");
        settle();
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    void back_from_the_main_window_opens_a_fresh_login_screen()
    {
        Work_Folder folder;
        add_usual_accounts();
        Effects effects;
        open_login()->login_for_use("ada", "pw");
        settle();
        QTest::mouseClick(screens::main_window::object->back_icon, Qt::LeftButton);
        settle();
        // screen gives the login screen behind the new primary window, or null if that window is
        // not one.
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        // An empty name field shows this is a new login screen and not the earlier one with its
        // fields kept.
        QCOMPARE(login->username_entry->text(), QString());
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        // The music plays on over the login screen, and the next login restarts it.
        QCOMPARE(effects.music, QStringList{"play resources/pleasant.wav"});
        login->login_for_use("zoe", "");
        settle();
        QCOMPARE(screens::main_window::object->greet_label->text(), QString("Hello! Zoe Quinn"));
        // Each login plays the music once: two logins, two plays, and going back stops nothing on
        // the record.
        QCOMPARE(effects.music, (QStringList{"play resources/pleasant.wav", "play resources/pleasant.wav"}));
    }
};

QTEST_MAIN(Test_Login)
#include "test_login.moc"
