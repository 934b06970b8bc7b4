// vaultwell-cli: checks, backs up, exports and imports the vault in
// database.db, draws passwords, and lists, shows, copies, changes, searches, reports on and
// merges an account's slots from the command line.
#include "cli/command_table.h"
#ifdef VAULTWELL_CLIPBOARD
#include "cli/clip.h"
#include "cli/clip_command.h"
#endif
#include "cli/commands.h"
#include "cli/completion.h"
#include "cli/edit.h"
#include "cli/merge.h"
#include "cli/password.h"
#include "cli/report.h"
#include "cli/run.h"
#include "cli/status.h"
#include "cli/view.h"
#include "core/printable.h"

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace cli {

namespace {

// --format wins when given; otherwise the file name decides, ignoring case: "Vault.JSON" gives
// json, while "out.txt" or an empty name gives csv. Any other --format value is a Usage_Error.
Format format_of(const Invocation& call, const QString& file)
{
    QString format = call.parser.value("format");
    if (format.isEmpty())
        format = file.endsWith(".json", Qt::CaseInsensitive) ? "json" : "csv";
    if (format == "csv")
        return Format::csv;
    if (format == "json")
        return Format::json;
    throw Usage_Error("unknown format " + format.toStdString() + "; use csv or json");
}

// Shared by export and import, so both accept and describe --format the same way.
Option format_option()
{
    return {"format",
            "csv or json (default: json for a .json file, otherwise csv).",
            Kind::choice,
            "FORMAT",
            {"csv", "json"}};
}

#ifndef VAULTWELL_CLIPBOARD
// clip needs the toolkit's GUI library and the Wayland client, which take
// longer to load than most commands take to run; they load in a program of
// their own, run in this one's place with the same command line: beside this
// one in the build, in the library folder once installed.
int run_clipboard_program()
{
    // execv takes char pointers, so they point into words, which must outlive the call; the list
    // needs a null pointer at its end.
    const QString here = QCoreApplication::applicationDirPath();
    std::vector<std::string> words;
    for (const QString& word : QCoreApplication::arguments())
        words.push_back(word.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The build-tree name is tried before the installed one. execv returns only on failure, and
    // then the next path is tried.
    for (const QString& path : {here + "/vaultwell-cli-clip", here + "/" + VAULTWELL_CLIP_PROGRAM}) {
        const std::string file = path.toStdString();
        if (::access(file.c_str(), X_OK) == 0)
            ::execv(file.c_str(), argv.data());
    }
    // Reached only when neither path could be run.
    throw Failure("the clipboard program vaultwell-cli-clip is missing beside vaultwell-cli");
}
#endif

// Shared by every command that works on one account.
const Argument user_argument{"USER", "The account.", Kind::user};

// Commands on the database file itself; Needs::folder, and neither asks a password.
std::vector<Command> file_commands()
{
    return {
        {"check",
         "check database.db and report every problem",
         "Checks database.db: the engine's integrity check, then users_data, the template tables and every "
         "account's three vault tables with their columns and rows, and tables that belong to no account; "
         "then says of each conflict copy of database.db that a sync engine left in the folder which "
         "accounts "
         "still hold slots database.db lacks, each with the merge command to run, or that it holds nothing "
         "database.db lacks and can be deleted. Reads only, without a password. Prints one line per problem "
         "and per conflict copy and a summary; exits 3 when it found a problem or a copy that still holds "
         "something.",
         {},
         {json_option()},
         Needs::folder,
         [](const Invocation& call) { return check(call.folder(), call.flag("json")); }},
        {"backup",
         "copy database.db to DEST safely, even while in use",
         "Copies database.db to DEST as one consistent state, even while Vaultwell runs. The copy is "
         "owner-only "
         "and passes the integrity check before it is put in place.",
         {{"DEST", "The file to write.", Kind::file}},
         {{"force", "Replace DEST if it exists."}},
         Needs::folder,
         [](const Invocation& call) { return backup(call.folder(), call.value(0), call.flag("force")); }},
    };
}

std::vector<Command> transfer_commands()
{
    return {
        {"export",
         "write the named slots of USER's vault",
         "Asks USER's password and writes the account's named slots: password slots as CSV with the columns "
         "Title,Username,Password,URL,Notes, or every slot as JSON. The file is owner-only.",
         {user_argument},
         {format_option(),
          {"output", "The file to write; - writes to standard output.", Kind::file, "FILE"},
          {"force", "Replace the output file if it exists."}},
         Needs::account,
         [](const Invocation& call) {
             // --output has no default; "-" means standard output.
             const auto output = call.option("output");
             if (!output)
                 throw Usage_Error("export needs --output FILE (or --output - for standard output)");
             // With "-" there is no name to go by, so the format is --format's value, else csv.
             return export_vault(call.folder(), call.value(0),
                                 format_of(call, *output == "-" ? "" : QString::fromStdString(*output)),
                                 *output, call.flag("force"));
         }},
        {"import",
         "fill USER's empty slots from FILE",
         "Asks USER's password and fills the account's empty slots, in slot order, from FILE (- for standard "
         "input, when the password comes from --password-file or --password-fd): a CSV file whose first row "
         "names "
         "its columns (title or name, username or login_username, password or login_password, url or "
         "login_uri, "
         "notes, note or extra, in any order), or the JSON of export. Stores everything or nothing.",
         {user_argument, {"FILE", "The file to read.", Kind::file}},
         {format_option(),
          {"partial", "When there are more entries than empty slots, store the first that fit, list the rest "
                      "and exit 3."}},
         Needs::account,
         [](const Invocation& call) {
             // The format comes from FILE's name, call.values[1], unless --format is given.
             return import_vault(call.folder(), call.value(0), call.value(1), format_of(call, call.values[1]),
                                 call.flag("partial"));
         }},
    };
}

// Shared by every command that names one slot.
const Argument slot_argument{"SLOT", "The slot: its id (data_3) or its name, in any letter case.",
                             Kind::slot};

std::vector<Command> slot_commands()
{
    return {
        {"list",
         "list the named slots of USER's vault",
         "Asks USER's password and prints one line per named slot, in slot order: its slot id, group and "
         "feature name, separated by tabs. Prints no field values. Reads only.",
         {user_argument},
         {{"all", "List the empty slots too."}, json_option()},
         Needs::account,
         [](const Invocation& call) {
             // --all adds empty slots; --json changes only the output form.
             return list_slots(call.folder(), call.value(0), call.flag("all"), call.flag("json"));
         }},
        {"show",
         "print the fields of one slot",
         "Asks USER's password and prints the fields of SLOT as name: value lines, under the names of the "
         "JSON "
         "export; password fields show as ******** unless --show-password is given. Reads only.",
         {user_argument, slot_argument},
         {{"show-password", "Print the password fields too."},
          {"field",
           "Print only this field's value and a line end, password fields included: exactly as stored when "
           "standard output is not a terminal. NAME is the editor's label as a word (feature-name, "
           "reference-1, card-number, pin-code, ...), an import column name (title, url, notes) or a column "
           "name.",
           Kind::field, "NAME"},
          json_option()},
         Needs::account,
         [](const Invocation& call) {
             // field is optional; without it every field is printed.
             return show_slot(call.folder(), call.value(0), call.value(1), call.flag("show-password"),
                              call.option("field"), call.flag("json"));
         }},
        {"clip",
         "put one field of a slot on the clipboard for a while",
         "Asks USER's password and puts one field of SLOT on the session's clipboard (Wayland or X11), "
         "marked as a secret so that clipboard managers keep no history of it, and returns at once: a "
         "process of its own holds the value and clears the clipboard after the timeout, leaving it as it "
         "is when another program took it meanwhile. With --wait it stays until then, and Ctrl-C clears "
         "at once. Prints no value. Reads only.",
         {user_argument, slot_argument},
         {{"field", "The field to copy, by its word (default: password).", Kind::field, "FIELD"},
          {"timeout", "Seconds until the clipboard is cleared, 1 to 3600 (default: 10).", Kind::number,
           "SECONDS"},
          {"wait", "Stay until the clipboard is cleared; Ctrl-C clears it at once."}},
         Needs::account,
         [](const Invocation& call) {
#ifdef VAULTWELL_CLIPBOARD
             // The field defaults to password, and the timeout to 10 seconds, within 1 to 3600.
             return clip_slot(call.folder(), call.value(0), call.value(1),
                              call.option("field").value_or("password"),
                              whole_number(call, "timeout", 10, 1, 3600), call.flag("wait"));
#else
             (void)call;
             // This process is replaced by the clipboard program, so this returns only by
             // throwing.
             return run_clipboard_program();
#endif
         }},
    };
}

std::vector<Command> change_commands()
{
    return {
        {"edit",
         "change fields of one slot",
         "Asks USER's password and sets the fields named of SLOT, keeping the others, as the slot's editor "
         "saves them, in one transaction. Fields: feature-name, then the editor's labels as words "
         "(username, password, reference-1, card-number, pin-code, ...), title, name, url and notes, or "
         "the column names. A password field is never taken from the command line, where other processes "
         "can read it: give it with --prompt or --generate. Prints the fields that changed, never a value. "
         "A feature name that marks the slot empty is refused.",
         {user_argument, slot_argument},
         {{"set", "Set FIELD to VALUE; may be given more than once.", Kind::assignment, "FIELD=VALUE"},
          {"prompt",
           "Ask FIELD's value twice without echo on the terminal, or read it as one line of standard input "
           "when the password came from --password-file or --password-fd, or standard input is not a "
           "terminal; may be given more than once.",
           Kind::field, "FIELD"},
          {"generate",
           "Store a password drawn as generate draws it in FIELD (alone: password).",
           Kind::field,
           "FIELD",
           {},
           "password"},
          {"option",
           "The generator's alphabet, 1 to 5 (default: 5).",
           Kind::choice,
           "N",
           {"1", "2", "3", "4", "5"}},
          {"length", "The generated password's length, 5 to 500 (default: 20).", Kind::number, "L"}},
         Needs::account,
         [](const Invocation& call) {
             // The repeatable --set, --prompt and --generate values are collected in the order
             // given.
             Edit_Request request;
             for (const QString& v : call.parser.values("set"))
                 request.set.push_back(v.toStdString());
             for (const QString& v : call.parser.values("prompt"))
                 request.prompt.push_back(v.toStdString());
             for (const QString& v : call.parser.values("generate"))
                 request.generate.push_back(v.toStdString());
             // Defaults and ranges match the generate command's.
             request.option = whole_number(call, "option", 5, 1, 5);
             request.length = whole_number(call, "length", 20, 5, 500);
             // Tells edit_slot whether --option or --length appeared, as opposed to defaults that
             // whole_number filled in.
             request.draw_settings_given = call.flag("option") || call.flag("length");
             return edit_slot(call.folder(), call.value(0), call.value(1), request);
         }},
        {"clear",
         "empty one slot as its editor's Clear and Save do",
         "Asks USER's password and stores in SLOT what its editor's Clear followed by Save stores: the "
         "feature name empty and every other field empty, in one transaction.",
         {user_argument, slot_argument},
         {},
         Needs::account,
         [](const Invocation& call) {
             // Needs only the account and the slot, with no options.
             return clear_slot_command(call.folder(), call.value(0), call.value(1));
         }},
    };
}

std::vector<Command> finding_commands()
{
    return {
        {"search",
         "list the named slots that hold TEXT",
         "Asks USER's password and lists, as list does, the named slots whose feature name, username or "
         "first "
         "reference contains TEXT, without regard to case. Reads only.",
         {user_argument, {"TEXT", "The text to look for."}},
         {json_option()},
         Needs::account,
         [](const Invocation& call) {
             // TEXT is the second argument, after USER.
             return search_slots(call.folder(), call.value(0), call.value(1), call.flag("json"));
         }},
        {"report",
         "list reused, weak, empty and breached passwords",
         "Asks USER's password and checks the passwords of the named slots: reused (slots that share one "
         "password), weak (fewer than 10^6 guesses by zxcvbn's estimate), empty, and with --breached, those "
         "in "
         "an offline list of breached passwords. Prints one line per finding, naming the slot by id and "
         "name, "
         "and a summary, never a password or a digest. Exits 3 when it found something. Reads only.",
         {user_argument},
         {{"breached",
           "A breached-password list ordered by hash: SHA1HEX:COUNT lines, sorted; searched, never read "
           "whole.",
           Kind::file, "FILE"},
          json_option()},
         Needs::account,
         [](const Invocation& call) {
             // --breached is optional, and the list is checked only when given.
             return report(call.folder(), call.value(0), call.option("breached"), call.flag("json"));
         }},
        {"merge",
         "merge USER's slots in OTHER, such as a conflict copy",
         "Asks USER's password, checks it against the folder's database.db, and merges USER's slots in "
         "OTHER, another copy of database.db such as a sync engine's conflict copy, slot by slot in each "
         "group. Without --base: a slot empty here and named there is taken; named here and empty there is "
         "kept and reported; named differently in both is a conflict: ours is kept and OTHER's is stored, "
         "values unchanged, in the first empty slot of the group. Values already in a slot here are not "
         "stored again, so a second merge changes nothing. With --base, the copies' common ancestor, "
         "a slot changed only there is taken (a clear included), changed only here is kept, and changed "
         "differently on both sides is a conflict. A differing login row is reported, never applied; "
         "accounts only in OTHER are listed, not copied, and other accounts of OTHER that hold slots "
         "database.db lacks are named with their merge. OTHER or BASE that is database.db, or BASE that is "
         "OTHER, is refused. Stores everything in one transaction, or nothing "
         "when a conflict finds no empty slot. OTHER and BASE are only read. Prints slot ids and feature "
         "names, never a secret. Exits 3 when something of OTHER was left out.",
         {user_argument, {"OTHER", "The other copy of database.db.", Kind::file}},
         {{"base", "The common ancestor of both copies, such as a backup taken after the last sync.",
           Kind::file, "BASE"},
          {"dry-run", "Print what would be done and change nothing."},
          json_option(),
          {"partial", "When a group has no room for every conflict, store what fits and list the rest."}},
         Needs::account,
         [](const Invocation& call) {
             // The merge fields are passed in this order: user, OTHER, --base, --dry-run, --json,
             // --partial.
             return merge(call.folder(), {call.value(0), call.value(1), call.option("base"),
                                          call.flag("dry-run"), call.flag("json"), call.flag("partial")});
         }},
    };
}

std::vector<Command> tool_commands()
{
    return {
        {"generate",
         "print a random password",
         "Prints one random password and a line end, drawn as the generator window draws it from one of its "
         "five alphabets: 1 a-z, 2 A-Z, 3 letters, 4 letters and digits, 5 every printable ASCII character "
         "but "
         "the blank. Needs no database.",
         {},
         {{"option", "The alphabet, 1 to 5 (default: 5).", Kind::choice, "N", {"1", "2", "3", "4", "5"}},
          {"length", "The number of characters, 5 to 500 (default: 20).", Kind::number, "L"}},
         Needs::nothing,
         [](const Invocation& call) {
             // The defaults 5 and 20 match edit's --generate.
             return generate(whole_number(call, "option", 5, 1, 5), whole_number(call, "length", 20, 5, 500));
         }},
        {"completion",
         "print shell completion for bash, zsh or fish",
         "Prints the completion script of the shell, made from the command table; accounts prints the "
         "account names of the folder's users_data, one a line, and slots the named slots of the account "
         "given with --user, one a line as GROUP, a tab and the name, which the scripts offer (no password "
         "is needed).",
         {{"SHELL",
           "bash, zsh, fish, accounts or slots.",
           Kind::choice,
           {"bash", "zsh", "fish", "accounts", "slots"}}},
         {{"user", "With slots: the account whose slot names are printed.", Kind::user, "USER"}},
         Needs::folder,
         [](const Invocation& call) {
             // Only the account and slot names need a folder.
             const bool names = call.value(0) == "accounts" || call.value(0) == "slots";
             // A folder is resolved only for accounts and slots, so printing a shell script needs
             // no vault. The table from commands() makes the script match the commands defined
             // here.
             return completion(call.value(0), commands(), names ? call.folder() : Vault_Folder{},
                               call.option("user").value_or(""));
         }},
    };
}

} // namespace

// Built once, on first call, by joining the groups in the order listed, and that order is the
// table's order. Later calls return the same table.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = [] {
        std::vector<Command> all;
        // Each part builds a fresh vector, and its commands are moved into the table.
        for (auto part : {file_commands, transfer_commands, slot_commands, change_commands, finding_commands,
                          tool_commands})
            for (Command& command : part())
                all.push_back(std::move(command));
        return all;
    }();
    return table;
}

} // namespace cli

int main(int argc, char** argv)
{
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
#ifdef VAULTWELL_CLIPBOARD
    // With the holder argument as its only argument, this process serves as the clipboard holder
    // instead of running a command.
    if (argc == 2 && argv[1] == cli::clip::holder_argument)
        return cli::clip::serve_hold(argc, argv);
    // clip on X11 needs the toolkit's GUI application.
    const auto application = cli::clip::application(argc, argv);
#else
    // Without built-in clipboard support, a plain core application is enough.
    QCoreApplication application(argc, argv);
#endif
    // Read after the application object exists; the first entry is the program itself.
    const QStringList arguments = QCoreApplication::arguments();
    std::string command;
    // Stays failed for every error except a Usage_Error.
    int status = cli::status::failed;
    try {
        // run gets the words after the program name and may fill in command, which is printed
        // right after the program name in any error line.
        return cli::run(arguments.mid(1), command);
    } catch (const cli::Usage_Error& e) {
        status = cli::status::usage;
        // A command line mistake exits with the usage status; the message goes through
        // core::printable before it is written.
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    } catch (const std::exception& e) {
        // Any other exception, Failure included, keeps the failed status.
        std::cerr << "vaultwell-cli" << command << ": " << core::printable(e.what()) << std::endl;
    }
    return status;
}
