#!/bin/sh
# Builds the Debian package and has piuparts install it, with what it depends on, into a fresh
# minimal root of this machine's Debian release, remove and purge it there, and check that
# nothing is left behind, changed or broken. The root comes from this machine's own archive
# entries (scripts/fresh-root.sh --print-sources), as a new machine of this release would.
# Usage: piuparts_deb.sh CPACK BUILD_DIR DIRS_FILE FRESH_ROOT_SCRIPT
set -u
cpack=$1 build=$2
dirs_file=$3 fresh_root=$4
. "$(dirname -- "$0")/layout.sh"
command -v piuparts >/dev/null || { echo "FAIL: piuparts not found (package piuparts)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "FAIL: piuparts needs root (chroot)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf --one-file-system "$tmp"' EXIT
deb=$(build_deb "$cpack" "$build" "$tmp") || exit 1
echo "package: $(basename "$deb")"

. /etc/os-release
bash "$fresh_root" --print-sources >"$tmp/sources" || exit 1
set -- --distribution "$VERSION_CODENAME"
while read -r uri suite components keyring; do
    components=$(printf '%s' "$components" | tr ',' ' ')
    if [ "$suite" = "$VERSION_CODENAME" ]; then
        set -- "$@" --mirror "$uri $components" --keyring "$keyring"
    else
        set -- "$@" --extra-repo "deb [signed-by=$keyring] $uri $suite $components"
    fi
done <"$tmp/sources"
# The machine's own rule for dated Release files (a snapshot mirror) holds in the root too.
apt-config dump Acquire::Check-Valid-Until | grep -q '"false"' && set -- "$@" --no-check-valid-until

mkdir "$tmp/piuparts"
piuparts "$@" --log-level=info --tmpdir "$tmp/piuparts" "$deb" >"$tmp/piuparts.log" 2>&1
status=$?
grep -E ' INFO: (Installation|PASS|Can.t test upgrade)' "$tmp/piuparts.log"
if [ "$status" -ne 0 ] || ! grep -q 'PASS: All tests' "$tmp/piuparts.log"; then
    grep -v -e ' DEBUG: ' -e ' DUMP: ' "$tmp/piuparts.log" | tail -n 60 >&2
    echo "FAIL: piuparts (status $status)" >&2
    exit 1
fi
echo "piuparts: installed, purged, nothing left"
