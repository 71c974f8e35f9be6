#!/bin/sh
# Builds the Debian package and runs Debian's own checker on it, pedantic and experimental tags
# included. Any tag that shows fails; the ones the package keeps on purpose are overridden, each
# with its reason, in packaging/lintian-overrides.
# Usage: lintian_deb.sh CPACK BUILD_DIR DIRS_FILE
set -u
cpack=$1 build=$2
dirs_file=$3
. "$(dirname -- "$0")/layout.sh"
[ -n "$lintian" ] || { echo "FAIL: lintian not found (package lintian)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
deb=$(build_deb "$cpack" "$build" "$tmp") || exit 1
echo "package: $(basename "$deb")"

# Its own verdict first; --show-overrides would make overridden tags fail it too.
"$lintian" --pedantic --display-info --display-experimental --tag-display-limit 0 \
    --fail-on error,warning,info,pedantic,experimental "$deb" >"$tmp/lintian.log" 2>&1
status=$?
cat "$tmp/lintian.log"
# Everything lintian printed with a tag's letter is a finding, whatever its status says.
if [ "$status" -ne 0 ] || grep -q '^[EWIPX]:' "$tmp/lintian.log"; then
    echo "FAIL: lintian reports the tags above (status $status)" >&2
    exit 1
fi
# The overridden tags with their reasons, for the log.
"$lintian" --pedantic --display-info --display-experimental --show-overrides "$deb" 2>&1 |
    grep -e '^O:' -e '^N:' | tee "$tmp/overrides.log"
echo "lintian clean: $(grep -c '^O:' "$tmp/overrides.log") overridden tag(s)"
