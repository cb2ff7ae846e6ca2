#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest:
# - the normal build: unit, UI and, as root with iproute2, end-to-end tests;
# - the same tests, Qt parts included, under ASan and UBSan;
# - the protocol core and the simulator built without Qt (they must need none);
# - a smoke run of a few seconds of each fuzz harness (clang, libFuzzer;
#   scripts/fuzz.sh runs them long);
# - as root, the Debian package built, checked, installed, run and removed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

preset=default
[ "${CI:-}" = "true" ] && preset=ci

jobs=$(nproc)
for p in "$preset" sanitize noqt fuzz; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
done

status=0
QT_QPA_PLATFORM=offscreen ctest --preset "$preset" || status=1
ctest --preset sanitize || status=1
ctest --preset noqt || status=1
# A finding of any harness fails its test.
ctest --preset fuzz || status=1
bash scripts/test-package.sh build || status=1
exit "$status"
