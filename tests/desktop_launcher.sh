#!/usr/bin/env bash
# The installed menu entry on a virtual X display, with a temporary home: the
# first start makes the data folder and its database, an account made then can
# log in again after the tree has been moved and the launcher is reached
# through a symbolic link, a folder of resources of the user's own is kept,
# VAULTWELL_HOME chooses the folder for the launcher and the CLI alike, and
# every broken data folder is refused with one line before anything starts.
# Usage: desktop_launcher.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
. "$source/tests/desktop_support.sh"

begin

(umask 022 && cmake --install "$build" --prefix "$work/a" >/dev/null)
wm_class=$(entry_key "$work/a" StartupWMClass)
home="$work/home"
mkdir "$home"
folder="$home/.local/share/vaultwell"

# First start: nothing of Vaultwell's in the home yet.
start_entry "$work/a" HOME="$home"
w=$(app_window "Login Page")
[ "$(mode "$folder")" = 700 ] || fail "the data folder is $(mode "$folder")"
[ "$(mode "$folder/database.db")" = 600 ] || fail "database.db is $(mode "$folder/database.db")"
provisioned "$folder" 0 || fail "the new database.db is not provisioned"
[ "$(readlink -f "$folder/resources")" = "$work/a/share/vaultwell/resources" ] ||
  fail "resources leads to $(readlink -f "$folder/resources")"
# The launcher became the program, running in the data folder.
[ "$(readlink "/proc/$pid/exe")" = "$work/a/bin/vaultwell" ] || fail "the started process is $(readlink "/proc/$pid/exe")"
[ "$(readlink "/proc/$pid/cwd")" = "$folder" ] || fail "the program runs in $(readlink "/proc/$pid/cwd")"

click "$w" 150 210 # the sign-up link
w=$(app_window "Sign Up")
type_into "$w" 150 60 "Ada"
type_into "$w" 150 90 "Lovelace"
type_into "$w" 200 130 "ada"
type_into "$w" 200 160 "pw-Kept-1"
type_into "$w" 200 190 "pw-Kept-1"
type_into "$w" 150 245 "First pet"
type_into "$w" 150 270 "Rex"
type_into "$w" 150 310 "First school"
type_into "$w" 150 335 "Elm"
click "$w" 110 392
dismiss "Success Sign Up"
exit_from_login
provisioned "$folder" 1 || fail "the account is not in $folder/database.db"

# The whole tree moved: the link to the old resources is broken and is made again.
mv "$work/a" "$work/b"
mkdir "$work/links"
ln -s "$work/b/bin/vaultwell-start" "$work/links/vaultwell-start"
before=$(sha256sum <"$folder/database.db")
(cd / && exec env -u XDG_DATA_HOME -u VAULTWELL_HOME HOME="$home" SDL_AUDIODRIVER=dummy "$work/links/vaultwell-start" >>"$output" 2>&1) &
pid=$!
w=$(app_window "Login Page")
[ "$(readlink -f "$folder/resources")" = "$work/b/share/vaultwell/resources" ] ||
  fail "after the move resources leads to $(readlink -f "$folder/resources")"
type_into "$w" 150 72 "ada"
type_into "$w" 150 112 "pw-Kept-1"
click "$w" 80 162
main=$(app_window "Lockmere")
[ "$(sha256sum <"$folder/database.db")" = "$before" ] || fail "the second start changed database.db"
click "$main" 15 15 # back icon: logged out
exit_from_login

# XDG_DATA_HOME wins over HOME; a resources folder of the user's own is kept.
xdg="$work/xdg"
mkdir -p "$xdg/vaultwell"
cp -r "$source/resources" "$xdg/vaultwell/resources"
touch "$xdg/vaultwell/resources/mine"
start_entry "$work/b" HOME="$home" XDG_DATA_HOME="$xdg"
app_window "Login Page" >/dev/null
[ "$(readlink "/proc/$pid/cwd")" = "$xdg/vaultwell" ] || fail "with XDG_DATA_HOME the program runs in $(readlink "/proc/$pid/cwd")"
[ ! -L "$xdg/vaultwell/resources" ] && [ -f "$xdg/vaultwell/resources/mine" ] ||
  fail "the user's own resources folder was replaced"
provisioned "$xdg/vaultwell" 0 || fail "no database.db was made under XDG_DATA_HOME"
exit_from_login

# VAULTWELL_HOME wins over XDG_DATA_HOME and HOME, and vaultwell-cli given the
# same variable opens the same file from any folder.
vault_home="$work/vault home"
start_entry "$work/b" HOME="$home" XDG_DATA_HOME="$xdg" VAULTWELL_HOME="$vault_home"
app_window "Login Page" >/dev/null
[ "$(readlink "/proc/$pid/cwd")" = "$vault_home" ] || fail "with VAULTWELL_HOME the program runs in $(readlink "/proc/$pid/cwd")"
[ "$(mode "$vault_home")" = 700 ] || fail "the VAULTWELL_HOME folder is $(mode "$vault_home")"
provisioned "$vault_home" 0 || fail "no database.db was made in VAULTWELL_HOME"
exit_from_login
for cwd in / "$xdg/vaultwell" "$folder"; do
  out=$(cd "$cwd" && env -u XDG_DATA_HOME HOME="$home" VAULTWELL_HOME="$vault_home" "$work/b/bin/vaultwell-cli" check)
  [ "$out" = "$vault_home/database.db: no problems found" ] || fail "vaultwell-cli in $cwd with VAULTWELL_HOME: $out"
done
# Without it, the CLI from the home folder finds the launcher's file.
out=$(cd "$home" && env -u XDG_DATA_HOME -u VAULTWELL_HOME HOME="$home" "$work/b/bin/vaultwell-cli" check)
[ "$out" = "$folder/database.db: no problems found" ] || fail "vaultwell-cli from the home folder: $out"

# Broken data folders: status 1, one line that says why, nothing started and
# nothing found there changed. Each case: name, expected words, environment.
refused() {
  local name=$1 words=$2 out status=0
  shift 2
  out=$(cd / && timeout 30 env -i PATH="$PATH" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy "$@" \
    "$work/b/bin/vaultwell-start" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, output: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$name: more than one line: $out"
  case "$out" in "vaultwell-start: cannot start Vaultwell: "*"$words"*) ;; *) fail "$name: the line is: $out" ;; esac
  if xdotool search --onlyvisible --class "^$wm_class\$" >/dev/null 2>&1; then fail "$name: a window appeared"; fi
}

h="$work/file-for-folder"
mkdir -p "$h/.local/share" && echo "my notes" >"$h/.local/share/vaultwell"
refused "a file where the folder should be" "$h/.local/share/vaultwell is there but is not a folder" HOME="$h"
[ "$(cat "$h/.local/share/vaultwell")" = "my notes" ] || fail "the file in the folder's place was changed"

for contents in "my notes" ""; do
  h="$work/not-a-database-${#contents}"
  mkdir -p "$h/.local/share/vaultwell" && printf '%s' "$contents" >"$h/.local/share/vaultwell/database.db"
  refused "a database.db of ${#contents} bytes that is not one" "database.db exists and is not a provisioned database" HOME="$h"
  [ "$(cat "$h/.local/share/vaultwell/database.db")" = "$contents" ] || fail "the refused database.db was changed"
done

# A crafted file whose users_data is an endless view: refused from its schema, at once.
h="$work/endless-view"
mkdir -p "$h/.local/share/vaultwell"
"$work/b/bin/vaultwell-provision" "$h/.local/share/vaultwell" >/dev/null
sqlite3 "$h/.local/share/vaultwell/database.db" "DROP TABLE users_data; CREATE VIEW users_data (username, password,
  first_name, last_name, question_1, answer_1, question_2, answer_2) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL
  SELECT n + 1 FROM r) SELECT n, '', '', '', '', '', '', '' FROM r;"
before=$(sha256sum <"$h/.local/share/vaultwell/database.db")
refused "users_data as an endless view" "database.db exists and is not a provisioned database" HOME="$h"
[ "$(sha256sum <"$h/.local/share/vaultwell/database.db")" = "$before" ] || fail "the crafted database.db was changed"

h="$work/file-for-resources"
mkdir -p "$h/.local/share/vaultwell" && echo "my notes" >"$h/.local/share/vaultwell/resources"
refused "a file where resources should be" "resources is there but is not a folder" HOME="$h"

h="$work/vault-home-file"
mkdir -p "$h" && echo "my notes" >"$h/database.db"
refused "VAULTWELL_HOME holding a file that is not a database" "database.db exists and is not a provisioned database" \
  HOME="$home" VAULTWELL_HOME="$h"
[ "$(cat "$h/database.db")" = "my notes" ] || fail "the refused database.db in VAULTWELL_HOME was changed"

# A FIFO, a folder and a device named database.db: refused at once, none opened.
for kind in fifo folder device; do
  h="$work/database-as-$kind"
  mkdir -p "$h/.local/share/vaultwell"
  case "$kind" in
    fifo) mkfifo "$h/.local/share/vaultwell/database.db" ;;
    folder) mkdir "$h/.local/share/vaultwell/database.db" ;;
    device) ln -s /dev/null "$h/.local/share/vaultwell/database.db" ;;
  esac
  refused "a $kind as database.db" "database.db is there but is not a regular file" HOME="$h"
done

refused "no home" "no home folder"
refused "a relative XDG_DATA_HOME and no home" "no home folder" XDG_DATA_HOME=relative/data

status=0
"$work/b/bin/vaultwell-start" --folder "$home" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an argument gave status $status"
out=$(env -u DISPLAY "$work/b/bin/vaultwell-start" --help) || fail "--help gave status $?"
[[ $out == "Usage: vaultwell-start"* ]] || fail "--help answered: $out"
echo "desktop_launcher: first and second start, moved tree, own resources and refused folders as they should be"
