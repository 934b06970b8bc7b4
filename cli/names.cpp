/*
 * Turns an account's stored feature names into Slot records and finds slots by id or by name.
 * slots_of walks the groups in order, numbers each group's names from 1 and pairs each with its
 * storage id. named_slots_of filters that walk, and resolve_slot searches it: first by exact id,
 * then by name without regard to case. slot_by_id reads no database, because it builds every
 * possible id from the groups' shapes. slot_ranges and join give resolve_slot the text of its
 * error messages.
 */
#include "cli/names.h"

#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/output.h"
#include "storage/vault.h"

#include <QString>
#include <algorithm>

namespace cli {

namespace {

using storage::Group;

bool same_without_case(const std::string& a, const std::string& b)
{
    // Both sides are converted to QString so that case folding covers Unicode letters as well as
    // ASCII; "Mail" and "MAIL" compare equal.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<Slot> slots_of(storage::Connection& db, const std::string& user_name,
                           std::span<const storage::Group> groups)
{
    std::vector<Slot> members;
    for (Group group : groups) {
        const auto names = storage::feature_names(db, user_name, group);
        for (std::size_t k = 0; k < names.size(); ++k) {
            // Numbers start at 1, so the name at index 0 of a group becomes that group's slot 1.
            const int number = static_cast<int>(k) + 1;
            members.push_back({group, number, storage::slot_id(group, number), names[k]});
        }
    }
    return members;
}

std::vector<Slot> named_slots_of(storage::Connection& db, const std::string& user_name,
                                 std::span<const storage::Group> groups)
{
    std::vector<Slot> members = slots_of(db, user_name, groups);
    // The filter runs after the full walk, so each kept slot keeps the number and id it had there,
    // gaps included.
    std::erase_if(members, [](const Slot& slot) { return !slot.named(); });
    return members;
}

std::optional<Slot> slot_by_id(const std::string& text)
{
    // Every id of every group is built and compared in turn, and only an exact match counts; the
    // Slot returned has an empty name because nothing is read.
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            if (storage::slot_id(group, k) == text)
                return Slot{group, k, text, {}};
    return std::nullopt;
}

Slot resolve_slot(storage::Connection& db, const std::string& user_name, const std::string& text)
{
    // The default span covers all groups, so every slot of the account is a candidate.
    const std::vector<Slot> members = slots_of(db, user_name);
    // An exact id wins before any name is compared, so a slot whose feature name equals another
    // slot's id is never reached by that name.
    if (const auto by_id = std::ranges::find(members, text, &Slot::id); by_id != members.end())
        return *by_id;
    std::vector<Slot> found;
    for (const Slot& slot : members)
        if (slot.named() && same_without_case(slot.name, text))
            found.push_back(slot);
    // Exactly one case-insensitive match resolves; no match and several matches both end in a
    // Usage_Error below.
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        throw Usage_Error("unknown slot " + text + ": no slot of " + user_name +
                          " has that id or name; the slots are " + slot_ranges() +
                          " (vaultwell-cli list names them)");
    // Every matching id goes into the message, so the user can repeat the command with one of
    // them.
    std::vector<std::string> ids;
    for (const Slot& slot : found)
        ids.push_back(slot.id);
    throw Usage_Error(std::to_string(found.size()) + " slots of " + user_name + " are named " + text + ": " +
                      join(ids) + "; name one by its id");
}

std::string slot_ranges()
{
    // One "first to last" range per group, each built from slot 1 and the group's slot_count,
    // joined with commas.
    std::vector<std::string> ranges;
    for (Group group : storage::all_groups)
        ranges.push_back(storage::slot_id(group, 1) + " to " +
                         storage::slot_id(group, storage::shape(group).slot_count));
    return join(ranges);
}

} // namespace cli
