/*
 * Turns storage groups and their columns into the words the command line uses: group names, field
 * words for --field and show, and the header names that import accepts. fields_of pairs position i
 * of a group's names table with storage column i+1, so the field index is a position in both the
 * table and the shown values. The lookup functions build on that list. field_named folds ASCII
 * case and tries words and columns before import names, and resolve_field and field_words use it
 * to explain mistakes.
 */
#include "cli/vocabulary.h"

#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/output.h"
#include "core/printable.h"

#include <algorithm>

namespace cli {

namespace {

using storage::Group;

struct Field_Names
{
    std::string_view word;
    std::vector<std::string_view> import_names;
};

// Each group's fields in stored order after val_no: the editor's label as a
// word, and the names import reads for it in a header.
const std::vector<Field_Names>& names_of(Group group)
{
    // Table order has to follow the stored column order, because fields_of pairs entry i with
    // column i+1.
    static const std::vector<Field_Names> password{{"feature-name", {"title", "name"}},
                                                   {"username", {"username", "login_username"}},
                                                   {"password", {"password", "login_password"}},
                                                   {"reference-1", {"url", "login_uri"}},
                                                   {"reference-2", {"notes", "note", "extra"}}};
    static const std::vector<Field_Names> payment{{"feature-name", {"title", "name"}},
                                                  {"card-number", {}},
                                                  {"name-on-card", {}},
                                                  {"expiry-date", {}},
                                                  {"username", {}},
                                                  {"password", {}}};
    static const std::vector<Field_Names> address{{"feature-name", {"title", "name"}},
                                                  {"address-line-1", {}},
                                                  {"address-line-2", {}},
                                                  {"town-city", {}},
                                                  {"district", {}},
                                                  {"state", {}},
                                                  {"pin-code", {}}};
    // Any group other than password or payment gets the address table.
    return group == Group::password ? password : group == Group::payment ? payment : address;
}

std::string ascii_lower(std::string_view text)
{
    std::string lower(text);
    // Only A to Z are lowered; other bytes, including those of multibyte characters, stay as they
    // are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

std::string group_name(Group group)
{
    switch (group) {
    case Group::password:
        return "password";
    case Group::payment:
        return "payment";
    case Group::address:
        // Address breaks out to the return after the switch, which also covers any value outside
        // the three cases.
        break;
    }
    return "address";
}

std::optional<Group> group_named(std::string_view text)
{
    // The match is exact, so "Password" gives nullopt.
    for (Group group : storage::all_groups)
        if (group_name(group) == text)
            return group;
    return std::nullopt;
}

std::vector<Field> fields_of(Group group)
{
    const auto& names = names_of(group);
    const auto& columns = storage::shape(group).columns;
    std::vector<Field> fields;
    // The list stops at the shorter of the two: five names and four columns after val_no give four
    // fields.
    for (std::size_t i = 0; i < names.size() && i + 1 < columns.size(); ++i)
        fields.push_back({i, std::string(names[i].word), columns[i + 1]});
    return fields;
}

std::string field_word(Group group, std::size_t index)
{
    // at throws std::out_of_range for an index past the table.
    return std::string(names_of(group).at(index).word);
}

std::optional<Field> field_of_column(Group group, std::string_view column)
{
    for (const Field& field : fields_of(group))
        if (field.column == column)
            return field;
    return std::nullopt;
}

std::vector<std::string_view> import_names(Group group, std::size_t index)
{
    return names_of(group).at(index).import_names;
}

std::optional<Field> field_named(Group group, std::string_view word)
{
    const std::string wanted = ascii_lower(word);
    const std::vector<Field> fields = fields_of(group);
    // "URL" becomes "url", matches no password-group word, and if no column is named url it is
    // found in reference-1's import names by the second loop.
    for (const Field& field : fields)
        if (field.word == wanted || field.column == wanted)
            return field;
    // A second pass, so that a word or column always wins over an import name.
    for (const Field& field : fields)
        if (std::ranges::find(names_of(group)[field.index].import_names, wanted) !=
            names_of(group)[field.index].import_names.end())
            return field;
    return std::nullopt;
}

Field resolve_field(Group group, const std::string& word, const std::string& slot_id)
{
    if (const auto field = field_named(group, word))
        return *field;
    std::vector<std::string> words;
    for (const Field& field : fields_of(group))
        words.emplace_back(field.word);
    // For an empty slot_id the message reads "unknown field pin of an address slot; its fields
    // are" followed by the joined words.
    const std::string kind = (group == Group::address ? "an " : "a ") + group_name(group) + " slot";
    throw Usage_Error("unknown field " + word + " of " + (slot_id.empty() ? kind : slot_id + ", " + kind) +
                      "; its fields are " + join(words));
}

std::vector<std::string> field_words(Group group)
{
    std::vector<std::string> words;
    for (const Field& field : fields_of(group))
        words.emplace_back(field.word);
    // Import names not already listed follow the words. For the password group's five fields,
    // "username" and "password" are skipped as duplicates, so "title", "name", "login_username"
    // and the rest come after "reference-2".
    for (const Field& field : fields_of(group))
        for (std::string_view name : import_names(group, field.index))
            if (std::ranges::find(words, name) == words.end())
                words.emplace_back(name);
    return words;
}

bool is_secret(Group group, std::size_t index)
{
    // A field counts as secret only through its column name; at throws for an index past the
    // fields.
    return fields_of(group).at(index).column == "password";
}

std::vector<std::string> shown_values(Group group, const std::vector<std::string>& row)
{
    return storage::slot_as_shown(group, row);
}

std::string slot_label(const std::string& slot_id, const std::string& feature_name)
{
    // An id such as 3 with name "Mail" gives 3 "Mail"; the name passes through core::printable.
    return slot_id + " \"" + core::printable(feature_name) + "\"";
}

} // namespace cli
