#include "cli/completion.h"

#include "cli/entries.h"
#include "cli/errors.h"
#include "cli/names.h"
#include "core/printable.h"

#include <map>

namespace cli {

namespace {

using storage::Group;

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
    case Kind::field:
        break;
    }
    return "field";
}

std::string spaced(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::vector<std::string> slot_ids()
{
    std::vector<std::string> ids;
    for (Group group : storage::all_groups)
        for (int k = 1; k <= storage::shape(group).slot_count; ++k)
            ids.push_back(storage::slot_id(group, k));
    return ids;
}

// The kind of a value as the scripts take it: its kind, then its choices.
std::string value_kind(Kind kind, const QStringList& choices)
{
    std::string text = kind_word(kind);
    for (const QString& choice : choices)
        text.append(" ").append(choice.toStdString());
    return text;
}

// Every option of the table that takes a value, each once, with its kind;
// common options first.
std::map<std::string, std::string> valued_options(const std::vector<Command>& table)
{
    std::map<std::string, std::string> options;
    std::vector<Option> all = common_options(Needs::account);
    for (const Command& command : table)
        all.insert(all.end(), command.options.begin(), command.options.end());
    for (const Option& option : all)
        if (!option.value_name.isEmpty())
            options.emplace("--" + option.name.toStdString(), value_kind(option.kind, option.choices));
    return options;
}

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

std::vector<std::string> command_names(const std::vector<Command>& table)
{
    std::vector<std::string> names;
    for (const Command& command : table)
        names.push_back(command.name.toStdString());
    return names;
}

std::string bash_values_function()
{
    std::string groups;
    for (Group group : storage::all_groups)
        groups += "            " + group_name(group) + ") words=\"" + spaced(field_words(group)) + "\" ;;\n";
    std::vector<std::string> all;
    for (Group group : storage::all_groups)
        for (const std::string& word : field_words(group))
            if (std::ranges::find(all, word) == all.end())
                all.push_back(word);
    return "# Completes cur as a value of the kind given, with its choices after it.\n"
           "_vaultwell_cli_values()\n{\n    local kind=$1 words= name\n    shift\n    case $kind in\n"
           "    choice) words=\"$*\" ;;\n"
           "    slot) words=\"" +
           spaced(slot_ids()) +
           "\" ;;\n"
           "    field)\n        case $group in\n" +
           groups + "            *) words=\"" + spaced(all) +
           "\" ;;\n        esac ;;\n"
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

std::string bash_command_cases(const std::vector<Command>& table)
{
    std::string cases;
    for (const Command& command : table) {
        std::string kinds;
        for (const Argument& argument : command.arguments)
            kinds += " \"" + value_kind(argument.kind, argument.choices) + "\"";
        cases += "    " + command.name.toStdString() + ") options=\"" + spaced(option_names(command)) +
                 "\"; kinds=(" + kinds.substr(kinds.empty() ? 0 : 1) + ") ;;\n";
    }
    return cases + "    help) options=\"--help\"; kinds=(\"choice " + spaced(command_names(table)) +
           "\") ;;\n" + "    *) return ;;\n";
}

// The words before the one completed: the command, the positional
// arguments, the folder and, from a slot id, the slot's group.
std::string bash_words_loop()
{
    std::string group_cases;
    for (Group group : storage::all_groups)
        group_cases += "        " + std::string(storage::shape(group).slot_prefix) +
                       "[0-9]*) group=" + group_name(group) + " ;;\n";
    return std::string() +
           "    local command= folder= group= options= word i\n"
           "    local -a args=() kinds=()\n"
           "    COMPREPLY=()\n"
           "    # The command is the first word that is neither an option nor an option's value.\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ $with_value == *\" $word \"* ]]; then\n"
           "            [[ $word == --folder ]] && folder=${COMP_WORDS[i + 1]}\n"
           "            ((i++))\n"
           "        elif [[ $word == --folder=* ]]; then\n"
           "            folder=${word#--folder=}\n"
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

std::string bash_script(const std::vector<Command>& table)
{
    const auto valued = valued_options(table);
    std::vector<std::string> with_value;
    std::string value_cases;
    for (const auto& [name, kind] : valued) {
        with_value.push_back(name);
        value_cases += "    " + name + ") _vaultwell_cli_values " + kind + "; return ;;\n";
    }
    std::vector<std::string> common;
    for (const Option& option : common_options(Needs::account))
        common.push_back("--" + option.name.toStdString());
    return "# bash completion for vaultwell-cli, made by \"vaultwell-cli completion bash\" from its command\n"
           "# table: commands, options, option values, slot ids, field words by group and account "
           "names.\n\n" +
           bash_values_function() +
           "_vaultwell_cli()\n{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    local with_value=\" " +
           spaced(with_value) + " \"\n" + bash_words_loop() + "    case $prev in\n" + value_cases +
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
           "    case $command in\n" +
           bash_command_cases(table) +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
           "        return\n"
           "    fi\n"
           "    word=${kinds[${#args[@]}]:-}\n"
           "    [[ -n $word ]] && _vaultwell_cli_values $word\n"
           "}\n\n"
           "complete -F _vaultwell_cli vaultwell-cli\n";
}

// A description for zsh's [...] and _describe: the first sentence, with its
// special characters escaped.
std::string zsh_text(const QString& description)
{
    QString text = description.section(". ", 0, 0).section(" (", 0, 0);
    if (text.endsWith('.'))
        text.chop(1);
    std::string out;
    for (QChar c : text) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':')
            out += std::string("\\") + c.toLatin1();
        else
            out += QString(c).toStdString();
    }
    return out;
}

std::string zsh_action(Kind kind, const QStringList& choices)
{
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
        return "_vaultwell_cli_slots";
    case Kind::field:
        return "_vaultwell_cli_fields";
    default:
        return " ";
    }
}

std::string zsh_option(const Option& option)
{
    std::string described = "'--" + option.name.toStdString() + "[" + zsh_text(option.description) + "]";
    if (!option.value_name.isEmpty())
        described +=
            ":" + option.value_name.toLower().toStdString() + ":" + zsh_action(option.kind, option.choices);
    return described + "'";
}

std::string zsh_script(const std::vector<Command>& table)
{
    std::vector<std::string> fields;
    for (Group group : storage::all_groups)
        for (const std::string& word : field_words(group))
            if (std::ranges::find(fields, word) == fields.end())
                fields.push_back(word);
    std::string commands;
    std::string cases;
    for (const Command& command : table) {
        commands += "    '" + command.name.toStdString() + ":" + zsh_text(command.summary) + "'\n";
        cases += "      " + command.name.toStdString() + ") _arguments";
        for (const Option& option : common_options(command.needs))
            cases.append(" ").append(zsh_option(option));
        for (const Option& option : command.options)
            cases.append(" ").append(zsh_option(option));
        for (const Argument& argument : command.arguments)
            cases += " ':" + argument.name.toLower().toStdString() + ":" +
                     zsh_action(argument.kind, argument.choices) + "'";
        cases += " '--help[describe the command]' ;;\n";
    }
    std::string common;
    for (const Option& option : common_options(Needs::account))
        common += " " + zsh_option(option);
    return "#compdef vaultwell-cli\n"
           "# zsh completion for vaultwell-cli, made by \"vaultwell-cli completion zsh\" from its command "
           "table.\n\n"
           "_vaultwell_cli_accounts() {\n"
           "  local -a names folder\n"
           "  local i=${words[(I)--folder]}\n"
           "  (( i )) && folder=(--folder ${~words[i+1]})\n"
           "  names=(${(f)\"$(vaultwell-cli $folder completion accounts 2>/dev/null)\"})\n"
           "  _describe 'account' names\n"
           "}\n\n"
           "_vaultwell_cli_slots() {\n  local -a ids\n  ids=(" +
           spaced(slot_ids()) +
           ")\n  _describe 'slot id' ids\n}\n\n"
           "_vaultwell_cli_fields() {\n  local -a fields\n  fields=(" +
           spaced(fields) +
           ")\n  _describe 'field' fields\n}\n\n"
           "_vaultwell-cli() {\n  local -a commands\n  commands=(\n" +
           commands + "    'help:describe a command'\n  )\n  local state\n  _arguments -C" + common +
           " '(- *)'{-h,--help}'[describe the commands]' '(- *)'{-V,--version}'[print the version]' "
           "'1:command:->command' '*::argument:->argument'\n"
           "  case $state in\n"
           "    command) _describe 'command' commands ;;\n"
           "    argument)\n      case $words[1] in\n" +
           cases +
           "      help) _describe 'command' commands ;;\n      esac ;;\n  esac\n}\n\n_vaultwell-cli \"$@\"\n";
}

std::string fish_quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string fish_values(Kind kind, const QStringList& choices)
{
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
        return " -x -a " + fish_quote(spaced(slot_ids()));
    case Kind::field: {
        std::vector<std::string> all;
        for (Group group : storage::all_groups)
            for (const std::string& word : field_words(group))
                if (std::ranges::find(all, word) == all.end())
                    all.push_back(word);
        return " -x -a " + fish_quote(spaced(all));
    }
    default:
        return " -x";
    }
}

std::string fish_command(const Command& command)
{
    const std::string when = " -n " + fish_quote("__fish_seen_subcommand_from " + command.name.toStdString());
    std::string out = "complete -c vaultwell-cli -n __fish_use_subcommand -a " +
                      fish_quote(command.name.toStdString()) + " -d " +
                      fish_quote(zsh_text(command.summary)) + "\n";
    std::vector<Option> options = common_options(command.needs);
    options.insert(options.end(), command.options.begin(), command.options.end());
    for (const Option& option : options)
        out += "complete -c vaultwell-cli" + when + " -l " + option.name.toStdString() +
               (option.value_name.isEmpty() ? "" : fish_values(option.kind, option.choices)) + " -d " +
               fish_quote(zsh_text(option.description)) + "\n";
    for (const Argument& argument : command.arguments)
        if (argument.kind != Kind::file && argument.kind != Kind::text)
            out += "complete -c vaultwell-cli" + when + fish_values(argument.kind, argument.choices) + "\n";
    return out;
}

std::string fish_script(const std::vector<Command>& table)
{
    std::string out =
        "# fish completion for vaultwell-cli, made by \"vaultwell-cli completion fish\" from its "
        "command table.\n\n"
        "function __vaultwell_cli_accounts\n"
        "    set -l tokens (commandline -opc)\n"
        "    set -l folder\n"
        "    set -l i (contains -i -- --folder $tokens)\n"
        "    and set folder --folder $tokens[(math $i + 1)]\n"
        "    $tokens[1] $folder completion accounts 2>/dev/null\n"
        "end\n\n"
        "complete -c vaultwell-cli -f\n";
    for (const Command& command : table)
        out += fish_command(command);
    return out + "complete -c vaultwell-cli -n __fish_use_subcommand -a help -d 'describe a command'\n";
}

} // namespace

std::string completion_script(const std::string& shell, const std::vector<Command>& table)
{
    if (shell == "bash")
        return bash_script(table);
    if (shell == "zsh")
        return zsh_script(table);
    if (shell == "fish")
        return fish_script(table);
    throw Usage_Error("unknown shell " + shell + "; use bash, zsh, fish or accounts");
}

} // namespace cli
