#pragma once

#include <QString>
#include <QStringList>
#include <string>

// What ./database.db holds, read and written as the program would.
namespace test_support {

// Registers an account in ./database.db as sign-up would.
void add_account(const std::string& user_name, const std::string& password,
                 const std::string& first_name = "Ada", const std::string& last_name = "Lovelace",
                 const std::string& answer_1 = "blue", const std::string& answer_2 = "tea");

// The tables of ./database.db, sorted by name.
QStringList table_names();

// Every row of a table in stored order, each as its columns' texts joined by " | ",
// NULL shown as "NULL".
QStringList rows_of(const std::string& table);

// The column of users_data for one user name, or "(none)" without a record.
QString stored(const std::string& column, const std::string& user_name);

// The engine's own check of ./database.db: "ok" when the file is sound.
QString integrity();

} // namespace test_support
