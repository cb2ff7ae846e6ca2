#!/usr/bin/env bash
# Screenshots of the admin edition on the built-in demo LAN, after the first
# refresh with the first gateway selected, in German and English: at the
# window's own size (docs/screenshot-de.png, docs/screenshot-en.png) and
# enlarged with the table sorted by address (docs/screenshot-sorted-de.png,
# docs/screenshot-sorted-en.png), and shrunk to 640 x 480, where the form scrolls
# (docs/screenshot-small-de.png, docs/screenshot-small-en.png). Needs no display
# (offscreen).
# Builds with the default preset; LANVERO_BUILD_DIR names an existing build
# folder to use instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${LANVERO_BUILD_DIR:-}" ]; then
  build="$LANVERO_BUILD_DIR"
else
  bash scripts/deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target lanvero-window
  build=build
fi
program="$build/main/tavrixgwadmin"
[ -x "$program" ] || { echo "No program at $program; build the target lanvero first." >&2; exit 1; }

mkdir -p docs
for lang in de en; do
  case "$lang" in
    de) language=7 ;;
    en) language=9 ;;
  esac
  # The per-user language switch in a configuration folder of its own, so the
  # user's settings are neither read nor touched.
  config=$(mktemp -d)
  trap 'rm -rf "$config"' EXIT
  mkdir -p "$config/Tavrix GmbH"
  printf '[General]\nLanguage=%d\nSubLanguage=1\n' "$language" >"$config/Tavrix GmbH/TavrixLanguageSwitch.ini"

  for kind in plain sorted small; do
    if [ "$kind" = plain ]; then
      out="docs/screenshot-$lang.png"
      size=""
      sort=""
    elif [ "$kind" = small ]; then
      out="docs/screenshot-small-$lang.png"
      size=640x480  # pixels; smaller than the window's own size
      sort=""
    else
      out="docs/screenshot-sorted-$lang.png"
      size=1040x800  # pixels; the window opens smaller
      sort=1         # the address column, as one click on its header sorts it
    fi
    rm -f "$out"
    XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen LANVERO_SIMLAN=demo \
      LANVERO_SCREENSHOT="$out" LANVERO_SCREENSHOT_ROW=0 \
      LANVERO_SCREENSHOT_SIZE="$size" LANVERO_SCREENSHOT_SORT="$sort" \
      timeout 120 "$program" 2> >(grep -v 'XDG_RUNTIME_DIR' >&2)
    [ -s "$out" ] || { echo "No screenshot was written to $out" >&2; exit 1; }
    echo "Wrote $out"
  done
  rm -rf "$config"
  trap - EXIT
done
