#!/usr/bin/env bash
# The Debian source package of the last commit, built as a buildd builds it: the
# upstream tarball (the tree without debian/) and the source package made with
# dpkg-source and checked with lintian --pedantic; then, in a clean Debian 12
# chroot (scripts/chroot.sh) with only build-essential and the Build-Depends
# installed, unpacked and built by dpkg-buildpackage as an unprivileged user; the
# binary packages it makes are checked with lintian too. Uncommitted changes are
# not part of it. The source package, the binary packages and the build's log are
# left in BUILD/debian (BUILD: the first argument, default build), the chroot
# tarball in BUILD/chroot for the next run. Needs root; elsewhere it says so and
# skips. JOBS: the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}
fail() { echo "Debian package: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "Debian package test skipped: debootstrap and chroot need root."
  exit 0
fi
# shellcheck source=scripts/chroot.sh
. scripts/chroot.sh

mkdir -p "$build"
build=$(cd "$build" && pwd)
out=$build/debian
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d "$build/debian-work.XXXXXX")
root=$scratch/root
cleanup() {
  lanvero_chroot_remove "$root"
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

# Info tags stay visible; any warning or error fails (packaging/README.md).
check() {
  local report
  report=$(lintian --pedantic --display-info --fail-on error,warning "$@" 2>&1) ||
    { grep -v 'running with root privileges' <<<"$report"; fail "lintian reports errors or warnings"; }
  grep -v 'running with root privileges' <<<"$report" || true
}

commit=$(git rev-parse HEAD)
mkdir -p "$scratch/tree"
git archive "$commit" | tar -x -C "$scratch/tree"
version=$(dpkg-parsechangelog -l "$scratch/tree/debian/changelog" -S Version)
upstream=${version%-*}
[ "$upstream" != "$version" ] || fail "debian/changelog's version $version has no Debian revision"
mv "$scratch/tree" "$scratch/lanvero-$upstream"
# One compressor thread: the same tarball on every machine.
git archive --format=tar --prefix="lanvero-$upstream/" "$commit" -- . ':(exclude)debian' |
  xz -9 -T1 >"$scratch/lanvero_$upstream.orig.tar.xz"
(cd "$scratch" && dpkg-source -b "lanvero-$upstream" >/dev/null)
sources=("lanvero_$upstream.orig.tar.xz" "lanvero_$version.debian.tar.xz" "lanvero_$version.dsc")
for f in "${sources[@]}"; do cp "$scratch/$f" "$out/"; done
echo "Debian package: source package lanvero $version:"
check "$out/lanvero_$version.dsc"

start=$(date +%s)
lanvero_chroot_unpack "$build/chroot" "$root"
mkdir -p "$root/build"
for f in "${sources[@]}"; do cp "$out/$f" "$root/build/"; done
lanvero_chroot_apt "$root" update >"$out/chroot-apt.log" 2>&1 ||
  { tail -20 "$out/chroot-apt.log"; fail "apt-get update in the chroot failed"; }
lanvero_chroot_apt "$root" build-dep "/build/lanvero_$version.dsc" >>"$out/chroot-apt.log" 2>&1 ||
  { tail -20 "$out/chroot-apt.log"; fail "the chroot cannot install the Build-Depends"; }
# The build runs as nobody: Rules-Requires-Root is no.
chown -R 65534:65534 "$root/build"
if ! chroot --userspec=65534:65534 "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/build \
  LC_ALL=C.UTF-8 sh -c "cd /build && dpkg-source -x lanvero_$version.dsc src &&
    cd src && dpkg-buildpackage -us -uc -b -j$jobs" >"$out/chroot-build.log" 2>&1; then
  tail -40 "$out/chroot-build.log"
  fail "dpkg-buildpackage in the chroot failed (log: $out/chroot-build.log)"
fi
tail -12 "$out/chroot-build.log"
cp "$root"/build/*.deb "$root"/build/*.changes "$root"/build/*.buildinfo "$out/"
arch=$(dpkg --print-architecture)
for p in lanvero lanvero-window lanvero-gwsim; do
  for suffix in "" -dbgsym; do
    [ -f "$out/$p${suffix}_${version}_$arch.deb" ] || fail "the chroot build made no $p$suffix package"
  done
done
echo "Debian package: built in a clean $lanvero_chroot_suite chroot in $(($(date +%s) - start)) s;" \
  "the binary packages:"
check "$out/lanvero_${version}_$arch.changes"
echo "Debian package test passed: $out"
