#!/usr/bin/env bash
# Reproducible packages: clones the last commit twice, into folders of different
# names and depths, builds the packages in each (no tests), the second clone and
# build under umask 077, and requires them to be identical, byte for byte.
# Uncommitted changes are not part of the check.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
scratch=$(mktemp -d /tmp/lanvero-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
jobs=${JOBS:-$(( ($(nproc) + 1) / 2 ))}

build() {
  local src=$1
  git clone -q --no-checkout "$PWD" "$src"
  git -C "$src" checkout -q --detach "$commit"
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$src/build" -j "$jobs" >/dev/null
  (cd "$src/build" && cpack -G DEB >/dev/null 2>&1)
}
build "$scratch/one/lanvero" &
first=$!
# A umask that leaves everything unreadable to others: no mode may depend on it.
(umask 077 && build "$scratch/two/deeper/src") &
second=$!
wait "$first"
wait "$second"

status=0
for deb in "$scratch"/one/lanvero/build/package/*.deb; do
  other="$scratch/two/deeper/src/build/package/$(basename "$deb")"
  if cmp -s "$deb" "$other"; then
    echo "reproducible: $(basename "$deb") $(sha256sum "$deb" | cut -c1-16)"
  else
    echo "NOT reproducible: $(basename "$deb") differs between the two builds" >&2
    status=1
  fi
done
exit "$status"
