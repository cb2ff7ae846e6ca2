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

# A display of its own, between :300 and :499, so that parallel runs do not meet.
for attempt in 1 2 3 4 5; do
  display=$((300 + RANDOM % 200))
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
  kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$display" ] && break
  xvfb=""
done
[ -n "$xvfb" ] || { echo "no Xvfb display could be started" >&2; exit 1; }
export DISPLAY=":$display"

# The session bus starts the accessibility bus when the window asks for it.
timeout 240 dbus-run-session -- "$python" "$check" "$program" "$scratch" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && [ -s "$scratch/window.log" ]; then
  echo "--- the window's output:" >&2
  tail -20 "$scratch/window.log" >&2
fi
exit "$status"
