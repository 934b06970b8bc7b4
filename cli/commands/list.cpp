// list: an account's named slots, one line each.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "storage/database.h"

#include <string>
#include <vector>

namespace cli {

namespace {

// Reads inside with_account with read-only access and prints only after it returns; it always
// returns status::done, even when no slot is listed.
int list_slots(const Vault_Folder& folder, const std::string& user_name, bool all, bool json)
{
    std::vector<Slot> members;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        // Without --all only the named slots are fetched, and with it slots_of also brings the
        // empty ones.
        members = all ? slots_of(db, user_name) : named_slots_of(db, user_name);
    });
    print_slots(user_name, members, json);
    return status::done;
}

} // namespace

Command list_command()
{
    return {"list",
            "list the named slots of USER's vault",
            "Asks USER's password and prints one line per named slot, in slot order: its slot id, group and "
            "feature name, separated by tabs. Prints no field values. Reads only.",
            {user_argument()},
            {{"all", "List the empty slots too."}, json_option()},
            Needs::account,
            [](const Invocation& call) {
                // Value 0 is the USER argument, and the "all" and "json" flags pass straight
                // through.
                return list_slots(call.folder(), call.value(0), call.flag("all"), call.flag("json"));
            }};
}

} // namespace cli
