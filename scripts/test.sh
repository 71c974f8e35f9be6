#!/usr/bin/env bash
# Sets up, builds and runs every test through the CMake presets: the suite in a normal build
# (end-to-end runs under Xvfb included), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the launcher's Windows side cross-compiled and run under Wine.
# With CI set, a Wine that cannot start fails the run instead of skipping its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh"
cd "$root"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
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

echo "== Windows launcher, cross-compiled, under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$jobs"
ctest --preset windows
