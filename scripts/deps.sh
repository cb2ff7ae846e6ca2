#!/usr/bin/env bash
# Makes sure the Debian packages that Lanvero builds, runs and tests with are present.
# As root it installs what is missing; otherwise it prints the exact command and fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev libsodium-dev
  googletest libgtest-dev libgmock-dev
  iproute2 nftables xvfb xauth x11-utils fonts-dejavu-core bash-completion groff-base
  dbus-daemon at-spi2-core python3-pyatspi
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream
  debhelper debootstrap xz-utils g++-aarch64-linux-gnu
)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
