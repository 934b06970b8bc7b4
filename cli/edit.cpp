#include "cli/edit.h"

#include "cli/account.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/vault.h"

#include <algorithm>
#include <functional>
#include <iostream>

namespace cli {

namespace {

using storage::Group;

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
    return store(db, user_name, group, slot, before, values);
}

std::vector<std::size_t> clear_slot(storage::Connection& db, const std::string& user_name, Group group,
                                    const std::string& slot)
{
    const storage::Row before = locked_row(db, user_name, group, slot);
    return store(db, user_name, group, slot, before, storage::cleared_values(group));
}

std::string changed_words(Group group, const std::vector<std::size_t>& changed)
{
    std::string text;
    for (std::size_t field : changed)
        text += (text.empty() ? "" : ", ") + field_word(group, field);
    return text;
}

void tell_changes(const Slot& slot, const std::string& user_name, const std::string& what)
{
    std::cout << slot.id << " of " << core::printable(user_name) << ": " << what << std::endl;
}

} // namespace cli
