// add: the first empty slot of a group named and its fields set from the command line, as edit sets them.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/edit.h"
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/status.h"
#include "core/text.h"
#include "storage/database.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace cli {

namespace {

using storage::Group;

// How messages name the slot before it is chosen.
const std::string new_slot = "the new slot";

Group group_of(const std::string& text)
{
    if (const auto group = group_named(text))
        return *group;
    throw Usage_Error("unknown group " + text + "; use password, payment or address");
}

bool is_feature_name(Group group, const std::string& word)
{
    const auto field = field_named(group, word);
    return field && field->index == 0;
}

// A name of nothing but blanks leaves the slot's button without text.
bool blank(const std::string& name)
{
    return core::qt(name).trimmed().isEmpty();
}

const std::string name_needed = "add needs the new slot's name";
const std::string name_ways = "give --set feature-name=NAME or --prompt feature-name";

// A slot is added by its name: without one it would stay empty, and with a
// blank one its button would show no text.
void require_feature_name(Group group, const Edit_Request& request)
{
    std::vector<std::string> words = request.prompt;
    words.insert(words.end(), request.generate.begin(), request.generate.end());
    for (const std::string& pair : request.set) {
        const std::size_t equals = pair.find('=');
        const std::string word = pair.substr(0, equals);
        if (is_feature_name(group, word) && blank(pair.substr(equals + 1)))
            throw Usage_Error(name_needed + ", and the one given is blank: " + name_ways);
        words.push_back(word);
    }
    if (std::ranges::none_of(words, [&](const std::string& word) { return is_feature_name(group, word); }))
        throw Usage_Error(name_needed + ": " + name_ways);
}

// The id of the group's first empty slot; a full group is a Failure.
std::string first_empty_slot(storage::Connection& db, const std::string& user_name, Group group)
{
    for (const Slot& slot : slots_of(db, user_name, std::array{group}))
        if (!slot.named())
            return slot.id;
    throw Failure("every " + group_name(group) + " slot of " + user_name +
                  " is named; nothing was added (vaultwell-cli clear empties one)");
}

int add_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& group_text,
             const Edit_Request& request)
{
    const Group group = group_of(group_text);
    check_edit_request(group, new_slot, request);
    require_feature_name(group, request);
    std::string slot;
    std::vector<std::string> notices;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            // A full group is told before anything is typed; the values are
            // typed before the write lock is taken, and the slot is chosen
            // again under it, since another writer may have filled it meanwhile.
            const std::vector<Field_Value> values =
                requested_values(group, first_empty_slot(db, user_name, group), request);
            for (const Field_Value& value : values)
                if (value.field == 0 && blank(value.value))
                    throw Failure(name_needed + ", and the one typed is blank; nothing was added");
            storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
            slot = first_empty_slot(db, user_name, group);
            change_locked_slot(db, user_name, group, slot, values, &notices);
            transaction.commit();
        },
        "; nothing was added");
    std::cout << slot << std::endl;
    tell_notices(notices);
    return status::done;
}

} // namespace

Command add_command()
{
    return {"add",
            "fill the first empty slot of a group",
            "Asks USER's password and names the first empty slot of GROUP (password, payment or address), "
            "setting the fields given as edit sets them, in one transaction, then prints the slot's id. "
            "The feature name is required, and one of only blanks is refused. A password field is never "
            "taken from the command line: give it "
            "with --prompt or --generate. Exits 1 when every slot of the group is named.",
            {{"USER", "The account.", Kind::user},
             {"GROUP", "password, payment or address.", Kind::choice, {"password", "payment", "address"}}},
            edit_options(),
            Needs::account,
            [](const Invocation& call) {
                return add_slot(call.folder(), call.value(0), call.value(1), edit_request(call));
            }};
}

} // namespace cli
