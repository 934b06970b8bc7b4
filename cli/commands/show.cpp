// show: the fields of one slot, or one field's value for a script.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "storage/database.h"
#include "storage/vault.h"

#include <QJsonObject>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cli {

namespace {

std::vector<std::string> slot_values(storage::Connection& db, const std::string& user_name, const Slot& slot)
{
    const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
    // Unlike search, a named slot without a row is an error here.
    if (!row)
        throw Failure(user_name + " has no row " + slot.id + "; vaultwell-cli check says more");
    return shown_values(slot.group, *row);
}

// Each field under the word --field takes for it, in text and in JSON alike.
void print_fields(const Slot& slot, const std::vector<std::string>& values, bool show_password, bool json)
{
    QJsonObject fields;
    std::string out;
    for (const Field& field : fields_of(slot.group)) {
        // Only secret fields are hidden, and only without --show-password; in JSON a hidden value
        // is null.
        const bool hidden = is_secret(slot.group, field.index) && !show_password;
        const std::string word(field.word);
        const std::string& value = values[field.index];
        fields.insert(json_text(word), hidden ? QJsonValue() : QJsonValue(json_text(value)));
        // The indent is the width of the "word: " prefix; for example, "title: " is 7, so the
        // continued lines of a value line up under its first one.
        out += word + ": " + (hidden ? std::string("********") : as_read(value, word.size() + 2)) + '\n';
    }
    if (json)
        print_json(
            {{"slot", json_text(slot.id)}, {"group", json_text(group_name(slot.group))}, {"fields", fields}});
    else
        std::cout << out << std::flush;
}

int show_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              bool show_password, const std::optional<std::string>& field, bool json)
{
    // Checked before anything else, so the mistake is reported without asking a password.
    if (field && json)
        throw Usage_Error("--field prints one value alone; it takes no --json");
    // A slot named by its id is known before the password is asked, and so is its field.
    if (const auto by_id = slot_by_id(slot_text); by_id && field)
        resolve_field(by_id->group, *field, by_id->id);
    std::optional<Slot> slot;
    std::optional<Field> wanted;
    std::vector<std::string> values;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        slot = resolve_slot(db, user_name, slot_text);
        if (field)
            wanted = resolve_field(slot->group, *field, slot->id);
        values = slot_values(db, user_name, *slot);
    });
    // The --field path ignores --show-password and prints secret fields too, through as_data
    // instead of as_read.
    if (wanted) {
        std::cout << as_data(values[wanted->index]) << std::endl;
        return status::done;
    }
    print_fields(*slot, values, show_password, json);
    return status::done;
}

} // namespace

Command show_command()
{
    return {
        "show",
        "print the fields of one slot",
        "Asks USER's password and prints the fields of SLOT as word: value lines, under the words --field, "
        "--set and --prompt take; password fields show as ******** unless --show-password is given. A value "
        "shows as typed, or in the shell's $'...' quoting when it holds a control character (man "
        "vaultwell-cli, OUTPUT); a note's lines show one under the other. Reads only.",
        {user_argument(), slot_argument()},
        {{"show-password", "Print the password fields too."},
         {"field",
          "Print only this field's value and a line end, password fields included: exactly as stored when "
          "standard output is not a terminal. NAME is the editor's label as a word (feature-name, "
          "reference-1, card-number, pin-code, ...), an import column name (title, url, notes) or a column "
          "name.",
          Kind::field, "NAME"},
         json_option()},
        Needs::account,
        [](const Invocation& call) {
            return show_slot(call.folder(), call.value(0), call.value(1), call.flag("show-password"),
                             call.option("field"), call.flag("json"));
        }};
}

} // namespace cli
