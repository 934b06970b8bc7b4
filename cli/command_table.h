#pragma once

// The command table of vaultwell-cli: what each command takes, for the
// parser, the help and the completion scripts alike. A command is one entry;
// the table lists them in the order --help shows them.
//
// A command is one file, cli/commands/NAME.cpp: its code and a function
// returning its Command, listed in commands() (cli/command_table.cpp). Its run function gets the
// parsed Invocation and returns a status of cli/status.h; it throws
// Usage_Error for a command-line mistake and Failure for anything it could not
// do. A command on an account declares Needs::account and opens it through
// cli::with_account (cli/account.h), which takes the folder, the password and
// the login once for all; SLOT and FIELD arguments go through
// cli::resolve_slot (cli/names.h) and cli::resolve_field (cli/vocabulary.h).
#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/folder.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What a value is, so that completion can offer the right words.
enum class Kind
{
    none,   // an option without a value
    text,   // anything; nothing to offer
    number, // a whole number; nothing to offer
    choice, // one of the listed choices
    file,
    folder,
    user,       // an account of the folder's users_data
    slot,       // a slot id, or a slot's name
    field,      // a field word of the slot's group
    assignment, // a field word of the slot's group, =, and a value
};

struct Option
{
    QString name; // without the leading --
    QString description;
    Kind kind = Kind::none;
    QString value_name = {};
    QStringList choices = {};
    // The value taken when the option stands without one (edit's --generate
    // alone means the password); empty: the value is required.
    QString implicit_value = {};
};

struct Argument
{
    QString name;
    QString description;
    Kind kind = Kind::text;
    QStringList choices = {};
};

// What a command needs before it runs: the common options it takes.
enum class Needs
{
    nothing,
    folder,  // --folder
    account, // --folder, --password-file, --password-fd
};

// One command as the parser saw it.
struct Invocation
{
    QString command;
    const QCommandLineParser& parser;
    QStringList values; // the positional arguments, in order

    std::string value(qsizetype i) const { return values[i].toStdString(); }
    std::optional<std::string> option(const QString& name) const
    {
        if (!parser.isSet(name))
            return std::nullopt;
        return parser.value(name).toStdString();
    }
    bool flag(const QString& name) const { return parser.isSet(name); }
    // The vault's folder by the folder rule; Failure when none can be named.
    Vault_Folder folder() const { return vault_folder(option("folder")); }
};

struct Command
{
    QString name;
    QString summary; // its line in the overview
    QString description;
    std::vector<Argument> arguments; // each required
    std::vector<Option> options;
    Needs needs;
    int (*run)(const Invocation&);
    // Puts something on the session's clipboard: runs in vaultwell-cli-clip,
    // which starts the toolkit's GUI application on the display.
    bool display = false;
};

// The common options of a command that needs what `needs` says.
std::vector<Option> common_options(Needs needs);

// --json, for the commands that can write one JSON document.
Option json_option();

// USER and SLOT, as every command on an account's slots takes them.
Argument user_argument();
Argument slot_argument();

// --format, csv or json, for the commands that read or write entries; and
// the format it names, else the one file's name suggests.
Option format_option();
Format format_of(const Invocation& call, const QString& file);

// The option's value as a whole number from low to high, or fallback when it
// is not given; anything else is a Usage_Error.
int whole_number(const Invocation& call, const QString& name, int fallback, int low, int high);

// Every command, in the order of --help.
const std::vector<Command>& commands();

// The command that a program's arguments name: the first word that is no
// option, past the values of the common options; null when there is none.
const Command* named_command(int argc, const char* const* argv);

} // namespace cli
