#!/usr/bin/env bash
# Sets up, builds and starts the program from its build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target novantara
cd "$root/build" && exec ./novantara
