#!/usr/bin/env bash
# Installs what is missing, builds, and starts the admin edition on the built-in demo LAN.
# Extra arguments: an edition name (default tavrixgwadmin) and "--real" for the real network.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset default >/dev/null
# Only the program and what it links: the tests are built by scripts/test.sh.
cmake --build --preset default -j "$(nproc)" --target lanvero-window

edition=tavrixgwadmin
real=0
for a in "$@"; do
  case "$a" in
    --real) real=1 ;;
    *) edition="$a" ;;
  esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start Lanvero from a desktop session, or try it under Xvfb: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

if [ "$real" -eq 1 ]; then
  exec "build/main/$edition"
fi
LANVERO_SIMLAN=demo exec "build/main/$edition"
