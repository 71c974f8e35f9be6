#!/usr/bin/env bash
# Sets up, builds and runs every test through the CMake presets: the suite in a normal build
# (end-to-end runs under Xvfb included), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows program cross-compiled, packaged, installed and
# played under Wine. With CI set, a Wine that cannot start, or Windows libraries that cannot be
# built, fail the run instead of skipping the Windows part.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh" test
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
