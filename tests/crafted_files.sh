#!/usr/bin/env bash
# Crafted database files through the real tools: vaultwell-provision,
# vaultwell-cli and the program's screens (the login press, driven by
# vaultwell_driver). A file from elsewhere is code: its views and triggers are
# never run, no statement runs for ever, a table's kind is the engine's, and
# nothing of the file reaches the terminal unescaped. Each tool ends at once
# with one line, within a bounded memory, and the file is left byte for byte as
# it was with nothing new beside it. The same files as conflict copies beside
# a sound database.db go through check and merge, and so do a FIFO and a
# write-ahead-log file under a conflict copy's name.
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
largest=0
# Far above what any command needs, far below what a file made to read large
# would take (gigabytes). AddressSanitizer's shadow memory and quarantine make
# every peak a few times larger in its build, which the suite runs with
# ASAN_OPTIONS set.
memory_guard_kib=$((200 * 1024))
[ -z "${ASAN_OPTIONS:-}" ] || memory_guard_kib=$((800 * 1024))
fail() {
  echo "crafted_files: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=tests/crafted_table.sh
. "$(dirname "$0")/crafted_table.sh"

# Runs the command with standard input from $1, within 10 s; sets status, out,
# err, the milliseconds it took and its peak memory in KiB (kib).
run() {
  local input=$1
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak" timeout 10 "$@" <"$input" >"$work/out" 2>"$work/err"
  status=$?
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  kib=$(tail -n 1 "$work/peak")
  [ "$ms" -gt "$slowest" ] && slowest=$ms
  [ "$kib" -gt "$largest" ] && largest=$kib
  [ "$status" != 124 ] || fail "$*: did not end within 10 s"
  [ "$kib" -le "$memory_guard_kib" ] || fail "$*: took $kib KiB"
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Nothing that a terminal would act on: no C0 control but the line end (and
# the tab between the driver's own fields), no DEL, no C1.
raw_controls() {
  LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$@" || LC_ALL=C grep -aqP '\xc2[\x80-\x9f]' "$@"
}

printf 'pw1\n' >"$work/password"
# A sign-up's password and two answers.
printf 'pw-2\nrex\noslo\n' >"$work/sign-up"
for row in "${rows[@]}"; do
  name=${row%%|*}
  sql=${row#*|}
  folder="$work/case"
  rm -rf "$folder"
  cp -r "$base" "$folder"
  sqlite3 "$folder/database.db" "$sql" >/dev/null || {
    fail "$name: cannot craft the file"
    continue
  }
  before=$(sha256sum <"$folder/database.db")
  entries=$(ls -A "$folder")

  run /dev/null "$provision" "$folder"
  case "$name" in
    *" in ada_"*)
      # A provisioned file, whose account's vault table is refused when it is read.
      [ "$status" = 0 ] || fail "$name: provisioning: status $status, not 0: $err"
      ;;
    *)
      [ "$status" = 1 ] || fail "$name: provisioning: status $status, not 1"
      [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: provisioning: not one line: $err"
      case "$err" in *"is not a provisioned database"*) ;; *) fail "$name: provisioning: $err" ;; esac
      ;;
  esac
  echo "$name: vaultwell-provision $ms ms, $kib KiB"

  commands=("list ada" "show ada data_1" "export ada --output $folder/out.csv" "import ada $work/import.csv")
  # A template is read only to make a new account's vault.
  [ "$name" != "a generated column in a template" ] ||
    commands=("account create zed --first-name=Zed --last-name=Z --question-1=A --question-2=B")
  for command in "${commands[@]}"; do
    input="$work/password"
    [ "${command%% *}" != account ] || input="$work/sign-up"
    # shellcheck disable=SC2086
    run "$input" "$cli" $command --folder "$folder"
    [ "$status" = 1 ] || fail "$name: $command: status $status, not 1: $out $err"
    [ "${command%% *}" != account ] || case "$err" in *"has a generated or hidden column"*) ;; *) fail "$name: $command: $err" ;; esac
    [ -z "$out" ] || fail "$name: $command: wrote on standard output: $out"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: $command: not one line: $err"
    ! raw_controls "$work/err" || fail "$name: $command: control characters reach the terminal"
    echo "$name: vaultwell-cli ${command%% *} $ms ms, $kib KiB"
  done
  # Completion offers what it can read, and nothing from a file it cannot.
  run /dev/null "$cli" completion accounts --folder "$folder"
  [ "$status" = 0 ] || fail "$name: completion accounts: status $status"
  ! raw_controls "$work/out" "$work/err" || fail "$name: completion accounts: control characters reach the terminal"
  echo "$name: vaultwell-cli completion accounts $ms ms, $kib KiB"
  # check lists what it found (status 3); a schema the engine cannot read at
  # all is a file it could not check (status 1).
  run /dev/null "$cli" check --folder "$folder"
  expected=3
  [ "$name" != "a table name with control characters" ] || expected=1
  [ "$status" = "$expected" ] || fail "$name: check: status $status, not $expected"
  ! raw_controls "$work/out" "$work/err" || fail "$name: check: control characters reach the terminal"
  echo "$name: vaultwell-cli check $ms ms, $kib KiB"

  # The program's login press on the file; a storage error is one line on
  # standard output, besides the driver's own lines.
  printf 'login\tada\tpw1\nquit\n' >"$work/driver-input"
  run "$work/driver-input" env -C "$folder" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$driver"
  [ "$status" = 0 ] || fail "$name: the program: status $status: $out $err"
  logged=$(grep -v -e '^ready$' -e '^ok$' -e '^box	' "$work/out" | grep -v '^$')
  [ "$(printf '%s' "$logged" | grep -c '')" -le 1 ] || fail "$name: the program logged more than one line: $logged"
  ! raw_controls "$work/out" "$work/err" || fail "$name: the program: control characters reach the terminal"
  echo "$name: the program's login $ms ms, $kib KiB${logged:+: $logged}"

  [ "$(sha256sum <"$folder/database.db")" = "$before" ] || fail "$name: the file was changed"
  [ "$(ls -A "$folder")" = "$entries" ] || fail "$name: files were left: $(ls -A "$folder")"
done

# The same files as a sync engine's conflict copy beside a sound database.db:
# check names the copy and merge refuses it or reads it, each within bounds,
# and neither changes the copy or leaves anything beside it.
copy_name=database.sync-conflict-20250102-130405-ABCDEFG.db
# What the copy holds, without opening anything but a regular file.
contents() { if [ -f "$1" ] && [ ! -L "$1" ]; then sha256sum <"$1"; else stat -c %F "$1"; fi; }
copy_checks() {
  local name=$1 copy="$folder/$copy_name" before entries
  before=$(contents "$copy")
  entries=$(ls -A "$folder")
  run /dev/null "$cli" check --folder "$folder"
  # A copy whose slots database.db already holds can be deleted (0), whatever
  # code it carries beside them, which never runs; any other is a finding (3).
  case "$status" in
    0) grep -qF "can be deleted" "$work/out" || fail "$name as a conflict copy: check: status 0 without saying it can be deleted" ;;
    3) ! grep -qF "can be deleted" "$work/out" || fail "$name as a conflict copy: check: status 3 and it can be deleted" ;;
    *) fail "$name as a conflict copy: check: status $status, not 0 or 3: $err" ;;
  esac
  grep -qF "$copy_name" "$work/out" || fail "$name as a conflict copy: check does not name it: $out"
  cp "$work/out" "$work/check-out"
  ! raw_controls "$work/out" "$work/err" || fail "$name as a conflict copy: check: control characters reach the terminal"
  echo "$name as a conflict copy: vaultwell-cli check $ms ms, $kib KiB"
  for merge in "merge ada $copy --dry-run" "merge ada $copy"; do
    # shellcheck disable=SC2086
    run "$work/password" "$cli" $merge --folder "$folder"
    case "$status" in 0 | 1 | 3) ;; *) fail "$name as a conflict copy: $merge: status $status: $err" ;; esac
    ! raw_controls "$work/out" "$work/err" || fail "$name as a conflict copy: $merge: control characters reach the terminal"
    echo "$name as a conflict copy: vaultwell-cli ${merge%% "$copy"*} $ms ms, $kib KiB, status $status${err:+: $err}"
  done
  [ "$(contents "$copy")" = "$before" ] || fail "$name as a conflict copy: the copy was changed"
  [ "$(ls -A "$folder")" = "$entries" ] || fail "$name as a conflict copy: files were left: $(ls -A "$folder")"
}

# The files that cost most to read, and those that run for ever.
for row in "${rows[@]}"; do
  name=${row%%|*}
  sql=${row#*|}
  case "$name" in *"15 MiB"* | *endless* | *generated*) ;; *) continue ;; esac
  folder="$work/case"
  rm -rf "$folder"
  cp -r "$base" "$folder"
  cp "$base/database.db" "$folder/$copy_name"
  sqlite3 "$folder/$copy_name" "$sql" >/dev/null || {
    fail "$name: cannot craft the conflict copy"
    continue
  }
  copy_checks "$name"
done

# A FIFO under a conflict copy's name is a finding, never opened for reading,
# which would wait for a writer; a file in write-ahead-log mode is refused
# without a -shm or -wal made beside it.
folder="$work/case"
rm -rf "$folder"
cp -r "$base" "$folder"
mkfifo "$folder/$copy_name"
copy_checks "a FIFO"
grep -qF "is not a regular file; it was not read" "$work/check-out" ||
  fail "a FIFO as a conflict copy: check does not say what it is: $(cat "$work/check-out")"
rm -f "$folder/$copy_name"
cp "$base/database.db" "$folder/$copy_name"
sqlite3 "$folder/$copy_name" "PRAGMA journal_mode = WAL;" >/dev/null
[ -e "$folder/$copy_name-wal" ] || [ -e "$folder/$copy_name-shm" ] && fail "the write-ahead-log copy has files beside it: $(ls -A "$folder")"
copy_checks "a write-ahead-log file"
grep -qF "write-ahead-log mode" "$work/check-out" || fail "a write-ahead-log file as a conflict copy: check does not say why: $(cat "$work/check-out")"
grep -qF "write-ahead-log mode" "$work/err" || fail "a write-ahead-log file as a conflict copy: merge does not say why: $err"

# A FIFO, a folder and a device named database.db itself: every tool that
# opens it refuses it in one line, none waits for a writer, and nothing is
# made in its place or beside it.
for kind in FIFO folder device; do
  folder="$work/case"
  rm -rf "$folder"
  cp -r "$base" "$folder"
  rm "$folder/database.db"
  case "$kind" in
    FIFO) mkfifo "$folder/database.db" ;;
    folder) mkdir "$folder/database.db" ;;
    device) ln -s /dev/null "$folder/database.db" ;;
  esac
  entries=$(ls -A "$folder")
  run /dev/null "$provision" "$folder"
  [ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] || fail "a $kind as database.db: provisioning: status $status: $err"
  echo "a $kind as database.db: vaultwell-provision $ms ms, $kib KiB"
  for command in "list ada" "show ada data_1" "export ada --output $folder/out.csv" "import ada $work/import.csv" \
    "check" "merge ada $base/database.db" "account passwd ada" "account create zed --first-name=Zed --last-name=Z --question-1=A --question-2=B"; do
    # shellcheck disable=SC2086
    run "$work/password" "$cli" $command --folder "$folder"
    [ "$status" = 1 ] || fail "a $kind as database.db: $command: status $status, not 1: $out $err"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "a $kind as database.db: $command: not one line: $err"
    case "$err" in *"database.db"*"not a regular file"* | *"database.db is not a file"*) ;; *) fail "a $kind as database.db: $command: $err" ;; esac
    echo "a $kind as database.db: vaultwell-cli ${command%% *} $ms ms, $kib KiB"
  done
  for command in "completion accounts" "completion slots --user ada"; do
    # shellcheck disable=SC2086
    run /dev/null "$cli" $command --folder "$folder"
    [ "$status" = 0 ] && [ -z "$out" ] && [ -z "$err" ] || fail "a $kind as database.db: $command: status $status: $out $err"
    echo "a $kind as database.db: vaultwell-cli $command $ms ms, $kib KiB"
  done
  printf 'login\tada\tpw1\nquit\n' >"$work/driver-input"
  run "$work/driver-input" env -C "$folder" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$driver"
  [ "$status" = 0 ] || fail "a $kind as database.db: the program: status $status: $out $err"
  # The press ends before any box, with the reason on standard error.
  [ "$(grep -v -e '^ready$' -e '^ok$' "$work/out")" = "" ] || fail "a $kind as database.db: the program printed: $out"
  said=$(grep -v '^QStandardPaths: ' "$work/err")
  [ "$said" = "vaultwell: login: the file is not a regular file" ] ||
    fail "a $kind as database.db: the program said: $err"
  echo "a $kind as database.db: the program's login $ms ms, $kib KiB: $said"
  [ "$(ls -A "$folder")" = "$entries" ] || fail "a $kind as database.db: files were left: $(ls -A "$folder")"
done

# The largest vault the writers take is no crafted file: two imports, each of
# one entry whose notes fill a row up to the engine's 64 MiB limit, make a
# database.db of 128 MiB that every command reads back whole, and its copy
# under a conflict copy's name is read as one. Under the sanitizers, whose
# unoptimised build takes many minutes over such a file, the same steps run
# on notes of 4 MiB: the limits themselves are shown by the optimised build.
note_bytes=$(((64 << 20) - (64 << 10)))
[ -z "${ASAN_OPTIONS:-}" ] || note_bytes=$((4 << 20))
folder="$work/large"
cp -r "$base" "$folder"
for title in Big1 Big2; do
  { printf 'name,url,username,password,notes\n%s,,ada,pw-%s,' "$title" "$title"
    head -c "$note_bytes" /dev/zero | tr '\0' n
    printf '\n'; } >"$work/large.csv"
  "$cli" import ada "$work/large.csv" --folder "$folder" <"$work/password" >"$work/out" 2>"$work/err" ||
    fail "a vault at the writers' limits: importing $title: $(cat "$work/err")"
done
rm -f "$work/large.csv"
sqlite3 "$folder/database.db" "SELECT val_no, length(ref_2) FROM ada_password WHERE fe_name LIKE 'Big%'" >"$work/out"
[ "$(cat "$work/out")" = "$(printf 'data_2|%s\ndata_3|%s' "$note_bytes" "$note_bytes")" ] ||
  fail "a vault at the writers' limits: the notes stored are: $(cat "$work/out")"
cp "$folder/database.db" "$folder/$copy_name"
for command in "list ada" "show ada data_3" "search ada Big" "export ada --output $work/large-out.csv" \
  "export ada --format json --output $work/large-out.json" "backup $work/large-backup.db" "check" \
  "merge ada $folder/$copy_name --dry-run" "merge ada $folder/$copy_name"; do
  # shellcheck disable=SC2086
  timeout 120 "$cli" $command --folder "$folder" <"$work/password" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 0 ] || fail "a vault at the writers' limits: $command: status $status: $(head -c 300 "$work/err")"
  echo "a vault at the writers' limits: vaultwell-cli ${command%% *}: status $status"
done
[ "$(grep -c "^Big" "$work/large-out.csv")" = 2 ] || fail "a vault at the writers' limits: the export lacks an entry"
[ "$(stat -c %s "$work/large-backup.db")" = "$(stat -c %s "$folder/database.db")" ] ||
  fail "a vault at the writers' limits: the backup is not the whole file"
rm -f "$work/large-out.csv" "$work/large-out.json" "$work/large-backup.db"
rm -rf "$folder" "$work/large.csv"

echo "crafted_files: slowest run $slowest ms, largest $largest KiB"
[ "$failures" = 0 ] || exit 1
echo "crafted_files: ${#rows[@]} crafted files passed"
