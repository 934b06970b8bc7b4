// The program killed (SIGKILL) in the middle of a registration or a slot save:
// after a restart the file is intact, the operation is wholly there or wholly
// absent, what was committed before is still there, and the program works.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/driver.h"
#include "tests/support/work_folder.h"

#include <QFile>
#include <QTest>

using namespace storage;
using test_support::integrity;
using test_support::Work_Folder;

namespace {

// Sets up ada's account and two committed password slots, runs one program that pauses at a named
// point inside a registration or a save of data_5, and kills it there. A restarted program then
// logs in, and the test checks file integrity, that data_48 is untouched, and that data_5 and
// cat's registration match the row's "kept" flag. A further registration, login and save on the
// same file confirm it still works. The helpers read and write through storage directly, outside
// any program process.
const QStringList old_texts{"Mail", "old user", "old password", "old ref 1", "old ref 2"};
const QStringList new_texts{"Bank", "new user", "new password", "new ref 1", "new ref 2"};
const QStringList cat{"Cat", "Stevens", "cat", "moon shadow 1", "First pet?", "rex", "First car?", "mini"};

// Collects the row's texts from index 1 on, so column 0 is left out; a missing slot gives an empty
// list.
QStringList slot_texts(const std::string& user, Group group, const std::string& slot)
{
    Connection db;
    QStringList texts;
    const auto row = slot_row(db, user, group, slot);
    for (std::size_t i = 1; row && i < row->size(); ++i)
        texts << QString::fromStdString((*row)[i]);
    return texts;
}

// Commits in its own transaction so the values are on disk before any program process opens the
// file.
void save_directly(const std::string& user, const std::string& slot, const QStringList& texts)
{
    std::vector<std::string> values;
    for (const QString& t : texts)
        values.push_back(t.toStdString());
    Connection db;
    Transaction transaction(db);
    save_slot(db, user, Group::password, slot, values);
    transaction.commit();
}

// "whole", "absent", or what is half there: the account record and each vault
// table with its number of rows.
QString registration_of(const std::string& user)
{
    Connection db;
    QStringList parts;
    if (account_record(db, user))
        parts << "record";
    // The underscore is escaped so that it matches only itself: for "cat", a table named "catx"
    // would match the pattern "cat_%" without ESCAPE, but with it only names starting "cat_"
    // match.
    const auto tables =
        db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ? || '\\_%' "
                 "ESCAPE '\\' ORDER BY name",
                 {user});
    for (const Row& table : tables) {
        // The table name comes from the file, so it is passed through quoted() before being put
        // into the SQL text.
        const auto rows = db.query("SELECT * FROM " + storage::quoted(table.text(0)));
        parts << QString::fromStdString(table.text(0)) + " " + QString::number(rows.size());
    }
    if (parts.isEmpty())
        return "absent";
    // Parts are in name order, so a full registration is exactly this list; a partial one such as
    // a record plus only 48 password rows comes back as "record, cat_password 48".
    if (parts == QStringList{"record", "cat_address 4", "cat_password 48", "cat_payment 5"})
        return "whole";
    return parts.join(", ");
}

QStringList boxes(const QStringList& lines)
{
    return lines.filter(QRegularExpression("^box\t"));
}

} // namespace

class Test_Crash : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the operation, the pause point where the kill happens, and whether the
    // operation must survive. Only the points reached after the commit, the sign-up box and the
    // label refresh, have kept set; a save paused at its Success box is not yet committed.
    void killed_in_the_middle_leaves_the_operation_whole_or_absent_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("kept");

        QTest::addRow("registration, before its first statement") << "registration"
                                                                  << "sql:INSERT INTO users_data" << false;
        QTest::addRow("registration, after the account record") << "registration"
                                                                << "sql:CREATE TABLE" << false;
        QTest::addRow("registration, after the vault tables") << "registration"
                                                              << "sql:INSERT INTO \"" << false;
        QTest::addRow("registration, before its commit") << "registration"
                                                         << "sql:COMMIT" << false;
        QTest::addRow("registration, journal written, file not yet") << "registration"
                                                                     << "write:database.db" << false;
        QTest::addRow("registration, file written, journal not yet gone")
            << "registration"
            << "delete:database.db-journal" << false;
        QTest::addRow("registration, committed, its box open") << "registration"
                                                               << "box:Success Sign Up" << true;
        QTest::addRow("password save, its Success box open") << "password save"
                                                             << "box:Success" << false;
        QTest::addRow("password save, journal written, file not yet") << "password save"
                                                                      << "write:database.db" << false;
        QTest::addRow("password save, file written, journal not yet gone")
            << "password save"
            << "delete:database.db-journal" << false;
        QTest::addRow("password save, committed, labels not yet refreshed") << "password save"
                                                                            << "sql:SELECT fe_name" << true;
    }

    void killed_in_the_middle_leaves_the_operation_whole_or_absent()
    {
        QFETCH(QString, operation);
        QFETCH(QString, point);
        QFETCH(bool, kept);

        Work_Folder folder;
        test_support::add_account("ada", "pw1");
        // data_5 is the slot the save overwrites; data_48 is never touched and serves as the
        // committed data that must survive every case.
        save_directly("ada", "data_5", old_texts);
        save_directly("ada", "data_48", {"Shop", "ada", "shop pw 9", "", ""});

        {
            Driver program(folder.path());
            QVERIFY(program.started());
            if (operation == "password save") {
                program.run({"login", "ada", "pw1"});
                program.run({"open", "data_5"});
                program.run(QStringList{"fill"} + new_texts);
                program.run({"pause", point});
                // A last line of "paused" plus the point shows the program really stopped there,
                // so the kill lands at that point and not before or after it.
                QCOMPARE(program.run({"save"}).constLast(), "paused\t" + point);
            } else {
                program.run({"pause", point});
                QCOMPARE(program.run(QStringList{"sign_up"} + cat).constLast(), "paused\t" + point);
            }
            // The kill happens inside the block so this Driver is gone before the next one starts
            // on the same folder.
            program.kill();
        }
        // The kill during the commit leaves a hot journal behind for the restart.
        if (point.endsWith("database.db") || point.endsWith("-journal"))
            QVERIFY(QFile::exists("database.db-journal"));

        {
            // The restarted program meets the file first.
            Driver program(folder.path());
            QVERIFY(program.started());
            program.run({"login", "ada", "pw1"});
            // The restart must get past any leftover journal and reach the main window after
            // login.
            QCOMPARE(program.run({"state"}).filter("windows\t"), QStringList{"windows\tLockmere"});
            QCOMPARE(program.quit(), 0);
        }
        QCOMPARE(integrity(), "ok");
        QCOMPARE(slot_texts("ada", Group::password, "data_48"),
                 QStringList({"Shop", "ada", "shop pw 9", "", ""}));
        if (operation == "password save") {
            // When a save is killed before its commit, data_5 must keep its old texts in full,
            // with no mix of old and new.
            QCOMPARE(slot_texts("ada", Group::password, "data_5"), kept ? new_texts : old_texts);
            QCOMPARE(registration_of("cat"), "absent");
        } else {
            QCOMPARE(slot_texts("ada", Group::password, "data_5"), old_texts);
            QCOMPARE(registration_of("cat"), kept ? "whole" : "absent");
        }

        // And the program works on the file: the same registration, a login, a save.
        {
            Driver program(folder.path());
            QVERIFY(program.started());
            // The same sign-up again: if the killed registration survived, the name is taken;
            // otherwise it must succeed from scratch.
            const QStringList shown = boxes(program.run(QStringList{"sign_up"} + cat));
            QCOMPARE(
                shown,
                QStringList{kept && operation == "registration"
                                ? "box\terror\tError in Sign Up\tThe username already exists, Please Change"
                                : "box\tinformation\tSuccess Sign Up\tYou have successfully Signed Up"});
            QCOMPARE(program.quit(), 0);
        }
        {
            Driver program(folder.path());
            QVERIFY(program.started());
            // Whichever way cat's account was made, it must take a login and a first save.
            program.run({"login", "cat", "moon shadow 1"});
            QCOMPARE(program.run({"state"}).filter("windows\t"), QStringList{"windows\tLockmere"});
            // A slot opened for the first time shows one box before the editor can be filled.
            QCOMPARE(boxes(program.run({"open", "data_5"})).size(), 1); // "Open first time"
            program.run(QStringList{"fill"} + new_texts);
            QCOMPARE(boxes(program.run({"save"})),
                     QStringList{"box\tinformation\tSuccess\tYou have successfully updated the data"});
            QCOMPARE(program.quit(), 0);
        }
        // By now cat's registration is whole in every case, made either by the killed program or
        // by the second sign-up.
        QCOMPARE(registration_of("cat"), "whole");
        QCOMPARE(slot_texts("cat", Group::password, "data_5"), new_texts);
        QCOMPARE(integrity(), "ok");
        // A journal the kill left behind is gone once the program has written again.
        QVERIFY(!QFile::exists("database.db-journal"));
    }
};

QTEST_MAIN(Test_Crash)
#include "test_crash.moc"
