/*
 * Drives the account-deletion screen through Qt Test against a work folder holding two accounts,
 * and checks both what the user sees and what the database file holds afterwards. Each test opens
 * the screen for one user with app::windows::open, types into the two password fields and clicks a
 * button. It then compares the recorded message boxes, the printed engine errors, the visible
 * windows, the table names and the row contents. Boxes and Captured_Output are created before the
 * click they must observe. cleanup closes whatever primary window is left and settles the event
 * loop, so the next test starts with no screen open.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/delete_window.h"
#include "screens/sign_up.h"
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
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace test_support;

namespace {

// Each expected box is written as kind, title and text joined by " | ", the form that
// Boxes::shown() returns; the wording, spelling included, must match the screen character for
// character.
const QString deleted =
    "information | Success | You have successfully deleted you account we are sorry to see "
    "you go. Press Ok to exit the application";
const QString mismatch =
    "error | Error while deleting Account | The passwords entered do not match please re-enter";
const QString incorrect = "error | Error while deleting Account | The password is incorrect. Try Again";

// Every table the two usual accounts leave: three template copies, users_data, and three vault
// tables for each user, ten in all. The list is not in alphabetical order, so tests compare it
// through sorted().
const QStringList both_accounts{"copy_address", "copy_password", "copy_payment", "ada_address",
                                "ada_password", "ada_payment",   "users_data",   "zoe_address",
                                "zoe_password", "zoe_payment"};

// ada's password is "pw", zoe's the empty text.
void add_usual_accounts()
{
    // ada is added first, so her row leads users_data in stored order; the deletion test relies on
    // this when it drops the first row to get zoe's record alone.
    add_account("ada", "pw", "Ada", "Lovelace");
    add_account("zoe", "", "Zoe", "Quinn");
}

// Takes the list by value, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Returns the screen object; while it stays open, its window_delete is what
// app::windows::current_primary() reports.
screens::Delete_Window* open_delete(const QString& user_name)
{
    return app::windows::open<screens::Delete_Window>(user_name);
}

} // namespace

class Test_Delete_Window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    // Closing the primary window and settling gives every test a start with no screen open,
    // whatever the previous test left behind.
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    void refusals_data()
    {
        // typed and retyped go into the two fields; record_readable false moves users_data away
        // before the screen opens; box is the single message expected; printed is the engine error
        // expected on the captured output, empty when none.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<bool>("record_readable");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("printed");
        // Unequal fields give the mismatch box whichever side holds the right password, so the
        // stored password is never consulted for the box.
        QTest::addRow("differ, the first right") << "pw"
                                                 << "pwx" << true << mismatch << "";
        QTest::addRow("differ, the second right") << "x"
                                                  << "pw" << true << mismatch << "";
        // Equal fields are compared with the stored password exactly: another letter case, a
        // trailing blank and two empty fields all count as wrong for ada.
        QTest::addRow("both wrong") << "px"
                                    << "px" << true << incorrect << "";
        QTest::addRow("other letter case") << "PW"
                                           << "PW" << true << incorrect << "";
        QTest::addRow("a blank after") << "pw "
                                       << "pw " << true << incorrect << "";
        QTest::addRow("both empty") << ""
                                    << "" << true << incorrect << "";
        // With users_data renamed the stored password cannot be read, and the engine error is
        // expected on the output in both rows; the box still follows only whether the fields
        // agree.
        QTest::addRow("unreadable record, alike")
            << "pw"
            << "pw" << false << incorrect << "no such table: users_data\n";
        QTest::addRow("unreadable record, differ")
            << "pw"
            << "p" << false << mismatch << "no such table: users_data\n";
    }
    void refusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, retyped);
        QFETCH(bool, record_readable);
        QFETCH(QString, box);
        QFETCH(QString, printed);
        Work_Folder folder;
        add_usual_accounts();
        // Renaming rather than dropping keeps the rows, so the final check can still count both
        // records under old_users.
        if (!record_readable) {
            storage::Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old_users");
        }
        // Snapshot taken after any rename and before the click, so only the click's effect is
        // compared.
        const QStringList tables = table_names();
        Boxes shown;
        Captured_Output out;
        screens::Delete_Window* d = open_delete("ada");
        d->password_entry->setText(typed);
        d->retype_password_entry->setText(retyped);
        QTest::mouseClick(d->delete_button, Qt::LeftButton);
        settle();
        // A refusal keeps the screen as the primary window, leaves both typed texts in place, and
        // changes neither the table list nor any row count.
        QCOMPARE(shown.shown(), QStringList{box});
        QCOMPARE(QString::fromStdString(out.text()), printed);
        QCOMPARE(app::windows::current_primary(), d->window_delete);
        QCOMPARE(d->password_entry->text(), typed);
        QCOMPARE(d->retype_password_entry->text(), retyped);
        QCOMPARE(table_names(), tables);
        // 48 is the row count of a fresh account's password vault here; zoe's untouched vault
        // keeps the same count in the deletion test.
        QCOMPARE(rows_of("ada_password").size(), 48);
        QCOMPARE(rows_of(record_readable ? "users_data" : "old_users").size(), 2);
    }

    void a_deletion_removes_the_account_and_ends_the_program()
    {
        Work_Folder folder;
        add_usual_accounts();
        // Dropping the first row, ada's, leaves what zoe's record looks like before the click;
        // afterwards users_data must equal exactly this.
        const QStringList zoe_before = rows_of("users_data").mid(1);
        Boxes shown;
        QStringList at_the_box;
        screens::Delete_Window* d = open_delete("ada");
        shown.on_box = [&](const app::message_box::Box&) {
            // The box comes while the screen is still up, and after the file took the change.
            at_the_box << visible_windows() << table_names();
        };
        d->password_entry->setText("pw");
        d->retype_password_entry->setText("pw");
        // The click must end the program; program_ends reports whether it did.
        QVERIFY(program_ends([&] { QTest::mouseClick(d->delete_button, Qt::LeftButton); }));

        const QStringList without_ada{"copy_address", "copy_password", "copy_payment", "users_data",
                                      "zoe_address",  "zoe_password",  "zoe_payment"};
        QCOMPARE(shown.shown(), QStringList{deleted});
        // The hook appends the visible window titles first and then the table list, so the one
        // title comes before the seven remaining tables.
        QCOMPARE(at_the_box, QStringList{"Delete users's Account"} + without_ada);
        QCOMPARE(visible_windows(), QStringList{});
        QCOMPARE(table_names(), without_ada);
        // Deleting ada must leave zoe's record and her vault rows as they were.
        QCOMPARE(rows_of("users_data"), zoe_before);
        QCOMPARE(rows_of("zoe_password").size(), 48);
    }

    void the_freed_user_name_can_sign_up_again()
    {
        Work_Folder folder;
        add_usual_accounts();
        {
            storage::Connection db;
            // Marks one of ada's vault rows, so that a table left over or reused after the
            // deletion would no longer equal the copy_password template.
            db.exec("UPDATE ada_password SET fe_name = 'bank', password = 'old' WHERE val_no = 'data_3'");
        }
        Boxes shown;
        screens::Delete_Window* d = open_delete("ada");
        d->password_entry->setText("pw");
        d->retype_password_entry->setText("pw");
        QTest::mouseClick(d->delete_button, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{deleted});

        // The sign-up screen is opened after the deletion succeeded, reusing the freed user name
        // "ada".
        auto* s = app::windows::open<screens::Sign_Up_Window>();
        // Each input goes to the field at the same index in fields; both lists hold nine entries.
        const QStringList inputs{"Ann", "Lee", "ada", "new1", "new1", "Pet", "rex", "Town", "oslo"};
        const QList<QLineEdit*> fields{
            s->first_name_entry,        s->last_name_entry,           s->username_entry,
            s->password_entry,          s->retype_password_entry,     s->security_question_1_entry,
            s->security_answer_1_entry, s->security_question_2_entry, s->security_answer_2_entry};
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setText(inputs[i]);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        // last(), because the deletion's success box was recorded first.
        QCOMPARE(shown.shown().last(),
                 QString("information | Success Sign Up | You have successfully Signed Up"));
        QCOMPARE(stored("first_name", "ada"), QString("Ann"));
        // All three new vault tables equal their templates, so nothing of the marked row survives
        // the deletion.
        QCOMPARE(rows_of("ada_password"), rows_of("copy_password"));
        QCOMPARE(rows_of("ada_payment"), rows_of("copy_payment"));
        QCOMPARE(rows_of("ada_address"), rows_of("copy_address"));
    }

    void an_empty_password_is_confirmed_with_two_empty_fields()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Delete_Window* d = open_delete("zoe");
        // Nothing is typed: both fields stay empty, which matches zoe's stored empty password, so
        // the deletion goes through.
        QTest::mouseClick(d->delete_button, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{deleted});
        // The test expects "(none)" for zoe's user name once her record is gone, and it expects
        // ada's tables to remain.
        QCOMPARE(stored("username", "zoe"), QString("(none)"));
        QVERIFY(!table_names().contains("zoe_password"));
        QVERIFY(table_names().contains("ada_payment"));
    }

    void a_failed_deletion_leaves_the_account_whole_data()
    {
        QTest::addColumn<QString>("blocker"); // what another connection does before the press
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("clears"); // whether the blocker goes away with that connection
        // A dropped table outlasts the connection, so no retry follows; in the two lock rows the
        // lock ends with the connection at the closing brace, and the retry must then succeed.
        QTest::addRow("the payment vault table is gone") << "DROP TABLE ada_payment"
                                                         << "no such table: ada_payment\n"
                                                         << false;
        QTest::addRow("another connection holds the write lock") << "BEGIN IMMEDIATE"
                                                                 << "database is locked\n"
                                                                 << true;
        // A read transaction left open on the other connection is also expected to make the
        // deletion fail with a lock error.
        QTest::addRow("another connection is reading") << "BEGIN; SELECT * FROM users_data"
                                                       << "database is locked\n"
                                                       << true;
    }
    void a_failed_deletion_leaves_the_account_whole()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, printed);
        QFETCH(bool, clears);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Delete_Window* d = open_delete("ada");
        d->password_entry->setText("pw");
        d->retype_password_entry->setText("pw");
        QStringList tables;
        QStringList users;
        {
            storage::Connection other;
            // Statements separated by "; " run one by one on a connection that lives until the
            // closing brace, so any transaction it opened stays open during the click.
            for (const QString& statement : blocker.split("; "))
                other.query(statement.toStdString());
            // Snapshot taken after the blocker ran, so a dropped table is already absent from it
            // and only the click's changes would show.
            tables = table_names();
            users = rows_of("users_data");
            Captured_Output out;
            QTest::mouseClick(d->delete_button, Qt::LeftButton);
            settle();
            // Checked inside the scope, while the output is still being captured.
            QCOMPARE(QString::fromStdString(out.text()), printed);
        }
        // A failed deletion shows no box at all; only the printed engine message records it.
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(app::windows::current_primary(), d->window_delete);
        QCOMPARE(d->password_entry->text(), QString("pw"));
        QCOMPARE(d->retype_password_entry->text(), QString("pw"));
        QCOMPARE(table_names(), tables);
        QCOMPARE(rows_of("users_data"), users);
        // ada's vaults still equal their templates, so the failure neither emptied nor removed any
        // of them part way.
        QCOMPARE(rows_of("ada_password"), rows_of("copy_password"));
        QCOMPARE(rows_of("ada_address"), rows_of("copy_address"));

        if (clears) {
            // With the blocking connection gone, the same press with the same texts now deletes
            // the account.
            QTest::mouseClick(d->delete_button, Qt::LeftButton);
            settle();
            QCOMPARE(shown.shown(), QStringList{deleted});
            QVERIFY(!table_names().contains("ada_password"));
        }
    }

    void clear_empties_both_fields()
    {
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Delete_Window* d = open_delete("ada");
        d->password_entry->setText("pw");
        d->retype_password_entry->setText("pw");
        // Focus is put in the second field first, so the check below shows Clear moving it to the
        // first field.
        d->retype_password_entry->setFocus();
        QTest::mouseClick(d->clear_button, Qt::LeftButton);
        QCOMPARE(d->password_entry->text(), QString());
        QCOMPARE(d->retype_password_entry->text(), QString());
        QCOMPARE(d->window_delete->focusWidget(), d->password_entry);
        QCOMPARE(shown.shown(), QStringList{});
        // Clear touches no table of either account.
        QCOMPARE(table_names(), sorted(both_accounts));
    }

    void exit_ends_the_program_and_deletes_nothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addRow("Exit") << "exit";
        QTest::addRow("close button") << "close";
    }
    void exit_ends_the_program_and_deletes_nothing()
    {
        QFETCH(QString, way);
        Work_Folder folder;
        add_usual_accounts();
        Boxes shown;
        screens::Delete_Window* d = open_delete("ada");
        d->password_entry->setText("pw");
        d->retype_password_entry->setText("pw");
        // An About window is opened first, so ending the program must take it down too: no window
        // may stay visible afterwards.
        QTest::mouseClick(d->about_icon, Qt::LeftButton);
        // Both ways must end the program with the right password typed and still delete nothing.
        QVERIFY(program_ends([&] {
            if (way == "exit")
                QTest::mouseClick(d->exit_button, Qt::LeftButton);
            else
                d->window_delete->close();
        }));
        QCOMPARE(visible_windows(), QStringList{});
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(table_names(), sorted(both_accounts));
        QCOMPARE(rows_of("users_data").size(), 2);
    }

    void the_about_icon_opens_about_windows()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Delete_Window* d = open_delete("ada");
        QTest::mouseClick(d->about_icon, Qt::LeftButton);
        // Each click opens another About window rather than reusing the first, so two are listed.
        QTest::mouseClick(d->about_icon, Qt::LeftButton);
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Delete users's Account"}));
    }

    void the_window_and_its_widgets()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Delete_Window* d = open_delete("ada");
        QWidget* w = d->window_delete;
        QCOMPARE(w->windowTitle(), QString("Delete users's Account"));
        QCOMPARE(w->size(), QSize(460, 290));
        // Equal minimum and maximum sizes fix the window at 460 by 290.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(d->heading->text(), QString("Delete Your Account"));
        // Centred: for a heading 200 wide, x must be (460 - 200) / 2 = 130; integer division drops
        // any half point.
        QCOMPARE(d->heading->x(), (460 - d->heading->width()) / 2);
        QCOMPARE(d->heading->font().pointSize(), 20);
        // Each row pairs a widget with its expected top-left point and shown text.
        check_rows({
            {d->background_image, {{5, 180}, "", ""}},
            {d->about_icon, {{425, 0}, "", ""}},
            {d->sorry, {{100, 40}, "  We are sorry to see you go", ""}},
            {d->note, {{2, 100}, "Note: You cannot recover your account once deleted", ""}},
            {d->password, {{62, 140}, "Password", ""}},
            {d->password_entry, {{140, 140}, "", ""}},
            {d->retype_password, {{10, 170}, "Retype Password", ""}},
            {d->retype_password_entry, {{140, 170}, "", ""}},
            {d->delete_button, {{20, 240}, "Delete your Account", ""}},
            {d->clear_button, {{240, 240}, "Clear", ""}},
            {d->exit_button, {{350, 240}, "Exit", ""}},
        });
        // Stops here if any row failed, so the pixel checks do not run against a misplaced layout.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(d->note->palette().color(QPalette::WindowText), app::look::orange);
        QTest::keyClicks(d->password_entry, "pw");
        // The entry echoes one asterisk per typed character: two characters give "**".
        QCOMPARE(d->password_entry->displayText(), QString("**"));

        // The line runs under the fields: where they overlap the field shows.
        const QImage window = w->grab().toImage();
        // Scans the column at x 420 downward from y 180 for the first point that is not black and
        // takes that row as the line; if all ten rows are black, line_y stays -1 and the next
        // check fails.
        int line_y = -1;
        for (int y = 180; y < 190 && line_y < 0; ++y)
            if (window.pixelColor(420, y) != app::look::black)
                line_y = y;
        QVERIFY(line_y >= 180);
        const QRect field = d->retype_password_entry->geometry();
        // At x 200 the line's row falls inside the retype field, and the field's background, not
        // the line, must be painted there.
        QVERIFY(field.contains(200, line_y));
        QCOMPARE(window.pixelColor(200, line_y), app::look::entry_background);
    }

    void focus_starts_in_the_password_field_and_follows_the_table()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Delete_Window* d = open_delete("ada");
        QCOMPARE(d->window_delete->focusWidget(), d->password_entry);
        // Starting from the about icon, the focus chain must visit every control in exactly this
        // order.
        QCOMPARE(focus_chain(d->about_icon),
                 (QList<QWidget*>{d->about_icon, d->password_entry, d->retype_password_entry,
                                  d->delete_button, d->clear_button, d->exit_button}));
    }

    void hover_effects()
    {
        Work_Folder folder;
        add_usual_accounts();
        screens::Delete_Window* d = open_delete("ada");
        // A point three in from the corner, inside the painted background of the button.
        const QPoint corner(3, 3);
        auto colours = [&] {
            const app::look::Colours c = app::look::colours_of(d->delete_button);
            return QList<QColor>{c.background, c.text, pixel(d->delete_button, corner)};
        };
        // Red on light green at rest; hovering swaps the two and leaving restores them. The third
        // colour checks the painted pixel, not only the colours the button reports.
        QCOMPARE(colours(), (QList<QColor>{app::look::red, app::look::light_green, app::look::red}));
        hover(d->delete_button, true);
        QCOMPARE(colours(), (QList<QColor>{app::look::light_green, app::look::red, app::look::light_green}));
        hover(d->delete_button, false);
        QCOMPARE(colours(), (QList<QColor>{app::look::red, app::look::light_green, app::look::red}));

        // Clear and Exit share one action style whose background changes on hover and returns when
        // the pointer leaves.
        for (QPushButton* b : {d->clear_button, d->exit_button}) {
            QCOMPARE(pixel(b, corner), app::look::action_background);
            hover(b, true);
            QCOMPARE(pixel(b, corner), app::look::action_hover);
            hover(b, false);
            QCOMPARE(pixel(b, corner), app::look::action_background);
        }
    }
};

QTEST_MAIN(Test_Delete_Window)
#include "test_delete_window.moc"
