#pragma once

#include "storage/database.h"
#include "storage/slots.h"

#include <optional>
#include <string>
#include <vector>

// The functions that read refuse a vault table that is not a real table of
// the program's making (a view, a generated column) with an Error of its
// shape, before any row is read. A save reads nothing first, so that its
// write lock is waited for as the first step of its transaction.
namespace storage {

// fe_name of every row of one vault table, in stored order (NULL as the empty text).
std::vector<std::string> feature_names(Connection& db, const std::string& user_name, Group group);

// All columns of the first row of the slot, as stored, in column order.
std::optional<Row> slot_record(Connection& db, const std::string& user_name, Group group,
                               const std::string& slot);

// All columns of the first row of the slot, as texts, in column order.
std::optional<std::vector<std::string>> slot_row(Connection& db, const std::string& user_name, Group group,
                                                 const std::string& slot);

// Writes every column after val_no (feature name first) of the slot's rows,
// inside the caller's Transaction. values.size() must be the group's column
// count less one.
void save_slot(Connection& db, const std::string& user_name, Group group, const std::string& slot,
               const std::vector<std::string>& values);

} // namespace storage
