// vaultwell-cli edit and clear run as a user runs them: the rows they leave in
// database.db, against what the program's own editors store; what they print;
// their refusals; and the program working on the same file meanwhile.
#include "storage/database.h"
#include "storage/vault.h"
#include "tests/support/alphabets.h"
#include "tests/support/database.h"
#include "tests/support/driver.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"
#include "tests/support/vault.h"
#include "tests/support/work_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace storage;
using test_support::stored_slot;
using test_support::Work_Folder;

namespace {

using test_support::Run;

// Runs the command in the current folder; input is its standard input, where
// it reads the account password, and then what --prompt asks, when that is
// not a terminal.
Run cli(const QStringList& arguments, const QByteArray& input = "pw1\n")
{
    // Unlike the account tests, the arguments here include the command name. The default input is
    // ada's password, pw1.
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, input);
}

// Writes one slot in its own transaction, committed before returning. The values cover every
// column after the first, in column order, as the editor tests build them.
void save(const std::string& user, Group group, const std::string& slot,
          const std::vector<std::string>& values)
{
    Connection db;
    Transaction transaction(db);
    save_slot(db, user, group, slot, values);
    transaction.commit();
}

// Maps a slot id to its group by prefix, for example "payment_options_2" to Group::payment.
// Callers dereference the result, so every data row must use one of these three prefixes.
std::optional<Group> group_of(const QString& slot)
{
    if (slot.startsWith("data_"))
        return Group::password;
    if (slot.startsWith("payment_options_"))
        return Group::payment;
    if (slot.startsWith("address_box_"))
        return Group::address;
    return std::nullopt;
}

// Every slot of both accounts as stored, typed as stored_slot shows it.
QMap<QString, QStringList> every_slot_in(const std::string& path)
{
    // Keys have the form "user slot_id", for example "ada data_7", and cover every slot of every
    // group for both accounts. Comparing whole maps shows that a command changed only the slot it
    // was meant to.
    QMap<QString, QStringList> all;
    for (const std::string user : {"ada", "bob"})
        for (Group group : all_groups)
            for (int k = 1; k <= shape(group).slot_count; ++k)
                all[QString::fromStdString(user + " " + slot_id(group, k))] =
                    test_support::stored_slot_in(path, user, group, slot_id(group, k));
    return all;
}

// The file used here is database.db in the test's folder.
QMap<QString, QStringList> every_slot()
{
    return every_slot_in("database.db");
}

// What the file holds after a change of one of ada's slots: the rest as before.
QMap<QString, QStringList> with(QMap<QString, QStringList> all, const QString& slot, const QStringList& row)
{
    // The map is taken by value, so the caller's snapshot stays as it was. Only ada's entry for
    // the named slot is replaced.
    all["ada " + slot] = row;
    return all;
}

// Whether the process is seen asleep within twenty seconds, as the engine
// sleeps while it waits for a lock another connection holds.
bool waits_for_a_lock(test_support::Child& process)
{
    // Polls the child's /proc syscall file every millisecond for up to 20 seconds. Returns false
    // if the process ends first or is never seen asleep.
    const QString syscall = QString("/proc/%1/syscall").arg(process.pid());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 && !process.ended()) {
        QFile file(syscall);
        // The engine's wait for a lock sleeps: clock_nanosleep or nanosleep.
        if (file.open(QIODevice::ReadOnly)) {
            // Only the first blank-separated field is kept; it is the number of the system call
            // the process is in.
            const QByteArray number = file.readAll().split(' ').value(0);
            if (number == "230" || number == "35")
                return true;
        }
        // qWait keeps the test's event loop running between polls.
        QTest::qWait(1);
    }
    return false;
}

// The command on a pseudo-terminal, as a user at a terminal runs it.
struct Terminal_Run : test_support::Terminal
{
    // Here the arguments already include the command name.
    explicit Terminal_Run(const QStringList& arguments) : Terminal(QStringLiteral(VAULTWELL_CLI), arguments)
    {}
};

} // namespace

// Each test starts from a new folder holding ada (pw1) and bob (pw2), with some of their slots
// named as set in init.
class Test_Cli_Edit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Work_Folder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<Work_Folder>();
        test_support::add_account("ada", "pw1");
        test_support::add_account("bob", "pw2");
        // The values run: feature name, username, password, reference-1, reference-2.
        save("ada", Group::password, "data_7", {"Mail", "ada@mail", "mail-secret", "r1", "r2"});
        save("ada", Group::payment, "payment_options_2",
             {"Visa", "4111", "Ada", "12/30", "ada", "card-secret"});
        // The pin code "12.50" reads back as 12.5, a real number, in the later rows.
        save("ada", Group::address, "address_box_3",
             {"Home", "1 Road", "Flat 2", "Town", "Dist", "State", "12.50"});
        // Named once, then set back to the marker by hand: the old values stay in the row.
        test_support::write_slot("ada", Group::password, "data_9",
                                 {"empty", "old-user", "old-secret", "old-1", std::nullopt});
        // bob's slot has the same id as ada's data_7, so a change to ada's slot must leave his
        // alone.
        save("bob", Group::password, "data_7", {"Bob's", "bob", "bob-secret", "", ""});
    }

    void cleanup() { folder.reset(); }

    void edit_sets_the_fields_named_and_keeps_the_others_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("printed");
        // On standard error: the values typed that are stored as something else.
        QTest::addColumn<QString>("notice");

        QTest::addRow("password slot, fields by their labels")
            << "data_7" << QStringList{"--set", "username=ada@new", "--set", "reference-2=second"}
            << QByteArray() << QStringList{"'Mail'", "'ada@new'", "'mail-secret'", "'r1'", "'second'"}
            << "username, reference-2 changed" << QString();
        // "Title", "url" and "NOTES" are matched without letter case to feature-name, reference-1
        // and reference-2.
        QTest::addRow("password slot, import's names in any case")
            << "data_7"
            << QStringList{"--set", "Title=Post", "--set", "url=https://post.example", "--set", "NOTES=n"}
            << QByteArray()
            << QStringList{"'Post'", "'ada@mail'", "'mail-secret'", "'https://post.example'", "'n'"}
            << "feature-name, reference-1, reference-2 changed" << QString();
        // Column names work as field names too. "ref_1=" sets reference-1 to the empty text.
        QTest::addRow("password slot, column names")
            << "data_7" << QStringList{"--set", "fe_name=Post", "--set", "ref_1="} << QByteArray()
            << QStringList{"'Post'", "'ada@mail'", "'mail-secret'", "''", "'r2'"}
            << "feature-name, reference-1 changed" << QString();
        // Values are stored exactly as given, including quotes, SQL words and leading and trailing
        // blanks. Only the first "=" splits field from value, so the trailing "=" stays in the
        // value.
        QTest::addRow("password slot, exact texts")
            << "data_7"
            << QStringList{"--set", "reference-1=x'; DROP TABLE users_data; -- \"q\" =", "--set",
                           "name= Mail "}
            << QByteArray()
            << QStringList{"' Mail '", "'ada@mail'", "'mail-secret'",
                           "'x'; DROP TABLE users_data; -- \"q\" ='", "'r2'"}
            << "feature-name, reference-1 changed" << QString();
        // A prompted value is read from standard input after the account password, one per line.
        QTest::addRow("password slot, the password typed on standard input")
            << "data_7" << QStringList{"--prompt", "password"} << QByteArray("new-secret-1\n")
            << QStringList{"'Mail'", "'ada@mail'", "'new-secret-1'", "'r1'", "'r2'"} << "password changed"
            << QString();
        // Prompted values are read in the order the prompts are given, and CRLF line ends are
        // removed.
        QTest::addRow("password slot, two prompted values in order, CRLF line ends")
            << "data_7" << QStringList{"--prompt", "password", "--prompt", "username"}
            << QByteArray("new-secret-2\r\nnew-user\r\n")
            << QStringList{"'Mail'", "'new-user'", "'new-secret-2'", "'r1'", "'r2'"}
            << "username, password changed" << QString();
        // A value equal to the stored one counts as no change; the run still succeeds.
        QTest::addRow("password slot, the same value changes nothing")
            << "data_7" << QStringList{"--set", "username=ada@mail"} << QByteArray()
            << QStringList{"'Mail'", "'ada@mail'", "'mail-secret'", "'r1'", "'r2'"} << "nothing changed"
            << QString();
        // A card number of digits only is stored as the integer 42, shown without quotes. The
        // notice on standard error says so.
        QTest::addRow("payment slot, a card number of digits stored as a number")
            << "payment_options_2" << QStringList{"--set", "card-number=0042", "--set", "expiry-date=01/31"}
            << QByteArray() << QStringList{"'Visa'", "42", "'Ada'", "'01/31'", "'ada'", "'card-secret'"}
            << "card-number, expiry-date changed"
            << "card-number \"0042\" is stored as 42 (the column keeps numbers)\n";
        // The stored 4111 stays numeric when only another field changes.
        QTest::addRow("payment slot, the stored card number kept as a number")
            << "payment_options_2" << QStringList{"--set", "name-on-card=Bob"} << QByteArray()
            << QStringList{"'Visa'", "4111", "'Bob'", "'12/30'", "'ada'", "'card-secret'"}
            << "name-on-card changed" << QString();
        QTest::addRow("payment slot, its password typed")
            << "payment_options_2" << QStringList{"--prompt", "password", "--set", "username=net"}
            << QByteArray("card-secret-2\n")
            << QStringList{"'Visa'", "4111", "'Ada'", "'12/30'", "'net'", "'card-secret-2'"}
            << "username, password changed" << QString();
        // "007" becomes 7.
        QTest::addRow("address slot, a pin code 007 stored as 7")
            << "address_box_3" << QStringList{"--set", "pin-code=007", "--set", "town-city=City"}
            << QByteArray()
            << QStringList{"'Home'", "'1 Road'", "'Flat 2'", "'City'", "'Dist'", "'State'", "7"}
            << "town-city, pin-code changed"
            << "pin-code \"007\" is stored as 7 (the column keeps numbers)\n";
        // Changing other fields leaves the stored 12.50 as the real number 12.5.
        QTest::addRow("address slot, the stored pin code kept as a real number")
            << "address_box_3" << QStringList{"--set", "address-line-2=Flat 3", "--set", "state=Kerala"}
            << QByteArray()
            << QStringList{"'Home'", "'1 Road'", "'Flat 3'", "'Town'", "'Dist'", "'Kerala'", "12.5"}
            << "address-line-2, state changed" << QString();
        // Naming data_9 replaces every hidden old value with the empty text, except the fields
        // given. That is why all five fields are reported changed.
        QTest::addRow("an empty slot named: the values it hid are gone, as its editor saves it")
            << "data_9" << QStringList{"--set", "feature-name=Fresh", "--set", "reference-2=kept"}
            << QByteArray() << QStringList{"'Fresh'", "''", "''", "''", "'kept'"}
            << "feature-name, username, password, reference-1, reference-2 changed" << QString();
        QTest::addRow("address slot, the pin code of the example")
            << "address_box_3" << QStringList{"--set", "pin-code=0151"} << QByteArray()
            << QStringList{"'Home'", "'1 Road'", "'Flat 2'", "'Town'", "'Dist'", "'State'", "151"}
            << "pin-code changed"
            << "pin-code \"0151\" is stored as 151 (the column keeps numbers)\n";
        // "12.50" is stored as 12.5, equal to what is already there, so nothing changes; the
        // notice is still printed.
        QTest::addRow("address slot, a real pin code typed with a trailing zero")
            << "address_box_3" << QStringList{"--set", "pin-code=12.50"} << QByteArray()
            << QStringList{"'Home'", "'1 Road'", "'Flat 2'", "'Town'", "'Dist'", "'State'", "12.5"}
            << "nothing changed"
            << "pin-code \"12.50\" is stored as 12.5 (the column keeps numbers)\n";
        // Without leading zeros, the pin code keeps its digits and no notice is printed.
        QTest::addRow("address slot, a pin code stored as typed")
            << "address_box_3" << QStringList{"--set", "pin-code=560001"} << QByteArray()
            << QStringList{"'Home'", "'1 Road'", "'Flat 2'", "'Town'", "'Dist'", "'State'", "560001"}
            << "pin-code changed" << QString();
        // In a slot never named, every field not given is stored as the empty text.
        QTest::addRow("a slot never named")
            << "address_box_1" << QStringList{"--set", "name=Work", "--set", "district=North"} << QByteArray()
            << QStringList{"'Work'", "''", "''", "''", "'North'", "''", "''"}
            << "feature-name, district changed" << QString();
    }

    void edit_sets_the_fields_named_and_keeps_the_others()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, stored);
        QFETCH(QString, printed);
        QFETCH(QString, notice);
        const auto before = every_slot();

        // The account password comes first on standard input, then the row's prompted values.
        const Run run = cli(QStringList{"edit", "ada", slot} + options, "pw1\n" + input);
        QCOMPARE(run.err, notice);
        QCOMPARE(run.status, 0);
        // Field names only, never a value.
        QCOMPARE(run.out, slot + " of ada: " + printed + "\n");
        // Only ada's named slot may differ from the snapshot.
        QCOMPARE(every_slot(), with(before, slot, stored));
        // The database's own integrity check must still report ok afterwards.
        QCOMPARE(test_support::integrity(), "ok");
    }

    // A slot by its name, in any letter case, and a value typed on standard
    // input when the account's password came from a file.
    void edit_finds_a_slot_by_name_and_reads_a_prompt_after_a_password_file()
    {
        const auto before = every_slot();
        QFile file("pw.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pw1\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // --password-file comes before the command name. "mAIL" finds data_7 by its feature name
        // "Mail" without letter case, and standard input holds only the prompted value.
        const Run run = cli({"--password-file", "pw.txt", "edit", "ada", "mAIL", "--prompt", "password"},
                            "typed-secret\n");
        QCOMPARE(run.err, "");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "data_7 of ada: password changed\n");
        QCOMPARE(every_slot(),
                 with(before, "data_7", {"'Mail'", "'ada@mail'", "'typed-secret'", "'r1'", "'r2'"}));

        // clear also finds the slot by name. With the password taken from the file, its standard
        // input is empty.
        const Run clear = cli({"clear", "ada", "Mail", "--password-file", "pw.txt"}, "");
        QCOMPARE(clear.status, 0);
        // The cleared slot's feature name becomes the 'empty' marker.
        QCOMPARE(stored_slot("ada", Group::password, "data_7")[0], "'empty'");
    }

    // The program's editor fills one account's slot and presses Save; edit
    // gives the other account's slot the same texts: the rows are alike,
    // types included.
    void edit_stores_what_the_editor_stores_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("password") << "data_3"
                                  << QStringList{"GitHub", "octo", "gh-secret", "https://github.com", "2FA"};
        // payment_options_1 has never been named in either account.
        QTest::addRow("payment") << "payment_options_1"
                                 << QStringList{"Card", "0042", "A B", "12/30", "", "pin-secret"};
        // The card number with blanks must be stored the same way by both paths, whatever form
        // that is.
        QTest::addRow("payment, a card number with blanks")
            << "payment_options_4" << QStringList{"Card", " 4111 1111 ", "A", "", "u", ""};
        QTest::addRow("address") << "address_box_2"
                                 << QStringList{"Home", "1 Road", "", "Town", "D", "S", "007"};
        QTest::addRow("address, a real pin code")
            << "address_box_4" << QStringList{"Flat", "", "", "", "", "", "12.50"};
    }

    void edit_stores_what_the_editor_stores()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, texts);
        const Group group = *group_of(slot);
        {
            Driver program(folder->path());
            QVERIFY(program.started());
            program.run({"login", "bob", "pw2"});
            program.run({"open", slot});
            program.run(QStringList{"fill"} + texts);
            program.run({"save"});
            QCOMPARE(program.quit(), 0);
        }
        QStringList options;
        QByteArray input = "pw1\n";
        // texts[i] pairs with columns[i + 1]; columns[0] gets no text from the list.
        for (int i = 0; i < texts.size(); ++i) {
            const QString column = QString::fromUtf8(shape(group).columns[static_cast<std::size_t>(i) + 1]);
            // The password goes through --prompt, since --set refuses it. Its line follows "pw1\n"
            // on standard input.
            if (column == "password") {
                options << "--prompt" << column;
                input += texts[i].toUtf8() + "\n";
            } else {
                options << "--set" << column + "=" + texts[i];
            }
        }
        const Run run = cli(QStringList{"edit", "ada", slot} + options, input);
        QCOMPARE(run.status, 0);
        // ada's row must equal bob's. stored_slot quotes text and not numbers, so the types are
        // compared too.
        QCOMPARE(stored_slot("ada", group, slot.toStdString()),
                 stored_slot("bob", group, slot.toStdString()));
    }

    void clear_stores_what_clear_then_save_stores_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("printed");
        // The expected output lists every field that clearing changes, after the word "cleared".
        QTest::addRow("password, named")
            << "data_7"
            << "cleared, feature-name, username, password, reference-1, reference-2 changed";
        // data_9 already holds the 'empty' marker, and its reference-2 is unchanged by clearing,
        // so neither is listed.
        QTest::addRow("password, marked empty by hand") << "data_9"
                                                        << "cleared, username, password, reference-1 changed";
        QTest::addRow("payment, named")
            << "payment_options_2"
            << "cleared, feature-name, card-number, name-on-card, expiry-date, username, "
               "password changed";
        QTest::addRow("address, named")
            << "address_box_3"
            << "cleared, feature-name, address-line-1, address-line-2, town-city, "
               "district, state, pin-code changed";
        // A slot never named counts as clear already.
        QTest::addRow("address, never named") << "address_box_1"
                                              << "clear already, nothing changed";
    }

    void clear_stores_what_clear_then_save_stores()
    {
        QFETCH(QString, slot);
        QFETCH(QString, printed);
        const Group group = *group_of(slot);
        // The program's Clear and Save on bob's slot of the same name.
        save("bob", group, slot.toStdString(),
             std::vector<std::string>(shape(group).columns.size() - 1, "x"));
        {
            Driver program(folder->path());
            QVERIFY(program.started());
            program.run({"login", "bob", "pw2"});
            program.run({"open", slot});
            program.run({"clear"});
            program.run({"save"});
            QCOMPARE(program.quit(), 0);
        }
        const QStringList cleared = stored_slot("bob", group, slot.toStdString());
        // The program's Clear and Save store the 'empty' marker as the feature name.
        QCOMPARE(cleared.first(), "'empty'");
        const auto before = every_slot();

        const Run run = cli({"clear", "ada", slot});
        QCOMPARE(run.err, "");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, slot + " of ada: " + printed + "\n");
        // ada's slot after clear must equal bob's after the program's Clear and Save.
        QCOMPARE(every_slot(), with(before, slot, cleared));

        // A second clear finds nothing to change and still succeeds.
        const Run again = cli({"clear", "ada", slot});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, slot + " of ada: clear already, nothing changed\n");
    }

    void generate_stores_a_drawn_password_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("options");
        // field indexes the stored row. The password is at index 2 in a password slot and at 5 in
        // a payment slot; state is at 5 in an address slot.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("word");
        // Without --option or --length, the draw uses option 5 and 20 characters.
        QTest::addRow("alone: the password, option 5, 20 characters")
            << "data_7" << QStringList{"--generate"} << 2 << 5 << 20 << "password";
        // A word beginning with "--" right after --generate is the next option, not a field name,
        // so the password field is drawn.
        QTest::addRow("before another option")
            << "data_7" << QStringList{"--generate", "--length", "30"} << 2 << 5 << 30 << "password";
        QTest::addRow("a field named")
            << "data_7" << QStringList{"--option", "1", "--generate", "reference-1", "--length", "5"} << 3
            << 1 << 5 << "reference-1";
        // --generate and --option also take their value after "=".
        QTest::addRow("a field named with =")
            << "data_7" << QStringList{"--generate=ref_2", "--option=4"} << 4 << 4 << 20 << "reference-2";
        QTest::addRow("payment password") << "payment_options_2" << QStringList{"--generate", "--option", "3"}
                                          << 5 << 3 << 20 << "password";
        QTest::addRow("address field, 500 characters")
            << "address_box_3" << QStringList{"--generate", "state", "--option", "2", "--length", "500"} << 5
            << 2 << 500 << "state";
    }

    void generate_stores_a_drawn_password()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, options);
        QFETCH(int, field);
        QFETCH(int, option);
        QFETCH(int, length);
        QFETCH(QString, word);
        const Group group = *group_of(slot);
        const auto before = every_slot();

        const Run run = cli(QStringList{"edit", "ada", slot} + options);
        QCOMPARE(run.err, "");
        QCOMPARE(run.status, 0);
        const QStringList row = stored_slot("ada", group, slot.toStdString());
        // The drawn value is text, so the row shows it quoted. The quotes are stripped before the
        // length check.
        QString drawn = row[field];
        QVERIFY2(drawn.startsWith('\'') && drawn.endsWith('\''), qPrintable(drawn));
        drawn = drawn.mid(1, drawn.size() - 2);
        QCOMPARE(drawn.size(), length);
        // Each character must come from the alphabet that test_support expects for the option.
        const QString alphabet = test_support::expected_alphabet(option);
        for (QChar c : drawn)
            QVERIFY2(alphabet.contains(c), qPrintable(drawn));
        // Every field but the drawn one must keep its old value.
        QStringList expected = before["ada " + slot];
        expected[field] = row[field];
        QCOMPARE(every_slot(), with(before, slot, expected));
        QCOMPARE(run.out, slot + " of ada: " + word + " changed\n");

        // A second run draws again, and the new value must differ from the first.
        QCOMPARE(cli(QStringList{"edit", "ada", slot} + options).status, 0);
        QVERIFY(stored_slot("ada", group, slot.toStdString())[field] != row[field]);
    }

    void mistakes_are_refused_before_the_password_is_asked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // This shared phrase ends every password-on-the-command-line message.
        const QString never = "is never taken from the command line, where other processes can read it";
        QTest::addRow("password") << QStringList{"edit", "ada", "data_7", "--set", "password=pw"}
                                  << "password " + never + "; use --prompt password or --generate password";
        // A password in --set is refused in any letter case, and even when empty (row 947).
        QTest::addRow("password in capitals")
            << QStringList{"edit", "ada", "data_7", "--set", "PASSWORD=pw"}
            << "password " + never + "; use --prompt password or --generate password";
        QTest::addRow("payment password")
            << QStringList{"edit", "ada", "payment_options_2", "--set", "username=u", "--set", "password="}
            << "password " + never + "; use --prompt password or --generate password";
        QTest::addRow("the empty marker")
            << QStringList{"edit", "ada", "data_7", "--set", "feature-name=empty"}
            << "the feature name empty would mark data_7 as empty; vaultwell-cli clear "
               "empties a slot";
        // Any feature name beginning with "empty" would mark the slot empty, so "empty box" is
        // refused too.
        QTest::addRow("a name that begins with it")
            << QStringList{"edit", "ada", "address_box_3", "--set", "title=empty box"}
            << "the feature name empty box would mark address_box_3 as empty; vaultwell-cli clear empties a "
               "slot";
        // The message quotes no part of an argument that lacks "=".
        QTest::addRow("no =") << QStringList{"edit", "ada", "data_7", "--set", "hunter2-secret"}
                              << "--set takes FIELD=VALUE, and one of its arguments has no =";
        QTest::addRow("unknown field")
            << QStringList{"edit", "ada", "data_7", "--set", "colour=red"}
            << "unknown field colour of data_7, a password slot; its fields are feature-name, "
               "username, password, reference-1, "
               "reference-2";
        QTest::addRow("url of a payment slot")
            << QStringList{"edit", "ada", "payment_options_2", "--set", "url=x"}
            << "unknown field url of payment_options_2, a payment slot; its fields are feature-name, "
               "card-number, "
               "name-on-card, "
               "expiry-date, username, password";
        QTest::addRow("a field of another group")
            << QStringList{"edit", "ada", "address_box_3", "--prompt", "card-number"}
            << "unknown field card-number of address_box_3, an address slot; its fields are feature-name, "
               "address-line-1, "
               "address-line-2, town-city, district, state, pin-code";
        // --generate takes only a field of the slot's own group.
        QTest::addRow("generated field unknown")
            << QStringList{"edit", "ada", "data_7", "--generate", "pin-code"}
            << "unknown field pin-code of data_7, a password slot; its fields are feature-name, "
               "username, password, reference-1, reference-2";
        QTest::addRow("clear, no slot")
            << QStringList{"clear", "ada"} << "clear takes USER SLOT; see vaultwell-cli clear --help";
        QTest::addRow("nothing to change")
            << QStringList{"edit", "ada", "data_7"}
            << "nothing to change; give --set FIELD=VALUE, --prompt FIELD or --generate [FIELD]";
        // A field given by both --set and --prompt is refused.
        QTest::addRow("a field twice")
            << QStringList{"edit", "ada", "data_7", "--set", "username=a", "--prompt", "username"}
            << "username is given twice";
        QTest::addRow("an unknown field asked")
            << QStringList{"edit", "ada", "data_7", "--prompt", "login"}
            << "unknown field login of data_7, a password slot; its fields are feature-name, username, "
               "password, reference-1, "
               "reference-2";
        // "title" and "fe_name" name the same field, which the message reports by its label.
        QTest::addRow("a field twice by two names")
            << QStringList{"edit", "ada", "data_7", "--set", "title=a", "--generate", "fe_name"}
            << "feature-name is given twice";
        QTest::addRow("option without generate")
            << QStringList{"edit", "ada", "data_7", "--set", "title=a", "--option", "3"}
            << "--option and --length go with --generate";
        // --length accepts 5 to 500 and --option accepts 1 to 5; values outside are refused with
        // the value quoted.
        QTest::addRow("length too short")
            << QStringList{"edit", "ada", "data_7", "--generate", "--length", "4"}
            << "--length takes a whole number from 5 to 500, not 4";
        QTest::addRow("option 6") << QStringList{"edit", "ada", "data_7", "--generate", "--option", "6"}
                                  << "--option takes a whole number from 1 to 5, not 6";
        // add checks the same field rules as edit, naming the target "the new slot".
        QTest::addRow("add, a password on the command line")
            << QStringList{"add", "ada", "payment", "--set", "title=Card", "--set", "password=pw"}
            << "password " + never + "; use --prompt password or --generate password";
        QTest::addRow("add, an unknown field")
            << QStringList{"add", "ada", "password", "--set", "title=Mail", "--set", "colour=red"}
            << "unknown field colour of the new slot, a password slot; its fields are feature-name, "
               "username, "
               "password, reference-1, reference-2";
        QTest::addRow("add, a field of another group")
            << QStringList{"add", "ada", "address", "--set", "title=Home", "--prompt", "card-number"}
            << "unknown field card-number of the new slot, an address slot; its fields are feature-name, "
               "address-line-1, address-line-2, town-city, district, state, pin-code";
        QTest::addRow("add, an unknown group") << QStringList{"add", "ada", "card", "--set", "title=Visa"}
                                               << "unknown group card; use password, payment or address";
        // add requires the new slot's name, given by --set or --prompt.
        QTest::addRow("add, no name") << QStringList{"add", "ada", "password", "--set", "username=octo"}
                                      << "add needs the new slot's name: give --set feature-name=NAME or "
                                         "--prompt feature-name";
        QTest::addRow("add, an empty name")
            << QStringList{"add", "ada", "password", "--set", "feature-name=", "--set", "username=octo"}
            << "add needs the new slot's name, and the one given is blank: give --set feature-name=NAME or "
               "--prompt feature-name";
        // A tab and the ideographic space count as blank, like an ordinary space.
        QTest::addRow("add, a name of blanks")
            << QStringList{"add", "ada", "address", "--set", "title= \t\u3000"}
            << "add needs the new slot's name, and the one given is blank: give --set feature-name=NAME or "
               "--prompt feature-name";
        QTest::addRow("add, the empty marker")
            << QStringList{"add", "ada", "password", "--set", "name=empty"}
            << "the feature name empty would mark the new slot as empty; vaultwell-cli clear empties a slot";
        QTest::addRow("add, nothing given")
            << QStringList{"add", "ada", "password"}
            << "nothing to change; give --set FIELD=VALUE, --prompt FIELD or --generate [FIELD]";
        QTest::addRow("add, no group")
            << QStringList{"add", "ada"} << "add takes USER GROUP; see vaultwell-cli add --help";
        QTest::addRow("add, length without generate")
            << QStringList{"add", "ada", "password", "--set", "title=a", "--length", "30"}
            << "--option and --length go with --generate";
    }

    void mistakes_are_refused_before_the_password_is_asked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const auto before = every_slot();
        // A wrong password too, which would be status 1 once read.
        const Run run = cli(arguments, "wrong\n");
        // The message starts with the command name taken from the arguments. Status 2 marks a
        // usage mistake.
        QCOMPARE(run.err, "vaultwell-cli " + arguments[0] + ": " + error + "\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, "");
        QCOMPARE(every_slot(), before);
    }

    // add names the group's first empty slot, as edit would name it, and
    // prints its id; every other slot stays as it was. Another writer may
    // name that slot while add waits for the write lock: add then takes the
    // next empty one.
    void add_fills_the_first_empty_slot_of_the_group_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("meanwhile"); // what another writer stores in data_1, if anything
        QTest::addColumn<QString>("notice");
        // Neither account has data_1 named in the fixtures, so it is the first empty password
        // slot.
        QTest::addRow("password, the password typed")
            << QStringList{"password", "--set",   "title=GitLab", "--set", "url=https://gitlab.example",
                           "--prompt", "password"}
            << QByteArray("gl-secret\n") << "data_1"
            << QStringList{"'GitLab'", "''", "'gl-secret'", "'https://gitlab.example'", "''"} << QStringList{}
            << QString();
        // payment_options_1 comes before ada's named payment_options_2.
        QTest::addRow("payment, before the named one")
            << QStringList{"payment", "--set", "feature-name=Amex", "--set", "card-number=0042"}
            << QByteArray() << "payment_options_1" << QStringList{"'Amex'", "42", "''", "''", "''", "''"}
            << QStringList{} << "card-number \"0042\" is stored as 42 (the column keeps numbers)\n";
        QTest::addRow("address, by column names")
            << QStringList{"address", "--set", "fe_name=Work", "--set", "pin_code=007", "--set", "city=Town"}
            << QByteArray() << "address_box_1" << QStringList{"'Work'", "''", "''", "'Town'", "''", "''", "7"}
            << QStringList{} << "pin-code \"007\" is stored as 7 (the column keeps numbers)\n";
        QTest::addRow("address, a pin code stored as typed")
            << QStringList{"address", "--set", "name=Work", "--set", "pin-code=560001"} << QByteArray()
            << "address_box_1" << QStringList{"'Work'", "''", "''", "''", "''", "''", "560001"}
            << QStringList{} << QString();
        // Another writer names data_1 first, so add takes data_2.
        QTest::addRow("password, the first empty one named by another writer meanwhile")
            << QStringList{"password", "--set", "title=Shop"} << QByteArray() << "data_2"
            << QStringList{"'Shop'", "''", "''", "''", "''"}
            << QStringList{"Theirs", "them", "their-secret", "", ""} << QString();
    }

    void add_fills_the_first_empty_slot_of_the_group()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, slot);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, notice);
        // The snapshot is not const because the other-writer branch adds that writer's slot to it.
        auto before = every_slot();
        const QStringList arguments = QStringList{"add", "ada"} + options;
        Run run;
        if (meanwhile.isEmpty()) {
            run = cli(arguments, "pw1\n" + input);
        } else {
            // The other writer's save is under way, its commit not yet made:
            // add reads data_1 as empty, then waits for the write lock.
            Connection other;
            // The transaction stays open across the child's run; save_slot writes data_1 inside it
            // but does not commit yet.
            Transaction writing(other);
            std::vector<std::string> values;
            for (const QString& value : meanwhile)
                values.push_back(value.toStdString());
            save_slot(other, "ada", Group::password, "data_1", values);
            // The child starts without waiting. Once it is seen asleep, the commit releases the
            // lock, and add must find data_1 taken and move to data_2.
            test_support::Child process(QStringLiteral(VAULTWELL_CLI), arguments, "pw1\n" + input);
            QVERIFY(process.started());
            QVERIFY2(waits_for_a_lock(process), "add was never seen waiting for the lock");
            writing.commit();
            // Waits up to 30 seconds for the child to exit, then collects its output.
            run.status = process.exit_code(30000);
            run.out = QString::fromUtf8(process.out());
            run.err = QString::fromUtf8(process.err());
            // The other writer's slot stays as it stored it.
            QStringList theirs;
            // Text values read back quoted, so the other writer's values are quoted here to match
            // the snapshot.
            for (const QString& value : meanwhile)
                theirs << "'" + value + "'";
            before = with(before, "data_1", theirs);
        }
        QCOMPARE(run.err, notice);
        QCOMPARE(run.status, 0);
        // add prints only the id of the slot it named.
        QCOMPARE(run.out, slot + "\n");
        QCOMPARE(every_slot(), with(before, slot, stored));
        QCOMPARE(test_support::integrity(), "ok");
    }

    // Run twice, it names two slots; an empty slot's old values are not kept.
    void add_twice_names_two_slots()
    {
        // This names data_1 to data_8, skipping data_7, which init already named. data_9, marked
        // empty in init, becomes the first empty slot.
        for (int k = 1; k <= 8; ++k)
            if (k != 7)
                save("ada", Group::password, slot_id(Group::password, k), {"Named", "", "", "", ""});
        const auto before = every_slot();
        const QStringList arguments{"add",        "ada",        "password", "--set",
                                    "title=Same", "--generate", "--option", "4"};
        const Run first = cli(arguments);
        QCOMPARE(first.err, "");
        QCOMPARE(first.status, 0);
        QCOMPARE(first.out, "data_9\n");
        const Run second = cli(arguments);
        QCOMPARE(second.status, 0);
        QCOMPARE(second.out, "data_10\n");
        const QStringList nine = stored_slot("ada", Group::password, "data_9");
        const QStringList ten = stored_slot("ada", Group::password, "data_10");
        for (const QStringList& row : {nine, ten}) {
            QCOMPARE(row[0], "'Same'");
            // data_9's old "old-user" is not kept; the username is the empty text.
            QCOMPARE(row[1], "''");
            QCOMPARE(row[2].size(), qsizetype(22)); // 20 drawn letters and digits, quoted
            QCOMPARE(row[3], "''");
        }
        // The two draws must differ.
        QVERIFY(nine[2] != ten[2]);
        QCOMPARE(every_slot(), with(with(before, "data_9", nine), "data_10", ten));
    }

    // A name typed at the prompt comes after the password: a blank one is
    // refused then, and nothing is stored.
    void add_refuses_a_blank_name_typed_at_the_prompt()
    {
        const auto before = every_slot();
        // The blank name is read after the password, so it is refused with status 1 rather than
        // the usage status 2.
        const Run run = cli({"add", "ada", "password", "--prompt", "feature-name"}, "pw1\n  \n");
        QCOMPARE(run.err,
                 "vaultwell-cli add: add needs the new slot's name, and the one typed is blank; nothing "
                 "was added\n");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, "");
        QCOMPARE(every_slot(), before);
    }

    // A group whose slots are all named: one line, status 1, nothing stored.
    void add_to_a_full_group_is_refused()
    {
        // With slot 3 named in init, these fill every address slot: four, as the unknown-slot
        // message lists.
        for (int k : {1, 2, 4})
            save("ada", Group::address, slot_id(Group::address, k), {"Named", "", "", "", "", "", ""});
        const auto before = every_slot();
        const Run run = cli({"add", "ada", "address", "--set", "title=Work"});
        QCOMPARE(run.err, "vaultwell-cli add: every address slot of ada is named; nothing was added "
                          "(vaultwell-cli clear empties one)\n");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, "");
        QCOMPARE(every_slot(), before);
        // bob's address slots are his own.
        const Run bob = cli({"add", "bob", "address", "--set", "title=Work"}, "pw2\n");
        QCOMPARE(bob.status, 0);
        QCOMPARE(bob.out, "address_box_1\n");
    }

    // A slot is named by its id or its name, which only the open account
    // knows: an unknown one is a command-line mistake found after the login.
    void an_unknown_slot_is_a_mistake_found_once_the_account_is_open_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // data_48 is the last password slot.
        QTest::addRow("edit, past the last slot") << QStringList{"edit", "ada", "data_49", "--generate"};
        QTest::addRow("clear, past the last slot") << QStringList{"clear", "ada", "address_box_5"};
        QTest::addRow("edit, no slot of that name")
            << QStringList{"edit", "ada", "Nowhere", "--set", "username=x"};
    }

    void an_unknown_slot_is_a_mistake_found_once_the_account_is_open()
    {
        QFETCH(QStringList, arguments);
        const auto before = every_slot();
        const Run run = cli(arguments, "pw1\n");
        QCOMPARE(run.err, "vaultwell-cli " + arguments[0] + ": unknown slot " + arguments[2] +
                              ": no slot of ada has that id or name; the slots are data_1 to data_48, "
                              "payment_options_1 to payment_options_5, address_box_1 to address_box_4 "
                              "(vaultwell-cli list names them)\n");
        // An unknown slot is found only after the login, yet it still exits with status 2 as a
        // command-line mistake.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, "");
        QCOMPARE(every_slot(), before);
    }

    void what_cannot_be_done_changes_nothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QTest::addRow("wrong password") << QStringList{"edit", "ada", "data_7", "--set", "username=x"}
                                        << QByteArray("pw2\n") << "wrong password for ada";
        QTest::addRow("clear, wrong password")
            << QStringList{"clear", "ada", "data_7"} << QByteArray("pw2\n") << "wrong password for ada";
        QTest::addRow("no such account") << QStringList{"edit", "zed", "data_7", "--set", "username=x"}
                                         << QByteArray("pw1\n") << "no account is named zed";
        // data_9 holds the empty marker, so only naming it with feature-name can change it.
        QTest::addRow("an empty slot left empty")
            << QStringList{"edit", "ada", "data_9", "--set", "username=x"} << QByteArray("pw1\n")
            << "data_9 is empty, and an empty slot's fields are never shown; name it with --set "
               "feature-name=NAME; nothing was changed";
        // A typed name is checked after reading; "emptyish" begins with the marker and is refused
        // with status 1.
        QTest::addRow("a typed name that marks it empty")
            << QStringList{"edit", "ada", "data_7", "--prompt", "feature-name"}
            << QByteArray("pw1\nemptyish\n")
            << "the feature name emptyish would mark data_7 as empty; nothing was changed";
        // Standard input ends after the account password, so the prompt gets no value.
        QTest::addRow("nothing typed for the prompt")
            << QStringList{"edit", "ada", "data_7", "--set", "username=x", "--prompt", "password"}
            << QByteArray("pw1\n") << "no value for password on standard input; nothing was changed";
        // A --folder without database.db gets one line naming what to use instead.
        QTest::addRow("no database")
            << QStringList{"edit", "ada", "data_7", "--set", "username=x", "--folder", "nowhere"}
            << QByteArray("pw1\n")
            << "nowhere/database.db does not exist (the folder given with --folder); "
               "choose another folder with --folder DIR or VAULTWELL_HOME, or make a vault: "
               "vaultwell-provision DIR makes DIR/database.db, and "
               "vaultwell-start makes the launcher's and starts Vaultwell";
    }

    void what_cannot_be_done_changes_nothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        const auto before = every_slot();
        const Run run = cli(arguments, input);
        QCOMPARE(run.err, "vaultwell-cli " + arguments[0] + ": " + error + "\n");
        // These cannot be done once the command is read, so they exit with status 1, print nothing
        // on standard output and change no slot.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, "");
        QCOMPARE(every_slot(), before);
    }

    // A sync engine renames the other machine's version over database.db
    // between a command's opening of the file and its commit: nothing goes to
    // the file no name leads to, the new file is left as it came, the user is
    // told in one line, and the same command run again stores into the new file.
    void a_file_replaced_before_the_commit_is_told_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("slot");      // the slot the command changes
        QTest::addColumn<bool>("before_write"); // otherwise while its commit waits for a reader
        // Each command runs twice: once with the swap before its first read, once while its commit
        // waits.
        for (bool before_write : {true, false}) {
            const char* when = before_write ? "before its write" : "during its commit";
            QTest::addRow("edit, %s", when)
                << QStringList{"edit", "ada", "data_7", "--set", "username=new"} << "; nothing was changed"
                << "data_7" << before_write;
            QTest::addRow("clear, %s", when)
                << QStringList{"clear", "ada", "data_7"} << "; nothing was changed"
                << "data_7" << before_write;
            // import reads the in.csv written in the test; merge reads copy.db.
            QTest::addRow("import, %s", when)
                << QStringList{"import", "ada", "in.csv"} << "; nothing was imported"
                << "data_1" << before_write;
            QTest::addRow("merge, %s", when)
                << QStringList{"merge", "ada", "copy.db"} << "; nothing was merged"
                << "data_9" << before_write;
        }
    }
    void a_file_replaced_before_the_commit_is_told()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, after);
        QFETCH(QString, slot);
        QFETCH(bool, before_write);
        namespace fs = std::filesystem;
        {
            // The block closes in.csv before the command reads it.
            QFile csv("in.csv");
            QVERIFY(csv.open(QIODevice::WriteOnly));
            // The header uses the import names, with one row below it.
            csv.write("Title,Username,Password,URL,Notes\nShop,me,shop-secret,https://shop.example,\n");
        }
        // copy.db gives merge a data_9 that differs from database.db.
        fs::copy_file("database.db", "copy.db");
        {
            Connection copy("copy.db");
            Transaction transaction(copy);
            save_slot(copy, "ada", Group::password, "data_9", {"Bank", "ada", "bank-secret", "", ""});
            transaction.commit();
        }
        // incoming.db is the other machine's version, with ada's data_8 named "Theirs".
        fs::copy_file("database.db", "incoming.db");
        {
            Connection incoming("incoming.db");
            Transaction transaction(incoming);
            save_slot(incoming, "ada", Group::password, "data_8", {"Theirs", "them", "their-secret", "", ""});
            transaction.commit();
        }
        // The kept copy is compared with database.db after the run, to show the command wrote
        // nothing into the new file.
        fs::copy_file("incoming.db", "incoming-kept.db");

        // The command waits for this lock, its file open by then: for its first
        // read, or, held by a reader, for its commit; the swap comes while it
        // waits, so that it goes on with the old file.
        auto holder = std::make_unique<Connection>();
        // "BEGIN EXCLUSIVE" blocks even the command's first read. A plain BEGIN followed by the
        // SELECT below holds a read, which lets the command read and write but makes its commit
        // wait.
        holder->exec(before_write ? "BEGIN EXCLUSIVE" : "BEGIN");
        if (!before_write)
            QVERIFY(holder->first("SELECT count(*) FROM users_data").has_value());
        test_support::Child process(QStringLiteral(VAULTWELL_CLI), arguments, "pw1\n");
        QVERIFY(process.started());
        QVERIFY2(waits_for_a_lock(process), "the command was never seen waiting for the lock");
        // The new file takes the name while the command waits, with its old file still open.
        fs::rename("incoming.db", "database.db");
        // Dropping the holder releases the lock so the command goes on.
        holder.reset();
        // The command must exit with status 1 and print one error line.
        QCOMPARE(process.exit_code(30000), 1);
        const QString err = QString::fromUtf8(process.err());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("vaultwell-cli " + arguments[0] + ": ") &&
                     err.endsWith(
                         ": the file was replaced under its name (by a sync engine?) after it was opened; "
                         "the change was not stored" +
                         after + "\n"),
                 qPrintable(err));
        QCOMPARE(QString::fromUtf8(process.out()), QString());
        const auto kept = every_slot();
        // database.db must hold exactly what incoming.db held before the rename.
        QCOMPARE(kept, every_slot_in("incoming-kept.db"));

        // Run again, the command stores into the file now under the name.
        const Run again = cli(arguments);
        QCOMPARE(again.status, 0);
        const QString changed = "ada " + slot;
        QVERIFY(every_slot()[changed] != kept[changed]);
        // The data_8 that came with the new file must stay as it was.
        QCOMPARE(every_slot()["ada data_8"], kept["ada data_8"]);
    }

    void on_a_terminal_the_value_is_asked_twice_without_echo_data()
    {
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<int>("status");
        // again is the second entry of the new value, and status is the exit the test expects.
        QTest::addRow("the same twice") << QByteArray("tty-secret-1") << 0;
        QTest::addRow("two different") << QByteArray("tty-secret-2") << 1;
    }

    void on_a_terminal_the_value_is_asked_twice_without_echo()
    {
        QFETCH(QByteArray, again);
        QFETCH(int, status);
        // The folder is named with --folder for the terminal run.
        Terminal_Run run({"edit", "ada", "data_7", "--prompt", "password", "--folder", folder->path()});
        // Both the account password and the new value are asked on the terminal.
        QVERIFY(run.answer("Password for ada: ", "pw1\n"));
        QVERIFY(run.answer("New password for data_7: ", "tty-secret-1\n"));
        QVERIFY(run.answer("The same again: ", again + "\n"));
        QCOMPARE(run.exit_code(), status);
        // Neither the typed value nor the account password may appear on the terminal.
        QVERIFY2(!run.shown().contains("tty-secret") && !run.shown().contains("pw1"),
                 run.shown().constData());
        // Index 2 is the password field; a mismatch keeps 'mail-secret'.
        QCOMPARE(stored_slot("ada", Group::password, "data_7")[2],
                 status == 0 ? "'tty-secret-1'" : "'mail-secret'");
        QVERIFY2(run.shown().contains(status == 0
                                          ? "data_7 of ada: password changed"
                                          : "the two entries of password differ; nothing was changed"),
                 run.shown().constData());
    }

    // The program holds the write lock while its "Success" box is open: an
    // edit then waits a while, gives up and changes nothing; once the box is
    // dismissed, it goes through, and the program's main window shows the new
    // name at its next refresh of the group's labels.
    void beside_the_running_program()
    {
        Driver program(folder->path());
        QVERIFY(program.started());
        program.run({"login", "ada", "pw1"});
        // "label" asks the program for the label it shows for a slot.
        QCOMPARE(program.run({"label", "data_7"}).first(), "label\tMail");
        program.run({"open", "data_1"});
        program.run({"fill", "Typed", "u", "p", "", ""});
        // The pause makes the program stop while its Success box is open, with the save under way.
        program.run({"pause", "box:Success"});
        // save returns once the program reports that it has paused at the box.
        QCOMPARE(program.run({"save"}).constLast(), "paused\tbox:Success");

        // The edit exits with status 1, reporting the locked database, and data_7 keeps 'Mail'.
        const Run busy = cli({"edit", "ada", "data_7", "--set", "title=Post"});
        QCOMPARE(busy.status, 1);
        QCOMPARE(busy.err, "vaultwell-cli edit: database.db: database is locked; nothing was changed\n");
        QCOMPARE(stored_slot("ada", Group::password, "data_7")[0], "'Mail'");

        // Resuming dismisses the box, so the program's save of data_1 completes and the next edit
        // goes through.
        program.resume();
        const Run run = cli({"edit", "ada", "data_7", "--set", "title=Post"});
        QCOMPARE(run.status, 0);
        QCOMPARE(stored_slot("ada", Group::password, "data_1")[0], "'Typed'");
        QCOMPARE(stored_slot("ada", Group::password, "data_7")[0], "'Post'");
        // Not until the labels are read again.
        QCOMPARE(program.run({"label", "data_7"}).first(), "label\tMail");
        // Opening and saving data_1 again makes the program refresh the group's labels, so data_7
        // then shows "Post".
        program.run({"open", "data_1"});
        program.run({"save"});
        QCOMPARE(program.run({"label", "data_7"}).first(), "label\tPost");
        QCOMPARE(program.quit(), 0);
    }
};

// A test main without a GUI application, running the slots of Test_Cli_Edit.
QTEST_GUILESS_MAIN(Test_Cli_Edit)
#include "test_cli_edit.moc"
