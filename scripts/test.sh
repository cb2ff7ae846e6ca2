#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest:
# - the layout of every C++ file checked against .clang-format;
# - the normal build (gcc): unit, UI and, as root with iproute2, end-to-end tests;
# - the whole tree built with clang too, and its tests that need no network lab;
# - the same tests, Qt parts included, under ASan and UBSan;
# - the protocol core and the simulator built without Qt (they must need none),
#   and the same parts cross-compiled for arm64 with Debian's cross compiler;
# - a smoke run of a few seconds of each fuzz harness (clang, libFuzzer;
#   scripts/fuzz.sh runs them long);
# - as root, the CPack packages built, checked, installed into a clean Debian 12
#   chroot, run and removed; and the Debian source package built in a clean chroot
#   as a buildd builds it, its packages checked with lintian;
# - the packages built twice from two clones in different folders, one under
#   umask 077: identical.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

status=0
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "Layout: the files above differ from .clang-format (clang-format -i FILE)" >&2
  status=1
fi

preset=default
[ "${CI:-}" = "true" ] && preset=ci

jobs=$(nproc)
for p in "$preset" clang sanitize noqt arm64 fuzz; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
done

QT_QPA_PLATFORM=offscreen ctest --preset "$preset" || status=1
QT_QPA_PLATFORM=offscreen ctest --preset clang -LE 'e2e' || status=1
ctest --preset sanitize || status=1
ctest --preset noqt || status=1
# The cross build made arm64 code (it has no tests to run here).
cross_object=build-arm64/protocol/CMakeFiles/lanvero_protocol_core.dir/Telegrams.cpp.o
if ! file "$cross_object" | grep -q 'ARM aarch64'; then
  echo "arm64: $cross_object is no arm64 object: $(file "$cross_object")" >&2
  status=1
fi
# A finding of any harness fails its test.
ctest --preset fuzz || status=1
bash scripts/test-package.sh build || status=1
bash scripts/test-debian.sh build || status=1
bash scripts/reproducible.sh || status=1
exit "$status"
