// Two real program processes on one database file: while one holds the write
// lock (its "Success" box open, or a registration in flight), the other's
// writes wait for the lock, then fail with a storage error that loses nothing
// it cannot retry; no committed data is lost.
#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/vault.h"
#include "tests/support/database.h"
#include "tests/support/driver.h"
#include "tests/support/work_folder.h"

#include <QTest>
#include <QThread>

using namespace storage;
using test_support::integrity;
using test_support::Work_Folder;

namespace {

const QString success = "box\tinformation\tSuccess\tYou have successfully updated the data";
const QString changed_elsewhere =
    "box\terror\tNot Saved\tThis slot was changed by another program since the editor opened, so your change "
    "was not stored. The editor keeps what you typed: press Save again to store it over the other change.";
const QString signed_up = "box\tinformation\tSuccess Sign Up\tYou have successfully Signed Up";
const QStringList cat{"Cat", "Stevens", "cat", "moon shadow 1", "First pet?", "rex", "First car?", "mini"};
const QStringList kept_texts{"Shop", "ada", "shop pw 9", "", ""};

Group group_of(const QString& slot)
{
    return slot.startsWith("data_")     ? Group::password
           : slot.startsWith("payment") ? Group::payment
                                        : Group::address;
}

QStringList slot_texts(const QString& slot)
{
    Connection db;
    QStringList texts;
    const auto row = slot_row(db, "ada", group_of(slot), slot.toStdString());
    for (std::size_t i = 1; row && i < row->size(); ++i)
        texts << QString::fromStdString((*row)[i]);
    return texts;
}

// Texts for every field of a slot's editor, marked with who typed them.
QStringList texts_for(const QString& slot, const QString& who)
{
    const int fields = static_cast<int>(shape(group_of(slot)).columns.size()) - 1;
    QStringList texts{who + " " + slot};
    for (int i = 1; i < fields; ++i)
        texts << who + " field " + QString::number(i);
    return texts;
}

QStringList boxes(const QStringList& lines)
{
    return lines.filter(QRegularExpression("^box\t"));
}

bool has_account(const std::string& user)
{
    Connection db;
    return account_record(db, user).has_value();
}

} // namespace

class Test_Contention : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Work_Folder> folder;

    // A program logged in as ada, a save of slot open in an editor.
    std::unique_ptr<Driver> editing(const QString& slot, const QString& who)
    {
        auto program = std::make_unique<Driver>(folder->path());
        program->run({"login", "ada", "pw1"});
        program->run({"open", slot});
        program->run(QStringList{"fill"} + texts_for(slot, who));
        return program;
    }

private slots:
    void init()
    {
        folder = std::make_unique<Work_Folder>();
        test_support::add_account("ada", "pw1");
        Connection db;
        std::vector<std::string> values;
        for (const QString& t : kept_texts)
            values.push_back(t.toStdString());
        Transaction transaction(db);
        save_slot(db, "ada", Group::password, "data_48", values);
        transaction.commit();
    }

    void cleanup()
    {
        QCOMPARE(integrity(), "ok");
        QCOMPARE(slot_texts("data_48"), kept_texts);
        folder.reset();
    }

    void a_held_save_makes_the_other_write_fail_after_the_wait_data()
    {
        QTest::addColumn<QString>("slot");  // what the other program saves; empty: it signs up
        QTest::addColumn<QString>("error"); // the line its storage error brings

        const QString stops = "vaultwell: save: database is locked";
        QTest::addRow("the same password slot") << "data_1" << stops;
        QTest::addRow("another password slot") << "data_2" << stops;
        QTest::addRow("a payment slot") << "payment_options_1"
                                        << "database is locked";
        QTest::addRow("an address slot") << "address_box_3" << stops;
        QTest::addRow("a sign-up") << ""
                                   << "database is locked";
    }

    void a_held_save_makes_the_other_write_fail_after_the_wait()
    {
        QFETCH(QString, slot);
        QFETCH(QString, error);

        auto holder = editing("data_1", "A");
        holder->run({"pause", "box:Success"});
        QCOMPARE(holder->run({"save"}).constLast(), "paused\tbox:Success");

        std::unique_ptr<Driver> other;
        QStringList lines;
        if (slot.isEmpty()) {
            other = std::make_unique<Driver>(folder->path());
            lines = other->run(QStringList{"sign_up"} + cat);
        } else {
            other = editing(slot, "B");
            lines = other->run({"save"});
        }
        // It waited for the lock (the engine backs off up to about a second) before giving up.
        QVERIFY2(other->last_ms() >= 800, qPrintable(QString::number(other->last_ms())));
        QVERIFY2(lines.contains(error), qPrintable(lines.join('\n')));
        QCOMPARE(boxes(lines), QStringList());
        // Nothing of it is stored and nothing it typed is lost.
        const QStringList state = other->run({"state"});
        if (slot.isEmpty()) {
            QVERIFY(!has_account("cat"));
            QCOMPARE(state.filter("windows\t"), QStringList{"windows\tSign Up"});
            QCOMPARE(state.filter("sign_up\t"), QStringList{"sign_up\t" + cat.join('\t') + '\t' + cat[3]});
        } else {
            if (slot != "data_1")
                QCOMPARE(slot_texts(slot).first(), "empty");
            QVERIFY(state.constFirst().contains(group_of(slot) == Group::password ? "Store your passwords"
                                                : group_of(slot) == Group::payment
                                                    ? "Store your Payment Information"
                                                    : "Store your address"));
            QCOMPARE(state.filter("editor\t"), QStringList{"editor\t" + texts_for(slot, "B").join('\t')});
        }

        // The holder's save commits when its box goes; the other's retry then succeeds.
        QCOMPARE(holder->resume().constLast(), "ok");
        QCOMPARE(slot_texts("data_1"), texts_for("data_1", "A"));
        if (slot.isEmpty()) {
            QCOMPARE(boxes(other->run({"press_sign_up"})), QStringList{signed_up});
            QVERIFY(has_account("cat"));
        } else {
            if (slot == "data_1") {
                // The holder's save is a change the other program did not
                // see: it is told, and a second Save stores over it.
                QCOMPARE(boxes(other->run({"save"})), QStringList{changed_elsewhere});
                QCOMPARE(slot_texts(slot), texts_for(slot, "A"));
            }
            QCOMPARE(boxes(other->run({"save"})), QStringList{success});
            QCOMPARE(slot_texts(slot), texts_for(slot, "B"));
            if (slot != "data_1")
                QCOMPARE(slot_texts("data_1"), texts_for("data_1", "A"));
        }
        QCOMPARE(holder->quit(), 0);
        QCOMPARE(other->quit(), 0);
    }

    void a_hold_shorter_than_the_wait_lets_the_other_save_through()
    {
        auto holder = editing("data_1", "A");
        auto other = editing("data_2", "B");
        holder->run({"pause", "box:Success"});
        QCOMPARE(holder->run({"save"}).constLast(), "paused\tbox:Success");

        other->start({"save"});
        QThread::msleep(300); // the other program is now waiting for the lock
        QCOMPARE(holder->resume().constLast(), "ok");
        QCOMPARE(boxes(other->finish()), QStringList{success});

        QCOMPARE(slot_texts("data_1"), texts_for("data_1", "A"));
        QCOMPARE(slot_texts("data_2"), texts_for("data_2", "B"));
        QCOMPARE(holder->quit(), 0);
        QCOMPARE(other->quit(), 0);
    }

    void two_sign_ups_of_one_user_name_make_one_account()
    {
        Driver first(folder->path());
        Driver second(folder->path());
        // The first registration stops in flight, its account record written.
        first.run({"pause", "sql:CREATE TABLE"});
        QCOMPARE(first.run(QStringList{"sign_up"} + cat).constLast(), "paused\tsql:CREATE TABLE");

        // The second does not see the uncommitted record, so the name looks free,
        // but its registration cannot get the lock.
        QStringList other = cat;
        other[0] = "Kit";
        const QStringList lines = second.run(QStringList{"sign_up"} + other);
        QVERIFY2(lines.contains("database is locked"), qPrintable(lines.join('\n')));
        QCOMPARE(boxes(lines), QStringList());

        QCOMPARE(boxes(first.resume()), QStringList{signed_up});
        QCOMPARE(boxes(second.run({"press_sign_up"})),
                 QStringList{"box\terror\tError in Sign Up\tThe username already exists, Please Change"});

        Connection db;
        QCOMPARE(account_record(db, "cat")->first_name, std::string("Cat"));
        QCOMPARE(db.query("SELECT * FROM users_data WHERE username = 'cat'").size(), std::size_t{1});
        QCOMPARE(feature_names(db, "cat", Group::password).size(), std::size_t{48});
        QCOMPARE(first.quit(), 0);
        QCOMPARE(second.quit(), 0);
    }
};

QTEST_MAIN(Test_Contention)
#include "test_contention.moc"
