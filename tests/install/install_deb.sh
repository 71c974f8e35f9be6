#!/bin/sh
# Builds the Debian package from the build tree and checks its files and its control fields.
# Usage: install_deb.sh CPACK DPKG_DEB BUILD_DIR BINDIR PROGRAMDIR DATADIR VERSION
set -u
cpack=$1 dpkg_deb=$2 build=$3 bindir=$4 progdir=$5 datadir=$6 version=$7
. "$(dirname -- "$0")/layout.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log" >&2
    echo "FAIL: cpack failed" >&2
    exit 1
}
set -- "$tmp"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack made no single .deb: $*" >&2; exit 1; }
deb=$1
echo "package: $(basename "$deb")"

# Paths as dpkg-deb lists them, without the leading "." and without directories.
"$dpkg_deb" -c "$deb" >"$tmp/contents" || { echo "FAIL: dpkg-deb -c failed" >&2; exit 1; }
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $2, $6 }' "$tmp/contents" >"$tmp/files"
for f in $(expected_files "$bindir" "$progdir" "$datadir"); do
    grep -q " /usr/$f\$" "$tmp/files" || fail "package lacks /usr/$f"
done
for f in "$bindir/novantara" "$progdir/novantara"; do
    grep -qx -- "-rwxr-xr-x root/root /usr/$f" "$tmp/files" || fail "/usr/$f is not root's and executable"
done
# Anything outside the program's own places would clash with other packages.
awk '{ print $3 }' "$tmp/files" | grep -v \
    -e "^/usr/$bindir/novantara\$" \
    -e "^/usr/$progdir/" \
    -e "^/usr/$datadir/applications/novantara\.desktop\$" \
    -e "^/usr/$datadir/icons/hicolor/[0-9]*x[0-9]*/apps/novantara\.png\$" \
    -e "^/usr/$datadir/doc/novantara/" >"$tmp/stray"
[ -s "$tmp/stray" ] && fail "files outside the program's places: $(tr '\n' ' ' <"$tmp/stray")"
echo "files: $(wc -l <"$tmp/files")"

field() { "$dpkg_deb" -f "$deb" "$1"; }
[ "$(field Package)" = novantara ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# libqt6gui6 is also where Debian ships the xcb platform plugin and the JPEG and ICO plugins.
for p in libqt6widgets6 libqt6gui6 libqt6core6 libsodium23 fonts-dejavu-core fonts-liberation; do
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$p" ||
        fail "Depends lacks $p"
done

[ "$failures" -eq 0 ] || exit 1
echo "package OK"
