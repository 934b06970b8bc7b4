#pragma once

#include "storage/database.h"
#include "storage/slots.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace storage {

// What the engine's integrity check finds wrong with the file; empty when it
// finds nothing. A file with a generated column is not checked, and says so.
std::vector<std::string> integrity_problems(Connection& db);

// The names of the file's real tables, the engine's own and virtual tables
// left out.
std::vector<std::string> table_names(Connection& db);

// "NAME is missing": what table_kind_fault says of a table the file lacks.
std::string missing_table(std::string_view table);

// Empty when the file holds a real table of this name (compared as the engine
// compares table names); otherwise what it is instead: "NAME is missing", or
// "NAME is a view, not a table" and the like. A view or virtual table in the
// place of one of the program's tables is never read, since reading one can
// run for ever. A table with a generated or hidden column, or with a column
// whose declared default is longer than default_limit, is refused too, before
// any of its rows is read.
std::string table_kind_fault(Connection& db, std::string_view table);

// The most rows of users_data a user-name list reads, far above any real
// vault's accounts.
inline constexpr long long users_row_limit = 100'000;

// The rows a statement on users_data returns; an Error when there are more
// than users_row_limit.
std::vector<Row> user_rows(Connection& db, const std::string& statement);

// The longest declared default a column of one of the program's tables may
// have: the program declares none, and a larger one makes every row written
// before the column was added read larger than it is stored.
inline constexpr long long default_limit = 256;

struct Schema_Object
{
    std::string kind; // "view", "trigger" or "virtual table"
    std::string name;
};

// The views, triggers and virtual tables of the file, none of which the
// program makes, in the order they were made.
std::vector<Schema_Object> foreign_schema_objects(Connection& db);

// Whether two texts are the same but for the case of ASCII letters, as the
// engine compares table names and as declared types are read.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);

struct Column
{
    std::string name;
    std::string type; // as declared
    bool operator==(const Column&) const = default;
};

// The columns of a table in stored order; none when there is no such table.
std::vector<Column> columns(Connection& db, std::string_view table);

// What is wrong with a template table, the first fault found; empty when it
// is a real table with its columns in their order and exactly its rows: each
// row's val_no the slot's, its fe_name the empty marker and every other column
// NULL.
std::string template_fault(Connection& db, Group group);

// The statement that creates a vault table of a group as the program makes
// it, named table.
std::string vault_table_text(std::string_view table, Group group);

// The columns of the vault tables of a file whose text is exactly the one the
// program writes, read in one statement, so that the checks of many vault
// tables do not each ask the engine: looking one table up in its lists reads
// them all. Any other table is looked up on its own.
struct Table_Columns
{
    struct Column_Info
    {
        std::string name;
        std::string type;
        bool hidden = false; // hidden or generated
    };
    std::vector<Column_Info> columns; // in stored order
    std::string long_default;         // the first column whose declared default is longer than default_limit
};
using Known_Tables = std::unordered_map<std::string, Table_Columns>;

Known_Tables known_tables(Connection& db);

// What is wrong with one account's vault table of a group, the first fault
// found; empty when it is a real table with its columns and declared types in
// their order and one row for each slot, in slot order. A table in known is
// taken as known says it is, without asking the engine again.
std::string vault_fault(Connection& db, const std::string& user_name, Group group,
                        const Known_Tables* known = nullptr);

// One vault table's slots: for slot k at index k - 1, the texts of every
// column after val_no (NULL as the empty text).
using Slots = std::vector<std::vector<std::string>>;

// The slots of one account's vault table of a group, after the checks of
// vault_fault; an Error of the table's shape, with vault_fault's message,
// when one fails. The one place where slots are read for a comparison.
Slots vault_slots(Connection& db, const std::string& user_name, Group group,
                  const Known_Tables* known = nullptr);

// Copies the whole database of source into target, a new empty database
// (such as Connection::in_memory()), as one consistent state, through the
// engine's online backup.
void copy_database(Connection& source, Connection& target);

} // namespace storage
