#!/usr/bin/env bash
# Starts each edition under Xvfb on the demo LAN and checks that its window's
# WM_CLASS names the launcher, as the StartupWMClass of its .desktop file says, so
# that a dock groups the window under its launcher.
# Arguments: the folder of the edition links, the folder of the .desktop files.
set -u
bin=$1
desktop_dir=$2
for tool in Xvfb xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=../../support/xvfb_display.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb_display.sh"
StartDisplay "$scratch"

status=0
for file in "$desktop_dir"/lanvero-*.desktop; do
  edition=$(sed -n 's/^Exec=//p' "$file")
  expected=$(sed -n 's/^StartupWMClass=//p' "$file")
  env -u RESOURCE_NAME QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$scratch/config" LANVERO_SIMLAN=demo \
    "$bin/$edition" >"$scratch/$edition.log" 2>&1 &
  app=$!
  window=""
  for _ in $(seq 100); do
    window=$(xwininfo -root -children 2>/dev/null | awk '/\(".*" ".*"\)/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "$edition: no window appeared" >&2
    status=1
  else
    class=$(xprop -id "$window" WM_CLASS)
    # WM_CLASS(STRING) = "instance", "class"
    if [[ "$class" == *"\"$expected\""* ]]; then
      echo "$edition: $class"
    else
      echo "$edition: $class, expected \"$expected\" (StartupWMClass of $(basename "$file"))" >&2
      status=1
    fi
  fi
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
done
exit "$status"
