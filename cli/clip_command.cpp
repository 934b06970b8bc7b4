#include "cli/clip_command.h"

#include "cli/clip.h"
#include "cli/entries.h"
#include "cli/printable.h"
#include "cli/view.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

namespace cli {

namespace {

struct Field
{
    storage::Group group;
    std::size_t column; // in the group's stored order
};

// The slot's group and the field's column, or a Usage_Error naming the valid ones.
Field find_field(const std::string& slot_id, const std::string& field)
{
    std::optional<storage::Group> found;
    std::string ranges;
    for (storage::Group group : storage::all_groups) {
        const int count = storage::shape(group).slot_count;
        for (int k = 1; k <= count; ++k)
            if (storage::slot_id(group, k) == slot_id)
                found = group;
        ranges += (ranges.empty() ? "" : ", ") + storage::slot_id(group, 1) + " to " +
                  storage::slot_id(group, count);
    }
    if (!found)
        throw Usage_Error("unknown slot " + printable(slot_id) + "; the slots are " + ranges);
    const auto& columns = storage::shape(*found).columns;
    const auto column = std::find(columns.begin() + 1, columns.end(), field);
    if (column == columns.end()) {
        std::string known;
        for (auto name = columns.begin() + 1; name != columns.end(); ++name)
            known += (known.empty() ? "" : ", ") + std::string(*name);
        throw Usage_Error("unknown field " + printable(field) + " of " + slot_id + "; its fields are " +
                          known);
    }
    return {*found, static_cast<std::size_t>(column - columns.begin())};
}

// Overwritten before the memory is given back.
struct Wiped_Value
{
    std::string text;
    ~Wiped_Value() { std::fill(text.begin(), text.end(), '\0'); }
};

} // namespace

int clip_slot(const std::string& folder, const std::string& user_name, const std::string& slot_id,
              const std::string& field, int timeout_seconds)
{
    const Field wanted = find_field(slot_id, field);
    clip::require_clipboard();

    Wiped_Value value;
    with_account(folder, user_name, [&](storage::Connection& db) {
        const auto row = storage::slot_row(db, user_name, wanted.group, slot_id);
        if (!row)
            throw Failure(user_name + " has no row " + slot_id + "; vaultwell-cli check says more");
        // An empty slot holds nothing yet, as the editor shows it: only its name.
        if (wanted.column < row->size() && (wanted.column == 1 || !storage::counts_as_empty((*row)[1])))
            value.text = (*row)[wanted.column];
    });
    const std::string what = "the " + field + " of " + slot_id;
    if (value.text.empty())
        throw Failure(what + " is empty; the clipboard is left as it is");

    const clip::Outcome outcome = clip::hold(value.text, std::chrono::seconds(timeout_seconds), [&] {
        std::cout << "copied " << what << " to the clipboard; it is cleared in " << timeout_seconds
                  << (timeout_seconds == 1 ? " second" : " seconds") << ", or at once with Ctrl-C"
                  << std::endl;
    });
    if (outcome.kind == clip::Outcome::taken) {
        std::cout << "another program took the clipboard; it is left as it is" << std::endl;
        return 0;
    }
    std::cout << "cleared the clipboard" << std::endl;
    if (outcome.kind == clip::Outcome::interrupted && outcome.signal_number != 0) {
        std::fill(value.text.begin(), value.text.end(), '\0');
        std::signal(outcome.signal_number, SIG_DFL);
        std::raise(outcome.signal_number);
    }
    return 0;
}

} // namespace cli
