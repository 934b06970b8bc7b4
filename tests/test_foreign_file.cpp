// A vault file from elsewhere, as the merge opens it: nothing the file holds
// runs, nothing is written to it, and reading it is bounded.
#include "storage/database.h"
#include "storage/merge.h"
#include "tests/support/database.h"
#include "tests/support/work_folder.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class Test_Foreign_File : public QObject
{
    Q_OBJECT

private slots:
    void views_and_triggers_never_run_and_nothing_is_written()
    {
        Work_Folder folder;
        {
            Connection db;
            db.exec("CREATE TABLE log (x)");
            db.exec("CREATE VIEW v AS SELECT 1");
            db.exec("CREATE TRIGGER t AFTER INSERT ON log BEGIN INSERT INTO log VALUES (2); END");
        }
        const QByteArray before = bytes("database.db");
        Foreign_File file("database.db");
        int view = -1;
        int trigger = -1;
        sqlite3_db_config(file.db().handle(), SQLITE_DBCONFIG_ENABLE_VIEW, -1, &view);
        sqlite3_db_config(file.db().handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &trigger);
        QCOMPARE(view, 0);
        QCOMPARE(trigger, 0);
        QVERIFY_THROWS_EXCEPTION(Error, file.db().query("SELECT * FROM v"));
        QVERIFY_THROWS_EXCEPTION(Error, file.db().exec("INSERT INTO log VALUES (1)"));
        QVERIFY_THROWS_EXCEPTION(Error, file.db().exec("CREATE TABLE more (x)"));
        QCOMPARE(bytes("database.db"), before);
    }

    // A value past the limit fails the read instead of filling memory.
    void a_value_past_the_limit_is_refused()
    {
        Work_Folder folder;
        {
            Connection db;
            db.exec("CREATE TABLE big (x)");
            db.exec("INSERT INTO big VALUES (zeroblob(?))",
                    {static_cast<long long>(Foreign_File::value_limit)});
            db.exec("INSERT INTO big VALUES (zeroblob(?))",
                    {static_cast<long long>(Foreign_File::value_limit) + 1});
        }
        Foreign_File file("database.db");
        QCOMPARE(file.db().query("SELECT length(x) FROM big LIMIT 1").size(), std::size_t{1});
        QVERIFY_THROWS_EXCEPTION(Error, file.db().query("SELECT x FROM big"));
    }

    // A user name from the file is a table name in a statement; it stays a name.
    void account_names_are_read_from_a_real_users_data_only()
    {
        Work_Folder folder;
        test_support::add_account("ann\"; DROP TABLE users_data; --", "pw");
        {
            Foreign_File file("database.db");
            const auto names = foreign_user_names(file.db());
            QCOMPARE(names, std::vector<std::string>{"ann\"; DROP TABLE users_data; --"});
            QCOMPARE(read_vault(file.db(), names[0]).of(Group::address).size(), std::size_t{4});
        }
        {
            Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old");
            db.exec("CREATE VIEW users_data AS SELECT * FROM old");
        }
        Foreign_File file("database.db");
        QVERIFY_THROWS_EXCEPTION(Error, foreign_user_names(file.db()));
    }
};

QTEST_GUILESS_MAIN(Test_Foreign_File)
#include "test_foreign_file.moc"
