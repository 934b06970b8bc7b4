#pragma once

#include <string>

namespace storage {

class Connection;

// What is wrong with users_data; empty when it is a real table with its eight
// columns in order.
std::string users_data_fault(Connection& db);

// Whether the file holds users_data with its eight columns and the three
// template tables with exactly their rows, all of them real tables, and no
// view, trigger or virtual table.
bool is_provisioned(Connection& db);

enum class Provision_Result
{
    created,
    already_provisioned
};

// Creates a provisioned database file at path, owner-only. An existing file is
// left as it is: already provisioned, or an Error that says why it was refused.
Provision_Result provision(const std::string& path);

} // namespace storage
