#pragma once

#include "storage/database.h"
#include "storage/slots.h"

#include <cstddef>
#include <string>
#include <vector>

// One slot changed from the command line, stored as its editor's Save
// stores it.
namespace cli {

// The editor label's word of a field.
std::string field_word(storage::Group group, std::size_t index);
// A field its editor masks: never taken from the command line, never printed.
bool is_secret_field(storage::Group group, std::size_t index);

struct Field_Value
{
    std::size_t field;
    std::string value;
};

// Within one transaction on an account whose login was checked: reads the
// slot as its editor opens it (an empty slot's fields blank), sets the
// fields given, stores every field with the editors' save and commits.
// Returns the fields whose stored value changed. A feature name that marks
// the slot empty, or a slot left empty with values of its own, is refused
// with Failure and nothing is stored.
std::vector<std::size_t> change_slot(storage::Connection& db, const std::string& user_name,
                                     storage::Group group, const std::string& slot,
                                     const std::vector<Field_Value>& changes);

// Within one transaction: stores what the editor's Clear then Save stores.
// Returns the fields whose stored value changed.
std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name,
                                    storage::Group group, const std::string& slot);

// The field words of changed, separated by ", ".
std::string changed_words(storage::Group group, const std::vector<std::size_t>& changed);

struct Slot;
// One line of what a command changed in a slot: field names only, as a value
// may be a secret.
void tell_changes(const Slot& slot, const std::string& user_name, const std::string& what);

} // namespace cli
