// export: an account's named slots as CSV or JSON, to an owner-only file.
#include "cli/account.h"
#include "cli/command_table.h"
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/files.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/database.h"
#include "storage/private_file.h"
#include "storage/vault.h"

#include <iostream>
#include <string>
#include <vector>

namespace cli {

namespace {

using storage::Group;

// Every named slot of the groups, in slot order, with its values.
std::vector<Entry> named_entries(storage::Connection& db, const std::string& user_name,
                                 const std::vector<Group>& groups)
{
    // named_slots_of gives the slots in slot order; a slot whose row slot_row does not find is
    // skipped, so the count can be lower than the number of named slots.
    std::vector<Entry> entries;
    for (const Slot& slot : named_slots_of(db, user_name, groups))
        if (auto row = storage::slot_row(db, user_name, slot.group, slot.id))
            entries.push_back({slot.group, shown_values(slot.group, *row)});
    return entries;
}

// Checks the output path first, then reads the entries inside with_account, then writes the text
// either to standard output or to an owner-only file.
int export_vault(const Vault_Folder& folder, const std::string& user_name, Format format,
                 const std::string& output, bool force)
{
    const std::string path = database_path(folder);
    // Only a real path is checked: refuse_database compares it with the database path, and
    // refuse_existing stops an existing file unless force is set.
    if (output != "-") {
        refuse_database(output, path);
        refuse_existing(output, force);
    }
    std::string text;
    std::size_t count = 0;
    // As the program opens it: a write left unfinished is rolled back first.
    with_account(folder, user_name, storage::Access::read_write, [&](storage::Connection& db) {
        // CSV holds only password slots, because its columns are
        // Title,Username,Password,URL,Notes; JSON takes every group.
        const auto groups = format == Format::csv
                                ? std::vector<Group>{Group::password}
                                : std::vector<Group>(storage::all_groups.begin(), storage::all_groups.end());
        const auto entries = named_entries(db, user_name, groups);
        // The count is taken here because entries lives only inside the lambda.
        count = entries.size();
        text = format == Format::csv ? write_csv(entries) : write_json(entries);
    });
    const std::string exported =
        "exported " + counted(count, "slot", "slots") + " of " + core::printable(user_name);
    // When the data goes to standard output, the summary goes to standard error so that it does
    // not mix into piped CSV or JSON.
    if (output == "-") {
        std::cout << text << std::flush;
        std::cerr << exported << std::endl;
        return status::done;
    }
    // The text is written through a Private_File, which the help text describes as owner-only;
    // force is passed on again.
    write_private_file(output, force, [&](storage::Private_File& file) { file.write(text); });
    std::cout << exported << " to " << output << std::endl;
    return status::done;
}

} // namespace

Command export_command()
{
    return {
        "export",
        "write the named slots of USER's vault",
        "Asks USER's password and writes the account's named slots: password slots as CSV with the columns "
        "Title,Username,Password,URL,Notes, or every slot as JSON. The file is owner-only.",
        {user_argument()},
        {format_option(),
         {"output", "The file to write; - writes to standard output.", Kind::file, "FILE"},
         {"force", "Replace the output file if it exists."}},
        Needs::account,
        [](const Invocation& call) {
            const auto output = call.option("output");
            // There is no default destination, so a missing --output is a usage error.
            if (!output)
                throw Usage_Error("export needs --output FILE (or --output - for standard output)");
            // For "-" an empty name goes to format_of, because standard output has no file name;
            // for a path, that name is passed along with the call.
            return export_vault(call.folder(), call.value(0),
                                format_of(call, *output == "-" ? "" : QString::fromStdString(*output)),
                                *output, call.flag("force"));
        }};
}

} // namespace cli
