/*
 * Account operations over the users_data table and each account's three vault tables, all through
 * one Connection. Passwords and answers are held only as secret_digest results: logins, password
 * checks and answer checks digest the typed text and compare it with the stored column, and
 * register_typed_account digests before register_account inserts. Writes call require_transaction
 * first, directly or through register_account, so the caller must hold a Transaction open; reads
 * need none. Listing users goes through user_name_list, which refuses a users_data that is not a
 * real table.
 */
#include "storage/accounts.h"

#include "storage/digest.h"
#include "storage/maintenance.h"
#include "storage/slots.h"

#include <algorithm>
#include <unordered_set>

namespace storage {

std::vector<std::string> user_name_list(Connection& db)
{
    // Read only as a table: the file may hold anything under that name. A
    // missing table is left to the engine's own message.
    if (std::string fault = table_kind_fault(db, "users_data");
        !fault.empty() && fault != missing_table("users_data"))
        throw Error(Error::Kind::shape, fault, db.path());
    std::vector<std::string> names;
    // Seen names by hash: a linear search per row grows with the square of the accounts.
    std::unordered_set<std::string> seen;
    for (const Row& row : user_rows(db, "SELECT username FROM users_data WHERE username IS NOT NULL")) {
        std::string name = row.text(0);
        // insert reports false for a name already seen, so only its first occurrence is kept, in
        // row order: rows a, b, a give a, b.
        if (seen.insert(name).second)
            names.push_back(std::move(name));
    }
    return names;
}

bool is_listed(Connection& db, const std::string& user_name)
{
    const std::vector<std::string> names = user_name_list(db);
    // Each call reads the whole list again, so a NULL username never matches because those rows
    // are left out.
    return std::ranges::find(names, user_name) != names.end();
}

std::optional<Account_Record> account_record(Connection& db, const std::string& user_name)
{
    // SELECT * is read by position: columns after the fourth are ignored, and any missing ones
    // become empty strings.
    auto row = db.first("SELECT * FROM users_data WHERE username = ?", {user_name});
    if (!row)
        return std::nullopt;
    Account_Record record;
    record.username = row->text(0);
    record.password = row->size() > 1 ? row->text(1) : "";
    record.first_name = row->size() > 2 ? row->text(2) : "";
    record.last_name = row->size() > 3 ? row->text(3) : "";
    return record;
}

Login_Check check_login(Connection& db, const std::string& user_name, const std::string& password)
{
    const std::string digest = secret_digest(password);
    Login_Check check;
    check.listed = is_listed(db, user_name);
    // A record found by the engine's = but differing in its bytes, as under a column collation, is
    // not taken as the account; listed is judged separately from the list.
    if (auto record = account_record(db, user_name); record && record->username == user_name) {
        check.password_matches = record->password == digest;
        check.account = std::move(record);
    }
    return check;
}

void register_account(Connection& db, const Account_Record& r)
{
    require_transaction(db);
    // The new vault is copied from the templates whole: one with a column
    // the program does not make is refused before it is read.
    for (Group group : all_groups) {
        const std::string table(shape(group).template_table);
        // A missing template is let through here, and the copy below then fails with the engine's
        // own message.
        if (std::string fault = table_kind_fault(db, table); !fault.empty() && fault != missing_table(table))
            throw Error(Error::Kind::shape, fault, db.path());
    }
    db.exec("INSERT INTO users_data (username, password, first_name, last_name, question_1, answer_1, "
            "question_2, answer_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {r.username, r.password, r.first_name, r.last_name, r.question_1, r.answer_1, r.question_2,
             r.answer_2});
    // Every vault table is created before any is filled. INSERT … SELECT * needs each vault table
    // to have its template's column count and order.
    for (Group group : all_groups)
        db.exec(vault_table_text(vault_table_name(r.username, group), group));
    for (Group group : all_groups)
        db.exec("INSERT INTO " + vault_table(r.username, group) + " SELECT * FROM " +
                std::string(shape(group).template_table));
}

void register_typed_account(Connection& db, Account_Record typed)
{
    // The digests replace the fields of the by-value copy, so the caller's record is left
    // unchanged.
    for (std::string* secret : {&typed.password, &typed.answer_1, &typed.answer_2})
        *secret = secret_digest(*secret);
    register_account(db, typed);
}

std::optional<Questions> security_questions(Connection& db, const std::string& user_name)
{
    auto row = db.first("SELECT question_1, question_2 FROM users_data WHERE username = ?", {user_name});
    if (!row)
        return std::nullopt;
    return Questions{row->text(0), row->text(1)};
}

void reset_password(Connection& db, const std::string& user_name, const std::string& new_password)
{
    require_transaction(db);
    db.exec("UPDATE users_data SET password = ? WHERE username = ?",
            {secret_digest(new_password), user_name});
}

std::optional<std::string> stored_password(Connection& db, const std::string& user_name)
{
    auto row = db.first("SELECT password FROM users_data WHERE username = ?", {user_name});
    // A NULL password counts as no stored password, so is_stored_password then returns false.
    if (!row || row->is_null(0))
        return std::nullopt;
    return row->text(0);
}

bool is_stored_password(const std::optional<std::string>& stored, const std::string& typed)
{
    return stored && secret_digest(typed) == *stored;
}

void delete_account(Connection& db, const std::string& user_name)
{
    require_transaction(db);
    db.exec("DELETE FROM users_data WHERE username = ?", {user_name});
    // DROP TABLE on a vault table that does not exist throws. The users_data row is already
    // deleted by then, inside the caller's transaction.
    for (Group group : {Group::password, Group::address, Group::payment})
        db.exec("DROP TABLE " + vault_table(user_name, group));
}

Answer_Matches answer_matches(Connection& db, const std::string& user_name, const std::string& answer_1,
                              const std::string& answer_2)
{
    auto row = db.first("SELECT answer_1, answer_2 FROM users_data WHERE username = ?", {user_name});
    if (!row)
        return {false, false};
    // A NULL stored answer never matches, even the digest of an empty typed answer.
    return {!row->is_null(0) && row->text(0) == secret_digest(answer_1),
            !row->is_null(1) && row->text(1) == secret_digest(answer_2)};
}

} // namespace storage
