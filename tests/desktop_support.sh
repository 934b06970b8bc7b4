# Shared by the tests that start an installed Vaultwell through its menu entry
# on a virtual X display. Sourced.

# A temporary folder $work for one run, removed at the end together with any
# program still running; fail() names the test and shows what was printed.
begin() {
  test_name=$1
  work=$(mktemp -d)
  output="$work/output.txt"
  : >"$output"
  pid=""
  trap cleanup EXIT
}

cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "$test_name: $*" >&2
  if [ -s "$output" ]; then
    echo "--- output" >&2
    cat "$output" >&2
  fi
  exit 1
}

# Runs again under xvfb-run unless already inside it.
inside_x() {
  if [ -z "${DESKTOP_INSIDE_X:-}" ]; then
    exec env DESKTOP_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
  fi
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
  (cd / && exec env -u XDG_DATA_HOME SDL_AUDIODRIVER=dummy PATH="$prefix/bin:$PATH" "$@" \
    sh -c "exec $exec_line" >>"$output" 2>&1) &
  pid=$!
}

# The id of the visible window of this title whose WM_CLASS is the one the
# menu entry names (the class part of WM_CLASS), so that docks group it under
# the entry's icon.
app_window() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) ||
    fail "no window \"$1\""
  # xdotool matches classes regardless of case, docks do not.
  local class
  class=$(xprop -id "$id" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  [ "$class" = "$wm_class" ] || fail "the window \"$1\" is of class \"$class\", the menu entry names \"$wm_class\""
  echo "$id"
}

gone() {
  for _ in $(seq 300); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window $1 did not close"
}

click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}

type_into() {
  click "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 8 "$4"
}

# Presses Exit on the login screen and expects the program to end with status 0.
exit_from_login() {
  click "$(app_window "Login Page")" 320 162
  local status=0
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after Exit"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

mode() { stat -c %a "$1"; }

# The folder holds a database as vaultwell-provision makes it: the three
# templates of a new account's slots and the table of accounts.
provisioned() {
  [ "$(sqlite3 "$1/database.db" 'SELECT count(*) FROM copy_password; SELECT count(*) FROM copy_payment;
    SELECT count(*) FROM copy_address; SELECT count(*) FROM users_data;' | tr '\n' ' ')" = "48 5 4 $2 " ]
}
