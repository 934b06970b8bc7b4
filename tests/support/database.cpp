/*
 * Reads and writes the database through the program's own storage layer. Each function opens its
 * own Connection, so each sees what earlier calls committed. add_account registers the account
 * inside a Transaction committed at the end, with the password and both answers stored as digests.
 * The readers turn rows into plain strings for tests to compare.
 */
#include "tests/support/database.h"

#include "storage/accounts.h"
#include "storage/database.h"
#include "storage/digest.h"

namespace test_support {

void add_account(const std::string& user_name, const std::string& password, const std::string& first_name,
                 const std::string& last_name, const std::string& answer_1, const std::string& answer_2)
{
    storage::Connection db;
    storage::Transaction transaction(db);
    storage::register_account(db, {user_name, storage::secret_digest(password), first_name, last_name,
                                   "Favourite colour?", storage::secret_digest(answer_1), "Favourite drink?",
                                   storage::secret_digest(answer_2)});
    transaction.commit();
}

QStringList table_names()
{
    storage::Connection db;
    QStringList names;
    // sqlite_master lists the schema, and the filter keeps only tables, sorted by name.
    for (const storage::Row& row :
         db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names << QString::fromStdString(row.text(0));
    return names;
}

QStringList rows_of(const std::string& table)
{
    storage::Connection db;
    QStringList out;
    // The table name is quoted, and rowid order gives insertion order. A row ("ada", NULL) becomes
    // "ada | NULL".
    for (const storage::Row& row : db.query("SELECT * FROM " + storage::quoted(table) + " ORDER BY rowid")) {
        QStringList columns;
        for (std::size_t c = 0; c < row.size(); ++c)
            columns << (row.is_null(c) ? QStringLiteral("NULL") : QString::fromStdString(row.text(c)));
        out << columns.join(" | ");
    }
    return out;
}

QString stored(const std::string& column, const std::string& user_name)
{
    storage::Connection db;
    // The column goes into the statement as written, while the user name is a bound parameter.
    auto row = db.first("SELECT " + column + " FROM users_data WHERE username = ?", {user_name});
    return row ? QString::fromStdString(row->text(0)) : QStringLiteral("(none)");
}

QString integrity()
{
    storage::Connection db;
    // integrity_check always returns at least one row. Only the first is read: "ok", or the first
    // problem found.
    return QString::fromStdString(db.first("PRAGMA integrity_check")->text(0));
}

} // namespace test_support
