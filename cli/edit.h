#pragma once

#include "cli/command_table.h"
#include "cli/folder.h"
#include "storage/database.h"
#include "storage/slots.h"

#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// edit and clear: one slot changed from the command line, stored as its
// editor's Save stores it.
namespace cli {

struct Field_Value
{
    std::size_t field; // a Field's index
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

// change_slot inside a transaction the caller began with begin_immediate(),
// so that it may choose the slot under the write lock.
std::vector<std::size_t> change_locked_slot(storage::Connection& db, const std::string& user_name,
                                            storage::Group group, const std::string& slot,
                                            const std::vector<Field_Value>& changes);

// Within one transaction: stores what the editor's Clear then Save stores.
// Returns the fields whose stored value changed.
std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name,
                                    storage::Group group, const std::string& slot);

// What the command line asks of edit.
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

// The values the request sets, as given, typed (the prompt names slot) or
// drawn; asked once the login is checked and before the write lock is taken.
std::vector<Field_Value> requested_values(storage::Group group, const std::string& slot,
                                          const Edit_Request& request);

int edit_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot,
              const Edit_Request& request);

int clear_slot_command(const Vault_Folder& folder, const std::string& user_name, const std::string& slot);

} // namespace cli
