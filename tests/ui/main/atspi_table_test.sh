#!/usr/bin/env bash
# The gateway table over AT-SPI, as a screen reader gets it: the window program on
# the demo LAN under Xvfb, on a session bus of its own with the accessibility bus,
# checked by atspi_table_check.py (pyatspi).
# Arguments: the window program (an edition link), the check script.
set -u
program=$1
check=$2
python=/usr/bin/python3
for tool in Xvfb dbus-run-session "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi is not installed"; exit 77; }
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] ||
  { echo "SKIP: the accessibility bus (at-spi2-core) is not installed"; exit 77; }

scratch=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=../../support/xvfb_display.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb_display.sh"
StartDisplay "$scratch"

# The session bus starts the accessibility bus when the window asks for it.
timeout 240 dbus-run-session -- "$python" "$check" "$program" "$scratch" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && [ -s "$scratch/window.log" ]; then
  echo "--- the window's output:" >&2
  tail -20 "$scratch/window.log" >&2
fi
exit "$status"
