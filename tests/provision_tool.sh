#!/usr/bin/env bash
# vaultwell-provision as a user runs it: creates, leaves alone, refuses.
set -u
tool=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "provision_tool: $*" >&2; exit 1; }

out=$("$tool" "$folder" 2>&1) || fail "a new file was refused: $out"
[ "$(stat -c %a "$folder/database.db")" = 600 ] || fail "the new file is not owner-only"
[ "$(ls -A "$folder")" = database.db ] || fail "provisioning left other files: $(ls -A "$folder")"
[ "$(sqlite3 "$folder/database.db" 'SELECT count(*) FROM copy_password; SELECT count(*) FROM copy_payment;
  SELECT count(*) FROM copy_address; SELECT count(*) FROM users_data;' | tr '\n' ' ')" = "48 5 4 0 " ] ||
  fail "the templates are not as they should be"

before=$(sha256sum <"$folder/database.db")
"$tool" "$folder" >/dev/null 2>&1 || fail "an already provisioned file was refused"
[ "$(sha256sum <"$folder/database.db")" = "$before" ] || fail "an already provisioned file was changed"

( cd "$folder" && "$tool" >/dev/null 2>&1 ) || fail "the current folder is not the default"

printf 'my notes\n' >"$folder/other.txt"
mkdir "$folder/junk" && cp "$folder/other.txt" "$folder/junk/database.db"
if err=$("$tool" "$folder/junk" 2>&1); then fail "a file that is not a database was accepted"; fi
case "$err" in *"left unchanged"*) ;; *) fail "no clear message for a refused file: $err" ;; esac
cmp -s "$folder/other.txt" "$folder/junk/database.db" || fail "a refused file was changed"

# A crafted file whose table is an endless view is refused from its schema alone, at once;
# the timeout stands for a user who would otherwise wait for ever.
endless='WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)'
for table in copy_password users_data; do
  mkdir "$folder/$table" && cp "$folder/database.db" "$folder/$table/database.db"
  case $table in
    copy_password) columns='val_no, fe_name, username, password, ref_1, ref_2'
                   values="'data_' || n, 'empty', NULL, NULL, NULL, NULL" ;;
    users_data) columns='username, password, first_name, last_name, question_1, answer_1, question_2, answer_2'
                values="n, '', '', '', '', '', '', ''" ;;
  esac
  sqlite3 "$folder/$table/database.db" "DROP TABLE $table; CREATE VIEW $table ($columns) AS $endless SELECT $values FROM r;"
  before=$(sha256sum <"$folder/$table/database.db")
  err=$(timeout 10 "$tool" "$folder/$table" 2>&1 >/dev/null)
  status=$?
  [ "$status" = 1 ] || fail "a file with $table as an endless view: status $status, not 1"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "a file with $table as an endless view: not one line: $err"
  case "$err" in *"is not a provisioned database"*) ;; *) fail "no clear message for $table as a view: $err" ;; esac
  [ "$(sha256sum <"$folder/$table/database.db")" = "$before" ] || fail "a refused file with $table as a view was changed"
done

if "$tool" "$folder/missing/deeper" >/dev/null 2>&1; then fail "a missing folder was accepted"; fi
if "$tool" a b >/dev/null 2>&1; then fail "two arguments were accepted"; fi

# Options are never taken for a folder, and make nothing; a folder that
# starts with - is one after --.
for option in --help -h --version -V; do
  out=$(cd "$folder/junk" && "$tool" "$option" 2>&1) || fail "$option: status $?"
  case "$out" in "Usage: vaultwell-provision "* | "vaultwell-provision "[0-9]*) ;; *) fail "$option answered: $out" ;; esac
done
status=0
err=$(cd "$folder" && "$tool" -dashed 2>&1) || status=$?
[ "$status" = 2 ] || fail "an unknown option gave status $status"
case "$err" in *"after --"*) ;; *) fail "no hint for a folder that starts with -: $err" ;; esac
[ ! -e "$folder/-dashed" ] || fail "an unknown option was taken as a folder"
mkdir "$folder/-dashed"
(cd "$folder" && "$tool" -- -dashed >/dev/null 2>&1) || fail "-- -dashed was refused"
[ -f "$folder/-dashed/database.db" ] || fail "-- -dashed made no database.db in -dashed"
echo "provision_tool: 1 passed, 0 failed"
