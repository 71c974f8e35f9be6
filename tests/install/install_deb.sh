#!/bin/sh
# Builds the Debian package from the build tree and checks its files, its documents, its
# binaries and its control fields.
# Usage: install_deb.sh CPACK BUILD_DIR DIRS_FILE
set -u
cpack=$1 build=$2
dirs_file=$3
. "$(dirname -- "$0")/layout.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
deb=$(build_deb "$cpack" "$build" "$tmp") || exit 1
echo "package: $(basename "$deb")"

# Paths as dpkg-deb lists them, without the leading "." and without directories.
"$dpkg_deb" -c "$deb" >"$tmp/contents" || { echo "FAIL: dpkg-deb -c failed" >&2; exit 1; }
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $2, $6 }' "$tmp/contents" >"$tmp/files"
for f in $(expected_files); do
    grep -q " /usr/$f\$" "$tmp/files" || fail "package lacks /usr/$f"
done
for f in "$bindir/novantara" "$bindir/novantara-draws" "$progdir/novantara"; do
    grep -qx -- "-rwxr-xr-x root/root /usr/$f" "$tmp/files" || fail "/usr/$f is not root's and executable"
done
# Anything outside the program's own places would clash with other packages.
awk '{ print $3 }' "$tmp/files" | grep -v \
    -e "^/usr/$bindir/novantara\$" \
    -e "^/usr/$bindir/novantara-draws\$" \
    -e "^/usr/$progdir/" \
    -e "^/usr/$picdir/" \
    -e "^/usr/$datadir/applications/novantara\.desktop\$" \
    -e "^/usr/$datadir/icons/hicolor/[0-9]*x[0-9]*/apps/novantara\.png\$" \
    -e "^/usr/$metainfo\$" \
    -e "^/usr/$mandir/\(it/\)\?man6/novantara\(-draws\)\?\.6\.gz\$" \
    -e "^/usr/$datadir/lintian/overrides/novantara\$" \
    -e "^/usr/$docdir/" >"$tmp/stray"
[ -s "$tmp/stray" ] && fail "files outside the program's places: $(tr '\n' ' ' <"$tmp/stray")"
echo "files: $(wc -l <"$tmp/files")"

# The documents as they come out of the package.
"$dpkg_deb" -x "$deb" "$tmp/root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
check_documents "$tmp/root/usr"

# Binaries: stripped of symbols, debug information and the build's notes, and in a release
# build hardened (position independent, read-only relocations resolved at start-up).
[ "$hardened" = ON ] || echo "note: not a hardened build, binaries checked for stripping only"
for f in "$progdir/novantara" "$bindir/novantara-draws"; do
    elf="$tmp/root/usr/$f"
    sections=$(readelf -SW "$elf" | awk '$1 ~ /^\[/ { sub(/^ *\[ *[0-9]+\] */, ""); print $1 }')
    for s in .symtab .debug_info .comment; do
        printf '%s\n' "$sections" | grep -qx -- "$s" && fail "/usr/$f keeps its $s section"
    done
    [ "$hardened" = ON ] || continue
    readelf -hW "$elf" | grep -q 'Type: *DYN' || fail "/usr/$f is not position independent"
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "/usr/$f has no RELRO segment"
    readelf -dW "$elf" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "/usr/$f is not BIND_NOW"
    readelf -W --dyn-syms "$elf" | grep -q __stack_chk_fail || fail "/usr/$f has no stack protector"
done

field() { "$dpkg_deb" -f "$deb" "$1"; }
[ "$(field Package)" = novantara ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$deb_version" ] || fail "Version is '$(field Version)', not $deb_version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
depended() { printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
# Every library a binary links comes from a package it depends on, by this release's name for
# it (libqt6core6 on Debian 12, libqt6core6t64 on 13); libqt6gui6's is also where Debian ships
# the xcb platform plugin and the JPEG and ICO plugins.
arch=$(dpkg --print-architecture)
for f in "$progdir/novantara" "$bindir/novantara-draws"; do
    for lib in $(readelf -dW "$tmp/root/usr/$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
        owner=$(dpkg-query -S "*/$lib" 2>/dev/null | grep "^[^:]*:$arch: " | sed -n '1s/:.*//p')
        [ -n "$owner" ] || { fail "no installed package ships $lib, which /usr/$f links"; continue; }
        depended "$owner" || fail "Depends lacks $owner, which ships $lib (/usr/$f links it)"
    done
done
# Qt's private API ties the program to the very Qt it was built with, by this release's name
# for the pin (qt6-base-abi on Debian 12, qt6-base-private-abi on 13).
abi=$(dpkg-query -W -f '${Provides}' "$(dpkg-query -S "*/libQt6Core.so.6" | grep "^[^:]*:$arch: " |
    sed -n '1s/:.*//p')" | tr ',' '\n' | sed -n 's/^ *\(qt6-base-\(private-\)\{0,1\}abi (= .*)\)/\1/p')
[ -n "$abi" ] || fail "this machine's Qt Core provides no Qt ABI version to pin"
printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -qxF "$abi" || fail "Depends lacks $abi"
for p in fonts-dejavu-core fonts-liberation; do
    depended "$p" || fail "Depends lacks $p"
done

[ "$failures" -eq 0 ] || exit 1
echo "package OK"
