#include "cli/view.h"

#include "core/passwords.h"
#include "cli/commands.h"
#include "cli/entries.h"
#include "cli/password.h"
#include "core/printable.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <algorithm>
#include <iostream>

namespace cli {

namespace {

using storage::Group;

struct Slot
{
    Group group;
    std::string id;
};

std::optional<Slot> find_slot(const std::string& id)
{
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            if (storage::slot_id(group, k) == id)
                return Slot{group, id};
    return std::nullopt;
}

std::string slot_ranges()
{
    std::string text;
    for (Group group : storage::all_groups) {
        const int count = storage::shape(group).slot_count;
        text +=
            (text.empty() ? "" : ", ") + storage::slot_id(group, 1) + " to " + storage::slot_id(group, count);
    }
    return text;
}

// The group's fields as export names them: every column after val_no.
std::vector<std::string> field_names(Group group)
{
    const auto& columns = storage::shape(group).columns;
    return {columns.begin() + 1, columns.end()};
}

bool is_password_field(const std::string& name)
{
    return name == "password";
}

} // namespace

void with_account(const std::string& folder, const std::string& user_name,
                  const std::function<void(storage::Connection&)>& read)
{
    const std::string path = database_path(folder);
    require_database(path);
    const std::string password = ask_password(user_name);
    try {
        storage::Connection db(path, storage::Access::read_only);
        require_login(db, path, user_name, password);
        read(db);
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what());
    }
}

int generate(int option, int length)
{
    std::cout << passwords::draw(passwords::alphabet(option), length).toStdString() << std::endl;
    return 0;
}

int list_slots(const std::string& folder, const std::string& user_name, bool all)
{
    std::string out;
    with_account(folder, user_name, [&](storage::Connection& db) {
        for (Group group : storage::all_groups) {
            const auto names = storage::feature_names(db, user_name, group);
            for (std::size_t k = 0; k < names.size(); ++k)
                if (all || !storage::counts_as_empty(names[k]))
                    out += storage::slot_id(group, static_cast<int>(k) + 1) + '\t' + group_name(group) +
                           '\t' + printable(names[k]) + '\n';
        }
    });
    std::cout << out << std::flush;
    return 0;
}

int show_slot(const std::string& folder, const std::string& user_name, const std::string& slot_id,
              bool show_password, const std::optional<std::string>& field)
{
    const auto slot = find_slot(slot_id);
    if (!slot)
        throw Usage_Error("unknown slot " + printable(slot_id) + "; the slots are " + slot_ranges());
    const std::vector<std::string> fields = field_names(slot->group);
    const auto wanted = field ? std::ranges::find(fields, *field) : fields.end();
    if (field && wanted == fields.end()) {
        std::string known;
        for (const std::string& name : fields)
            known += (known.empty() ? "" : ", ") + name;
        throw Usage_Error("unknown field " + printable(*field) + " of " + slot_id + "; its fields are " +
                          known);
    }

    std::vector<std::string> values(fields.size());
    with_account(folder, user_name, [&](storage::Connection& db) {
        const auto row = storage::slot_row(db, user_name, slot->group, slot->id);
        if (!row)
            throw Failure(user_name + " has no row " + slot->id + "; vaultwell-cli check says more");
        for (std::size_t i = 0; i < fields.size() && i + 1 < row->size(); ++i)
            values[i] = (*row)[i + 1];
        // An empty slot holds nothing yet, as the editor shows it: only its name.
        if (storage::counts_as_empty(values[0]))
            std::fill(values.begin() + 1, values.end(), std::string());
    });

    if (field) {
        std::cout << printable(values[static_cast<std::size_t>(wanted - fields.begin())]) << std::endl;
        return 0;
    }
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += fields[i] + ": " +
               (is_password_field(fields[i]) && !show_password ? std::string("********")
                                                               : printable(values[i])) +
               '\n';
    std::cout << out << std::flush;
    return 0;
}

} // namespace cli
