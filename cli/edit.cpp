/*
 * Turns --set, --prompt and --generate into field values and stores them in one slot the way the
 * editor's Save does. edit_request reads the options, and check_edit_request or
 * refuse_without_group reject mistakes before the password is asked. requested_values then takes,
 * prompts for or draws the values once the login is checked. change_slot or change_locked_slot
 * apply them to the slot's row inside an immediate transaction. store saves the row, reads it back
 * and reports the fields that changed and those stored differently from their typed text, for
 * tell_changes and tell_notices.
 */
#include "cli/edit.h"

#include "cli/account.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/generator.h"
#include "core/printable.h"
#include "storage/vault.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace cli {

namespace {

using storage::Group;

// Stores values as the editor's Save stores its fields, inside the caller's
// transaction; before is the row as it was. A field changed when it
// reads differently: an absent value and the empty text both read as nothing.
// The fields of given that read back differently from their values are
// told in notices, when given.
std::vector<std::size_t> store(storage::Connection& db, const std::string& user_name, Group group,
                               const std::string& slot, const storage::Row& before,
                               const std::vector<std::string>& values,
                               const std::vector<Field_Value>& given = {},
                               std::vector<std::string>* notices = nullptr)
{
    // Values are saved first and the row read back, since a column may keep a value differently
    // from its text, as a number column keeps "0151" as 151.
    storage::save_slot(db, user_name, group, slot, values);
    const auto after = storage::slot_row(db, user_name, group, slot);
    std::vector<std::size_t> changed;
    // Column 0 of a row is val_no, so field i is column i+1. When the row cannot be read back, no
    // field is reported changed and no notices are added.
    for (std::size_t field = 0; after && field < values.size(); ++field)
        if (before.text(field + 1) != (*after)[field + 1])
            changed.push_back(field);
    if (after && notices)
        for (std::size_t field : stored_differently(values, *after))
            if (std::ranges::any_of(given, [&](const Field_Value& v) { return v.field == field; }))
                notices->push_back(
                    stored_differently_notice(group, field, values[field], (*after)[field + 1]));
    return changed;
}

// The slot's row, read in the caller's transaction, which holds the write
// lock until the change is committed.
storage::Row locked_row(storage::Connection& db, const std::string& user_name, Group group,
                        const std::string& slot)
{
    auto row = storage::slot_record(db, user_name, group, slot);
    // A row with the wrong column count is refused before any field index is used on it.
    if (!row || row->size() != storage::shape(group).columns.size())
        throw Failure(user_name + " has no row " + slot + " of its shape; vaultwell-cli check says more");
    return *row;
}

// One field the request asks for and where its value comes from; value is filled only for the
// command line.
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
    // resolve_field throws Usage_Error for a word the group does not know; refuse_without_group
    // catches it to skip that group.
    return resolve_field(group, word, slot).index;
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

std::vector<Wanted> wanted_fields(Group group, const std::string& slot, const Edit_Request& request)
{
    std::vector<Wanted> wanted;
    for (const std::string& pair : request.set) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            // Not repeated: it may be a value, such as a password given by mistake.
            throw Usage_Error("--set takes FIELD=VALUE, and one of its arguments has no =");
        const std::size_t field = resolve(group, slot, pair.substr(0, equals));
        // A secret field given by --set is refused, since its value already sits in the process's
        // arguments.
        if (is_secret(group, field))
            throw secret_refused(field_word(group, field));
        const std::string value = pair.substr(equals + 1);
        // Field 0 is the feature name; a name that counts as empty would mark the slot empty,
        // which clear does instead.
        if (field == 0 && storage::counts_as_empty(value))
            throw Usage_Error("the feature name " + core::printable(value) + " would mark " + slot +
                              " as empty; vaultwell-cli clear empties a slot");
        wanted.push_back({field, Wanted::From::command_line, value});
    }
    for (const std::string& word : request.prompt)
        wanted.push_back({resolve(group, slot, word), Wanted::From::prompt, {}});
    for (const std::string& word : request.generate)
        wanted.push_back({resolve(group, slot, word), Wanted::From::generator, {}});
    // Errors in a --set pair are raised before this check and the ones below.
    if (wanted.empty())
        throw nothing_to_change();
    if (request.draw_settings_given && request.generate.empty())
        throw draw_settings_alone();
    // Duplicates are checked across all three options, so --set x=1 together with --prompt x is
    // refused as x given twice.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (wanted[i].field == wanted[j].field)
                throw Usage_Error(field_word(group, wanted[i].field) + " is given twice");
    return wanted;
}

// One line of standard input, without its line end.
std::string input_line(const std::string& word)
{
    // read_line gives nothing at the end of input; that becomes a Failure before anything is
    // stored.
    auto line = read_line(STDIN_FILENO, word, "standard input");
    if (!line)
        throw Failure("no value for " + word + " on standard input; nothing was changed");
    return std::move(*line);
}

std::string prompted(const std::string& word, const std::string& slot, bool from_input)
{
    if (from_input)
        return input_line(word);
    // The value is asked twice without echo, and a mismatch throws, so a typing slip is never
    // stored.
    const std::string first = ask_without_echo("New " + word + " for " + slot + ": ");
    const std::string again = ask_without_echo("The same again: ");
    if (first != again)
        throw Failure("the two entries of " + word + " differ; nothing was changed");
    return first;
}

} // namespace

void check_edit_request(Group group, const std::string& slot, const Edit_Request& request)
{
    // Run only for its exceptions: nothing is prompted or drawn, so it can come before the
    // password is asked.
    wanted_fields(group, slot, request);
}

void refuse_without_group(const Edit_Request& request)
{
    for (const std::string& pair : request.set) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            throw Usage_Error("--set takes FIELD=VALUE, and one of its arguments has no =");
        std::string secret_word;
        bool known = false;
        bool always_secret = true;
        // Each group is tried with an empty slot name; a group that does not know the word is
        // skipped.
        for (Group group : storage::all_groups) {
            std::size_t field = 0;
            try {
                field = resolve(group, "", pair.substr(0, equals));
            } catch (const Usage_Error&) {
                continue;
            }
            known = true;
            if (is_secret(group, field))
                secret_word = field_word(group, field);
            else
                always_secret = false;
        }
        // Refused only when some group knows the word and every group that knows it masks it. A
        // word masked in one group and plain in another passes here and is refused by
        // wanted_fields once the slot's group is known; a word no group knows is also left for
        // later.
        if (known && always_secret)
            throw secret_refused(secret_word);
    }
    // Duplicate fields are not checked here, as that needs the group.
    if (request.set.empty() && request.prompt.empty() && request.generate.empty())
        throw nothing_to_change();
    if (request.draw_settings_given && request.generate.empty())
        throw draw_settings_alone();
}

std::vector<Field_Value> requested_values(Group group, const std::string& slot, const Edit_Request& request)
{
    const std::vector<Wanted> wanted = wanted_fields(group, slot, request);
    // As the --prompt help says, values are read as lines when the password came from
    // --password-file or --password-fd, or standard input is not a terminal; otherwise they are
    // asked without echo.
    const bool from_input = standard_input_is_free() || !isatty(STDIN_FILENO);
    std::vector<Field_Value> values;
    // Values keep the order of wanted_fields: --set first, then --prompt, then --generate.
    for (const Wanted& w : wanted) {
        switch (w.from) {
        case Wanted::From::command_line:
            values.push_back({w.field, w.value});
            break;
        case Wanted::From::prompt:
            values.push_back({w.field, prompted(field_word(group, w.field), slot, from_input)});
            break;
        case Wanted::From::generator:
            // Each generated field gets its own draw, with the same alphabet and length.
            values.push_back(
                {w.field, core::generator::draw(core::generator::alphabet(request.option), request.length)
                              .toStdString()});
            break;
        }
    }
    return values;
}

std::vector<std::size_t> stored_differently(const std::vector<std::string>& typed,
                                            const std::vector<std::string>& stored)
{
    std::vector<std::size_t> fields;
    // The loop stops at the shorter list. Example: a typed pin "0151" read back as 151 gives that
    // field's index.
    for (std::size_t field = 0; field < typed.size() && field + 1 < stored.size(); ++field)
        if (stored[field + 1] != typed[field])
            fields.push_back(field);
    return fields;
}

std::string stored_differently_notice(Group group, std::size_t field, const std::string& typed,
                                      const std::string& stored)
{
    return field_word(group, field) + " \"" + core::printable(typed) + "\" is stored as " +
           core::printable(stored) + " (the column keeps numbers)";
}

void tell_notices(const std::vector<std::string>& notices)
{
    // Notices go to standard error, apart from the lines tell_changes prints on standard output.
    for (const std::string& notice : notices)
        std::cerr << notice << '\n';
    std::cerr << std::flush;
}

std::vector<std::size_t> change_slot(storage::Connection& db, const std::string& user_name, Group group,
                                     const std::string& slot, const std::vector<Field_Value>& changes,
                                     std::vector<std::string>* notices)
{
    // An immediate transaction takes the write lock at once, so no other writer changes the row
    // between the read and the save; an exception skips the commit.
    storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
    std::vector<std::size_t> changed = change_locked_slot(db, user_name, group, slot, changes, notices);
    transaction.commit();
    return changed;
}

std::vector<std::size_t> change_locked_slot(storage::Connection& db, const std::string& user_name,
                                            Group group, const std::string& slot,
                                            const std::vector<Field_Value>& changes,
                                            std::vector<std::string>* notices)
{
    const storage::Row before = locked_row(db, user_name, group, slot);
    std::vector<std::string> row;
    for (std::size_t column = 0; column < before.size(); ++column)
        row.push_back(before.text(column));
    // The editor of an empty slot opens with its fields blank, whatever the row holds.
    std::vector<std::string> values = shown_values(group, row);
    bool named = false;
    for (const Field_Value& change : changes) {
        // at throws for a field index beyond the group's fields; named records whether the feature
        // name was among the changes.
        values.at(change.field) = change.value;
        named = named || change.field == 0;
    }
    // Example: an empty slot given only --set user=u1 keeps its blank name and is refused, asking
    // for a feature name; given a feature name that counts as empty, it is refused for that name.
    if (storage::counts_as_empty(values.front())) {
        if (named)
            throw Failure("the feature name " + core::printable(values.front()) + " would mark " + slot +
                          " as empty; nothing was changed");
        throw Failure(slot + " is empty, and an empty slot's fields are never shown; name it with --set "
                             "feature-name=NAME; nothing was changed");
    }
    // changes are passed as given, so only they can raise stored-differently notices.
    return store(db, user_name, group, slot, before, values, changes, notices);
}

std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot)
{
    storage::Transaction transaction(db, storage::Transaction::Lock::immediate);
    const storage::Row before = locked_row(db, user_name, group, slot);
    // Clearing stores the group's cleared values and raises no notices, since nothing was typed.
    std::vector<std::size_t> changed =
        store(db, user_name, group, slot, before, storage::cleared_values(group));
    transaction.commit();
    return changed;
}

std::string changed_words(Group group, const std::vector<std::size_t>& changed)
{
    std::vector<std::string> words;
    for (std::size_t field : changed)
        words.push_back(field_word(group, field));
    return join(words);
}

void tell_changes(const Slot& slot, const std::string& user_name, const std::string& what)
{
    // Only field words are printed, never values; endl flushes the line.
    std::cout << slot.id << " of " << core::printable(user_name) << ": " << what << std::endl;
}

std::vector<Option> edit_options()
{
    // --generate without a FIELD uses password; the defaults and ranges here match those
    // edit_request reads.
    return {{"set", "Set FIELD to VALUE; may be given more than once.", Kind::assignment, "FIELD=VALUE"},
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
            {"length", "The generated password's length, 5 to 500 (default: 20).", Kind::number, "L"}};
}

Edit_Request edit_request(const Invocation& call)
{
    Edit_Request request;
    for (const QString& v : call.parser.values("set"))
        request.set.push_back(v.toStdString());
    for (const QString& v : call.parser.values("prompt"))
        request.prompt.push_back(v.toStdString());
    for (const QString& v : call.parser.values("generate"))
        request.generate.push_back(v.toStdString());
    request.option = whole_number(call, "option", 5, 1, 5);
    request.length = whole_number(call, "length", 20, 5, 500);
    // Records whether either option was given at all, so that --length 20 without --generate is
    // refused even though it equals the default.
    request.draw_settings_given = call.flag("option") || call.flag("length");
    return request;
}

} // namespace cli
