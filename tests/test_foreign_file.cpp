// A vault file from elsewhere, as the merge opens it: nothing the file holds
// runs, nothing is written to it, and reading it is bounded.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/merge.h"
#include "tests/support/database.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace storage;
using test_support::Work_Folder;

namespace {

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList entries()
{
    return QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// The message of the Error that work throws, or "(none)".
template <typename Work> QString error_of(Work&& work)
{
    try {
        work();
    } catch (const Error& e) {
        return QString::fromStdString(e.reason());
    }
    return "(none)";
}

const QString stopped = "a statement was stopped after more work than any of Vaultwell's own does; "
                        "the file makes it run too long";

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

    // The same runaway stops alike on database.db and on a file from
    // elsewhere, with the same message, by the one bound of every connection.
    void a_runaway_statement_stops_alike_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addRow("database.db") << false;
        QTest::addRow("a file from elsewhere") << true;
    }
    void a_runaway_statement_stops_alike()
    {
        QFETCH(bool, foreign);
        Work_Folder folder;
        Connection db("database.db", foreign ? Access::foreign : Access::read_only);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(error_of([&] {
                     db.query("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                              "SELECT count(*) FROM r");
                 }),
                 stopped);
        QVERIFY2(clock.elapsed() < 5000, "the bound of steps stops it, long before the clock's");
        QCOMPARE(db.first("SELECT 1")->text(0), std::string("1"));
    }

    // A file that is not a regular one is never read, and opening it never
    // waits: a FIFO would wait for a writer. Nor is a file larger than any
    // vault, which would fill the memory it is read into.
    void only_a_regular_file_is_read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("FIFO") << "fifo"
                              << "the file is not a regular file";
        QTest::addRow("folder") << "folder"
                                << "the file is not a regular file";
        QTest::addRow("symbolic link to a vault") << "link"
                                                  << "the file is a symbolic link, which is not followed";
        QTest::addRow("a vault one byte over the size limit")
            << "large"
            << QString("the file is larger than any vault (more than %1 MiB); it was not read")
                   .arg(foreign_file_limit >> 20);
    }
    void only_a_regular_file_is_read()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Work_Folder folder;
        const char* name = "database.sync-conflict-20250102-130405-ABCDEFG.db";
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name, 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(".").mkdir(name));
        else if (kind == "large") {
            // A real vault, its end made sparse, so that only the limit stops the read.
            QVERIFY(QFile::copy("database.db", name));
            QVERIFY(QFile(name).resize(foreign_file_limit + 1));
        } else
            QCOMPARE(::symlink("database.db", name), 0);
        const QStringList before = entries();
        QCOMPARE(error_of([&] { Foreign_File file(name); }), message);
        QCOMPARE(entries(), before);
    }

    // Its latest changes may sit in a -wal file that is not read; the engine
    // would make a -shm beside it to read it at all.
    void a_write_ahead_log_file_is_refused_and_nothing_is_made_beside_it()
    {
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        const char* name = "copy.db";
        QVERIFY(QFile::copy("database.db", name));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(name, &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QStringList before = entries();
        const QByteArray contents = bytes(name);
        QVERIFY(error_of([&] { Foreign_File file(name); }).contains("write-ahead-log mode"));
        QCOMPARE(entries(), before);
        QCOMPARE(bytes(name), contents);
        // The same file in rollback mode is read, and nothing is made beside it either.
        {
            Foreign_File file("database.db");
            QCOMPARE(user_name_list(file.db()), std::vector<std::string>{"ann"});
            QCOMPARE(read_vault(file.db(), "ann").of(Group::password).size(), std::size_t{48});
        }
        QCOMPARE(entries(), before);
    }

    // A column added with a declared default makes every older row read as
    // that default; a long one is refused before any row is read, a short one
    // (which the program never declares, but another tool may) is no fault.
    void a_long_declared_default_is_a_shape_fault_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fault");
        QTest::addRow("empty") << 0 << false;
        QTest::addRow("at the limit") << static_cast<int>(default_limit) - 2 << false;
        QTest::addRow("past the limit") << static_cast<int>(default_limit) << true;
        QTest::addRow("15 MiB") << (15 << 20) << true;
    }
    void a_long_declared_default_is_a_shape_fault()
    {
        QFETCH(int, length);
        QFETCH(bool, fault);
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        {
            Connection db;
            db.exec("ALTER TABLE users_data ADD COLUMN note text DEFAULT '" +
                    std::string(static_cast<std::size_t>(length), 'x') + "'");
        }
        for (bool foreign : {false, true}) {
            Connection db("database.db", foreign ? Access::foreign : Access::read_only);
            const QString found = QString::fromStdString(table_kind_fault(db, "users_data"));
            QCOMPARE(found.contains("note, whose declared default is longer than"), fault);
            if (fault)
                QVERIFY_THROWS_EXCEPTION(Error, user_name_list(db));
            else
                QCOMPARE(user_name_list(db), std::vector<std::string>{"ann"});
        }
    }

    // Rows that read larger than they are stored stop at the connection's
    // budget of bytes, whichever statements read them.
    void reading_stops_at_the_budget_of_bytes()
    {
        Work_Folder folder;
        {
            Connection db;
            db.exec("CREATE TABLE t (x)");
            db.exec(
                "INSERT INTO t WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
                "SELECT n FROM r");
            db.exec("ALTER TABLE t ADD COLUMN note text DEFAULT '" + std::string(1 << 20, 'x') + "'");
        }
        for (bool foreign : {false, true}) {
            Connection db("database.db", foreign ? Access::foreign : Access::read_only);
            QCOMPARE(db.query("SELECT note FROM t LIMIT 10").size(), std::size_t{10});
            QVERIFY(error_of([&] {
                        for (int i = 0; i < 10; ++i)
                            db.query("SELECT note FROM t LIMIT 10");
                    }).startsWith("reading was stopped after 64 MiB"));
        }
    }

    // A user-name list is read with a limit, far above any real vault.
    void a_user_name_list_is_read_with_a_limit()
    {
        Work_Folder folder;
        {
            Connection db;
            db.set_work_bound(long_work_bound);
            db.exec(
                "INSERT INTO users_data (username) WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                "FROM r WHERE n < ?) SELECT 'user' || n FROM r",
                {users_row_limit});
        }
        {
            Connection db("database.db", Access::read_only);
            QCOMPARE(user_name_list(db).size(), static_cast<std::size_t>(users_row_limit));
        }
        {
            Connection db;
            db.exec("INSERT INTO users_data (username) VALUES ('one more')");
        }
        Connection db("database.db", Access::read_only);
        QVERIFY(error_of([&] { user_name_list(db); }).contains("more than 100000 rows"));
        Foreign_File file("database.db");
        QVERIFY(error_of([&] { user_name_list(file.db()); }).contains("more than 100000 rows"));
    }

    // A user name from the file is a table name in a statement; it stays a name.
    void account_names_are_read_from_a_real_users_data_only()
    {
        Work_Folder folder;
        test_support::add_account("ann\"; DROP TABLE users_data; --", "pw");
        {
            Foreign_File file("database.db");
            const auto names = user_name_list(file.db());
            QCOMPARE(names, std::vector<std::string>{"ann\"; DROP TABLE users_data; --"});
            QCOMPARE(read_vault(file.db(), names[0]).of(Group::address).size(), std::size_t{4});
        }
        {
            Connection db;
            db.exec("ALTER TABLE users_data RENAME TO old");
            db.exec("CREATE VIEW users_data AS SELECT * FROM old");
        }
        Foreign_File file("database.db");
        QVERIFY_THROWS_EXCEPTION(Error, user_name_list(file.db()));
    }
};

QTEST_GUILESS_MAIN(Test_Foreign_File)
#include "test_foreign_file.moc"
