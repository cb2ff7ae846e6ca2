# Sourced by the tests that run a window under Xvfb. StartDisplay SCRATCH starts a
# display of its own, between :300 and :499 so that parallel runs do not meet,
# logs into SCRATCH/xvfb.log, sets `xvfb` to its process and exports DISPLAY; it
# exits the test with 1 when no display could be started. The caller kills $xvfb.
StartDisplay() {
  local scratch=$1 attempt
  xvfb=""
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
}
