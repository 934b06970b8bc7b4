// edit: fields of one slot set from the command line, stored as the slot's editor saves them.
#include "cli/edit.h"
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/generator.h"
#include "core/printable.h"
#include "storage/database.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace cli {

namespace {

using storage::Group;

// What the command line asks of edit.
struct Edit_Request
{
    std::vector<std::string> set;      // FIELD=VALUE
    std::vector<std::string> prompt;   // FIELD
    std::vector<std::string> generate; // FIELD
    int option = 5;
    int length = 20;
    bool draw_settings_given = false; // --option or --length
};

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

} // namespace

Command edit_command()
{
    return {
        "edit",
        "change fields of one slot",
        "Asks USER's password and sets the fields named of SLOT, keeping the others, as the slot's editor "
        "saves them, in one transaction. Fields: feature-name, then the editor's labels as words "
        "(username, password, reference-1, card-number, pin-code, ...), title, name, url and notes, or "
        "the column names. A password field is never taken from the command line, where other processes "
        "can read it: give it with --prompt or --generate. Prints the fields that changed, never a value. "
        "A feature name that marks the slot empty is refused.",
        {user_argument(), slot_argument()},
        {{"set", "Set FIELD to VALUE; may be given more than once.", Kind::text, "FIELD=VALUE"},
         {"prompt",
          "Ask FIELD's value twice without echo on the terminal, or read it as one line of standard input "
          "when the password came from --password-file or --password-fd, or standard input is not a "
          "terminal; may be given more than once.",
          Kind::field, "FIELD"},
         {"generate",
          "Store a password drawn as generate draws it in FIELD (alone: password).",
          Kind::field,
          "FIELD",
          {},
          "password"},
         {"option",
          "The generator's alphabet, 1 to 5 (default: 5).",
          Kind::choice,
          "N",
          {"1", "2", "3", "4", "5"}},
         {"length", "The generated password's length, 5 to 500 (default: 20).", Kind::number, "L"}},
        Needs::account,
        [](const Invocation& call) {
            Edit_Request request;
            for (const QString& v : call.parser.values("set"))
                request.set.push_back(v.toStdString());
            for (const QString& v : call.parser.values("prompt"))
                request.prompt.push_back(v.toStdString());
            for (const QString& v : call.parser.values("generate"))
                request.generate.push_back(v.toStdString());
            request.option = whole_number(call, "option", 5, 1, 5);
            request.length = whole_number(call, "length", 20, 5, 500);
            request.draw_settings_given = call.flag("option") || call.flag("length");
            return edit_slot(call.folder(), call.value(0), call.value(1), request);
        }};
}

} // namespace cli
