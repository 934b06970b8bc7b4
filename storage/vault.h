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

// The slot's values as an editor shows them (see slot_as_shown); none for a
// slot without a row.
std::vector<std::string> shown_slot(Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot);

// What another writer changed in the slot since an editor saw it: the slot's
// values as an editor shows them now (see slot_as_shown) when they differ
// from seen, what the editor last saw, and from values, what it is about to
// store (every column after val_no); nothing when they are the same as
// either, since then a save loses nothing. Read inside the caller's Transaction, which holds the write lock
// from its start, so that the row stays as compared until the save commits.
std::optional<std::vector<std::string>> slot_change(Connection& db, const std::string& user_name, Group group,
                                                    const std::string& slot,
                                                    const std::vector<std::string>& seen,
                                                    const std::vector<std::string>& values);

// The id of the first slot of the group whose columns after val_no hold
// values, each compared as its column stores it (a number typed as "007"
// matches the stored 7; NULL matches the empty text); nothing when none does.
std::optional<std::string> slot_holding(Connection& db, const std::string& user_name, Group group,
                                        const std::vector<std::string>& values);

// Writes every column after val_no (feature name first) of the slot's rows,
// inside the caller's Transaction. values.size() must be the group's column
// count less one.
void save_slot(Connection& db, const std::string& user_name, Group group, const std::string& slot,
               const std::vector<std::string>& values);

} // namespace storage
