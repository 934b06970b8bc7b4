#include "cli/names.h"

#include "cli/entries.h"
#include "cli/errors.h"
#include "storage/vault.h"

#include <QString>
#include <algorithm>
#include <array>
#include <utility>

namespace cli {

namespace {

using storage::Group;

// The editor's labels as words, in column order after val_no.
const std::vector<std::string>& editor_words(Group group)
{
    static const std::vector<std::string> password{"feature-name", "username", "password", "reference-1",
                                                   "reference-2"};
    static const std::vector<std::string> payment{"feature-name", "card-number", "name-on-card",
                                                  "expiry-date",  "username",    "password"};
    static const std::vector<std::string> address{
        "feature-name", "address-line-1", "address-line-2", "town-city", "district", "state", "pin-code"};
    return group == Group::password ? password : group == Group::payment ? payment : address;
}

// The names import reads for a column: the CSV header names, which name the
// password slot's fields; a title names the slot in every group.
std::vector<std::pair<std::string, std::string_view>> import_names(Group group)
{
    std::vector<std::pair<std::string, std::string_view>> names{{"title", "fe_name"}, {"name", "fe_name"}};
    if (group == Group::password)
        names.insert(names.end(), {{"url", "ref_1"},
                                   {"notes", "ref_2"},
                                   {"login_username", "username"},
                                   {"login_password", "password"},
                                   {"login_uri", "ref_1"},
                                   {"note", "ref_2"},
                                   {"extra", "ref_2"}});
    return names;
}

std::string ascii_lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

bool same_without_case(const std::string& a, const std::string& b)
{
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
    std::erase_if(members, [](const Slot& slot) { return !slot.named(); });
    return members;
}

std::optional<Slot> slot_by_id(const std::string& text)
{
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            if (storage::slot_id(group, k) == text)
                return Slot{group, k, text, {}};
    return std::nullopt;
}

Slot resolve_slot(storage::Connection& db, const std::string& user_name, const std::string& text)
{
    const std::vector<Slot> members = slots_of(db, user_name);
    if (const auto by_id = std::ranges::find(members, text, &Slot::id); by_id != members.end())
        return *by_id;
    std::vector<Slot> found;
    for (const Slot& slot : members)
        if (slot.named() && same_without_case(slot.name, text))
            found.push_back(slot);
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        throw Usage_Error("unknown slot " + text + ": no slot of " + user_name +
                          " has that id or name; the slots are " + slot_ranges() +
                          " (vaultwell-cli list names them)");
    std::vector<std::string> ids;
    for (const Slot& slot : found)
        ids.push_back(slot.id);
    throw Usage_Error(std::to_string(found.size()) + " slots of " + user_name + " are named " + text + ": " +
                      joined(ids) + "; name one by its id");
}

std::string slot_ranges()
{
    std::vector<std::string> ranges;
    for (Group group : storage::all_groups)
        ranges.push_back(storage::slot_id(group, 1) + " to " +
                         storage::slot_id(group, storage::shape(group).slot_count));
    return joined(ranges);
}

std::vector<Field> fields_of(Group group)
{
    std::vector<Field> fields;
    const auto& words = editor_words(group);
    for (std::size_t i = 0; i < words.size(); ++i)
        fields.push_back({i + 1, words[i]});
    return fields;
}

Field resolve_field(Group group, const std::string& word, const std::string& slot_id)
{
    const std::string wanted = ascii_lower(word);
    const auto& columns = storage::shape(group).columns;
    const auto field_of_column = [&](std::string_view column) {
        const auto at = static_cast<std::size_t>(std::ranges::find(columns, column) - columns.begin());
        return Field{at, editor_words(group)[at - 1]};
    };
    for (const Field& field : fields_of(group))
        if (field.word == wanted || columns[field.column] == wanted)
            return field;
    for (const auto& [name, column] : import_names(group))
        if (name == wanted)
            return field_of_column(column);
    throw Usage_Error("unknown field " + word + " of " + slot_id +
                      (group == Group::address ? ", an " : ", a ") + group_name(group) +
                      " slot; its fields are " + joined(editor_words(group)));
}

std::vector<std::string> field_words(Group group)
{
    std::vector<std::string> words = editor_words(group);
    for (const auto& [name, column] : import_names(group))
        words.push_back(name);
    return words;
}

bool is_password_column(Group group, std::size_t column)
{
    return storage::shape(group).columns[column] == "password";
}

} // namespace cli
