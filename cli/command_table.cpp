/*
 * Builds the parts that command rows share, checks option values and keeps the command table,
 * which is built on the first call to commands(). named_command reads the raw arguments before any
 * parser runs. It steps past the values of the common options to find the first word that names a
 * command.
 */
#include "cli/command_table.h"

#include "cli/errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace cli {

std::vector<Option> common_options(Needs needs)
{
    std::vector<Option> options;
    if (needs == Needs::nothing)
        return options;
    options.push_back(
        {"folder",
         "The folder that holds database.db (default: VAULTWELL_HOME, else the current folder when "
         "it holds database.db, else the launcher's folder ~/.local/share/vaultwell).",
         Kind::folder, "DIR"});
    if (needs == Needs::account) {
        options.push_back({"password-file",
                           "Read the account password from the first line of FILE, which must be the owner's "
                           "alone (mode 600).",
                           Kind::file, "FILE"});
        options.push_back({"password-fd", "Read the account password as one line of the open descriptor N.",
                           Kind::number, "N"});
    }
    return options;
}

Option json_option()
{
    return {"json", "Write one JSON document instead of text (its keys: man vaultwell-cli)."};
}

Argument user_argument()
{
    return {"USER", "The account.", Kind::user};
}

Argument slot_argument()
{
    return {"SLOT", "The slot: its id (data_3) or its name, in any letter case.", Kind::slot};
}

Option format_option()
{
    return {"format",
            "csv or json (default: json for a .json file, otherwise csv).",
            Kind::choice,
            "FORMAT",
            {"csv", "json"}};
}

Format format_of(const Invocation& call, const QString& file)
{
    QString format = call.parser.value("format");
    // With no --format, "keys.JSON" gives json, and "-" or "keys.txt" gives csv. Any given value
    // other than csv or json is a Usage_Error.
    if (format.isEmpty())
        format = file.endsWith(".json", Qt::CaseInsensitive) ? "json" : "csv";
    if (format == "csv")
        return Format::csv;
    if (format == "json")
        return Format::json;
    throw Usage_Error("unknown format " + format.toStdString() + "; use csv or json");
}

int whole_number(const Invocation& call, const QString& name, int fallback, int low, int high)
{
    if (!call.parser.isSet(name))
        return fallback;
    const QString text = call.parser.value(name);
    static const QRegularExpression digits("^[0-9]+$");
    // Only one to nine digits pass, so signs, spaces and an empty value fail. Nine digits (at most
    // 999999999) always fit an int, so toInt cannot overflow. "007" passes as 7.
    bool ok = text.size() <= 9 && digits.match(text).hasMatch();
    const int number = ok ? text.toInt(&ok) : 0;
    // With low 1 and high 600, both "0" and "x" end here, with the same message naming the range
    // and the text as given.
    if (!ok || number < low || number > high)
        throw Usage_Error("--" + name.toStdString() + " takes a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high) + ", not " + text.toStdString());
    return number;
}

// Each command's row, from its own file under cli/commands.
Command check_command();
Command backup_command();
Command export_command();
Command import_command();
Command list_command();
Command show_command();
Command clip_command();
Command edit_command();
Command add_command();
Command clear_command();
Command search_command();
Command report_command();
Command merge_command();
Command account_command();
Command generate_command();
Command completion_command();

const std::vector<Command>& commands()
{
    // The table is a function-local static: each command's function runs once, on the first call,
    // and every later call returns the same table.
    static const std::vector<Command> table{
        check_command(), backup_command(),  export_command(),   import_command(),
        list_command(),  show_command(),    clip_command(),     edit_command(),
        add_command(),   clear_command(),   search_command(),   report_command(),
        merge_command(), account_command(), generate_command(), completion_command(),
    };
    return table;
}

const Command* named_command(int argc, const char* const* argv)
{
    // The list for Needs::account is the widest, so the value of any common option is stepped
    // past, whatever command follows.
    const std::vector<Option> common = common_options(Needs::account);
    for (int i = 1; i < argc; ++i) {
        const QString word = QString::fromLocal8Bit(argv[i]);
        if (!word.startsWith('-')) {
            const auto& table = commands();
            const auto command = std::ranges::find(table, word, &Command::name);
            // Only the first word that is no option counts. An unknown word gives null rather than
            // a later word.
            return command == table.end() ? nullptr : &*command;
        }
        // An option that takes its value as the next word skips that word. In "--folder list
        // show", "list" is the folder and "show" is the command. "--folder=list" is one word,
        // matches no name and skips nothing.
        if (std::ranges::any_of(
                common, [&](const Option& o) { return !o.value_name.isEmpty() && word == "--" + o.name; }))
            ++i;
    }
    return nullptr;
}

} // namespace cli
