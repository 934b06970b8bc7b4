/*
 * Serves the read-only commands: generate, list, search and show. Each opens the account with
 * read-only access through with_account and only gathers slots or values inside its callback.
 * Printing happens after with_account returns, as text lines or one JSON document. print_slots
 * gives list and search the same form. show_slot resolves the slot and any requested field, reads
 * the row's shown values, then prints either the one value or every field through print_fields,
 * where password columns stay masked unless asked for.
 */
#include "cli/view.h"

#include "cli/account.h"
#include "cli/entries.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "core/generator.h"
#include "core/printable.h"
#include "storage/vault.h"

#include <QJsonArray>
#include <algorithm>
#include <iostream>

namespace cli {

namespace {

using storage::Group;

// Slots in list's form: text lines or a JSON document.
void print_slots(const std::string& user_name, const std::vector<Slot>& members, bool json)
{
    if (json) {
        QJsonArray list;
        for (const Slot& slot : members)
            list.append(QJsonObject{{"slot", json_text(slot.id)},
                                    {"group", json_text(group_name(slot.group))},
                                    {"name", json_text(slot.name)}});
        print_json({{"user", json_text(user_name)}, {"slots", list}});
        return;
    }
    // The whole text is built first, then written with one insertion and flushed.
    std::string out;
    for (const Slot& slot : members)
        out += slot.id + '\t' + group_name(slot.group) + '\t' + core::printable(slot.name) + '\n';
    std::cout << out << std::flush;
}

bool contains_without_case(const std::string& text, const QString& wanted)
{
    // The comparison ignores case, so a wanted text of "MAIL" is found in "gmail".
    return QString::fromStdString(text).contains(wanted, Qt::CaseInsensitive);
}

// Whether the slot's feature name, username or first reference holds text.
bool slot_matches(storage::Connection& db, const std::string& user_name, const Slot& slot,
                  const QString& text)
{
    // The feature name is tried first, so a slot that matches by name never has its row read.
    if (contains_without_case(slot.name, text))
        return true;
    const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
    // A missing row makes the slot no match rather than an error, unlike slot_values, which
    // throws.
    if (!row)
        return false;
    const std::vector<std::string> values = shown_values(slot.group, *row);
    // A group that has no such column gets nullopt from field_of_column and is simply not searched
    // on it.
    for (std::string_view column : {"username", "ref_1"})
        if (const auto field = field_of_column(slot.group, column);
            field && contains_without_case(values[field->index], text))
            return true;
    return false;
}

std::vector<std::string> slot_values(storage::Connection& db, const std::string& user_name, const Slot& slot)
{
    const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
    if (!row)
        throw Failure(user_name + " has no row " + slot.id + "; vaultwell-cli check says more");
    return shown_values(slot.group, *row);
}

// Each field under the word --field takes for it, in text and in JSON alike.
void print_fields(const Slot& slot, const std::vector<std::string>& values, bool show_password, bool json)
{
    // Both forms are built in the same pass over fields_of, and only one of them is printed.
    QJsonObject fields;
    std::string out;
    for (const Field& field : fields_of(slot.group)) {
        // A hidden field is null in JSON and always eight asterisks in text, so the text gives no
        // hint of the password's length.
        const bool hidden = is_secret(slot.group, field.index) && !show_password;
        const std::string word(field.word);
        const std::string& value = values[field.index];
        fields.insert(json_text(word), hidden ? QJsonValue() : QJsonValue(json_text(value)));
        out += word + ": " + (hidden ? std::string("********") : core::printable(value)) + '\n';
    }
    if (json)
        print_json(
            {{"slot", json_text(slot.id)}, {"group", json_text(group_name(slot.group))}, {"fields", fields}});
    else
        std::cout << out << std::flush;
}

} // namespace

int generate(int option, int length)
{
    // The password is printed with a newline, and the status is always done.
    std::cout << core::generator::draw(core::generator::alphabet(option), length).toStdString() << std::endl;
    return status::done;
}

int list_slots(const Vault_Folder& folder, const std::string& user_name, bool all, bool json)
{
    std::vector<Slot> members;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        // all chooses every slot; otherwise only the named slots from named_slots_of are listed.
        members = all ? slots_of(db, user_name) : named_slots_of(db, user_name);
    });
    print_slots(user_name, members, json);
    return status::done;
}

int search_slots(const Vault_Folder& folder, const std::string& user_name, const std::string& text, bool json)
{
    const QString wanted = QString::fromStdString(text);
    std::vector<Slot> found;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        // Only named slots are searched, so search finds nothing that list without all would not
        // show.
        for (const Slot& slot : named_slots_of(db, user_name))
            if (slot_matches(db, user_name, slot, wanted))
                found.push_back(slot);
    });
    print_slots(user_name, found, json);
    return status::done;
}

int show_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              bool show_password, const std::optional<std::string>& field, bool json)
{
    // This mix is refused before the vault is opened.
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
        // A slot given by name is only known here, after opening, so its field is resolved inside
        // the callback; for an id this repeats the earlier check.
        if (field)
            wanted = resolve_field(slot->group, *field, slot->id);
        values = slot_values(db, user_name, *slot);
    });
    if (wanted) {
        std::cout << as_data(values[wanted->index]) << std::endl;
        return status::done;
    }
    print_fields(*slot, values, show_password, json);
    return status::done;
}

} // namespace cli
