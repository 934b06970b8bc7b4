/*
 * Puts one field of an account's slot on the clipboard. It checks what needs no password, reads
 * the field inside with_account, then either hands the value to clip::hold_in_background or holds
 * it itself with clip::hold. The value lives in a Wiped_Value, so it is zeroed whenever the
 * function leaves, by return or by throw.
 */
#include "cli/clip_command.h"

#include "cli/account.h"
#include "cli/clip.h"
#include "cli/entries.h"
#include "cli/names.h"
#include "cli/status.h"
#include "storage/slots.h"
#include "storage/vault.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

namespace cli {

namespace {

// Overwritten before the memory is given back.
struct Wiped_Value
{
    std::string text;
    ~Wiped_Value() { std::fill(text.begin(), text.end(), '\0'); }
};

} // namespace

int clip_slot(const Vault_Folder& folder, const std::string& user_name, const std::string& slot_text,
              const std::string& field_word, int timeout_seconds, bool wait)
{
    // A slot given by its id has its field checked before the password is asked.
    if (const auto by_id = slot_by_id(slot_text))
        resolve_field(by_id->group, field_word, by_id->id);
    clip::require_clipboard();

    Wiped_Value value;
    std::string what;
    with_account(folder, user_name, storage::Access::read_only, [&](storage::Connection& db) {
        const Slot slot = resolve_slot(db, user_name, slot_text);
        const Field field = resolve_field(slot.group, field_word, slot.id);
        what = "the " + field.word + " of " + slot.id;
        const auto row = storage::slot_row(db, user_name, slot.group, slot.id);
        if (!row)
            throw Failure(user_name + " has no row " + slot.id + "; vaultwell-cli check says more");
        // An empty slot holds nothing yet, as the editor shows it: only its name.
        if (field.column < row->size() && (field.column == 1 || !storage::counts_as_empty((*row)[1])))
            value.text = (*row)[field.column];
    });
    // The value stays empty in three cases: the field's column lies past the row, the field is not
    // the name (column 1) and the name counts as empty, or the field holds nothing. The variable
    // what was set inside the callback, so the message names the field.
    if (value.text.empty())
        throw Failure(what + " is empty; the clipboard is left as it is");

    // 1 gives "1 second"; 30 gives "30 seconds".
    const std::string seconds =
        std::to_string(timeout_seconds) + (timeout_seconds == 1 ? " second" : " seconds");
    if (!wait) {
        clip::hold_in_background(value.text, std::chrono::seconds(timeout_seconds));
        std::cout << "copied " << what << " to the clipboard; it is cleared in " << seconds << std::endl;
        return status::done;
    }
    // The callback prints the message only once the value is on the clipboard. A value that cannot
    // be put there throws Failure instead.
    const clip::Outcome outcome = clip::hold(value.text, std::chrono::seconds(timeout_seconds), [&] {
        std::cout << "copied " << what << " to the clipboard; it is cleared in " << seconds
                  << ", or at once with Ctrl-C" << std::endl;
    });
    if (outcome.kind == clip::Outcome::taken) {
        std::cout << "another program took the clipboard; it is left as it is" << std::endl;
        return status::done;
    }
    std::cout << "cleared the clipboard" << std::endl;
    if (outcome.kind == clip::Outcome::interrupted && outcome.signal_number != 0) {
        // The value is zeroed here because the default action of these signals ends the process
        // inside raise, before Wiped_Value's destructor could run. SIG_DFL is set first so that
        // the process ends as the signal does.
        std::fill(value.text.begin(), value.text.end(), '\0');
        std::signal(outcome.signal_number, SIG_DFL);
        std::raise(outcome.signal_number);
    }
    return status::done;
}

} // namespace cli
