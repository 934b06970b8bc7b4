/*
 * Tests the storage layer under Qt Test: secret digests, identifier quoting, provisioning and
 * checking a database file with template tables, connection settings, commit checks when
 * database.db is replaced, account registration, lookup and deletion, vault slot reads and writes,
 * number affinity, lock waits and log escaping. Each `_data` slot fills a table of rows, and Qt
 * Test runs the slot of the same name once per row, reading values with QFETCH. A default
 * Work_Folder starts with a provisioned database.db, while Work_Folder(false) starts with none.
 * Connections opened without arguments work on database.db in that folder. A write lasts only when
 * its Transaction is committed.
 */
#include "app/action.h"
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "storage/maintenance.h"
#include "storage/provision.h"
#include "storage/slots.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/streams.h"
#include "tests/support/work_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <tuple>

using namespace storage;

// Both metatype declarations are needed so that std::vector<std::string> and storage::Group can be
// QTest::addColumn types in the data slots.
Q_DECLARE_METATYPE(std::vector<std::string>)

Q_DECLARE_METATYPE(storage::Group)
using test_support::Work_Folder;

namespace {

// What sqlite_master says about the tables of the file, sorted.
QStringList tables(Connection& db)
{
    QStringList names;
    // The type filter leaves out indexes, views and triggers, and ORDER BY gives a fixed order
    // that can be compared against a literal QStringList.
    for (const Row& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names << QString::fromStdString(row.text(0));
    return names;
}

QStringList column_types(Connection& db, const std::string& table)
{
    QStringList list;
    for (const Row& row :
         db.query("SELECT name, lower(type) FROM pragma_table_info(?) ORDER BY cid", {table}))
        list << QString::fromStdString(row.text(0) + " " + row.text(1));
    return list;
}

// The password and the two answers are digests of "pw", "a1" and "a2". Later tests rely on these
// plain texts, for example when they compare stored_password against secret_digest("pw") or check
// the answers.
Account_Record record_for(const std::string& user)
{
    return {user,  secret_digest("pw"), "First", "Last",
            "Q1?", secret_digest("a1"), "Q2?",   secret_digest("a2")};
}

// Uses its own connection and commits, so the account is visible to the fresh connections the
// tests open afterwards. Without the commit, the Transaction destructor rolls the work back, as
// a_write_left_uncommitted_is_rolled_back shows.
void register_committed(const std::string& user)
{
    Connection db;
    Transaction transaction(db);
    register_account(db, record_for(user));
    transaction.commit();
}

// How many of this process's descriptors are open on the file.
int open_descriptors(const std::string& file)
{
    // This only works on Linux, where each entry in /proc/self/fd is a symlink to the path it has
    // open. The caller must pass a canonical path, because that is the form these links resolve
    // to.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error_code overload keeps an entry that cannot be read from throwing. The failed
        // read gives an empty path, which never matches.
        if (std::filesystem::read_symlink(entry.path(), error).string() == file)
            ++count;
    }
    return count;
}

} // namespace

// QTEST_MAIN runs each private slot as a test function, and Qt Test pairs each `name_data` slot
// with `name` to supply its rows.
class Test_Storage : public QObject
{
    Q_OBJECT

private slots:
    // Compares against fixed lowercase hex strings for the empty text, "abc" and a two-byte UTF-8
    // text. This shows the digest is returned as hex text and is taken over the raw bytes of the
    // string.
    void digest_is_sha256_hex()
    {
        QCOMPARE(secret_digest(""),
                 std::string("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(secret_digest("abc"),
                 std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // UTF-8 bytes of the text: "é" is C3 A9.
        QCOMPARE(secret_digest("\xc3\xa9"),
                 std::string("4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"));
    }

    // The rows expect counts_as_empty to be a case-sensitive prefix test. "empty", "empty box" and
    // "emptybox" count, while "Empty", " empty", "" and "empt" do not.
    void empty_marker_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("empty");
        QTest::addRow("marker") << "empty" << true;
        QTest::addRow("marker and more") << "empty box" << true;
        QTest::addRow("run together") << "emptybox" << true;
        QTest::addRow("capital") << "Empty" << false;
        QTest::addRow("leading blank") << " empty" << false;
        QTest::addRow("empty text") << "" << false;
        QTest::addRow("short") << "empt" << false;
    }
    void empty_marker()
    {
        QFETCH(QString, name);
        QFETCH(bool, empty);
        QCOMPARE(counts_as_empty(name.toStdString()), empty);
    }

    // quoted wraps the name in double quotes and doubles any double quote inside it, following SQL
    // identifier rules. vault_table adds the group suffix before quoting: "x\"" becomes
    // x"_payment, which is quoted as "x""_payment".
    void quoted_identifiers()
    {
        QCOMPARE(quoted("ada_password"), std::string("\"ada_password\""));
        QCOMPARE(quoted("a\"b"), std::string("\"a\"\"b\""));
        QCOMPARE(vault_table("x\"", Group::payment), std::string("\"x\"\"_payment\""));
    }

    // On a missing file, provision must report created and leave an owner-only file holding the
    // users table and three template tables. users_data must be empty, and each template must hold
    // exactly slot_count rows of slot id, "empty" and NULLs.
    void provisioning_makes_an_owner_only_file_with_the_templates()
    {
        // false starts the folder without database.db, so provision has to create it.
        Work_Folder folder(false);
        QCOMPARE(provision("database.db"), Provision_Result::created);
        struct stat st
        {
        };
        QCOMPARE(::stat("database.db", &st), 0);
        // Masking with 0777 drops the file-type bits, leaving only the permissions, which must be
        // owner read and write alone.
        QCOMPARE(st.st_mode & 0777, 0600u);

        Connection db;
        QCOMPARE(tables(db), QStringList({"copy_address", "copy_password", "copy_payment", "users_data"}));
        QCOMPARE(column_types(db, "users_data"),
                 QStringList({"username text", "password text", "first_name text", "last_name text",
                              "question_1 text", "answer_1 text", "question_2 text", "answer_2 text"}));
        QCOMPARE(db.query("SELECT * FROM users_data").size(), std::size_t{0});
        for (Group group : all_groups) {
            auto rows = db.query("SELECT * FROM " + std::string(shape(group).template_table));
            QCOMPARE(rows.size(), static_cast<std::size_t>(shape(group).slot_count));
            // front() requires at least one template row. Each row must be as wide as the group's
            // declared columns.
            QCOMPARE(rows.front().size(), shape(group).columns.size());
            for (std::size_t k = 0; k < rows.size(); ++k) {
                // k counts from 0 while slot numbers count from 1, so the first row must carry
                // slot_id(group, 1).
                QCOMPARE(rows[k].text(0), slot_id(group, static_cast<int>(k) + 1));
                QCOMPARE(rows[k].text(1), std::string("empty"));
                for (std::size_t c = 2; c < rows[k].size(); ++c)
                    QVERIFY(rows[k].is_null(c));
            }
        }
        // is_provisioned must accept exactly the file that provision just made.
        QVERIFY(is_provisioned(db));
    }

    // The accepted column allows for content that provision takes. Both rows here are false, so
    // each one expects a refusal.
    void provisioning_leaves_existing_files_alone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("garbage") << QByteArray("not a database at all\n") << false;
        QTest::addRow("empty file") << QByteArray() << false;
    }
    void provisioning_leaves_existing_files_alone()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        Work_Folder folder(false);
        {
            // The inner scope closes the QFile, so its bytes are on disk before provision opens
            // the file.
            QFile file("database.db");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // refused records whether provision threw. The exception's text must also say the file was
        // left unchanged.
        bool refused = false;
        try {
            provision("database.db");
        } catch (const Error& e) {
            refused = true;
            QVERIFY(std::string(e.what()).find("left unchanged") != std::string::npos);
        }
        QCOMPARE(refused, !accepted);
        QFile file("database.db");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Whatever the outcome, the file's bytes must match what was written, so provision must
        // not touch a file it does not recognise.
        QCOMPARE(file.readAll(), content);
    }

    // The default folder is already provisioned, and add_account gives it user data. A second
    // provision must report already_provisioned and write nothing at all, down to the byte.
    void provisioning_twice_changes_nothing()
    {
        Work_Folder folder;
        test_support::add_account("ada", "pw");
        QFile before("database.db");
        QVERIFY(before.open(QIODevice::ReadOnly));
        QByteArray bytes = before.readAll();
        QCOMPARE(provision("database.db"), Provision_Result::already_provisioned);
        QFile after("database.db");
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    void provisioning_refuses_a_damaged_template()
    {
        Work_Folder folder;
        {
            Connection db;
            // Removing one template row is enough damage. The connection closes at the end of the
            // block, before provision opens the file.
            db.exec("DELETE FROM copy_address WHERE val_no = 'address_box_4'");
        }
        // The test expects provision to throw rather than report already_provisioned or fill the
        // row back in.
        QVERIFY_THROWS_EXCEPTION(Error, provision("database.db"));
    }

    // Every column of every template row is compared, the first and last of
    // each group included: a template that holds anything is not provisioned.
    void the_template_check_compares_every_column_data()
    {
        // One row is built for each column of each group. The row edited is columns.size() % 3 +
        // 1, so a group of 6 columns edits row 1 and one of 8 edits row 3. The expected fault text
        // depends on the column: a wrong val_no, a wrong fe_name, or a value where NULL belongs.
        QTest::addColumn<Group>("group");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("fault");
        for (Group group : all_groups) {
            const Group_Shape& s = shape(group);
            const QString table =
                QString::fromUtf8(s.template_table.data(), static_cast<qsizetype>(s.template_table.size()));
            for (std::string_view c : s.columns) {
                const QString column = QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
                // This must match the formula in the test slot, because the fault text names the
                // row it expects to find.
                const int row = int(s.columns.size() % 3) + 1;
                QString fault = table + QString(" row %1 ").arg(row);
                if (column == "val_no")
                    fault += "is not " + QString::fromStdString(slot_id(group, row));
                else if (column == "fe_name")
                    fault += "is not named empty";
                else
                    fault += "holds a value in " + column;
                QTest::addRow("%s.%s", qPrintable(table), qPrintable(column)) << group << column << fault;
            }
        }
    }
    void the_template_check_compares_every_column()
    {
        QFETCH(Group, group);
        QFETCH(QString, column);
        QFETCH(QString, fault);
        Work_Folder folder;
        Connection db;
        // An empty string from template_fault means no fault, so the freshly provisioned template
        // must pass before it is edited.
        QCOMPARE(template_fault(db, group), std::string());
        const Group_Shape& s = shape(group);
        const int row = int(s.columns.size() % 3) + 1;
        // The empty text, which differs from the NULL a template holds only in its kind.
        db.exec("UPDATE " + std::string(s.template_table) + " SET " + column.toStdString() +
                    " = '' WHERE val_no = ?",
                {slot_id(group, row)});
        // The fault text must match exactly, naming the table, the row and the column or the
        // expected value.
        QCOMPARE(QString::fromStdString(template_fault(db, group)), fault);
        // One faulty template is enough to make the whole file count as not provisioned.
        QVERIFY(!is_provisioned(db));
    }

    // Reading a view or virtual table in a table's place can run for ever, so it
    // is told by the schema alone, and the file is not taken as provisioned.
    void only_real_tables_count_as_the_programs_tables_data()
    {
        // change holds statements joined by "; ", which the test slot runs one at a time.
        // users_fault and password_fault are the expected fault texts, with "" for none. foreign
        // lists the schema objects the program does not own, each as "kind name".
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("users_fault");
        QTest::addColumn<QString>("password_fault");
        QTest::addColumn<QStringList>("foreign");
        // The recursive CTE never ends, so any read of a view built on it would run without end.
        // The checks must find these views from the schema alone.
        const QString endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ";
        QTest::addRow("an endless view as a template")
            << "DROP TABLE copy_password; CREATE VIEW copy_password (val_no, fe_name, username, password, "
               "ref_1, "
               "ref_2) AS " +
                   endless + "SELECT 'data_1', 'empty', NULL, NULL, NULL, NULL FROM r"
            << ""
            << "copy_password is a view, not a table" << QStringList{"view copy_password"};
        QTest::addRow("an endless view as users_data")
            << "DROP TABLE users_data; CREATE VIEW users_data (username, password, first_name, last_name, "
               "question_1, answer_1, question_2, answer_2) AS " +
                   endless + "SELECT n, '', '', '', '', '', '', '' FROM r"
            << "users_data is a view, not a table"
            << "" << QStringList{"view users_data"};
        // SQLite matches names without regard to ASCII case, so COPY_PASSWORD takes
        // copy_password's place and must be caught as well.
        QTest::addRow("a view named in another letter case")
            << "DROP TABLE copy_password; CREATE VIEW COPY_PASSWORD AS SELECT * FROM copy_address"
            << ""
            << "copy_password is a view, not a table" << QStringList{"view COPY_PASSWORD"};
        QTest::addRow("a virtual table as a template")
            << "DROP TABLE copy_password; CREATE VIRTUAL TABLE copy_password USING fts5(val_no, fe_name, "
               "username, "
               "password, ref_1, ref_2)"
            << ""
            << "copy_password is a virtual table, not a table" << QStringList{"virtual table copy_password"};
        // The trigger body is written ";END" with no blank, so splitting on "; " keeps the whole
        // CREATE TRIGGER in one statement.
        QTest::addRow("a trigger")
            << "CREATE TRIGGER t AFTER INSERT ON users_data BEGIN DELETE FROM copy_address;END"
            << ""
            << "" << QStringList{"trigger t"};
        QTest::addRow("a view of its own") << "CREATE VIEW v AS SELECT 1"
                                           << ""
                                           << "" << QStringList{"view v"};
    }
    // Each change is applied through a connection that closes before the checks open a new one.
    // Every row then expects the file to be refused: not provisioned, and provision throws.
    void only_real_tables_count_as_the_programs_tables()
    {
        QFETCH(QString, change);
        QFETCH(QString, users_fault);
        QFETCH(QString, password_fault);
        QFETCH(QStringList, foreign);
        Work_Folder folder;
        {
            Connection db;
            // Statements run one at a time because exec refuses a text that holds more than one,
            // as a_second_statement_in_one_text_is_refused shows.
            for (const QString& statement : change.split("; "))
                db.exec(statement.toStdString());
        }
        Connection db;
        QCOMPARE(QString::fromStdString(users_data_fault(db)), users_fault);
        QCOMPARE(QString::fromStdString(template_fault(db, Group::password)), password_fault);
        QStringList found;
        for (const Schema_Object& object : foreign_schema_objects(db))
            found << QString::fromStdString(object.kind + " " + object.name);
        QCOMPARE(found, foreign);
        QVERIFY(!is_provisioned(db));
        QVERIFY_THROWS_EXCEPTION(Error, provision("database.db"));
        const auto names = table_names(db);
        // table_names must list copy_password only while it is a real table. That is once in the
        // trigger and view-of-its-own rows, where password_fault is empty, and never where it was
        // replaced.
        QCOMPARE(std::ranges::count(names, std::string("copy_password")), password_fault.isEmpty() ? 1 : 0);
    }

    // What the file holds beside its tables is code that no connection runs:
    // a view is refused, a trigger does not fire, whether the file is the
    // folder's own or one from elsewhere.
    void connections_trust_nothing_the_file_says_data()
    {
        // Access goes into the data as an int because the enum is not a declared metatype. The
        // test slot casts it back with Access(access).
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("writes");
        QTest::addRow("the folder's own, to write") << int(Access::read_write) << true;
        QTest::addRow("the folder's own, to read") << int(Access::read_only) << false;
        QTest::addRow("a file from elsewhere") << int(Access::foreign) << false;
    }
    void connections_trust_nothing_the_file_says()
    {
        QFETCH(int, access);
        QFETCH(bool, writes);
        Work_Folder folder;
        {
            Connection maker;
            maker.exec("CREATE TABLE log (x)");
            maker.exec("CREATE VIEW v AS SELECT 1");
            maker.exec("CREATE TRIGGER t AFTER INSERT ON log BEGIN INSERT INTO log VALUES (2); END");
        }
        // The maker's connection has closed, so the table, view and trigger are read back from the
        // file by a connection opened with the row's access.
        Connection db("database.db", Access(access));
        QVERIFY_THROWS_EXCEPTION(Error, db.query("SELECT * FROM v"));
        // A separate read-only connection counts only committed rows, whatever db is doing.
        const auto logged = [] {
            Connection reader("database.db", Access::read_only);
            return reader.query("SELECT x FROM log").size();
        };
        // If the trigger fired, the one insert would add a second row. A count of 1 therefore
        // shows the trigger did not run. The read-only and foreign connections must refuse the
        // insert altogether.
        if (writes) {
            Transaction transaction(db);
            db.exec("INSERT INTO log VALUES (1)");
            transaction.commit();
        } else {
            QVERIFY_THROWS_EXCEPTION(Error, db.exec("INSERT INTO log VALUES (1)"));
        }
        QCOMPARE(logged(), std::size_t{writes ? 1u : 0u});
        int trusted = -1;
        int defensive = -1;
        // Passing -1 reads each setting without changing it, writing the current value into the
        // out-parameter.
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
        QCOMPARE(trusted, 0);
        QCOMPARE(defensive, 1);
        // Defensive mode: the schema cannot be written directly.
        db.exec("PRAGMA writable_schema = ON");
        // Even with writable_schema switched on, defensive mode must make the direct schema update
        // fail.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 db.exec("UPDATE sqlite_schema SET sql = '' WHERE name = 'copy_address'"));
    }

    // A sync engine renames the other machine's version over database.db while
    // a write waits for its commit (a save's "Success" box is open): the commit
    // must not go to the file no name leads to any more. Nor does a commit that
    // fails, as when a reader holds the file longer than the wait, leave the
    // write holding its lock.
    void a_commit_checks_that_the_name_still_leads_to_the_file_data()
    {
        // Each swap is a change made while the write waits: nothing, rename, remove, link, relink
        // or reader. stored says whether the write must reach database.db.
        QTest::addColumn<bool>("linked");  // database.db a link to real.db all along
        QTest::addColumn<QString>("swap"); // what happens while the write waits
        QTest::addColumn<bool>("stored");
        // Plain files and symlinks both get the same three cases: left alone, renamed over, and
        // removed.
        for (bool linked : {false, true}) {
            const char* tag = linked ? "a link all along" : "a file";
            QTest::addRow("%s, left alone", tag) << linked << "nothing" << true;
            QTest::addRow("%s, another file renamed over it", tag) << linked << "rename" << false;
            QTest::addRow("%s, removed", tag) << linked << "remove" << false;
        }
        // The link and relink rows leave database.db still leading to the same file, yet expect
        // the commit to be refused. The check therefore covers the name and its link as well as
        // the file reached.
        QTest::addRow("a file, a link to it put in its place") << false << "link" << false;
        QTest::addRow("a link all along, another link to the same file put in its place")
            << true << "relink" << false;
        QTest::addRow("a file, a reader holding it past the wait") << false << "reader" << false;
    }
    void a_commit_checks_that_the_name_still_leads_to_the_file()
    {
        QFETCH(bool, linked);
        QFETCH(QString, swap);
        QFETCH(bool, stored);
        namespace fs = std::filesystem;
        Work_Folder folder;
        // target is the file actually behind database.db, so the rename and remove cases act on
        // the real file, not on the link.
        const std::string target = linked ? "real.db" : "database.db";
        if (linked) {
            fs::rename("database.db", "real.db");
            fs::create_symlink("real.db", "database.db");
        }
        // other.db plays the other machine's version that gets renamed over target.
        fs::copy_file(target, "other.db");
        Connection db;
        // The write starts before the swap, so the connection already holds the original file when
        // the name changes.
        Transaction transaction(db);
        db.exec("CREATE TABLE marker (x)");
        if (swap == "rename") {
            // The rename replaces target's directory entry while db keeps the old file open.
            fs::rename("other.db", target);
        } else if (swap == "remove") {
            // For a link, this leaves database.db dangling, so fs::exists on it is false and the
            // final loop checks only moved.db.
            fs::rename(target, "moved.db");
        } else if (swap == "link") {
            // Afterwards database.db is a symlink to moved.db, which is the very file db holds.
            fs::rename("database.db", "moved.db");
            fs::create_symlink("moved.db", "database.db");
        } else if (swap == "relink") {
            // A fresh link to the same real.db is renamed over the old link, replacing the link
            // but not the file.
            fs::create_symlink("real.db", "new-link");
            fs::rename("new-link", "database.db");
        }
        std::optional<Connection> holder;
        // BEGIN is deferred, so the holder takes its shared lock only when the query runs. The
        // has_value check confirms the read really happened.
        if (swap == "reader") {
            holder.emplace();
            holder->exec("BEGIN");
            QVERIFY(holder->first("SELECT count(*) FROM sqlite_master").has_value());
        }
        // Only the "nothing" rows are stored, so any other row lands in one of the two failure
        // branches.
        if (stored) {
            transaction.commit();
        } else if (holder) {
            // The reason an Error gives, "" when there is none.
            const auto reason_of = [](auto&& work) -> std::string {
                try {
                    work();
                } catch (const Replaced&) {
                    return "replaced";
                } catch (const Error& e) {
                    return e.reason();
                }
                return "";
            };
            // The failed commit must report "database is locked" after waiting at least half of
            // lock_wait_ms. The half leaves slack for timer precision.
            QElapsedTimer waited;
            waited.start();
            QCOMPARE(reason_of([&] { transaction.commit(); }), std::string("database is locked"));
            QVERIFY(waited.elapsed() >= lock_wait_ms / 2);
            // The failed commit must also end the transaction, not leave it open.
            QVERIFY(!db.in_transaction());
            // Once the reader lets go, the file is free to others: the failed
            // write holds no lock while its connection stays open.
            holder.reset();
            // A new connection committing its own table proves the failed writer holds no lock.
            // The empty reason means it raised nothing.
            QCOMPARE(reason_of([] {
                         Connection other;
                         Transaction later(other);
                         other.exec("CREATE TABLE later (x)");
                         later.commit();
                     }),
                     std::string());
        } else {
            // Every swap row without a reader expects Replaced, with the transaction ended.
            QVERIFY_THROWS_EXCEPTION(Replaced, transaction.commit());
            QVERIFY(!db.in_transaction());
        }
        // The table is in the file under the name exactly when it was stored,
        // and never in a file that was replaced.
        for (const std::string file : {"database.db", "moved.db"}) {
            // A file that does not exist, such as moved.db in the rename case, is skipped.
            if (!fs::exists(file))
                continue;
            Connection reader(file, Access::read_only);
            const bool has_marker =
                reader.first("SELECT 1 FROM sqlite_master WHERE name = 'marker'").has_value();
            // marker may appear only in database.db, and only for a stored row. It is never in
            // moved.db and never in a file renamed away.
            QCOMPARE(has_marker, stored && file == "database.db");
        }
    }

    // Reading needs no such check: a read's commit after a replacement is no loss.
    void a_read_commits_whatever_the_name_leads_to()
    {
        // Copying the file and renaming it over database.db in the middle of the transaction
        // mirrors the write case. Here the commit must still succeed, because only reads were
        // made.
        Work_Folder folder;
        std::filesystem::copy_file("database.db", "other.db");
        Connection db;
        Transaction transaction(db);
        QVERIFY(!db.query("SELECT name FROM sqlite_master").empty());
        std::filesystem::rename("other.db", "database.db");
        transaction.commit();
        QVERIFY(!db.in_transaction());
    }

    void registration_stores_the_record_and_three_filled_vault_tables()
    {
        Work_Folder folder;
        // After one registration, users_data must hold exactly the record's eight fields in
        // declared order. Each vault table must have the typed columns listed below, and every
        // slot must be named "empty" in slot-id order.
        register_committed("ada");
        Connection db;
        auto rows = db.query("SELECT * FROM users_data");
        QCOMPARE(rows.size(), std::size_t{1});
        std::vector<std::string> stored;
        for (std::size_t c = 0; c < rows[0].size(); ++c)
            stored.push_back(rows[0].text(c));
        Account_Record r = record_for("ada");
        QCOMPARE(stored, (std::vector<std::string>{r.username, r.password, r.first_name, r.last_name,
                                                   r.question_1, r.answer_1, r.question_2, r.answer_2}));
        // card_number and pin_code are declared integer, which gives them the conversion tested in
        // integer_affinity_of_card_number_and_pin_code.
        QCOMPARE(column_types(db, "ada_password"),
                 QStringList({"val_no text", "fe_name text", "username text", "password text", "ref_1 text",
                              "ref_2 text"}));
        QCOMPARE(column_types(db, "ada_payment"),
                 QStringList({"val_no text", "fe_name text", "card_number integer", "name_on_card text",
                              "expiry_date text", "username text", "password text"}));
        QCOMPARE(column_types(db, "ada_address"),
                 QStringList({"val_no text", "fe_name text", "line_1 text", "line_2 text", "city text",
                              "district text", "state text", "pin_code integer"}));
        for (Group group : all_groups) {
            auto names = feature_names(db, "ada", group);
            QCOMPARE(names,
                     std::vector<std::string>(static_cast<std::size_t>(shape(group).slot_count), "empty"));
            auto ids = db.query("SELECT val_no FROM " + vault_table("ada", group));
            for (std::size_t k = 0; k < ids.size(); ++k)
                QCOMPARE(ids[k].text(0), slot_id(group, static_cast<int>(k) + 1));
        }
    }

    void registration_that_fails_leaves_nothing_data()
    {
        // The first two rows drop a template so that copying fails partway. The other rows pick
        // names whose tables would clash with bob's or the templates', since SQLite ignores ASCII
        // case in table names. "SQLite_x" begins with the sqlite_ prefix that SQLite keeps for
        // itself.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("damage");
        QTest::addRow("late copy fails") << "ada"
                                         << "DROP TABLE copy_address";
        QTest::addRow("first copy fails") << "ada"
                                          << "DROP TABLE copy_password";
        QTest::addRow("name differs only in case") << "BOB"
                                                   << "";
        QTest::addRow("template name in other case") << "Copy"
                                                     << "";
        QTest::addRow("reserved prefix") << "SQLite_x"
                                         << "";
    }
    void registration_that_fails_leaves_nothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, damage);
        // bob is registered first, so a clash has an existing account to hit.
        Work_Folder folder;
        register_committed("bob");
        if (!damage.isEmpty()) {
            Connection db;
            db.exec(damage.toStdString());
        }
        // The table list is taken after the damage, so the comparison checks only what the failed
        // registration left.
        QStringList before;
        {
            Connection db;
            before = tables(db);
        }
        {
            // The Transaction is destroyed without commit once register_account throws, rolling
            // back any tables it had already copied.
            Connection db;
            Transaction transaction(db);
            QVERIFY_THROWS_EXCEPTION(Error, register_account(db, record_for(user.toStdString())));
        }
        Connection db;
        // Nothing may remain, neither tables nor a listed name other than bob.
        QCOMPARE(tables(db), before);
        QCOMPARE(user_name_list(db), std::vector<std::string>{"bob"});
    }

    void hostile_user_names_work_throughout_data()
    {
        // Each row is a user name holding quotes, blanks, SQL text or non-ASCII characters, which
        // must pass through quoting, binding and table naming unchanged.
        QTest::addColumn<QString>("user");
        QTest::addRow("double quote") << "a\"b";
        QTest::addRow("apostrophe") << "o'neil";
        QTest::addRow("blanks") << " two words ";
        QTest::addRow("hyphen") << "jean-luc";
        QTest::addRow("injection") << "\"; DROP TABLE users_data; --";
        QTest::addRow("unicode") << QString::fromUtf8("Ünïcødé ✓");
    }
    void hostile_user_names_work_throughout()
    {
        QFETCH(QString, user);
        // toStdString gives UTF-8, so the unicode row is stored as its UTF-8 bytes.
        const std::string u = user.toStdString();
        Work_Folder folder;
        register_committed("bob");
        // bob is registered alongside so the test can show that the hostile name's writes and
        // deletion leave another account untouched.
        register_committed(u);
        {
            Connection db;
            QCOMPARE(user_name_list(db), (std::vector<std::string>{"bob", u}));
            QCOMPARE(account_record(db, u)->username, u);
            QCOMPARE(stored_password(db, u), std::optional<std::string>(secret_digest("pw")));
            Transaction transaction(db);
            // save_slot takes the values after val_no: five for the six password columns. slot_row
            // returns the row with val_no first.
            save_slot(db, u, Group::password, "data_3", {"mail", "me", "secret", "r1", "r2"});
            transaction.commit();
        }
        {
            Connection db;
            QCOMPARE(feature_names(db, u, Group::password)[2], std::string("mail"));
            QCOMPARE(*slot_row(db, u, Group::password, "data_3"),
                     (std::vector<std::string>{"data_3", "mail", "me", "secret", "r1", "r2"}));
            QCOMPARE(feature_names(db, "bob", Group::password)[2], std::string("empty"));
            Transaction transaction(db);
            // Deletion must drop the user's three vault tables and the record, leaving only bob's
            // tables and the templates.
            delete_account(db, u);
            transaction.commit();
        }
        Connection db;
        QCOMPARE(user_name_list(db), std::vector<std::string>{"bob"});
        QCOMPARE(tables(db), QStringList({"bob_address", "bob_password", "bob_payment", "copy_address",
                                          "copy_password", "copy_payment", "users_data"}));
    }

    void user_name_list_is_distinct_in_stored_order_and_reads_take_the_first_row()
    {
        // The rows are inserted directly, bypassing registration, so users_data ends up with two
        // "zed" records.
        Work_Folder folder;
        {
            Connection db;
            for (const char* row :
                 {"('zed','d1','Z','One','q1','x','q2','y')", "('amy','d2','A','Two','qa','x','qb','y')",
                  "('zed','d3','Z','Three','q3','x','q4','y')"})
                db.exec(std::string("INSERT INTO users_data VALUES ") + row);
        }
        Connection db;
        // The list must have no duplicates and keep first-stored order: zed before amy.
        QCOMPARE(user_name_list(db), (std::vector<std::string>{"zed", "amy"}));
        // The lookup must take the first stored zed row, so password "d1" and last name "One", not
        // "d3" or "Three".
        auto record = account_record(db, "zed");
        QVERIFY(record);
        QCOMPARE(record->password, std::string("d1"));
        QCOMPARE(record->last_name, std::string("One"));
        // Lookups compare names exactly, with no case folding and no trimming.
        QVERIFY(!account_record(db, "ZED"));
        QVERIFY(!account_record(db, "zed "));
        QCOMPARE(security_questions(db, "zed")->question_2, std::string("q2"));
        QCOMPARE(stored_password(db, "zed"), std::optional<std::string>("d1"));
    }

    // Only a file changed by other means has a NULL username; it names
    // nobody, so an empty login name is not listed.
    void a_null_username_is_left_out_of_the_list()
    {
        // The NULL username can only come from a direct insert like this one.
        Work_Folder folder;
        {
            Connection db;
            db.exec("INSERT INTO users_data VALUES (NULL,'d0','N','Null','q1','x','q2','y')");
            db.exec("INSERT INTO users_data VALUES ('amy','d2','A','Two','qa','x','qb','y')");
        }
        Connection db;
        QCOMPARE(user_name_list(db), std::vector<std::string>{"amy"});
        QVERIFY(!is_listed(db, ""));
        QVERIFY(is_listed(db, "amy"));
        QVERIFY(!is_listed(db, "Amy"));
        // An empty login name must not match the NULL row.
        QVERIFY(!check_login(db, "", "").listed);
    }

    void login_check_takes_the_list_the_first_record_and_the_digest_data()
    {
        // The rows expect the check to use the exact, case-sensitive name, the first zed record
        // (whose digest is of "pw1") and a digest comparison. An empty stored password must accept
        // only an empty typed one.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("matches");
        QTest::addRow("right password") << "zed"
                                        << "pw1" << true << true << true;
        QTest::addRow("the second record's password") << "zed"
                                                      << "pw2" << true << true << false;
        QTest::addRow("password in another case") << "zed"
                                                  << "PW1" << true << true << false;
        QTest::addRow("user name in another case") << "ZED"
                                                   << "pw1" << false << false << false;
        QTest::addRow("user name with a blank") << "zed "
                                                << "pw1" << false << false << false;
        QTest::addRow("empty password stored, empty typed") << "amy"
                                                            << "" << true << true << true;
        QTest::addRow("empty password stored, one typed") << "amy"
                                                          << "x" << true << true << false;
        QTest::addRow("no user name") << ""
                                      << "" << false << false << false;
    }

    void login_check_takes_the_list_the_first_record_and_the_digest()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, listed);
        QFETCH(bool, account);
        QFETCH(bool, matches);
        Work_Folder folder;
        {
            Connection db;
            // The secrets are stored as digests, as registration stores them. Two zed records
            // differ in both password and last name.
            for (const auto& [name, secret, last] :
                 {std::tuple{"zed", "pw1", "One"}, {"amy", "", "Two"}, {"zed", "pw2", "Three"}})
                db.exec("INSERT INTO users_data VALUES (?, ?, 'Z', ?, 'q1', 'x', 'q2', 'y')",
                        {name, secret_digest(secret), last});
        }
        Connection db;
        const Login_Check check = storage::check_login(db, user.toStdString(), password.toStdString());
        QCOMPARE(check.listed, listed);
        QCOMPARE(check.account.has_value(), account);
        QCOMPARE(check.password_matches, matches);
        // granted must be true exactly when an account was found and its password matched.
        QCOMPARE(check.granted(), account && matches);
        // The last name shows which record was used: "One" is the first zed record, "Two" is amy.
        if (account)
            QCOMPARE(check.account->last_name, std::string(user == "zed" ? "One" : "Two"));
    }

    void answers_and_password_reset()
    {
        Work_Folder folder;
        register_committed("ada");
        {
            Connection db;
            // answer_matches compares each typed answer with its own stored answer. Swapped
            // answers match neither, and an unknown user matches none.
            auto both = [&](const std::string& user, const std::string& a1, const std::string& a2) {
                const Answer_Matches m = answer_matches(db, user, a1, a2);
                return std::pair{m.answer_1, m.answer_2};
            };
            QCOMPARE(both("ada", "a1", "a2"), std::pair(true, true));
            QCOMPARE(both("ada", "a1", "A2"), std::pair(true, false));
            QCOMPARE(both("ada", "a2", "a1"), std::pair(false, false));
            QCOMPARE(both("nobody", "a1", "a2"), std::pair(false, false));
            Transaction transaction(db);
            // Resetting to the empty text must store the digest of "", not an empty value.
            reset_password(db, "ada", "");
            // Not committed yet: a second connection still reads the old digest.
            Connection other;
            // A second connection still sees the old digest until commit, so the reset is visible
            // only once its transaction ends.
            QCOMPARE(stored_password(other, "ada"), std::optional<std::string>(secret_digest("pw")));
            transaction.commit();
        }
        Connection db;
        QCOMPARE(stored_password(db, "ada"), std::optional<std::string>(secret_digest("")));
    }

    void integer_affinity_of_card_number_and_pin_code_data()
    {
        // Rows pair a typed text with what an INTEGER-affinity column gives back. Text that reads
        // as a number becomes one, and blanks around it are allowed. Other text stays as typed. A
        // value too large for 64 bits becomes a real, shown as its shortest text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read_back");
        QTest::addRow("leading zeros") << "007"
                                       << "7";
        QTest::addRow("decimal") << "12.50"
                                 << "12.5";
        QTest::addRow("blanks around") << " 42 "
                                       << "42";
        QTest::addRow("blank inside") << "12 34"
                                      << "12 34";
        QTest::addRow("letters") << "12a"
                                 << "12a";
        QTest::addRow("empty text") << ""
                                    << "";
        // Twenty-four digits do not fit in 64 bits, so the value is stored as a real and read back
        // in exponent form.
        QTest::addRow("beyond 64 bits") << "123456789012345678901234"
                                        << "1.2345678901234569e+23";
        QTest::addRow("small fraction") << "0.0005"
                                        << "0.0005";
        QTest::addRow("tiny fraction") << "0.00001"
                                       << "1e-05";
    }
    void integer_affinity_of_card_number_and_pin_code()
    {
        QFETCH(QString, typed);
        QFETCH(QString, read_back);
        const std::string t = typed.toStdString();
        Work_Folder folder;
        register_committed("ada");
        {
            Connection db;
            Transaction transaction(db);
            // The seventh value of the address slot goes into pin_code, at index 7 of the row. The
            // second value of the payment slot goes into card_number, at index 2.
            save_slot(db, "ada", Group::address, "address_box_2", {"home", "l1", "l2", "c", "d", "s", t});
            save_slot(db, "ada", Group::payment, "payment_options_5", {"card", t, "n", "e", "u", "p"});
            // The same text in a text column stays as written.
            save_slot(db, "ada", Group::password, "data_1", {"site", t, t, t, t});
            transaction.commit();
        }
        Connection db;
        // Both integer columns must read back the converted text of read_back.
        QCOMPARE(QString::fromStdString(slot_row(db, "ada", Group::address, "address_box_2")->at(7)),
                 read_back);
        QCOMPARE(QString::fromStdString(slot_row(db, "ada", Group::payment, "payment_options_5")->at(2)),
                 read_back);
        // The password group's username column has text type, so it must return exactly what was
        // typed.
        QCOMPARE(QString::fromStdString(slot_row(db, "ada", Group::password, "data_1")->at(2)), typed);
    }

    void stored_reals_read_back_as_the_shortest_text_data()
    {
        // Each row stores a real and expects the shortest text that reads back to the same double.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Plain decimal for decimal exponents from -4 to 15, scientific beyond.
        const std::pair<const char*, const char*> rows[] = {
            {"0.0005", "0.0005"},
            {"12.5", "12.5"},
            {"-12.5", "-12.5"},
            {"-0.0005", "-0.0005"},
            {"0.0", "0"},
            {"-0.0", "-0"},
            {"0.0001", "0.0001"},
            {"0.00012345", "0.00012345"},
            {"0.00001", "1e-05"},
            {"-0.000015", "-1.5e-05"},
            {"1e15", "1000000000000000"},
            {"9999999999999998.0", "9999999999999998"},
            {"1.5e15", "1500000000000000"},
            {"1e16", "1e+16"},
            {"-1e16", "-1e+16"},
            {"123456.789", "123456.789"},
            {"0.30000000000000004", "0.30000000000000004"},
            {"12345678901234567000.0", "1.2345678901234567e+19"},
            {"1.7976931348623157e308", "1.7976931348623157e+308"},
            {"5e-324", "5e-324"},
        };
        for (auto [stored, shown] : rows)
            QTest::addRow("%s", stored) << stored << shown;
    }
    void stored_reals_read_back_as_the_shortest_text()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // No provisioned file is needed. The test makes its own one-column table t.
        Work_Folder folder(false);
        Connection db;
        db.exec("CREATE TABLE t(v)");
        // CAST forces a real even when the text looks like an integer, so "1e15" is stored as a
        // real.
        db.exec("INSERT INTO t VALUES (CAST(? AS REAL))", {stored.toStdString()});
        const Row row = db.query("SELECT v, typeof(v) FROM t").at(0);
        QCOMPARE(QString::fromStdString(row.text(1)), QString("real"));
        const std::string text = row.text(0);
        QCOMPARE(QString::fromStdString(text), shown);
        // The text reads back as the very same number, sign of zero included.
        double back = 0;
        QVERIFY(std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc{});
        // The same column read as a value must hold a double for std::get to succeed.
        const double value = std::get<double>(row.value(0));
        QCOMPARE(back, value);
        // QCOMPARE treats 0 and -0 as equal, so the sign is checked separately, making "-0" a
        // required output for -0.0.
        QCOMPARE(std::signbit(back), std::signbit(value));
    }

    void a_failed_bind_leaves_no_statement_and_the_file_is_closed()
    {
        Work_Folder folder;
        // canonical gives the absolute path that the /proc links point to.
        const std::string file = std::filesystem::canonical("database.db").string();
        std::string message;
        {
            Connection db;
            // While the connection is open, exactly one descriptor must point at the file.
            QCOMPARE(open_descriptors(file), 1);
            try {
                // Two values for one placeholder make the bind fail with "column index out of
                // range".
                db.first("SELECT username FROM users_data WHERE username = ?", {"ada", "extra"});
            } catch (const Error& e) {
                message = e.reason();
            }
        }
        // The reason must be the engine's own message, kept as it came.
        QCOMPARE(message, std::string("column index out of range"));
        // A statement left unfinalised would keep the file open after the
        // connection is gone.
        QCOMPARE(open_descriptors(file), 0);
    }

    void a_second_statement_in_one_text_is_refused_data()
    {
        // Rows give one SQL text, whether exec must refuse it, and how many rows t should hold
        // afterwards. A trailing semicolon and blanks are allowed. A second statement, an empty
        // one after ";" or a trailing comment all count as more.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("rows");
        QTest::addRow("one statement") << "INSERT INTO t VALUES (1)" << false << 1;
        QTest::addRow("semicolon and blanks") << "INSERT INTO t VALUES (1);  \n\t " << false << 1;
        QTest::addRow("two statements") << "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)" << true << 0;
        QTest::addRow("a drop after") << "INSERT INTO t VALUES (1);DROP TABLE t" << true << 0;
        QTest::addRow("an empty statement after") << "INSERT INTO t VALUES (1);;" << true << 0;
        QTest::addRow("a comment after") << "INSERT INTO t VALUES (1); -- note" << true << 0;
    }
    void a_second_statement_in_one_text_is_refused()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        QFETCH(int, rows);
        Work_Folder folder(false);
        Connection db;
        db.exec("CREATE TABLE t(v)");
        std::string message;
        try {
            db.exec(sql.toStdString());
        } catch (const Error& e) {
            message = e.reason();
        }
        // A refused text must fail with this exact reason, and an accepted one with none.
        QCOMPARE(QString::fromStdString(message),
                 refused ? QString("more than one statement in one statement text") : QString());
        // Refused means nothing of the text ran, not even its first statement.
        QCOMPARE(db.first("SELECT count(*) FROM t")->text(0), std::to_string(rows));
        // t must still be the only table, so even "DROP TABLE t" after the insert must not have
        // run.
        QCOMPARE(tables(db), QStringList{"t"});
    }

    void slot_reads_take_the_first_row_and_null_reads_as_empty_text()
    {
        Work_Folder folder;
        register_committed("ada");
        Connection db;
        // A registered slot reads as val_no, "empty" and empty texts, which shows NULL columns
        // coming back as "".
        QCOMPARE(*slot_row(db, "ada", Group::address, "address_box_4"),
                 (std::vector<std::string>{"address_box_4", "empty", "", "", "", "", "", ""}));
        // slot_row returns no value for an id the table does not hold.
        QVERIFY(!slot_row(db, "ada", Group::address, "address_box_5"));
        // A NULL fe_name put in directly must read back as the empty text in feature_names.
        db.exec("UPDATE \"ada_password\" SET fe_name = NULL WHERE val_no = 'data_2'");
        QCOMPARE(feature_names(db, "ada", Group::password)[1], std::string());
    }

    void deletion_removes_record_and_tables_and_frees_the_name()
    {
        // Two accounts are registered, so deleting ada can be checked against bob.
        Work_Folder folder;
        register_committed("ada");
        register_committed("bob");
        {
            Connection db;
            Transaction transaction(db);
            delete_account(db, "ada");
            transaction.commit();
        }
        {
            Connection db;
            QCOMPARE(user_name_list(db), std::vector<std::string>{"bob"});
            QVERIFY(!tables(db).contains("ada_password"));
            QVERIFY(!tables(db).contains("ada_payment"));
            QVERIFY(!tables(db).contains("ada_address"));
        }
        // The freed name can be registered again and is listed after bob, in stored order.
        register_committed("ada");
        Connection db;
        QCOMPARE(user_name_list(db), (std::vector<std::string>{"bob", "ada"}));
    }

    // Which slot already holds an entry's values, each compared as its column
    // stores it: what import asks before it stores an entry.
    void the_slot_holding_values_data()
    {
        // values are the slot's values after val_no, and holder is the expected slot id, with ""
        // for none. The rows expect each value to be compared as its column stores it: the integer
        // card_number matches "0042" against 42, but the text expiry keeps its zeros. Letter case
        // counts, a NULL matches "", and of two matching slots the first is returned.
        QTest::addColumn<Group>("group");
        QTest::addColumn<std::vector<std::string>>("values");
        QTest::addColumn<QString>("holder"); // empty: none
        using V = std::vector<std::string>;
        const Group payment = Group::payment;
        const Group address = Group::address;
        QTest::addRow("the same texts")
            << payment << V{"Visa", "42", "Ada", "01/30", "", ""} << "payment_options_2";
        QTest::addRow("a number typed with a leading zero")
            << payment << V{"Visa", "0042", "Ada", "01/30", "", ""} << "payment_options_2";
        QTest::addRow("a text column keeps its zero")
            << payment << V{"Visa", "42", "Ada", "001/30", "", ""} << "";
        QTest::addRow("another letter case") << payment << V{"visa", "42", "Ada", "01/30", "", ""} << "";
        QTest::addRow("the last column differs") << payment << V{"Visa", "42", "Ada", "01/30", "", "x"} << "";
        QTest::addRow("NULL as the empty text")
            << address << V{"Home", "1 Road", "", "Town", "", "", "7"} << "address_box_3";
        QTest::addRow("the first of two") << address << V{"Twice", "", "", "", "", "", ""} << "address_box_2";
    }
    void the_slot_holding_values()
    {
        QFETCH(Group, group);
        QFETCH(std::vector<std::string>, values);
        QFETCH(QString, holder);
        Work_Folder folder;
        register_committed("ada");
        Connection db;
        {
            Transaction transaction(db);
            // The stored slots are payment_options_2, a "Twice" pair in address_box_2 and
            // address_box_4, and address_box_3 with pin "007", which is stored as 7.
            save_slot(db, "ada", Group::payment, "payment_options_2", {"Visa", "42", "Ada", "01/30", "", ""});
            save_slot(db, "ada", Group::address, "address_box_2", {"Twice", "", "", "", "", "", ""});
            save_slot(db, "ada", Group::address, "address_box_3",
                      {"Home", "1 Road", "", "Town", "", "", "007"});
            save_slot(db, "ada", Group::address, "address_box_4", {"Twice", "", "", "", "", "", ""});
            transaction.commit();
        }
        // line_2 and district are made NULL directly. Values of "" must still match them.
        db.exec("UPDATE ada_address SET line_2 = NULL, district = NULL WHERE val_no = 'address_box_3'");
        // The search must not depend on which group the fixture wrote first, so a payment row also
        // finds nothing in address.
        const std::optional<std::string> found = slot_holding(db, "ada", group, values);
        QCOMPARE(QString::fromStdString(found.value_or("")), holder);
    }

    void a_write_left_uncommitted_is_rolled_back()
    {
        Work_Folder folder;
        register_committed("ada");
        {
            Connection db;
            // Both the save and the deletion run in one transaction that is never committed. Its
            // destructor must undo both.
            Transaction transaction(db);
            save_slot(db, "ada", Group::password, "data_1", {"site", "u", "p", "", ""});
            delete_account(db, "ada");
        }
        // The account and its untouched slot name must be there again on a fresh connection.
        Connection db;
        QCOMPARE(user_name_list(db), std::vector<std::string>{"ada"});
        QCOMPARE(feature_names(db, "ada", Group::password)[0], std::string("empty"));
    }

    void errors_carry_the_engine_message()
    {
        // With no file present, the connection creates an empty one, with no tables, which is what
        // makes every call below fail.
        Work_Folder folder(false);
        // No file yet: the first connection makes an empty one, owner-only.
        Connection db;
        struct stat st
        {
        };
        QCOMPARE(::stat("database.db", &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // message turns an Error into its reason, or "no error" if the operation returned.
        auto message = [&](auto&& operation) -> std::string {
            try {
                operation();
            } catch (const Error& e) {
                return e.reason();
            }
            return "no error";
        };
        QCOMPARE(message([&] { user_name_list(db); }), std::string("no such table: users_data"));
        QCOMPARE(message([&] { account_record(db, "a"); }), std::string("no such table: users_data"));
        // Missing vault tables are named from the user and group suffix, here a_payment and
        // a_address.
        QCOMPARE(message([&] { feature_names(db, "a", Group::payment); }),
                 std::string("no such table: a_payment"));
        QCOMPARE(message([&] { slot_row(db, "a", Group::address, "address_box_1"); }),
                 std::string("no such table: a_address"));
        // Registration must fail first on users_data, and the uncommitted Transaction is dropped
        // afterwards.
        QCOMPARE(message([&] {
                     Transaction transaction(db);
                     register_account(db, record_for("a"));
                 }),
                 std::string("no such table: users_data"));
        // An empty file must not count as provisioned.
        QVERIFY(!is_provisioned(db));
    }

    void a_held_write_lock_is_waited_for_then_reported()
    {
        Work_Folder folder;
        register_committed("ada");
        // holder's uncommitted save keeps the write lock for the rest of the test.
        Connection holder;
        Transaction holding(holder);
        save_slot(holder, "ada", Group::password, "data_1", {"held", "", "", "", ""});

        Connection db;
        // Others can still read while the lock is held...
        QCOMPARE(feature_names(db, "ada", Group::password)[0], std::string("empty"));
        // ...but a write waits a bounded time and then fails.
        QElapsedTimer timer;
        timer.start();
        std::string message;
        try {
            Transaction transaction(db);
            save_slot(db, "ada", Group::password, "data_2", {"late", "", "", "", ""});
            transaction.commit();
        } catch (const Error& e) {
            message = e.reason();
        }
        // The second writer must fail with the engine's lock message once its wait runs out.
        QCOMPARE(message, std::string("database is locked"));
        // Half of lock_wait_ms is a lower bound with room for timer slack, and it shows the writer
        // did wait.
        QVERIFY(timer.elapsed() >= lock_wait_ms / 2);
        // Committing releases holder's lock and keeps its save.
        holding.commit();
    }

    void log_writes_one_line_on_standard_output_data()
    {
        QTest::addColumn<std::string>("message");
        QTest::addColumn<std::string>("shown");
        // The newline inside a table name becomes \x0a, so the output stays on one line.
        QTest::addRow("line feed") << std::string("table \"a\nb_password\" already exists")
                                   << std::string("table \"a\\x0ab_password\" already exists\n");
        QTest::addRow("escape and bell, which would retitle the terminal")
            << std::string("no such table: \x1b]0;owned\x07_password")
            << std::string("no such table: \\x1b]0;owned\\x07_password\n");
        QTest::addRow("carriage return") << std::string("a\rb") << std::string("a\\x0db\n");
        // Both edges of the C1 controls: U+0080 and U+009F are escaped, U+00A0
        // (a no-break space) and U+007E are shown.
        QTest::addRow("C1 edges") << std::string("a\xc2\x80 b\xc2\x9f c\xc2\xa0 d~")
                                  << std::string("a\\u0080 b\\u009f c\xc2\xa0 d~\n");
    }

    // An engine message carries table names from the file; the window shows
    // the reason alone, as it works on database.db in its folder only.
    void log_writes_one_line_on_standard_output()
    {
        QFETCH(std::string, message);
        QFETCH(std::string, shown);
        // Captured_Output collects what is written to standard output while it exists.
        test_support::Captured_Output out;
        // The Error carries an engine kind, the message and the file name, and only the escaped
        // message is expected in the output.
        app::log(Error(Error::Kind::engine, message, "database.db"));
        QCOMPARE(out.text(), shown);
    }
};

// QTEST_MAIN supplies main, which runs every test slot of Test_Storage. The .moc include brings in
// the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(Test_Storage)
#include "test_storage.moc"
