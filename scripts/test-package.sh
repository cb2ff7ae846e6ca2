#!/usr/bin/env bash
# The Debian packages, end to end: builds them with CPack from a configured build
# folder (default: build), checks them with lintian --pedantic (no error, no
# warning), checks with apt-get --simulate on an empty system that the command
# line pulls no GUI library, installs the command line alone and then all three
# with dpkg -i, runs the installed programs, manuals and completion, and purges
# them again, so the machine is left as before. Needs root; elsewhere it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
packages=(lanvero lanvero-window lanvero-gwsim)
fail() { echo "Package test: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "Package test skipped: installing a package needs root (dpkg -i)."
  exit 0
fi
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    echo "Package test skipped: a $p package is installed already and is left alone."
    exit 0
  fi
done

version=$(sed -n 's/^project(Lanvero VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
debs=()
for p in "${packages[@]}"; do
  deb="$build/package/${p}_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "no package at $deb"
  debs+=("$deb")
done

# Info tags stay visible; any warning or error fails. They are explained in
# packaging/README.md.
report=$(lintian --pedantic --display-info --fail-on error,warning "${debs[@]}" 2>&1) ||
  { grep -v 'running with root privileges' <<<"$report"; fail "lintian reports errors or warnings"; }
grep -v 'running with root privileges' <<<"$report" || true

# What installing the command line alone pulls on a system that has nothing yet:
# apt-get --simulate against an empty package status. None of it may be a GUI, X,
# Wayland, Mesa or LLVM package. (The window package's list must hold them, or the
# check proves nothing.)
gui='^(libqt6gui|libqt6widgets|libqt6svg|libgl1|libegl|libgles|libx11-|libxcb|libwayland|libdrm|mesa|libllvm|libgbm|qt6-qpa)'
empty_status=$(mktemp)
pulled() {
  apt-get -o Dir::State::status="$empty_status" -o Debug::NoLocking=1 install --simulate \
    --no-install-recommends -q "$@" 2>&1 | awk '/^Inst / {print $2}'
}
cli_pulls=$(pulled "./${debs[0]}")
window_pulls=$(pulled "./${debs[0]}" "./${debs[1]}")
rm -f "$empty_status"
grep -qx lanvero <<<"$cli_pulls" || fail "apt-get --simulate cannot install lanvero alone (apt-get update?)"
if grep -E "$gui" <<<"$cli_pulls"; then fail "the command line package pulls GUI packages (above)"; fi
grep -qE "$gui" <<<"$window_pulls" || fail "the GUI check found nothing among lanvero-window's packages"
echo "Package test: on an empty system lanvero pulls $(wc -l <<<"$cli_pulls") packages, none of them a GUI library" \
  "(lanvero-window: $(wc -l <<<"$window_pulls"))"

scratch=$(mktemp -d)
cleanup() {
  dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Everything runs in a home of its own, so no profile of the real user is touched.
run() {
  (cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch" "$@")
}

# The command line alone, with no display at all.
dpkg -i "${debs[0]}" >/dev/null
out=$(run timeout 20 lanvero --version 2>&1) || fail "lanvero --version failed: $out"
grep -q "$version" <<<"$out" || fail "lanvero --version printed: $out"
out=$(run LANVERO_SIMLAN=demo timeout 60 lanvero search --format csv --lang en 2>&1) ||
  fail "lanvero search on the demo LAN failed: $out"
grep -q '^02-4C-56-00-01-01,' <<<"$out" || fail "lanvero search listed: $out"
echo "Package test: the command line alone: $(head -1 <<<"$out" | cut -c1-60)..."

dpkg -i "${debs[@]:1}" >/dev/null
editions=(tavrixgwadmin dorvalconfig tavrixgwconfig brisaconfig cendoconfig eskarconfig feldoconfig garnoconfig)
for name in lanvero lanvero-window lanvero-gwsim "${editions[@]}"; do
  [ -x "/usr/bin/$name" ] || fail "/usr/bin/$name is missing"
  [ -f "/usr/share/man/man1/$name.1.gz" ] || fail "no manual page for $name"
done
for name in "${editions[@]}"; do
  [ "$(readlink "/usr/bin/$name")" = lanvero-window ] || fail "/usr/bin/$name is no link to lanvero-window"
done
if command -v man >/dev/null; then
  for name in lanvero lanvero-gwsim tavrixgwadmin; do
    man -w "$name" >/dev/null || fail "man $name finds no page"
  done
fi
zcat /usr/share/man/man1/tavrixgwadmin.1.gz | grep -q '^\.TH LANVERO-WINDOW' || fail "man tavrixgwadmin is not the editions' page"
bash packaging/completion/test-bash-completion.sh /usr/share/bash-completion/completions/lanvero >/dev/null ||
  fail "the installed bash completion does not offer the commands"
desktop-file-validate /usr/share/applications/lanvero-*.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.lanvero.lanvero.metainfo.xml >/dev/null
[ -f /usr/share/icons/hicolor/scalable/apps/lanvero.svg ] || fail "no icon"
[ -f /usr/share/doc/lanvero-gwsim/examples/lan.json ] || fail "no example LAN file"
for p in "${packages[@]}"; do
  [ -f "/usr/share/doc/$p/copyright" ] && [ -f "/usr/share/doc/$p/changelog.gz" ] ||
    fail "$p has no copyright or change log"
done

# An edition on the demo LAN until its first refresh has ended (the start-up probe
# prints "refreshed" then and closes the window).
out=$(run QT_QPA_PLATFORM=offscreen LANVERO_SIMLAN=demo LANVERO_STARTUP_PROBE=1 timeout 120 tavrixgwadmin 2>&1) ||
  fail "tavrixgwadmin failed: $out"
grep -q '^refreshed ' <<<"$out" || fail "no refresh ended: $out"
echo "Package test: installed tavrixgwadmin on the demo LAN: $(grep '^refreshed ' <<<"$out")"

out=$(run timeout 10 lanvero-gwsim --help 2>&1) || true
grep -q 'usage: lanvero-gwsim' <<<"$out" || fail "lanvero-gwsim --help printed: $out"

dpkg --purge "${packages[@]}" >/dev/null
for path in /usr/bin/lanvero /usr/bin/lanvero-window /usr/bin/tavrixgwadmin /usr/bin/lanvero-gwsim \
  /usr/share/applications/lanvero-tavrixgwadmin.desktop /etc/ufw/applications.d/lanvero; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after removal"
done
echo "Package test passed: built, checked, installed, run and removed."
