/*
 * Drives the forgot-password screen through its three stages (user name, security questions, new
 * password) by typing into its widgets, clicking its buttons and calling settle() before reading
 * results. The tests then check the message boxes shown, the stored password digests, the visible
 * windows, focus, tab order, layout and colours. Each test builds a fresh Work_Folder holding the
 * two accounts from add_usual_accounts, and cleanup closes whatever window is primary afterwards.
 * The helpers at_questions and at_new_password reach later stages by replaying the earlier
 * presses, so tests that start at a later stage also depend on those presses behaving. Boxes
 * records each message box as a "kind | title | text" string, and its list grows across presses
 * within a test.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/forgot_password.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>

using namespace test_support;

namespace {

// Expected box when both answers match; the screen then moves to the new-password stage.
const QString granted = "information | Access Granted | You have got the permission to change the password";
// Expected box after the new password is stored; the login screen replaces the recovery screen
// right after.
const QString changed = "information | Success | You have successfully changed your password please login";

// ada answers "blue" and "tea", zoe "green" and "coffee".
void add_usual_accounts()
{
    add_account("ada", "pw", "Ada", "Lovelace", "blue", "tea");
    add_account("zoe", "zz1", "Zoe", "Quinn", "green", "coffee");
}

// Tests compare stored password columns with this digest of the expected text, never with plain
// text.
QString digest(const QString& text)
{
    return QString::fromStdString(storage::secret_digest(text.toStdString()));
}

// The texts of the text buttons a user sees, in creation order.
QStringList buttons_shown(const screens::Forgot_Password* f)
{
    // findChildren lists children in creation order. The window() check drops buttons that sit in
    // other top-level windows parented under window_forgot, and the empty-text check drops buttons
    // with no text. Hidden buttons are dropped too, so the list shows only what the current stage
    // offers.
    QStringList texts;
    for (const QPushButton* b : f->window_forgot->findChildren<QPushButton*>())
        if (b->window() == f->window_forgot && b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

// "Change Password" belongs to both later stages: the same change_password button is pressed to
// check answers and then to store the new password. Cancel exists only at the question stage.
const QStringList user_name_stage{"Get Questions", "Clear"};
const QStringList question_stage{"Change Password", "Clear", "Cancel"};
const QStringList new_password_stage{"Change Password", "Clear"};

screens::Forgot_Password* open_forgot()
{
    // Each call opens a new Forgot_Password screen through the application's window registry and
    // returns it.
    return app::windows::open<screens::Forgot_Password>();
}

// Uses setText rather than key clicks, so no key events reach the entry. The screen is returned
// whatever the press did, so tests can also pass wrong names and check that the screen stayed at
// stage one.
screens::Forgot_Password* at_questions(const QString& user_name)
{
    screens::Forgot_Password* f = open_forgot();
    f->username_entry->setText(user_name);
    QTest::mouseClick(f->get_question_button, Qt::LeftButton);
    settle();
    return f;
}

// When the answers are wrong the screen stays at the question stage, which the_answer_check relies
// on to inspect that stage after the press.
screens::Forgot_Password* at_new_password(const QString& user_name, const QString& answer_1,
                                          const QString& answer_2)
{
    screens::Forgot_Password* f = at_questions(user_name);
    f->security_answer_1_entry->setText(answer_1);
    f->security_answer_2_entry->setText(answer_2);
    QTest::mouseClick(f->change_password, Qt::LeftButton);
    settle();
    return f;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies rows for the
// slot of the same name without that suffix.
class Test_Forgot_Password : public QObject
{
    Q_OBJECT

private slots:
    // The program is started once for the whole class, not once per test.
    void initTestCase() { start_program(); }
    void cleanup()
    {
        // Closing the current primary window after each test keeps a screen left open by one test
        // from showing up in the visible_windows() of the next.
        app::windows::close(app::windows::current_primary());
        settle();
    }

    // The full happy path for ada. It also checks that zoe's row is untouched and that the new
    // password works at the login screen, which opens the main window titled "Lockmere".
    void a_walk_through_the_three_stages()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        Effects effects;
        screens::Forgot_Password* f = open_forgot();
        QCOMPARE(f->window_forgot->focusWidget(), f->username_entry);
        QCOMPARE(buttons_shown(f), user_name_stage);

        QTest::keyClicks(f->username_entry, "ada");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(f->given_user_name, QString("ada"));
        QVERIFY(!f->username_entry->isEnabled());
        QCOMPARE(f->username_entry->text(), QString("ada"));
        QCOMPARE(buttons_shown(f), question_stage);
        // Stage-one buttons are destroyed, not just hidden, so their pointers read null.
        QVERIFY(!f->get_question_button && !f->clear_username);
        QCOMPARE(f->security_question_1_text->toPlainText(), QString("Favourite colour?"));
        QCOMPARE(f->security_question_2_text->toPlainText(), QString("Favourite drink?"));
        QVERIFY(f->security_question_1_text->isReadOnly() && f->security_question_2_text->isReadOnly());
        QCOMPARE(f->window_forgot->focusWidget(), f->security_answer_1_entry);
        QTest::keyClicks(f->security_answer_1_entry, "blue");
        // Answer entries mask input: four typed letters show as four asterisks.
        QCOMPARE(f->security_answer_1_entry->displayText(), QString("****"));

        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{granted});
        QCOMPARE(buttons_shown(f), new_password_stage);
        // Every question-stage widget is destroyed at the new-password stage, while the user-name
        // entry stays disabled and keeps "ada".
        QVERIFY(!f->security_question_1 && !f->security_question_1_text && !f->security_answer_1_entry &&
                !f->security_question_2 && !f->security_question_2_text && !f->security_answer_2_entry &&
                !f->clear_answers && !f->cancel_changes);
        QVERIFY(!f->username_entry->isEnabled());
        QCOMPARE(f->enter_new_password->text(), QString("Enter New Password"));
        QCOMPARE(f->retype_password->text(), QString("Retype Password"));

        QTest::keyClicks(f->enter_new_password_entry, "n3w pass");
        QTest::keyClicks(f->retype_password_entry, "n3w pass");
        QCOMPARE(f->retype_password_entry->displayText(), QString("********"));
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), (QStringList{granted, changed}));
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        // Only ada's row changes; zoe keeps the digest of her original password.
        QCOMPARE(stored("password", "ada"), digest("n3w pass"));
        QCOMPARE(stored("password", "zoe"), digest("zz1"));

        // The login screen is found as the new primary window, and logging in with the new
        // password must reach the main window.
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        login->login_for_use("ada", "n3w pass");
        settle();
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    void the_user_name_check_data()
    {
        // The name must match exactly: a capital letter or a leading blank fails as surely as an
        // empty or unknown name.
        QTest::addColumn<QString>("user_name");
        QTest::addRow("empty") << "";
        QTest::addRow("unknown") << "nobody";
        QTest::addRow("other letter case") << "Ada";
        QTest::addRow("blank in front") << " ada";
    }
    void the_user_name_check()
    {
        QFETCH(QString, user_name);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = at_questions(user_name);
        QCOMPARE(
            shown.shown(),
            QStringList{
                "error | Error in Username Check | The entered Username does not exists please try again"});
        // On a failed check the entry stays enabled with the text as typed, and no question
        // widgets exist.
        QVERIFY(f->username_entry->isEnabled());
        QCOMPARE(f->username_entry->text(), user_name);
        QCOMPARE(buttons_shown(f), user_name_stage);
        QVERIFY(!f->security_answer_1_entry);
        // The stage is as it was: the right name goes on from here.
        f->username_entry->setText("zoe");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        QCOMPARE(buttons_shown(f), question_stage);
        QCOMPARE(f->given_user_name, QString("zoe"));
    }

    // The rename happens in its own scoped connection, which is destroyed before the press. The
    // failing read prints to the error stream with a "vaultwell: get questions:" prefix, writes
    // nothing to standard output, shows no box and leaves stage one as it was.
    void a_failing_user_name_read_ends_the_press()
    {
        Work_Folder folder;
        add_usual_accounts();
        {
            storage::Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old_users");
        }
        Boxes shown;
        Captured_Output out;
        Captured_Errors errors;
        screens::Forgot_Password* f = at_questions("ada");
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(QString::fromStdString(out.text()), QString());
        QCOMPARE(errors.text(), QString("vaultwell: get questions: no such table: users_data\n"));
        QVERIFY(f->username_entry->isEnabled());
        QCOMPARE(buttons_shown(f), user_name_stage);
    }

    // Empty answers are reported before wrong ones: in the row "answer 1 empty, 2 wrong" only the
    // empty answer is named. Comparison is exact, so "Blue" and "tea " fail. Each answer is
    // checked against its own question only, so ada's answers swapped, or zoe's answers, count as
    // both wrong.
    void the_answer_check_data()
    {
        QTest::addColumn<QString>("answer_1");
        QTest::addColumn<QString>("answer_2");
        QTest::addColumn<QString>("box");
        const QString empty = "error | Error in Authentication | ";
        const QString access = "error | Error in Access | ";
        QTest::addRow("both empty") << ""
                                    << "" << empty + "Please fill the Answers for recovery of your account";
        QTest::addRow("answer 1 empty")
            << ""
            << "tea" << empty + "You have not entered the Answer 1. Please fill it.";
        QTest::addRow("answer 2 empty") << "blue"
                                        << "" << empty + "You have not entered the Answer 2. Please fill it.";
        QTest::addRow("answer 1 empty, 2 wrong")
            << ""
            << "x" << empty + "You have not entered the Answer 1. Please fill it.";
        QTest::addRow("both wrong") << "tea"
                                    << "blue"
                                    << access + "You both the answers are wrong. Please Enter again";
        QTest::addRow("answer 1 wrong")
            << "red"
            << "tea" << access + "You answer for question 1 is incorrect please try again";
        QTest::addRow("answer 2 wrong")
            << "blue"
            << "milk" << access + "Your answer for question 2 is incorrect please try again";
        QTest::addRow("answer 1 in other case")
            << "Blue"
            << "tea" << access + "You answer for question 1 is incorrect please try again";
        QTest::addRow("answer 2 with a blank")
            << "blue"
            << "tea " << access + "Your answer for question 2 is incorrect please try again";
        QTest::addRow("another account's answers")
            << "green"
            << "coffee" << access + "You both the answers are wrong. Please Enter again";
    }
    // After any failing press the screen keeps its questions and the typed answers. Correct
    // answers then pass on the next press, adding the granted box after the error box.
    void the_answer_check()
    {
        QFETCH(QString, answer_1);
        QFETCH(QString, answer_2);
        QFETCH(QString, box);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = at_new_password("ada", answer_1, answer_2);
        QCOMPARE(shown.shown(), QStringList{box});
        QCOMPARE(buttons_shown(f), question_stage);
        QCOMPARE(f->security_answer_1_entry->text(), answer_1);
        QCOMPARE(f->security_answer_2_entry->text(), answer_2);
        QCOMPARE(f->security_question_1_text->toPlainText(), QString("Favourite colour?"));

        // Corrected answers go through on the next press.
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), (QStringList{box, granted}));
        QCOMPARE(buttons_shown(f), new_password_stage);
    }

    // Here the table disappears after the questions were loaded. The answer check prints the
    // storage message to standard output, not to the error stream as the question read does, shows
    // no box and keeps the question stage with the typed answers.
    void a_storage_error_in_the_answer_check_keeps_the_questions()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        Captured_Output out;
        screens::Forgot_Password* f = at_questions("ada");
        {
            storage::Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old_users");
        }
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(QString::fromStdString(out.text()), QString("no such table: users_data\n"));
        QCOMPARE(buttons_shown(f), question_stage);
        QCOMPARE(f->security_answer_1_entry->text(), QString("blue"));
    }

    // Cancel drops the question stage entirely and empties the name entry. A later name then gets
    // its own answers checked.
    void cancel_then_another_user_name()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = at_questions("ada");
        f->security_answer_1_entry->setText("blue");
        QTest::mouseClick(f->cancel_changes, Qt::LeftButton);
        settle();
        QCOMPARE(buttons_shown(f), user_name_stage);
        QVERIFY(!f->security_answer_1_entry && !f->security_question_1_text && !f->change_password);
        QVERIFY(f->username_entry->isEnabled());
        QCOMPARE(f->username_entry->text(), QString());
        QCOMPARE(f->window_forgot->focusWidget(), f->username_entry);
        // After the cancel, the tab order from the about icon is the stage-one order again.
        QCOMPARE(focus_chain(f->about_icon), (QList<QWidget*>{f->about_icon, f->dis, f->username_entry,
                                                              f->get_question_button, f->clear_username}));

        QTest::keyClicks(f->username_entry, "zoe");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        QCOMPARE(f->given_user_name, QString("zoe"));
        // ada's answers no longer count: the screen now works on zoe.
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        f->security_answer_1_entry->setText("green");
        f->security_answer_2_entry->setText("coffee");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        f->enter_new_password_entry->setText("fresh1");
        f->retype_password_entry->setText("fresh1");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(),
                 (QStringList{"error | Error in Access | You both the answers are wrong. Please Enter again",
                              granted, changed}));
        // Only zoe's password changes; ada's answers never unlocked anything after the cancel.
        QCOMPARE(stored("password", "zoe"), digest("fresh1"));
        QCOMPARE(stored("password", "ada"), digest("pw"));
    }

    // Each Clear button empties only its own stage's entries and leaves the stage as it is. These
    // clicks are read without settle(), so clearing is expected to act at once.
    void the_clear_buttons()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = open_forgot();
        f->username_entry->setText("ada");
        QTest::mouseClick(f->clear_username, Qt::LeftButton);
        QCOMPARE(f->username_entry->text(), QString());
        QCOMPARE(buttons_shown(f), user_name_stage);

        f->username_entry->setText("ada");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("te");
        f->security_answer_2_entry->setFocus();
        QTest::mouseClick(f->clear_answers, Qt::LeftButton);
        QCOMPARE(f->security_answer_1_entry->text(), QString());
        QCOMPARE(f->security_answer_2_entry->text(), QString());
        // Clearing the answers moves focus to answer 1 even when answer 2 had it.
        QCOMPARE(f->window_forgot->focusWidget(), f->security_answer_1_entry);
        QCOMPARE(buttons_shown(f), question_stage);

        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        f->enter_new_password_entry->setText("a");
        f->retype_password_entry->setText("b");
        QTest::mouseClick(f->clear_password, Qt::LeftButton);
        QCOMPARE(f->enter_new_password_entry->text(), QString());
        QCOMPARE(f->retype_password_entry->text(), QString());
        QCOMPARE(buttons_shown(f), new_password_stage);
        // Clearing the new passwords neither shows a box nor stores anything.
        QCOMPARE(shown.shown(), QStringList{granted});
        QCOMPARE(stored("password", "ada"), digest("pw"));
    }

    // Pressing Change Password with both new-password entries left empty counts as a match and
    // stores a password.
    void the_new_password_can_be_the_empty_text()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        Effects effects;
        screens::Forgot_Password* f = at_new_password("ada", "blue", "tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), (QStringList{granted, changed}));
        // The stored value must equal this fixed literal, and the login with an empty password
        // that follows must reach the main window.
        QCOMPARE(stored("password", "ada"),
                 QString("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        login->login_for_use("ada", "");
        settle();
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    // On a mismatch the box is shown, both entries keep their texts, the recovery window stays
    // primary and the stored digest is unchanged.
    void mismatched_new_passwords_are_reported()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = at_new_password("ada", "blue", "tea");
        f->enter_new_password_entry->setText("abc1");
        f->retype_password_entry->setText("abc2");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(),
                 (QStringList{
                     granted,
                     "error | Error in Authentication | Your Passwords do not match please check again"}));
        QCOMPARE(f->enter_new_password_entry->text(), QString("abc1"));
        QCOMPARE(f->retype_password_entry->text(), QString("abc2"));
        QCOMPARE(buttons_shown(f), new_password_stage);
        QCOMPARE(app::windows::current_primary(), f->window_forgot);
        QCOMPARE(stored("password", "ada"), digest("pw"));
    }

    void a_failed_reset_still_leads_to_the_login_screen_data()
    {
        // Each blocker is split on "; " and run statement by statement on a second connection.
        // Whether it holds the write lock or has an open read transaction, the reset's write fails
        // with "database is locked".
        QTest::addColumn<QString>("blocker"); // what another connection does before the press
        QTest::addColumn<QString>("printed");
        QTest::addRow("another connection holds the write lock") << "BEGIN IMMEDIATE"
                                                                 << "database is locked\n";
        QTest::addRow("another connection is reading") << "BEGIN; SELECT * FROM users_data"
                                                       << "database is locked\n";
    }
    void a_failed_reset_still_leads_to_the_login_screen()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, printed);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = at_new_password("ada", "blue", "tea");
        f->enter_new_password_entry->setText("n3w");
        f->retype_password_entry->setText("n3w");
        // A QPointer becomes null when its widget is deleted, so isNull() below shows the recovery
        // window was destroyed, not just hidden.
        const QPointer<QWidget> recovery = f->window_forgot;
        {
            auto other = std::make_unique<storage::Connection>();
            for (const QString& statement : blocker.split("; "))
                other->query(statement.toStdString());
            Captured_Output out;
            QTest::mouseClick(f->change_password, Qt::LeftButton);
            settle();
            // The storage message goes to standard output, no "Success" box is shown, and the
            // login screen is shown all the same.
            QCOMPARE(QString::fromStdString(out.text()), printed);
            // Still while the other connection holds the file: no "Success", and
            // the recovery screen has made way for the login screen.
            QCOMPARE(shown.shown(), QStringList{granted});
            QVERIFY(recovery.isNull());
            QCOMPARE(visible_windows(), QStringList{"Login Page"});
        }
        // Once the blocking connection is gone, the old digest is still stored and no late box
        // appears.
        QCOMPARE(stored("password", "ada"), digest("pw"));
        QCOMPARE(shown.shown(), QStringList{granted});
    }

    void the_back_icon_stores_nothing_data()
    {
        // The stage number picks how far the screen is driven before the icons are clicked: 1
        // opens it, 2 gets ada's questions, 3 also passes her answers.
        QTest::addColumn<int>("stage");
        QTest::addRow("user-name stage") << 1;
        QTest::addRow("question stage") << 2;
        QTest::addRow("new-password stage") << 3;
    }
    void the_back_icon_stores_nothing()
    {
        QFETCH(int, stage);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = stage == 1   ? open_forgot()
                                      : stage == 2 ? at_questions("ada")
                                                   : at_new_password("ada", "blue", "tea");
        if (stage == 3) {
            f->enter_new_password_entry->setText("n3w");
            f->retype_password_entry->setText("n3w");
        }
        // The about icon opens an About window (see the test below), yet after dis and settle()
        // only the login page is visible. Even at stage 3 with matching passwords typed, nothing
        // is stored, and the login name entry is empty.
        QTest::mouseClick(f->about_icon, Qt::LeftButton);
        QTest::mouseClick(f->dis, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        QCOMPARE(login->username_entry->text(), QString());
        QCOMPARE(stored("password", "ada"), digest("pw"));
    }

    void the_close_button_ends_the_program()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Forgot_Password* f = at_questions("ada");
        // program_ends runs the lambda and reports whether the program ended. Closing the recovery
        // window ends it even at the question stage, with no window left and nothing stored.
        QVERIFY(program_ends([&] { f->window_forgot->close(); }));
        QCOMPARE(visible_windows(), QStringList{});
        QCOMPARE(stored("password", "ada"), digest("pw"));
    }

    // Each click on the about icon opens another About window, at stage one and at the question
    // stage alike, and the question stage stays as it was.
    void the_about_icon_opens_about_windows_at_any_stage()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Forgot_Password* f = open_forgot();
        QTest::mouseClick(f->about_icon, Qt::LeftButton);
        f->username_entry->setText("ada");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        QTest::mouseClick(f->about_icon, Qt::LeftButton);
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Forgot Password"}));
        QCOMPARE(buttons_shown(f), question_stage);
    }

    void the_window_and_its_widgets()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Forgot_Password* f = open_forgot();
        QCOMPARE(f->window_forgot->windowTitle(), QString("Forgot Password"));
        // The window has a fixed size of 600 by 500, since its minimum and maximum sizes are
        // equal.
        QCOMPARE(f->window_forgot->size(), QSize(600, 500));
        QCOMPARE(f->window_forgot->minimumSize(), f->window_forgot->maximumSize());
        QCOMPARE(f->heading->text(), QString("Forgot Password"));
        // The heading is centred horizontally: a heading 200 pixels wide must sit at x = (600 -
        // 200) / 2 = 200.
        QCOMPARE(f->heading->x(), (600 - f->heading->width()) / 2);
        check_rows({
            {f->about_icon, {{565, 0}, "", ""}},
            {f->dis, {{0, 0}, "", ""}},
            {f->happy, {{70, 40}, "Don't worry we are here to recover you account ", ""}},
            {f->username_label, {{60, 90}, "Username", ""}},
            {f->username_entry, {{140, 90}, "", ""}},
            {f->get_question_button, {{160, 130}, "Get Questions", ""}},
            {f->clear_username, {{320, 130}, "Clear", ""}},
        });
        // A QCOMPARE failing inside check_rows returns only from that helper, so the test returns
        // here itself rather than go on with misplaced widgets.
        if (QTest::currentTestFailed())
            return;

        f->username_entry->setText("ada");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        // Question labels are drawn in pink and answer labels in green.
        const QColor pink("#FFB6C1");
        const QColor green("#98FB98");
        check_rows({
            {f->security_question_1, {{3, 180}, "Security Question 1", ""}},
            {f->security_question_1_text, {{160, 180}, "Favourite colour?", ""}},
            {f->security_answer_1, {{80, 210}, "Answer 1", ""}},
            {f->security_answer_1_entry, {{160, 210}, "", ""}},
            {f->security_question_2, {{3, 260}, "Security Question 2", ""}},
            {f->security_question_2_text, {{160, 260}, "Favourite drink?", ""}},
            {f->security_answer_2, {{80, 290}, "Answer 2", ""}},
            {f->security_answer_2_entry, {{160, 290}, "", ""}},
            {f->change_password, {{60, 340}, "Change Password", ""}},
            {f->clear_answers, {{250, 340}, "Clear", ""}},
            {f->cancel_changes, {{390, 340}, "Cancel", ""}},
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->security_question_1->palette().color(QPalette::WindowText), pink);
        QCOMPARE(f->security_answer_2->palette().color(QPalette::WindowText), green);
        // One line high; a read-only box ignores typing.
        QVERIFY(f->security_question_1_text->height() <
                2 * f->security_question_1_text->fontMetrics().lineSpacing());
        QTest::keyClicks(f->security_question_1_text, "typed");
        QCOMPARE(f->security_question_1_text->toPlainText(), QString("Favourite colour?"));
        // A pixel near the top right corner of the read-only question box must be white.
        QCOMPARE(pixel(f->security_question_1_text, {f->security_question_1_text->width() - 2, 2}),
                 app::look::white);

        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        Boxes shown;
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        check_rows({
            {f->enter_new_password, {{5, 210}, "Enter New Password", ""}},
            {f->enter_new_password_entry, {{170, 210}, "", ""}},
            {f->retype_password, {{30, 240}, "Retype Password", ""}},
            {f->retype_password_entry, {{170, 240}, "", ""}},
            {f->change_password, {{130, 280}, "Change Password", ""}},
            {f->clear_password, {{300, 280}, "Clear", ""}},
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->enter_new_password->palette().color(QPalette::WindowText), pink);
    }

    void hover_effects_by_stage()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        // Samples a pixel at mid width, two pixels from the top, before, during and after hover,
        // so each button must return to its normal colour once hover ends.
        auto check = [](QPushButton* b, QColor normal, QColor over) {
            const QPoint middle(b->width() / 2, 2);
            QCOMPARE(pixel(b, middle), normal);
            hover(b, true);
            QCOMPARE(pixel(b, middle), over);
            hover(b, false);
            QCOMPARE(pixel(b, middle), normal);
        };
        screens::Forgot_Password* f = open_forgot();
        // Stage-one buttons turn from light blue to gold under the pointer.
        check(f->get_question_button, app::look::light_blue, app::look::gold);
        check(f->clear_username, app::look::light_blue, app::look::gold);
        f->username_entry->setText("ada");
        QTest::mouseClick(f->get_question_button, Qt::LeftButton);
        settle();
        // Question-stage buttons switch from action_background to action_hover when hovered.
        for (QPushButton* b : {f->change_password, f->clear_answers, f->cancel_changes})
            check(b, app::look::action_background, app::look::action_hover);
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        QTest::mouseClick(f->change_password, Qt::LeftButton);
        settle();
        // At the new-password stage the same background is expected with and without hover,
        // including for change_password, which turned to action_hover one stage earlier.
        for (QPushButton* b : {f->change_password, f->clear_password})
            check(b, app::look::action_background, app::look::action_background);
    }
};

// QTEST_MAIN supplies main() for this class. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(Test_Forgot_Password)
#include "test_forgot_password.moc"
