// vaultwell-cli merge and check's conflict copies, run as a user runs them on
// a work folder's database.db beside another copy and a backup: the rows
// stored, the lines printed, the exit status, the other files left as they were.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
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
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

// ann's login password, given to add_account in lay_out and piped on standard input by cli by
// default; it holds the "SECRET" marker, so holds_secret catches any output that echoes it.
const QByteArray password = "pw1-SECRET-login";

using test_support::Run;

// Runs vaultwell-cli in the current folder with the password on standard
// input, and fails the test when anything it printed holds a secret: every
// stored password in these tests holds "SECRET".
Run cli(const QStringList& arguments, const QByteArray& input = password + "\n")
{
    // VAULTWELL_CLI is a build-time macro naming the program to run. The default input answers a
    // single password prompt with ann's password; tests that must show the password is never read
    // pass "" instead, and merges that need another password pass it explicitly.
    return test_support::run_process(QStringLiteral(VAULTWELL_CLI), arguments, input);
}

// Searches both streams together, so a secret echoed to either one is caught; every password,
// stored value and payment secret built by this file carries the "SECRET" marker.
bool holds_secret(const Run& run)
{
    return (run.out + run.err).contains("SECRET");
}

// Whole file contents, compared before and after a command to prove a file was left byte for byte
// as it was.
QByteArray bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "(missing)", so a file deleted by a command no longer
    // matches the contents it had before.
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
    // Six payment columns: only the first and last vary, and both use the name, not the whole key.
    if (group == Group::payment)
        return {name, "4111111111111111", "Ann Lee", "12/29", "ann", "SECRET-" + name};
    // Seven address columns, only the name varying. The last value "007" goes into an integer
    // column and reads back as 7.
    if (group == Group::address)
        return {name, "1 Main St", "", "Springfield", "North", "State", "007"};
    // Any other group gets no values.
    return {};
}

// Saves a slot of one copy as the editor saves it; an empty name clears it as
// Clear and Save do.
void put(const std::string& path, Group group, int slot, const std::string& name)
{
    // Opened per call, so each put commits on its own and leaves no connection open behind it.
    Connection db(path);
    std::vector<std::string> values = values_of(group, name);
    // A cleared slot keeps the same column count, all blank except the name "empty"; for the
    // password group that is the row 'empty','','','','' that each_rule_of_the_merge expects after
    // a clear.
    if (name.empty()) {
        std::fill(values.begin(), values.end(), std::string());
        values[0] = "empty";
    }
    // The save runs in a transaction committed just after, matching how the tests below pair
    // save_slot with Transaction.
    Transaction transaction(db);
    save_slot(db, "ann", group, slot_id(group, slot), values);
    transaction.commit();
}

// A slot's columns after val_no as stored: texts in quotes, numbers bare, NULL as NULL.
QStringList stored(const std::string& path, Group group, int slot)
{
    // Same as stored_slot_in, fixed to the account ann.
    return test_support::stored_slot_in(path, "ann", group, slot_id(group, slot));
}

QString name_in(const std::string& path, Group group, int slot)
{
    const QStringList row = stored(path, group, slot);
    // Drops the quotes around the first column: a row beginning "'Keep'" gives Keep. A slot with
    // no row gives "(none)", which never equals "empty", so a missing row fails the tests' name
    // checks.
    return row.isEmpty() ? "(none)" : row[0].mid(1, row[0].size() - 2);
}

// The folder: database.db with the account ann, whose data_1 holds "Keep" in
// every copy; base.db, other.db and a copy of each to compare with.
void lay_out(const std::string& base_2, const std::string& here_2, const std::string& there_2)
{
    // add_account works on database.db in the current folder; the copies are made from it below,
    // so all three share the account and its login row.
    test_support::add_account("ann", password.toStdString());
    // data_1 is written before any copy is taken, so it is the same in every copy;
    // each_rule_of_the_merge compares it across files.
    put("database.db", Group::password, 1, "Keep");
    // The base value goes in before copying, so base.db and other.db start byte-identical to
    // database.db.
    if (!base_2.empty())
        put("database.db", Group::password, 2, base_2);
    QVERIFY(QFile::copy("database.db", "base.db"));
    QVERIFY(QFile::copy("database.db", "other.db"));
    // A side is written only when it differs from the base, so an unchanged side keeps the base's
    // exact bytes. For lay_out("A", "X", "A"), base.db and other.db hold "A" in data_2 and only
    // database.db is rewritten to "X".
    if (here_2 != base_2)
        put("database.db", Group::password, 2, here_2);
    if (there_2 != base_2)
        put("other.db", Group::password, 2, there_2);
}

// Passed to lay_out and put to mean a slot that is left empty or, when the base held a name,
// cleared on that side.
const std::string empty;

} // namespace

// Qt Test class whose private slots each run as one test, each in its own Work_Folder; a slot
// ending in _data fills the table of rows that the slot of the same name without the suffix runs
// once per row, reading each column with QFETCH.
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
    void a_login_row_that_differs_data();
    void a_login_row_that_differs();
    void a_take_login_needs_the_other_copys_password();
    void an_account_only_in_the_other_copy_is_copied_whole();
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
    void an_account_changed_on_one_machine_with_either_file_winning_data();
    void an_account_changed_on_one_machine_with_either_file_winning();
    void check_with_a_base_agrees_with_merge_with_that_base();
};

// Slot data_2 in the three copies ("" for empty), and what the folder's
// copy holds in data_2 and data_3 (the first empty slot) afterwards.
void Test_Merge::each_rule_of_the_merge_data()
{
    // True adds --base base.db to the merge, so the base row decides which side changed.
    QTest::addColumn<bool>("three_way");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("slot_2");
    QTest::addColumn<QString>("slot_3");
    QTest::addColumn<QString>("line"); // "" when the merge prints no line for the slot

    // Nothing differs, so no slot line is printed and the only output line is the "nothing new"
    // summary.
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
    // Without a base, a slot named only in the other copy is taken into the same slot.
    QTest::addRow("empty here, named there") << false << ""
                                             << ""
                                             << "B"
                                             << "B"
                                             << "empty"
                                             << "taken: data_2 \"B\"";
    // Without a base the merge cannot tell a clear from a slot never made, so it keeps here's
    // value; the "kept" line reports it, but database.db is unchanged.
    QTest::addRow("named here, empty there")
        << false << ""
        << "A"
        << ""
        << "A"
        << "empty"
        << "kept: data_2 \"A\", empty in the other copy, where it may have been cleared";
    // data_1 holds "Keep" and data_2 holds here's "A", so data_3 is the first empty slot and
    // receives the other copy's "B".
    QTest::addRow("named differently")
        << false << ""
        << "A"
        << "B"
        << "A"
        << "B"
        << "conflict: data_2 \"A\" kept; the other copy's data_2 \"B\" stored in data_3";
    // The names match but other columns differ, so the comparison covers every column and still
    // yields a conflict.
    QTest::addRow("same name, other values")
        << false << ""
        << "A"
        << "A~2"
        << "A"
        << "A~2"
        << "conflict: data_2 \"A\" kept; the other copy's data_2 \"A\" stored in data_3";
    // From here on the base decides: a side equal to the base is unchanged, and the other side's
    // change wins.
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
    // Only the other side cleared the slot, so the clear is applied here, storing the cleared row.
    QTest::addRow("base: cleared only there") << true << "A"
                                              << "A"
                                              << ""
                                              << "empty"
                                              << "empty"
                                              << "cleared: data_2 \"A\", as in the other copy";
    // Only here changed, so nothing comes from the other copy and no line is printed.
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
    // Both sides made the same change, which is no conflict.
    QTest::addRow("base: the same change on both sides") << true << "A"
                                                         << "B"
                                                         << "B"
                                                         << "B"
                                                         << "empty"
                                                         << "";
    // Both sides changed the slot differently, so it is treated like a conflict without a base:
    // here's value stays and the other's goes to data_3.
    QTest::addRow("base: changed differently on both sides")
        << true << "A"
        << "B"
        << "C"
        << "B"
        << "C"
        << "conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3";
    // With no value in the base, both sides created a slot, and the two creations still conflict.
    QTest::addRow("base: made differently on both sides")
        << true << ""
        << "B"
        << "C"
        << "B"
        << "C"
        << "conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3";
    // A change beats a clear: here's "B" is kept, and the line says the other copy cleared it.
    QTest::addRow("base: changed here, cleared there")
        << true << "A"
        << "B"
        << ""
        << "B"
        << "empty"
        << "kept: data_2 \"B\", changed here and cleared in the other copy";
    // A change beats a clear in this direction too: the other side's "C" replaces here's clear.
    QTest::addRow("base: cleared here, changed there") << true << "A"
                                                       << ""
                                                       << "C"
                                                       << "C"
                                                       << "empty"
                                                       << "taken: data_2 \"C\"";
}

// Runs one row of the merge rules, then reruns the same merge to show that a second run stores
// nothing.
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
    // Snapshots of the two copies that merge only reads, compared byte for byte at the end.
    const QByteArray other_before = bytes("other.db");
    const QByteArray base_before = bytes("base.db");

    QStringList arguments{"merge", "ann", "other.db"};
    if (three_way)
        arguments << "--base"
                  << "base.db";
    // Uses the default input, ann's unchanged password; database.db's login row is the same as
    // other.db's here.
    const Run run = cli(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    // Blank lines are dropped, so a trailing newline adds no empty entry.
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The summary line always comes last, with at most one slot line before it.
    QCOMPARE(lines.size(), line.isEmpty() ? 1 : 2);
    if (!line.isEmpty())
        QCOMPARE(lines[0], line);
    const QString nothing_new = "nothing new for ann in other.db; database.db was not changed";
    // "kept" and no line both leave database.db unchanged; taken, cleared and conflict each change
    // one slot. For "named differently" the line starts with "conflict", so the summary reads "1
    // slot of ann changed", although the changed slot is data_3 and not data_2.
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
    // data_1 was equal in every copy and must stay so.
    QCOMPARE(stored("database.db", Group::password, 1), stored("other.db", Group::password, 1));
    // A clear stores what the editors' Clear and Save store.
    if (slot_2 == "empty" && !here.isEmpty())
        QCOMPARE(stored("database.db", Group::password, 2), (QStringList{"'empty'", "''", "''", "''", "''"}));
    // Slots 4 to 48 are never written by any row, so a merge that writes any of them fails here.
    for (int slot = 4; slot <= 48; ++slot)
        QCOMPARE(name_in("database.db", Group::password, slot), QString("empty"));
    QCOMPARE(bytes("other.db"), other_before);
    QCOMPARE(bytes("base.db"), base_before);
    // test_support::integrity reports on database.db as the merge left it, and must read "ok".
    QCOMPARE(test_support::integrity(), QString("ok"));

    // The same merge again changes nothing and says so.
    const QByteArray merged = bytes("database.db");
    const Run again = cli(arguments);
    QCOMPARE(again.err, QString());
    QCOMPARE(again.status, 0);
    // Only the summary is checked; a "kept" line may be printed again.
    QCOMPARE(again.out.split('\n', Qt::SkipEmptyParts).last(), nothing_new);
    QCOMPARE(bytes("database.db"), merged);
}

// Card numbers and pin codes are declared integer: what a merge stores reads
// back exactly as the other copy's slot, numbers as numbers.
void Test_Merge::a_merged_slot_holds_the_other_copys_values_as_the_editor_stores_them()
{
    // All-empty data_2, so only the slots put below differ between the copies.
    Work_Folder folder;
    lay_out(empty, empty, empty);
    put("other.db", Group::payment, 2, "Card");
    put("other.db", Group::address, 4, "Home");
    // A name with a double quote and a tab, to see how the merge prints it.
    put("other.db", Group::password, 7, "Quote \" and\ttab");
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    // The printed name keeps the double quote as it is and shows the tab as the four characters
    // \x09, so a line never holds a raw tab.
    QVERIFY2(run.out.contains("taken: data_7 \"Quote \" and\\x09tab\""), qPrintable(run.out));
    QCOMPARE(stored("database.db", Group::payment, 2), stored("other.db", Group::payment, 2));
    QCOMPARE(stored("database.db", Group::address, 4), stored("other.db", Group::address, 4));
    // The address row's last value was "007" in values_of; it reads back bare as 7 in both copies,
    // so the merge stored a number, not the text "007".
    QCOMPARE(stored("database.db", Group::address, 4).last(), QString("7"));
    QCOMPARE(stored("database.db", Group::password, 7), stored("other.db", Group::password, 7));
}

// data_2 is empty here but taken from the other copy, so the conflict of
// data_3 goes to data_4.
void Test_Merge::a_conflict_goes_to_the_first_slot_that_stays_empty()
{
    // Only the other copy names data_2 ("T"), so it is taken into data_2.
    Work_Folder folder;
    lay_out(empty, empty, "T");
    // Both copies name data_3, differently, which is a conflict.
    put("database.db", Group::password, 3, "H");
    put("other.db", Group::password, 3, "X");
    const Run run = cli({"merge", "ann", "other.db"});
    QCOMPARE(run.status, 0);
    // Takes are placed before conflicts look for room: data_2 is filled by "T", so data_3's
    // conflict goes to data_4. Each of the two changed slots counts once in the summary.
    QCOMPARE(run.out, QString("taken: data_2 \"T\"\n"
                              "conflict: data_3 \"H\" kept; the other copy's data_3 \"X\" stored in data_4\n"
                              "merged other.db into database.db: 2 slots of ann changed\n"));
    QCOMPARE(name_in("database.db", Group::password, 2), QString("T"));
    QCOMPARE(name_in("database.db", Group::password, 3), QString("H"));
    // The whole slot moves: data_4 here equals data_3 of the other copy in every column.
    QCOMPARE(stored("database.db", Group::password, 4), stored("other.db", Group::password, 3));
}

void Test_Merge::a_dry_run_prints_the_plan_and_changes_nothing()
{
    Work_Folder folder;
    // data_2 is "A" in the base, "B" here and "C" there, changed differently on both sides, so it
    // conflicts.
    lay_out("A", "B", "C");
    put("other.db", Group::payment, 1, "Card");
    const QByteArray before = bytes("database.db");
    const Run dry = cli({"merge", "ann", "other.db", "--base", "base.db", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY(!holds_secret(dry));
    // --dry-run prints the plan but leaves database.db's bytes as they were.
    QCOMPARE(bytes("database.db"), before);
    // Password slots come before the payment slot in the output, and the summary counts two slots
    // that would change.
    QCOMPARE(dry.out, QString("conflict: data_2 \"B\" kept; the other copy's data_2 \"C\" stored in data_3\n"
                              "taken: payment_options_1 \"Card\"\n"
                              "dry run: 2 slots of ann would change in database.db; nothing was changed\n"));
    // The real merge then does what the dry run said.
    const Run run = cli({"merge", "ann", "other.db", "--base", "base.db"});
    QCOMPARE(run.status, 0);
    // Only the first two lines, the slot lines, must match; the summary line differs between a dry
    // run and a real merge.
    QCOMPARE(run.out.section('\n', 0, 1), dry.out.section('\n', 0, 1));
    QCOMPARE(name_in("database.db", Group::password, 3), QString("C"));
    QCOMPARE(name_in("database.db", Group::payment, 1), QString("Card"));
}

// The address group has four slots, all named here; a conflict in it has no room.
void Test_Merge::a_full_group_stores_nothing_and_partial_stores_what_fits()
{
    Work_Folder folder;
    lay_out(empty, empty, empty);
    // All four address slots are filled here, so none is left for a conflict.
    for (int slot = 1; slot <= 4; ++slot)
        put("database.db", Group::address, slot, "Here " + std::to_string(slot));
    // Both differ from here's slots 3 and 4, so each is a conflict with no empty slot in its
    // group.
    put("other.db", Group::address, 3, "There 3");
    put("other.db", Group::address, 4, "There 4");
    // A take that needs no room, to show what --partial keeps and a plain merge drops.
    put("other.db", Group::password, 2, "New");
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");

    // Without --partial one slot that does not fit stops the whole merge: exit status 3 and
    // database.db unchanged, even the password take.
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
    // The summary counts the slots that did not fit and names the option that stores the rest.
    QCOMPARE(lines.last(), QString("nothing was stored: 2 slots do not fit in the empty slots of their group "
                                   "(--partial stores what fits)"));

    // --partial stores what fits, but the exit status stays 3 because two slots were still left
    // out.
    const Run partial = cli({"merge", "ann", "other.db", "--partial"});
    QCOMPARE(partial.status, 3);
    QVERIFY(!holds_secret(partial));
    QVERIFY2(partial.out.contains("taken: data_2 \"New\"\n"), qPrintable(partial.out));
    QVERIFY(partial.out.contains("not stored: the other copy's address_box_3"));
    QVERIFY(partial.out.contains("merged other.db into database.db: 1 slot of ann changed\n"));
    QVERIFY(!partial.out.contains("nothing was stored"));
    QCOMPARE(name_in("database.db", Group::password, 2), QString("New"));
    // Slots that could not be stored leave here's values in place.
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(name_in("database.db", Group::address, slot), QString("Here %1").arg(slot));
    QCOMPARE(bytes("other.db"), other_before);
}

// ann's login row as each copy has it: the base's, or one column changed
// here, there, or on both sides; and what the merge does with it.
void Test_Merge::a_login_row_that_differs_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("changed"); // "here", "there" or "both"
    QTest::addColumn<bool>("with_base");
    QTest::addColumn<bool>("take_login");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("login_line"); // "" for none
    QTest::addColumn<QString>("result");     // whose column database.db ends with: "here" or "there"

    // Printed when the login rows differ and the merge keeps this copy's; the merge then exits 3
    // and check keeps naming the copy.
    const QString kept = "login: the password, names, questions or answers of ann differ in the other copy; "
                         "this copy's were kept (--take-login takes the other copy's, with its password)";
    // With no base, a difference in any single login column is kept, whichever side changed it.
    // Only other.db is changed, so ann's password here is unchanged and the default input works.
    for (const char* column :
         {"password", "first_name", "last_name", "question_1", "answer_1", "question_2", "answer_2"})
        QTest::addRow("%s differs, no base", column) << column << "there" << false << false << password + "\n"
                                                     << 3 << kept << "here";
    // Only the other copy changed since the base, so its login row is taken; database.db's
    // password is still the old one, which is what the merge asks for.
    QTest::addRow("changed only there since the base")
        << "password"
        << "there" << true << false << password + "\n"
        << 0
        << "login: the other copy's password, names, questions and answers of ann taken, changed only there "
           "since the base"
        << "there";
    // An answer column alone counts as a login change and takes the whole row.
    QTest::addRow("answer 2 changed only there since the base")
        << "answer_2"
        << "there" << true << false << password + "\n"
        << 0
        << "login: the other copy's password, names, questions and answers of ann taken, changed only there "
           "since the base"
        << "there";
    // database.db's password was changed to "pw-new-here", so that is the input; the other side
    // matches the base, so no login line is printed.
    QTest::addRow("changed only here since the base")
        << "password"
        << "here" << true << false << QByteArray("pw-new-here\n") << 0 << ""
        << "here";
    // Both sides changed the password, so even with a base this copy's row is kept and the status
    // is 3.
    QTest::addRow("changed on both sides since the base")
        << "password"
        << "both" << true << false << QByteArray("pw-new-here\n") << 3 << kept << "here";
    // --take-login asks for the password the other copy holds, "pw-new-there", and takes its row
    // without a base.
    QTest::addRow("taken as asked, with the other copy's password")
        << "password"
        << "there" << false << true << QByteArray("pw-new-there\n") << 0
        << "login: the other copy's password, names, questions and answers of ann taken, as asked"
        << "there";
    // --take-login overrides a change here to first_name; the password column is the same on both
    // sides, so ann's old password is accepted.
    QTest::addRow("taken as asked over a change here")
        << "first_name"
        << "both" << true << true << password + "\n"
        << 0 << "login: the other copy's password, names, questions and answers of ann taken, as asked"
        << "there";
}

// The slot data_2 that the other copy adds is merged whatever happens to the
// login row; a password never appears in the output.
void Test_Merge::a_login_row_that_differs()
{
    QFETCH(QString, column);
    QFETCH(QString, changed);
    QFETCH(bool, with_base);
    QFETCH(bool, take_login);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, login_line);
    QFETCH(QString, result);
    Work_Folder folder;
    lay_out(empty, empty, "B");
    // Writes one login column as the account stores it: the password as secret_digest of the
    // value, answers as the digest of the value with "-SECRET" appended, and the other columns as
    // plain text. The column name comes from the data table above.
    const auto change = [&](const std::string& path, const std::string& value) {
        Connection db(path);
        const std::string stored_value = column == "password"          ? secret_digest(value)
                                         : column.startsWith("answer") ? secret_digest(value + "-SECRET")
                                                                       : value;
        db.exec("UPDATE users_data SET " + column.toStdString() + " = ? WHERE username = 'ann'",
                {std::string_view(stored_value)});
    };
    // "there" and "both" change other.db, and "here" and "both" change database.db.
    if (changed != "here")
        change("other.db", "pw-new-there");
    if (changed != "there")
        change("database.db", "pw-new-here");
    // The stored forms on each side, checked below never to appear in the merge output, even as a
    // digest.
    const QString here_value = test_support::stored(column.toStdString(), "ann");
    Connection other_db("other.db");
    // other.db holds only the account ann, so the first row of users_data is ann's.
    const QString there_value = QString::fromStdString(
        other_db.first("SELECT " + column.toStdString() + " FROM users_data")->text(0));

    QStringList arguments{"merge", "ann", "other.db"};
    if (with_base)
        arguments << "--base"
                  << "base.db";
    if (take_login)
        arguments << "--take-login";
    const Run run = cli(arguments, input);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, status);
    QVERIFY(!holds_secret(run));
    QVERIFY(!run.out.contains(here_value));
    QVERIFY(!run.out.contains(there_value));
    QStringList expected{"taken: data_2 \"B\""};
    if (!login_line.isEmpty())
        expected << login_line;
    // When the other copy's login row is taken, the summary names the login row as well as the
    // slot.
    expected << (result == "there"
                     ? "merged other.db into database.db: the login row and 1 slot of ann changed"
                     : "merged other.db into database.db: 1 slot of ann changed");
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected);
    // The column ends as the winning side stored it: the digest or the text from that copy.
    QCOMPARE(test_support::stored(column.toStdString(), "ann"), result == "there" ? there_value : here_value);
    // The slot merge goes ahead whether the login row is kept or taken.
    QCOMPARE(name_in("database.db", Group::password, 2), QString("B"));

    // check names a login row that differs until the two agree or the copy
    // goes, and agrees with a merge with the same base; then the merge again
    // changes nothing.
    QVERIFY(QFile::copy("other.db", "database.sync-conflict-20260102-130405-ABCDEF7.db"));
    QStringList check{"check"};
    if (with_base)
        check << "--base"
              << "base.db";
    // check is given no input; it never asks for a password.
    const Run checked = cli(check, "");
    // check reports the differing login row in exactly the rows where the merge exited 3 and kept
    // this copy's.
    QCOMPARE(checked.status, status == 3 ? 3 : 0);
    QCOMPARE(checked.out.contains("a password, names, questions or answers that differ from database.db's"),
             status == 3);
    // Once a password was taken, database.db holds "pw-new-there", so the rerun needs it. In every
    // other row the password here is unchanged and the same input works.
    const Run again =
        cli(arguments, result == "there" && column == "password" ? QByteArray("pw-new-there\n") : input);
    QCOMPARE(again.status, status);
    // The second merge finds nothing new; a kept login row still gives the same status as the
    // first run.
    QVERIFY(again.out.endsWith("database.db was not changed\n"));
}

void Test_Merge::a_take_login_needs_the_other_copys_password()
{
    Work_Folder folder;
    lay_out(empty, empty, "B");
    {
        Connection other("other.db");
        // Only the other copy's password changes; the slot data_2 "B" would be taken if the merge
        // went ahead.
        other.exec("UPDATE users_data SET password = ?", {std::string_view(secret_digest("pw-new-there"))});
    }
    const QByteArray before = bytes("database.db");
    // --take-login may come before USER.
    const Run run = cli({"merge", "--take-login", "ann", "other.db"});
    // The default input is ann's password as database.db has it; --take-login checks it against
    // other.db's row and refuses with exit status 1.
    QCOMPARE(run.err, QString("vaultwell-cli merge: wrong password for ann, as other.db has it\n"));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    // Nothing is stored, not even data_2, when the password check fails.
    QCOMPARE(bytes("database.db"), before);
}

// An account only in the other copy was made there or deleted here: merged,
// it is copied whole, its record and its three tables as they are there,
// once the password is the one the copy has; the other account's merge
// names it, and a merge never deletes an account only here.
void Test_Merge::an_account_only_in_the_other_copy_is_copied_whole()
{
    Work_Folder folder;
    lay_out(empty, empty, empty);
    QVERIFY(QFile::copy("database.db", "start.db"));
    {
        // bob is made in the other copy, cy here.
        QVERIFY(QFile::rename("database.db", "here.db"));
        QVERIFY(QFile::rename("other.db", "database.db"));
        test_support::add_account("bob", "bob-SECRET-pw", "Bob", "Brown");
        QVERIFY(QFile::rename("database.db", "other.db"));
        QVERIFY(QFile::rename("here.db", "database.db"));
        test_support::add_account("cy", "cy-SECRET-pw");
        Connection other("other.db");
        Transaction transaction(other);
        // Slots for bob in all three groups of the other copy, to show that a whole copy brings
        // each one.
        save_slot(other, "bob", Group::password, "data_4", values_of(Group::password, "Bank"));
        save_slot(other, "bob", Group::payment, "payment_options_1", values_of(Group::payment, "Card"));
        save_slot(other, "bob", Group::address, "address_box_2", values_of(Group::address, "Home"));
        transaction.commit();
    }
    const QString bob_line =
        "other account: the account \"bob\" is only in it: made on the other machine, or "
        "deleted on this one. To keep it, copy it whole with: vaultwell-cli merge bob "
        "other.db (it asks bob's password as the copy has it); to leave it out, delete "
        "the copy";
    const QString cy_line =
        "note: the account \"cy\" is only in database.db, made on this machine or deleted "
        "on the other: a merge never deletes an account";
    // ann has nothing new, but the merge exits 3 because it names bob's account, which only the
    // other copy has.
    const Run ann = cli({"merge", "ann", "other.db"});
    QCOMPARE(ann.status, 3);
    QCOMPARE(
        ann.out.split('\n', Qt::SkipEmptyParts),
        (QStringList{bob_line, cy_line, "nothing new for ann in other.db; database.db was not changed"}));

    const QByteArray before = bytes("database.db");
    // The default input is ann's password, which does not match bob's row in other.db.
    QCOMPARE(cli({"merge", "bob", "other.db"}).err,
             QString("vaultwell-cli merge: wrong password for bob, as other.db has it\n"));
    // The dry run still prints the note about cy, then says what it would copy; the bytes check
    // below shows it stored nothing.
    QCOMPARE(cli({"merge", "bob", "other.db", "--dry-run"}, "bob-SECRET-pw\n").out,
             QString(cy_line + "\ndry run: the account bob would be copied whole from other.db into "
                               "database.db; nothing was changed\n"));
    QCOMPARE(bytes("database.db"), before);

    const Run bob = cli({"merge", "bob", "other.db"}, "bob-SECRET-pw\n");
    QCOMPARE(bob.err, QString());
    QCOMPARE(bob.status, 0);
    QVERIFY(!holds_secret(bob));
    QCOMPARE(bob.out, cy_line + "\ncopied the account bob from other.db into database.db, its login row and "
                                "every slot as they are there\n");
    // Every login column, including the password digest and answers, must equal other.db's row for
    // bob.
    for (const char* column :
         {"password", "first_name", "last_name", "question_1", "answer_1", "question_2", "answer_2"}) {
        Connection other("other.db");
        QCOMPARE(test_support::stored(column, "bob"),
                 QString::fromStdString(
                     other.first(std::string("SELECT ") + column + " FROM users_data WHERE username = 'bob'")
                         ->text(0)));
    }
    // Every slot of every group, using each group's own slot count from shape.
    for (Group group : all_groups)
        for (int slot = 1; slot <= shape(group).slot_count; ++slot)
            QCOMPARE(test_support::stored_slot_in("database.db", "bob", group, slot_id(group, slot)),
                     test_support::stored_slot_in("other.db", "bob", group, slot_id(group, slot)));
    // cy, only here, is still present after bob is copied.
    QCOMPARE(test_support::stored("username", "cy"), QString("cy"));

    // Copied, bob holds nothing more: a second merge changes nothing, and
    // check says the copy can be deleted, naming cy.
    const QByteArray merged = bytes("database.db");
    // Merging bob again exits 0 and leaves the bytes unchanged, since both files now hold the same
    // bob.
    const Run again = cli({"merge", "bob", "other.db"}, "bob-SECRET-pw\n");
    QCOMPARE(again.status, 0);
    QCOMPARE(bytes("database.db"), merged);
    QVERIFY(QFile::copy("other.db", "database.sync-conflict-20260102-130405-ABCDEF7.db"));
    // check needs no password; it says the copy can be deleted and still adds the note about cy.
    const Run check = cli({"check"}, "");
    QCOMPARE(check.status, 0);
    QCOMPARE(check.out,
             QString("database.sync-conflict-20260102-130405-ABCDEF7.db is a conflict copy left by a "
                     "sync engine; it holds nothing database.db lacks and can be deleted; the account "
                     "\"cy\" is only in database.db, made on this machine or deleted on the other: a "
                     "merge never deletes an account\ndatabase.db: no problems found\n"));
}

void Test_Merge::json_names_each_change()
{
    Work_Folder folder;
    // data_2 "A" in the base, "B" here, "C" there, so it conflicts and "C" goes to data_3.
    lay_out("A", "B", "C");
    put("other.db", Group::password, 5, "Five");
    // --json together with --dry-run prints one JSON object in place of the text lines.
    const Run run = cli({"merge", "ann", "other.db", "--base", "base.db", "--json", "--dry-run"});
    QCOMPARE(run.status, 0);
    QVERIFY(!holds_secret(run));
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root["user"].toString(), QString("ann"));
    QCOMPARE(root["other"].toString(), QString("other.db"));
    QCOMPARE(root["base"].toString(), QString("base.db"));
    // A dry run reports stored as false.
    QCOMPARE(root["dry_run"].toBool(), true);
    QCOMPARE(root["stored"].toBool(), false);
    QCOMPARE(root["login_differs"].toBool(), false);
    QCOMPARE(root["not_stored"].toArray().size(), 0);
    QCOMPARE(root["only_in_other"].toArray().size(), 0);
    const QJsonArray changes = root["changes"].toArray();
    QCOMPARE(changes.size(), 2);
    // The conflict entry names both sides' names and the slot that receives the other copy's
    // values.
    QCOMPARE(changes[0].toObject(), (QJsonObject{{"action", "conflict"},
                                                 {"group", "password"},
                                                 {"slot", "data_2"},
                                                 {"name", "B"},
                                                 {"other_name", "C"},
                                                 {"into", "data_3"},
                                                 {"present_in", QJsonValue()}}));
    // For a take, "name" is here's current name, "empty", and into is the same slot as slot.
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
    // A password that fits no account fails with exit status 1 before anything is read from
    // other.db.
    QTest::addRow("wrong password") << merge << QByteArray("pw2\n") << "" << 1
                                    << "vaultwell-cli merge: wrong password for ann\n";
    // A missing OTHER or BASE is named by its path, with status 1.
    QTest::addRow("no OTHER") << QStringList{"merge", "ann", "nothing.db"} << password << "" << 1
                              << "vaultwell-cli merge: nothing.db does not exist\n";
    QTest::addRow("no BASE") << merge + QStringList{"--base", "nothing.db"} << password << "" << 1
                             << "vaultwell-cli merge: nothing.db does not exist\n";
    // Deleting every row of users_data in other.db leaves no ann there.
    QTest::addRow("OTHER without the account")
        << merge << password << "DELETE FROM users_data" << 1
        << "vaultwell-cli merge: other.db holds no account named ann; nothing was merged\n";
    // A view under a table's name is refused before it is read.
    QTest::addRow("a view in OTHER")
        << merge << password
        << "ALTER TABLE ann_password RENAME TO t; CREATE VIEW ann_password AS SELECT * FROM t" << 1
        << "vaultwell-cli merge: other.db: ann_password is a view, not a table; nothing was merged\n";
    // ref_2 becomes a generated column in other.db; the merge names it and refuses, without
    // reading the table's rows.
    QTest::addRow("a generated column in OTHER")
        << merge << password
        << "ALTER TABLE ann_password RENAME TO t; CREATE TABLE ann_password (val_no text, fe_name text, "
           "username text, password text, ref_1 text, ref_2 text AS (zeroblob(1000000000)))"
        << 1
        << "vaultwell-cli merge: other.db: ann_password has a generated or hidden column, ref_2, which "
           "Vaultwell never makes and does not read; nothing was merged\n";
    // One missing payment row is refused, with the count found and the count expected.
    QTest::addRow("a missing row in OTHER")
        << merge << password << "DELETE FROM ann_payment WHERE val_no = 'payment_options_5'" << 1
        << "vaultwell-cli merge: other.db: ann_payment has 4 rows instead of 5; nothing was merged\n";
    // Marker value handled by the test below: other.db is overwritten with non-database bytes
    // instead of being run through sqlite3.
    QTest::addRow("not a database")
        << merge << password << "(garbage)" << 1
        << "vaultwell-cli merge: other.db: file is not a database; nothing was merged\n";
    // USER missing is a usage error with exit status 2, not 1.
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
    // 4096 bytes of "x", so the file exists but is not a database.
    if (sql == "(garbage)") {
        QFile file("other.db");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    } else if (!sql.isEmpty()) {
        // Runs the row's SQL with the sqlite3 command-line tool, which must be on the path; a
        // failing statement fails the test before the merge runs.
        QCOMPARE(test_support::run_process("sqlite3", {"other.db", sql}, "").status, 0);
    }
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");
    const Run run = cli(arguments, input);
    QCOMPARE(run.err, error);
    QCOMPARE(run.status, status);
    // Each failure is reported on standard error only.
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
        // Opened with no path; this and later tests use such a connection for database.db in the
        // current folder.
        Connection program;
        Transaction transaction(program);
        // Writing inside a transaction that is not yet committed holds database.db's write lock
        // while the merge runs.
        save_slot(program, "ann", Group::password, "data_9", values_of(Group::password, "Program"));
        // The merge waits for the lock, gives up, and exits 1 with nothing merged.
        const Run run = cli({"merge", "ann", "other.db"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 QString("vaultwell-cli merge: database.db: database is locked; nothing was merged\n"));
        // The program's write is committed after the failed merge, and it is kept whole.
        transaction.commit();
    }
    // The failed merge stored nothing, so data_2 is still empty.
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
    // A name shaped like one engine's conflict copy of database.db, with a full device part.
    QTest::addRow("Syncthing") << "database.sync-conflict-20260102-130405-ABCDEF7.db" << true;
    QTest::addRow("Nextcloud") << "database (conflicted copy 2026-01-02 130405).db" << true;
    QTest::addRow("Dropbox") << "database (Ann's conflicted copy 2026-01-02).db" << true;
    // The same name spelled with a typographic apostrophe must also be found.
    QTest::addRow("Dropbox, typographic apostrophe")
        << QString::fromUtf8("database (Ann\u2019s conflicted copy 2026-01-02).db") << true;
    // A backup or a conflict copy of another file is not a conflict copy of database.db.
    QTest::addRow("a backup") << "database.db.bak" << false;
    QTest::addRow("another file's copy") << "notes.sync-conflict-20260102-130405-ABCDEF7.db" << false;
    // Names that fall short of an engine's pattern, by a short device part, a missing time or a
    // misplaced blank, are not listed.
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
    // Both files go into a subfolder so that --folder is shown to work and to appear in the
    // printed command.
    QDir().mkdir("sub");
    QVERIFY(QFile::copy("database.db", "sub/database.db"));
    QVERIFY(QFile::copy("other.db", "sub/" + name));

    const Run run = cli({"check", "--folder", "sub"}, "");
    QCOMPARE(run.err, QString());
    if (!listed) {
        QCOMPARE(run.status, 0);
        // A file that is not a conflict copy is never mentioned, and check reports no problem.
        QCOMPARE(run.out, QString("sub/database.db: no problems found\n"));
        return;
    }
    // A listed copy that holds something database.db lacks counts as one problem and exits 3.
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
    // Runs the printed command through sh -c, so the quoting is what the shell reads; it asks for
    // ann's password.
    QCOMPARE(test_support::run_process("sh", {"-c", QStringLiteral(VAULTWELL_CLI) + command}, password + "\n")
                 .status,
             0);
    QCOMPARE(name_in("sub/database.db", Group::password, 2), QString("B"));

    // Then the copy holds nothing the file lacks, which check says.
    const Run after = cli({"check", "--folder", "sub"}, "");
    QCOMPARE(after.status, 0);
    // After the merge the copy holds nothing new; check says it may be deleted and counts no
    // problem.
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
    // An account name with an apostrophe, to see it shell-quoted in the printed command.
    test_support::add_account("o'hara", password.toStdString());
    test_support::add_account("cy", password.toStdString());
    const QString copy = "database (Ann's conflicted copy 2026-01-02).db";
    const QString broken = "database.sync-conflict-20260102-130405-ABCDEF7.db";
    const QString same = "database.sync-conflict-20260102-130406-ABCDEF7.db";
    // An identical copy, which holds nothing database.db lacks.
    QVERIFY(QFile::copy("database.db", same));
    QVERIFY(QFile::copy("database.db", copy));
    {
        Connection other(copy.toStdString());
        Transaction transaction(other);
        // ann and o'hara each get one address slot only in the copy.
        for (const std::string user : {"ann", "o'hara"})
            save_slot(other, user, Group::address, "address_box_2", values_of(Group::address, "Home"));
        // Gives the copy a login row for bob that copies one existing row's columns, so bob
        // appears only in the copy.
        other.exec(
            "INSERT INTO users_data SELECT 'bob', password, first_name, last_name, question_1, answer_1, "
            "question_2, answer_2 FROM users_data LIMIT 1");
        transaction.commit();
    }
    // A slot only the file holds is nothing the copy holds.
    put("database.db", Group::password, 3, "Kept");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 escape bytes: a file with a conflict-copy name that cannot be read as a database.
    file.write(QByteArray(4096, '\x1b'));
    file.close();

    const Run run = cli({"check"}, "");
    QCOMPARE(run.status, 3);
    // The copy's name as the printed command quotes it for the shell, its apostrophe replaced by
    // '"'"'.
    const QString head = "'database (Ann'\"'\"'s conflicted copy 2026-01-02).db'";
    const QString lacks = " is a conflict copy left by a sync engine; the account ";
    // The copy's findings are listed in the order ann, o'hara, bob, then the unreadable copy and
    // the deletable one. "4 problems" counts the three findings of the copy plus the unreadable
    // copy; the deletable copy is not counted.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts),
             (QStringList{
                 copy + lacks +
                     "\"ann\" holds 1 slot database.db lacks; merge it with: "
                     "vaultwell-cli merge ann " +
                     head,
                 copy + lacks +
                     "\"o'hara\" holds 1 slot database.db lacks; merge it with: "
                     "vaultwell-cli merge 'o'\"'\"'hara' " +
                     head,
                 copy + lacks +
                     "\"bob\" is only in it: made on the other machine, or deleted on this one. To keep it, "
                     "copy it whole with: vaultwell-cli merge bob " +
                     head + " (it asks bob's password as the copy has it); to leave it out, delete the copy",
                 broken + " is a conflict copy left by a sync engine; it cannot be read (file is not a "
                          "database)",
                 same + " is a conflict copy left by a sync engine; it holds nothing database.db lacks "
                        "and can be deleted",
                 "database.db: 4 problems found"}));

    const Run json = cli({"check", "--json"}, "");
    QCOMPARE(json.status, 3);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The JSON output lists four entries under conflict_copies.
    QCOMPARE(root["conflict_copies"].toArray().size(), 4);
    // Only the identical copy is listed as deletable.
    QCOMPARE(root["deletable_copies"].toArray(), QJsonArray{same});

    Connection db;
    // A table database.db does not expect, a problem of the file itself, keeps the exit status at
    // 3.
    db.exec("CREATE TABLE stray (x)");
    QCOMPARE(cli({"check"}, "").status, 3);
}

// data_2 is "Y" here and "Z" in the other copy: merged three times, "Z" is
// stored once, and the second and third merges say there is nothing new.
void Test_Merge::merging_the_same_copy_again_stores_nothing()
{
    Work_Folder folder;
    lay_out(empty, "Y", "Z");
    // data_2 differs, "Y" here and "Z" there, so the first merge places "Z" in data_3.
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
        // The later runs find "Z" already in data_3, say so, and store it no second time.
        QCOMPARE(run.out, QString("already present: the other copy's data_2 \"Z\" is in data_3\n"
                                  "nothing new for ann in other.db; database.db was not changed\n"));
        QCOMPARE(bytes("database.db"), merged);
    }
    QStringList names;
    for (int slot = 1; slot <= 5; ++slot)
        names << name_in("database.db", Group::password, slot);
    // Only data_1 to data_3 are filled; data_4 and data_5 stay empty after three runs.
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
    // Each message takes the path as given on the command line through arg, not the resolved file.
    const QString other_is = "vaultwell-cli merge: OTHER %1 is the same file as database.db; name another "
                             "copy, such as a conflict copy\n";
    const QString base_is = "vaultwell-cli merge: BASE %1 is the same file as database.db; name the copies' "
                            "common ancestor, such as a backup\n";
    const QString base_other = "vaultwell-cli merge: BASE %1 is the same file as OTHER other.db; name the "
                               "copies' common ancestor, such as a backup\n";
    QTest::addRow("OTHER database.db") << "database.db"
                                       << "" << other_is.arg("database.db");
    // "./database.db" names the same file by another path.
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
    // BASE equal to OTHER is refused with a message of its own.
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
    // QFile::link makes symbolic links, to database.db and to other.db.
    QVERIFY(QFile::link("database.db", "link.db"));
    QVERIFY(QFile::link("other.db", "other-link.db"));
    // POSIX link makes hard links, returning 0 on success; a hard link has no path to compare, so
    // it is only the same file underneath.
    QCOMPARE(::link("database.db", "hard.db"), 0);
    QCOMPARE(::link("other.db", "other-hard.db"), 0);
    const QByteArray before = bytes("database.db");
    const QByteArray other_before = bytes("other.db");
    QStringList arguments{"merge", "ann", other};
    if (!base.isEmpty())
        arguments << "--base" << base;
    // Both the real merge and --dry-run must refuse; with empty input, exit status 2 and no output
    // show that no password was read.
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
    // bob is made before lay_out copies database.db, so bob is in every copy with the same
    // password as ann.
    test_support::add_account("bob", password.toStdString());
    lay_out(empty, empty, "B");
    {
        Connection other("other.db");
        Transaction transaction(other);
        // Two payment slots that only the copy gives bob, so bob's merge would change two slots.
        save_slot(other, "bob", Group::payment, "payment_options_2", values_of(Group::payment, "Card"));
        save_slot(other, "bob", Group::payment, "payment_options_3", values_of(Group::payment, "Visa"));
        transaction.commit();
    }
    const QString bob = "other account: the account \"bob\" holds 2 slots database.db lacks; merge it with: "
                        "vaultwell-cli merge bob other.db";
    const Run run = cli({"merge", "ann", "other.db"});
    // ann's merge succeeds but exits 3 because bob's slots are still only in the copy.
    QCOMPARE(run.status, 3);
    QCOMPARE(
        run.out.split('\n', Qt::SkipEmptyParts),
        (QStringList{"taken: data_2 \"B\"", bob, "merged other.db into database.db: 1 slot of ann changed"}));
    const Run json = cli({"merge", "ann", "other.db", "--json"});
    QCOMPARE(json.status, 3);
    // One entry for bob: in both files, lacking 2 slots, same login, and no error.
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object()["other_accounts"].toArray(),
             (QJsonArray{QJsonObject{{"user", "bob"},
                                     {"presence", "both"},
                                     {"lacking", 2},
                                     {"login", "same"},
                                     {"holds_something", true},
                                     {"error", QJsonValue()}}}));

    // bob's password equals ann's, so the default input works.
    const Run merge_bob = cli({"merge", "bob", "other.db"});
    QCOMPARE(merge_bob.status, 0);
    QVERIFY2(merge_bob.out.endsWith("merged other.db into database.db: 2 slots of bob changed\n"),
             qPrintable(merge_bob.out));
    // With bob merged, ann's merge has nothing to name and exits 0.
    const Run again = cli({"merge", "ann", "other.db"});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QString("nothing new for ann in other.db; database.db was not changed\n"));
}

namespace {

// One conflict-copy name with no blanks, so a printed command can be split on spaces.
const QString conflict_copy = "database.sync-conflict-20260102-130405-ABCDEF7.db";

// What a user does with one line of check: runs the command it names, with
// the password it asks for, or deletes the copy. Returns false when the line
// names no command.
QString command_of(const QString& line, bool take_login)
{
    // Captures "merge ..." after "with: vaultwell-cli " or "run: vaultwell-cli ", lazily up to "
    // (", "; ", ". " or the end, and never across "(" or ";". From "...copy it whole with:
    // vaultwell-cli merge bob other.db (it asks..." it captures "merge bob other.db".
    static const QRegularExpression command("(?:with|run): vaultwell-cli (merge [^(;]*?)(?: \\(|; |\\. |$)");
    // A line may name more than one command, so every match is examined in turn.
    for (auto found = command.globalMatch(line); found.hasNext();) {
        const QString words = found.next().captured(1);
        // Returns the first command whose use of --take-login matches what was asked.
        if (words.contains("--take-login") == take_login)
            return words;
    }
    // An empty string means the line names no such command.
    return {};
}

} // namespace

// From one start copied to two machines: A adds a slot to ann while B makes
// bob, changes ann's password or deletes ann. The sync engine keeps one file
// as database.db on both and the other as a conflict copy; the user follows
// check's advice (keeping what it offers to keep, and taking the newer
// password) until it says the copy can be deleted, and deletes it. Nothing of
// either machine is lost, and check is never stuck.
void Test_Merge::an_account_changed_on_one_machine_with_either_file_winning_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("b_wins");
    QTest::addColumn<bool>("with_base");
    // Three changes, each with either file winning, with and without a base: twelve rows.
    for (const char* change : {"create", "passwd", "delete"})
        for (const bool b_wins : {true, false})
            for (const bool with_base : {false, true})
                QTest::addRow("%s on B, %s's file wins%s", change, b_wins ? "B" : "A",
                              with_base ? ", with a base" : "")
                    << change << b_wins << with_base;
}

void Test_Merge::an_account_changed_on_one_machine_with_either_file_winning()
{
    QFETCH(QString, change);
    QFETCH(bool, b_wins);
    QFETCH(bool, with_base);
    Work_Folder folder;
    const std::string old_password = password.toStdString();
    const std::string new_password = "pw-B-SECRET-new";
    // The start state both machines share: ann with "Keep" in data_1, kept as start.db for the
    // base.
    test_support::add_account("ann", old_password);
    put("database.db", Group::password, 1, "Keep");
    QVERIFY(QFile::copy("database.db", "start.db"));
    QVERIFY(QFile::copy("database.db", "b.db"));
    // Machine A's change: a slot named FromA in data_2.
    put("database.db", Group::password, 2, "FromA"); // A's database.db
    // B's file is made database.db so the account helpers, which work on database.db, apply B's
    // change.
    QVERIFY(QFile::rename("database.db", "a.db"));
    QVERIFY(QFile::rename("b.db", "database.db"));
    if (change == "create") {
        test_support::add_account("bob", "bob-SECRET-pw");
        Connection db;
        Transaction transaction(db);
        save_slot(db, "bob", Group::password, "data_1", values_of(Group::password, "Bobs"));
        transaction.commit();
    } else if (change == "passwd") {
        Connection db;
        Transaction transaction(db);
        reset_password(db, "ann", new_password);
        transaction.commit();
    } else {
        Connection db;
        Transaction transaction(db);
        delete_account(db, "ann");
        transaction.commit();
    }
    // The sync: the winner is database.db, the other the conflict copy.
    QVERIFY(QFile::rename("database.db", "b.db"));
    QVERIFY(QFile::rename(b_wins ? "b.db" : "a.db", "database.db"));
    QVERIFY(QFile::rename(b_wins ? "a.db" : "b.db", conflict_copy));

    QStringList check{"check"};
    if (with_base)
        check << "--base"
              << "start.db";
    const auto password_for = [&](const QString& command) {
        // USER is the second-last word, since every printed command ends with USER and the copy
        // name; for "merge --take-login ann <copy>" that gives ann.
        const std::string user = command.section(' ', -2, -2).toStdString();
        // bob exists only where B made him, with his own password.
        if (user == "bob")
            return QByteArray("bob-SECRET-pw\n");
        // The copy's password when the merge takes the copy's row or account.
        Connection copy(conflict_copy.toStdString());
        Connection here;
        const auto copy_row = copy.first("SELECT password FROM users_data WHERE username = 'ann'");
        const auto here_row = here.first("SELECT password FROM users_data WHERE username = 'ann'");
        // The copy's row matters when --take-login asks for it, or when ann is missing here and
        // the merge copies ann whole.
        const bool copy_side = command.contains("--take-login") || !here_row;
        const std::string digest = (copy_side ? copy_row : here_row)->text(0);
        // Picks whichever of the two known passwords matches that side's digest.
        return QByteArray::fromStdString(
            (digest == secret_digest(new_password) ? new_password : old_password) + "\n");
    };
    bool deleted = false;
    // At most four rounds, so advice that never ends fails the test instead of looping.
    for (int step = 0; step < 4 && !deleted; ++step) {
        const Run run = cli(check, "");
        QCOMPARE(run.err, QString());
        QVERIFY(!holds_secret(run));
        // Status 0 means check found nothing to merge; it must say the copy can be deleted.
        if (run.status == 0) {
            QVERIFY2(run.out.contains("it holds nothing database.db lacks and can be deleted"),
                     qPrintable(run.out));
            QVERIFY(QFile::remove(conflict_copy));
            deleted = true;
            break;
        }
        QCOMPARE(run.status, 3);
        // Only the first line is acted on; each round fixes one finding and runs check again.
        const QString line = run.out.section('\n', 0, 0);
        QString command = command_of(line, false);
        if (command.isEmpty()) {
            // Only the login row is left: the user takes the copy's when it
            // is the newer password, and otherwise deletes the copy.
            QVERIFY2(line.contains("or the copy is deleted"), qPrintable(line));
            // Only when B changed the password and A's file won is the copy's password the newer,
            // so the user takes the copy's login row; otherwise the copy's login row is older and
            // the user deletes the copy.
            if (change == "passwd" && !b_wins) {
                command = command_of(line, true);
            } else {
                QVERIFY(QFile::remove(conflict_copy));
                deleted = true;
                break;
            }
        }
        // The command splits into arguments on spaces, since neither the copy name nor the account
        // names hold one.
        const Run merged = cli(command.split(' '), password_for(command));
        // 3 is accepted because other findings of the copy may still be open after this merge.
        QVERIFY2(merged.status == 0 || merged.status == 3, qPrintable(merged.err + merged.out));
        QVERIFY(!holds_secret(merged));
    }
    // Each row must end with the copy deleted within the allowed rounds.
    QVERIFY(deleted);
    const Run final_check = cli({"check"}, "");
    QCOMPARE(final_check.out, QString("database.db: no problems found\n"));

    // Nothing lost: ann with A's slot and B's password, where B changed it;
    // bob where B made him. A deleted account was kept, as the user chose
    // when check offered it.
    QCOMPARE(test_support::stored("username", "ann"), QString("ann"));
    QCOMPARE(name_in("database.db", Group::password, 1), QString("Keep"));
    QCOMPARE(name_in("database.db", Group::password, 2), QString("FromA"));
    // Where B changed the password, the newer one wins whichever file the sync kept.
    QCOMPARE(test_support::stored("password", "ann"),
             QString::fromStdString(secret_digest(change == "passwd" ? new_password : old_password)));
    if (change == "create") {
        QCOMPARE(test_support::stored("password", "bob"),
                 QString::fromStdString(secret_digest("bob-SECRET-pw")));
        QCOMPARE(test_support::stored_slot_in("database.db", "bob", Group::password, "data_1").value(0),
                 QString("'Bobs'"));
    } else {
        // bob exists only where B made him; "(none)" means no row for that user.
        QCOMPARE(test_support::stored("username", "bob"), QString("(none)"));
    }
}

// data_2 was "A" in the base; here changed it to "X" on purpose, and the copy
// still holds "A". Without a base check names a merge that would bring "A"
// back; with the base it says, as merge --base does, that the copy holds
// nothing to keep. A change only in the copy is named with --base in its
// merge, and once merged check says the copy can be deleted.
void Test_Merge::check_with_a_base_agrees_with_merge_with_that_base()
{
    Work_Folder folder;
    // data_2 is "A" in the base and in the copy, "X" here.
    lay_out("A", "X", "A");
    // A slot only the copy adds, which any merge should take.
    put("other.db", Group::password, 4, "New");
    QVERIFY(QFile::copy("other.db", conflict_copy));
    const QString head = conflict_copy + " is a conflict copy left by a sync engine; ";

    // Without a base, "A" against "X" looks like a conflict, so check counts two slots.
    QCOMPARE(
        cli({"check"}, "").out,
        head +
            "the account \"ann\" holds 2 slots database.db lacks; merge it with: vaultwell-cli merge ann " +
            conflict_copy + "\ndatabase.db: 1 problem found\n");
    // With the base, data_2 is a change only here, so only data_4 is counted, and the printed
    // command carries --base.
    const Run checked = cli({"check", "--base", "base.db"}, "");
    QCOMPARE(checked.status, 3);
    QCOMPARE(checked.out, head +
                              "the account \"ann\" holds 1 slot database.db lacks; merge it with: "
                              "vaultwell-cli merge --base base.db ann " +
                              conflict_copy + "\ndatabase.db: 1 problem found\n");
    // The command has no --take-login, and the default input answers its password prompt.
    const QString command = command_of(checked.out.section('\n', 0, 0), false);
    const Run merged = cli(command.split(' '));
    QCOMPARE(merged.status, 0);
    QCOMPARE(merged.out, QString("taken: data_4 \"New\"\nmerged %1 into database.db: 1 slot of ann changed\n")
                             .arg(conflict_copy));
    // "X" stays and data_3 stays empty: the base kept "A" from coming back as a conflict copy.
    QCOMPARE(name_in("database.db", Group::password, 2), QString("X"));
    QCOMPARE(name_in("database.db", Group::password, 3), QString("empty"));

    // After the merge, check with the same base says the copy can be deleted.
    const Run after = cli({"check", "--base", "base.db"}, "");
    QCOMPARE(after.status, 0);
    QCOMPARE(after.out, head +
                            "it holds nothing database.db lacks and can be deleted\ndatabase.db: no problems "
                            "found\n");
    // A dry run of the same merge, options placed before USER, also finds nothing new.
    QCOMPARE(cli({"merge", "--base", "base.db", "--dry-run", "ann", conflict_copy}).out,
             "dry run: nothing new for ann in " + conflict_copy + "; nothing was changed\n");

    // A base that is database.db is refused, before anything is read.
    const Run same = cli({"check", "--base", "database.db"}, "");
    QCOMPARE(same.status, 2);
    QCOMPARE(same.err,
             QString("vaultwell-cli check: BASE database.db is the same file as database.db; name the "
                     "copies' common ancestor, such as a backup\n"));
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(Test_Merge)
#include "test_merge.moc"
