/*
 * Parses the command line and runs the chosen command, turning every failure into a message and an
 * exit status. run_program hands the arguments to run, which moves the options given before the
 * command to behind it, answering --help and --version on the way. run then prints help, or finds
 * the command in the command table and calls run_command. run_command fills in implicit option
 * values, checks every option itself so that only its own messages appear, lets QCommandLineParser
 * parse, counts the positional arguments, chooses the password source for commands that need an
 * account, and calls the command. All help text is built from the same table and wrapped to fixed
 * columns.
 */
#include "cli/run.h"

#include "cli/command_table.h"
#include "cli/errors.h"
#include "cli/password.h"
#include "cli/status.h"
#include "core/printable.h"
#include "storage/database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <limits>

namespace cli {

namespace {

// Where a description starts in the help's two columns, and the width the
// text is wrapped to.
constexpr qsizetype help_indent = 30;
// used counts the indent too, so no line, indent included, is longer than 79 characters.
constexpr qsizetype help_width = 79;

// "check, backup, … or completion" with last_word "or".
std::string command_names(const std::string& last_word = "or")
{
    // last_word stands only before the final name: two commands give "a or b", and a single
    // command gets no joiner at all.
    std::string names;
    const auto& table = commands();
    for (std::size_t i = 0; i < table.size(); ++i)
        names += (i == 0                  ? ""
                  : i + 1 == table.size() ? " " + last_word + " "
                                          : ", ") +
                 table[i].name.toStdString();
    return names;
}

// The words of text in lines of at most help_width characters, broken only
// between words, each line after indent blanks but the first, which starts
// after first_used characters; each paragraph (a line of text) starts on a
// line of its own. A word longer than a line stands alone on its line.
std::string wrapped(const QString& text, qsizetype indent, qsizetype first_used = 0)
{
    std::string out;
    // used counts the characters already on the current line; it starts at first_used when the
    // text follows a head on the same line.
    qsizetype used = first_used;
    const auto new_line = [&] {
        out += '\n' + std::string(static_cast<std::size_t>(indent), ' ');
        used = indent;
    };
    // Each line of text is a paragraph, and every paragraph after the first starts on a new
    // indented line.
    const QStringList paragraphs = text.split('\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            new_line();
        bool line_empty = true;
        // SkipEmptyParts drops the empty pieces between spaces, so several blanks between words
        // become one.
        for (const QString& word : paragraphs[p].split(' ', Qt::SkipEmptyParts)) {
            // A word moves to a new line only when the line already holds a word, so an overlong
            // first word is written anyway. With used 70 and a 9-letter word, 70 + 1 + 9 = 80 >
            // 79, so the word starts a new line.
            if (!line_empty && used + 1 + word.size() > help_width) {
                new_line();
                line_empty = true;
            }
            if (!line_empty) {
                out += ' ';
                ++used;
            }
            out += word.toStdString();
            used += word.size();
            line_empty = false;
        }
    }
    // The result always ends in a line end, so callers can append one column after another.
    return out + '\n';
}

// One line of the help's two columns: a name and its description, wrapped
// under the description's column.
std::string column(const QString& head, const QString& text)
{
    // The two-blank margin counts toward the 30-character left column.
    const QString left = "  " + head;
    // A head of 28 characters or more fills the left column, so its description starts on the next
    // line at column 30.
    if (left.size() >= help_indent)
        return left.toStdString() + '\n' + std::string(static_cast<std::size_t>(help_indent), ' ') +
               wrapped(text, help_indent, help_indent);
    // The head is padded to 30, and the text wraps as if 30 characters were already used.
    return left.leftJustified(help_indent).toStdString() + wrapped(text, help_indent, help_indent);
}

// "--folder DIR", "--generate [FIELD]", "--all".
QString option_head(const Option& option)
{
    // An option with no value name is a plain flag.
    if (option.value_name.isEmpty())
        return "--" + option.name;
    // An option with an implicit value shows that value as optional, in brackets.
    if (!option.implicit_value.isEmpty())
        return "--" + option.name + " [" + option.value_name + "]";
    return "--" + option.name + " " + option.value_name;
}

// The options taken before the command: the common options of every kind of
// command and --json, which the command then takes as its own.
std::vector<Option> leading_options()
{
    // Account commands need the widest set of common options, so that set plus --json is what may
    // stand before any command.
    std::vector<Option> options = common_options(Needs::account);
    options.push_back(json_option());
    return options;
}

std::string overview()
{
    // The command list in the description ends with "and", while error messages use "or".
    std::string text =
        "Usage: vaultwell-cli [COMMON OPTIONS] COMMAND [ARGUMENTS] [OPTIONS]\n" +
        wrapped(QString::fromStdString("The commands on a Vaultwell database and its accounts' "
                                       "slots: " +
                                       command_names("and") + "."),
                0) +
        "\nCommands:\n";
    for (const Command& command : commands()) {
        QString head = command.name;
        // A command's argument names follow its name in the left column.
        for (const Argument& argument : command.arguments)
            head += " " + argument.name;
        text += column(head, command.summary);
    }
    text += "\nCommon options, before or after the command:\n";
    // Only the options that may stand before the command are listed as common.
    for (const Option& option : leading_options())
        text += column(option_head(option), option.description);
    text += column("-h, --help", "Describe the commands; after a command, that command.");
    text += column("-V, --version", "Print vaultwell-cli and its version.");
    text +=
        "\n" + wrapped("The password is read from the terminal without echo, else as one line of standard "
                       "input, or from --password-file or --password-fd; never from an argument or the "
                       "environment.",
                       0);
    // The exit status table and a pointer to per-command help close the overview.
    return text + "\n" + status_table() +
           "\nvaultwell-cli help COMMAND (or COMMAND --help) describes a command.\n";
}

// Every option the command takes: its own, then the common ones it needs.
std::vector<Option> options_of(const Command& command)
{
    // The command's own options come first, then the common options for what it needs, and help
    // lists them in that order.
    std::vector<Option> options = command.options;
    for (Option& option : common_options(command.needs))
        options.push_back(std::move(option));
    return options;
}

QString usage_line(const Command& command)
{
    QString line = "Usage: vaultwell-cli " + command.name;
    for (const Argument& argument : command.arguments)
        line += " " + argument.name;
    return line + " [OPTIONS]";
}

std::string command_help(const Command& command)
{
    // The usage line and the wrapped description come first; an Arguments section follows only
    // when the command takes arguments.
    std::string text = usage_line(command).toStdString() + '\n' + wrapped(command.description, 0);
    if (!command.arguments.empty()) {
        text += "\nArguments:\n";
        for (const Argument& argument : command.arguments)
            text += column(argument.name, argument.description);
    }
    text += "\nOptions:\n";
    for (const Option& option : options_of(command))
        text += column(option_head(option), option.description);
    text += column("-h, --help", "Describe this command.");
    return text + "\n" + status_table();
}

// The distance between two words in edits of one character: an insertion, a
// deletion, a change or two neighbours swapped.
qsizetype edit_distance(const QString& a, const QString& b)
{
    // Optimal string alignment: d[i][j] is the distance between the first i characters of a and
    // the first j characters of b, so the table is (size of a + 1) × (size of b + 1).
    std::vector<std::vector<qsizetype>> d(static_cast<std::size_t>(a.size() + 1),
                                          std::vector<qsizetype>(static_cast<std::size_t>(b.size() + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype& {
        return d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    // The distance between a prefix and the empty string is the prefix's length.
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i <= a.size(); ++i)
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype change = a[i - 1] == b[j - 1] ? 0 : 1;
            // These are a deletion, an insertion and a change, where a change costs nothing when
            // the characters already match.
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
            // A swap of two neighbours costs one edit: "lsit" against "list" reaches 1 at i = 3, j
            // = 3 from d[1][1] = 0, and the final distance is 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

// "; did you mean list?" for the known word nearest to word, when one is
// near enough to be a slip of the keyboard; else nothing.
std::string did_you_mean(const QString& word, const QStringList& known)
{
    QString best;
    qsizetype best_distance = std::numeric_limits<qsizetype>::max();
    for (const QString& candidate : known) {
        // Only the typed word is lowered, so "LIST" is at distance 0 from a lowercase "list".
        const qsizetype distance = edit_distance(word.toLower(), candidate);
        // Only a strictly smaller distance replaces the best, so among equally near candidates the
        // earliest in known wins.
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // A suggestion needs at most 2 edits, and fewer edits than the candidate has characters, so a
    // 2-letter candidate is offered only at distance 1. An empty known list leaves best empty, and
    // then nothing is suggested.
    if (best.isEmpty() || best_distance > 2 || best_distance >= best.size())
        return "";
    return "; did you mean " + best.toStdString() + "?";
}

QStringList option_words(const std::vector<Option>& options)
{
    QStringList words;
    for (const Option& option : options)
        words << "--" + option.name;
    return words;
}

[[noreturn]] void unknown_option(const QString& word, const QStringList& known, const std::string& help)
{
    // Only the part before "=" is compared, so a value given with the option does not count
    // against the match.
    const std::string hint = did_you_mean(word.section('=', 0, 0), known);
    // With a hint, the pointer to help is left out.
    throw Usage_Error("unknown option " + word.toStdString() + (hint.empty() ? "; " + help : hint));
}

// The options given before the command, moved after it, and the rest;
// --help and --version among them are answered here.
QStringList with_leading_options_after_command(const QStringList& arguments, bool& answered)
{
    const std::vector<Option> options = leading_options();
    QStringList leading;
    qsizetype i = 0;
    // The scan stops at the first word that does not start with '-', or at a lone "-"; that word
    // is the command. "--json list x" becomes "list --json x".
    for (; i < arguments.size() && arguments[i].startsWith('-') && arguments[i] != "-"; ++i) {
        const QString& word = arguments[i];
        // Help and version are answered as soon as they are met, before any later word is checked,
        // and an empty list is returned with answered set.
        if (word == "--help" || word == "-h") {
            std::cout << overview();
            answered = true;
            return {};
        }
        if (word == "--version" || word == "-V") {
            std::cout << "vaultwell-cli " << VAULTWELL_VERSION << '\n';
            answered = true;
            return {};
        }
        const QString name = word.section('=', 0, 0);
        const auto option = std::ranges::find(options, name, [](const Option& o) { return "--" + o.name; });
        // Only the leading options, help and version are known here, so a command's own option
        // given before the command is rejected.
        if (option == options.end())
            unknown_option(word,
                           option_words(options) << "--help"
                                                 << "--version",
                           "try vaultwell-cli --help");
        leading << word;
        // An option that takes a value and was given without "=" takes the next word as its value,
        // even a word that starts with '-'.
        if (!option->value_name.isEmpty() && name == word) {
            if (++i == arguments.size())
                throw Usage_Error(name.toStdString() + " needs its value " +
                                  option->value_name.toStdString());
            leading << arguments[i];
        }
    }
    // Options alone, with no command after them, are a usage error.
    if (i == arguments.size())
        throw Usage_Error("name a command: " + command_names() + " (--help describes them)");
    // The command comes first, then the moved leading options, then the rest, so the command's
    // parser meets the leading options as its own.
    return QStringList{arguments[i]} + leading + arguments.mid(i + 1);
}

// The commands other password stores' tools have for what a command here
// does, as a hint beside the nearest command's.
std::string other_tools_word(const QString& word)
{
    static const std::vector<std::pair<QString, std::string>> words{{"rm", "clear"},
                                                                    {"get", "show"},
                                                                    {"new", "add"},
                                                                    {"gen", "generate"},
                                                                    {"find", "search"},
                                                                    {"copy", "clip"},
                                                                    {"delete", "clear or account delete"},
                                                                    {"create", "account create"}};
    // The word is lowered before lookup, and every key in the table is lowercase.
    const auto found = std::ranges::find(words, word.toLower(), &std::pair<QString, std::string>::first);
    return found == words.end() ? "" : "; did you mean " + found->second + "?";
}

const Command& find_command(const QString& name)
{
    const auto& table = commands();
    // Command names must match exactly, with case.
    const auto command = std::ranges::find(table, name, &Command::name);
    if (command != table.end())
        return *command;
    // "help" is added to the candidates because it is not in the command table.
    QStringList names{"help"};
    for (const Command& known : table)
        names << known.name;
    // Another tool's word is meant as that tool means it, before a slip of the keyboard.
    std::string hint = other_tools_word(name);
    if (hint.empty())
        hint = did_you_mean(name, names);
    throw Usage_Error("unknown command " + name.toStdString() +
                      (hint.empty() ? "; try vaultwell-cli --help" : hint));
}

// help's words after the leading options were moved behind it: the common
// options, which help takes as every command does and ignores, are left out.
QStringList help_words(const QStringList& words)
{
    const std::vector<Option> options = leading_options();
    QStringList rest;
    // Starts at 1, because words[0] is "help" itself.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // Words that are not options are kept as the names of commands to describe.
        if (!word.startsWith('-') || word == "-") {
            rest << word;
            continue;
        }
        const QString name = word.section('=', 0, 0);
        const auto option = std::ranges::find(options, name, [](const Option& o) { return "--" + o.name; });
        if (option == options.end())
            unknown_option(word, option_words(options), "try vaultwell-cli --help");
        // A valued option given without "=" has its value skipped, so the value is not taken as a
        // command name.
        if (!option->value_name.isEmpty() && name == word && ++i == words.size())
            throw Usage_Error(name.toStdString() + " needs its value " + option->value_name.toStdString());
    }
    // Only command names are returned; run describes one, or gives the overview for none.
    return rest;
}

// The password's source from the common options, chosen before the command runs.
void choose_password_source(const Invocation& call)
{
    const auto file = call.option("password-file");
    // Giving both sources is a usage error, even before either one is read.
    if (file && call.flag("password-fd"))
        throw Usage_Error("give the password by --password-file or by --password-fd, not both");
    Password_Source source{file, std::nullopt};
    if (call.flag("password-fd"))
        source.fd = whole_number(call, "password-fd", 0, 0, 1 << 20);
    // The source is stored before the command runs, so each later password read uses it.
    use_password_source(source);
}

// The arguments with the implicit value put in after an option that stands
// without its own, as the toolkit's parser knows no optional values.
QStringList with_implicit_values(const Command& command, QStringList arguments)
{
    const std::vector<Option> options = options_of(command);
    // Words after "--" are never treated as options.
    for (qsizetype i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        const auto option = std::ranges::find_if(options, [&](const Option& o) {
            // Only the bare "--name" form matters here, because "--name=value" already carries its
            // value.
            return !o.value_name.isEmpty() && arguments[i] == "--" + o.name;
        });
        if (option == options.end())
            continue;
        // The implicit value is put in when the option is last or the next word is another option;
        // for "--generate [FIELD]", "--generate --all" gets the implicit field inserted between
        // the two.
        if (!option->implicit_value.isEmpty() &&
            (i + 1 == arguments.size() || arguments[i + 1].startsWith('-')))
            arguments.insert(i + 1, option->implicit_value);
        // The value word is skipped so it is not examined as an option.
        ++i;
    }
    return arguments;
}

// Every mistake in the options found here, in the program's own words, so
// that the toolkit's parser, which has its own, never meets one.
void check_options(const Command& command, const QStringList& arguments)
{
    const std::vector<Option> options = options_of(command);
    const std::string help = "see vaultwell-cli " + command.name.toStdString() + " --help";
    for (qsizetype i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        const QString& word = arguments[i];
        // Non-options, a lone "-" and help are left for the parser.
        if (!word.startsWith('-') || word == "-" || word == "-h" || word == "--help")
            continue;
        const QString name = word.section('=', 0, 0);
        const auto option = std::ranges::find(options, name, [](const Option& o) { return "--" + o.name; });
        if (option == options.end()) {
            // A common option that this command does not take gets its own message, rather than
            // being called unknown.
            const std::vector<Option> leading = leading_options();
            if (std::ranges::any_of(leading, [&](const Option& o) { return "--" + o.name == name; }))
                throw Usage_Error(command.name.toStdString() + " takes no " + name.toStdString() + "; " +
                                  help);
            unknown_option(word, option_words(options) << "--help", help);
        }
        // A flag given as "--flag=value" is refused.
        if (option->value_name.isEmpty()) {
            if (name != word)
                throw Usage_Error(name.toStdString() + " takes no value; " + help);
            continue;
        }
        // A valued option given as the last word, without "=", is missing its value.
        if (name == word && ++i == arguments.size())
            throw Usage_Error(name.toStdString() + " needs its value " + option->value_name.toStdString() +
                              "; " + help);
    }
}

void add_options(QCommandLineParser& parser, const Command& command)
{
    // Help is registered here because options_of does not include it.
    parser.addOption(QCommandLineOption({"h", "help"}, "help"));
    for (const Option& option : options_of(command))
        parser.addOption(option.value_name.isEmpty()
                             ? QCommandLineOption(option.name, option.description)
                             : QCommandLineOption(option.name, option.description, option.value_name));
}

int run_command(const Command& command, const QStringList& given)
{
    // Implicit values go in before the check, so an option that has an implicit value is not
    // reported as missing its value when it stands last.
    const QStringList rest = with_implicit_values(command, given);
    check_options(command, rest);
    QCommandLineParser parser;
    add_options(parser, command);
    // QCommandLineParser takes the first element as the program's name, so one is put in front.
    if (!parser.parse(QStringList{"vaultwell-cli " + command.name} + rest))
        throw Usage_Error("the options could not be read; see vaultwell-cli " + command.name.toStdString() +
                          " --help");
    // Help is answered before the arguments are counted, so "COMMAND --help" works without the
    // command's arguments.
    if (parser.isSet("help")) {
        std::cout << command_help(command);
        return status::done;
    }
    const QStringList values = parser.positionalArguments();
    // The count must match exactly, as no argument is optional.
    if (values.size() != static_cast<qsizetype>(command.arguments.size())) {
        QStringList names;
        for (const Argument& argument : command.arguments)
            names << argument.name;
        throw Usage_Error(command.name.toStdString() + " takes " +
                          (names.isEmpty() ? "no arguments" : names.join(' ').toStdString()) +
                          "; see vaultwell-cli " + command.name.toStdString() + " --help");
    }
    const Invocation call{command.name, parser, values};
    // Only commands that need an account set a password source.
    if (command.needs == Needs::account)
        choose_password_source(call);
    return command.run(call);
}

} // namespace

std::string status_table()
{
    const std::vector<std::pair<int, QString>> statuses{
        {status::done, "done, and nothing found"},
        {status::failed, "could not do it"},
        {status::usage, "command-line mistake"},
        {status::found,
         "done, and found something (check's problems and conflict copies, report's findings, an "
         "import --partial that left entries out, a merge that left something of the other copy "
         "out)"}};
    std::string text = "Exit status:\n";
    for (const auto& [number, meaning] : statuses)
        text += "  " + std::to_string(number) + "  " + wrapped(meaning, 5, 5);
    return text;
}

int run(const QStringList& arguments, std::string& command)
{
    bool answered = false;
    // An error thrown here leaves command empty, so the message names no command.
    const QStringList words = with_leading_options_after_command(arguments, answered);
    if (answered)
        return status::done;
    // command is set before the lookup, so even an unknown command's error names it; the leading
    // blank puts the name after the program's name in run_program's messages, escaped by
    // core::printable.
    command = std::string(" ").append(core::printable(words[0].toStdString()));
    if (words[0] == "help") {
        // Help with no command name prints the overview, and help with more than one name is a
        // usage error.
        const QStringList named = help_words(words);
        if (named.empty()) {
            std::cout << overview();
            return status::done;
        }
        if (named.size() > 1)
            throw Usage_Error("help takes one command; try vaultwell-cli --help");
        std::cout << command_help(find_command(named[0]));
        return status::done;
    }
    const Command& found = find_command(words[0]);
    // words[0] is the command, and the rest are its arguments and options, the moved leading
    // options included.
    return run_command(found, words.mid(1));
}

int run_program()
{
    // The first element is the program's path, which is why run gets arguments.mid(1).
    const QStringList arguments = QCoreApplication::arguments();
    std::string command;
    // Storage errors and other exceptions keep the failed status; only a usage error changes it.
    int status = status::failed;
    try {
        return run(arguments.mid(1), command);
    } catch (const Usage_Error& e) {
        status = status::usage;
        // Messages go through core::printable, so control bytes in an error never reach the
        // terminal raw.
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    } catch (const storage::Error& e) {
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(error_text(e)) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    }
    return status;
}

std::string error_text(const storage::Error& error, const std::string& path)
{
    // The error's own text is used when it already names a path, or when no path is given;
    // otherwise the path is put before the reason, so "v.db" and "locked" give "v.db: locked".
    if (!error.path().empty() || path.empty())
        return error.what();
    return path + ": " + error.reason();
}

} // namespace cli
