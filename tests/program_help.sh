#!/usr/bin/env bash
# Every program answers --help (-h) and --version (-V) at once, with no
# display and in an empty folder: status 0, nothing on standard error, a
# usage line first, no line wider than 79 columns, and NAME VERSION as the
# version; a word that is no option is a mistake (status 2), but for vaultwell,
# which hands its arguments to the toolkit. vaultwell-cli-clip is vaultwell-cli
# with the session's clipboard, and answers as vaultwell-cli.
# Usage: program_help.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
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
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
run() { (cd "$empty" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$empty" timeout 20 "$@"); }

for program in "$@"; do
  name=$(basename "$program")
  name=${name%-clip}
  for option in --help -h; do
    out=$(run "$program" "$option" 2>"$empty/err")
    status=$?
    check "$name $option: status $status" '[ "$status" = 0 ]'
    check "$name $option wrote on standard error: $(cat "$empty/err")" '[ ! -s "$empty/err" ]'
    check "$name $option starts with no usage line: ${out%%$'\n'*}" '[[ $out == "Usage: $name"* ]]'
    wide=$(printf '%s\n' "$out" | awk 'length($0) > 79')
    check "$name $option has lines over 79 columns: $wide" '[ -z "$wide" ]'
  done
  for option in --version -V; do
    out=$(run "$program" "$option" 2>&1)
    status=$?
    check "$name $option: status $status, $out" '[ "$status" = 0 ] && [ "$out" = "$name $version" ]'
  done
  if [ "$name" != vaultwell ]; then
    out=$(run "$program" --no-such-option 2>&1)
    status=$?
    check "$name --no-such-option: status $status, $out" '[ "$status" = 2 ] && [ -n "$out" ]'
  fi
  # Nothing was made where the programs ran.
  check "$name left files behind: $(ls -A "$empty")" '[ "$(ls -A "$empty")" = err ]'
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
