#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest:
# the normal build (unit, UI and, as root with iproute2, end-to-end tests), the
# sanitizer build of the plain C++ parts, and a short smoke run of each fuzz
# harness (clang, libFuzzer; scripts/fuzz.sh runs them long).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

preset=default
[ "${CI:-}" = "true" ] && preset=ci

jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

status=0
QT_QPA_PLATFORM=offscreen ctest --preset "$preset" || status=1
ctest --preset sanitize || status=1
# A finding of any harness fails its test.
ctest --preset fuzz || status=1
exit "$status"
