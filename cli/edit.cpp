#include "cli/edit.h"

#include "cli/account.h"
#include "cli/entries.h"
#include "cli/names.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/generator.h"
#include "core/printable.h"
#include "storage/vault.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace cli {

namespace {

using storage::Group;

std::string changed_words(Group group, const std::vector<std::size_t>& changed)
{
    std::string text;
    for (std::size_t field : changed)
        text += (text.empty() ? "" : ", ") + field_word(group, field);
    return text;
}

// Stores values as the editor's Save stores its fields, inside the caller's
// transaction; before is the row as it was. A field changed when it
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
    return changed;
}

// The slot's row, read in the caller's transaction, which holds the write
// lock until the change is committed.
storage::Row locked_row(storage::Connection& db, const std::string& user_name, Group group,
                        const std::string& slot)
{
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
    return resolve_field(group, word, slot).column - 1;
}

Usage_Error secret_refused(const std::string& word)
{
    return Usage_Error(word +
                       " is never taken from the command line, where other processes can read it; "
                       "use --prompt " +
                       word + " or --generate " + word);
}

Usage_Error nothing_to_change()
{
    return Usage_Error("nothing to change; give --set FIELD=VALUE, --prompt FIELD or --generate [FIELD]");
}

Usage_Error draw_settings_alone()
{
    return Usage_Error("--option and --length go with --generate");
}

// The mistakes found without the slot's group, for a slot given by name,
// whose group is known only once the account is open: a secret in --set is
// refused when the word names a masked field in every group that knows it,
// before the password is asked and while the secret is still in the
// process's arguments.
void refuse_without_group(const Edit_Request& request)
{
    for (const std::string& pair : request.set) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            throw Usage_Error("--set takes FIELD=VALUE, and one of its arguments has no =");
        std::string secret_word;
        bool known = false;
        bool always_secret = true;
        for (Group group : storage::all_groups) {
            std::size_t field = 0;
            try {
                field = resolve(group, "", pair.substr(0, equals));
            } catch (const Usage_Error&) {
                continue;
            }
            known = true;
            if (is_secret_field(group, field))
                secret_word = field_word(group, field);
            else
                always_secret = false;
        }
        if (known && always_secret)
            throw secret_refused(secret_word);
    }
    if (request.set.empty() && request.prompt.empty() && request.generate.empty())
        throw nothing_to_change();
    if (request.draw_settings_given && request.generate.empty())
        throw draw_settings_alone();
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
            throw secret_refused(field_word(group, field));
        const std::string value = pair.substr(equals + 1);
        if (field == 0 && storage::counts_as_empty(value))
            throw Usage_Error("the feature name " + core::printable(value) + " would mark " + slot +
                              " as empty; vaultwell-cli clear empties a slot");
        wanted.push_back({field, Wanted::From::command_line, value});
    }
    for (const std::string& word : request.prompt)
        wanted.push_back({resolve(group, slot, word), Wanted::From::prompt, {}});
    for (const std::string& word : request.generate)
        wanted.push_back({resolve(group, slot, word), Wanted::From::generator, {}});
    if (wanted.empty())
        throw nothing_to_change();
    if (request.draw_settings_given && request.generate.empty())
        throw draw_settings_alone();
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (wanted[i].field == wanted[j].field)
                throw Usage_Error(field_word(group, wanted[i].field) + " is given twice");
    return wanted;
}

// One line of standard input, without its line end.
std::string input_line(const std::string& word)
{
    auto line = read_line(STDIN_FILENO, word, "standard input");
    if (!line)
        throw Failure("no value for " + word + " on standard input; nothing was changed");
    return std::move(*line);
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

std::string field_word(Group group, std::size_t index)
{
    return fields_of(group)[index].word;
}

bool is_secret_field(Group group, std::size_t index)
{
    return is_password_column(group, index + 1);
}

std::vector<std::size_t> change_slot(storage::Connection& db, const std::string& user_name, Group group,
                                     const std::string& slot, const std::vector<Field_Value>& changes)
{
    storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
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
            throw Failure("the feature name " + core::printable(values.front()) + " would mark " + slot +
                          " as empty; nothing was changed");
        throw Failure(slot + " is empty, and an empty slot's fields are never shown; name it with --set "
                             "feature-name=NAME; nothing was changed");
    }
    std::vector<std::size_t> changed = store(db, user_name, group, slot, before, values);
    transaction.commit();
    return changed;
}

std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot)
{
    storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
    const storage::Row before = locked_row(db, user_name, group, slot);
    std::vector<std::size_t> changed =
        store(db, user_name, group, slot, before, storage::cleared_values(group));
    transaction.commit();
    return changed;
}

namespace {

// One line of what a command changed in a slot: field names only, as a value
// may be a secret.
void tell_changes(const Slot& slot, const std::string& user_name, const std::string& what)
{
    std::cout << slot.id << " of " << core::printable(user_name) << ": " << what << std::endl;
}

} // namespace

int edit_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              const Edit_Request& request)
{
    // A slot given by its id has its fields checked before the password is asked.
    if (const auto by_id = slot_by_id(slot_text))
        wanted_fields(by_id->group, by_id->id, request);
    else
        refuse_without_group(request);
    Slot slot;
    std::vector<std::size_t> changed;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            slot = resolve_slot(db, user_name, slot_text);
            const std::vector<Wanted> wanted = wanted_fields(slot.group, slot.id, request);
            // Typed or drawn once the login is checked, and before the write lock is taken.
            const bool from_input = standard_input_is_free() || !isatty(STDIN_FILENO);
            std::vector<Field_Value> changes;
            for (const Wanted& w : wanted) {
                const std::string word = field_word(slot.group, w.field);
                switch (w.from) {
                case Wanted::From::command_line:
                    changes.push_back({w.field, w.value});
                    break;
                case Wanted::From::prompt:
                    changes.push_back({w.field, prompted(word, slot.id, from_input)});
                    break;
                case Wanted::From::generator:
                    changes.push_back({w.field, core::generator::draw(
                                                    core::generator::alphabet(request.option), request.length)
                                                    .toStdString()});
                    break;
                }
            }
            changed = change_slot(db, user_name, slot.group, slot.id, changes);
        },
        "; nothing was changed");
    tell_changes(slot, user_name,
                 changed.empty() ? "nothing changed" : changed_words(slot.group, changed) + " changed");
    return status::done;
}

int clear_slot_command(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text)
{
    Slot slot;
    std::vector<std::size_t> changed;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            slot = resolve_slot(db, user_name, slot_text);
            changed = clear_slot(db, user_name, slot.group, slot.id);
        },
        "; nothing was changed");
    tell_changes(slot, user_name,
                 changed.empty() ? "clear already, nothing changed"
                                 : "cleared, " + changed_words(slot.group, changed) + " changed");
    return status::done;
}

} // namespace cli
