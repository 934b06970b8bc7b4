#include "cli/run.h"

#include "cli/command_table.h"
#include "cli/errors.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <iostream>

namespace cli {

namespace {

std::string command_names()
{
    std::string names;
    const auto& table = commands();
    for (std::size_t i = 0; i < table.size(); ++i)
        names += (i == 0 ? "" : i + 1 == table.size() ? " or " : ", ") + table[i].name.toStdString();
    return names;
}

std::string column(const QString& head, const QString& text)
{
    return ("  " + head).leftJustified(30).toStdString() + text.toStdString() + '\n';
}

std::string overview()
{
    std::string text = "Usage: vaultwell-cli [COMMON OPTIONS] COMMAND [ARGUMENTS] [OPTIONS]\n"
                       "Checks, backs up, exports and imports a Vaultwell database; draws passwords; lists, "
                       "shows, searches and reports on an account's slots.\n\nCommands:\n";
    for (const Command& command : commands()) {
        QString head = command.name;
        for (const Argument& argument : command.arguments)
            head += " " + argument.name;
        text += column(head, command.summary);
    }
    text += "\nCommon options, before or after the command:\n";
    for (const Option& option : common_options(Needs::account))
        text += column("--" + option.name + " " + option.value_name, option.description);
    text += column("-h, --help", "Describe the commands; after a command, that command.");
    text += column("-V, --version", "Print vaultwell-cli and its version.");
    text +=
        "\nThe password is read from the terminal without echo, else as one line of standard input, or from\n"
        "--password-file or --password-fd; never from an argument or the environment.\n";
    return text + "\n" + status_table() +
           "\nvaultwell-cli help COMMAND (or COMMAND --help) describes a command.\n";
}

// The common options given before the command, moved after it, and the rest.
QStringList with_common_options_after_command(const QStringList& arguments)
{
    const QStringList with_value{"--folder", "--password-file", "--password-fd"};
    QStringList leading;
    qsizetype i = 0;
    for (; i < arguments.size() && arguments[i].startsWith('-'); ++i) {
        const QString& word = arguments[i];
        const QString name = word.section('=', 0, 0);
        if (!with_value.contains(name))
            throw Usage_Error("unknown option " + word.toStdString() +
                              " before the command; try vaultwell-cli --help");
        leading << word;
        if (name == word && ++i < arguments.size())
            leading << arguments[i];
    }
    if (i == arguments.size())
        throw Usage_Error("name a command: " + command_names() + " (--help describes them)");
    return QStringList{arguments[i]} + leading + arguments.mid(i + 1);
}

void add_options(QCommandLineParser& parser, const Command& command)
{
    parser.setApplicationDescription(command.description);
    parser.addHelpOption();
    std::vector<Option> options = common_options(command.needs);
    options.insert(options.end(), command.options.begin(), command.options.end());
    for (const Option& option : options)
        parser.addOption(option.value_name.isEmpty()
                             ? QCommandLineOption(option.name, option.description)
                             : QCommandLineOption(option.name, option.description, option.value_name));
    for (const Argument& argument : command.arguments)
        parser.addPositionalArgument(argument.name, argument.description);
}

std::string command_help(const Command& command)
{
    QCommandLineParser parser;
    add_options(parser, command);
    QStringList names;
    for (const Argument& argument : command.arguments)
        names << argument.name;
    // The toolkit's help names the program by its full path and offers its own options.
    QStringList lines = parser.helpText().split('\n');
    lines.removeIf([](const QString& line) { return line.contains("--help-all"); });
    lines[0] = ("Usage: vaultwell-cli " + command.name + " [options] " + names.join(' ')).trimmed();
    return lines.join('\n').trimmed().toStdString() + "\n\n" + status_table();
}

const Command& find_command(const QString& name)
{
    const auto& table = commands();
    const auto command = std::ranges::find(table, name, &Command::name);
    if (command == table.end())
        throw Usage_Error("unknown command " + name.toStdString() + "; try vaultwell-cli --help");
    return *command;
}

// The password's source from the common options, chosen before the command runs.
void choose_password_source(const Invocation& call)
{
    const auto file = call.option("password-file");
    if (file && call.flag("password-fd"))
        throw Usage_Error("give the password by --password-file or by --password-fd, not both");
    Password_Source source{file, std::nullopt};
    if (call.flag("password-fd"))
        source.fd = whole_number(call, "password-fd", 0, 0, 1 << 20);
    use_password_source(source);
}

// The arguments with the implicit value put in after an option that stands
// without its own, as the toolkit's parser knows no optional values.
QStringList with_implicit_values(const Command& command, QStringList arguments)
{
    std::vector<Option> options = common_options(command.needs);
    options.insert(options.end(), command.options.begin(), command.options.end());
    for (qsizetype i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        const auto option = std::ranges::find_if(options, [&](const Option& o) {
            return !o.value_name.isEmpty() && arguments[i] == "--" + o.name;
        });
        if (option == options.end())
            continue;
        if (!option->implicit_value.isEmpty() &&
            (i + 1 == arguments.size() || arguments[i + 1].startsWith('-')))
            arguments.insert(i + 1, option->implicit_value);
        ++i;
    }
    return arguments;
}

int run_command(const Command& command, const QStringList& rest)
{
    QCommandLineParser parser;
    add_options(parser, command);
    if (!parser.parse(QStringList{"vaultwell-cli " + command.name} + with_implicit_values(command, rest)))
        throw Usage_Error(parser.errorText().toStdString());
    if (parser.isSet("help")) {
        std::cout << command_help(command);
        return status::done;
    }
    const QStringList values = parser.positionalArguments();
    if (values.size() != static_cast<qsizetype>(command.arguments.size())) {
        QStringList names;
        for (const Argument& argument : command.arguments)
            names << argument.name;
        throw Usage_Error(command.name.toStdString() + " takes " +
                          (names.isEmpty() ? "no arguments" : names.join(' ').toStdString()) +
                          "; see vaultwell-cli " + command.name.toStdString() + " --help");
    }
    const Invocation call{command.name, parser, values};
    if (command.needs == Needs::account)
        choose_password_source(call);
    return command.run(call);
}

} // namespace

std::string status_table()
{
    return "Exit status:\n"
           "  0  done, and nothing found\n"
           "  1  could not do it\n"
           "  2  command-line mistake\n"
           "  3  done, and found something (check's problems and conflict copies, report's findings, an\n"
           "     import --partial that left entries out, a merge that left something of the other copy "
           "out)\n";
}

int run(const QStringList& arguments, std::string& command)
{
    // --help and --version among the options before the command, if any.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == "--folder" || word == "--password-file" || word == "--password-fd") {
            ++i;
            continue;
        }
        if (word == "--help" || word == "-h") {
            std::cout << overview();
            return status::done;
        }
        if (word == "--version" || word == "-V") {
            std::cout << "vaultwell-cli " << VAULTWELL_VERSION << '\n';
            return status::done;
        }
        if (!word.startsWith('-'))
            break;
    }
    const QStringList words = with_common_options_after_command(arguments);
    command = std::string(" ").append(core::printable(words[0].toStdString()));
    if (words[0] == "help") {
        if (words.size() == 1) {
            std::cout << overview();
            return status::done;
        }
        if (words.size() > 2)
            throw Usage_Error("help takes one command; try vaultwell-cli --help");
        std::cout << command_help(find_command(words[1]));
        return status::done;
    }
    return run_command(find_command(words[0]), words.mid(1));
}

int run_program()
{
    const QStringList arguments = QCoreApplication::arguments();
    std::string command;
    int status = status::failed;
    try {
        return run(arguments.mid(1), command);
    } catch (const Usage_Error& e) {
        status = status::usage;
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    }
    return status;
}

} // namespace cli
