#pragma once

#include "cli/command_table.h"
#include "storage/database.h"
#include "storage/slots.h"

#include <cstddef>
#include <string>
#include <vector>

// One slot changed from the command line, stored as its editor's Save
// stores it.
namespace cli {

struct Field_Value
{
    std::size_t field; // a Field's index
    std::string value;
};

// The fields, by index, whose stored text reads differently from the typed
// one: a column that keeps numbers stores "0151" as 151. stored is the
// slot's row as read back, val_no first.
std::vector<std::size_t> stored_differently(const std::vector<std::string>& typed,
                                            const std::vector<std::string>& stored);

// What a command tells of such a field: pin-code "0151" is stored as 151
// (the column keeps numbers).
std::string stored_differently_notice(storage::Group group, std::size_t field, const std::string& typed,
                                      const std::string& stored);

// Within one transaction on an account whose login was checked: reads the
// slot as its editor opens it (an empty slot's fields blank), sets the
// fields given, stores every field with the editors' save and commits.
// Returns the fields whose stored value changed, and adds to notices, when
// given, stored_differently_notice of each field given that is stored
// differently from its typed value. A feature name that marks the slot
// empty, or a slot left empty with values of its own, is refused with
// Failure and nothing is stored.
std::vector<std::size_t> change_slot(storage::Connection& db, const std::string& user_name,
                                     storage::Group group, const std::string& slot,
                                     const std::vector<Field_Value>& changes,
                                     std::vector<std::string>* notices = nullptr);

// change_slot inside an immediate transaction the caller holds and commits,
// so that it may choose the slot under the write lock.
std::vector<std::size_t> change_locked_slot(storage::Connection& db, const std::string& user_name,
                                            storage::Group group, const std::string& slot,
                                            const std::vector<Field_Value>& changes,
                                            std::vector<std::string>* notices = nullptr);

// Prints each notice as one line on standard error.
void tell_notices(const std::vector<std::string>& notices);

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

// What the command line asks of a command that fills a slot's fields.
struct Edit_Request
{
    std::vector<std::string> set;      // FIELD=VALUE
    std::vector<std::string> prompt;   // FIELD
    std::vector<std::string> generate; // FIELD
    int option = 5;
    int length = 20;
    bool draw_settings_given = false; // --option or --length
};

// --set, --prompt, --generate, --option and --length, for every command
// that fills a slot's fields, and what they ask.
std::vector<Option> edit_options();
Edit_Request edit_request(const Invocation& call);

// The mistakes of the request found before the password is asked, as a
// Usage_Error: unknown or repeated fields, a secret given on the command
// line, nothing to change. slot names the slot in messages; empty, the group.
void check_edit_request(storage::Group group, const std::string& slot, const Edit_Request& request);

// The mistakes found without the slot's group, for a slot given by name,
// whose group is known only once the account is open: a secret in --set is
// refused when the word names a masked field in every group that knows it,
// before the password is asked and while the secret is still in the
// process's arguments.
void refuse_without_group(const Edit_Request& request);

// The values the request sets, as given, typed (the prompt names slot) or
// drawn; asked once the login is checked and before the write lock is taken.
std::vector<Field_Value> requested_values(storage::Group group, const std::string& slot,
                                          const Edit_Request& request);

} // namespace cli
