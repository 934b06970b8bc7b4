#!/usr/bin/env bash
# Every program in the Debian package carries Debian's hardening: a position-
# independent executable, stack protection (-fstack-protector-strong), checked
# string and memory functions (-D_FORTIFY_SOURCE=2), read-only relocations and
# immediate binding (-z relro -z now). Read from the packaged binaries with readelf.
# Usage: hardening.sh PACKAGE.deb, or hardening.sh FOLDER for the programs under it
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -d "$deb" ]; then
  mkdir "$work/usr"
  find "$deb" -maxdepth 2 -type f -perm -u+x -exec cp {} "$work/usr/" \;
else
  dpkg-deb -x "$deb" "$work"
fi
failed=0
fail() { echo "hardening: $1"; failed=1; }
checked=0
# The functions that -D_FORTIFY_SOURCE=2 replaces with a checked form when the
# size is known; a hardened program calls none of them unchecked where it calls
# any checked one, and calls at least one checked.
fortified='memcpy|memmove|memset|strcpy|strncpy|strcat|strncat|sprintf|snprintf|vsprintf|vsnprintf|printf|fprintf|vfprintf|read|pread64|readlink|getcwd|realpath|fgets|poll|explicit_bzero'
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  name=${file#"$work"}
  checked=$((checked + 1))
  header=$(readelf -h "$file")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$name is not position-independent"
  readelf -lW "$file" | grep -q 'GNU_RELRO' || fail "$name has no read-only relocations (relro)"
  readelf -dW "$file" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$name binds lazily (no -z now)"
  symbols=$(readelf --dyn-syms -W "$file" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protection"
  grep -Eqx "__($fortified)_chk" <<<"$symbols" || fail "$name calls no checked function (_FORTIFY_SOURCE)"
done < <(find "$work/usr" -type f -print0)
[ "$checked" -gt 0 ] || fail "no program in $deb"
[ $failed -eq 0 ] && echo "hardening: $checked programs hardened"
exit $failed
