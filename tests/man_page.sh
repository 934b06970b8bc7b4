#!/usr/bin/env bash
# The manual page of vaultwell-cli against the program's own table, as its
# --help prints it: the NAME line names every command, each command has its
# entry (.TP, then its name) under COMMANDS, each option of each command is
# described, and the exit statuses are the same.
# Usage: man_page.sh VAULTWELL_CLI MAN_PAGE
set -uo pipefail
cli=$1
man=$2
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
# The statuses: the number and its meaning, up to the examples in brackets.
statuses=$(printf '%s\n' "$help" | sed -n '/^Exit status:/,/^$/p' | sed -nE 's/^  ([0-9])  ([^(]*[^( ]).*/\1\t\2/p')
check "--help lists no status" '[ -n "$statuses" ]'
while IFS= read -r status; do
  check "EXIT STATUS lacks: $status" 'sed -n "/^\.SH EXIT STATUS/,/^\.SH /p" "$man" | grep -qxF "$status"'
done <<<"$statuses"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
