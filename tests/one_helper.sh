#!/usr/bin/env bash
# Each way of starting a process has one helper: the tests start a program on
# a pseudo-terminal only through tests/support/terminal.*, any other process
# only through tests/support (the process runner, the driver), and the
# benchmarks spawn only through bench/spawn.*. A copy elsewhere fails here.
# Usage: one_helper.sh SOURCE_FOLDER
set -uo pipefail
source=$1
failed=0
passed=0

# check WHAT PATTERN ALLOWED_PREFIX FOLDER...: PATTERN appears in no C++ file
# of the folders but those under ALLOWED_PREFIX.
check() {
    local what=$1 pattern=$2 allowed=$3
    shift 3
    local found
    found=$(cd "$source" && grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$@" | grep -v "^$allowed")
    if [ -n "$found" ]; then
        echo "FAIL: $what outside $allowed:"
        echo "$found"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

started='\b(exec[lv]p?e?|popen|system)\('
check "a pseudo-terminal" '\b(forkpty|openpty|posix_openpt)\b' tests/support/terminal. \
    app cli core screens storage tools tests bench
check "a program started" "\\bQProcess\\b|$started" tests/support/ tests
check "a program spawned" "\\b(posix_spawnp?|v?fork)\\b|$started" bench/spawn. bench

# The helpers themselves are where this looks: a check that finds nothing to
# allow has lost its way.
for helper in tests/support/terminal.cpp tests/support/process.cpp bench/spawn.cpp; do
    if [ -f "$source/$helper" ]; then
        passed=$((passed + 1))
    else
        echo "FAIL: $helper is missing"
        failed=$((failed + 1))
    fi
done
grep -qw forkpty "$source/tests/support/terminal.cpp" || { echo "FAIL: the terminal helper holds no forkpty"; failed=$((failed + 1)); }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
