#!/usr/bin/env bash
# Crafted database files through the real tools: vaultwell-provision,
# vaultwell-cli and the program's screens (the login press, driven by
# vaultwell_driver). A file from elsewhere is code: its views and triggers are
# never run, no statement runs for ever, a table's kind is the engine's, and
# nothing of the file reaches the terminal unescaped. Each tool ends at once
# with one line, and the file is left byte for byte as it was.
#
# crafted_files.sh PROVISION CLI DRIVER RESOURCES
set -u
provision=$(realpath "$1")
cli=$(realpath "$2")
driver=$(realpath "$3")
resources=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
slowest=0
fail() {
  echo "crafted_files: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=tests/crafted_table.sh
. "$(dirname "$0")/crafted_table.sh"

# Runs the command with standard input from $1, within 10 s; sets status, out,
# err and the milliseconds it took.
run() {
  local input=$1
  shift
  local start end
  start=$(date +%s%N)
  timeout 10 "$@" <"$input" >"$work/out" 2>"$work/err"
  status=$?
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  [ "$ms" -gt "$slowest" ] && slowest=$ms
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Nothing that a terminal would act on: no C0 control but the line end (and
# the tab between the driver's own fields), no DEL, no C1.
raw_controls() {
  LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$@" || LC_ALL=C grep -aqP '\xc2[\x80-\x9f]' "$@"
}

printf 'pw1\n' >"$work/password"
for row in "${rows[@]}"; do
  name=${row%%|*}
  sql=${row#*|}
  folder="$work/case"
  rm -rf "$folder"
  cp -r "$base" "$folder"
  sqlite3 "$folder/database.db" "$sql" || {
    fail "$name: cannot craft the file"
    continue
  }
  before=$(sha256sum <"$folder/database.db")
  entries=$(ls -A "$folder")

  run /dev/null "$provision" "$folder"
  [ "$status" = 1 ] || fail "$name: provisioning: status $status, not 1"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: provisioning: not one line: $err"
  case "$err" in *"is not a provisioned database"*) ;; *) fail "$name: provisioning: $err" ;; esac
  echo "$name: vaultwell-provision $ms ms"

  for command in "list ada" "show ada data_1" "export ada --output $folder/out.csv" "import ada $work/import.csv"; do
    # shellcheck disable=SC2086
    run "$work/password" "$cli" $command --folder "$folder"
    [ "$status" = 1 ] || fail "$name: $command: status $status, not 1: $out $err"
    [ -z "$out" ] || fail "$name: $command: wrote on standard output: $out"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: $command: not one line: $err"
    ! raw_controls "$work/err" || fail "$name: $command: control characters reach the terminal"
    echo "$name: vaultwell-cli ${command%% *} $ms ms"
  done
  # check lists what it found (status 3); a schema the engine cannot read at
  # all is a file it could not check (status 1).
  run /dev/null "$cli" check --folder "$folder"
  expected=3
  [ "$name" != "a table name with control characters" ] || expected=1
  [ "$status" = "$expected" ] || fail "$name: check: status $status, not $expected"
  ! raw_controls "$work/out" "$work/err" || fail "$name: check: control characters reach the terminal"
  echo "$name: vaultwell-cli check $ms ms"

  # The program's login press on the file; a storage error is one line on
  # standard output, besides the driver's own lines.
  printf 'login\tada\tpw1\nquit\n' >"$work/driver-input"
  run "$work/driver-input" env -C "$folder" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$driver"
  [ "$status" = 0 ] || fail "$name: the program: status $status: $out $err"
  logged=$(grep -v -e '^ready$' -e '^ok$' -e '^box	' "$work/out" | grep -v '^$')
  [ "$(printf '%s' "$logged" | grep -c '')" -le 1 ] || fail "$name: the program logged more than one line: $logged"
  ! raw_controls "$work/out" "$work/err" || fail "$name: the program: control characters reach the terminal"
  echo "$name: the program's login $ms ms${logged:+: $logged}"

  [ "$(sha256sum <"$folder/database.db")" = "$before" ] || fail "$name: the file was changed"
  [ "$(ls -A "$folder")" = "$entries" ] || fail "$name: files were left: $(ls -A "$folder")"
done

echo "crafted_files: slowest run $slowest ms"
[ "$failures" = 0 ] || exit 1
echo "crafted_files: ${#rows[@]} crafted files passed"
