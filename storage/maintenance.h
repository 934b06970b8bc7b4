#pragma once

#include "storage/database.h"
#include "storage/slots.h"

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// What the engine's integrity check finds wrong with the file; empty when it
// finds nothing.
std::vector<std::string> integrity_problems(Connection& db);

// The names of the file's tables, the engine's own left out.
std::vector<std::string> table_names(Connection& db);

struct Column
{
    std::string name;
    std::string type; // as declared
    bool operator==(const Column&) const = default;
};

// The columns of a table in stored order; none when there is no such table.
std::vector<Column> columns(Connection& db, std::string_view table);

// The number of rows of a table.
long long row_count(Connection& db, std::string_view table);

// What is wrong with a template table, the first fault found; empty when it
// has its columns and exactly its rows.
std::string template_fault(Connection& db, Group group);

// val_no of every row of one vault table, in stored order.
std::vector<std::string> vault_slot_ids(Connection& db, const std::string& user_name, Group group);

// Copies the whole database of source into target, a new empty database
// (such as Connection::in_memory()), as one consistent state, through the
// engine's online backup.
void copy_database(Connection& source, Connection& target);

} // namespace storage
