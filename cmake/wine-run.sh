#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest (the cross build's emulator), in a prefix made
# fresh for this run and dropped after it.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
# A Wine that cannot start skips the test (exit status 77) or, with CI set, fails it.
set -uo pipefail

cannot_start() {
    if [[ -n "${CI:-}" ]]; then
        echo "FAIL: wine cannot start: $1"
        exit 1
    fi
    echo "SKIP: wine cannot start: $1"
    exit 77
}

wine=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]]; then
        wine=$candidate
        break
    fi
done
[[ -n "$wine" ]] || cannot_start "no wine64 found (package wine64)"
wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver || true)

work=$(mktemp -d "${TMPDIR:-/tmp}/novantara-wine.XXXXXX") || exit 1
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINELOADER="$wine"
# No Mono or Gecko to offer, and no menu entries or folders written into the caller's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" HOME="$work/home"
# Wine spells Windows names in the Unix locale's character set: a UTF-8 one holds every name,
# whatever locale (or none) the caller has.
export LC_ALL=C.UTF-8
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY

finish() {
    # Only this prefix's server: WINEPREFIX names it.
    [[ -n "$wineserver" ]] && "$wineserver" -k 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

if ! boot=$(timeout 180 "$wine" wineboot -i 2>&1) || [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    cannot_start "wineboot failed: $(printf '%s\n' "$boot" | tail -n 1)"
fi
# The registry must be on disk and the boot done before the program writes to it.
[[ -n "$wineserver" ]] && "$wineserver" -w 2>/dev/null

timeout 240 "$wine" "$@"
