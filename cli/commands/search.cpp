// search: the named slots whose name, username or first reference holds a text.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "storage/database.h"
#include "storage/vault.h"

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

namespace cli {

namespace {

bool contains_without_case(const std::string& text, const QString& wanted)
{
    // The text is converted from UTF-8 and compared with Qt's case-insensitive match instead of
    // bytes, so letters beyond ASCII match without regard to case.
    return QString::fromStdString(text).contains(wanted, Qt::CaseInsensitive);
}

// Whether the slot's feature name, username or first reference holds text.
bool slot_matches(storage::Connection& db, const std::string& user_name, const Slot& slot,
                  const QString& text)
{
    // The feature name is tested first, so a slot that matches by name needs no row read.
    if (contains_without_case(slot.name, text))
        return true;
    const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
    // A slot with no row simply does not match; search raises no error for it.
    if (!row)
        return false;
    const std::vector<std::string> values = shown_values(slot.group, *row);
    // A group without one of these columns skips that column.
    for (std::string_view column : {"username", "ref_1"})
        if (const auto field = field_of_column(slot.group, column);
            field && contains_without_case(values[field->index], text))
            return true;
    return false;
}

int search_slots(const Vault_Folder& folder, const std::string& user_name, const std::string& text, bool json)
{
    // TEXT is converted once here instead of once per slot.
    const QString wanted = QString::fromStdString(text);
    std::vector<Slot> found;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        for (const Slot& slot : named_slots_of(db, user_name))
            if (slot_matches(db, user_name, slot, wanted))
                found.push_back(slot);
    });
    print_slots(user_name, found, json);
    // Returns status::done even when nothing matched.
    return status::done;
}

} // namespace

Command search_command()
{
    return {"search",
            "list the named slots that hold TEXT",
            "Asks USER's password and lists, as list does, the named slots whose feature name, username or "
            "first "
            "reference contains TEXT, without regard to case. Reads only.",
            {user_argument(), {"TEXT", "The text to look for."}},
            {json_option()},
            Needs::account,
            [](const Invocation& call) {
                return search_slots(call.folder(), call.value(0), call.value(1), call.flag("json"));
            }};
}

} // namespace cli
