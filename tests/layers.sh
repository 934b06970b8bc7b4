#!/usr/bin/env bash
# The layers as the compiler sees them: each library's own compile command,
# taken from the build's compile_commands.json, compiles an include of every
# header it may use, and refuses an include of each layer above it. No source
# climbs out of its folder with a relative include either.
# Usage: layers.sh BUILD_FOLDER SOURCE_FOLDER
set -uo pipefail
build=$1
source=$2
probes=$build/layer_probes
failed=0
passed=0

commands=$(mktemp)
trap 'rm -f "$commands"' EXIT
python3 - "$build/compile_commands.json" "$probes" >"$commands" <<'PY' || { echo "FAIL: no compile commands"; exit 1; }
import json, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    if entry["file"].startswith(sys.argv[2] + "/"):
        print(entry["directory"] + "\t" + entry["file"] + "\t" + entry["command"])
PY

while IFS=$'\t' read -r directory file command; do
    name=$(basename "$file" .cpp)    # LIBRARY.may.HEADER or LIBRARY.not.HEADER
    header=$(head -n 1 "$file" | sed 's/^#include "\(.*\)"$/\1/')
    output=$(cd "$directory" && eval "$command -fsyntax-only" 2>&1)
    status=$?
    case $name in
    *.may.*)
        if [ $status -eq 0 ]; then
            passed=$((passed + 1))
        else
            echo "FAIL: $name: $header does not compile"
            echo "$output" | head -n 5
            failed=$((failed + 1))
        fi ;;
    *.not.*)
        if [ $status -ne 0 ] && grep -q "$header: No such file or directory" <<<"$output"; then
            passed=$((passed + 1))
        else
            echo "FAIL: $name: $header is reachable (status $status)"
            echo "$output" | head -n 5
            failed=$((failed + 1))
        fi ;;
    esac
done <"$commands"
[ $((passed + failed)) -gt 0 ] || { echo "FAIL: no probe found under $probes"; exit 1; }

climbing=$(grep -rn --include='*.cpp' --include='*.h' '#include "\.\.' \
    "$source"/storage "$source"/core "$source"/app "$source"/screens "$source"/cli "$source"/tools)
if [ -n "$climbing" ]; then
    echo "FAIL: a relative include leaves its folder:"
    echo "$climbing"
    failed=$((failed + 1))
else
    passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
