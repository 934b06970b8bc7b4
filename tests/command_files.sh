#!/usr/bin/env bash
# Each command of vaultwell-cli lives in one file, cli/commands/NAME.cpp,
# which declares its row; the table only lists the rows. No other source
# names a command as a command: no second row, no comparison with its name,
# no call of its row but the table's.
# Usage: command_files.sh SOURCE_FOLDER
set -uo pipefail
source=$1
cd "$source" || exit 1
failed=0
passed=0
fail() {
  echo "FAIL: $1"
  failed=$((failed + 1))
}

sources=$(find cli -name '*.cpp' -o -name '*.h' | sort)
table=cli/command_table.cpp
names=()
for file in cli/commands/*.cpp; do
  names+=("$(basename "$file" .cpp)")
done
[ "${#names[@]}" -gt 0 ] || fail "no command files under cli/commands"

for name in "${names[@]}"; do
  own=cli/commands/$name.cpp
  # The file declares its own row, and only its own.
  rows=$(grep -c "^Command [a-z_]*_command()" "$own")
  if [ "$rows" = 1 ] && grep -q "^Command ${name}_command()" "$own" && grep -Pzq "return \\{\\s*\"$name\"," "$own"; then
    passed=$((passed + 1))
  else
    fail "$own does not declare the one row of $name"
  fi
  # The table lists it once.
  if [ "$(grep -c "${name}_command()" "$table")" = 2 ]; then
    passed=$((passed + 1))
  else
    fail "$table does not declare and list ${name}_command() once each"
  fi
  # Nowhere else is it a command: no row, no comparison, no call of its row.
  # shellcheck disable=SC2086
  others=$(grep -lPz "return \\{\\s*\"$name\",|[=!]=\\s*\"$name\"|\"$name\"\\s*[=!]=|${name}_command\\(\\)" $sources |
    grep -vx "$own" | grep -vx "$table")
  if [ -z "$others" ]; then
    passed=$((passed + 1))
  else
    fail "$name is named as a command outside its file and the table: $others"
  fi
done
# Every row of the table comes from a command file.
for listed in $(grep -oE "^Command [a-z_]+_command\(\);" "$table" | sed -E 's/^Command ([a-z_]+)_command.*/\1/'); do
  if [ -f "cli/commands/$listed.cpp" ]; then
    passed=$((passed + 1))
  else
    fail "$table lists $listed, which has no file under cli/commands"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
