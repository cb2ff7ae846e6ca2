#!/usr/bin/env bash
# An edition started through a link whose full path is far longer than 254
# characters opens its window (it used to end at once, silently, with status 0).
# $1: the window program (lanvero-window); the link carries an edition's name.
set -euo pipefail
program=$(readlink -f "$1")
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
deep="$top"
while [ ${#deep} -lt 400 ]; do deep="$deep/a-folder-on-the-way-down"; done
mkdir -p "$deep"
ln -s "$program" "$deep/tavrixgwadmin"
config="$top/config"
mkdir -p "$config"
out=$(XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen LANVERO_SIMLAN=demo \
      LANVERO_STARTUP_PROBE=shown timeout 60 "$deep/tavrixgwadmin" 2>/dev/null) || {
  echo "the edition ended with status $? through a path of ${#deep} characters" >&2
  exit 1
}
case "$out" in
  shown*) echo "window shown through a path of $((${#deep} + 14)) characters" ;;
  *) echo "the window was not shown: $out" >&2; exit 1 ;;
esac
