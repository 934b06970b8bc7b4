#!/usr/bin/env bash
# The manual page of vaultwell-cli against the program's own table, as its
# --help prints it: the NAME line names every command, each command has its
# entry (.TP, then its name) under COMMANDS, each option of each command is
# described, the SYNOPSIS shows each command with exactly its own options, the
# commands that take --json are the ones JSON lists and describes, and the exit
# statuses are the same. With README, its status table and its list of the
# commands that take --json are held to the same.
# Usage: man_page.sh VAULTWELL_CLI MAN_PAGE [README]
set -uo pipefail
cli=$1
man=$2
readme=${3:-}
failed=0
passed=0
check() {
  if eval "$2"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $1"
    failed=$((failed + 1))
  fi
}

help=$("$cli" --help) || { echo "FAIL: $cli --help"; exit 1; }
commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && /^  [^ ]/ { print $1 }')
[ -n "$commands" ] || { echo "FAIL: no commands in --help"; exit 1; }
name_line=$(sed -n '/^\.SH NAME/{n;p;q}' "$man" | tr ',:' '  ')
# The COMMANDS section: each entry is .TP and then a line naming the command.
entries=$(sed -n '/^\.SH COMMANDS/,/^\.SH /p' "$man" | awk '/^\.TP/ { getline; print }' |
  sed -E 's/^\.B[IR]? "?([a-z]+).*/\1/')
# Options as the page writes them: \-\-name.
page_options=$(grep -oE '\\-\\-[a-z0-9]+(\\-[a-z0-9]+)*' "$man" | sed 's/\\-/-/g' | sort -u)

for command in $commands; do
  check "the NAME line does not name $command" '[[ " $name_line " == *" $command "* ]]'
  check "COMMANDS has no entry of its own for $command" 'grep -qx "$command" <<<"$entries"'
  options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/p' | grep -oE '^  --[a-z0-9-]+' | sed 's/^  //')
  for option in $options; do
    check "the page does not describe $command's $option" 'grep -qx -- "$option" <<<"$page_options"'
  done
done
# The page names no command the program does not have.
for entry in $entries; do
  check "COMMANDS describes $entry, which the program does not have" 'grep -qx "$entry" <<<"$commands"'
done
# Options as the page's roff writes them (\-\-name), one a line as --name.
options_in() { grep -oE '\\-\\-[a-z0-9]+(\\-[a-z0-9]+)*' <<<"$1" | sed 's/\\-/-/g' | sort -u; }
# The options of a command's --help, but --help itself.
own_options() { "$cli" "$1" --help | sed -n '/^Options:/,/^$/p' | grep -oE '^  --[a-z0-9-]+' | sed 's/^  //' | sort -u; }

# The SYNOPSIS, one line per .br: the first gives the common options, each one
# that --help lists as common; then one line per command, with exactly the
# options of its --help beside those common ones.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$man" | sed '1d;$d' |
  awk '/^\.br$/ { print line; line = ""; next } { line = line " " $0 } END { print line }')
common=$(options_in "$(head -n 1 <<<"$synopsis")")
check "the SYNOPSIS's first line shows no common option" '[ -n "$common" ]'
help_common=$(printf '%s\n' "$help" | sed -n '/^Common options/,/^$/p' | grep -oE '^  (-[a-zA-Z], )?--[a-z0-9-]+' |
  grep -oE -- '--[a-z0-9-]+')
for option in $common; do
  check "the SYNOPSIS's first line shows $option, which --help does not list as common" \
    'grep -qx -- "$option" <<<"$help_common"'
done
# An option's value has the same name on the page as in --help, where the
# page names it in italics (csv|json and the like are words of their own).
# values_in LINE: each such option and its value, as --option VALUE.
values_in() {
  sed -E 's/ (\.[A-Z]+ )/\n\1/g' <<<"$1" | awk '
    /^\.R?B / && /\\-\\-/ { option = $NF; gsub(/\\-/, "-", option); next }
    /^\.IR? / { if (option != "") { $1 = ""; gsub(/[][ |]/, ""); sub(/\.\.\.$/, ""); print option, $0 } }
    { option = "" }'
}
# check_values LINE HELP WHERE
check_values() {
  local option value help_value
  while read -r option value; do
    help_value=$(sed -nE "s/^  (-[a-zA-Z], )?$option ([^ ]+).*/\\2/p" <<<"$2")
    check "$3 gives $option the value $value, --help ${help_value:-none}" '[ "$value" = "$help_value" ]'
  done < <(values_in "$1")
}
check_values "$(head -n 1 <<<"$synopsis")" "$help" "the SYNOPSIS's first line"
synopsis_commands=$(sed -nE 's/^ *\.B vaultwell-cli ([a-z]+)( .*)?$/\1/p' <<<"$synopsis")
for command in $commands; do
  line=$(grep -E "^ *\.B vaultwell-cli $command( |$)" <<<"$synopsis")
  check "the SYNOPSIS has no line of its own for $command" '[ "$(grep -c . <<<"$line")" = 1 ]'
  shown=$(options_in "$line")
  own=$(own_options "$command" | grep -vxF -f <(printf '%s\n' "$common"))
  for option in $own; do
    check "the SYNOPSIS line of $command lacks its option $option" 'grep -qx -- "$option" <<<"$shown"'
  done
  for option in $shown; do
    check "the SYNOPSIS line of $command shows $option, which is not one of its own options (the common ones stand on the first line)" \
      'grep -qx -- "$option" <<<"$own"'
  done
  check_values "$line" "$("$cli" "$command" --help)" "the SYNOPSIS line of $command"
done
for command in $synopsis_commands; do
  check "the SYNOPSIS shows $command, which the program does not have" 'grep -qx "$command" <<<"$commands"'
done

# JSON: the commands it names in its first paragraph, and those it gives an
# entry (.TP, then the names), are the commands whose --help offers --json.
json_commands=$(for command in $commands; do
  own_options "$command" | grep -qx -- --json && echo "$command"
done)
check "no command offers --json" '[ -n "$json_commands" ]'
json_section=$(sed -n '/^\.SH JSON/,/^\.SH /p' "$man")
json_named=$(sed -n '2,/^\.TP/p' <<<"$json_section" | sed -nE 's/^\.BR? ([a-z]+).*/\1/p' | sort -u)
json_entries=$(awk '/^\.TP/ { getline; print }' <<<"$json_section" | sed -E 's/^\.BR? //; s/"[^"]*"/ /g' |
  tr -s ' ' '\n' | grep -x '[a-z]*' | sort -u)
for command in $json_commands; do
  check "JSON's first paragraph does not name $command, which takes --json" 'grep -qx "$command" <<<"$json_named"'
  check "JSON has no entry for the keys of $command" 'grep -qx "$command" <<<"$json_entries"'
done
for command in $json_named $json_entries; do
  check "JSON names $command, which does not take --json" 'grep -qx "$command" <<<"$json_commands"'
done

# The statuses: the number and its meaning, up to the examples in brackets.
statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,/^$/p' | sed -nE 's/^  ([0-9])  ([^(]*[^( ]).*/\1\t\2/p')
check "--help lists no status" '[ -n "$statuses" ]'
while IFS= read -r status; do
  check "EXIT STATUS lacks: $status" 'sed -n "/^\.SH EXIT STATUS/,/^\.SH /p" "$man" | grep -qxF "$status"'
done <<<"$statuses"

# The README's status table, and the commands its sentence "`--json` on ...
# writes" names.
if [ -n "$readme" ]; then
  while IFS=$'\t' read -r number meaning; do
    check "the README's status table lacks: $number $meaning" 'grep -qxF "| $number | $meaning |" "$readme"'
  done <<<"$statuses"
  sentence=$(tr '\n' ' ' <"$readme" | grep -oE '`--json` on [^.]* writes')
  check "the README has no sentence \"\`--json\` on ... writes\"" '[ -n "$sentence" ]'
  readme_json=$(grep -oE '`[a-z]+`' <<<"$sentence" | tr -d '`' | sort -u)
  for command in $json_commands; do
    check "the README's --json sentence does not name $command" 'grep -qx "$command" <<<"$readme_json"'
  done
  for command in $readme_json; do
    check "the README's --json sentence names $command, which does not take --json" \
      'grep -qx "$command" <<<"$json_commands"'
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
