#!/usr/bin/env bash
# The Debian package, end to end: builds it with CPack from a configured build
# folder (default: build), checks it with lintian, installs it with dpkg -i, runs
# the installed program, and removes it again, so the machine is left as before.
# Needs root; elsewhere it says so and skips. Fails on any error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ "$(id -u)" -ne 0 ]; then
  echo "Package test skipped: installing a package needs root (dpkg -i)."
  exit 0
fi
if dpkg-query -W -f='${Status}' lanvero 2>/dev/null | grep -q 'ok installed'; then
  echo "Package test skipped: a lanvero package is installed already and is left alone."
  exit 0
fi

version=$(sed -n 's/^project(Lanvero VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$build" && cpack -G DEB >/dev/null)
deb="$build/package/lanvero_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "Package test: no package at $deb" >&2; exit 1; }

# No errors; warnings are listed but do not fail.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "Package test: lintian reports errors" >&2; exit 1; }

scratch=$(mktemp -d)
cleanup() {
  dpkg --purge lanvero >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

dpkg -i "$deb" >/dev/null
editions=(tavrixgwadmin dorvalconfig tavrixgwconfig brisaconfig cendoconfig eskarconfig feldoconfig garnoconfig)
for name in lanvero lanvero-gwsim "${editions[@]}"; do
  [ -x "/usr/bin/$name" ] || { echo "Package test: /usr/bin/$name is missing" >&2; exit 1; }
done
for name in "${editions[@]}"; do
  [ "$(readlink "/usr/bin/$name")" = lanvero ] || { echo "Package test: /usr/bin/$name is no link to lanvero" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/lanvero-*.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.lanvero.lanvero.metainfo.xml >/dev/null
[ -f /usr/share/icons/hicolor/scalable/apps/lanvero.svg ] || { echo "Package test: no icon" >&2; exit 1; }
[ -f /usr/share/man/man1/lanvero.1.gz ] || [ -f /usr/share/man/man1/lanvero.1 ] ||
  { echo "Package test: the man page is not installed" >&2; exit 1; }

# Everything runs in a home of its own, so no profile of the real user is touched.
run() {
  (cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=offscreen "$@")
}

out=$(run timeout 20 lanvero --version 2>&1) || { echo "Package test: lanvero --version failed: $out" >&2; exit 1; }
grep -q "$version" <<<"$out" || { echo "Package test: lanvero --version printed: $out" >&2; exit 1; }
echo "Package test: $out"

# An edition on the demo LAN until its first refresh has ended (the start-up probe
# prints "refreshed" then and closes the window).
out=$(run LANVERO_SIMLAN=demo LANVERO_STARTUP_PROBE=1 timeout 120 tavrixgwadmin 2>&1) ||
  { echo "Package test: tavrixgwadmin failed: $out" >&2; exit 1; }
grep -q '^refreshed ' <<<"$out" || { echo "Package test: no refresh ended: $out" >&2; exit 1; }
echo "Package test: installed tavrixgwadmin on the demo LAN: $(grep '^refreshed ' <<<"$out")"

dpkg --purge lanvero >/dev/null
for path in /usr/bin/lanvero /usr/bin/tavrixgwadmin /usr/share/applications/lanvero-tavrixgwadmin.desktop; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || { echo "Package test: $path is left after removal" >&2; exit 1; }
done
echo "Package test passed: built, checked, installed, run and removed."
