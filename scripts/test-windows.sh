#!/usr/bin/env bash
# Cross-compiles the system-information launcher with its Windows layer and runs its test under
# Wine against the real registry functions.
# Usage (from the repo root): scripts/test-windows.sh BUILD_DIR   (scratch files go in BUILD_DIR)
# A compile failure fails; a Wine that cannot start is reported as SKIP and exits 0.
set -uo pipefail

build=${1:?usage: scripts/test-windows.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "$build")/sysinfo-wine
cxx=x86_64-w64-mingw32-g++
flags=(-std=c++20 -static -Wall -Wextra -Wpedantic -Werror -O2)

if ! command -v "$cxx" >/dev/null; then
    echo "FAIL: $cxx not found (package g++-mingw-w64-x86-64)"
    exit 1
fi

# A fresh folder, and with it a fresh prefix, on every run.
rm -rf "$work"
mkdir -p "$work"

echo "compiling with $cxx"
"$cxx" "${flags[@]}" -I"$root" -I"$(realpath -m "$build")/common/generated" \
    "$root/info/sysinfo/sysinfo.cpp" "$root/info/sysinfo/platform_win32.cpp" \
    "$root/tests/info/sysinfo/wine/sysinfo_wine_test.cpp" \
    -ladvapi32 -luser32 -o "$work/sysinfo-wine-test.exe" || { echo "FAIL: mingw compile"; exit 1; }
"$cxx" "${flags[@]}" "$root/tests/info/sysinfo/wine/marker.cpp" -o "$work/marker.exe" ||
    { echo "FAIL: mingw compile of marker"; exit 1; }

wine=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]]; then
        wine=$candidate
        break
    fi
done
if [[ -z "$wine" ]]; then
    echo "SKIP: wine cannot start: no wine64 found (package wine64)"
    exit 0
fi
wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver || true)

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINELOADER="$wine"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_wine() {
    if [[ -n "$wineserver" ]]; then
        "$wineserver" -k 2>/dev/null || true
    fi
}
trap stop_wine EXIT

if ! boot=$(timeout 180 "$wine" wineboot -i 2>&1) || [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "SKIP: wine cannot start: wineboot failed: $(printf '%s\n' "$boot" | tail -n 1)"
    exit 0
fi
# The registry must be on disk and the boot done before the test writes to it.
[[ -n "$wineserver" ]] && "$wineserver" -w 2>/dev/null

echo "running sysinfo-wine-test.exe under $wine"
timeout 240 "$wine" "$work/sysinfo-wine-test.exe" | tee "$work/result.txt"
status=${PIPESTATUS[0]}
if ! tail -n 1 "$work/result.txt" | grep -Eq '^[0-9]+ passed, [0-9]+ failed$'; then
    echo "FAIL: the test did not finish (exit status $status)"
    exit 1
fi
exit "$status"
