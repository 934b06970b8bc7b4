#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, checked as a desktop and a user
# would meet it: modes of every installed file, a menu entry and an AppStream
# file that the validators accept, the icon at every size, a manual page for
# every command, and no path of the build or of the prefix written into it.
# Usage: install_tree.sh BUILD_DIR SOURCE_DIR PROJECT_VERSION COMPARE_RESOURCES
# (COMPARE_RESOURCES: the tests' compare_resources, which compares drawn pictures
# within what another processor's rounding changes, never byte for byte.)
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
compare=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }

prefix="$work/prefix"
(umask 077 && cmake --install "$build" --prefix "$prefix" >/dev/null)
id=org.vaultwell.Vaultwell

# Each entry: mode and path under the prefix. The modes hold even under umask 077.
while read -r mode path; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
  [ "$(stat -c %a "$prefix/$path")" = "$mode" ] || fail "$path is $(stat -c %a "$prefix/$path"), not $mode"
done <<LIST
755 bin/vaultwell
755 bin/vaultwell-provision
755 bin/vaultwell-start
755 libexec/vaultwell/vaultwell-cli-clip
644 share/applications/$id.desktop
644 share/metainfo/$id.metainfo.xml
644 share/doc/vaultwell/copyright
644 share/doc/vaultwell/changelog.gz
644 share/bash-completion/completions/vaultwell-cli
644 share/zsh/vendor-completions/_vaultwell-cli
644 share/fish/vendor_completions.d/vaultwell-cli.fish
LIST

# The installed completion is the one the installed program makes from its command table.
"$prefix/bin/vaultwell-cli" completion bash | cmp -s - "$prefix/share/bash-completion/completions/vaultwell-cli" ||
  fail "the installed bash completion differs from vaultwell-cli completion bash"

# Each picture and the icon also twice the size, NAME@2x, for screens with two device pixels to a pixel.
expected="about.png about@2x.png back.png back@2x.png copy.png copy@2x.png happy.png happy@2x.png icon.ico icon@2x.ico line.png line@2x.png my_image.png my_image@2x.png pause_button.png pause_button@2x.png play_button.png play_button@2x.png pleasant.wav sorry.png sorry@2x.png"
installed=$(cd "$prefix/share/vaultwell/resources" && ls | tr '\n' ' ')
[ "$installed" = "$expected " ] || fail "the installed resources are: $installed"
for name in $expected; do
  file="$prefix/share/vaultwell/resources/$name"
  cmp -s "$file" "$source/resources/$name" || fail "resources/$name differs from the source"
  [ "$(stat -c %a "$file")" = 644 ] || fail "resources/$name is $(stat -c %a "$file")"
done

desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.txt")"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = vaultwell-start ] || fail "the menu entry runs \"$(key Exec)\""
for command in "$(key Exec)" "$(key TryExec)"; do
  [ -x "$prefix/bin/$command" ] || fail "the menu entry's command $command is not installed"
done
[ "$(key Icon)" = "$id" ] || fail "the menu entry's icon is \"$(key Icon)\""

# The theme icons are what make_resources draws today, at every size a desktop asks for.
QT_QPA_PLATFORM=offscreen "$build/make_resources" "$work/resources" "$work/theme" 2>/dev/null
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/$(key Icon).png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$icon")"
  why=$("$compare" "$icon" "$work/theme/${size}x$size/apps/$id.png" 2>&1) ||
    fail "the ${size}px icon is not what make_resources draws: $why"
done

# The pictures are what make_resources draws today, and each @2x one covers the same ground
# at twice the pixels (the icon at each of its sizes).
for name in $expected; do
  why=$("$compare" "$source/resources/$name" "$work/resources/$name" 2>&1) ||
    fail "resources/$name is not what make_resources draws: $why"
done
for name in $expected; do
  case $name in *@2x.*) ;; *) continue ;; esac
  single=${name/@2x/}
  want=$(identify -format '%w %h\n' "$source/resources/$single" | awk '{ printf "%dx%d ", 2 * $1, 2 * $2 }')
  [ "$(identify -format '%wx%h ' "$source/resources/$name")" = "$want" ] ||
    fail "resources/$name is $(identify -format '%wx%h ' "$source/resources/$name"), not $want"
done

# One manual page per installed command, which man formats without a warning.
for command in "$prefix"/bin/*; do
  page="$prefix/share/man/man1/$(basename "$command").1.gz"
  [ -f "$page" ] || fail "no manual page for $(basename "$command")"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The AppStream file names exactly the installed commands and this version.
provided=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$prefix/share/metainfo/$id.metainfo.xml" | sort | tr '\n' ' ')
commands=$(ls "$prefix/bin" | sort | tr '\n' ' ')
[ "$provided" = "$commands" ] || fail "the metainfo provides \"$provided\", the installed commands are \"$commands\""
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
zcat "$prefix/share/doc/vaultwell/changelog.gz" | head -n 1 | grep -q "^vaultwell ($version)" ||
  fail "the changelog does not begin with version $version"

# Nothing may depend on where the tree was installed to, nor (debugging
# information of the programs aside) on where it was built.
if grep -rlF -e "$prefix" "$prefix" >"$work/found.txt" || grep -rlIF -e "$build" "$prefix" >"$work/found.txt"; then
  fail "a path of the prefix or the build is written into $(head -n 1 "$work/found.txt")"
fi
echo "install_tree: installed tree, menu entry, metainfo, icons and manual pages as they should be"
