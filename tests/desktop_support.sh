# Shared by the tests that start an installed Vaultwell through its menu entry
# on a virtual X display of their own. Sourced.

# The virtual display, the Qt platform, fail(), window helpers, finish() and
# the cleanup that ends every program started: the end-to-end scripts' own.
# shellcheck source=scripts/e2e-lib
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/e2e-lib"

# A temporary folder $work for one run, removed at the end.
begin() {
  work=$(mktemp -d)
  output="$work/output.txt"
  : >"$output"
}

entry_key() { sed -n "s/^$2=//p" "$1/share/applications/org.vaultwell.Vaultwell.desktop"; }

# Starts the menu entry's own Exec line of the tree at PREFIX, found through
# PATH as a desktop finds it, with HOME and the rest of the environment given
# as NAME=VALUE arguments; sets $pid to the process it became.
start_entry() {
  local prefix=$1
  shift
  local exec_line
  exec_line=$(entry_key "$prefix" Exec)
  (cd / && exec env -u XDG_DATA_HOME -u VAULTWELL_HOME SDL_AUDIODRIVER=dummy PATH="$prefix/bin:$PATH" "$@" \
    sh -c "exec $exec_line" >>"$output" 2>&1) &
  pid=$!
}

# The id of the visible window of this title whose WM_CLASS is the one the
# menu entry names (the class part of WM_CLASS), so that docks group it under
# the entry's icon.
app_window() {
  local id
  id=$(window "$1")
  # xdotool matches classes regardless of case, docks do not.
  local class
  class=$(xprop -id "$id" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  [ "$class" = "$wm_class" ] || fail "the window \"$1\" is of class \"$class\", the menu entry names \"$wm_class\""
  echo "$id"
}

# Presses Exit on the login screen and expects the program to end with status 0.
exit_from_login() {
  click "$(app_window "Login Page")" 320 162
  finish 300
}

mode() { stat -c %a "$1"; }

# The folder holds a database as vaultwell-provision makes it: the three
# templates of a new account's slots and the table of accounts.
provisioned() {
  [ "$(sqlite3 "$1/database.db" 'SELECT count(*) FROM copy_password; SELECT count(*) FROM copy_payment;
    SELECT count(*) FROM copy_address; SELECT count(*) FROM users_data;' | tr '\n' ' ')" = "48 5 4 $2 " ]
}
