#!/usr/bin/env bash
# The layers as the compiler sees them: each library's own compile command,
# taken from the build's compile_commands.json, compiles an include of every
# header it may use, and refuses an include of each layer above it. No source
# climbs out of its folder with a relative include either, and no name
# crosses the layers the wrong way (see the names check below).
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

# Names keep the layers too: a namespace opened at file scope carries its
# folder's name, and no source names a layer it may not include. The
# program's entry, app/main.cpp, sees every layer.
names=$(python3 - "$source" <<'PY'
import pathlib, re, sys
root = pathlib.Path(sys.argv[1])
sees = {
    "storage": {"storage"},
    "core": {"core"},
    "app": {"app", "core", "storage"},
    "screens": {"screens", "app", "core", "storage"},
    "cli": {"cli", "core", "storage"},
    "tools": {"tools", "app", "core", "storage"},
}
entries = {"app/main.cpp"}

def code_only(text):
    # Comments, strings and characters become spaces; lines stay where they were.
    out, i, n = [], 0, len(text)
    blank = lambda s: re.sub(r"[^\n]", " ", s)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and not re.match(r"\w", text[i - 1:i] or " "):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
        elif c == '"' or (c == "'" and not re.match(r"[0-9A-Za-z_]", text[i - 1:i] or " ")):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(blank(text[i:j]))
        i = j
    return "".join(out)

token = re.compile(r"\bnamespace\s+([\w:]+)\s*(\{|=)|\bnamespace\s*\{|\{|\}"
                   r"|(?<![\w:])(?:::\s*)?(\w+)\s*::(?!\s*\*)|\busing\s+namespace\s+(?:::\s*)?(\w+)")
faults = []
for folder in sees:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        text = code_only(path.read_text(encoding="utf-8", errors="replace"))
        stack = []
        for m in token.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            whole = m.group(0)
            if m.group(1):
                top = m.group(1).split("::")[0]
                if m.group(2) == "{":
                    if "named" not in stack and "other" not in stack and top != folder:
                        faults.append(f"{name}:{line}: namespace {m.group(1)} in {folder}/")
                    stack.append("named")
                elif "named" not in stack and "other" not in stack and top != folder:
                    faults.append(f"{name}:{line}: namespace {m.group(1)} = ... in {folder}/")
            elif re.fullmatch(r"namespace\s*\{", whole):
                stack.append("anonymous")
            elif whole == "{":
                stack.append("other")
            elif whole == "}":
                if stack:
                    stack.pop()
            else:
                used = m.group(3) or m.group(4)
                if used in sees and used not in sees[folder] and name not in entries:
                    faults.append(f"{name}:{line}: {used}:: is a layer {folder}/ may not use")
for fault in faults:
    print(fault)
PY
)
if [ $? -ne 0 ]; then
    echo "FAIL: the names could not be read:"
    echo "$names"
    failed=$((failed + 1))
elif [ -n "$names" ]; then
    echo "FAIL: a name crosses the layers:"
    echo "$names"
    failed=$((failed + 1))
else
    passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
