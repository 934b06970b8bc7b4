// Figure 3: each database operation as the screens run it, against the same
// statements on the C API, at 1, 100 and 1000 accounts.
#include "bench/fixtures.h"
#include "bench/suites.h"
#include "bench/table.h"

#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"
#include "storage/vault.h"

#include <string>
#include <vector>

namespace bench {

namespace {

using storage::Group;

// The one account that registration and deletion create and remove. The raw versions hard-code its
// table names ("bench_new_password" and the others), so a change here must change those strings as
// well.
const std::string new_user = "bench_new";

// Same fields as the fixture accounts; the password and both answers are stored as digests, not as
// text.
storage::Account_Record record_of(const std::string& name)
{
    return {name,
            storage::secret_digest(password),
            "Ada",
            "Lovelace",
            "Favourite colour?",
            storage::secret_digest("blue"),
            "Favourite drink?",
            storage::secret_digest("tea")};
}

// Five values in column order: fe_name, username, password, ref_1, ref_2. raw_slot_save binds them
// as ?1 to ?5.
const std::vector<std::string> saved_values{"mail", "ada@example.org", "s3cret!", "first ref", "second ref"};

// The operations as the screens run them, one connection each.
Operation login_check(const std::string& user)
{
    return timed([user] {
        // The connection is opened inside the timed span, so the cost of opening it is counted on
        // the program side, just as Raw's opening is on the floor side.
        storage::Connection db;
        auto names = storage::user_name_list(db);
        auto record = storage::account_record(db, user);
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(record);
    });
}

// The user argument is ignored: it always registers new_user. The scope closes the connection
// before stop(), so closing is timed. The untimed deletion afterwards lets the next repetition
// register the same name again.
Operation registration(const std::string&)
{
    return [record = record_of(new_user)](Stopwatch& watch) {
        watch.start();
        {
            storage::Connection db;
            storage::Transaction transaction(db);
            storage::register_account(db, record);
            transaction.commit();
        }
        watch.stop();
        delete_account(new_user);
    };
}

Operation label_refresh(const std::string& user)
{
    return timed([user] {
        storage::Connection db;
        auto names = storage::feature_names(db, user, Group::password);
        benchmark::DoNotOptimize(names);
    });
}

Operation slot_fetch(const std::string& user)
{
    return timed([user] {
        storage::Connection db;
        auto row = storage::slot_row(db, user, Group::password, "data_7");
        benchmark::DoNotOptimize(row);
    });
}

Operation slot_save(const std::string& user)
{
    return timed([user] {
        storage::Connection db;
        storage::Transaction transaction(db);
        storage::save_slot(db, user, Group::password, "data_7", saved_values);
        transaction.commit();
    });
}

// The account is registered before start(), so only the password lookup and the deleting
// transaction are measured.
Operation account_deletion(const std::string&)
{
    return [](Stopwatch& watch) {
        register_account(new_user);
        watch.start();
        storage::Connection db;
        auto stored = storage::stored_password(db, new_user);
        benchmark::DoNotOptimize(stored);
        storage::Transaction transaction(db);
        storage::delete_account(db, new_user);
        transaction.commit();
        watch.stop();
    };
}

// The same statements, written out, on a bare connection.
Operation raw_login_check(const std::string& user)
{
    return timed([user] {
        Raw db;
        benchmark::DoNotOptimize(db.rows("SELECT username FROM users_data"));
        // first_only is true, so only one row of the account's record is read, as a single-account
        // lookup needs.
        benchmark::DoNotOptimize(db.rows("SELECT * FROM users_data WHERE username = ?", {user}, true));
    });
}

// Does by hand what registration does: it inserts the user row, creates the three per-user tables,
// and fills each from its copy_ table, all in one BEGIN/COMMIT.
Operation raw_registration(const std::string&)
{
    return [r = record_of(new_user)](Stopwatch& watch) {
        watch.start();
        {
            Raw db;
            db.exec("BEGIN");
            db.exec(
                "INSERT INTO users_data (username, password, first_name, last_name, question_1, answer_1, "
                "question_2, answer_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {r.username, r.password, r.first_name, r.last_name, r.question_1, r.answer_1, r.question_2,
                 r.answer_2});
            db.exec("CREATE TABLE \"bench_new_password\" (val_no text, fe_name text, username text, password "
                    "text, ref_1 text, ref_2 text)");
            db.exec("CREATE TABLE \"bench_new_payment\" (val_no text, fe_name text, card_number integer, "
                    "name_on_card text, expiry_date text, username text, password text)");
            db.exec(
                "CREATE TABLE \"bench_new_address\" (val_no text, fe_name text, line_1 text, line_2 text, "
                "city text, district text, state text, pin_code integer)");
            db.exec("INSERT INTO \"bench_new_password\" SELECT * FROM copy_password");
            db.exec("INSERT INTO \"bench_new_payment\" SELECT * FROM copy_payment");
            db.exec("INSERT INTO \"bench_new_address\" SELECT * FROM copy_address");
            db.exec("COMMIT");
        }
        watch.stop();
        delete_account(new_user);
    };
}

Operation raw_label_refresh(const std::string& user)
{
    // The SQL text is built once, when the operation is made, so string building is outside every
    // timed call.
    return timed([sql = "SELECT fe_name FROM \"" + user + "_password\""] {
        Raw db;
        benchmark::DoNotOptimize(db.rows(sql));
    });
}

Operation raw_slot_fetch(const std::string& user)
{
    return timed([sql = "SELECT * FROM \"" + user + "_password\" WHERE val_no = ?"] {
        Raw db;
        benchmark::DoNotOptimize(db.rows(sql, {"data_7"}, true));
    });
}

Operation raw_slot_save(const std::string& user)
{
    // ?6 is val_no; the binding list is positional, so its order must follow ?1 to ?6.
    return timed([sql = "UPDATE \"" + user +
                        "_password\" SET fe_name = ?1, username = ?2, password = ?3, ref_1 = ?4, "
                        "ref_2 = ?5 WHERE val_no = ?6"] {
        const auto& v = saved_values;
        Raw db;
        db.exec("BEGIN");
        db.exec(sql, {v[0], v[1], v[2], v[3], v[4], "data_7"});
        db.exec("COMMIT");
    });
}

Operation raw_account_deletion(const std::string&)
{
    return [](Stopwatch& watch) {
        register_account(new_user);
        watch.start();
        Raw db;
        benchmark::DoNotOptimize(
            db.rows("SELECT password FROM users_data WHERE username = ?", {new_user}, true));
        db.exec("BEGIN");
        db.exec("DELETE FROM users_data WHERE username = ?", {new_user});
        db.exec("DROP TABLE \"bench_new_password\"");
        db.exec("DROP TABLE \"bench_new_address\"");
        db.exec("DROP TABLE \"bench_new_payment\"");
        db.exec("COMMIT");
        watch.stop();
    };
}

} // namespace

// Each operation pairs the program's factory with its floor's factory. Both are given
// account_name(count), the last account in the fixture; for count 100 that is "user_0100". 1.10 is
// passed to add_pair with each pair.
void add_storage_figures()
{
    using Make = Operation (*)(const std::string& user);
    const struct
    {
        const char* name;
        Make program;
        Make floor;
    } operations[] = {{"login check", login_check, raw_login_check},
                      {"registration", registration, raw_registration},
                      {"label refresh", label_refresh, raw_label_refresh},
                      {"slot fetch", slot_fetch, raw_slot_fetch},
                      {"slot save", slot_save, raw_slot_save},
                      {"account deletion", account_deletion, raw_account_deletion}};
    for (const auto& op : operations)
        for (int count : account_counts)
            add_pair(
                std::string(op.name) + ", " + accounts(count), 1.10,
                [count] { enter(folder_with_accounts(count)); }, op.program(account_name(count)),
                op.floor(account_name(count)));
}

} // namespace bench
