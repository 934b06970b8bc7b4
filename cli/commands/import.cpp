// import: an account's empty slots filled from a CSV or JSON file.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/edit.h"
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/files.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/database.h"
#include "storage/vault.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace cli {

namespace {

using storage::Group;

std::string quoted_name(const std::string& name)
{
    return "\"" + name + "\"";
}

// What an import did: the slots it filled, notes on what it stored, the
// entries a slot already held, and the entries --partial left out.
struct Import_Result
{
    std::vector<std::string> placed;
    std::vector<std::string> notes;
    std::vector<std::pair<std::string, std::string>> present; // the slot that holds it, the entry
    std::vector<std::string> left_out;
};

// A name that marks a slot as empty would leave the entry in a slot that the
// next import fills again, so such entries are refused before anything else.
void refuse_empty_names(const std::vector<Entry>& entries, const std::string& file)
{
    std::string names;
    for (const Entry& entry : entries)
        if (storage::counts_as_empty(entry.values[0]))
            names +=
                (names.empty() ? "" : ", ") + group_name(entry.group) + " " + quoted_name(entry.values[0]);
    if (!names.empty())
        throw Failure(file +
                      ": named so that its slot would count as empty (a name beginning with \"empty\"): " +
                      names + "; nothing was imported");
}

// Stores one entry in the slot and notes where the stored row reads differently.
void store_entry(storage::Connection& db, const std::string& user_name, const Slot& slot, const Entry& entry,
                 Import_Result& result)
{
    storage::save_slot(db, user_name, slot.group, slot.id, entry.values);
    const std::string label = slot_label(slot.id, entry.values[0]);
    result.placed.push_back(slot.id);
    const auto& columns = storage::shape(slot.group).columns;
    const auto stored = storage::slot_row(db, user_name, slot.group, slot.id);
    for (std::size_t c : stored ? stored_differently(entry.values, *stored) : std::vector<std::size_t>{})
        result.notes.push_back(label + ": " + std::string(columns[c + 1]) +
                               " reads as a number and is stored as one, as the editor stores it, so it "
                               "now reads differently from the file");
    if (entry.values[0].empty())
        result.notes.push_back(label + ": the entry has no name, so its slot button shows no text");
}

// Fills the empty slots of each group in slot order. An entry whose values a
// slot of its group already holds, an earlier entry of the same file's
// included, is not stored again, so a second import of a file stores nothing.
// A group with more new entries than empty slots is a refusal unless partial.
Import_Result fill_empty_slots(storage::Connection& db, const std::string& user_name,
                               const std::vector<Entry>& entries, bool partial, const std::string& file)
{
    Import_Result result;
    std::vector<std::string> refusals;
    for (Group group : storage::all_groups) {
        std::vector<Slot> empty = slots_of(db, user_name, std::array{group});
        std::erase_if(empty, [](const Slot& slot) { return slot.named(); });
        std::size_t filled = 0;
        std::size_t fresh = 0;
        for (const Entry& entry : entries) {
            if (entry.group != group)
                continue;
            const std::string name = group_name(group) + " " + quoted_name(entry.values[0]);
            if (const auto holder = storage::slot_holding(db, user_name, group, entry.values)) {
                result.present.emplace_back(*holder, name);
                continue;
            }
            ++fresh;
            if (filled < empty.size())
                store_entry(db, user_name, empty[filled++], entry, result);
            else
                result.left_out.push_back(name);
        }
        if (fresh > empty.size() && !partial)
            refusals.push_back(counted(fresh, group_name(group) + " entry", group_name(group) + " entries") +
                               " but only " + std::to_string(empty.size()) +
                               (empty.size() == 1 ? " fits" : " fit") + " in the empty " + group_name(group) +
                               " slots");
    }
    if (!refusals.empty())
        throw Failure(file + " holds " + join(refusals) +
                      "; nothing was imported (--partial imports what fits)");
    return result;
}

int import_vault(const Vault_Folder& folder, const std::string& user_name, const std::string& file,
                 Format format, bool partial)
{
    const std::string source = file == "-" ? "standard input" : file;
    if (file == "-" && !standard_input_is_free())
        throw Usage_Error(
            "import reads its entries from standard input (-) only when the password comes from "
            "--password-file or --password-fd");
    std::vector<Entry> entries;
    try {
        entries = read_entries(read_file(file), format);
    } catch (const Failure& e) {
        throw Failure(source + ": " + e.what());
    }
    refuse_empty_names(entries, source);
    Import_Result result;
    with_account(
        folder, user_name, storage::Access::read_write,
        [&](storage::Connection& db) {
            // Counting the empty slots inside the transaction keeps another
            // writer from filling one of them before this import does.
            storage::Transaction transaction(db);
            result = fill_empty_slots(db, user_name, entries, partial, source);
            transaction.commit();
        },
        "; nothing was imported");
    std::cout << "imported " << counted(result.placed.size(), "entry", "entries") << " into the slots of "
              << core::printable(user_name);
    for (std::size_t i = 0; i < result.placed.size(); ++i)
        std::cout << (i ? ", " : ": ") << result.placed[i];
    std::cout << '\n';
    // The notes' slot labels are escaped already; the entries left out name titles from the file.
    for (const std::string& note : result.notes)
        std::cout << note << '\n';
    for (const auto& [slot, entry] : result.present)
        std::cout << "already present in " << slot << ", not stored again: " << core::printable(entry)
                  << '\n';
    for (const std::string& rest : result.left_out)
        std::cout << "not imported, no empty slot left: " << core::printable(rest) << '\n';
    std::cout << std::flush;
    return result.left_out.empty() ? status::done : status::found;
}

} // namespace

Command import_command()
{
    return {
        "import",
        "fill USER's empty slots from FILE",
        "Asks USER's password and fills the account's empty slots, in slot order, from FILE (- for standard "
        "input, when the password comes from --password-file or --password-fd): a CSV file whose first row "
        "names "
        "its columns (title or name, username or login_username, password or login_password, url or "
        "login_uri, "
        "notes, note or extra, in any order), or the JSON of export. An entry whose values a slot of its "
        "group already holds is reported and not stored again, so a second import of the same file stores "
        "nothing. Stores everything or nothing.",
        {user_argument(), {"FILE", "The file to read.", Kind::file}},
        {format_option(),
         {"partial", "When there are more entries than empty slots, store the first that fit, list the rest "
                     "and exit 3."}},
        Needs::account,
        [](const Invocation& call) {
            return import_vault(call.folder(), call.value(0), call.value(1), format_of(call, call.values[1]),
                                call.flag("partial"));
        }};
}

} // namespace cli
