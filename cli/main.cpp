// vaultwell-cli: checks, backs up, exports and imports the vault in
// database.db, draws passwords, and lists, shows and reports on an account's
// slots from the command line.
#include "cli/clip.h"
#include "cli/clip_command.h"
#include "cli/commands.h"
#include "cli/printable.h"
#include "cli/report.h"
#include "cli/view.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <iostream>
#include <optional>
#include <sys/prctl.h>

namespace {

constexpr int usage_status = 2;

using cli::Usage_Error;

// One command as the parser sees it: its positional arguments (each
// required) and options, and what runs it.
struct Invocation
{
    QString command;
    const QCommandLineParser& parser;
    QStringList values; // the positional arguments, in order
    std::string folder;

    std::string value(qsizetype i) const { return values[i].toStdString(); }
    std::optional<std::string> option(const QString& name) const
    {
        if (!parser.isSet(name))
            return std::nullopt;
        return parser.value(name).toStdString();
    }
    bool flag(const QString& name) const { return parser.isSet(name); }
};

struct Argument
{
    QString name;
    QString description;
};

struct Command
{
    QString name;
    QString summary; // its line in the overview
    QString description;
    std::vector<Argument> arguments;
    std::vector<QCommandLineOption> options;
    bool uses_database;
    int (*run)(const Invocation&);
};

cli::Format format_of(const Invocation& call, const QString& file)
{
    QString format = call.parser.value("format");
    if (format.isEmpty())
        format = file.endsWith(".json", Qt::CaseInsensitive) ? "json" : "csv";
    if (format == "csv")
        return cli::Format::csv;
    if (format == "json")
        return cli::Format::json;
    throw Usage_Error("unknown format " + cli::printable(format.toStdString()) + "; use csv or json");
}

// The option's value as a whole number from low to high, or fallback when it is not given.
int whole_number(const Invocation& call, const QString& name, int fallback, int low, int high)
{
    if (!call.parser.isSet(name))
        return fallback;
    const QString text = call.parser.value(name);
    bool ok = text.size() <= 9 && QRegularExpression("^[0-9]+$").match(text).hasMatch();
    const int number = ok ? text.toInt(&ok) : 0;
    if (!ok || number < low || number > high)
        throw Usage_Error("--" + name.toStdString() + " takes a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high) + ", not " + cli::printable(text.toStdString()));
    return number;
}

QCommandLineOption format_option()
{
    return {"format", "csv or json (default: json for a .json file, otherwise csv).", "FORMAT"};
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> table{
        {"check",
         "check database.db and report every problem",
         "Checks database.db: the engine's integrity check, then users_data, the template tables and "
         "every account's three vault tables with their columns and rows, and tables that belong to no "
         "account. Reads only. Prints one line per problem and a summary; exits 0 only when all is well.",
         {},
         {},
         true,
         [](const Invocation& call) { return cli::check(call.folder); }},
        {"backup",
         "copy database.db to DEST safely, even while in use",
         "Copies database.db to DEST as one consistent state, even while Vaultwell runs. The copy is "
         "owner-only and passes the integrity check before it is put in place.",
         {{"DEST", "The file to write."}},
         {{"force", "Replace DEST if it exists."}},
         true,
         [](const Invocation& call) { return cli::backup(call.folder, call.value(0), call.flag("force")); }},
        {"export",
         "write the named slots of USER's vault",
         "Asks USER's password and writes the account's named slots: password slots as CSV with the "
         "columns Title,Username,Password,URL,Notes, or every slot as JSON. The file is owner-only.",
         {{"USER", "The account."}},
         {format_option(),
          {"output", "The file to write; - writes to standard output.", "FILE"},
          {"force", "Replace the output file if it exists."}},
         true,
         [](const Invocation& call) {
             const auto output = call.option("output");
             if (!output)
                 throw Usage_Error("export needs --output FILE (or --output - for standard output)");
             return cli::export_vault(call.folder, call.value(0),
                                      format_of(call, *output == "-" ? "" : QString::fromStdString(*output)),
                                      *output, call.flag("force"));
         }},
        {"import",
         "fill USER's empty slots from FILE",
         "Asks USER's password and fills the account's empty slots, in slot order, from FILE: a CSV file "
         "whose first row names its columns (title or name, username or login_username, password or "
         "login_password, url or login_uri, notes, note or extra, in any order), or the JSON of export. "
         "Stores everything or nothing.",
         {{"USER", "The account."}, {"FILE", "The file to read."}},
         {format_option(),
          {"partial",
           "When there are more entries than empty slots, store the first that fit and list the rest."}},
         true,
         [](const Invocation& call) {
             return cli::import_vault(call.folder, call.value(0), call.value(1),
                                      format_of(call, call.values[1]), call.flag("partial"));
         }},
        {"generate",
         "print a random password",
         "Prints one random password and a line end, drawn as the generator window draws it from one of its "
         "five alphabets: 1 a-z, 2 A-Z, 3 letters, 4 letters and digits, 5 every printable ASCII character "
         "but the blank. Needs no database.",
         {},
         {{"option", "The alphabet, 1 to 5 (default: 5).", "N"},
          {"length", "The number of characters, 5 to 500 (default: 20).", "L"}},
         false,
         [](const Invocation& call) {
             return cli::generate(whole_number(call, "option", 5, 1, 5),
                                  whole_number(call, "length", 20, 5, 500));
         }},
        {"list",
         "list the named slots of USER's vault",
         "Asks USER's password and prints one line per named slot, in slot order: its slot id, group and "
         "feature name, separated by tabs. Prints no field values. Reads only.",
         {{"USER", "The account."}},
         {{"all", "List the empty slots too."}},
         true,
         [](const Invocation& call) {
             return cli::list_slots(call.folder, call.value(0), call.flag("all"));
         }},
        {"show",
         "print the fields of one slot",
         "Asks USER's password and prints the fields of SLOT (such as data_1, payment_options_1 or "
         "address_box_1) as name: value lines, under the names of the JSON export; password fields show as "
         "******** unless --show-password is given. Reads only.",
         {{"USER", "The account."}, {"SLOT", "The slot id."}},
         {{"show-password", "Print the password fields too."},
          {"field", "Print only this field's value and a line end, password fields included.", "NAME"}},
         true,
         [](const Invocation& call) {
             return cli::show_slot(call.folder, call.value(0), call.value(1), call.flag("show-password"),
                                   call.option("field"));
         }},
        {"clip",
         "put one field of a slot on the clipboard for a while",
         "Asks USER's password and puts one field of SLOT on the session's clipboard (Wayland or X11), "
         "marked as a secret so that clipboard managers keep no history of it. Clears it after the timeout, "
         "or at once on Ctrl-C; leaves the clipboard as it is when another program took it meanwhile. "
         "Prints no value. Reads only.",
         {{"USER", "The account."}, {"SLOT", "The slot id."}},
         {{"field", "The field to copy, by its name in show (default: password).", "NAME"},
          {"timeout", "Seconds until the clipboard is cleared, 1 to 3600 (default: 10).", "SECONDS"}},
         true,
         [](const Invocation& call) {
             return cli::clip_slot(call.folder, call.value(0), call.value(1),
                                   call.option("field").value_or("password"),
                                   whole_number(call, "timeout", 10, 1, 3600));
         }},
        {"report",
         "list reused, weak, empty and breached passwords",
         "Asks USER's password and checks the passwords of the named slots: reused (slots that share one "
         "password), weak (fewer than 10^6 guesses by zxcvbn's estimate), empty, and with --breached, those "
         "in an offline list of breached passwords. Prints one line per finding and a summary, never a "
         "password or a digest. Exits 0 when nothing was found and 1 when something was. Reads only.",
         {{"USER", "The account."}},
         {{"breached",
           "A breached-password list ordered by hash: SHA1HEX:COUNT lines, sorted; searched, never read "
           "whole.",
           "FILE"}},
         true,
         [](const Invocation& call) {
             return cli::report(call.folder, call.value(0), call.option("breached"));
         }},
    };
    return table;
}

std::string command_names()
{
    std::string names;
    const auto& table = commands();
    for (std::size_t i = 0; i < table.size(); ++i)
        names += (i == 0 ? "" : i + 1 == table.size() ? " or " : ", ") + table[i].name.toStdString();
    return names;
}

std::string overview()
{
    std::string text = "Usage: vaultwell-cli COMMAND [OPTIONS]\n"
                       "Checks, backs up, exports and imports a Vaultwell database; draws passwords; lists, "
                       "shows, copies to the clipboard and reports on an account's slots.\n\nCommands:\n";
    for (const Command& command : commands()) {
        QString head = "  " + command.name;
        for (const Argument& argument : command.arguments)
            head += " " + argument.name;
        text += head.leftJustified(24).toStdString() + command.summary.toStdString() + '\n';
    }
    return text + "\nvaultwell-cli COMMAND --help describes a command.\n";
}

int run(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Usage_Error("name a command: " + command_names() + " (--help describes them)");
    if (arguments[1] == "--help" || arguments[1] == "-h") {
        std::cout << overview();
        return 0;
    }
    const auto& table = commands();
    const auto command = std::ranges::find(table, arguments[1], &Command::name);
    if (command == table.end())
        throw Usage_Error("unknown command " + cli::printable(arguments[1].toStdString()) +
                          "; try vaultwell-cli --help");

    QCommandLineParser parser;
    parser.setApplicationDescription(command->description);
    parser.addHelpOption();
    if (command->uses_database)
        parser.addOption(
            {"folder", "The folder that holds database.db (default: the current folder).", "DIR", "."});
    parser.addOptions(QList<QCommandLineOption>(command->options.begin(), command->options.end()));
    QStringList names;
    for (const Argument& argument : command->arguments) {
        parser.addPositionalArgument(argument.name, argument.description);
        names << argument.name;
    }

    QStringList rest = arguments.mid(2);
    rest.prepend("vaultwell-cli " + command->name);
    if (!parser.parse(rest))
        throw Usage_Error(cli::printable(parser.errorText().toStdString()));
    if (parser.isSet("help")) {
        // The toolkit's help names the program by its full path and offers its own options.
        QStringList lines = parser.helpText().split('\n');
        lines.removeIf([](const QString& line) { return line.contains("--help-all"); });
        lines[0] = ("Usage: vaultwell-cli " + command->name + " [options] " + names.join(' ')).trimmed();
        std::cout << lines.join('\n').trimmed().toStdString() << '\n';
        return 0;
    }
    const QStringList values = parser.positionalArguments();
    if (values.size() != names.size())
        throw Usage_Error(command->name.toStdString() + " takes " +
                          (names.isEmpty() ? "no arguments" : names.join(' ').toStdString()) +
                          "; see vaultwell-cli " + command->name.toStdString() + " --help");
    return command->run({command->name, parser, values,
                         command->uses_database ? parser.value("folder").toStdString() : std::string()});
}

} // namespace

int main(int argc, char** argv)
{
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
    const auto application = cli::clip::application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const std::string command = arguments.size() > 1 ? " " + cli::printable(arguments[1].toStdString()) : "";
    int status = 1;
    try {
        return run(arguments);
    } catch (const Usage_Error& e) {
        status = usage_status;
        std::cerr << "vaultwell-cli" << command << ": " << cli::printable(e.what()) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell-cli" << command << ": " << cli::printable(e.what()) << std::endl;
    }
    return status;
}
