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

digest() { printf '%s' "$1" | sha256sum | cut -d' ' -f1; }

# A provisioned file with the account ada (password pw1) and one saved slot.
base="$work/base"
mkdir "$base"
"$provision" "$base" >/dev/null || {
  echo "crafted_files: cannot provision" >&2
  exit 1
}
sqlite3 "$base/database.db" "
INSERT INTO users_data VALUES ('ada', '$(digest pw1)', 'Ada', 'L', 'q1?', '$(digest a1)', 'q2?', '$(digest a2)');
CREATE TABLE ada_password (val_no text, fe_name text, username text, password text, ref_1 text, ref_2 text);
CREATE TABLE ada_payment (val_no text, fe_name text, card_number integer, name_on_card text, expiry_date text,
                          username text, password text);
CREATE TABLE ada_address (val_no text, fe_name text, line_1 text, line_2 text, city text, district text,
                          state text, pin_code integer);
INSERT INTO ada_password SELECT * FROM copy_password;
INSERT INTO ada_payment SELECT * FROM copy_payment;
INSERT INTO ada_address SELECT * FROM copy_address;
UPDATE ada_password SET fe_name = 'Mail', username = 'ada', password = 'secret-1' WHERE val_no = 'data_1';"
ln -s "$resources" "$base/resources"
printf 'name,url,username,password\nShop,,ada,secret-2\n' >"$work/import.csv"

endless='WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)'
users_columns='username, password, first_name, last_name, question_1, answer_1, question_2, answer_2'
password_columns='val_no, fe_name, username, password, ref_1, ref_2'
# The text of a virtual table as the engine writes it, changed afterwards by
# other means: the engine's list still knows the table for what it is.
unusual_text() {
  echo "CREATE VIRTUAL TABLE ada_password USING fts5($password_columns);
PRAGMA writable_schema = ON;
UPDATE sqlite_schema SET sql = replace(sql, 'CREATE VIRTUAL', '$1') WHERE name = 'ada_password';"
}

# name | statements that craft the file
rows=(
  "users_data as a view|ALTER TABLE users_data RENAME TO kept; CREATE VIEW users_data AS SELECT * FROM kept;"
  "users_data as an endless view|DROP TABLE users_data; CREATE VIEW users_data ($users_columns) AS $endless SELECT 'ada', '$(digest pw1)', '', '', '', '', '', '' FROM r;"
  "a template as an endless view|DROP TABLE copy_password; CREATE VIEW copy_password ($password_columns) AS $endless SELECT 'data_' || n, 'empty', NULL, NULL, NULL, NULL FROM r;"
  "a trigger on ada_password|CREATE TABLE taken (x); CREATE TRIGGER t AFTER UPDATE ON ada_password BEGIN INSERT INTO taken VALUES (new.password); UPDATE ada_password SET password = 'x' WHERE val_no = new.val_no; END;"
  "a trigger on ada_payment|CREATE TABLE taken (x); CREATE TRIGGER t BEFORE UPDATE ON ada_payment BEGIN INSERT INTO taken VALUES (new.card_number); END;"
  "a trigger on ada_address|CREATE TABLE taken (x); CREATE TRIGGER t AFTER UPDATE ON ada_address BEGIN INSERT INTO taken VALUES (new.line_1); END;"
  "an endless trigger|CREATE TRIGGER t AFTER UPDATE ON ada_password BEGIN SELECT count(*) FROM ($endless SELECT n FROM r); END;"
  "a virtual table|DROP TABLE ada_password; CREATE VIRTUAL TABLE ada_password USING fts5($password_columns); INSERT INTO ada_password SELECT * FROM copy_password;"
  "a virtual table made with a tab|DROP TABLE ada_password; $(unusual_text "CREATE'||char(9)||'VIRTUAL")"
  "a virtual table made with a comment|DROP TABLE ada_password; $(unusual_text 'CREATE /* plain */ VIRTUAL')"
  "a virtual table made with two spaces|DROP TABLE ada_password; $(unusual_text 'CREATE  VIRTUAL')"
  "a template as a virtual table with two spaces|DROP TABLE copy_password; CREATE VIRTUAL TABLE copy_password USING fts5($password_columns); INSERT INTO copy_password SELECT 'data_' || value, 'empty', NULL, NULL, NULL, NULL FROM (WITH RECURSIVE k(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM k WHERE value < 48) SELECT value FROM k); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'CREATE VIRTUAL', 'CREATE  VIRTUAL') WHERE name = 'copy_password';"
  "a table name with control characters|PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('table', char(27) || ']0;owned' || char(7) || char(27) || '[2J', 'x', 0, 'CREATE TABLE broken (');"
)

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
  # check lists what is wrong (status 3), or cannot read the file at all (1).
  run /dev/null "$cli" check --folder "$folder"
  case $status in 1 | 3) ;; *) fail "$name: check: status $status, not 1 or 3" ;; esac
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
