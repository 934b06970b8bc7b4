// A vault file from elsewhere, as the merge opens it: nothing the file holds
// runs, nothing is written to it, and reading it is bounded.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/maintenance.h"
#include "storage/merge.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/work_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace storage;

Q_DECLARE_METATYPE(storage::Access)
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

const QString too_big = "a value or row is larger than 64 MiB, the most Vaultwell stores or reads in one";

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

    // A value past the limit, which only another tool can write, fails the
    // read on every connection instead of filling memory; one at the limit is
    // read.
    void a_value_past_the_limit_is_refused_data()
    {
        QTest::addColumn<Access>("access");
        QTest::addRow("database.db") << Access::read_only;
        QTest::addRow("a file from elsewhere") << Access::foreign;
    }
    void a_value_past_the_limit_is_refused()
    {
        QFETCH(Access, access);
        Work_Folder folder;
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open("database.db", &db), SQLITE_OK);
            const std::string sql = "CREATE TABLE big (x); INSERT INTO big VALUES (zeroblob(" +
                                    std::to_string(value_limit) + ")); INSERT INTO big VALUES (zeroblob(" +
                                    std::to_string(value_limit + 1) + "));";
            QCOMPARE(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        Connection db("database.db", access);
        QCOMPARE(db.query("SELECT x FROM big LIMIT 1").at(0).text(0).size(), std::size_t(value_limit));
        QCOMPARE(error_of([&] { db.query("SELECT x FROM big"); }), too_big);
    }

    // Every connection holds the engine's limit on the length of a value:
    // the program's writers store nothing longer, and a value a statement
    // computes (a column's expression, say) stops there.
    void every_connection_holds_the_value_limit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addRow("read and write") << 0;
        QTest::addRow("read only") << 1;
        QTest::addRow("a file from elsewhere") << 2;
        QTest::addRow("in memory") << 3;
    }
    void every_connection_holds_the_value_limit()
    {
        QFETCH(int, kind);
        Work_Folder folder;
        const Access accesses[] = {Access::read_write, Access::read_only, Access::foreign};
        Connection db = kind == 3 ? Connection::in_memory() : Connection("database.db", accesses[kind]);
        QCOMPARE(sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, -1), value_limit);
        QCOMPARE(db.first("SELECT length(zeroblob(?))", {static_cast<long long>(value_limit)})->text(0),
                 std::to_string(value_limit));
        QCOMPARE(error_of([&] { db.first("SELECT zeroblob(?)", {static_cast<long long>(value_limit) + 1}); }),
                 too_big);
        QCOMPARE(error_of([&] {
                     db.first("SELECT hex(zeroblob(?))", {static_cast<long long>(value_limit) / 2 + 1});
                 }),
                 too_big);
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
            << "large" << QString("the file is larger than any vault (more than 256 MiB); it was not read");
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
            QVERIFY(QFile(name).resize(file_limit + 1));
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

    // A generated column runs the file's expression for every row read, and
    // the program makes none: in any table it reads, on database.db as on a
    // file from elsewhere, one is a shape fault found before any row is read.
    void a_generated_column_is_a_shape_fault_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("statements");
        const QString huge = "printf('%.*c', 400000000, 'x')";
        // Added to the table's text, as ALTER TABLE would, without the engine
        // computing it for every row as ALTER TABLE does.
        const auto added = [&](const QString& table) {
            return "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - "
                   "1) "
                   "|| ', zz AS (" +
                   QString(huge).replace("'", "''") + ") VIRTUAL)' WHERE name = '" + table + "'";
        };
        QTest::addRow("in users_data") << "users_data" << added("users_data");
        QTest::addRow("the user name")
            << "users_data"
            << "DROP TABLE users_data; CREATE TABLE users_data (username text AS (" + huge +
                   ") VIRTUAL, password text, first_name text, last_name text, "
                   "question_1 text, answer_1 text, question_2 text, answer_2 text, "
                   "zz text); INSERT INTO users_data (zz) VALUES ('x')";
        QTest::addRow("stored, in a vault table")
            << "ann_address"
            << "ALTER TABLE ann_address RENAME TO old; CREATE TABLE ann_address (val_no text, fe_name text, "
               "line_1 text, line_2 text, city text, district text, state text, pin_code integer, zz text AS "
               "(upper(val_no)) STORED); INSERT INTO ann_address (val_no, fe_name) SELECT val_no, fe_name "
               "FROM "
               "old; DROP TABLE old";
        QTest::addRow("in a template") << "copy_payment" << added("copy_payment");
    }
    void a_generated_column_is_a_shape_fault()
    {
        QFETCH(QString, table);
        QFETCH(QString, statements);
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open("database.db", &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QString fault = table + " has a generated or hidden column, " +
                              (table == "users_data" && statements.startsWith("DROP") ? "username" : "zz") +
                              ", which Vaultwell never makes and does not read";
        for (Access access : {Access::read_only, Access::foreign}) {
            Connection db("database.db", access);
            QCOMPARE(QString::fromStdString(table_kind_fault(db, table.toStdString())), fault);
            if (table == "users_data")
                QCOMPARE(error_of([&] { user_name_list(db); }), fault);
            else if (table == "ann_address")
                QCOMPARE(error_of([&] { vault_slots(db, "ann", Group::address); }), fault);
            else
                QCOMPARE(QString::fromStdString(template_fault(db, Group::payment)), fault);
            // The engine's integrity check would compute the column for every row.
            QCOMPARE(
                integrity_problems(db),
                std::vector<std::string>{"the integrity check was not run: " + table.toStdString() +
                                         " has a generated column, which it would compute for every row"});
        }
    }

    // database.db is opened as any other file: through a descriptor that
    // never waits and must be a regular file, by every kind of connection.
    // Nothing is made in its place or beside it.
    void database_db_must_be_a_regular_file_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Access>("access");
        for (const char* kind : {"fifo", "folder", "device"})
            for (const auto& [name, access] :
                 {std::pair{"read and write", Access::read_write}, std::pair{"read only", Access::read_only},
                  std::pair{"from elsewhere", Access::foreign}})
                QTest::addRow("%s, %s", kind, name) << QString(kind) << access;
    }
    void database_db_must_be_a_regular_file()
    {
        QFETCH(QString, kind);
        QFETCH(Access, access);
        Work_Folder folder;
        QVERIFY(QFile::remove("database.db"));
        if (kind == "fifo")
            QCOMPARE(::mkfifo("database.db", 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(".").mkdir("database.db"));
        else
            QCOMPARE(::symlink("/dev/null", "database.db"), 0);
        const QStringList before = entries();
        // A link is followed to the device, except from elsewhere, where no link is.
        const QString message = kind == "device" && access == Access::foreign
                                    ? "the file is a symbolic link, which is not followed"
                                    : "the file is not a regular file";
        QCOMPARE(error_of([&] { Connection db("database.db", access); }), message);
        QCOMPARE(entries(), before);
    }

    // A link to a regular file is still followed for database.db, as before.
    void database_db_through_a_link_is_opened()
    {
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        QVERIFY(QFile::rename("database.db", "vault.db"));
        QCOMPARE(::symlink("vault.db", "database.db"), 0);
        for (Access access : {Access::read_write, Access::read_only}) {
            Connection db("database.db", access);
            QCOMPARE(user_name_list(db), std::vector<std::string>{"ann"});
        }
    }

    // database.db grows no further than the largest file Vaultwell reads
    // from elsewhere: a write past it fails with one line, and nothing of it
    // is stored. Shown with a lower page count than the real limit's.
    void database_db_grows_no_further_than_the_file_limit()
    {
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        Connection db;
        {
            Transaction transaction(db);
            transaction.commit();
        }
        QCOMPARE(db.first("PRAGMA max_page_count")->text(0), std::to_string(file_limit / 4096));
        const std::string pages = db.first("PRAGMA page_count")->text(0);
        db.exec("PRAGMA max_page_count = " + pages);
        const auto before = slot_row(db, "ann", Group::password, "data_1");
        QCOMPARE(
            error_of([&] {
                Transaction transaction(db);
                save_slot(db, "ann", Group::password, "data_1",
                          {"Big", "", "", "", std::string(1 << 20, 'n')});
                transaction.commit();
            }),
            "the disk is full, or the file would grow beyond 256 MiB, the largest Vaultwell writes; nothing "
            "was stored");
        QCOMPARE(slot_row(db, "ann", Group::password, "data_1"), before);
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
            QCOMPARE(error_of([&] {
                         for (int i = 0; i < 10; ++i)
                             db.query("SELECT note FROM t LIMIT 10");
                     }),
                     "reading was stopped after 64 MiB, more than 4 times the file's size; the file makes "
                     "its rows read larger than they are stored");
        }
    }

    // The budget is a few times what the file holds, so that a file holding
    // large values is read whole however often a command reads it, and rows
    // that read larger than that are still stopped, with what they did.
    void the_budget_of_bytes_grows_with_the_file()
    {
        Work_Folder folder;
        {
            Connection db;
            db.exec("CREATE TABLE t (x)");
            db.exec(
                "INSERT INTO t WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
                "SELECT n FROM r");
            db.exec("CREATE TABLE large (x)");
            db.exec("INSERT INTO large VALUES (zeroblob(20 << 20))");
            db.exec("ALTER TABLE t ADD COLUMN note text DEFAULT '" + std::string(1 << 20, 'x') + "'");
        }
        for (bool foreign : {false, true}) {
            Connection db("database.db", foreign ? Access::foreign : Access::read_only);
            // 70 MiB: more than the least budget, less than 4 times the file's 20 MiB.
            for (int i = 0; i < 7; ++i)
                QCOMPARE(db.query("SELECT note FROM t LIMIT 10").size(), std::size_t{10});
            const QString error = error_of([&] { db.query("SELECT note FROM t"); });
            QVERIFY2(QRegularExpression("^reading was stopped after 8[0-9] MiB, more than 4 times the file's "
                                        "size; the file makes its rows read larger than they are stored$")
                         .match(error)
                         .hasMatch(),
                     qPrintable(error));
        }
    }

    // The longest rows the writers store, which the editors and an import
    // make, are read back whole by every reader, however often: a vault's
    // slots read twice, the file as one from elsewhere, and a copy of the
    // whole file. A row one byte longer is refused, and nothing is stored.
    void a_vault_at_the_writers_limits_is_read_whole()
    {
        Work_Folder folder;
        test_support::add_account("ann", "pw");
        const std::string notes(static_cast<std::size_t>(value_limit) - 4096, 'n');
        {
            Connection db;
            Transaction transaction(db);
            save_slot(db, "ann", Group::password, "data_1", {"Mail", "ann", "pw-1", "", notes});
            save_slot(db, "ann", Group::password, "data_2", {"Shop", "ann", "pw-2", "", notes});
            QCOMPARE(error_of([&] {
                         save_slot(db, "ann", Group::password, "data_3",
                                   {"Bank", "ann", "pw-3", "", std::string(value_limit, 'n')});
                     }),
                     too_big);
            transaction.commit();
        }
        QVERIFY(QFileInfo("database.db").size() > 2 * (value_limit - 4096));
        for (Access access : {Access::read_only, Access::foreign}) {
            Connection db("database.db", access);
            for (int time = 0; time < 2; ++time) {
                const Slots values = vault_slots(db, "ann", Group::password);
                QCOMPARE(values.at(0).at(4).size(), notes.size());
                QCOMPARE(values.at(1).at(4).size(), notes.size());
                QCOMPARE(values.at(2).at(0), std::string("empty"));
            }
        }
        Connection source("database.db", Access::read_only);
        Connection copy = Connection::in_memory();
        copy_database(source, copy);
        QCOMPARE(copy.first("SELECT length(ref_2) FROM ann_password WHERE val_no = 'data_2'")->text(0),
                 std::to_string(notes.size()));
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
