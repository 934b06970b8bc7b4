/*
 * Checks that each database operation of the storage layer either completes whole or leaves the
 * file as it was. It does so first under faults injected through faulty_vfs, and then under real
 * conditions: a lock held by another process, a garbage file, an empty file and a dropped vault
 * table. Each case starts from a fixture built by make_fixture, compares state() dumps before and
 * after, and runs integrity() on the file. outcome() reduces every run to the engine's message, or
 * an empty string on success, which is what the data tables list. faulty_vfs is installed once for
 * the run and disarmed after every test function.
 */
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "storage/provision.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/faulty_vfs.h"
#include "tests/support/work_folder.h"

#include <QFile>
#include <QTest>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storage;
using faulty_vfs::Fault;
using test_support::integrity;
using test_support::Work_Folder;

namespace {

// Every database operation of the program, each on its own connection as the
// program runs it, committing where the program commits.
struct Operation
{
    // The key used in data-row names and by operation() to find the entry.
    const char* name;
    std::function<void()> run;
};

const std::vector<Operation>& operations()
{
    // Built once on first call; every data function and test function sees the same eleven entries
    // in the same order.
    static const std::vector<Operation> list{
        {"login check",
         [] {
             Connection db;
             user_name_list(db);
             // Only reads, so nothing is committed.
             account_record(db, "ada");
         }},
        {"registration",
         [] {
             Connection db;
             Transaction transaction(db);
             register_account(db, {"cat", secret_digest("pw"), "Cat", "Stevens", "Q1?", secret_digest("a"),
                                   "Q2?", secret_digest("b")});
             transaction.commit();
         }},
        {"security questions",
         [] {
             Connection db;
             security_questions(db, "ada");
         }},
        {"answer check",
         [] {
             Connection db;
             answer_matches(db, "ada", "blue", "tea");
         }},
        {"password reset",
         [] {
             Connection db;
             Transaction transaction(db);
             reset_password(db, "ada", "new password");
             transaction.commit();
         }},
        {"account deletion",
         [] {
             Connection db;
             // The stored password is read on the same connection before the transaction opens, so
             // a fault may strike either the read or the deletion.
             stored_password(db, "ada");
             Transaction transaction(db);
             delete_account(db, "ada");
             transaction.commit();
         }},
        {"label refresh",
         [] {
             Connection db;
             feature_names(db, "ada", Group::payment);
         }},
        {"slot fetch",
         [] {
             Connection db;
             slot_row(db, "ada", Group::address, "address_box_2");
         }},
        {"password slot save",
         [] {
             Connection db;
             Transaction transaction(db);
             save_slot(db, "ada", Group::password, "data_7",
                       {"mail", "ada@example.org", "s3cret", "r1", "r2"});
             transaction.commit();
         }},
        {"payment slot save",
         [] {
             Connection db;
             Transaction transaction(db);
             save_slot(db, "ada", Group::payment, "payment_options_1",
                       {"visa", "4111 1111", "Ada", "12/30", "u", "p"});
             transaction.commit();
         }},
        {"address slot save",
         [] {
             Connection db;
             Transaction transaction(db);
             save_slot(db, "ada", Group::address, "address_box_2",
                       {"home", "1 Road", "", "Town", "D", "S", "007"});
             transaction.commit();
         }},
    };
    return list;
}

// Linear search by exact name; an unknown name throws logic_error, which fails the test function
// that asked.
const Operation& operation(const QString& name)
{
    for (const Operation& op : operations())
        if (name == op.name)
            return op;
    throw std::logic_error("no such operation");
}

// Everything the file holds, as text: schema and every row in stored order.
QString state()
{
    Connection db;
    QString out;
    // Ordered by name, so two dumps of equal files compare equal as text; each table contributes
    // its CREATE text and then its rows.
    for (const Row& table : db.query("SELECT name, sql FROM sqlite_master ORDER BY name")) {
        out += QString::fromStdString(table.text(1)) + "\n";
        for (const Row& row : db.query("SELECT * FROM " + storage::quoted(table.text(0)))) {
            for (std::size_t c = 0; c < row.size(); ++c)
                out += QString::fromStdString(row.is_null(c) ? "NULL" : "'" + row.text(c) + "'") + "|";
            out += "\n";
        }
    }
    return out;
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    // A leftover rollback journal beside the file could be rolled back into the restored bytes on
    // the next open, so it is removed before writing.
    QFile::remove(path + "-journal");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
}

// Runs an operation; the engine's message when it failed, "" when it succeeded.
QString outcome(const Operation& op)
{
    // Only storage Error is caught; any other exception escapes outcome and fails the test.
    try {
        op.run();
        return {};
    } catch (const Error& e) {
        return QString::fromUtf8(e.reason());
    }
}

QByteArray make_fixture()
{
    // A provisioned file with two accounts and one saved address slot for ada, so reads of that
    // slot find data; the returned bytes restore the file before each pass.
    provision("database.db");
    test_support::add_account("ada", "pw");
    test_support::add_account("bob", "pw");
    {
        Connection db;
        Transaction transaction(db);
        save_slot(db, "ada", Group::address, "address_box_2",
                  {"work", "2 Lane", "", "City", "", "", "12 34"});
        transaction.commit();
    }
    return read_file("database.db");
}

// A second process that holds the write lock of ./database.db until killed.
class Lock_Holder
{
public:
    Lock_Holder()
    {
        int ready[2];
        // The pipe lets the parent wait until the child really holds the lock.
        if (pipe(ready) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            // The child names the "unix" VFS rather than taking the process default, then opens a
            // write transaction and writes every users_data row back unchanged.
            sqlite3_open_v2("database.db", &db, SQLITE_OPEN_READWRITE, "unix");
            sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE users_data SET first_name = first_name", nullptr,
                         nullptr, nullptr);
            char c = 'x';
            (void)!write(ready[1], &c, 1);
            for (;;)
                pause();
        }
        char c = 0;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~Lock_Holder()
    {
        // SIGKILL ends the child without a commit; waitpid reaps it, and its file locks go with
        // the process.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

} // namespace

class Test_Faults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faulty_vfs::install(); }
    void cleanup() { faulty_vfs::disarm(); }

    // Every operation against every injected fault, at every point it can
    // strike: the file stays sound, the operation is whole or absent, and it
    // succeeds once the fault is lifted.
    void injected_faults_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("fault");
        // Eleven operations times six faults give 66 rows.
        for (const Operation& op : operations())
            for (Fault fault : {Fault::read_error, Fault::write_error, Fault::disk_full, Fault::sync_error,
                                Fault::busy, Fault::read_only})
                QTest::addRow("%s / %s", op.name, faulty_vfs::name(fault).c_str()) << op.name << int(fault);
    }
    void injected_faults()
    {
        QFETCH(QString, op);
        QFETCH(int, fault);
        const Operation& operation = ::operation(op);
        Work_Folder folder(false);
        const QByteArray fixture = make_fixture();
        // One clean run records the file before and after the operation, the only two states a
        // faulted run may end in.
        const QString before = state();
        QVERIFY(outcome(operation).isEmpty());
        const QString after = state();

        int failed_runs = 0;
        // Each pass restores the fixture and arms the fault with a larger skip, moving the point
        // where it strikes.
        for (int skip = 0; skip < 400; ++skip) {
            write_file("database.db", fixture);
            faulty_vfs::arm(Fault(fault), skip);
            QString message = outcome(operation);
            bool tripped = faulty_vfs::failures() > 0;
            faulty_vfs::disarm();

            // Whatever happened, the file must pass integrity().
            QCOMPARE(integrity(), QString("ok"));
            if (!message.isEmpty()) {
                ++failed_runs;
                // A failure that no injected fault caused fails the test on its own.
                QVERIFY2(tripped, qPrintable("failed with no fault: " + message));
                QCOMPARE(state(), before);
                // Lifted: the same operation now succeeds, whole.
                QCOMPARE(outcome(operation), QString());
                QCOMPARE(state(), after);
            } else
                QCOMPARE(state(), after);
            // The loop stops at the first pass where the fault did not trip; read_only is tried
            // for a single pass.
            if (!tripped || Fault(fault) == Fault::read_only)
                break;
        }
        // Every fault that touches this operation must have made it fail at least once;
        // reads never write or sync, and a read-only file still serves reads.
        const bool writes = after != before;
        const bool touches = Fault(fault) == Fault::read_error || Fault(fault) == Fault::busy || writes;
        QCOMPARE(failed_runs > 0, touches);
    }

    void real_conditions_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("message"); // "" when the operation succeeds
        // Four rows per operation, 44 in all.
        const QString locked = "database is locked";
        const QString garbage = "file is not a database";
        const QString users = "no such table: users_data";
        for (const Operation& op : operations()) {
            QString name = op.name;
            // Writers are picked by name: only they are expected to fail while another process
            // holds the write lock, and readers are expected to succeed.
            bool writes = name == "registration" || name == "password reset" || name == "account deletion" ||
                          name.endsWith("save");
            QTest::addRow("%s / locked by another process", op.name)
                << name << "locked" << (writes ? locked : "");
            // A garbage file is expected to make every operation fail with the same message.
            QTest::addRow("%s / garbage file", op.name) << name << "garbage" << garbage;
            // An empty file is expected to act as a database with no tables, so each row names the
            // first table the operation misses; users_data unless overridden below.
            QString empty_message = users;
            if (name == "label refresh")
                empty_message = "no such table: ada_payment";
            else if (name == "slot fetch" || name == "address slot save")
                empty_message = "no such table: ada_address";
            else if (name == "password slot save")
                empty_message = "no such table: ada_password";
            else if (name == "payment slot save")
                empty_message = "no such table: ada_payment";
            QTest::addRow("%s / unprovisioned empty file", op.name) << name << "empty" << empty_message;
            // Only operations that reach ada_payment are expected to fail once it is dropped;
            // missing stays empty, meaning success, for the rest.
            QString missing;
            if (name == "label refresh" || name == "payment slot save")
                missing = "no such table: ada_payment";
            else if (name == "account deletion")
                missing = "no such table: ada_payment";
            QTest::addRow("%s / missing payment table", op.name) << name << "missing table" << missing;
        }
    }
    void real_conditions()
    {
        QFETCH(QString, op);
        QFETCH(QString, condition);
        QFETCH(QString, message);
        const Operation& operation = ::operation(op);
        Work_Folder folder(false);
        make_fixture();
        if (condition == "garbage")
            write_file("database.db", QByteArray(4096, '\x5a'));
        else if (condition == "empty")
            write_file("database.db", QByteArray());
        else if (condition == "missing table") {
            Connection db;
            db.exec("DROP TABLE \"ada_payment\"");
        }
        const QByteArray bytes = read_file("database.db");
        // state() cannot read a garbage file, so before stays empty there and is never compared.
        QString before = condition == "garbage" ? QString() : state();

        std::unique_ptr<Lock_Holder> holder;
        if (condition == "locked")
            holder = std::make_unique<Lock_Holder>();
        QCOMPARE(outcome(operation), message);
        // Killing the holder before the checks lets integrity() and the retry run unblocked.
        holder.reset();

        // Garbage and empty files must come through byte for byte; no further checks apply to
        // them.
        if (condition == "garbage" || condition == "empty") {
            QCOMPARE(read_file("database.db"), bytes);
            return;
        }
        QCOMPARE(integrity(), QString("ok"));
        if (!message.isEmpty())
            QCOMPARE(state(), before);
        if (condition == "locked")
            QCOMPARE(outcome(operation), QString());
    }
};

QTEST_MAIN(Test_Faults)
#include "test_faults.moc"
