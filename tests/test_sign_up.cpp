/*
 * Tests the sign-up screen through Qt Test by opening it with app::windows::open, filling its nine
 * line edits in table order, pressing its buttons and then checking the message boxes, printed
 * output, top window and database tables that follow. Every slot builds a Work_Folder before it
 * touches storage, so each row starts from the template tables alone or, after add_account, with
 * one more account. Boxes, Captured_Output and Captured_Errors are created before the click they
 * must record. Data-driven slots pair a _data function, which adds one row per case, with a body
 * that Qt Test runs once per row. cleanup closes whatever primary window a row leaves open.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/streams.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iostream>
#include <sstream>

using namespace test_support;

namespace {

// The nine inputs in table order.
enum Input
{
    // Each value is also an index into valid, into the list fields() returns and into typed(), so
    // all three must keep this order; first is 0 and answer_2 is 8.
    first,
    last,
    user,
    pass,
    retype,
    question_1,
    answer_1,
    question_2,
    answer_2
};

// The baseline that passes every check: the names differ, the user name equals neither name, the
// password mixes letters and a digit and matches its retype, and the questions and answers differ
// pairwise, as the "all pass" row confirms.
const QStringList valid{"Ann", "Lee", "annlee", "abc1", "abc1", "Pet", "rex", "Town?", "oslo"};

// Copies valid and overwrites only the listed inputs, in the order given, so a later pair for the
// same input wins; with({{user, "copy"}}) is valid with index 2 set to "copy".
QStringList with(std::initializer_list<std::pair<Input, QString>> changes)
{
    QStringList inputs = valid;
    for (const auto& [input, text] : changes)
        inputs[input] = text;
    return inputs;
}

// Order must match Input, since fill and typed pair list positions with enum values.
QList<QLineEdit*> fields(const screens::Sign_Up_Window* s)
{
    return {s->first_name_entry,        s->last_name_entry,           s->username_entry,
            s->password_entry,          s->retype_password_entry,     s->security_question_1_entry,
            s->security_answer_1_entry, s->security_question_2_entry, s->security_answer_2_entry};
}

screens::Sign_Up_Window* open_sign_up()
{
    return app::windows::open<screens::Sign_Up_Window>();
}

// Sets each text directly without key events, so no length limit or key handling of the field is
// exercised; inputs needs at least as many entries as there are fields.
void fill(screens::Sign_Up_Window* s, const QStringList& inputs)
{
    const QList<QLineEdit*> all = fields(s);
    for (int i = 0; i < all.size(); ++i)
        all[i]->setText(inputs[i]);
}

// Reads the fields back in Input order, so the result compares directly with the list given to
// fill.
QStringList typed(const screens::Sign_Up_Window* s)
{
    QStringList out;
    for (const QLineEdit* field : fields(s))
        out << field->text();
    return out;
}

// The file as a fresh folder with the account "taken" holds it.
const QStringList tables_before{"copy_address",   "copy_password", "copy_payment", "taken_address",
                                "taken_password", "taken_payment", "users_data"};

// Boxes records a box as kind, title and text joined by " | "; rows that expect this string take
// the success branch of the_chain_of_tests.
const QString success = "information | Success Sign Up | You have successfully Signed Up";

// Builds the error box string in the same three-part form, e.g. refused("x") gives "error | Error
// in Sign Up | x".
QString refused(const QString& text)
{
    return "error | Error in Sign Up | " + text;
}

} // namespace

class Test_Sign_Up : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first slot, so every test shares one started program.
    void initTestCase() { start_program(); }
    // Runs after every test and every data row, so the next row opens a fresh screen rather than
    // finding one left on top.
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    // Rows are named after the number of the check they reach; several are built so that an
    // earlier check must win over a later one that would also fail.
    void the_chain_of_tests_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("box");

        // With all nine inputs empty, only the first check's message may appear, proving the
        // checks stop at the first failure.
        QTest::addRow("1 everything empty")
            << QStringList(9, QString()) << refused("Please Enter your First Name");
        QTest::addRow("1 first name empty") << with({{first, ""}}) << refused("Please Enter your First Name");
        QTest::addRow("2 last name empty") << with({{last, ""}}) << refused("Please Enter the Last Name");
        QTest::addRow("3 same names")
            << with({{first, "Ann"}, {last, "Ann"}})
            << refused("Both First Name and Last Name are Same. Please consider to change");
        // The names are compared exactly: "ann" and "Ann" differ by case, and "Ann " by a trailing
        // space, so both rows get through.
        QTest::addRow("3 names differing in case pass") << with({{first, "ann"}, {last, "Ann"}}) << success;
        QTest::addRow("3 a space counts") << with({{first, "Ann"}, {last, "Ann "}}) << success;
        QTest::addRow("4 user name empty") << with({{user, ""}}) << refused("Please Enter the Username");
        QTest::addRow("5 copy") << with({{user, "copy"}})
                                << refused("Please choose another username the entered username is used for "
                                           "back_end purpose");
        QTest::addRow("6 user name is the first name")
            << with({{user, "Ann"}})
            << refused("Your First Name and Username matches please change the username");
        // The user name is compared exactly with the first name, so "ann" against "Ann" passes.
        QTest::addRow("6 differing in case passes") << with({{user, "ann"}}) << success;
        QTest::addRow("7 user name is the last name")
            << with({{user, "Lee"}})
            << refused("Your Last Name and Username matches please change the username");
        QTest::addRow("8 user name taken")
            << with({{user, "taken"}}) << refused("The username already exists, Please Change");
        // The taken-name check comes before the password check, so an empty password here is never
        // reported.
        QTest::addRow("8 taken, password empty too")
            << with({{user, "taken"}, {pass, ""}}) << refused("The username already exists, Please Change");
        QTest::addRow("9 password empty")
            << with({{pass, ""}, {retype, ""}}) << refused("Please Enter the Password");
        // The letters-only check must treat every Unicode letter as a letter, including Greek,
        // Cyrillic, Han, kana, modifier and title-case letters and pairs beyond the BMP.
        const QString only_letters =
            refused("Your Password only contains Alphabets try including some numbers");
        const QString only_digits =
            refused("Your Password only contains number try including some alphabets");
        QTest::addRow("10 latin letters") << with({{pass, "abcXYZ"}, {retype, "abcXYZ"}}) << only_letters;
        // "abc" against "xyz" would also fail the match check, so this row proves the letters-only
        // check runs first.
        QTest::addRow("10 before the mismatch") << with({{pass, "abc"}, {retype, "xyz"}}) << only_letters;
        QTest::addRow("10 greek and cyrillic")
            << with({{pass, "Ωμέγαжук"}, {retype, "Ωμέγαжук"}}) << only_letters;
        QTest::addRow("10 han and kana") << with({{pass, "漢字かな"}, {retype, "漢字かな"}}) << only_letters;
        QTest::addRow("10 modifier and title-case letters")
            << with({{pass, "abʰǅ"}, {retype, "abʰǅ"}}) << only_letters;
        QTest::addRow("10 letters beyond the BMP") << with({{pass, "𝐀𝐛𐐨"}, {retype, "𝐀𝐛𐐨"}}) << only_letters;
        // Digits from other scripts, superscripts and pairs beyond the BMP all count as digits in
        // the digits-only check.
        QTest::addRow("11 ascii digits") << with({{pass, "0123"}, {retype, "0123"}}) << only_digits;
        QTest::addRow("11 arabic-indic digits") << with({{pass, "١٢٣"}, {retype, "١٢٣"}}) << only_digits;
        QTest::addRow("11 superscript digits") << with({{pass, "²³"}, {retype, "²³"}}) << only_digits;
        QTest::addRow("11 digits beyond the BMP") << with({{pass, "𝟏𝟐"}, {retype, "𝟏𝟐"}}) << only_digits;
        // Greek letters plus a superscript two mix letters and a digit, so neither single-kind
        // check refuses; spaces and punctuation also break the single-kind checks.
        QTest::addRow("letters and a digit pass") << with({{pass, "Ωμέγα²"}, {retype, "Ωμέγα²"}}) << success;
        QTest::addRow("two words pass") << with({{pass, "two words"}, {retype, "two words"}}) << success;
        QTest::addRow("punctuation passes") << with({{pass, "abc!"}, {retype, "abc!"}}) << success;
        // Vulgar fractions count as neither letters nor digits here, so a password made of them
        // alone passes both checks.
        QTest::addRow("a fraction is no digit") << with({{pass, "½¾"}, {retype, "½¾"}}) << success;
        // The match check is exact: "abc1" against "abc2" or against "ABC1" is refused.
        QTest::addRow("12 mismatch") << with({{retype, "abc2"}})
                                     << refused("Your Passwords do not match please check again");
        QTest::addRow("12 mismatch in case")
            << with({{retype, "ABC1"}}) << refused("Your Passwords do not match please check again");
        QTest::addRow("13 question 1 empty")
            << with({{question_1, ""}}) << refused("Please fill the security question 1");
        QTest::addRow("14 answer 1 empty")
            << with({{answer_1, ""}}) << refused("Please fill the security answer 1");
        QTest::addRow("15 question 2 empty")
            << with({{question_2, ""}}) << refused("Please fill the security question 2");
        QTest::addRow("16 answer 2 empty")
            << with({{answer_2, ""}}) << refused("Please fill the security answer 2");
        QTest::addRow("17 same questions") << with({{question_1, "Pet?"}, {question_2, "Pet?"}})
                                           << refused("The security questions match please change them");
        // The questions are compared as typed, before any mark is added on storing, so "Pet" and
        // "Pet?" pass yet are both stored as "Pet?".
        QTest::addRow("17 differing by the final mark pass")
            << with({{question_1, "Pet"}, {question_2, "Pet?"}}) << success;
        QTest::addRow("18 same answers") << with({{answer_1, "rex"}, {answer_2, "rex"}})
                                         << refused("The security answers match please change them");
        // The answers are compared exactly, so "rex" and "Rex" pass.
        QTest::addRow("18 differing in case pass") << with({{answer_1, "rex"}, {answer_2, "Rex"}}) << success;
        QTest::addRow("all pass") << valid << success;
    }
    void the_chain_of_tests()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, box);
        Work_Folder folder;
        // Gives the folder a second account, so the taken-name rows have a name to clash with and
        // tables_before lists its three tables.
        add_account("taken", "pw1", "Tom", "Taken");
        Boxes shown;
        Captured_Output out;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, inputs);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();

        // Exactly one box must appear; a second box or none fails the comparison.
        QCOMPARE(shown.shown(), QStringList{box});
        QCOMPARE(QString::fromStdString(out.text()), QString());
        if (box == success) {
            QCOMPARE(visible_windows(), QStringList{"Login Page"});
            QVERIFY(app::windows::screen<screens::Login_Window>(app::windows::current_primary()));
            // Two rows means the existing "taken" account plus the new one; stored looks up the
            // given column for the given user name.
            QCOMPARE(rows_of("users_data").size(), 2);
            QCOMPARE(stored("username", inputs[user].toStdString()), inputs[user]);
        } else {
            // On a refusal the screen stays on top with every input as typed, no row is added and
            // no table is created.
            QCOMPARE(app::windows::current_primary(), s->window_sign_up);
            QCOMPARE(typed(s), inputs);
            QCOMPARE(rows_of("users_data").size(), 1);
            QCOMPARE(table_names(), tables_before);
        }
    }

    void the_user_name_list_is_read_before_any_test_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addRow("everything empty") << QStringList(9, QString());
        QTest::addRow("only a first name") << with({{last, ""}});
        QTest::addRow("all would pass") << valid;
    }
    // Renaming users_data makes the screen's read of existing user names fail; the inner block
    // closes its Connection before the screen runs.
    void the_user_name_list_is_read_before_any_test()
    {
        QFETCH(QStringList, inputs);
        Work_Folder folder;
        {
            storage::Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old_users");
        }
        Boxes shown;
        Captured_Output out;
        Captured_Errors errors;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, inputs);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        // The failing read ends the press before the first test could refuse.
        QCOMPARE(shown.shown(), QStringList{});
        // The failure goes to the error stream with a "vaultwell: sign up:" prefix, while standard
        // output stays empty.
        QCOMPARE(errors.text(), QString("vaultwell: sign up: no such table: users_data\n"));
        QCOMPARE(QString::fromStdString(out.text()), QString());
        QCOMPARE(app::windows::current_primary(), s->window_sign_up);
        QCOMPARE(typed(s), inputs);
        // Even the row whose inputs would all pass creates no tables, and the renamed table stays
        // as it is.
        QCOMPARE(table_names(), (QStringList{"copy_address", "copy_password", "copy_payment", "old_users"}));
    }

    // The expected names show how names are stored: the first character is upper-cased and the
    // rest lower-cased across the whole field, so "jean LUC" becomes "Jean luc" and " ANN" stays "
    // ann" because its first character is a space.
    void the_record_is_stored_normalised_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("names"); // first and last name as stored
        QTest::addColumn<QStringList>("questions");

        QTest::addRow("mixed case") << with({{first, "aNN"}, {last, "lEE"}}) << QStringList{"Ann", "Lee"}
                                    << QStringList{"Pet?", "Town?"};
        QTest::addRow("several words")
            << with({{first, "jean LUC"}, {last, "van DER berg"}}) << QStringList{"Jean luc", "Van der berg"}
            << QStringList{"Pet?", "Town?"};
        // The user name is stored untrimmed, and a question gets "?" appended unless it already
        // ends with one, so "Why " becomes "Why ?" while "?" stays "?".
        QTest::addRow("spaces kept") << with({{first, " ANN"},
                                              {last, "o'NEIL "},
                                              {user, " ann lee "},
                                              {question_1, "Why "},
                                              {question_2, "?"}})
                                     << QStringList{" ann", "O'neil "} << QStringList{"Why ?", "?"};
        // Full case mappings apply: ß upper-cases to "SS", a closing sigma lowers to ς, ǆ
        // upper-cases to Ǆ, İ lowers to i with a combining dot, and Deseret letters beyond the BMP
        // change case like any others.
        QTest::addRow("sharp s") << with({{first, "ßIGI"}, {last, "STRASSE"}})
                                 << QStringList{"SSigi", "Strasse"} << QStringList{"Pet?", "Town?"};
        QTest::addRow("final sigma") << with({{first, "ΟΔΥΣΣΕΥΣ"}, {last, "ΑΣ"}})
                                     << QStringList{"Οδυσσευς", "Ας"} << QStringList{"Pet?", "Town?"};
        QTest::addRow("digraph and dotted I") << with({{first, "ǆEMAL"}, {last, "ALİ"}})
                                              << QStringList{"Ǆemal", "Ali̇"} << QStringList{"Pet?", "Town?"};
        QTest::addRow("beyond the BMP")
            << with({{first, "𐐨𐐀𐐀"}, {last, "x"}}) << QStringList{"𐐀𐐨𐐨", "X"} << QStringList{"Pet?", "Town?"};
        QTest::addRow("questions alike but for the mark")
            << with({{question_1, "Pet"}, {question_2, "Pet?"}}) << QStringList{"Ann", "Lee"}
            << QStringList{"Pet?", "Pet?"};
        // Passwords and answers are digested exactly as typed, spaces included, so the digests
        // must come from the untrimmed texts.
        QTest::addRow("spaced answers and password")
            << with({{pass, " pass word "}, {retype, " pass word "}, {answer_1, "Rex "}, {answer_2, " oslo"}})
            << QStringList{"Ann", "Lee"} << QStringList{"Pet?", "Town?"};
    }
    void the_record_is_stored_normalised()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, names);
        QFETCH(QStringList, questions);
        Work_Folder folder;
        Boxes shown;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, inputs);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{success});

        auto digest = [](const QString& text) {
            return QString::fromStdString(storage::secret_digest(text.toStdString()));
        };
        // The column order of a users_data row is user name, password digest, first and last name,
        // then question 1, its answer digest, question 2 and its answer digest.
        const QString expected =
            QStringList{inputs[user], digest(inputs[pass]),     names[0],     names[1],
                        questions[0], digest(inputs[answer_1]), questions[1], digest(inputs[answer_2])}
                .join(" | ");
        // One row only, as this folder has no added account.
        QCOMPARE(rows_of("users_data"), QStringList{expected});
    }

    void the_vault_tables_start_as_the_templates_data()
    {
        QTest::addColumn<QString>("user_name");
        QTest::addRow("plain") << "annlee";
        // The user name goes whole into the table names, quotes, blanks and SQL text included, and
        // must create exactly three tables without touching users_data.
        QTest::addRow("quotes, blanks and hyphens") << "a\"b' -c; DROP TABLE users_data;--";
    }
    void the_vault_tables_start_as_the_templates()
    {
        QFETCH(QString, user_name);
        Work_Folder folder;
        Boxes shown;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, with({{user, user_name}}));
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        QCOMPARE(shown.shown(), QStringList{success});

        const std::string name = user_name.toStdString();
        QStringList expected_tables{"copy_address",        "copy_password",        "copy_payment",
                                    "users_data",          user_name + "_address", user_name + "_password",
                                    user_name + "_payment"};
        // Sorted because table_names returns names in sorted order, as tables_before also shows.
        expected_tables.sort();
        QCOMPARE(table_names(), expected_tables);
        const QStringList passwords = rows_of(name + "_password");
        const QStringList payments = rows_of(name + "_payment");
        const QStringList addresses = rows_of(name + "_address");
        // Each vault table is a full copy of its template: 48 password slots, 5 payment slots and
        // 4 address slots, the first and last checked by their text.
        QCOMPARE(passwords.size(), 48);
        QCOMPARE(payments.size(), 5);
        QCOMPARE(addresses.size(), 4);
        QCOMPARE(passwords, rows_of("copy_password"));
        QCOMPARE(payments, rows_of("copy_payment"));
        QCOMPARE(addresses, rows_of("copy_address"));
        QCOMPARE(passwords.front(), QString("data_1 | empty | NULL | NULL | NULL | NULL"));
        QCOMPARE(passwords.back(), QString("data_48 | empty | NULL | NULL | NULL | NULL"));
        QCOMPARE(payments.back(), QString("payment_options_5 | empty | NULL | NULL | NULL | NULL | NULL"));
        QCOMPARE(addresses.back(),
                 QString("address_box_4 | empty | NULL | NULL | NULL | NULL | NULL | NULL"));

        // Column types are lower-cased in the query, so only the declared names and types are
        // compared, not their case; the table name is passed as a bound parameter.
        storage::Connection db;
        QStringList columns;
        for (const auto& row :
             db.query("SELECT name, lower(type) FROM pragma_table_info(?)", {name + "_payment"}))
            columns << QString::fromStdString(row.text(0) + " " + row.text(1));
        QCOMPARE(columns,
                 (QStringList{"val_no text", "fe_name text", "card_number integer", "name_on_card text",
                              "expiry_date text", "username text", "password text"}));
    }

    // Each name passes every check on the screen but fails when its tables are created: table
    // names clash without regard to case, and names starting with sqlite_ in any case are rejected
    // by the database.
    void a_storage_error_stores_nothing_and_keeps_the_screen_data()
    {
        QTest::addColumn<QString>("user_name");
        QTest::addColumn<QString>("printed");
        QTest::addRow("taken in another case") << "Taken"
                                               << "table \"Taken_password\" already exists\n";
        QTest::addRow("taken in capitals") << "TAKEN"
                                           << "table \"TAKEN_password\" already exists\n";
        QTest::addRow("Copy") << "Copy"
                              << "table \"Copy_password\" already exists\n";
        QTest::addRow("COPY") << "COPY"
                              << "table \"COPY_password\" already exists\n";
        QTest::addRow("sqlite_") << "sqlite_x"
                                 << "object name reserved for internal use: sqlite_x_password\n";
        QTest::addRow("SQLite_") << "SQLite_x"
                                 << "object name reserved for internal use: SQLite_x_password\n";
    }
    void a_storage_error_stores_nothing_and_keeps_the_screen()
    {
        QFETCH(QString, user_name);
        QFETCH(QString, printed);
        Work_Folder folder;
        add_account("taken", "pw1", "Tom", "Taken");
        const QStringList users_before = rows_of("users_data");
        Boxes shown;
        Captured_Output out;
        screens::Sign_Up_Window* s = open_sign_up();
        const QStringList inputs = with({{user, user_name}});
        fill(s, inputs);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();

        // The database error is printed to standard output, and no box appears at all.
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(QString::fromStdString(out.text()), printed);
        QCOMPARE(app::windows::current_primary(), s->window_sign_up);
        QCOMPARE(typed(s), inputs);
        // No row is added and no table from the failed attempt remains, while the existing
        // account's password table still equals the template.
        QCOMPARE(rows_of("users_data"), users_before);
        QCOMPARE(table_names(), tables_before);
        QCOMPARE(rows_of("taken_password"), rows_of("copy_password"));

        // With another user name the same inputs go through.
        s->username_entry->setText("fresh");
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{success});
        QCOMPARE(stored("first_name", "fresh"), QString("Ann"));
    }

    // The new account can log in right away; the password has a space, and the names come back
    // capitalised as "Grace Hopper".
    void the_new_account_can_log_in()
    {
        Work_Folder folder;
        Boxes shown;
        Effects effects;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, with({{first, "grace"},
                      {last, "HOPPER"},
                      {user, "ghopper"},
                      {pass, "cobol 59"},
                      {retype, "cobol 59"}}));
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        // The login screen opens with an empty user name, so nothing is carried over from sign-up.
        QCOMPARE(login->username_entry->text(), QString());
        login->username_entry->setText("ghopper");
        login->password_entry->setText("cobol 59");
        QTest::mouseClick(login->login_button, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{success});
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
        QCOMPARE(screens::main_window::object->full_name, QString("Grace Hopper"));
    }

    void long_texts_pasted_and_typed_are_used_whole()
    {
        Work_Folder folder;
        Boxes shown;
        Effects effects;
        // Far longer than a one-line field of the toolkit holds unless told otherwise.
        const int n = 100000;
        const QStringList inputs{"A" + QString(n, 'n'),  "L" + QString(n, 'e'),   "annlee",
                                 QString(n, 'p') + "x1", QString(n, 'p') + "x1",  QString(n, 'q') + "x1?",
                                 QString(n, 'r') + "x1", QString(n, 's') + "x1?", QString(n, 't') + "x1"};
        screens::Sign_Up_Window* s = open_sign_up();
        const QList<QLineEdit*> all = fields(s);
        for (int i = 0; i < all.size(); ++i) {
            // Pasted, and the last characters typed at its end.
            QGuiApplication::clipboard()->setText(inputs[i].chopped(2));
            // Skips the whole test when the clipboard does not keep what was set, since every
            // field depends on pasting.
            if (QGuiApplication::clipboard()->text() != inputs[i].chopped(2))
                QSKIP("this platform keeps no clipboard");
            all[i]->setFocus();
            QTest::keyClick(all[i], Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(all[i], inputs[i].right(2));
        }
        QVERIFY(typed(s) == inputs);
        QTest::mouseClick(s->sign_up, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{success});
        // The first name "A" followed by lower-case letters and a question ending with "?" are
        // unchanged by storing, so they must come back equal to the input, proving no truncation.
        QVERIFY(stored("first_name", "annlee") == inputs[first]);
        QVERIFY(stored("question_1", "annlee") == inputs[question_1]);
        QCOMPARE(stored("password", "annlee"),
                 QString::fromStdString(storage::secret_digest(inputs[pass].toStdString())));
        QCOMPARE(stored("answer_2", "annlee"),
                 QString::fromStdString(storage::secret_digest(inputs[answer_2].toStdString())));

        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        login->username_entry->setText("annlee");
        // The full password is pasted on the login screen too, so the stored digest must match the
        // whole text.
        QGuiApplication::clipboard()->setText(inputs[pass]);
        login->password_entry->setFocus();
        QTest::keyClick(login->password_entry, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(login->login_button, Qt::LeftButton);
        settle();
        QCOMPARE(shown.shown(), QStringList{success});
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    // Clear empties all nine fields and moves focus back to the first name, even from the last
    // field, without showing a box or storing anything.
    void clear_empties_every_input_and_focuses_the_first_name()
    {
        Work_Folder folder;
        Boxes shown;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, valid);
        s->security_answer_2_entry->setFocus();
        QTest::mouseClick(s->clear_button, Qt::LeftButton);
        QCOMPARE(typed(s), QStringList(9, QString()));
        QCOMPARE(s->window_sign_up->focusWidget(), s->first_name_entry);
        QCOMPARE(shown.shown(), QStringList{});
        QCOMPARE(rows_of("users_data"), QStringList{});
    }

    void leaving_the_screen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addRow("Exit") << "exit";
        QTest::addRow("close button") << "close";
    }
    // Both the Exit button and closing the window end the program; program_ends runs the given
    // action and checks for this.
    void leaving_the_screen()
    {
        QFETCH(QString, way);
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, valid);
        QVERIFY(program_ends([&] {
            if (way == "exit")
                QTest::mouseClick(s->exit_button, Qt::LeftButton);
            else
                s->window_sign_up->close();
        }));
        QCOMPARE(visible_windows(), QStringList{});
        // The screen held valid inputs, yet nothing is stored on leaving.
        QCOMPARE(rows_of("users_data"), QStringList{});
    }

    // The link replaces the screen with a login screen whose user name is empty, and nothing typed
    // on sign-up is stored.
    void the_link_opens_an_empty_login_screen()
    {
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        fill(s, valid);
        QTest::mouseClick(s->already_user, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        auto* login = app::windows::screen<screens::Login_Window>(app::windows::current_primary());
        QVERIFY(login);
        QCOMPARE(login->username_entry->text(), QString());
        QCOMPARE(rows_of("users_data"), QStringList{});
    }

    // Each click opens another About window, and the screen still takes typing while they are
    // open; following the link then leaves the login page as the only visible window.
    void the_about_icon_opens_about_windows_above_the_screen()
    {
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        QTest::mouseClick(s->about_icon, Qt::LeftButton);
        QTest::mouseClick(s->about_icon, Qt::LeftButton);
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Sign Up"}));
        QTest::keyClicks(s->first_name_entry, "Ann");
        QCOMPARE(s->first_name_entry->text(), QString("Ann"));
        QTest::mouseClick(s->already_user, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
    }

    // Checks the fixed layout: minimum and maximum size are equal, and the heading is centred, so
    // a width of 200 puts it at x = (500 - 200) / 2 = 150.
    void the_window_and_its_widgets()
    {
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        QCOMPARE(s->window_sign_up->windowTitle(), QString("Sign Up"));
        QCOMPARE(s->window_sign_up->size(), QSize(500, 450));
        QCOMPARE(s->window_sign_up->minimumSize(), s->window_sign_up->maximumSize());
        QCOMPARE(s->heading->text(), QString("User Registration"));
        QCOMPARE(s->heading->x(), (500 - s->heading->width()) / 2);
        QCOMPARE(s->heading->y(), 0);
        QCOMPARE(s->about_icon->pos(), QPoint(465, 0));

        // Each label with its text, top-left position and text colour; the two question groups get
        // their own colours.
        const QList<std::tuple<QLabel*, QString, QPoint, QColor>> labels{
            {s->first_name, "First Name", {5, 50}, app::look::white},
            {s->last_name, "Last Name", {5, 80}, app::look::white},
            {s->username_label, "Username", {60, 120}, app::look::white},
            {s->password, "Password", {60, 150}, app::look::white},
            {s->retype_password, "Retype Password", {5, 180}, app::look::white},
            {s->note_for_security_question,
             "Note: The below security questions are used for recovery if you forget your password",
             {2, 210},
             app::look::orange},
            {s->security_question_1, "Question 1", {3, 235}, QColor("#FFB6C1")},
            {s->security_answer_1, "Answer 1", {14, 260}, QColor("#FFB6C1")},
            {s->security_question_2, "Question 2", {3, 300}, QColor("#98FB98")},
            {s->security_answer_2, "Answer 2", {14, 325}, QColor("#98FB98")},
        };
        for (const auto& [label, text, at, colour] : labels) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), at);
            QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        }

        const QList<QPoint> field_places{{100, 50},  {100, 80},  {150, 120}, {150, 150}, {150, 180},
                                         {100, 235}, {100, 260}, {100, 300}, {100, 325}};
        // The password, the retype and both answers are masked, so typing "ab1" there shows "***".
        const QList<bool> masked{false, false, false, true, true, false, true, false, true};
        const QList<QLineEdit*> all = fields(s);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i]->pos(), field_places[i]);
            QTest::keyClicks(all[i], "ab1");
            QCOMPARE(all[i]->displayText(), masked[i] ? QString("***") : QString("ab1"));
        }
        // The question fields are twice as wide as the others.
        QVERIFY(s->security_question_1_entry->width() > 19 * s->first_name_entry->width() / 10);
        QCOMPARE(s->security_question_2_entry->width(), s->security_question_1_entry->width());

        QCOMPARE(s->sign_up->text(), QString("Sign Up"));
        QCOMPARE(s->sign_up->pos(), QPoint(80, 380));
        QCOMPARE(s->clear_button->pos(), QPoint(210, 380));
        QCOMPARE(s->exit_button->pos(), QPoint(340, 380));
        QCOMPARE(s->already_user->text(), QString("Already a User! Sign In Here"));
        QCOMPARE(s->already_user->pos(), QPoint(155, 420));
        QCOMPARE(s->already_user->font().pointSize(), 11);
    }

    void focus_starts_in_the_first_name_and_follows_the_table()
    {
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        // Focus starts in the first name even though the About icon comes first in the tab order.
        QCOMPARE(s->window_sign_up->focusWidget(), s->first_name_entry);
        QList<QWidget*> expected{s->about_icon};
        for (QLineEdit* field : fields(s))
            expected << field;
        expected << s->sign_up << s->clear_button << s->exit_button << s->already_user;
        // Following the focus chain from the About icon must visit the nine fields in table order,
        // then the three buttons and the link.
        QCOMPARE(focus_chain(s->about_icon), expected);
    }

    void hover_effects_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("Sign Up") << "sign_up";
        QTest::addRow("Clear") << "clear";
        QTest::addRow("Exit") << "exit";
    }
    void hover_effects()
    {
        QFETCH(QString, button);
        Work_Folder folder;
        screens::Sign_Up_Window* s = open_sign_up();
        QPushButton* b = button == "sign_up" ? s->sign_up
                         : button == "clear" ? s->clear_button
                                             : s->exit_button;
        // Samples a pixel two rows from the top edge, midway across, where the button background
        // shows rather than its text.
        const QPoint middle(b->width() / 2, 2);
        QCOMPARE(pixel(b, middle), app::look::action_background);
        hover(b, true);
        QCOMPARE(pixel(b, middle), app::look::action_hover);
        hover(b, false);
        QCOMPARE(pixel(b, middle), app::look::action_background);

        // The link shows an underline only while hovered.
        QVERIFY(!s->already_user->font().underline());
        hover(s->already_user, true);
        QVERIFY(s->already_user->font().underline());
        hover(s->already_user, false);
        QVERIFY(!s->already_user->font().underline());
    }
};

// Creates the application and runs every slot; the moc include is needed because this file
// declares a Q_OBJECT class.
QTEST_MAIN(Test_Sign_Up)
#include "test_sign_up.moc"
