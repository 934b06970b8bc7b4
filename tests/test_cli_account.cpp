// vaultwell-cli account run as a user runs it: the rows that create, reset,
// passwd and delete leave in database.db, their refusals in the windows'
// order and words, their statuses, and the prompts of a real terminal.
#include "storage/digest.h"
#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"
#include "tests/support/work_folder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

using test_support::Run;
using test_support::stored;
using test_support::table_names;
using test_support::Work_Folder;

namespace {

// Runs the built vaultwell-cli with "account" put before the given arguments, so each test names
// only the action and its options. The input becomes the child's standard input, where the secrets
// are read one line each. The Run that comes back carries status, out and err for the QCOMPAREs.
Run cli(const QStringList& arguments, const QByteArray& input)
{
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), QStringList{"account"} + arguments,
                                     input);
}

// Expected rows are built from digests of the typed text. The users_data row checked in
// create_stores_the_account_as_sign_up_does holds a digest in each of the password, answer 1 and
// answer 2 columns, never the text itself.
QString digest(const std::string& text)
{
    return QString::fromStdString(storage::secret_digest(text));
}

// What database.db holds, for "nothing changed".
QStringList everything()
{
    // Table names come first, so a table made or dropped shows up as well as a changed row. Of the
    // per-account tables, only the ones ending in _password have their rows listed. The payment
    // and address tables count only through their names.
    QStringList all = table_names();
    all << test_support::rows_of("users_data");
    for (const QString& table : table_names())
        if (table.endsWith("_password"))
            all << test_support::rows_of(table.toStdString());
    return all;
}

// The options of a valid sign-up of annlee, one changed or left out.
QStringList names(std::initializer_list<std::pair<QString, QString>> changes = {})
{
    // These are the defaults in the order they are passed. Changing a value cannot add an option:
    // a name not found in this list is ignored. An empty value still yields the word, for example
    // "--first-name=".
    QList<std::pair<QString, QString>> options{
        {"--first-name", "Ann"}, {"--last-name", "Lee"}, {"--question-1", "Pet"}, {"--question-2", "Town?"}};
    // Each change replaces the value of the option of that name. For example, {"--last-name", ""}
    // turns the second word into "--last-name=", which row 2 expects to be refused as an empty
    // last name.
    for (const auto& [name, value] : changes)
        for (auto& option : options)
            if (option.first == name)
                option.second = value;
    // Each pair becomes one word of the form NAME=VALUE. For example, {"--question-2", "Town?"}
    // becomes "--question-2=Town?".
    QStringList words;
    for (const auto& [name, value] : options)
        words << name + "=" + value;
    return words;
}

// The three lines are read in order: password, answer 1, answer 2. "abc1" mixes letters and a
// digit, which the password rules of rows 10 and 11 ask for. "rex" and "oslo" differ, which row 18
// asks for.
const QByteArray valid_secrets = "abc1\nrex\noslo\n";

// The command on a pseudo-terminal, as a user at a terminal runs it.
struct Terminal_Run : test_support::Terminal
{
    // Only the "account" word is added here. Tests answer each prompt with answer() and read what
    // the terminal showed with shown().
    explicit Terminal_Run(const QStringList& arguments)
        : Terminal(QStringLiteral(VAULTWELL_CLI), QStringList{"account"} + arguments)
    {}
};

} // namespace

// Every test starts from a new Work_Folder holding two accounts: ada with password pw1 and bob
// with password pw2.
class Test_Cli_Account : public QObject
{
    Q_OBJECT

    std::unique_ptr<Work_Folder> folder;

private slots:
    // VAULTWELL_HOME is unset once, so a value left in the test environment cannot send the tool
    // to another vault. The terminal tests name the folder with --folder instead.
    void initTestCase() { qunsetenv("VAULTWELL_HOME"); }

    void init()
    {
        // A new folder for each test means each one sees only its own rows. The reset tests also
        // rely on ada's recovery answers being "blue" and "tea".
        folder = std::make_unique<Work_Folder>();
        test_support::add_account("ada", "pw1");
        test_support::add_account("bob", "pw2");
    }

    // Dropping the folder after each test lets the next init build its own.
    void cleanup() { folder.reset(); }

    void create_stores_the_account_as_sign_up_does_data()
    {
        // Three ways the secrets can reach the tool. The file row gives an empty standard input,
        // so the secrets can only come from the file.
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QByteArray>("input");
        QTest::addRow("standard input") << QStringList{} << valid_secrets;
        QTest::addRow("descriptor") << QStringList{"--password-fd", "0"} << valid_secrets;
        QTest::addRow("file") << QStringList{"--password-file", "secrets"} << QByteArray();
    }

    void create_stores_the_account_as_sign_up_does()
    {
        QFETCH(QStringList, source);
        QFETCH(QByteArray, input);
        // The secrets file is written for every row, with owner-only permissions. Only the file
        // row names it.
        QFile secrets("secrets");
        QVERIFY(secrets.open(QIODevice::WriteOnly));
        secrets.write(valid_secrets);
        secrets.close();
        secrets.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

        // The names are typed as "aNN" and "lEE", but the row expected below holds "Ann" and
        // "Lee". Question 1 is typed as "Pet" and stored as "Pet?", while "Town?" is kept as
        // typed.
        const QStringList arguments = QStringList{"create", "annlee"} +
                                      names({{"--first-name", "aNN"}, {"--last-name", "lEE"}}) + source;
        const Run run = cli(arguments, input);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "account annlee: created\n");
        // The new row is the last one in users_data. Its columns run: user, password digest, first
        // name, last name, question 1, answer 1 digest, question 2, answer 2 digest.
        QCOMPARE(test_support::rows_of("users_data").constLast(),
                 "annlee | " + digest("abc1") + " | Ann | Lee | Pet? | " + digest("rex") + " | Town? | " +
                     digest("oslo"));
        // Each of the new account's three tables must hold the same rows as the matching copy_
        // table. This is also why "copy" is refused as a username in row 5.
        for (const QString group : {"password", "payment", "address"})
            QCOMPARE(test_support::rows_of("annlee_" + group.toStdString()),
                     test_support::rows_of("copy_" + group.toStdString()));

        // Again: the name is taken now, and nothing changes.
        const QStringList before = everything();
        // The same command a second time must be refused with status 1. everything() being
        // unchanged shows the refusal wrote nothing.
        const Run again = cli(arguments, input);
        QCOMPARE(again.status, 1);
        QCOMPARE(again.err, "vaultwell-cli account: The username already exists, Please Change\n");
        QCOMPARE(everything(), before);

        // The new account opens as any other.
        const Run list =
            test_support::run_process(QStringLiteral(VAULTWELL_CLI), {"list", "annlee"}, "abc1\n");
        QCOMPARE(list.status, 0);
    }

    void create_refuses_in_the_windows_order_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        const QByteArray s = valid_secrets;
        QTest::addRow("1") << "annlee" << names({{"--first-name", ""}, {"--last-name", ""}}) << s
                           << "Please Enter your First Name";
        QTest::addRow("2") << "annlee" << names({{"--last-name", ""}}) << s << "Please Enter the Last Name";
        QTest::addRow("3 before 9") << "annlee" << names({{"--last-name", "Ann"}})
                                    << QByteArray("\nrex\noslo\n")
                                    << "Both First Name and Last Name are Same. Please consider to change";
        // An empty username is checked only after both names pass.
        QTest::addRow("4") << "" << names() << s << "Please Enter the Username";
        QTest::addRow("5")
            << "copy" << names() << s
            << "Please choose another username the entered username is used for back_end purpose";
        QTest::addRow("6") << "Ann" << names() << s
                           << "Your First Name and Username matches please change the username";
        QTest::addRow("7") << "Lee" << names() << s
                           << "Your Last Name and Username matches please change the username";
        QTest::addRow("8") << "ada" << names() << s << "The username already exists, Please Change";
        QTest::addRow("9") << "annlee" << names() << QByteArray("\nrex\noslo\n")
                           << "Please Enter the Password";
        // A password of Greek letters only counts as alphabets.
        QTest::addRow("10") << "annlee" << names() << QByteArray("Ωμέγα\nrex\noslo\n")
                            << "Your Password only contains Alphabets try including some numbers";
        // A password of Arabic-Indic digits only counts as numbers.
        QTest::addRow("11") << "annlee" << names() << QByteArray("١٢٣\nrex\noslo\n")
                            << "Your Password only contains number try including some alphabets";
        // Both answers are empty too, yet the question 1 message is reported, so question 1 is
        // checked before the answers.
        QTest::addRow("13") << "annlee" << names({{"--question-1", ""}}) << QByteArray("abc1\n\n\n")
                            << "Please fill the security question 1";
        QTest::addRow("14") << "annlee" << names() << QByteArray("abc1\n\noslo\n")
                            << "Please fill the security answer 1";
        QTest::addRow("15") << "annlee" << names({{"--question-2", ""}}) << s
                            << "Please fill the security question 2";
        QTest::addRow("16") << "annlee" << names() << QByteArray("abc1\nrex\n\n")
                            << "Please fill the security answer 2";
        // The questions and the answers both match; the questions message is the one given.
        QTest::addRow("17") << "annlee" << names({{"--question-2", "Pet"}}) << QByteArray("abc1\nrex\nrex\n")
                            << "The security questions match please change them";
        QTest::addRow("18") << "annlee" << names() << QByteArray("abc1\nrex\nrex\n")
                            << "The security answers match please change them";
        // With only two lines of input, the tool reports its own message rather than one of the
        // window's.
        QTest::addRow("an answer missing")
            << "annlee" << names() << QByteArray("abc1\nrex\n") << "no answer 2 was given on standard input";
        // "Copy" differs from "copy" only in letter case, so it passes row 5. The database still
        // finds a table of that name already, and the message says nothing was changed.
        QTest::addRow("Copy collides") << "Copy" << names() << s
                                       << "database.db: table \"Copy_password\" already exists; nothing was "
                                          "changed";
    }

    void create_refuses_in_the_windows_order()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        // Each refusal must print one line on standard error, exit with status 1, print nothing on
        // standard output, and leave every table as it was.
        const QStringList before = everything();
        const Run run = cli(QStringList{"create", user} + options, input);
        QCOMPARE(run.err, "vaultwell-cli account: " + message + "\n");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(everything(), before);
    }

    // Each mistake of the command line is found before a secret is read: the
    // password file named does not exist, and is never opened.
    void usage_mistakes_come_before_the_password_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Each message ends by pointing at help or at the valid actions. Status 2 marks these
        // usage mistakes, apart from the status 1 refusals.
        QTest::addRow("unknown action") << QStringList{"frobnicate", "ada"}
                                        << "unknown account action frobnicate; use create, reset, passwd or "
                                           "delete";
        QTest::addRow("missing user")
            << QStringList{"delete"} << "account takes ACTION USER; see vaultwell-cli account --help";
        // --yes belongs only to delete.
        QTest::addRow("--yes for create") << QStringList{"create", "annlee", "--yes"} + names()
                                          << "--yes is not an option of account create; see vaultwell-cli "
                                             "account --help";
        QTest::addRow("--first-name for reset")
            << QStringList{"reset", "ada", "--first-name", "Ann"}
            << "--first-name is not an option of account reset; see vaultwell-cli account --help";
        // Off a terminal, create cannot ask for the names, so every option left out is listed in
        // one message.
        QTest::addRow("create without names off a terminal")
            << QStringList{"create", "annlee", "--first-name", "Ann"}
            << "account create asks for --last-name, --question-1, --question-2 on a terminal; standard "
               "input is not one, so give them as options";
    }

    void usage_mistakes_come_before_the_password()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QStringList before = everything();
        // Each row also names a password file that does not exist. A run that reached the password
        // would fail on that file, so status 2 with the usage message shows the command line was
        // checked first.
        const Run run = cli(arguments + QStringList{"--password-file", "no-such-file"}, "pw1\n");
        QCOMPARE(run.err, "vaultwell-cli account: " + message + "\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(everything(), before);
    }

    void delete_with_the_password_on_standard_input_needs_yes()
    {
        // Both the password and the name "ada" are on standard input. The name line is not taken
        // as the confirmation, and the run stops with status 2.
        const Run run = cli({"delete", "ada"}, "pw1\nada\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, "vaultwell-cli account: account delete reads the password from standard input and "
                          "so cannot ask to type the account's name there; give --yes, or the password by "
                          "--password-file or --password-fd\n");
        // ada's password digest is unchanged, so the account was not deleted.
        QCOMPARE(stored("password", "ada"), digest("pw1"));
    }

    void reset_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::addRow("unknown user") << "zed" << QByteArray("blue\ntea\nnew-1\n")
                                      << "The entered Username does not exists please try again";
        // Usernames match with letter case, so "Ada" is not ada.
        QTest::addRow("user in another case") << "Ada" << QByteArray("blue\ntea\nnew-1\n")
                                              << "The entered Username does not exists please try again";
        QTest::addRow("both empty") << "ada" << QByteArray("\n\nnew-1\n")
                                    << "Please fill the Answers for recovery of your account";
        QTest::addRow("answer 1 empty")
            << "ada" << QByteArray("\ntea\nnew-1\n") << "You have not entered the Answer 1. Please fill it.";
        QTest::addRow("answer 2 empty")
            << "ada" << QByteArray("blue\n\nnew-1\n") << "You have not entered the Answer 2. Please fill it.";
        // The answers are compared exactly: "Blue" fails on case and "tea " fails on its trailing
        // blank.
        QTest::addRow("both wrong") << "ada" << QByteArray("Blue\ntea \nnew-1\n")
                                    << "You both the answers are wrong. Please Enter again";
        QTest::addRow("answer 1 wrong") << "ada" << QByteArray("red\ntea\nnew-1\n")
                                        << "You answer for question 1 is incorrect please try again";
        QTest::addRow("answer 2 wrong") << "ada" << QByteArray("blue\ncoffee\nnew-1\n")
                                        << "Your answer for question 2 is incorrect please try again";
        QTest::addRow("no new password")
            << "ada" << QByteArray("blue\ntea\n") << "no new password was given on standard input";
        QTest::addRow("granted") << "ada" << QByteArray("blue\ntea\nnew-1\n") << QString();
        // Reset accepts an empty new password, while passwd refuses one in its own data.
        QTest::addRow("granted, empty password") << "ada" << QByteArray("blue\ntea\n\n") << QString();
    }

    void reset()
    {
        QFETCH(QString, user);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const QStringList before = everything();
        // Each row runs twice. A granted reset must succeed again with the same answers, and a
        // refusal must still change nothing the second time.
        for (int time = 0; time < 2; ++time) {
            const Run run = cli({"reset", user}, input);
            if (message.isEmpty()) {
                QCOMPARE(run.err, QString());
                QCOMPARE(run.status, 0);
                QCOMPARE(run.out, "account ada: password changed\n");
                // The third line of the input is the new password. For "blue\ntea\n\n" it is the
                // empty text, whose digest is stored.
                QCOMPARE(stored("password", "ada"), digest(input.split('\n')[2].toStdString()));
            } else {
                QCOMPARE(run.err, "vaultwell-cli account: " + message + "\n");
                QCOMPARE(run.status, 1);
                QCOMPARE(everything(), before);
            }
        }
        // bob's password is untouched in every row.
        QCOMPARE(stored("password", "bob"), digest("pw2"));
    }

    void passwd_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::addRow("changed") << "ada" << QByteArray("pw1\nnew-2\n") << QString();
        QTest::addRow("wrong password") << "ada" << QByteArray("pw2\nnew-2\n") << "wrong password for ada";
        QTest::addRow("unknown user") << "zed" << QByteArray("pw1\nnew-2\n") << "no account is named zed";
        // The message names descriptor 0 because passwd() runs with --password-fd 0.
        QTest::addRow("no new password")
            << "ada" << QByteArray("pw1\n") << "no new password was given on descriptor 0";
        // Sign-up's rules, with its messages; an empty password would open the account.
        QTest::addRow("empty new password") << "ada" << QByteArray("pw1\n\n") << "Please Enter the Password";
        QTest::addRow("letters only") << "ada" << QByteArray("pw1\nnewpass\n")
                                      << "Your Password only contains Alphabets try including some numbers";
        // The row's name says these escaped bytes are letters of another script; they are refused
        // like Latin letters.
        QTest::addRow("letters of another script only")
            << "ada" << QByteArray("pw1\n\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c\n")
            << "Your Password only contains Alphabets try including some numbers";
        QTest::addRow("digits only") << "ada" << QByteArray("pw1\n2024\n")
                                     << "Your Password only contains number try including some alphabets";
    }

    void passwd()
    {
        QFETCH(QString, user);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const QStringList before = everything();
        // With --password-fd 0, both the current and the new password are read from standard
        // input.
        const Run run = cli({"passwd", user, "--password-fd", "0"}, input);
        if (message.isEmpty()) {
            QCOMPARE(run.err, QString());
            QCOMPARE(run.status, 0);
            QCOMPARE(run.out, "account ada: password changed\n");
            QCOMPARE(stored("password", "ada"), digest("new-2"));
            // The old password opens it no more, the new one does.
            QCOMPARE(cli({"passwd", "ada"}, "pw1\nnew-3\n").status, 1);
            // list opens ada with new-2.
            QCOMPARE(
                test_support::run_process(QStringLiteral(VAULTWELL_CLI), {"list", "ada"}, "new-2\n").status,
                0);
        } else {
            QCOMPARE(run.err, "vaultwell-cli account: " + message + "\n");
            QCOMPARE(run.status, 1);
            QCOMPARE(everything(), before);
        }
    }

    void deletion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::addRow("--yes") << QStringList{"ada", "--yes"} << QByteArray("pw1\n") << QString();
        QTest::addRow("name typed") << QStringList{"ada", "--password-file", "password"}
                                    << QByteArray("ada\n") << QString();
        QTest::addRow("another name typed")
            << QStringList{"ada", "--password-file", "password"} << QByteArray("bob\n")
            << "the name typed is not ada; nothing was deleted";
        // An empty standard input counts as a wrong name.
        QTest::addRow("nothing typed") << QStringList{"ada", "--password-file", "password"} << QByteArray()
                                       << "the name typed is not ada; nothing was deleted";
        QTest::addRow("wrong password")
            << QStringList{"ada", "--yes"} << QByteArray("pw2\n") << "The password is incorrect. Try Again";
        // The password is compared with letter case.
        QTest::addRow("password in another case")
            << QStringList{"ada", "--yes"} << QByteArray("PW1\n") << "The password is incorrect. Try Again";
        QTest::addRow("unknown user")
            << QStringList{"zed", "--yes"} << QByteArray("pw1\n") << "no account is named zed";
    }

    void deletion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        // The file holds ada's password with owner-only permissions. Only rows that pass
        // --password-file read it.
        QFile password("password");
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("pw1\n");
        password.close();
        password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QStringList before = everything();
        // bob's rows are kept so the test can show that deleting ada leaves them as they were.
        const QStringList bob = test_support::rows_of("bob_password");
        const Run run = cli(QStringList{"delete"} + arguments, input);
        if (message.isEmpty()) {
            QCOMPARE(run.err, QString());
            QCOMPARE(run.status, 0);
            QCOMPARE(run.out, "account ada: deleted\n");
            // "(none)" is what stored shows when the account has no row.
            QCOMPARE(stored("password", "ada"), "(none)");
            // No table whose name begins with "ada_" may remain after the delete.
            for (const QString& table : table_names())
                QVERIFY2(!table.startsWith("ada_"), qPrintable(table));
            QCOMPARE(test_support::rows_of("bob_password"), bob);
            // Again: the account is gone, and nothing more goes.
            const QStringList after = everything();
            // A second delete finds no account and changes nothing more.
            const Run again = cli({"delete", "ada", "--yes"}, "pw1\n");
            QCOMPARE(again.err, "vaultwell-cli account: no account is named ada\n");
            QCOMPARE(again.status, 1);
            QCOMPARE(everything(), after);
        } else {
            QCOMPARE(run.err, "vaultwell-cli account: " + message + "\n");
            QCOMPARE(run.status, 1);
            QCOMPARE(everything(), before);
        }
    }

    void json_for_scripts()
    {
        // The JSON carries values as stored, not as typed: "aNN" comes out as "Ann" and "Pet" as
        // "Pet?".
        const Run run =
            cli(QStringList{"create", "annlee", "--json"} + names({{"--first-name", "aNN"}}), valid_secrets);
        QCOMPARE(run.status, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(document.value("account").toString(), "annlee");
        QCOMPARE(document.value("done").toString(), "created");
        QCOMPARE(document.value("first_name").toString(), "Ann");
        QCOMPARE(document.value("question_1").toString(), "Pet?");
        // The delete reads annlee's password "abc1" from standard input; --yes stands in for the
        // typed name.
        const Run deleted = cli({"delete", "annlee", "--yes", "--json"}, "abc1\n");
        QCOMPARE(deleted.status, 0);
        // The delete's object must hold exactly these two keys.
        QCOMPARE(QJsonDocument::fromJson(deleted.out.toUtf8()).object(),
                 QJsonObject({{"account", "annlee"}, {"done", "deleted"}}));
    }

    // A new password is typed twice on a terminal, and two different entries
    // store nothing, whichever action asks it.
    void on_a_terminal_each_value_is_asked_and_a_new_password_twice_data()
    {
        // The again column is the second entry of the new password. status is the exit the test
        // expects, 0 when both entries match.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<int>("status");
        QTest::addRow("the same twice") << "create" << QByteArray("tty-Secret-1") << 0;
        QTest::addRow("two different") << "create" << QByteArray("tty-Secret-2") << 1;
        QTest::addRow("reset, two different") << "reset" << QByteArray("tty-Secret-2") << 1;
        QTest::addRow("passwd, the same twice") << "passwd" << QByteArray("tty-Secret-1") << 0;
        QTest::addRow("passwd, two different") << "passwd" << QByteArray("tty-Secret-2") << 1;
    }

    void on_a_terminal_each_value_is_asked_and_a_new_password_twice()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, again);
        QFETCH(int, status);
        const bool create = action == "create";
        const std::string user = create ? "annlee" : "ada";
        // The folder is named with --folder, since VAULTWELL_HOME was unset in initTestCase.
        Terminal_Run run({action, QString::fromStdString(user), "--folder", folder->path()});
        if (create) {
            // Create asks for the names first, then the password; the security questions come only
            // after the password is confirmed.
            QVERIFY(run.answer("First name: ", "ann\n"));
            QVERIFY(run.answer("Last name: ", "lee\n"));
            QVERIFY(run.answer("Password for annlee: ", "tty-Secret-1\n"));
        } else {
            if (action == "reset") {
                QVERIFY(run.answer("Answer 1: ", "blue\n"));
                QVERIFY(run.answer("Answer 2: ", "tea\n"));
            } else {
                QVERIFY(run.answer("Password for ada: ", "pw1\n"));
            }
            QVERIFY(run.answer("New password for ada: ", "tty-Secret-1\n"));
        }
        // Each action asks for the new password a second time here.
        QVERIFY(run.answer("The same again: ", again + "\n"));
        // The questions are asked only after the two entries match. On a mismatch, create stops
        // before them, as the check near the end confirms.
        if (create && status == 0) {
            QVERIFY(run.answer("Security question 1: ", "Pet\n"));
            QVERIFY(run.answer("Answer 1: ", "tty-answer-a\n"));
            QVERIFY(run.answer("Security question 2: ", "Town\n"));
            QVERIFY(run.answer("Answer 2: ", "tty-answer-b\n"));
        }
        QCOMPARE(run.exit_code(), status);
        // No text beginning with "tty-" may appear on the terminal. That covers both password
        // entries and, on create, both answers.
        QVERIFY2(!run.shown().contains("tty-"), run.shown().constData());
        const QByteArray done = create ? "account annlee: created" : "account ada: password changed";
        QVERIFY2(run.shown().contains(status == 0
                                          ? done
                                          : "vaultwell-cli account: Your Passwords do not match please "
                                            "check again"),
                 run.shown().constData());
        // A failed create leaves no password row, while a failed reset or passwd keeps ada's pw1
        // digest.
        const QString kept = create ? "(none)" : digest("pw1");
        QCOMPARE(stored("password", user), status == 0 ? digest("tty-Secret-1") : kept);
        // "Town" typed at the terminal is stored as "Town?".
        if (create && status == 0)
            QCOMPARE(stored("question_2", "annlee"), "Town?");
        else if (create)
            QVERIFY2(!run.shown().contains("Security question 1"), run.shown().constData());
        // bob is untouched in every row.
        QCOMPARE(stored("password", "bob"), digest("pw2"));
    }

    void on_a_terminal_reset_shows_the_questions()
    {
        Terminal_Run run({"reset", "ada", "--folder", folder->path()});
        // Each stored question is shown on its own line before its answer prompt. "\r\n" is how
        // the terminal shows the line end.
        QVERIFY(run.answer("Security question 1: Favourite colour?\r\nAnswer 1: ", "blue\n"));
        QVERIFY(run.answer("Security question 2: Favourite drink?\r\nAnswer 2: ", "tea\n"));
        QVERIFY(run.answer("New password for ada: ", "tty-new-7\n"));
        QVERIFY(run.answer("The same again: ", "tty-new-7\n"));
        QCOMPARE(run.exit_code(), 0);
        // Neither the answers nor the new password are echoed.
        QVERIFY2(!run.shown().contains("tty-") && !run.shown().contains("blue"), run.shown().constData());
        QCOMPARE(stored("password", "ada"), digest("tty-new-7"));
    }

    void on_a_terminal_delete_asks_the_name()
    {
        // With the password typed on the terminal, delete asks for the account's name as its
        // confirmation.
        Terminal_Run run({"delete", "ada", "--folder", folder->path()});
        QVERIFY(run.answer("Password for ada: ", "pw1\n"));
        QVERIFY(run.answer("Type ada to delete the account and every slot of it for good: ", "ada\n"));
        QCOMPARE(run.exit_code(), 0);
        QCOMPARE(stored("password", "ada"), "(none)");
        QVERIFY(!table_names().contains("ada_password"));
    }

    void help_and_completion_name_every_action()
    {
        // Account help must name every action and some of the options.
        const Run help = test_support::run_process(QStringLiteral(VAULTWELL_CLI), {"account", "--help"}, "");
        QCOMPARE(help.status, 0);
        for (const QString word : {"create:", "reset:", "passwd:", "delete:", "--first-name", "--question-2",
                                   "--yes", "--password-fd"})
            QVERIFY2(help.out.contains(word), qPrintable(word));
        // The overall help must list the account command.
        const Run overview = test_support::run_process(QStringLiteral(VAULTWELL_CLI), {"--help"}, "");
        QVERIFY(overview.out.contains("account ACTION USER"));
        // The bash completion output must offer the four actions.
        const Run bash = test_support::run_process(QStringLiteral(VAULTWELL_CLI), {"completion", "bash"}, "");
        QVERIFY(bash.out.contains("choice create reset passwd delete"));
    }
};

// A test main without a GUI application, running the slots of Test_Cli_Account.
QTEST_GUILESS_MAIN(Test_Cli_Account)
#include "test_cli_account.moc"
