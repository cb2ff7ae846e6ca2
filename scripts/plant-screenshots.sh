#!/usr/bin/env bash
# Screenshots of the window's plant commands on the built-in demo LAN, in German
# and English: the restore view of a saved list whose ports and mode differ from
# two gateways, the same view after its restore, and the result of a port set on
# two selected gateways. Under Xvfb when it is installed, else offscreen.
# Usage: scripts/plant-screenshots.sh OUTPUT_FOLDER (the build in LANVERO_BUILD_DIR,
# default build).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: $0 OUTPUT_FOLDER}"
build="${LANVERO_BUILD_DIR:-build}"
program="$build/main/tavrixgwadmin"
cli="$build/main/lanvero"
[ -x "$program" ] && [ -x "$cli" ] || { echo "Build lanvero-window and lanvero first." >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The plant as exported, then as "saved" earlier: two ports and a mode otherwise.
LANVERO_SIMLAN=demo timeout 120 "$cli" export "$work/plant.json" --format json >/dev/null
python3 - "$work/plant.json" "$work/plant-saved.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
changed = 0
for row in rows:
    if row["read"] and row["port"] is not None and changed < 2:
        row["port"] = 4100 + changed
        if changed == 0:
            row["mode"] = "udp-passive"
        changed += 1
json.dump(rows, open(sys.argv[2], "w"), indent=2)
PY

run() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1600x1000x24" env "$@"
  else
    env QT_QPA_PLATFORM=offscreen "$@"
  fi
}

# One language's three pictures; the languages run side by side, each takes minutes
# (every write lists the plant again with the window's waits).
shoot() {
  local lang=$1 language
  case "$lang" in
    de) language=7 ;;
    en) language=9 ;;
  esac
  local config="$work/config-$lang"
  mkdir -p "$config/Tavrix GmbH"
  printf '[General]\nLanguage=%d\nSubLanguage=1\n' "$language" >"$config/Tavrix GmbH/TavrixLanguageSwitch.ini"
  local common=(XDG_CONFIG_HOME="$config" LANVERO_SIMLAN=demo)
  # Side by side too, each on a display of its own (started apart, so that
  # xvfb-run -a picks a free one for each).
  run "${common[@]}" LANVERO_SCREENSHOT="$out/restore-view-$lang.png" \
    LANVERO_SCREENSHOT_RESTORE="$work/plant-saved.json" timeout 120 "$program" &
  sleep 3
  run "${common[@]}" LANVERO_SCREENSHOT="$out/restore-result-$lang.png" \
    LANVERO_SCREENSHOT_RESTORE="$work/plant-saved.json" LANVERO_SCREENSHOT_WRITE=1 \
    timeout 1200 "$program" &
  sleep 3
  run "${common[@]}" LANVERO_SCREENSHOT="$out/multi-set-$lang.png" \
    LANVERO_SCREENSHOT_SHARED="0,3;port=4321" timeout 1200 "$program" &
  wait
  for shot in restore-view restore-result multi-set; do
    [ -s "$out/$shot-$lang.png" ] || { echo "No screenshot $out/$shot-$lang.png" >&2; return 1; }
    echo "Wrote $out/$shot-$lang.png"
  done
}

shoot de &
de=$!
sleep 10
shoot en &
en=$!
wait "$de"
wait "$en"
