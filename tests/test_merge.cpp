// vaultwell-cli merge and check's conflict copies, run as a user runs them on
// a work folder's database.db beside another copy and a backup: the rows
// stored, the lines printed, the exit status, the other files left as they were.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/vault.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

const QByteArray password = "pw1-SECRET-login";

using test_support::Run;

// Runs vaultwell-cli in the current folder with the password on standard
// input, and fails the test when anything it printed holds a secret: every
// stored password in these tests holds "SECRET".
Run cli(const QStringList& arguments, const QByteArray& input = password + "\n")
{
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, input);
}

bool holds_secret(const Run& run)
{
    return (run.out + run.err).contains("SECRET");
}

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The values a named test slot holds: its password names it, so a slot's
// origin shows in every column.
std::vector<std::string> values_of(Group group, const std::string& key)
{
    // "A~2" is a slot named "A" with values of its own.
    const std::string name = key.substr(0, key.find('~'));
    if (group == Group::password)
        return {name, "ann-" + key, "SECRET-" + key, "https://" + name + ".example", "note " + key};
    if (group == Group::payment)
        return {name, "4111111111111111", "Ann Lee", "12/29", "ann", "SECRET-" + name};
    if (group == Group::address)
        return {name, "1 Main St", "", "Springfield", "North", "State", "007"};
    return {};
}

// Saves a slot of one copy as the editor saves it; an empty name clears it as
// Clear and Save do.
void put(const std::string& path, Group group, int slot, const std::string& name)
{
    Connection db(path);
    std::vector<std::string> values = values_of(group, name);
    if (name.empty()) {
        std::fill(values.begin(), values.end(), std::string());
        values[0] = "empty";
    }
    Transaction transaction(db);
    save_slot(db, "ann", group, slot_id(group, slot), values);
    transaction.commit();
}

// A slot's columns after val_no as stored: texts in quotes, numbers bare, NULL as NULL.
QStringList stored(const std::string& path, Group group, int slot)
{
    return test_support::stored_slot_in(path, "ann", group, slot_id(group, slot));
}

QString name_in(const std::string& path, Group group, int slot)
{
    const QStringList row = stored(path, group, slot);
    return row.isEmpty() ? "(none)" : row[0].mid(1, row[0].size() - 2);
}

// The folder: database.db with the account ann, whose data_1 holds "Keep" in
// every copy; base.db, other.db and a copy of each to compare with.
void lay_out(const std::string& base_2, const std::string& here_2, const std::string& there_2)
{
    test_support::add_account("ann", password.toStdString());
    put("database.db", Group::password, 1, "Keep");
    if (!base_2.empty())
        put("database.db", Group::password, 2, base_2);
    QVERIFY(QFile::copy("database.db", "base.db"));
    QVERIFY(QFile::copy("database.db", "other.db"));
    if (here_2 != base_2)
        put("database.db", Group::password, 2, here_2);
    if (there_2 != base_2)
        put("other.db", Group::password, 2, there_2);
}

const std::string empty;

} // namespace

class Test_Merge : public QObject
{
    Q_OBJECT

private slots:
    void each_rule_of_the_merge_data();
    void each_rule_of_the_merge();
    void a_merged_slot_holds_the_other_copys_values_as_the_editor_stores_them();
    void a_conflict_goes_to_the_first_slot_that_stays_empty();
    void a_dry_run_prints_the_plan_and_changes_nothing();
    void a_full_group_stores_nothing_and_partial_stores_what_fits();
    void a_differing_login_row_is_reported_never_applied_data();
    void a_differing_login_row_is_reported_never_applied();
    void an_account_only_in_the_other_copy_is_listed_not_copied();
    void json_names_each_change();
    void a_merge_that_cannot_be_done_changes_nothing_data();
    void a_merge_that_cannot_be_done_changes_nothing();
    void a_merge_waits_for_a_running_programs_write_and_then_fails_whole();
    void check_lists_conflict_copies_with_the_merge_to_run_data();
    void check_lists_conflict_copies_with_the_merge_to_run();
    void check_names_each_account_of_a_copy_and_one_it_cannot_read();
    void merging_the_same_copy_again_stores_nothing();
    void the_same_file_twice_is_refused_before_the_password_data();
    void the_same_file_twice_is_refused_before_the_password();
    void other_accounts_of_the_copy_are_named_with_their_merge();
};

// Slot data_2 in the three copies ("" for empty), and what the folder's
// copy holds in data_2 and data_3 (the first empty slot) afterwards.
void Test_Merge::each_rule_of_the_merge_data()
{
    QTest::addColumn<bool>("three_way");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("slot_2");
    QTest::addColumn<QString>("slot_3");
    QTest::addColumn<QString>("line"); // "" when the merge prints no line for the slot

    QTest::addRow("same in both") << false << "A"
                                  << "A"
                                  << "A"
                                  << "A"
                                  << "empty"
                                  << "";
    QTest::addRow("empty in both") << false << ""
                                   << ""
                                   << ""
                                   << "empty"
                                   << "empty"
                                   << "";
    QTest::addRow("empty here, named there") << false << ""
                                             << ""
                                             << "B"
                                             << "B"
                                             << "empty"
                                             << "taken: data_2 \"B\"";
    QTest::addRow("named here, empty there")
        << false << ""
        << "A"
        << ""
        << "A"
        << "empty"
        << "kept: data_2 \"A\", empty in the other copy, where it may have been cleared";
    QTest::addRow("named differently")
        << false << ""
        << "A"
        << "B"
        << "A"
        << "B"
        << "conflict: data_2 \"A\" kept; the other copy's data_2 \"B\" stored in data_3";
    QTest::addRow("same name, other values")
        << false << ""
        << "A"
        << "A~2"
        << "A"
        << "A~2"
        << "conflict: data_2 \"A\" kept; the other copy's data_2 \"A\" stored in data_3";
    QTest::addRow("base: unchanged") << true << "A"
                                     << "A"
                                     << "A"
                                     << "A"
                                     << "empty"
                                     << "";
    QTest::addRow("base: changed only there") << true << "A"
                                              << "A"
                                              << "B"
                                              << "B"
                                              << "empty"
                                              << "taken: data_2 \"B\"";
    QTest::addRow("base: made only there") << true << ""
                                           << ""
                                           << "B"
                                           << "B"
                                           << "empty"
                                           << "taken: data_2 \"B\"";
    QTest::addRow("base: cleared only there") << true << "A"
                                              << "A"
                                              << ""
                                              << "empty"
                                              << "empty"
                                              << "cleared: data_2 \"A\", as in the other copy";
    QTest::addRow("base: changed only here") << true << "A"
                                             << "B"
                                             << "A"
                                             << "B"
                                             << "empty"
                                             << "";
    QTest::addRow("base: cleared only here") << true << "A"
                                             << ""
                                             << "A"
                                             << "empty"
                                             << "empty"
                                             << "";
    QTest::addRow("base: the same change on both sides") << true << "A"
                                                         << "B"
                                                         << "B"
                                                         << "B"
                                                         << "empty"
                                                         << "";
    QTest::addRow("base: changed differently on both sides")
        << true << "A"
        << "B"
        << "C"
        << "B"
        << "C"
        << "conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3";
    QTest::addRow("base: made differently on both sides")
        << true << ""
        << "B"
        << "C"
        << "B"
        << "C"
        << "conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3";
    QTest::addRow("base: changed here, cleared there")
        << true << "A"
        << "B"
        << ""
        << "B"
        << "empty"
        << "kept: data_2 \"B\", changed here and cleared in the other copy";
    QTest::addRow("base: cleared here, changed there") << true << "A"
                                                       << ""
                                                       << "C"
                                                       << "C"
                                                       << "empty"
                                                       << "taken: data_2 \"C\"";
}

void Test_Merge::each_rule_of_the_merge()
{
    QFETCH(bool, three_way);
    QFETCH(QString, base);
    QFETCH(QString, here);
    QFETCH(QString, there);
    QFETCH(QString, slot_2);
    QFETCH(QString, slot_3);
    QFETCH(QString, line);
    Work_Folder folder;
    lay_out(base.toStdString(), here.toStdString(), there.toStdString());
    const QByteArray other_before = bytes("other.db");
    const QByteArray base_before = bytes("base.db");

    QStringList arguments{"merge", "ann", "other.db"};
    if (three_way)
        arguments << "--base"
                  << "base.db";
    const Run run = cli(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), line.isEmpty() ? 1 : 2);
    if (!line.isEmpty())
        QCOMPARE(lines[0], line);
    const QString nothing_new = "nothing new for ann in other.db; database.db was not changed";
    const bool changed = !line.startsWith("kept") && !line.isEmpty();
    QCOMPARE(lines.last(),
             changed ? QString("merged other.db into database.db: 1 slot of ann changed") : nothing_new);

    // Each slot holds every value of the copy its contents came from.
    for (const auto& [slot, key] : {std::pair{2, slot_2}, std::pair{3, slot_3}}) {
        if (key == "empty") {
            QCOMPARE(name_in("database.db", Group::password, slot), QString("empty"));
            continue;
        }
        QStringList expected;
        for (const std::string& value : values_of(Group::password, key.toStdString()))
            expected << "'" + QString::fromStdString(value) + "'";
        QCOMPARE(stored("database.db", Group::password, slot), expected);
    }
    QCOMPARE(stored("database.db", Group::password, 1), stored("other.db", Group::password, 1));
    // A clear stores what the editors' Clear and Save store.
    if (slot_2 == "empty" && !here.isEmpty())
        QCOMPARE(stored("database.db", Group::password, 2), (QStringList{"'empty'", "''", "''", "''", "''"}));
    for (int slot = 4; slot <= 48; ++slot)
        QCOMPARE(name_in("database.db", Group::password, slot), QString("empty"));
    QCOMPARE(bytes("other.db"), other_before);
    QCOMPARE(bytes("base.db"), base_before);
    QCOMPARE(test_support::integrity(), QString("ok"));

    // The same merge again changes nothing and says so.
    const QByteArray merged = bytes("database.db");
    const Run again = cli(arguments);
    QCOMPARE(again.err, QString());
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out.split('\n', Qt::SkipEmptyParts).last(), nothing_new);
    QCOMPARE(bytes("database.db"), merged);
}

// Card numbers and pin codes are declared integer: what a merge stores reads
// back exactly as the other copy's slot, numbers as numbers.
void Test_Merge::a_merged_slot_holds_the_other_copys_values_as_the_editor_stores_them()
{
    Work_Folder folder;
    lay_out(empty, empty, empty);
    put("other.db", Group::payment, 2, "Card");
    put("other.db", Group::address, 4, "Home");
    put("other.db", Group::password, 7, "Quote \" and\ttab");
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    QVERIFY2(run.out.contains("taken: data_7 \"Quote \" and\\x09tab\""), qPrintable(run.out));
    QCOMPARE(stored("database.db", Group::payment, 2), stored("other.db", Group::payment, 2));
    QCOMPARE(stored("database.db", Group::address, 4), stored("other.db", Group::address, 4));
    QCOMPARE(stored("database.db", Group::address, 4).last(), QString("7"));
    QCOMPARE(stored("database.db", Group::password, 7), stored("other.db", Group::password, 7));
}

// data_2 is empty here but taken from the other copy, so the conflict of
// data_3 goes to data_4.
void Test_Merge::a_conflict_goes_to_the_first_slot_that_stays_empty()
{
    Work_Folder folder;
    lay_out(empty, empty, "T");
    put("database.db", Group::password, 3, "H");
    put("other.db", Group::password, 3, "X");
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString("taken: data_2 \"T\"\n"
                              "conflict: data_3 \"H\" kept; the other copy's data_3 \"X\" stored in data_4\n"
                              "merged other.db into database.db: 2 slots of ann changed\n"));
    QCOMPARE(name_in("database.db", Group::password, 2), QString("T"));
    QCOMPARE(name_in("database.db", Group::password, 3), QString("H"));
    QCOMPARE(stored("database.db", Group::password, 4), stored("other.db", Group::password, 3));
}

void Test_Merge::a_dry_run_prints_the_plan_and_changes_nothing()
{
    Work_Folder folder;
    lay_out("A", "B", "C");
    put("other.db", Group::payment, 1, "Card");
    const QByteArray before = bytes("database.db");
    const Run dry = cli({"merge", "ann", "other.db", "--base", "base.db", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY(!holds_secret(dry));
    QCOMPARE(bytes("database.db"), before);
    QCOMPARE(dry.out, QString("conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3\n"
                              "taken: payment_options_1 \"Card\"\n"
                              "dry run: 2 slots of ann would change in database.db; nothing was changed\n"));
    // The real merge then does what the dry run said.
    const Run run = cli({"merge", "ann", "other.db", "--base", "base.db"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.section('\n', 0, 1), dry.out.section('\n', 0, 1));
    QCOMPARE(name_in("database.db", Group::password, 3), QString("C"));
    QCOMPARE(name_in("database.db", Group::payment, 1), QString("Card"));
}

// The address group has four slots, all named here; a conflict in it has no room.
void Test_Merge::a_full_group_stores_nothing_and_partial_stores_what_fits()
{
    Work_Folder folder;
    lay_out(empty, empty, empty);
    for (int slot = 1; slot <= 4; ++slot)
        put("database.db", Group::address, slot, "Here " + std::to_string(slot));
    put("other.db", Group::address, 3, "There 3");
    put("other.db", Group::address, 4, "There 4");
    put("other.db", Group::password, 2, "New");
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");

    const Run refused = cli({"merge", "ann", "other.db"});
    QCOMPARE(refused.status, 3);
    QVERIFY(!holds_secret(refused));
    QCOMPARE(bytes("database.db"), before);
    const QStringList lines = refused.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains("not stored: the other copy's address_box_3 \"There 3\" differs from "
                            "address_box_3 \"Here 3\" and no address slot is left empty for it"),
             qPrintable(refused.out));
    QVERIFY2(lines.contains("not stored: the other copy's address_box_4 \"There 4\" differs from "
                            "address_box_4 \"Here 4\" and no address slot is left empty for it"),
             qPrintable(refused.out));
    QCOMPARE(lines.last(), QString("nothing was stored: 2 slots do not fit in the empty slots of their group "
                                   "(--partial stores what fits)"));

    const Run partial = cli({"merge", "ann", "other.db", "--partial"});
    QCOMPARE(partial.status, 3);
    QVERIFY(!holds_secret(partial));
    QVERIFY2(partial.out.contains("taken: data_2 \"New\"\n"), qPrintable(partial.out));
    QVERIFY(partial.out.contains("not stored: the other copy's address_box_3"));
    QVERIFY(partial.out.contains("merged other.db into database.db: 1 slot of ann changed\n"));
    QVERIFY(!partial.out.contains("nothing was stored"));
    QCOMPARE(name_in("database.db", Group::password, 2), QString("New"));
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(name_in("database.db", Group::address, slot), QString("Here %1").arg(slot));
    QCOMPARE(bytes("other.db"), other_before);
}

void Test_Merge::a_differing_login_row_is_reported_never_applied_data()
{
    QTest::addColumn<QString>("column");
    QTest::addRow("password") << "password";
    QTest::addRow("answer 1") << "answer_1";
    QTest::addRow("answer 2") << "answer_2";
}

void Test_Merge::a_differing_login_row_is_reported_never_applied()
{
    QFETCH(QString, column);
    Work_Folder folder;
    lay_out(empty, empty, "B");
    {
        Connection other("other.db");
        other.exec("UPDATE users_data SET " + column.toStdString() + " = ? WHERE username = 'ann'",
                   {std::string_view("0000000000000000000000000000000000000000000000000000000000000000")});
    }
    const QString digest = test_support::stored(column.toStdString(), "ann");
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 3);
    QVERIFY(!holds_secret(run));
    QVERIFY(!run.out.contains(digest));
    QVERIFY(!run.out.contains("0000000000"));
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts),
             (QStringList{"taken: data_2 \"B\"",
                          "login: the password or the security answers of ann differ in the other copy; this "
                          "copy's were kept",
                          "merged other.db into database.db: 1 slot of ann changed"}));
    QCOMPARE(test_support::stored(column.toStdString(), "ann"), digest);
    QCOMPARE(name_in("database.db", Group::password, 2), QString("B"));
}

void Test_Merge::an_account_only_in_the_other_copy_is_listed_not_copied()
{
    Work_Folder folder;
    lay_out(empty, empty, empty);
    const QStringList tables = test_support::table_names();
    {
        Connection other("other.db");
        other.exec(
            "INSERT INTO users_data SELECT 'bob', password, first_name, last_name, question_1, answer_1, "
            "question_2, answer_2 FROM users_data");
        other.exec("CREATE TABLE bob_password AS SELECT * FROM copy_password");
    }
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 3);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts),
             (QStringList{"not copied: the account \"bob\" is only in the other copy",
                          "nothing new for ann in other.db; database.db was not changed"}));
    QCOMPARE(test_support::table_names(), tables);
    QCOMPARE(test_support::stored("username", "bob"), QString("(none)"));
}

void Test_Merge::json_names_each_change()
{
    Work_Folder folder;
    lay_out("A", "B", "C");
    put("other.db", Group::password, 5, "Five");
    const Run run = cli({"merge", "ann", "other.db", "--base", "base.db", "--json", "--dry-run"});
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root["user"].toString(), QString("ann"));
    QCOMPARE(root["other"].toString(), QString("other.db"));
    QCOMPARE(root["base"].toString(), QString("base.db"));
    QCOMPARE(root["dry_run"].toBool(), true);
    QCOMPARE(root["stored"].toBool(), false);
    QCOMPARE(root["login_differs"].toBool(), false);
    QCOMPARE(root["not_stored"].toArray().size(), 0);
    QCOMPARE(root["only_in_other"].toArray().size(), 0);
    const QJsonArray changes = root["changes"].toArray();
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].toObject(), (QJsonObject{{"action", "conflict"},
                                                 {"group", "password"},
                                                 {"slot", "data_2"},
                                                 {"name", "B"},
                                                 {"other_name", "C"},
                                                 {"into", "data_3"},
                                                 {"present_in", QJsonValue()}}));
    QCOMPARE(changes[1].toObject(), (QJsonObject{{"action", "take"},
                                                 {"group", "password"},
                                                 {"slot", "data_5"},
                                                 {"name", "empty"},
                                                 {"other_name", "Five"},
                                                 {"into", "data_5"},
                                                 {"present_in", QJsonValue()}}));
    QCOMPARE(root["other_accounts"].toArray().size(), 0);
}

void Test_Merge::a_merge_that_cannot_be_done_changes_nothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("sql"); // run on other.db first
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QStringList merge{"merge", "ann", "other.db"};
    QTest::addRow("wrong password") << merge << QByteArray("pw2\n") << "" << 1
                                    << "vaultwell-cli merge: wrong password for ann\n";
    QTest::addRow("no OTHER") << QStringList{"merge", "ann", "nothing.db"} << password << "" << 1
                              << "vaultwell-cli merge: nothing.db does not exist\n";
    QTest::addRow("no BASE") << merge + QStringList{"--base", "nothing.db"} << password << "" << 1
                             << "vaultwell-cli merge: nothing.db does not exist\n";
    QTest::addRow("OTHER without the account")
        << merge << password << "DELETE FROM users_data" << 1
        << "vaultwell-cli merge: other.db holds no account named ann; nothing was merged\n";
    QTest::addRow("a view in OTHER")
        << merge << password
        << "ALTER TABLE ann_password RENAME TO t; CREATE VIEW ann_password AS SELECT * FROM t" << 1
        << "vaultwell-cli merge: other.db: ann_password is a view, not a table; nothing was merged\n";
    QTest::addRow("a generated column in OTHER")
        << merge << password
        << "ALTER TABLE ann_password RENAME TO t; CREATE TABLE ann_password (val_no text, fe_name text, "
           "username text, password text, ref_1 text, ref_2 text AS (zeroblob(1000000000)))"
        << 1
        << "vaultwell-cli merge: other.db: ann_password has a generated or hidden column, ref_2, which "
           "Vaultwell never makes and does not read; nothing was merged\n";
    QTest::addRow("a missing row in OTHER")
        << merge << password << "DELETE FROM ann_payment WHERE val_no = 'payment_options_5'" << 1
        << "vaultwell-cli merge: other.db: ann_payment has 4 rows instead of 5; nothing was merged\n";
    QTest::addRow("not a database")
        << merge << password << "(garbage)" << 1
        << "vaultwell-cli merge: other.db: file is not a database; nothing was merged\n";
    QTest::addRow("no USER")
        << QStringList{"merge", "other.db"} << password << "" << 2
        << "vaultwell-cli merge: merge takes USER OTHER; see vaultwell-cli merge --help\n";
}

void Test_Merge::a_merge_that_cannot_be_done_changes_nothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, sql);
    QFETCH(int, status);
    QFETCH(QString, error);
    Work_Folder folder;
    lay_out(empty, empty, "B");
    if (sql == "(garbage)") {
        QFile file("other.db");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    } else if (!sql.isEmpty()) {
        QCOMPARE(test_support::run_process("sqlite3", {"other.db", sql}, "").status, 0);
    }
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");
    const Run run = cli(arguments, input);
    QCOMPARE(run.err, error);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QString());
    QCOMPARE(bytes("database.db"), before);
    QCOMPARE(bytes("other.db"), other_before);
}

// A program that holds the write lock for longer than a merge waits: the
// merge fails and stores nothing, and the program's write is whole.
void Test_Merge::a_merge_waits_for_a_running_programs_write_and_then_fails_whole()
{
    Work_Folder folder;
    lay_out(empty, empty, "B");
    {
        Connection program;
        Transaction transaction(program);
        save_slot(program, "ann", Group::password, "data_9", values_of(Group::password, "Program"));
        const Run run = cli({"merge", "ann", "other.db"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 QString("vaultwell-cli merge: database.db: database is locked; nothing was merged\n"));
        transaction.commit();
    }
    QCOMPARE(name_in("database.db", Group::password, 2), QString("empty"));
    QCOMPARE(name_in("database.db", Group::password, 9), QString("Program"));
    // Once the lock is free the merge goes through beside the program's write.
    QCOMPARE(cli({"merge", "ann", "other.db"}).status, 0);
    QCOMPARE(name_in("database.db", Group::password, 2), QString("B"));
    QCOMPARE(name_in("database.db", Group::password, 9), QString("Program"));
}

void Test_Merge::check_lists_conflict_copies_with_the_merge_to_run_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::addRow("Syncthing") << "database.sync-conflict-20260102-130405-ABCDEF7.db" << true;
    QTest::addRow("Nextcloud") << "database (conflicted copy 2026-01-02 130405).db" << true;
    QTest::addRow("Dropbox") << "database (Ann's conflicted copy 2026-01-02).db" << true;
    QTest::addRow("Dropbox, typographic apostrophe")
        << QString::fromUtf8("database (Ann\u2019s conflicted copy 2026-01-02).db") << true;
    QTest::addRow("a backup") << "database.db.bak" << false;
    QTest::addRow("another file's copy") << "notes.sync-conflict-20260102-130405-ABCDEF7.db" << false;
    QTest::addRow("Syncthing, short device") << "database.sync-conflict-20260102-130405-ABC.db" << false;
    QTest::addRow("Nextcloud, no time") << "database (conflicted copy 2026-01-02).db" << false;
    QTest::addRow("Dropbox, no owner") << "database (conflicted copy 2026-01-02 130405) .db" << false;
}

void Test_Merge::check_lists_conflict_copies_with_the_merge_to_run()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    Work_Folder folder;
    lay_out(empty, empty, "B");
    QDir().mkdir("sub");
    QVERIFY(QFile::copy("database.db", "sub/database.db"));
    QVERIFY(QFile::copy("other.db", "sub/" + name));

    const Run run = cli({"check", "--folder", "sub"}, "");
    QCOMPARE(run.err, QString());
    if (!listed) {
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("sub/database.db: no problems found\n"));
        return;
    }
    QCOMPARE(run.status, 3);
    // The file name is quoted for the shell whenever it holds a blank or an apostrophe.
    QString word = "sub/" + name;
    if (name.contains(' ') || name.contains('\''))
        word = "'" + QString(word).replace("'", "'\"'\"'") + "'";
    const QString head = "sub/" + name + " is a conflict copy left by a sync engine; ";
    const QString finding = head +
                            "the account \"ann\" holds 1 slot sub/database.db lacks; merge it with: "
                            "vaultwell-cli merge --folder sub ann " +
                            word;
    QCOMPARE(run.out, finding + "\nsub/database.db: 1 problem found\n");

    // The command as printed does the merge.
    const QString command = finding.section("merge it with: vaultwell-cli", 1);
    QCOMPARE(test_support::run_process("sh", {"-c", QStringLiteral(VAULTWELL_CLI) + command}, password + "\n")
                 .status,
             0);
    QCOMPARE(name_in("sub/database.db", Group::password, 2), QString("B"));

    // Then the copy holds nothing the file lacks, which check says.
    const Run after = cli({"check", "--folder", "sub"}, "");
    QCOMPARE(after.status, 0);
    QCOMPARE(after.out, head + "it holds nothing sub/database.db lacks and can be deleted\n"
                               "sub/database.db: no problems found\n");
}

// One merge command per account of the copy that holds something the file
// lacks; an account only in the copy, and a copy that is not a database, are
// findings as well, with the reason, as is a problem of the file itself. A
// copy that holds nothing the file lacks may be deleted.
void Test_Merge::check_names_each_account_of_a_copy_and_one_it_cannot_read()
{
    Work_Folder folder;
    test_support::add_account("ann", password.toStdString());
    test_support::add_account("o'hara", password.toStdString());
    test_support::add_account("cy", password.toStdString());
    const QString copy = "database (Ann's conflicted copy 2026-01-02).db";
    const QString broken = "database.sync-conflict-20260102-130405-ABCDEF7.db";
    const QString same = "database.sync-conflict-20260102-130406-ABCDEF7.db";
    QVERIFY(QFile::copy("database.db", same));
    QVERIFY(QFile::copy("database.db", copy));
    {
        Connection other(copy.toStdString());
        Transaction transaction(other);
        for (const std::string user : {"ann", "o'hara"})
            save_slot(other, user, Group::address, "address_box_2", values_of(Group::address, "Home"));
        other.exec(
            "INSERT INTO users_data SELECT 'bob', password, first_name, last_name, question_1, answer_1, "
            "question_2, answer_2 FROM users_data LIMIT 1");
        transaction.commit();
    }
    // A slot only the file holds is nothing the copy holds.
    put("database.db", Group::password, 3, "Kept");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x1b'));
    file.close();

    const Run run = cli({"check"}, "");
    QCOMPARE(run.status, 3);
    const QString head = "'database (Ann'\"'\"'s conflicted copy 2026-01-02).db'";
    const QString lacks = " is a conflict copy left by a sync engine; the account ";
    QCOMPARE(
        run.out.split('\n', Qt::SkipEmptyParts),
        (QStringList{copy + lacks +
                         "\"ann\" holds 1 slot database.db lacks; merge it with: "
                         "vaultwell-cli merge ann " +
                         head,
                     copy + lacks +
                         "\"o'hara\" holds 1 slot database.db lacks; merge it with: "
                         "vaultwell-cli merge 'o'\"'\"'hara' " +
                         head,
                     copy + lacks + "\"bob\" is only in it, and a merge copies no account",
                     broken + " is a conflict copy left by a sync engine; it cannot be read (file is not a "
                              "database)",
                     same + " is a conflict copy left by a sync engine; it holds nothing database.db lacks "
                            "and can be deleted",
                     "database.db: 4 problems found"}));

    const Run json = cli({"check", "--json"}, "");
    QCOMPARE(json.status, 3);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root["conflict_copies"].toArray().size(), 4);
    QCOMPARE(root["deletable_copies"].toArray(), QJsonArray{same});

    Connection db;
    db.exec("CREATE TABLE stray (x)");
    QCOMPARE(cli({"check"}, "").status, 3);
}

// data_2 is "Y" here and "Z" in the other copy: merged three times, "Z" is
// stored once, and the second and third merges say there is nothing new.
void Test_Merge::merging_the_same_copy_again_stores_nothing()
{
    Work_Folder folder;
    lay_out(empty, "Y", "Z");
    const Run first = cli({"merge", "ann", "other.db"});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out,
             QString("conflict: data_2 \"Y\" kept; the other copy's data_2 \"Z\" stored in data_3\n"
                     "merged other.db into database.db: 1 slot of ann changed\n"));
    const QByteArray merged = bytes("database.db");
    for (int again = 0; again < 2; ++again) {
        const Run run = cli({"merge", "ann", "other.db"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString("already present: the other copy's data_2 \"Z\" is in data_3\n"
                                  "nothing new for ann in other.db; database.db was not changed\n"));
        QCOMPARE(bytes("database.db"), merged);
    }
    QStringList names;
    for (int slot = 1; slot <= 5; ++slot)
        names << name_in("database.db", Group::password, slot);
    QCOMPARE(names, (QStringList{"Keep", "Y", "Z", "empty", "empty"}));
    QCOMPARE(stored("database.db", Group::password, 3), stored("other.db", Group::password, 2));
}

// OTHER or BASE that is database.db, or BASE that is OTHER, by another path,
// a symbolic link or a hard link: refused before the password is asked (no
// input is given), nothing changed.
void Test_Merge::the_same_file_twice_is_refused_before_the_password_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("base"); // "" for none
    QTest::addColumn<QString>("error");
    const QString other_is = "vaultwell-cli merge: OTHER %1 is the same file as database.db; name another "
                             "copy, such as a conflict copy\n";
    const QString base_is = "vaultwell-cli merge: BASE %1 is the same file as database.db; name the copies' "
                            "common ancestor, such as a backup\n";
    const QString base_other = "vaultwell-cli merge: BASE %1 is the same file as OTHER other.db; name the "
                               "copies' common ancestor, such as a backup\n";
    QTest::addRow("OTHER database.db") << "database.db"
                                       << "" << other_is.arg("database.db");
    QTest::addRow("OTHER by another path") << "./database.db"
                                           << "" << other_is.arg("./database.db");
    QTest::addRow("OTHER by a symbolic link") << "link.db"
                                              << "" << other_is.arg("link.db");
    QTest::addRow("OTHER by a hard link") << "hard.db"
                                          << "" << other_is.arg("hard.db");
    QTest::addRow("BASE database.db") << "other.db"
                                      << "database.db" << base_is.arg("database.db");
    QTest::addRow("BASE by a symbolic link") << "other.db"
                                             << "link.db" << base_is.arg("link.db");
    QTest::addRow("BASE by a hard link") << "other.db"
                                         << "hard.db" << base_is.arg("hard.db");
    QTest::addRow("BASE other.db") << "other.db"
                                   << "other.db" << base_other.arg("other.db");
    QTest::addRow("BASE by a symbolic link to OTHER") << "other.db"
                                                      << "other-link.db" << base_other.arg("other-link.db");
    QTest::addRow("BASE by a hard link to OTHER") << "other.db"
                                                  << "other-hard.db" << base_other.arg("other-hard.db");
}

void Test_Merge::the_same_file_twice_is_refused_before_the_password()
{
    QFETCH(QString, other);
    QFETCH(QString, base);
    QFETCH(QString, error);
    Work_Folder folder;
    // data_3 is only here: a base that is this file would clear it.
    lay_out(empty, empty, "B");
    put("database.db", Group::password, 3, "Only here");
    QVERIFY(QFile::link("database.db", "link.db"));
    QVERIFY(QFile::link("other.db", "other-link.db"));
    QCOMPARE(::link("database.db", "hard.db"), 0);
    QCOMPARE(::link("other.db", "other-hard.db"), 0);
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");
    QStringList arguments{"merge", "ann", other};
    if (!base.isEmpty())
        arguments << "--base" << base;
    for (const QStringList& run_with : {arguments, arguments + QStringList{"--dry-run"}}) {
        const Run run = cli(run_with, "");
        QCOMPARE(run.err, error);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
    }
    QCOMPARE(bytes("database.db"), before);
    QCOMPARE(bytes("other.db"), other_before);
    QCOMPARE(name_in("database.db", Group::password, 3), QString("Only here"));
}

// bob's slots differ in the copy too: merging ann names bob's merge and
// exits 3, until bob is merged as well.
void Test_Merge::other_accounts_of_the_copy_are_named_with_their_merge()
{
    Work_Folder folder;
    test_support::add_account("bob", password.toStdString());
    lay_out(empty, empty, "B");
    {
        Connection other("other.db");
        Transaction transaction(other);
        save_slot(other, "bob", Group::payment, "payment_options_2", values_of(Group::payment, "Card"));
        save_slot(other, "bob", Group::payment, "payment_options_3", values_of(Group::payment, "Visa"));
        transaction.commit();
    }
    const QString bob =
        "other account: \"bob\" holds 2 slots in the other copy that database.db lacks; merge it "
        "with: vaultwell-cli merge bob other.db";
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 3);
    QCOMPARE(
        run.out.split('\n', Qt::SkipEmptyParts),
        (QStringList{"taken: data_2 \"B\"", bob, "merged other.db into database.db: 1 slot of ann changed"}));
    const Run json = cli({"merge", "ann", "other.db", "--json"});
    QCOMPARE(json.status, 3);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object()["other_accounts"].toArray(),
             (QJsonArray{QJsonObject{{"user", "bob"}, {"lacking", 2}, {"error", QJsonValue()}}}));

    const Run merge_bob = cli({"merge", "bob", "other.db"});
    QCOMPARE(merge_bob.status, 0);
    QVERIFY2(merge_bob.out.endsWith("merged other.db into database.db: 2 slots of bob changed\n"),
             qPrintable(merge_bob.out));
    const Run again = cli({"merge", "ann", "other.db"});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QString("nothing new for ann in other.db; database.db was not changed\n"));
}

QTEST_GUILESS_MAIN(Test_Merge)
#include "test_merge.moc"
