#!/usr/bin/env bash
# Sets up, builds and runs every test through the CMake presets: the suite in a normal build
# (end-to-end runs under Xvfb included), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows program cross-compiled, packaged, installed and
# played under Wine; between them, the two Linux stages again in a fresh root of the other
# Debian release (Debian 13 on 12, 12 on 13). With CI set, a Wine that cannot start, or Windows
# libraries that cannot be built, fail the run instead of skipping the Windows part.
#   test.sh         all of it
#   test.sh linux   the two Linux stages only, as the fresh root runs them
set -euo pipefail
case ${1:-all} in
all | linux) stages=${1:-all} ;;
*)
  echo "usage: test.sh [linux]" >&2
  exit 2
  ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
# NOVANTARA_JOBS caps the parallel jobs on a shared machine; CI takes every core.
jobs=${NOVANTARA_JOBS:-$(nproc)}
if [[ $stages == linux ]]; then bash "$root/scripts/setup.sh" test-linux; else bash "$root/scripts/setup.sh" test; fi
cd "$root"

export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"

echo "== build"
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$jobs"
echo "== tests"
ctest --preset release --parallel "$jobs"

echo "== sanitizer build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel "$jobs"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset sanitize --parallel "$jobs"
[[ $stages == all ]] || exit 0

# The releases the program is made for: each machine tries the other too
# (NOVANTARA_OTHER_RELEASE names another, or none).
. /etc/os-release
case $VERSION_CODENAME in
bookworm) other=trixie ;;
trixie) other=bookworm ;;
*) other= ;;
esac
other=${NOVANTARA_OTHER_RELEASE-$other}
[[ $other != none ]] || other=
if [[ -n $other ]]; then
    echo "== the Linux stages on Debian $other, in a fresh root (scripts/fresh-root.sh)"
    # The root's test logs land in build-$other/ (build-$other/root.log says how it was made).
    rm -rf "build-$other"
    bash scripts/fresh-root.sh --release "$other" --name test \
        --packages "$(bash scripts/setup.sh test-linux --list | tr '\n' ' ')" \
        --tree "$root" --out "build-$other" --env "CI=${CI:-}" --env "NOVANTARA_JOBS=$jobs" -- bash -c \
        'bash scripts/test.sh linux; s=$?
         cp /.fresh-root.log /out/root.log
         find build build-asan \( -path "*/Testing/Temporary/*" -o -path "*/tests/*" \) \
           \( -name "*.log" -o -name "*.out" -o -name "*.png" \) -print0 2>/dev/null |
           xargs -0r cp --parents -t /out
         exit $s'
fi

echo "== Windows program, cross-compiled, packaged and run under Wine"
# The first run builds Qt, libjpeg-turbo and libsodium for Windows from Debian's sources into
# a cache (cmake/windows-deps.sh says where and how long); later runs find it there.
if ! bash cmake/windows-deps.sh >/dev/null; then
    if [[ -n "${CI:-}" ]]; then
        echo "FAIL: the Windows libraries could not be built (above)"
        exit 1
    fi
    echo "SKIP: the Windows libraries could not be built (above); the Windows part is left out"
    exit 0
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$jobs"
ctest --preset windows --parallel "$jobs"
