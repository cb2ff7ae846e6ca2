#!/usr/bin/env bash
# The Debian packages, end to end: builds them with CPack from a configured build
# folder (default: build), checks them with lintian --pedantic (no error, no
# warning), checks with apt-get --simulate on an empty system that the command
# line pulls no GUI library, then, in a fresh clean Debian 12 chroot
# (scripts/chroot.sh; its tarball is kept in BUILD/chroot), installs the command
# line alone with apt-get and checks what it really pulled, installs all three,
# runs the installed programs, manuals and completion, and purges them again.
# The machine itself is never installed to. Needs root; elsewhere it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
packages=(lanvero lanvero-window lanvero-gwsim)
fail() { echo "Package test: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "Package test skipped: installing a package needs root (dpkg -i)."
  exit 0
fi
# shellcheck source=scripts/chroot.sh
. scripts/chroot.sh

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

root=$(mktemp -d "$build/package-root.XXXXXX")
cleanup() { lanvero_chroot_remove "$root"; }
trap cleanup EXIT
lanvero_chroot_unpack "$build/chroot" "$root"
mkdir -p "$root/tmp/packages" "$root/tmp/home"
cp "${debs[@]}" "$root/tmp/packages/"
inside=()
for deb in "${debs[@]}"; do inside+=("/tmp/packages/$(basename "$deb")"); done
apt_log=$build/package-apt.log
lanvero_chroot_apt "$root" update >"$apt_log" 2>&1 || { tail -20 "$apt_log"; fail "apt-get update in the chroot failed"; }
installed() { lanvero_chroot_run "$root" dpkg-query -W -f='${Package}\n' | sort; }

# Everything runs in a home of its own inside the chroot.
run() {
  chroot "$root" /usr/bin/env -i -C /tmp/home PATH=/usr/bin:/bin HOME=/tmp/home \
    XDG_CONFIG_HOME=/tmp/home/config XDG_RUNTIME_DIR=/tmp/home LC_ALL=C.UTF-8 "$@"
}

# The command line alone, with no display at all; what it pulled for real.
before=$(installed)
lanvero_chroot_apt "$root" install "${inside[0]}" >>"$apt_log" 2>&1 ||
  { tail -20 "$apt_log"; fail "apt-get cannot install lanvero in the chroot"; }
pulled_for_real=$(comm -13 <(echo "$before") <(installed))
if grep -E "$gui" <<<"$pulled_for_real"; then fail "installing lanvero pulled GUI packages (above)"; fi
out=$(run timeout 20 lanvero --version 2>&1) || fail "lanvero --version failed: $out"
grep -q "$version" <<<"$out" || fail "lanvero --version printed: $out"
out=$(run LANVERO_SIMLAN=demo timeout 60 lanvero search --format csv --lang en 2>&1) ||
  fail "lanvero search on the demo LAN failed: $out"
grep -q '^02-4C-56-00-01-01,' <<<"$out" || fail "lanvero search listed: $out"
echo "Package test: the command line alone in the chroot ($(wc -l <<<"$pulled_for_real") packages" \
  "installed): $(head -1 <<<"$out" | cut -c1-60)..."

lanvero_chroot_apt "$root" install "${inside[@]:1}" >>"$apt_log" 2>&1 ||
  { tail -20 "$apt_log"; fail "apt-get cannot install lanvero-window and lanvero-gwsim in the chroot"; }
editions=(tavrixgwadmin dorvalconfig tavrixgwconfig brisaconfig cendoconfig eskarconfig feldoconfig garnoconfig)
for name in lanvero lanvero-window lanvero-gwsim "${editions[@]}"; do
  [ -x "$root/usr/bin/$name" ] || fail "/usr/bin/$name is missing"
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "no manual page for $name"
done
for name in "${editions[@]}"; do
  [ "$(readlink "$root/usr/bin/$name")" = lanvero-window ] || fail "/usr/bin/$name is no link to lanvero-window"
done
if [ -x "$root/usr/bin/man" ]; then
  for name in lanvero lanvero-gwsim tavrixgwadmin; do
    run man -w "$name" >/dev/null || fail "man $name finds no page"
  done
fi
zcat "$root/usr/share/man/man1/tavrixgwadmin.1.gz" | grep -q '^\.TH LANVERO-WINDOW' || fail "man tavrixgwadmin is not the editions' page"
bash packaging/completion/test-bash-completion.sh "$root/usr/share/bash-completion/completions/lanvero" >/dev/null ||
  fail "the installed bash completion does not offer the commands"
desktop-file-validate "$root"/usr/share/applications/lanvero-*.desktop
appstreamcli validate --no-net "$root/usr/share/metainfo/org.lanvero.lanvero.metainfo.xml" >/dev/null
[ -f "$root/usr/share/icons/hicolor/scalable/apps/lanvero.svg" ] || fail "no icon"
[ -f "$root/usr/share/doc/lanvero-gwsim/examples/lan.json" ] || fail "no example LAN file"
for p in "${packages[@]}"; do
  for f in copyright changelog.gz LICENSE; do
    [ -f "$root/usr/share/doc/$p/$f" ] || fail "$p has no $f"
  done
done
# Folders and files readable by everyone, whatever the umask of the build.
unreadable=$(find "$root/usr/share/doc/lanvero" "$root/usr/share/metainfo" "$root/etc/ufw" \
  "$root/usr/lib/firewalld" "$root/usr/share/lanvero" \( -type d ! -perm -0555 \) -o \( -type f ! -perm -0444 \) 2>/dev/null || true)
[ -z "$unreadable" ] || fail "not readable by everyone: $unreadable"

# On the terminal, without a display: --version under an edition's name.
out=$(run timeout 20 tavrixgwadmin --version 2>&1) || fail "tavrixgwadmin --version failed: $out"
grep -q "$version" <<<"$out" || fail "tavrixgwadmin --version printed: $out"
# An edition on the demo LAN until its first refresh has ended (the start-up probe
# prints "refreshed" then and closes the window).
out=$(run QT_QPA_PLATFORM=offscreen LANVERO_SIMLAN=demo LANVERO_STARTUP_PROBE=1 timeout 120 tavrixgwadmin 2>&1) ||
  fail "tavrixgwadmin failed: $out"
grep -q '^refreshed ' <<<"$out" || fail "no refresh ended: $out"
echo "Package test: installed tavrixgwadmin on the demo LAN: $(grep '^refreshed ' <<<"$out")"

out=$(run timeout 10 lanvero-gwsim --help 2>&1) || true
grep -q 'usage: lanvero-gwsim' <<<"$out" || fail "lanvero-gwsim --help printed: $out"

lanvero_chroot_run "$root" dpkg --purge "${packages[@]}" >/dev/null
for path in /usr/bin/lanvero /usr/bin/lanvero-window /usr/bin/tavrixgwadmin /usr/bin/lanvero-gwsim \
  /usr/share/applications/lanvero-tavrixgwadmin.desktop /etc/ufw/applications.d/lanvero; do
  [ ! -e "$root$path" ] && [ ! -L "$root$path" ] || fail "$path is left after removal"
done
echo "Package test passed: built, checked, installed in a clean chroot, run and removed."
