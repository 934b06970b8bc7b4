#include "cli/edit.h"

#include "app/passwords.h"
#include "cli/commands.h"
#include "cli/entries.h"
#include "cli/password.h"
#include "cli/printable.h"
#include "storage/vault.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace cli {

namespace {

using storage::Group;

// The process's status when the command did what it was asked; failures and
// command-line mistakes are thrown.
constexpr int status_done = 0;

const std::vector<std::string_view>& words(Group group)
{
    static const std::array<std::vector<std::string_view>, 3> all{{
        {"feature-name", "username", "password", "reference-1", "reference-2"},
        {"feature-name", "card-number", "name-on-card", "expiry-date", "username", "password"},
        {"feature-name", "address-line-1", "address-line-2", "town-city", "district", "state", "pin-code"},
    }};
    return all[static_cast<std::size_t>(group)];
}

// import's names for the columns of a password slot's CSV record.
struct Alias
{
    std::string_view word;
    std::optional<Group> group; // none: every group
    std::size_t field;
};
constexpr Alias aliases[] = {{"title", std::nullopt, 0},
                             {"name", std::nullopt, 0},
                             {"url", Group::password, 3},
                             {"notes", Group::password, 4}};

bool same_word(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string known_words(Group group)
{
    std::string text;
    for (std::string_view word : words(group))
        text += (text.empty() ? "" : ", ") + std::string(word);
    return text;
}

std::string changed_words(Group group, const std::vector<std::size_t>& changed)
{
    std::string text;
    for (std::size_t field : changed)
        text += (text.empty() ? "" : ", ") + field_word(group, field);
    return text;
}

// Stores values as the editor's Save stores its fields, inside the transaction
// begun, and commits; before is the row as it was. A field changed when it
// reads differently: an absent value and the empty text both read as nothing.
std::vector<std::size_t> store(storage::Connection& db, const std::string& user_name, Group group,
                               const std::string& slot, const storage::Row& before,
                               const std::vector<std::string>& values)
{
    storage::save_slot(db, user_name, group, slot, values);
    const auto after = storage::slot_record(db, user_name, group, slot);
    std::vector<std::size_t> changed;
    for (std::size_t field = 0; after && field < values.size(); ++field)
        if (before.text(field + 1) != after->text(field + 1))
            changed.push_back(field);
    db.commit();
    return changed;
}

// The slot's row, read in a transaction that holds the write lock until the
// change is committed.
storage::Row locked_row(storage::Connection& db, const std::string& user_name, Group group,
                        const std::string& slot)
{
    db.begin_immediate();
    auto row = storage::slot_record(db, user_name, group, slot);
    if (!row || row->size() != storage::shape(group).columns.size())
        throw Failure(user_name + " has no row " + slot + " of its shape; vaultwell-cli check says more");
    return *row;
}

struct Wanted
{
    std::size_t field;
    enum class From
    {
        command_line,
        prompt,
        generator
    } from;
    std::string value; // for the command line
};

std::size_t resolve(Group group, const std::string& slot, const std::string& word)
{
    const auto field = field_index(group, word);
    if (!field)
        throw Usage_Error("unknown field " + printable(word) + " of " + slot + "; its fields are " +
                          known_words(group));
    return *field;
}

std::vector<Wanted> wanted_fields(Group group, const std::string& slot, const Edit_Request& request)
{
    std::vector<Wanted> wanted;
    for (const std::string& pair : request.set) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            // Not repeated: it may be a value, such as a password given by mistake.
            throw Usage_Error("--set takes FIELD=VALUE, and one of its arguments has no =");
        const std::size_t field = resolve(group, slot, pair.substr(0, equals));
        if (is_secret_field(group, field))
            throw Usage_Error(field_word(group, field) +
                              " is never taken from the command line, where other processes can read it; "
                              "use --prompt " +
                              field_word(group, field) + " or --generate " + field_word(group, field));
        const std::string value = pair.substr(equals + 1);
        if (field == 0 && storage::counts_as_empty(value))
            throw Usage_Error("the feature name " + printable(value) + " would mark " + slot +
                              " as empty; vaultwell-cli clear empties a slot");
        wanted.push_back({field, Wanted::From::command_line, value});
    }
    for (const std::string& word : request.prompt)
        wanted.push_back({resolve(group, slot, word), Wanted::From::prompt, {}});
    for (const std::string& word : request.generate)
        wanted.push_back({resolve(group, slot, word), Wanted::From::generator, {}});
    if (wanted.empty())
        throw Usage_Error("nothing to change; give --set FIELD=VALUE, --prompt FIELD or --generate [FIELD]");
    if (request.draw_settings_given && request.generate.empty())
        throw Usage_Error("--option and --length go with --generate");
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (wanted[i].field == wanted[j].field)
                throw Usage_Error(field_word(group, wanted[i].field) + " is given twice");
    return wanted;
}

// One line of standard input, without its line end.
std::string input_line(const std::string& word)
{
    std::string line;
    if (!std::getline(std::cin, line) && line.empty())
        throw Failure("no value for " + word + " on standard input; nothing was changed");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string prompted(const std::string& word, const std::string& slot, bool from_input)
{
    if (from_input)
        return input_line(word);
    const std::string first = ask_without_echo("New " + word + " for " + slot + ": ");
    const std::string again = ask_without_echo("The same again: ");
    if (first != again)
        throw Failure("the two entries of " + word + " differ; nothing was changed");
    return first;
}

} // namespace

std::optional<Group> group_of_slot(std::string_view slot)
{
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            if (storage::slot_id(group, k) == slot)
                return group;
    return std::nullopt;
}

std::optional<std::size_t> field_index(Group group, std::string_view word)
{
    const auto& own = words(group);
    for (std::size_t i = 0; i < own.size(); ++i)
        if (same_word(own[i], word))
            return i;
    for (const Alias& alias : aliases)
        if ((!alias.group || *alias.group == group) && same_word(alias.word, word))
            return alias.field;
    const auto& columns = storage::shape(group).columns;
    for (std::size_t i = 1; i < columns.size(); ++i)
        if (same_word(columns[i], word))
            return i - 1;
    return std::nullopt;
}

std::string field_word(Group group, std::size_t index)
{
    return std::string(words(group).at(index));
}

bool is_secret_field(Group group, std::size_t index)
{
    return storage::shape(group).columns.at(index + 1) == "password";
}

std::vector<std::size_t> change_slot(storage::Connection& db, const std::string& user_name, Group group,
                                     const std::string& slot, const std::vector<Field_Value>& changes)
{
    const storage::Row before = locked_row(db, user_name, group, slot);
    std::vector<std::string> values;
    for (std::size_t column = 1; column < before.size(); ++column)
        values.push_back(before.text(column));
    // The editor of an empty slot opens with its fields blank, whatever the row holds.
    if (storage::counts_as_empty(values.front()))
        std::fill(values.begin() + 1, values.end(), std::string());
    bool named = false;
    for (const Field_Value& change : changes) {
        values.at(change.field) = change.value;
        named = named || change.field == 0;
    }
    if (storage::counts_as_empty(values.front())) {
        if (named)
            throw Failure("the feature name " + printable(values.front()) + " would mark " + slot +
                          " as empty; nothing was changed");
        throw Failure(slot + " is empty, and an empty slot's fields are never shown; name it with --set "
                             "feature-name=NAME; nothing was changed");
    }
    return store(db, user_name, group, slot, before, values);
}

std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot)
{
    const storage::Row before = locked_row(db, user_name, group, slot);
    return store(db, user_name, group, slot, before, storage::cleared_values(group));
}

namespace {

Group slot_group(const std::string& slot)
{
    const auto group = group_of_slot(slot);
    if (!group)
        throw Usage_Error("unknown slot " + printable(slot) +
                          "; the slots are data_1 to data_48, "
                          "payment_options_1 to payment_options_5, "
                          "address_box_1 to address_box_4");
    return *group;
}

// Asks the password and opens the folder's database as the program does,
// once the login check lets the account in; then runs change on it.
void with_account_to_change(const std::string& folder, const std::string& user_name,
                            const std::function<void(storage::Connection&)>& change)
{
    const std::string path = database_path(folder);
    require_database(path);
    const std::string password = ask_password(user_name);
    try {
        storage::Connection db(path);
        require_login(db, path, user_name, password);
        change(db);
    } catch (const storage::Error& e) {
        throw Failure(path + ": " + e.what() + "; nothing was changed");
    }
}

} // namespace

int edit_slot(const std::string& folder, const std::string& user_name, const std::string& slot,
              const Edit_Request& request)
{
    const Group group = slot_group(slot);
    const std::vector<Wanted> wanted = wanted_fields(group, slot, request);
    std::vector<std::size_t> changed;
    with_account_to_change(folder, user_name, [&](storage::Connection& db) {
        // Typed or drawn once the login is checked, and before the write lock is taken.
        const bool from_input = request.password_from_file_or_fd || !isatty(STDIN_FILENO);
        std::vector<Field_Value> changes;
        for (const Wanted& w : wanted) {
            const std::string word = field_word(group, w.field);
            switch (w.from) {
            case Wanted::From::command_line:
                changes.push_back({w.field, w.value});
                break;
            case Wanted::From::prompt:
                changes.push_back({w.field, prompted(word, slot, from_input)});
                break;
            case Wanted::From::generator:
                changes.push_back(
                    {w.field,
                     passwords::draw(passwords::alphabet(request.option), request.length).toStdString()});
                break;
            }
        }
        changed = change_slot(db, user_name, group, slot, changes);
    });
    // Field names only: a value may be a secret.
    std::cout << slot << " of " << printable(user_name) << ": "
              << (changed.empty() ? "nothing changed" : changed_words(group, changed) + " changed")
              << std::endl;
    return status_done;
}

int clear_slot_command(const std::string& folder, const std::string& user_name, const std::string& slot)
{
    const Group group = slot_group(slot);
    std::vector<std::size_t> changed;
    with_account_to_change(folder, user_name, [&](storage::Connection& db) {
        changed = clear_slot(db, user_name, group, slot);
    });
    std::cout << slot << " of " << printable(user_name) << ": "
              << (changed.empty() ? "clear already, nothing changed"
                                  : "cleared, " + changed_words(group, changed) + " changed")
              << std::endl;
    return status_done;
}

void fill_in_generated_field(const QString& command, QStringList& arguments)
{
    if (command != "edit")
        return;
    const QStringList valued{"--set", "--prompt", "--option", "--length", "--folder"};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--")
            return;
        if (valued.contains(arguments[i])) {
            ++i;
        } else if (arguments[i] == "--generate") {
            if (i + 1 == arguments.size() || arguments[i + 1].startsWith('-'))
                arguments.insert(i + 1, "password");
            ++i;
        }
    }
}

} // namespace cli
