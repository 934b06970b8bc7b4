#pragma once

#include "storage/database.h"

#include <optional>
#include <string>
#include <vector>

namespace storage {

// One row of users_data, as stored: password and answers are secret digests.
struct Account_Record
{
    std::string username;
    std::string password;
    std::string first_name;
    std::string last_name;
    std::string question_1;
    std::string answer_1;
    std::string question_2;
    std::string answer_2;
};

// The distinct user names of users_data, in stored order. A NULL username
// (only a file changed by other means has one) names nobody and is left out.
// A users_data that is not a real table is an Error of its shape; at most
// users_row_limit rows are read.
std::vector<std::string> user_name_list(Connection& db);

// Whether user_name is in the user-name list, compared byte for byte.
bool is_listed(Connection& db, const std::string& user_name);

// The first record whose user name equals user_name; only its first four
// columns are taken, by position.
std::optional<Account_Record> account_record(Connection& db, const std::string& user_name);

// What the login check learns about a typed user name and password, from one
// read of the user-name list and one of the account record.
struct Login_Check
{
    bool listed = false;                   // the user name is in the user-name list
    std::optional<Account_Record> account; // its first record, when that record's user name is it exactly
    bool password_matches = false;         // the password's secret digest equals the record's
    bool granted() const { return account && password_matches; }
};

// The login check's reads and comparison; storage errors are thrown for the
// caller to handle as its own rules say.
Login_Check check_login(Connection& db, const std::string& user_name, const std::string& password);

// Inserts the record and creates the account's three vault tables filled from
// the template tables, inside the caller's Transaction.
void register_account(Connection& db, const Account_Record& record);

// The same from the password and answers in clear, which are digested here,
// so that every way of signing up stores them alike.
void register_typed_account(Connection& db, Account_Record typed);

struct Questions
{
    std::string question_1;
    std::string question_2;
};

// The security questions of the first record of user_name.
std::optional<Questions> security_questions(Connection& db, const std::string& user_name);

// Sets the password digest of user_name's records inside the caller's
// Transaction.
void reset_password(Connection& db, const std::string& user_name, const std::string& new_password);

// The stored password digest of the first record of user_name.
std::optional<std::string> stored_password(Connection& db, const std::string& user_name);

// Whether typed is the password whose digest is stored; never without one.
bool is_stored_password(const std::optional<std::string>& stored, const std::string& typed);

// Deletes user_name's records and drops its password, address and payment
// vault tables, in that order, inside the caller's Transaction.
void delete_account(Connection& db, const std::string& user_name);

struct Answer_Matches
{
    bool answer_1;
    bool answer_2;
};

// For each typed answer, whether its digest equals the stored one of the first
// record of user_name; neither matches when there is no such record.
Answer_Matches answer_matches(Connection& db, const std::string& user_name, const std::string& answer_1,
                              const std::string& answer_2);

} // namespace storage
