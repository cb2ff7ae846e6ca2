# Clean Debian 12 chroots for the package checks, sourced by scripts/test-debian.sh
# and scripts/test-package.sh: debootstrap's buildd variant (the essential packages
# and build-essential only) from the Debian mirror apt is configured with, made
# once and kept as a tarball in the build folder; every use unpacks a fresh copy.
# Needs root.
lanvero_chroot_suite=bookworm

# The mirror of the suite's main component in apt's own sources.
lanvero_chroot_mirror() {
  local url
  url=$(apt-cache policy 2>/dev/null | awk -v s="$lanvero_chroot_suite/main" '$3 == s {print $2; exit}')
  if [ -z "$url" ]; then
    apt-get update -qq >/dev/null
    url=$(apt-cache policy 2>/dev/null | awk -v s="$lanvero_chroot_suite/main" '$3 == s {print $2; exit}')
  fi
  [ -n "$url" ] || { echo "chroot: apt's sources name no $lanvero_chroot_suite mirror" >&2; return 1; }
  echo "$url"
}

# lanvero_chroot_unpack CACHE ROOT: ROOT becomes a fresh chroot (made from the
# tarball in CACHE, which is made first when missing), with /proc mounted.
lanvero_chroot_unpack() {
  local cache=$1 root=$2 arch tarball mirror proxy work
  arch=$(dpkg --print-architecture)
  tarball=$cache/$lanvero_chroot_suite-$arch.tar
  mkdir -p "$cache"
  if [ ! -f "$tarball" ]; then
    mirror=$(lanvero_chroot_mirror) || return 1
    eval "$(apt-config shell proxy Acquire::http::Proxy)"
    work=$(mktemp -d "$cache/debootstrap.XXXXXX")
    echo "chroot: debootstrap --variant=buildd $lanvero_chroot_suite from $mirror"
    if ! http_proxy=${proxy:-${http_proxy:-}} debootstrap --variant=buildd --arch "$arch" \
      "$lanvero_chroot_suite" "$work/root" "$mirror" >"$cache/debootstrap.log" 2>&1; then
      tail -20 "$cache/debootstrap.log" >&2
      rm -rf --one-file-system "$work"
      return 1
    fi
    tar -C "$work/root" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf --one-file-system "$work"
  fi
  mkdir -p "$root"
  tar -C "$root" -xf "$tarball"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
}

# lanvero_chroot_remove ROOT: unmounts and deletes it (never across a mount).
lanvero_chroot_remove() {
  local root=$1
  [ -d "$root" ] || return 0
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  rm -rf --one-file-system "$root"
}

# lanvero_chroot_run ROOT COMMAND...: runs as root inside, in a plain environment.
lanvero_chroot_run() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive HOME=/root "$@"
}

# lanvero_chroot_apt ROOT ARGS...: apt-get inside, quietly, without recommends.
lanvero_chroot_apt() {
  local root=$1
  shift
  lanvero_chroot_run "$root" apt-get -q -y -o APT::Install-Recommends=false \
    -o Dpkg::Use-Pty=0 "$@"
}
