/*
 * Qt Test suite for the main window shown after sign-in. It covers the 57 slot buttons in three
 * groups and their layout, the fixed widgets, the label colours chosen by change_color, refreshes
 * from storage, slot presses that open editors, and moves to the login, deletion, generate and
 * about windows. Each test builds accounts and slot rows through support helpers inside a
 * Work_Folder, signs in through screens::call_main, then inspects main() and the recorders:
 * Effects for music, Boxes for message boxes, Captured_Output for printed errors. Some tests
 * damage the database with raw SQL through storage::Connection, to show that a failure prints the
 * error and leaves the labels as they were.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/delete_window.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "storage/database.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

// Returns the main window object that sign-in builds. Callers use it only after sign_in or a
// login.
screens::Main_Window& main()
{
    return *screens::main_window::object;
}

// Signs ada in as the login screen would.
void sign_in(const QString& user = "ada", const QString& full_name = "Ada Lovelace")
{
    // Goes straight to screens::call_main with a user and a full name. No password is passed, so
    // the login form plays no part.
    screens::call_main(user, full_name);
}

// Lists the button texts in vector order, which is slot order, so a whole group can be compared in
// one QCOMPARE.
QStringList texts(const std::vector<QPushButton*>& buttons)
{
    QStringList list;
    for (const QPushButton* b : buttons)
        list << b->text();
    return list;
}

// QColor::name() gives lowercase "#rrggbb", which is why callers compare these colours with
// literal strings such as "#ff0000".
QStringList text_colours(const std::vector<QPushButton*>& buttons)
{
    QStringList list;
    for (const QPushButton* b : buttons)
        list << app::look::colours_of(b).text.name();
    return list;
}

QStringList repeated(const QString& text, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << text;
    return list;
}

// Any group other than password or payment falls through to the address buttons.
const std::vector<QPushButton*>& buttons_of(Group group)
{
    return group == Group::password  ? main().password_buttons
           : group == Group::payment ? main().payment_buttons
                                     : main().address_buttons;
}

// The first-open warning as Boxes::shown records it, in the form kind | title | text.
const QString open_first_time = "warning | Open first time | You are opening this box for the first time "
                                "please fill the details for further use";

} // namespace

// Lets storage::Group be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(storage::Group)

class Test_Main_Window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    // 48 + 5 + 4 = 57 buttons. Each must have its objectName, position, "empty" text in red, group
    // background, font and width in characters.
    void a_new_account_shows_57_red_empty_buttons_on_the_grid()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in();
        QCOMPARE(main().password_buttons.size(), std::size_t(48));
        QCOMPARE(main().payment_buttons.size(), std::size_t(5));
        QCOMPARE(main().address_buttons.size(), std::size_t(4));

        struct Expected
        {
            Group group;
            QString prefix;
            QString family;
            int points;
            bool bold;
            int chars;
            QColor background;
        };
        const Expected groups[] = {
            {Group::password, "data_", "timesnewroman", 13, false, 13, QColor("#d9d89a")},
            {Group::payment, "payment_options_", "arial", 15, true, 15, QColor("#fdccff")},
            {Group::address, "address_box_", "timesnewroman", 16, true, 18, QColor("#add8e6")},
        };
        for (const Expected& g : groups) {
            const std::vector<QPushButton*>& buttons = buttons_of(g.group);
            for (int n = 1; n <= int(buttons.size()); ++n) {
                QPushButton* b = buttons[std::size_t(n - 1)];
                const QString slot = g.prefix + QString::number(n);
                QCOMPARE(b->objectName(), slot);
                QCOMPARE(main().slot_button(slot), b);
                // Password buttons sit in 8 columns 130 apart and rows 50 apart, starting at (10,
                // 100). For example, n = 41 gives column 0, row 5, which is (10, 350). Payment
                // buttons are spaced 200 apart on y = 420, address buttons 260 apart on y = 500.
                QPoint at = g.group == Group::password
                                ? QPoint(10 + 130 * ((n - 1) % 8), 100 + 50 * ((n - 1) / 8))
                            : g.group == Group::payment ? QPoint(50 + 200 * (n - 1), 420)
                                                        : QPoint(20 + 260 * (n - 1), 500);
                QCOMPARE(b->pos(), at);
                QCOMPARE(b->text(), QString("empty"));
                QCOMPARE(app::look::colours_of(b).text, app::look::red);
                QCOMPARE(app::look::colours_of(b).background, g.background);
                QCOMPARE(b->font().family(), g.family);
                QCOMPARE(b->font().pointSize(), g.points);
                QCOMPARE(b->font().bold(), g.bold);
                const int char_width = app::look::char_width(b->font());
                // The width must be at least chars character widths and less than chars + 2. For
                // 13 characters 8 pixels wide, that is 104 to 119.
                QVERIFY2(b->width() >= g.chars * char_width && b->width() < (g.chars + 2) * char_width,
                         qPrintable(slot));
            }
        }
        // The corners of the password grid, as the rule puts them.
        QCOMPARE(main().slot_button("data_8")->pos(), QPoint(920, 100));
        QCOMPARE(main().slot_button("data_41")->pos(), QPoint(10, 350));
        QCOMPARE(main().slot_button("data_48")->pos(), QPoint(920, 350));
        QCOMPARE(main().slot_button("address_box_4")->pos(), QPoint(800, 500));
        // slot_button returns null for a name past the last slot.
        QVERIFY(!main().slot_button("data_49"));
    }

    void the_other_widgets_stand_where_the_table_puts_them()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in("ada", "Ada Lovelace");
        QWidget* w = main().window_main;
        QCOMPARE(w->windowTitle(), QString("Lockmere"));
        QCOMPARE(w->size(), QSize(1100, 600));
        QCOMPARE(main().heading->text(), QString("Welcome to Vaultwell"));
        QCOMPARE(main().heading->y(), 0);
        // The heading must be centred within one pixel of 550, half the 1100-pixel window width.
        QVERIFY(qAbs(main().heading->x() + main().heading->width() / 2 - 550) <= 1);
        QCOMPARE(main().back_icon->pos(), QPoint(5, 5));
        QCOMPARE(main().about_icon->pos(), QPoint(1060, 0));
        QCOMPARE(main().greet_label->text(), QString("Hello! Ada Lovelace"));
        QCOMPARE(main().greet_label->pos(), QPoint(30, 70));
        QCOMPARE(main().payment_options->text(), QString("Payment Options"));
        QCOMPARE(main().payment_options->pos(), QPoint(450, 390));
        QCOMPARE(main().address_boxes->text(), QString("Address Boxes"));
        QCOMPARE(main().address_boxes->pos(), QPoint(450, 470));
        QCOMPARE(main().delete_account->text(), QString("Delete Your Account"));
        QCOMPARE(main().delete_account->pos(), QPoint(955, 570));
        QCOMPARE(app::look::colours_of(main().delete_account).background, app::look::red);
        QCOMPARE(app::look::colours_of(main().delete_account).text, app::look::white);
        QCOMPARE(main().play_button->pos(), QPoint(5, 565));
        QCOMPARE(main().pause_button->pos(), QPoint(40, 565));
        QCOMPARE(main().generate_password->text(), QString("Generate a Password"));
        QCOMPARE(main().generate_password->pos(), QPoint(80, 570));
        QCOMPARE(app::look::colours_of(main().generate_password).background, QColor("#80ff84"));
        QCOMPARE(app::look::colours_of(main().generate_password).text, QColor("#000675"));
        // Unlike slot buttons, hovering the generate button changes both its background and its
        // text colour, and leaving it restores both.
        hover(main().generate_password, true);
        QCOMPARE(app::look::colours_of(main().generate_password).background, QColor("#ffc9e2"));
        QCOMPARE(app::look::colours_of(main().generate_password).text, QColor("#190054"));
        hover(main().generate_password, false);
        QCOMPARE(app::look::colours_of(main().generate_password).background, QColor("#80ff84"));
        QCOMPARE(app::look::colours_of(main().generate_password).text, QColor("#000675"));
        // The finished window takes the keyboard focus.
        settle();
        QCOMPARE(QApplication::activeWindow(), w);
    }

    void a_name_that_looks_like_markup_is_greeted_as_typed()
    {
        Work_Folder folder;
        add_account("bo", "pw");
        Effects effects;
        sign_in("bo", "<b>Bo</b> &amp; Co");
        // Plain text format shows markup and entities exactly as stored in the full name.
        QCOMPARE(main().greet_label->textFormat(), Qt::PlainText);
        QCOMPARE(main().greet_label->text(), QString("Hello! <b>Bo</b> &amp; Co"));
    }

    void change_color_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        QTest::addRow("the marker") << "empty"
                                    << "red";
        QTest::addRow("marker and more") << "emptybox"
                                         << "red";
        QTest::addRow("marker, blank, more") << "empty box"
                                             << "red";
        QTest::addRow("empty text") << ""
                                    << "red";
        QTest::addRow("capital letter") << "Empty"
                                        << "green";
        QTest::addRow("leading blank") << " empty"
                                       << "green";
        QTest::addRow("four letters of it") << "empt"
                                            << "green";
        QTest::addRow("a blank") << " "
                                 << "green";
        QTest::addRow("a name") << "Bank"
                                << "green";
    }
    void change_color()
    {
        QFETCH(QString, name);
        QFETCH(QString, colour);
        QCOMPARE(screens::Main_Window::change_color(name), colour);

        // As the user sees it on a slot button.
        Work_Folder folder;
        add_account("ada", "pw");
        // The same name stored in a payment slot must show with the same colour on its button
        // after sign-in.
        write_slot("ada", Group::payment, "payment_options_2", {name.toStdString()});
        Effects effects;
        sign_in();
        QPushButton* b = main().slot_button("payment_options_2");
        QCOMPARE(b->text(), name);
        QCOMPARE(app::look::colours_of(b).text, colour == "red" ? app::look::red : app::look::green);
    }

    // data_1 must land at index 0 and data_48 at index 47. All the other slots keep "empty" in
    // red.
    void a_refresh_sets_every_label_by_position()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        write_slot("ada", Group::password, "data_1", {"Mail"});
        write_slot("ada", Group::password, "data_48", {"Bank"});
        write_slot("ada", Group::address, "address_box_3", {std::nullopt});
        Effects effects;
        sign_in();
        QStringList expected = repeated("empty", 48);
        expected[0] = "Mail";
        expected[47] = "Bank";
        QCOMPARE(texts(main().password_buttons), expected);
        QStringList colours = repeated("#ff0000", 48);
        colours[0] = colours[47] = "#008000";
        QCOMPARE(text_colours(main().password_buttons), colours);
        // A NULL feature name shows as the empty text, in red.
        QCOMPARE(texts(main().address_buttons), (QStringList{"empty", "empty", "", "empty"}));
        QCOMPARE(text_colours(main().address_buttons), repeated("#ff0000", 4));
    }

    // Covers one named slot and empty slots from all three groups. Hover turns the background
    // white, and the text colour, red or green, stays the same.
    void hover_changes_the_background_and_keeps_the_text_colour()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        write_slot("ada", Group::address, "address_box_1", {"Home"});
        Effects effects;
        sign_in();
        for (QPushButton* b : {main().slot_button("address_box_1"), main().slot_button("address_box_2"),
                               main().slot_button("data_5"), main().slot_button("payment_options_5")}) {
            const app::look::Colours before = app::look::colours_of(b);
            hover(b, true);
            QCOMPARE(app::look::colours_of(b).background, app::look::white);
            QCOMPARE(app::look::colours_of(b).text, before.text);
            hover(b, false);
            QCOMPARE(app::look::colours_of(b).background, before.background);
            QCOMPARE(app::look::colours_of(b).text, before.text);
        }
    }

    // A 200-character name must not resize the button. "AT&T" must not shift data_3 from (270,
    // 100), which is 10 + 130 × 2.
    void a_long_name_or_an_ampersand_leaves_the_button_as_it_was()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in();
        QPushButton* b = main().slot_button("data_2");
        const QRect before = b->geometry();
        write_slot("ada", Group::password, "data_2", {std::string(200, 'W')});
        write_slot("ada", Group::password, "data_3", {"AT&T"});
        // Sign-in has already run, so the refresh is called directly to pick up the rows written
        // afterwards.
        main().change_the_password_box_name("ada");
        QCOMPARE(b->geometry(), before);
        QCOMPARE(main().slot_button("data_3")->geometry().topLeft(), QPoint(270, 100));
        // The name is shown as typed and binds no keyboard shortcut.
        const QString shown = main().slot_button("data_3")->text();
        // An ampersand is doubled on the button, so it shows literally and binds no mnemonic.
        // Undoubling the text gives back the stored name.
        QVERIFY(QKeySequence::mnemonic(shown).isEmpty());
        QCOMPARE(QString(shown).replace("&&", "&"), QString("AT&T"));
    }

    void a_refresh_that_meets_a_storage_error_leaves_the_labels()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        write_slot("ada", Group::payment, "payment_options_1", {"Visa"});
        Effects effects;
        sign_in();
        // The row written after sign-in is never shown, because its table is dropped before the
        // refresh runs.
        write_slot("ada", Group::payment, "payment_options_2", {"Amex"});
        {
            storage::Connection db;
            db.exec("DROP TABLE \"ada_payment\"");
        }
        Captured_Output out;
        main().change_the_payment_box_name("ada");
        // The refresh prints the storage error and stops. The labels loaded at sign-in stay:
        // "Visa" stays green, and no "Amex" appears.
        QCOMPARE(QString::fromStdString(out.text()), QString("no such table: ada_payment\n"));
        QCOMPARE(texts(main().payment_buttons), (QStringList{"Visa", "empty", "empty", "empty", "empty"}));
        QCOMPARE(app::look::colours_of(main().slot_button("payment_options_1")).text, app::look::green);
    }

    // The password table is dropped before sign-in. Sign-in must print the error, show no message
    // box, still label the address group and build the generate button, and leave only the main
    // window visible.
    void start_ui_goes_on_past_a_refresh_that_fails()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        write_slot("ada", Group::address, "address_box_2", {"Home"});
        {
            storage::Connection db;
            db.exec("DROP TABLE \"ada_password\"");
        }
        Effects effects;
        Boxes shown;
        Captured_Output out;
        sign_in();
        QCOMPARE(QString::fromStdString(out.text()), QString("no such table: ada_password\n"));
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(texts(main().password_buttons), repeated("empty", 48));
        QCOMPARE(texts(main().address_buttons), (QStringList{"empty", "Home", "empty", "empty"}));
        QVERIFY(main().generate_password);
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    // With address_box_2 deleted, the three remaining rows fill the first three buttons in row
    // order: box1, box3 ("empty") and box4 ("Work"). The fourth button keeps its default "empty".
    void a_table_with_fewer_rows_labels_the_rows_it_has()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        write_slot("ada", Group::address, "address_box_1", {"Home"});
        write_slot("ada", Group::address, "address_box_4", {"Work"});
        {
            storage::Connection db;
            db.exec("DELETE FROM \"ada_address\" WHERE val_no = 'address_box_2'");
        }
        Effects effects;
        sign_in();
        QCOMPARE(texts(main().address_buttons), (QStringList{"Home", "empty", "Work", "empty"}));
    }

    void the_slot_fetch_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<QString>("slot");
        // Cells read "NULL" are written as SQL NULL.
        QTest::addColumn<QStringList>("stored"); // "NULL" for NULL
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QStringList>("shown");

        // A name starting with "empty" warns first and opens the editor with only the name filled;
        // the other stored fields show blank.
        QTest::addRow("password, the marker, fields filled")
            << Group::password << "data_7" << QStringList{"empty", "u", "p", "r1", "r2"} << true
            << QStringList{"empty", "", "", "", ""};
        QTest::addRow("password, marker and more")
            << Group::password << "data_48" << QStringList{"empty2", "u", "p", "r1", "r2"} << true
            << QStringList{"empty2", "", "", "", ""};
        QTest::addRow("password, empty text")
            << Group::password << "data_1" << QStringList{"", "u", "p", "r1", "r2"} << false
            << QStringList{"", "u", "p", "r1", "r2"};
        QTest::addRow("password, capital letter")
            << Group::password << "data_2" << QStringList{"Empty", "u", "p", "r1", "r2"} << false
            << QStringList{"Empty", "u", "p", "r1", "r2"};
        // NULL fields reach the editor as empty texts, and the non-NULL fields keep their values.
        QTest::addRow("password, a name and NULLs")
            << Group::password << "data_3" << QStringList{"Mail", "NULL", "p", "NULL", "NULL"} << false
            << QStringList{"Mail", "", "p", "", ""};
        QTest::addRow("payment, as made at sign-up")
            << Group::payment << "payment_options_5"
            << QStringList{"empty", "NULL", "NULL", "NULL", "NULL", "NULL"} << true
            << QStringList{"empty", "", "", "", "", ""};
        // The stored "0042" is expected in the editor as "42".
        QTest::addRow("payment, a name")
            << Group::payment << "payment_options_1" << QStringList{"Visa", "0042", "A B", "12/30", "u", "p"}
            << false << QStringList{"Visa", "42", "A B", "12/30", "u", "p"};
        QTest::addRow("address, the marker and more")
            << Group::address << "address_box_4" << QStringList{"empty box", "1", "2", "c", "d", "s", "99"}
            << true << QStringList{"empty box", "", "", "", "", "", ""};
        QTest::addRow("address, a name")
            << Group::address << "address_box_2" << QStringList{"Home", "1", "2", "c", "d", "s", "12 34"}
            << false << QStringList{"Home", "1", "2", "c", "d", "s", "12 34"};
    }
    // Writes one slot row, signs in and presses its button. It then checks the warning, the single
    // editor's texts, slot and user, and that the stored row did not change.
    void the_slot_fetch()
    {
        QFETCH(Group, group);
        QFETCH(QString, slot);
        QFETCH(QStringList, stored);
        QFETCH(bool, warned);
        QFETCH(QStringList, shown);

        Work_Folder folder;
        add_account("ada", "pw");
        std::vector<std::optional<std::string>> values;
        for (const QString& v : stored)
            values.push_back(v == "NULL" ? std::nullopt : std::optional(v.toStdString()));
        write_slot("ada", group, slot.toStdString(), values);
        const QStringList before = stored_slot("ada", group, slot.toStdString());
        Effects effects;
        sign_in();
        Boxes boxes;
        // 99 is a sentinel. If the box callback never ran, a warned row would fail the zero check
        // below.
        std::size_t editors_while_warned = 99;
        // Counts the open editors at the moment the box appears. A count of zero shows that the
        // editor opens only after the warning.
        boxes.on_box = [&](const app::message_box::Box&) {
            editors_while_warned = open_editors(group).size();
        };
        QTest::mouseClick(main().slot_button(slot), Qt::LeftButton);

        QCOMPARE(boxes.shown(), warned ? QStringList{open_first_time} : QStringList{});
        if (warned)
            QCOMPARE(editors_while_warned, std::size_t(0)); // the editor waits for the box
        std::vector<screens::slot_editor::Editor*> editors = open_editors(group);
        QCOMPARE(editors.size(), std::size_t(1));
        QCOMPARE(editors[0]->texts(), shown);
        QCOMPARE(editors[0]->slot, slot);
        QCOMPARE(editors[0]->user_name, QString("ada"));
        // The stored row is only read.
        QCOMPARE(stored_slot("ada", group, slot.toStdString()), before);
        QVERIFY(main().window_main->isVisible());
    }

    // Pressing the same slot twice opens two editors, and each press of an "empty" slot warns
    // again.
    void each_press_opens_one_more_editor()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in();
        Boxes boxes;
        QTest::mouseClick(main().slot_button("data_4"), Qt::LeftButton);
        QTest::mouseClick(main().slot_button("data_4"), Qt::LeftButton);
        QTest::mouseClick(main().slot_button("address_box_1"), Qt::LeftButton);
        QCOMPARE(open_editors(Group::password).size(), std::size_t(2));
        QCOMPARE(boxes.shown(), (QStringList{open_first_time, open_first_time, open_first_time}));
        QCOMPARE(visible_windows(), (QStringList{"Lockmere", "Store your address", "Store your passwords",
                                                 "Store your passwords"}));
    }

    void a_slot_that_cannot_be_read_opens_nothing_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("printed");
        // Each row breaks the storage in one way before the slot is shown.
        QTest::addRow("password table missing") << Group::password << "DROP TABLE \"ada_password\""
                                                << "no such table: ada_password\n";
        QTest::addRow("payment table missing") << Group::payment << "DROP TABLE \"ada_payment\""
                                               << "no such table: ada_payment\n";
        QTest::addRow("address table missing") << Group::address << "DROP TABLE \"ada_address\""
                                               << "no such table: ada_address\n";
        // Renaming the slot's key leaves no matching row. That prints nothing, but it must still
        // open nothing.
        QTest::addRow("no row for the slot")
            << Group::password << "UPDATE \"ada_password\" SET val_no = 'x' WHERE val_no = 'data_1'"
            << "";
    }
    void a_slot_that_cannot_be_read_opens_nothing()
    {
        QFETCH(Group, group);
        QFETCH(QString, damage);
        QFETCH(QString, printed);
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in();
        {
            storage::Connection db;
            db.exec(damage.toStdString());
        }
        Boxes boxes;
        Captured_Output out;
        // Shows the first slot of the damaged group. The result must be the printed error (or
        // nothing), no box, and only the main window visible.
        show_slot(group, group == Group::password  ? "data_1"
                         : group == Group::payment ? "payment_options_1"
                                                   : "address_box_1");
        QCOMPARE(QString::fromStdString(out.text()), printed);
        QCOMPARE(boxes.shown(), QStringList{});
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    // Signs in through the login screen with a password. It goes back to login, then signs in a
    // second account, which must bring that account's greeting, user name, labels and slot data.
    void back_and_a_new_login_show_the_other_account()
    {
        Work_Folder folder;
        add_account("ada", "pw", "Ada", "Lovelace");
        add_account("zoe", "pw", "Zoe", "Quinn");
        write_slot("ada", Group::password, "data_1", {"Ada mail", "ada@x"});
        write_slot("zoe", Group::password, "data_2", {"Zoe mail", "zoe@x"});
        write_slot("zoe", Group::address, "address_box_1", {"Zoe home"});
        Effects effects;
        auto* login = app::windows::open<screens::Login_Window>();
        login->login_for_use("ada", "pw");
        settle();
        QCOMPARE(main().slot_button("data_1")->text(), QString("Ada mail"));
        QTest::mouseClick(main().back_icon, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        // After "back", the current primary window is a login window, which is reached through
        // app::windows::screen.
        app::windows::screen<screens::Login_Window>(app::windows::current_primary())
            ->login_for_use("zoe", "pw");
        settle();
        QCOMPARE(main().greet_label->text(), QString("Hello! Zoe Quinn"));
        QCOMPARE(main().user_name, QString("zoe"));
        QStringList expected = repeated("empty", 48);
        expected[1] = "Zoe mail";
        QCOMPARE(texts(main().password_buttons), expected);
        QCOMPARE(texts(main().address_buttons), (QStringList{"Zoe home", "empty", "empty", "empty"}));
        // Slots open from the signed-in account.
        QTest::mouseClick(main().slot_button("data_2"), Qt::LeftButton);
        QCOMPARE(open_editors(Group::password).at(0)->texts().at(1), QString("zoe@x"));
        QCOMPARE(open_editors(Group::password).at(0)->user_name, QString("zoe"));
    }

    // Effects.music logs each play and stop. Pause logs "stop", and each play press logs a new
    // play, even while music is already playing.
    void music_follows_the_user()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        const QString play = "play resources/pleasant.wav";
        sign_in();
        QCOMPARE(effects.music, QStringList{play});
        QTest::mouseClick(main().pause_button, Qt::LeftButton);
        QTest::mouseClick(main().play_button, Qt::LeftButton);
        QTest::mouseClick(main().play_button, Qt::LeftButton); // restarts from the beginning
        QCOMPARE(effects.music, (QStringList{play, "stop", play, play}));
        // Leaving for the login screen or the deletion screen does not stop it.
        QTest::mouseClick(main().back_icon, Qt::LeftButton);
        settle();
        QCOMPARE(effects.music.size(), 4);
        sign_in();
        QCOMPARE(effects.music, (QStringList{play, "stop", play, play, play}));
        QTest::mouseClick(main().delete_account, Qt::LeftButton);
        settle();
        QCOMPARE(effects.music.size(), 5);
    }

    // A user name with a double quote must reach the deletion window unchanged. Opening the
    // deletion screen must close the editor, generate and about windows together with the main
    // window.
    void delete_your_account_replaces_the_window_and_its_secondaries()
    {
        Work_Folder folder;
        add_account("o\"neil", "pw");
        Effects effects;
        sign_in("o\"neil", "O Neil");
        Boxes boxes;
        QTest::mouseClick(main().slot_button("data_1"), Qt::LeftButton);
        QTest::mouseClick(main().generate_password, Qt::LeftButton);
        QTest::mouseClick(main().about_icon, Qt::LeftButton);
        QCOMPARE(visible_windows(),
                 (QStringList{"About", "Generate Password", "Lockmere", "Store your passwords"}));
        QTest::mouseClick(main().delete_account, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Delete users's Account"});
        auto* deletion = app::windows::screen<screens::Delete_Window>(app::windows::current_primary());
        QVERIFY(deletion);
        QCOMPARE(deletion->user_name, QString("o\"neil"));
        // window_main reads null once the main window is gone.
        QVERIFY(!main().window_main);
    }

    // Each press opens another window. Every generate window is 500×500 and is parented to the
    // main window.
    void generate_and_about_open_one_more_window_each_press()
    {
        Work_Folder folder;
        add_account("ada", "pw");
        Effects effects;
        sign_in();
        QTest::mouseClick(main().about_icon, Qt::LeftButton);
        QTest::mouseClick(main().generate_password, Qt::LeftButton);
        QTest::mouseClick(main().generate_password, Qt::LeftButton);
        QCOMPARE(visible_windows(),
                 (QStringList{"About", "Generate Password", "Generate Password", "Lockmere"}));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Generate Password") {
                QCOMPARE(w->size(), QSize(500, 500));
                QCOMPARE(w->parentWidget(), main().window_main.data());
            }
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Test_Main_Window)
#include "test_main_window.moc"
