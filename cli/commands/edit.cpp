// edit: fields of one slot set from the command line, stored as the slot's editor saves them.
#include "cli/edit.h"
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/names.h"
#include "cli/status.h"
#include "storage/database.h"

#include <string>
#include <vector>

namespace cli {

namespace {

int edit_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              const Edit_Request& request)
{
    // A slot given by its id has its fields checked before the password is asked.
    if (const auto by_id = slot_by_id(slot_text))
        check_edit_request(by_id->group, by_id->id, request);
    else
        refuse_without_group(request);
    Slot slot;
    std::vector<std::size_t> changed;
    std::vector<std::string> notices;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            slot = resolve_slot(db, user_name, slot_text);
            // Typed or drawn once the login is checked, and before the write lock is taken.
            const std::vector<Field_Value> changes = requested_values(slot.group, slot.id, request);
            changed = change_slot(db, user_name, slot.group, slot.id, changes, &notices);
        },
        "; nothing was changed");
    tell_changes(slot, user_name,
                 changed.empty() ? "nothing changed" : changed_words(slot.group, changed) + " changed");
    tell_notices(notices);
    return status::done;
}

} // namespace

Command edit_command()
{
    return {
        "edit",
        "change fields of one slot",
        "Asks USER's password and sets the fields named of SLOT, keeping the others, as the slot's editor "
        "saves them, in one transaction. Fields: feature-name, then the editor's labels as words "
        "(username, password, reference-1, card-number, pin-code, ...), title, name, url and notes, or "
        "the column names. A password field is never taken from the command line, where other processes "
        "can read it: give it with --prompt or --generate. Prints the fields that changed, never a value. "
        "A feature name that marks the slot empty is refused.",
        {user_argument(), slot_argument()},
        edit_options(),
        Needs::account,
        [](const Invocation& call) {
            return edit_slot(call.folder(), call.value(0), call.value(1), edit_request(call));
        }};
}

} // namespace cli
