// merge: an account's slots of another copy of database.db, such as a sync engine's conflict copy.
#include "cli/merge.h"
#include "cli/command_table.h"

namespace cli {

Command merge_command()
{
    return {
        "merge",
        "merge USER's slots in OTHER, such as a conflict copy",
        "Asks USER's password, checks it against the folder's database.db, and merges USER's slots in "
        "OTHER, another copy of database.db such as a sync engine's conflict copy, slot by slot in each "
        "group. Without --base: a slot empty here and named there is taken; named here and empty there is "
        "kept and reported; named differently in both is a conflict: ours is kept and OTHER's is stored, "
        "values unchanged, in the first empty slot of the group. Values already in a slot here are not "
        "stored again, so a second merge changes nothing. With --base, the copies' common ancestor, "
        "a slot changed only there is taken (a clear included), changed only here is kept, and changed "
        "differently on both sides is a conflict. A differing login row is reported, never applied; "
        "accounts only in OTHER are listed, not copied, and other accounts of OTHER that hold slots "
        "database.db lacks are named with their merge. OTHER or BASE that is database.db, or BASE that is "
        "OTHER, is refused. Stores everything in one transaction, or nothing "
        "when a conflict finds no empty slot. OTHER and BASE are only read. Prints slot ids and feature "
        "names, never a secret. Exits 3 when something of OTHER was left out.",
        {user_argument(), {"OTHER", "The other copy of database.db.", Kind::file}},
        {{"base", "The common ancestor of both copies, such as a backup taken after the last sync.",
          Kind::file, "BASE"},
         {"dry-run", "Print what would be done and change nothing."},
         json_option(),
         {"partial", "When a group has no room for every conflict, store what fits and list the rest."}},
        Needs::account,
        [](const Invocation& call) {
            return merge(call.folder(), {call.value(0), call.value(1), call.option("base"),
                                         call.flag("dry-run"), call.flag("json"), call.flag("partial")});
        }};
}

} // namespace cli
