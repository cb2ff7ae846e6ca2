#!/usr/bin/env bash
# The real program on the demo LAN (real time): a first SIGINT during `set` lets
# the write in flight finish its wait and ends with status 130 and its lines; a
# second one ends the process at once, by the signal.
#
#   signals.sh LANVERO     exit 0 passed, 1 failed
set -uo pipefail
readonly LANVERO=$1
readonly DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
export LANVERO_SIMLAN=demo LANG=C LC_ALL=C XDG_CONFIG_HOME="$DIR/config" XDG_STATE_HOME="$DIR/state"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Starts `set` on a family-0 gateway (without the read-back's polls its write waits
# 8 s), sends the signals once the write is out, and prints the status and the
# seconds from the first signal.
run() {
    local signals=$1
    "$LANVERO" set 02-4C-56-00-01-01 --port 5000 --no-verify --lang en >"$DIR/out" 2>"$DIR/err" &
    local pid=$!
    sleep 3
    local start=$(date +%s)
    for ((i = 0; i < signals; ++i)); do
        kill -INT "$pid"
        sleep 0.2
    done
    wait "$pid"
    local rc=$?
    echo "$rc $(($(date +%s) - start))"
}

read -r rc seconds < <(run 1)
if [ "$rc" != 130 ] || ! grep -qxF "lanvero: stopped by SIGINT" "$DIR/err" ||
    ! grep -qF "02-4C-56-00-01-01 (192.168.10.11): set (not read back)" "$DIR/out"; then
    echo "one SIGINT: status $rc after ${seconds}s"; cat "$DIR/out" "$DIR/err"; exit 1
fi
echo "one SIGINT: status 130 after ${seconds}s, the write's wait finished"

read -r rc seconds < <(run 2)
if [ "$rc" != 130 ] || [ "$seconds" -gt 2 ] || grep -qF "stopped by" "$DIR/err"; then
    echo "two SIGINTs: status $rc after ${seconds}s"; cat "$DIR/out" "$DIR/err"; exit 1
fi
echo "two SIGINTs: ended by the signal at once"
