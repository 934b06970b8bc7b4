// vaultwell-cli: checks, backs up, exports and imports the vault in
// database.db from the command line.
#include "cli/commands.h"
#include "cli/printable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

namespace {

constexpr int usage_status = 2;

const char* const overview = "Usage: vaultwell-cli COMMAND [OPTIONS]\n"
                             "Checks, backs up, exports and imports a Vaultwell database.\n\n"
                             "Commands:\n"
                             "  check                 check database.db and report every problem\n"
                             "  backup DEST           copy database.db to DEST safely, even while in use\n"
                             "  export USER           write the named slots of USER's vault\n"
                             "  import USER FILE      fill USER's empty slots from FILE\n\n"
                             "vaultwell-cli COMMAND --help describes a command.\n";

class Usage_Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Command
{
    const char* name;
    QStringList positional; // names shown in the help, each required
    QString description;
};

const QCommandLineOption& folder_option()
{
    static const QCommandLineOption option(
        "folder", "The folder that holds database.db (default: the current folder).", "DIR", ".");
    return option;
}

cli::Format format_of(const QCommandLineParser& parser, const QString& file)
{
    QString format = parser.value("format");
    if (format.isEmpty())
        format = file.endsWith(".json", Qt::CaseInsensitive) ? "json" : "csv";
    if (format == "csv")
        return cli::Format::csv;
    if (format == "json")
        return cli::Format::json;
    throw Usage_Error("unknown format " + format.toStdString() + "; use csv or json");
}

int run(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Usage_Error("name a command: check, backup, export or import (--help describes them)");
    if (arguments[1] == "--help" || arguments[1] == "-h") {
        std::cout << overview;
        return 0;
    }
    const QString command = arguments[1];
    QCommandLineParser parser;
    parser.setApplicationDescription(QString());
    parser.addHelpOption();
    parser.addOption(folder_option());
    QStringList positional;
    if (command == "check") {
        parser.setApplicationDescription(
            "Checks database.db: the engine's integrity check, then users_data, the template tables and "
            "every account's three vault tables with their columns and rows, and tables that belong to no "
            "account. Reads only. Prints one line per problem and a summary; exits 0 only when all is well.");
    } else if (command == "backup") {
        parser.setApplicationDescription(
            "Copies database.db to DEST as one consistent state, even while Vaultwell runs. The copy is "
            "owner-only and passes the integrity check before it is put in place.");
        parser.addPositionalArgument("DEST", "The file to write.");
        parser.addOption({"force", "Replace DEST if it exists."});
        positional = {"DEST"};
    } else if (command == "export") {
        parser.setApplicationDescription(
            "Asks USER's password and writes the account's named slots: password slots as CSV with the "
            "columns Title,Username,Password,URL,Notes, or every slot as JSON. The file is owner-only.");
        parser.addPositionalArgument("USER", "The account.");
        parser.addOption(
            {"format", "csv or json (default: json for a .json file, otherwise csv).", "FORMAT"});
        parser.addOption({"output", "The file to write; - writes to standard output.", "FILE"});
        parser.addOption({"force", "Replace the output file if it exists."});
        positional = {"USER"};
    } else if (command == "import") {
        parser.setApplicationDescription(
            "Asks USER's password and fills the account's empty slots, in slot order, from FILE: a CSV file "
            "whose first row names its columns (title or name, username or login_username, password or "
            "login_password, url or login_uri, notes, note or extra, in any order), or the JSON of export. "
            "Stores everything or nothing.");
        parser.addPositionalArgument("USER", "The account.");
        parser.addPositionalArgument("FILE", "The file to read.");
        parser.addOption(
            {"format", "csv or json (default: json for a .json file, otherwise csv).", "FORMAT"});
        parser.addOption({"partial", "When there are more entries than empty slots, store the first that fit "
                                     "and list the rest."});
        positional = {"USER", "FILE"};
    } else {
        throw Usage_Error("unknown command " + command.toStdString() + "; try vaultwell-cli --help");
    }

    QStringList rest = arguments.mid(2);
    rest.prepend("vaultwell-cli " + command);
    if (!parser.parse(rest))
        throw Usage_Error(parser.errorText().toStdString());
    if (parser.isSet("help")) {
        // The toolkit's help names the program by its full path and offers its own options.
        QStringList lines = parser.helpText().split('\n');
        lines.removeIf([](const QString& line) { return line.contains("--help-all"); });
        lines[0] = "Usage: vaultwell-cli " + command + " [options] " + positional.join(' ');
        std::cout << lines.join('\n').toStdString();
        return 0;
    }
    const QStringList values = parser.positionalArguments();
    if (values.size() != positional.size())
        throw Usage_Error(command.toStdString() + " takes " + positional.join(' ').toStdString() +
                          (positional.isEmpty() ? "no arguments" : "") + "; see vaultwell-cli " +
                          command.toStdString() + " --help");
    const std::string folder = parser.value(folder_option()).toStdString();

    if (command == "check")
        return cli::check(folder);
    if (command == "backup")
        return cli::backup(folder, values[0].toStdString(), parser.isSet("force"));
    if (command == "export") {
        if (!parser.isSet("output"))
            throw Usage_Error("export needs --output FILE (or --output - for standard output)");
        const QString output = parser.value("output");
        return cli::export_vault(folder, values[0].toStdString(),
                                 format_of(parser, output == "-" ? "" : output), output.toStdString(),
                                 parser.isSet("force"));
    }
    return cli::import_vault(folder, values[0].toStdString(), values[1].toStdString(),
                             format_of(parser, values[1]), parser.isSet("partial"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const std::string command = arguments.size() > 1 ? " " + cli::printable(arguments[1].toStdString()) : "";
    try {
        return run(arguments);
    } catch (const Usage_Error& e) {
        std::cerr << "vaultwell-cli" << command << ": " << cli::printable(e.what()) << std::endl;
        return usage_status;
    } catch (const cli::Failure& e) {
        std::cerr << "vaultwell-cli" << command << ": " << cli::printable(e.what()) << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell-cli" << command << ": " << cli::printable(e.what()) << std::endl;
        return 1;
    }
}
