#!/usr/bin/env bash
# The Debian package, made with CPack from the build: its name and control
# fields, dependencies that cover every library the programs link and what
# they load without linking (the X11 platform plugin, the ICO reader, the font
# stand-ins), files owned by root and not writable by others, no error from
# lintian, and its launcher, unpacked into a temporary folder, starting the
# program on a virtual display.
# Usage: package.sh BUILD_DIR SOURCE_DIR PROJECT_VERSION QT_PLUGIN_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
plugins=$4
. "$source/tests/desktop_support.sh"

begin

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$output" 2>&1 || fail "cpack failed"
: >"$output"
deb="$work/out/vaultwell_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vaultwell ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
[ "$(field Section)" = utils ] || fail "the package's section is $(field Section)"
[ -n "$(field Description)" ] || fail "the package has no description"
depends=" $(field Depends | sed 's/([^)]*)//g; s/ //g; s/,/ /g') "

owner() { { dpkg-query -S "$1" 2>/dev/null || true; } | head -n 1 | sed "s/[:,].*//"; }
needs() {
  case "$depends" in *" $2 "*) ;; *) fail "Depends lacks $2, which ships $1: $(field Depends)" ;; esac
}

dpkg-deb -x "$deb" "$work/root"
for file in share/bash-completion/completions/vaultwell-cli share/zsh/vendor-completions/_vaultwell-cli \
  share/fish/vendor_completions.d/vaultwell-cli.fish; do
  [ -f "$work/root/usr/$file" ] || fail "the package lacks /usr/$file"
done
for program in "$work"/root/usr/bin/*; do
  # The launcher is a shell script and links nothing.
  [ "$(head -c 4 "$program")" = $'\x7fELF' ] || continue
  for library in $(readelf -d "$program" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$program" | sed -n "s|^\s*$library => \(\S*\).*|\1|p")
    package=$(owner "$path")
    [ -n "$package" ] || package=$(owner "$(realpath "$path")")
    [ -n "$package" ] || fail "no package ships $library ($path)"
    needs "$library" "$package"
  done
done
for plugin in platforms/libqxcb.so imageformats/libqico.so; do
  needs "$plugin" "$(owner "$plugins/$plugin")"
done
# The families that stand in for the ones the windows name.
for family in "Liberation Sans" "Liberation Serif" Inconsolata Quicksand "DejaVu Serif" "Dancing Script"; do
  [ "$(fc-match -f '%{family[0]}' "$family")" = "$family" ] || fail "the font $family is not installed here"
  needs "$family" "$(owner "$(fc-match -f '%{file}' "$family")")"
done

if dpkg-deb -c "$deb" | awk '$2 != "root/root" || substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w"' | grep .; then
  fail "files above are not owned by root or are writable by others"
fi
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(grep '^E:' "$work/lintian.txt" || cat "$work/lintian.txt")"
grep '^[WE]:' "$work/lintian.txt" || true

wm_class=$(entry_key "$work/root/usr" StartupWMClass)
mkdir "$work/home"
start_entry "$work/root/usr" HOME="$work/home"
app_window "Login Page" >/dev/null
provisioned "$work/home/.local/share/vaultwell" 0 || fail "the package's launcher made no database"
[ "$(readlink -f "$work/home/.local/share/vaultwell/resources")" = "$work/root/usr/share/vaultwell/resources" ] ||
  fail "resources does not lead to the unpacked package's"
exit_from_login
echo "package: $(basename "$deb") as it should be"
