// vaultwell-cli: checks, backs up, exports and imports the vault in
// database.db, draws passwords, and lists, shows and reports on an account's
// slots from the command line.
#include "cli/commands.h"
#include "cli/merge.h"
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
         "account. Lists the conflict copies of database.db that a sync engine left in the folder, each "
         "with the merge command to run. Reads only. Prints one line per problem and a summary; exits 0 only "
         "when all is well, 3 when the file is sound but conflict copies are there.",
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
        {"merge",
         "merge USER's slots in OTHER, such as a conflict copy",
         "Asks USER's password, checks it against the folder's database.db, and merges USER's slots in "
         "OTHER, another copy of database.db such as a sync engine's conflict copy, slot by slot in each "
         "group. Without --base: a slot empty here and named there is taken; named here and empty there is "
         "kept and reported; named differently in both is a conflict: ours is kept and OTHER's is stored, "
         "values unchanged, in the first empty slot of the group. With --base, the copies' common ancestor, "
         "a slot changed only there is taken (a clear included), changed only here is kept, and changed "
         "differently on both sides is a conflict. A differing login row is reported, never applied; "
         "accounts only in OTHER are listed, not copied. Stores everything in one transaction, or nothing "
         "when a conflict finds no empty slot. OTHER and BASE are only read. Prints slot ids and feature "
         "names, never a secret. Exits 3 when something of OTHER was left out.",
         {{"USER", "The account."}, {"OTHER", "The other copy of database.db."}},
         {{"base", "The common ancestor of both copies, such as a backup taken after the last sync.", "BASE"},
          {"dry-run", "Print what would be done and change nothing."},
          {"json", "Print one JSON document instead of lines."},
          {"partial", "When a group has no room for every conflict, store what fits and list the rest."}},
         true,
         [](const Invocation& call) {
             return cli::merge(call.folder, {call.value(0), call.value(1), call.option("base"),
                                             call.flag("dry-run"), call.flag("json"), call.flag("partial")});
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
                       "shows and reports on an account's slots.\n\nCommands:\n";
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
    QCoreApplication application(argc, argv);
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
