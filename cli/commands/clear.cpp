// clear: one slot emptied as its editor's Clear and Save empty it.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/edit.h"
#include "cli/names.h"
#include "cli/status.h"
#include "storage/database.h"

#include <string>
#include <vector>

namespace cli {

namespace {

// Empties the slot inside with_account with write access, then reports whether anything changed;
// the text "; nothing was changed" is handed to with_account along with the work.
int clear_slot_command(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text)
{
    // Both are declared outside the lambda so that tell_changes can still read them after
    // with_account has returned.
    Slot slot;
    std::vector<std::size_t> changed;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            slot = resolve_slot(db, user_name, slot_text);
            changed = clear_slot(db, user_name, slot.group, slot.id);
        },
        "; nothing was changed");
    // An empty changed list means the slot already held nothing to clear; otherwise changed_words
    // names the changed fields of the slot's group.
    tell_changes(slot, user_name,
                 changed.empty() ? "clear already, nothing changed"
                                 : "cleared, " + changed_words(slot.group, changed) + " changed");
    return status::done;
}

} // namespace

Command clear_command()
{
    return {"clear",
            "empty one slot as its editor's Clear and Save do",
            "Asks USER's password and stores in SLOT what its editor's Clear followed by Save stores: the "
            "feature name empty and every other field empty, in one transaction.",
            {user_argument(), slot_argument()},
            {},
            Needs::account,
            [](const Invocation& call) {
                // Values 0 and 1 are USER and SLOT, in the order of the argument list above.
                return clear_slot_command(call.folder(), call.value(0), call.value(1));
            }};
}

} // namespace cli
