/*
 * Builds a shell completion script from the command table and returns it as one string, for bash,
 * zsh or fish as completion_script picks. Each shell's builder joins fixed shell text with words
 * it derives on every call: command names, options and value kinds from the table, and slot ids,
 * field words and settable words from the storage groups. The scripts it writes run the program
 * again as "completion accounts" and "completion slots --user" at completion time, passing on any
 * --folder typed, to list account and slot names. Argument places are 0-based, -1 for none, in the
 * bash text, and 1-based, 0 for none, for zsh and fish.
 */
#include "cli/completion.h"

#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "cli/vocabulary.h"
#include "core/printable.h"

#include <algorithm>
#include <map>

namespace cli {

namespace {

using storage::Group;

// Maps a kind to the word the scripts switch on; text and number share "none" with none, so the
// scripts offer no values for them.
std::string kind_word(Kind kind)
{
    switch (kind) {
    case Kind::none:
    case Kind::text:
    case Kind::number:
        return "none";
    case Kind::choice:
        return "choice";
    case Kind::file:
        return "file";
    case Kind::folder:
        return "folder";
    case Kind::user:
        return "user";
    case Kind::slot:
        return "slot";
    case Kind::assignment:
        return "assignment";
    case Kind::field:
        break;
    }
    // Reached for Kind::field and for any value the switch does not list.
    return "field";
}

// Joins words with one space between them and none at either end: {"a", "b"} gives "a b", and an
// empty vector gives "".
std::string spaced(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Every slot id of every group, in the order of storage::all_groups and then by number from 1 to
// the group's slot_count; a group whose slot_count is 0 adds none.
std::vector<std::string> slot_ids()
{
    std::vector<std::string> ids;
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            ids.push_back(storage::slot_id(group, k));
    return ids;
}

// The words --set takes for the group: those show prints, but the password
// fields, which never come from the command line.
std::vector<std::string> settable_words(Group group)
{
    std::vector<std::string> words;
    // Secrecy is looked up by the field's index within the group, not by its word.
    for (const Field& field : fields_of(group))
        if (!is_secret(group, field.index))
            words.push_back(field.word);
    return words;
}

// The words that words_of gives for any group, each once.
std::vector<std::string> in_any_group(std::vector<std::string> (*words_of)(Group))
{
    // Keeps the order in which words are first met, group by group; the check against everything
    // found so far drops repeats both across groups and within one.
    std::vector<std::string> all;
    for (Group group : storage::all_groups)
        for (const std::string& word : words_of(group))
            if (std::ranges::find(all, word) == all.end())
                all.push_back(word);
    return all;
}

// The place among the command's arguments of the first of this kind, or -1.
int argument_at(const Command& command, Kind kind)
{
    // Scans in argument order, so of two arguments of one kind the earlier wins; the zsh and fish
    // builders add 1, turning -1 into 0 for none.
    for (std::size_t i = 0; i < command.arguments.size(); ++i)
        if (command.arguments[i].kind == kind)
            return static_cast<int>(i);
    return -1;
}

// The place among the command's arguments of the one that names a group
// (add's GROUP), or -1: its field words are that group's.
int group_argument_at(const Command& command)
{
    // The group names in storage order; an argument counts as the group argument only if its
    // choices equal this list exactly, the same names in the same order.
    QStringList names;
    for (Group group : storage::all_groups)
        names << QString::fromStdString(group_name(group));
    for (std::size_t i = 0; i < command.arguments.size(); ++i)
        if (command.arguments[i].kind == Kind::choice && command.arguments[i].choices == names)
            return static_cast<int>(i);
    return -1;
}

// The kind of a value as the scripts take it: its kind, then its choices.
std::string value_kind(Kind kind, const QStringList& choices)
{
    // E.g. choice with choices a and b gives "choice a b"; bash passes it unquoted, so the shell
    // splits it into the kind and then the choices, while zsh and fish build it with Kind::none
    // and cut the leading "none " to keep the choices alone.
    std::string text = kind_word(kind);
    for (const QString& choice : choices)
        text.append(" ").append(choice.toStdString());
    return text;
}

// Every option of the table that takes a value, each once, with its kind;
// common options first.
std::map<std::string, std::string> valued_options(const std::vector<Command>& table)
{
    // Keyed by "--name", so the map yields options sorted by name, not in table order; emplace
    // keeps the first entry for a name, and common options go in first, so their kind wins over a
    // command's own option of the same name.
    std::map<std::string, std::string> options;
    std::vector<Option> all = common_options(Needs::account);
    for (const Command& command : table)
        all.insert(all.end(), command.options.begin(), command.options.end());
    for (const Option& option : all)
        if (!option.value_name.isEmpty())
            options.emplace("--" + option.name.toStdString(), value_kind(option.kind, option.choices));
    return options;
}

// The options offered after a command: those common to its needs, then its own, then --help, in
// that order and without removing repeats.
std::vector<std::string> option_names(const Command& command)
{
    std::vector<std::string> names;
    for (const Option& option : common_options(command.needs))
        names.push_back("--" + option.name.toStdString());
    for (const Option& option : command.options)
        names.push_back("--" + option.name.toStdString());
    names.push_back("--help");
    return names;
}

// In table order; the bash and zsh builders add help after these.
std::vector<std::string> command_names(const std::vector<Command>& table)
{
    std::vector<std::string> names;
    for (const Command& command : table)
        names.push_back(command.name.toStdString());
    return names;
}

// Bash text for three functions that _vaultwell_cli calls. They read its locals (args, folder,
// group, cur, user_at, slot_at, group_at) through bash's dynamic scope, and the field-word
// function sets words and settable, which _vaultwell_cli_values declares local; so
// _vaultwell_cli_values only works when called from _vaultwell_cli after the words loop and the
// command's case arm have set those. The group comes from the GROUP argument, else from a slot
// name typed at slot_at, matched lower-cased against the names the program lists for the account
// at user_at; a typed slot id has already set group in the words loop.
std::string bash_values_function()
{
    // One case arm per group, e.g. "    NAME) words="a b" settable="a" ;;"; a catch-all arm added
    // below holds the unions over all groups, for when no group can be found from the line.
    std::string groups;
    for (Group group : storage::all_groups)
        groups += "    " + group_name(group) + ") words=\"" + spaced(field_words(group)) + "\" settable=\"" +
                  spaced(settable_words(group)) + "\" ;;\n";
    return "# Undoes the quoting of a word as typed (quotes and backslashes) into REPLY.\n"
           "_vaultwell_cli_unquote()\n{\n"
           "    local in=$1 out= quote= c i\n"
           "    for ((i = 0; i < ${#in}; i++)); do\n"
           "        c=${in:i:1}\n"
           "        if [[ $quote == \"'\" ]]; then\n"
           "            if [[ $c == \"'\" ]]; then quote=; else out+=$c; fi\n"
           "        elif [[ $c == '\\' ]]; then\n"
           "            ((i++))\n"
           "            out+=${in:i:1}\n"
           "        elif [[ -z $quote && ( $c == \"'\" || $c == '\"' ) ]]; then\n"
           "            quote=$c\n"
           "        elif [[ $quote == '\"' && $c == '\"' ]]; then\n"
           "            quote=\n"
           "        else\n"
           "            out+=$c\n"
           "        fi\n"
           "    done\n"
           "    REPLY=$out\n}\n\n"
           "# The named slots of the account typed on the line, each GROUP, a tab and the name.\n"
           "_vaultwell_cli_slot_names()\n{\n"
           "    [[ $user_at -ge 0 && -n ${args[user_at]:-} ]] || return\n"
           "    _vaultwell_cli_unquote \"${args[user_at]}\"\n"
           "    \"${COMP_WORDS[0]}\" ${folder:+--folder \"$folder\"} completion slots --user \"$REPLY\" "
           "2>/dev/null\n}\n\n"
           "# The field words of the slot typed on the line: by its id, else by its name;\n"
           "# or of the group typed on the line.\n"
           "_vaultwell_cli_field_words()\n{\n"
           "    local name slot_group\n"
           "    [[ -z $group && $group_at -ge 0 ]] && group=${args[group_at]:-}\n"
           "    if [[ -z $group && $slot_at -ge 0 && -n ${args[slot_at]:-} ]]; then\n"
           "        _vaultwell_cli_unquote \"${args[slot_at]}\"\n"
           "        local wanted=${REPLY,,}\n"
           "        while IFS=$'\\t' read -r slot_group name; do\n"
           "            [[ ${name,,} == \"$wanted\" ]] && group=$slot_group && break\n"
           "        done < <(_vaultwell_cli_slot_names)\n"
           "    fi\n"
           "    case $group in\n" +
           groups + "    *) words=\"" + spaced(in_any_group(field_words)) + "\" settable=\"" +
           spaced(in_any_group(settable_words)) +
           "\" ;;\n    esac\n}\n\n"
           "# Completes cur as a value of the kind given, with its choices after it.\n"
           "_vaultwell_cli_values()\n{\n    local kind=$1 words= settable= name slot_group "
           "quote=${cur:0:1}\n    shift\n    case $kind "
           "in\n"
           "    choice) words=\"$*\" ;;\n"
           "    slot)\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"" +
           spaced(slot_ids()) +
           "\" -- \"$cur\")\n"
           "        _vaultwell_cli_unquote \"$cur\"\n"
           "        local typed=$REPLY\n"
           R"(        # A name goes back quoted for the shell, blanks, quotes and $ as typed:
        # after an opening quote, which the line keeps, as that quote needs.
        while IFS=$'\t' read -r slot_group name; do
            [[ $name == "$typed"* ]] || continue
            case $quote in
            \")
                name=${name//'\'/'\\'}
                name=${name//'"'/'\"'}
                name=${name//'$'/'\$'}
                name=${name//'`'/'\`'} ;;
            \') name=${name//"'"/"'\''"} ;;
            *) printf -v name '%q' "$name" ;;
            esac
            COMPREPLY+=("$name")
        done < <(_vaultwell_cli_slot_names)
)"
           "        return ;;\n"
           "    field) _vaultwell_cli_field_words ;;\n"
           "    assignment)\n"
           "        _vaultwell_cli_field_words\n"
           "        compopt -o nospace 2>/dev/null\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$settable\" -S = -- \"$cur\")\n"
           "        return ;;\n"
           "    file) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n"
           "    folder) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n"
           "    user)\n"
           "        while IFS= read -r name; do\n"
           "            [[ $name == \"$cur\"* ]] && COMPREPLY+=(\"$name\")\n"
           "        done < <(\"${COMP_WORDS[0]}\" ${folder:+--folder \"$folder\"} completion accounts "
           "2>/dev/null)\n"
           "        return ;;\n"
           "    *) return ;;\n    esac\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n}\n\n";
}

// One bash case arm per command, setting options, kinds (one quoted value kind per positional
// argument, in order) and the 0-based places of its USER, SLOT and GROUP arguments, -1 for none.
// E.g. arguments USER then SLOT give kinds=("user" "slot"); user_at=0 slot_at=1 group_at=-1.
std::string bash_command_cases(const std::vector<Command>& table)
{
    std::string cases;
    for (const Command& command : table) {
        std::string kinds;
        for (const Argument& argument : command.arguments)
            kinds += " \"" + value_kind(argument.kind, argument.choices) + "\"";
        // substr drops the space before the first kind; with no arguments kinds stays empty and
        // the arm sets kinds=().
        cases += "    " + command.name.toStdString() + ") options=\"" + spaced(option_names(command)) +
                 "\"; kinds=(" + kinds.substr(kinds.empty() ? 0 : 1) +
                 "); user_at=" + std::to_string(argument_at(command, Kind::user)) +
                 " slot_at=" + std::to_string(argument_at(command, Kind::slot)) +
                 " group_at=" + std::to_string(group_argument_at(command)) + " ;;\n";
    }
    // The help arm offers the command names as its only positional argument and leaves the places
    // at the -1 the words loop declares.
    return cases + "    help) options=\"--help\"; kinds=(\"choice " + spaced(command_names(table)) +
           "\") ;;\n";
}

// The words before the one completed: the command, the positional
// arguments, the folder and, from a slot id, the slot's group.
std::string bash_words_loop()
{
    // Bash text that walks the words before the cursor and fills the locals the rest of
    // _vaultwell_cli reads. with_value is padded with spaces so " $word " matches only a whole
    // option name, whose value is then skipped. Trace for "prog --folder = ~/v get alice":
    // --folder is found, the = is stepped over, folder becomes ~/v, then get is the command and
    // alice the first of args.
    std::string group_cases;
    // Each group adds a glob arm, its slot prefix then a digit, so an argument such as a slot id
    // sets group; every argument is checked, and the last that matches decides.
    for (Group group : storage::all_groups)
        group_cases += "        " + std::string(storage::shape(group).slot_prefix) +
                       "[0-9]*) group=" + group_name(group) + " ;;\n";
    return std::string() +
           "    local command= folder= group= options= word i user_at=-1 slot_at=-1 group_at=-1\n"
           "    local -a args=() kinds=()\n"
           "    COMPREPLY=()\n"
           "    # The command is the first word that is neither an option nor an option's value.\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ $with_value == *\" $word \"* ]]; then\n"
           "            # --folder=DIR is three words where = breaks words, as by default.\n"
           "            [[ ${COMP_WORDS[i + 1]:-} == = ]] && ((i++))\n"
           "            [[ $word == --folder ]] && folder=${COMP_WORDS[i + 1]}\n"
           "            ((i++))\n"
           "        elif [[ $word == --folder=* ]]; then\n"
           "            folder=${word#--folder=}\n"
           "        elif [[ $word == = ]]; then\n"
           "            # The value of a FIELD=VALUE broken at =.\n"
           "            ((i++))\n"
           "        elif [[ $word != -* ]]; then\n"
           "            if [[ -z $command ]]; then command=$word; else args+=(\"$word\"); fi\n"
           "        fi\n"
           "    done\n"
           "    folder=${folder/#\\~/$HOME}\n"
           "    for word in \"${args[@]}\"; do\n"
           "        case $word in\n" +
           group_cases +
           "        esac\n"
           "    done\n";
}

// The bash script: the value functions, then _vaultwell_cli, which walks the words, runs the
// command's case arm, and then completes an option's value if the previous word takes one, else a
// command name while none is typed, else an option after -, else the positional argument at the
// index equal to the count of arguments typed, by its entry in kinds.
std::string bash_script(const std::vector<Command>& table)
{
    // Sorted by option name, so with_value and the value arms come out in that order.
    const auto valued = valued_options(table);
    std::vector<std::string> with_value;
    std::string value_cases;
    for (const auto& [name, kind] : valued) {
        with_value.push_back(name);
        // Each arm completes the value by the option's kind and choices, then puts $prefix before
        // every reply, so for a one-word --user=al the replies come back as --user=alice.
        value_cases += "    " + name + ") _vaultwell_cli_values " + kind +
                       "; COMPREPLY=(\"${COMPREPLY[@]/#/$prefix}\"); return ;;\n";
    }
    // Before any command only the common options of Needs::account are offered, with --help and
    // --version added.
    std::vector<std::string> common;
    for (const Option& option : common_options(Needs::account))
        common.push_back("--" + option.name.toStdString());
    // When = is its own word, prev is "=" and the option is the word before it, with no prefix;
    // when the word is --name=part, prev becomes --name, prefix --name= and cur the part. An empty
    // options means the command matched no case arm, since every arm, help included, sets it.
    return "# bash completion for vaultwell-cli, made by \"vaultwell-cli completion bash\" from its command\n"
           "# table: commands, options, option values, slot ids, field words by group and account "
           "names.\n\n" +
           bash_values_function() +
           "_vaultwell_cli()\n{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    local with_value=\" " +
           spaced(with_value) + " \"\n" + bash_words_loop() + "    case $command in\n" +
           bash_command_cases(table) + "    esac\n" +
           "    # The value of --option=VALUE: three words where = breaks words, as by default, else one.\n"
           "    local prefix=\n"
           "    if [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    elif [[ $cur == --*=* ]]; then\n"
           "        prev=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}\n"
           "    fi\n"
           "    case $prev in\n" +
           value_cases +
           "    esac\n"
           "    if [[ -z $command ]]; then\n"
           "        if [[ $cur == -* ]]; then\n"
           "            mapfile -t COMPREPLY < <(compgen -W \"" +
           spaced(common) +
           " --help --version\" -- \"$cur\")\n"
           "        else\n"
           "            mapfile -t COMPREPLY < <(compgen -W \"" +
           spaced(command_names(table)) +
           " help\" -- \"$cur\")\n"
           "        fi\n"
           "        return\n"
           "    fi\n"
           "    # An unknown command.\n"
           "    [[ -n $options ]] || return\n"
           "    if [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
           "        return\n"
           "    fi\n"
           "    word=${kinds[${#args[@]}]:-}\n"
           "    [[ -n $word ]] && _vaultwell_cli_values $word\n"
           "}\n\n"
           "complete -F _vaultwell_cli vaultwell-cli\n";
}

// A description's first sentence, for the lists of zsh and fish.
std::string first_sentence(const QString& description)
{
    // Cuts the text at the first ". ", then at the first " (", then drops one trailing period:
    // "Lists accounts (by name). More." gives "Lists accounts", and "Prints it." gives "Prints
    // it".
    QString text = description.section(". ", 0, 0).section(" (", 0, 0);
    if (text.endsWith('.'))
        text.chop(1);
    return text.toStdString();
}

// A description for zsh's [...] and _describe, inside single quotes: the
// first sentence, with its special characters escaped.
std::string zsh_text(const QString& description)
{
    // A single quote becomes '\'' so it closes, adds and reopens the quote; [, ] and : are
    // backslashed as they delimit parts of an _arguments spec. E.g. Don't [x] gives Don'\''t
    // \[x\].
    std::string out;
    for (char c : first_sentence(description)) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// The places (from 1, 0 for none) of the command's USER, SLOT and GROUP
// arguments, which the slot and field actions take.
std::string zsh_places(const Command& command)
{
    // Starts with a space, as it follows an action's function name; e.g. USER first, no SLOT and
    // GROUP second give " 1 0 2". The zsh functions read these as their last three arguments.
    return " " + std::to_string(argument_at(command, Kind::user) + 1) + " " +
           std::to_string(argument_at(command, Kind::slot) + 1) + " " +
           std::to_string(group_argument_at(command) + 1);
}

std::string zsh_action(Kind kind, const QStringList& choices, const Command& command)
{
    // The _arguments action for a value of this kind. A choice becomes a list: value_kind with
    // none gives "none a b", substr(5) cuts "none ", leaving (a b). Any other kind gets a single
    // space, for which zsh shows the description but offers no matches.
    switch (kind) {
    case Kind::choice:
        return "(" + value_kind(Kind::none, choices).substr(5) + ")";
    case Kind::file:
        return "_files";
    case Kind::folder:
        return "_files -/";
    case Kind::user:
        return "_vaultwell_cli_accounts";
    case Kind::slot:
        return "_vaultwell_cli_slots" + zsh_places(command);
    case Kind::field:
        return "_vaultwell_cli_fields" + zsh_places(command);
    case Kind::assignment:
        return "_vaultwell_cli_assignments" + zsh_places(command);
    default:
        return " ";
    }
}

// E.g. an option user with value name USER and kind user gives '--user=[The
// account]:user:_vaultwell_cli_accounts'; one with no value name gives just '--name[text]'.
std::string zsh_option(const Option& option, const Command& command)
{
    // --name= takes the value in the same word after = or in the next one.
    std::string described = "'--" + option.name.toStdString() + (option.value_name.isEmpty() ? "" : "=") +
                            "[" + zsh_text(option.description) + "]";
    if (!option.value_name.isEmpty())
        described += ":" + option.value_name.toLower().toStdString() + ":" +
                     zsh_action(option.kind, option.choices, command);
    return described + "'";
}

// The groups' slot ids as patterns of a case, each with its group's name.
std::string slot_id_cases(const std::string& indent, const std::string& end)
{
    // E.g. prefix p, an indent of four spaces and end "group=" give "    p[0-9]*) group=NAME ;;";
    // the zsh fields function uses these to set the group from a slot id.
    std::string cases;
    for (Group group : storage::all_groups)
        cases += indent + std::string(storage::shape(group).slot_prefix) + "[0-9]*) " + end +
                 group_name(group) + " ;;\n";
    return cases;
}

// The zsh script: a top-level _arguments completes the common options and the command, and its
// '*::' spec narrows words to the command and what follows, so $words[1] picks the command's arm.
// The helper functions take the places from zsh_places as their last three arguments;
// _vaultwell_cli_fields offers settable words with a = suffix when _vaultwell_cli_assignments, its
// caller, has set suffix, which it sees through zsh's dynamic scope.
std::string zsh_script(const std::vector<Command>& table)
{
    std::string commands;
    std::string cases;
    for (const Command& command : table) {
        // Each command as name:summary for _describe, in table order, with help added at the end.
        commands += "    '" + command.name.toStdString() + ":" + zsh_text(command.summary) + "'\n";
        // Per command, an arm calling _arguments with its common and own options and one
        // ':name:action' spec per positional argument, in order.
        cases += "      " + command.name.toStdString() + ") _arguments";
        for (const Option& option : common_options(command.needs))
            cases.append(" ").append(zsh_option(option, command));
        for (const Option& option : command.options)
            cases.append(" ").append(zsh_option(option, command));
        for (const Argument& argument : command.arguments)
            cases += " ':" + argument.name.toLower().toStdString() + ":" +
                     zsh_action(argument.kind, argument.choices, command) + "'";
        cases += " '--help[describe the command]' ;;\n";
    }
    std::string common;
    // The top-level common options; table.front() serves only for the argument places in their
    // actions.
    for (const Option& option : common_options(Needs::account))
        common += " " + zsh_option(option, table.front());
    std::string with_value;
    // Names of the options that take a value; _vaultwell_cli_args skips the word after each, so
    // values are not counted as arguments.
    for (const auto& [name, kind] : valued_options(table))
        with_value += " " + name;
    std::string field_cases;
    // Per-group arms that set fields and settable, followed by a catch-all of the unions.
    for (Group group : storage::all_groups)
        field_cases += "    " + group_name(group) + ") fields=(" + spaced(field_words(group)) +
                       ") settable=(" + spaced(settable_words(group)) + ") ;;\n";
    // _vaultwell_cli_args starts at words[2] because words[1] is the command after narrowing, and
    // (Q) takes off the quoting. The folder is read from opt_args into a local before the arms
    // run, as a --folder before the command is no longer among the narrowed words.
    return "#compdef vaultwell-cli\n"
           "# zsh completion for vaultwell-cli, made by \"vaultwell-cli completion zsh\" from its command "
           "table.\n\n"
           "# --folder after the command, else before it as the first _arguments kept it.\n"
           "_vaultwell_cli_folder() {\n"
           "  local i=${words[(I)--folder(|=*)]}\n"
           "  reply=()\n"
           "  if (( i )) && [[ $words[i] == --folder=* ]]; then\n"
           "    reply=(--folder ${~words[i]#--folder=})\n"
           "  elif (( i )); then\n"
           "    reply=(--folder ${~words[i+1]})\n"
           "  elif [[ -n $vaultwell_cli_folder ]]; then\n"
           "    reply=(--folder ${~vaultwell_cli_folder})\n"
           "  fi\n"
           "}\n\n"
           "_vaultwell_cli_accounts() {\n"
           "  local -a names\n"
           "  _vaultwell_cli_folder\n"
           "  names=(${(f)\"$(vaultwell-cli $reply completion accounts 2>/dev/null)\"})\n"
           "  _describe 'account' names\n"
           "}\n\n"
           "# The command's arguments typed before the word completed, unquoted.\n"
           "_vaultwell_cli_args() {\n"
           "  local i word\n"
           "  local -a found\n"
           "  for (( i = 2; i < CURRENT; i++ )); do\n"
           "    word=$words[i]\n"
           "    if [[ \"" +
           with_value +
           " \" == *\" $word \"* ]]; then\n"
           "      (( i++ ))\n"
           "    elif [[ $word != -* ]]; then\n"
           "      found+=(\"${(Q)word}\")\n"
           "    fi\n"
           "  done\n"
           "  reply=(\"${found[@]}\")\n"
           "}\n\n"
           "# The named slots of account $1, each GROUP, a tab and the name.\n"
           "_vaultwell_cli_slot_names() {\n"
           "  [[ -n $1 ]] || return\n"
           "  _vaultwell_cli_folder\n"
           "  vaultwell-cli $reply completion slots --user \"$1\" 2>/dev/null\n"
           "}\n\n"
           "# Slot ids, and the names of the slots of the account at the first of the\n"
           "# places given last (USER, SLOT and GROUP come after the options of compadd).\n"
           "_vaultwell_cli_slots() {\n"
           "  local -a ids names expl\n"
           "  local line user\n"
           "  _vaultwell_cli_args\n"
           "  user=${reply[${@[-3]}]}\n"
           "  ids=(" +
           spaced(slot_ids()) +
           ")\n"
           "  for line in ${(f)\"$(_vaultwell_cli_slot_names \"$user\")\"}; do\n"
           "    names+=(\"${line#*$'\\t'}\")\n"
           "  done\n"
           "  _description slot-names expl 'slot name'\n"
           "  compadd \"${expl[@]}\" -a names\n"
           "  _describe 'slot id' ids\n"
           "}\n\n"
           "# The field words of the group of the slot at the place given second to last\n"
           "# (by id, or by its name among the slots of the account at the place before\n"
           "# it), or of the group at the last place; each followed by $suffix; the\n"
           "# options of compadd come first.\n"
           "_vaultwell_cli_fields() {\n"
           "  local -a fields settable expl\n"
           "  local slot group= line user_at=${@[-3]} slot_at=${@[-2]} group_at=${@[-1]}\n"
           "  _vaultwell_cli_args\n"
           "  (( slot_at )) && slot=${reply[slot_at]}\n"
           "  (( group_at )) && group=${reply[group_at]}\n"
           "  case $slot in\n" +
           slot_id_cases("    ", "group=") +
           "  esac\n"
           "  if [[ -z $group && -n $slot ]]; then\n"
           "    for line in ${(f)\"$(_vaultwell_cli_slot_names \"${reply[user_at]}\")\"}; do\n"
           "      [[ ${(L)line#*$'\\t'} == \"${(L)slot}\" ]] && group=${line%%$'\\t'*} && break\n"
           "    done\n"
           "  fi\n"
           "  case $group in\n" +
           field_cases + "    *) fields=(" + spaced(in_any_group(field_words)) + ") settable=(" +
           spaced(in_any_group(settable_words)) +
           ") ;;\n"
           "  esac\n"
           "  _description fields expl 'field'\n"
           "  if [[ -n $suffix ]]; then\n"
           "    compadd \"${expl[@]}\" -S \"$suffix\" -a settable\n"
           "  else\n"
           "    compadd \"${expl[@]}\" -a fields\n"
           "  fi\n"
           "}\n\n"
           "# The same, each followed by =, for FIELD=VALUE.\n"
           "_vaultwell_cli_assignments() {\n"
           "  local suffix='='\n"
           "  _vaultwell_cli_fields \"$@\"\n"
           "}\n\n"
           "_vaultwell-cli() {\n  local -a commands\n  commands=(\n" +
           commands + "    'help:describe a command'\n  )\n  local state\n  _arguments -C -A '-*'" + common +
           " '(- *)'{-h,--help}'[describe the commands]' '(- *)'{-V,--version}'[print the version]' "
           "'1:command:->command' '*::argument:->argument'\n"
           "  local vaultwell_cli_folder=${opt_args[--folder]:-${opt_args[--folder=]}}\n"
           "  case $state in\n"
           "    command) _describe 'command' commands ;;\n"
           "    argument)\n      case $words[1] in\n" +
           cases +
           "      help) _describe 'command' commands ;;\n      esac ;;\n  esac\n}\n\n_vaultwell-cli \"$@\"\n";
}

// A word in fish's single quotes.
std::string fish_quote(const std::string& text)
{
    // Backslashes each ' and \, the two characters special inside fish single quotes: it's gives
    // 'it\'s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// The places (from 1, 0 for none) of the command's USER, SLOT and GROUP
// arguments.
std::string fish_places(const Command& command)
{
    // No leading space, unlike zsh_places, as the callers put one before it; e.g. "1 0 2".
    return std::to_string(argument_at(command, Kind::user) + 1) + " " +
           std::to_string(argument_at(command, Kind::slot) + 1) + " " +
           std::to_string(group_argument_at(command) + 1);
}

std::string fish_values(Kind kind, const QStringList& choices, const Command& command)
{
    // Flags for fish's complete: -x takes a value and offers no files, -r -F takes a value and
    // offers files, -a gives the candidates, a word list or a function call in parentheses. An
    // assignment passes = as a fourth argument, which __vaultwell_cli_fields appends to each word.
    switch (kind) {
    case Kind::choice:
        return " -x -a " + fish_quote(value_kind(Kind::none, choices).substr(5));
    case Kind::file:
        return " -r -F";
    case Kind::folder:
        return " -x -a '(__fish_complete_directories)'";
    case Kind::user:
        return " -x -a '(__vaultwell_cli_accounts)'";
    case Kind::slot:
        return " -x -a '(__vaultwell_cli_slots " + fish_places(command) + ")'";
    case Kind::field:
        return " -x -a '(__vaultwell_cli_fields " + fish_places(command) + ")'";
    case Kind::assignment:
        return " -x -a '(__vaultwell_cli_fields " + fish_places(command) + " =)'";
    default:
        return " -x";
    }
}

// Fish lines for one command: one offering its name while no subcommand is typed, one per option
// (common, then its own) active after the command, and one per positional argument gated on
// __vaultwell_cli_at with its 1-based place, so fish offers it only when one fewer argument than
// that place is typed.
std::string fish_command(const Command& command)
{
    const std::string seen = "__fish_seen_subcommand_from " + command.name.toStdString();
    const std::string when = " -n " + fish_quote(seen);
    std::string out = "complete -c vaultwell-cli -n __fish_use_subcommand -a " +
                      fish_quote(command.name.toStdString()) + " -d " +
                      fish_quote(first_sentence(command.summary)) + "\n";
    std::vector<Option> options = common_options(command.needs);
    options.insert(options.end(), command.options.begin(), command.options.end());
    // -l gives the long option; only options with a value name get value flags.
    for (const Option& option : options)
        out += "complete -c vaultwell-cli" + when + " -l " + option.name.toStdString() +
               (option.value_name.isEmpty() ? "" : fish_values(option.kind, option.choices, command)) +
               " -d " + fish_quote(first_sentence(option.description)) + "\n";
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        const Argument& argument = command.arguments[i];
        // File and text arguments get no line of their own.
        if (argument.kind != Kind::file && argument.kind != Kind::text)
            out += "complete -c vaultwell-cli -n " +
                   fish_quote(seen + "; and __vaultwell_cli_at " + std::to_string(i + 1)) +
                   fish_values(argument.kind, argument.choices, command) + "\n";
    }
    return out;
}

// For a word --set does not take: offered only when no = follows ($argv[4]).
std::string fish_unless_settable(const std::string& word, const std::vector<std::string>& settable)
{
    // E.g. for assignments $argv[4] is =, so the test fails and a word --set does not take is left
    // out; settable words get no test and are offered either way.
    return std::ranges::find(settable, word) == settable.end() ? "test -z \"$argv[4]\"; and " : "";
}

// The fish script: helper functions, the global -f that turns off file completion by default, then
// each command's lines from fish_command and finally help. __vaultwell_cli_fields prints each
// word, then $argv[4], then a tab and its description; fish shows the text after the tab as the
// description.
std::string fish_script(const std::vector<Command>& table)
{
    std::string with_value;
    for (const auto& [name, kind] : valued_options(table))
        with_value += " " + name;
    // Each field word with the groups whose slots have it.
    std::string all_words;
    // For the catch-all case: each word once, described by every group that has it, e.g. "A, B
    // field", and gated by the union of settable words.
    for (const std::string& word : in_any_group(field_words)) {
        std::string groups;
        for (Group group : storage::all_groups)
            if (const auto words = field_words(group); std::ranges::find(words, word) != words.end())
                groups += (groups.empty() ? "" : ", ") + group_name(group);
        all_words += "            " + fish_unless_settable(word, in_any_group(settable_words)) + "echo " +
                     fish_quote(word) + "\"$argv[4]\"\\t" + fish_quote(groups + " field") + "\n";
    }
    std::string group_words;
    // One switch case per group name, listing only that group's words, gated by that group's own
    // settable words.
    for (Group group : storage::all_groups) {
        group_words += "        case " + group_name(group) + "\n";
        for (const std::string& word : field_words(group))
            group_words += "            " + fish_unless_settable(word, settable_words(group)) + "echo " +
                           fish_quote(word) + "\"$argv[4]\"\\t" + fish_quote(group_name(group) + " field") +
                           "\n";
    }
    std::string id_groups;
    // Sets group when the slot argument is the slot prefix followed by digits only, the whole word
    // anchored by ^ and $.
    for (Group group : storage::all_groups)
        id_groups += "    string match -qr " +
                     fish_quote("^" + std::string(storage::shape(group).slot_prefix) + "[0-9]+$") +
                     " -- \"$slot\"; and set group " + group_name(group) + "\n";
    // __vaultwell_cli_args reads the tokens before the cursor, skips each value-taking option with
    // the token after it, takes the first plain word as the command and prints the rest;
    // __vaultwell_cli_at compares their count with a place, and the fields function matches a slot
    // name case-insensitively when neither a GROUP nor a slot id gave the group.
    std::string out =
        "# fish completion for vaultwell-cli, made by \"vaultwell-cli completion fish\" from its "
        "command table.\n\n"
        "# --folder DIR or --folder=DIR as typed on the line, for the commands run for names.\n"
        "function __vaultwell_cli_folder\n"
        "    set -l tokens (commandline -opc)\n"
        "    for i in (seq (count $tokens))\n"
        "        if test \"$tokens[$i]\" = --folder\n"
        "            set -q tokens[(math $i + 1)]; and printf '%s\\n' --folder $tokens[(math $i + 1)]\n"
        "            return\n"
        "        else if string match -q -- '--folder=*' $tokens[$i]\n"
        "            printf '%s\\n' --folder (string replace -r -- '^--folder=' '' $tokens[$i])\n"
        "            return\n"
        "        end\n"
        "    end\n"
        "end\n\n"
        "function __vaultwell_cli_accounts\n"
        "    set -l tokens (commandline -opc)\n"
        "    $tokens[1] (__vaultwell_cli_folder) completion accounts 2>/dev/null\n"
        "end\n\n"
        "# The command's arguments typed so far, without options and their values.\n"
        "function __vaultwell_cli_args\n"
        "    set -l tokens (commandline -opc)\n"
        "    set -l command\n"
        "    set -l i 2\n"
        "    while test $i -le (count $tokens)\n"
        "        set -l word $tokens[$i]\n"
        "        set i (math $i + 1)\n"
        "        if contains -- $word" +
        with_value +
        "\n"
        "            set i (math $i + 1)\n"
        "        else if not string match -q -- '-*' $word\n"
        "            if set -q command[1]\n"
        "                printf '%s\\n' $word\n"
        "            else\n"
        "                set command $word\n"
        "            end\n"
        "        end\n"
        "    end\n"
        "end\n\n"
        "# Whether the word completed is the command's argument at place $argv[1].\n"
        "function __vaultwell_cli_at\n"
        "    test (count (__vaultwell_cli_args)) -eq (math $argv[1] - 1)\n"
        "end\n\n"
        "# The named slots of the account at place $argv[1], each GROUP, a tab and the name.\n"
        "function __vaultwell_cli_slot_names\n"
        "    set -l args (__vaultwell_cli_args)\n"
        "    set -q args[$argv[1]]; or return\n"
        "    set -l tokens (commandline -opc)\n"
        "    $tokens[1] (__vaultwell_cli_folder) completion slots --user $args[$argv[1]] 2>/dev/null\n"
        "end\n\n"
        "function __vaultwell_cli_slots\n"
        "    for line in (__vaultwell_cli_slot_names $argv[1])\n"
        "        set -l parts (string split -m 1 \\t -- $line)\n"
        "        printf '%s\\t%s slot\\n' $parts[2] $parts[1]\n"
        "    end\n"
        "    printf '%s\\n' " +
        spaced(slot_ids()) +
        "\n"
        "end\n\n"
        "# The field words of the group of the slot at place $argv[2], by its id or by\n"
        "# its name among the slots of the account at place $argv[1], or of the group\n"
        "# at place $argv[3]; each followed by $argv[4], and described by the groups\n"
        "# that have it.\n"
        "function __vaultwell_cli_fields\n"
        "    set -l args (__vaultwell_cli_args)\n"
        "    set -l slot\n"
        "    test $argv[2] -gt 0; and set -q args[$argv[2]]; and set slot $args[$argv[2]]\n"
        "    set -l group\n"
        "    test $argv[3] -gt 0; and set -q args[$argv[3]]; and set group $args[$argv[3]]\n" +
        id_groups +
        "    if test -z \"$group\" -a -n \"$slot\"\n"
        "        for line in (__vaultwell_cli_slot_names $argv[1])\n"
        "            set -l parts (string split -m 1 \\t -- $line)\n"
        "            if test (string lower -- \"$parts[2]\") = (string lower -- \"$slot\")\n"
        "                set group $parts[1]\n"
        "                break\n"
        "            end\n"
        "        end\n"
        "    end\n"
        "    switch \"$group\"\n" +
        group_words + "        case '*'\n" + all_words +
        "    end\n"
        "end\n\n"
        "complete -c vaultwell-cli -f\n";
    // The command lines follow the functions they call.
    for (const Command& command : table)
        out += fish_command(command);
    return out + "complete -c vaultwell-cli -n __fish_use_subcommand -a help -d 'describe a command'\n";
}

} // namespace

// Picks the script by exact, case-sensitive shell name and returns it whole; any other name throws
// Usage_Error without using the table.
std::string completion_script(const std::string& shell, const std::vector<Command>& table)
{
    if (shell == "bash")
        return bash_script(table);
    if (shell == "zsh")
        return zsh_script(table);
    if (shell == "fish")
        return fish_script(table);
    throw Usage_Error("unknown shell " + shell + "; use bash, zsh, fish, accounts or slots");
}

} // namespace cli
