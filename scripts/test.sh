#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite in a normal build (end-to-end runs under Xvfb
# included), the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the launcher's Windows side cross-compiled and run under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

echo "== build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --parallel "$jobs"
echo "== tests"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNOVANTARA_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" --parallel "$jobs"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Any report stops the program with a failure. Leaks are checked for our code; the system
# libraries Qt loads (fontconfig, the X and GL stacks) keep caches until exit by design.
# strict_string_checks stays off: xkbcommon's exact-length strndup of X atom names trips it.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --label-exclude nosan
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== Windows launcher under Wine"
bash "$root/scripts/test-windows.sh" "$root/build"
