#!/usr/bin/env bash
# `lanvero search --broadcast ADDR` in a network namespace without a route: every
# send is refused (ENETUNREACH), and the command must end with status 3 naming the
# destination, not with an empty table and status 0.
#
#   noroute.sh LANVERO     exit 0 passed, 1 failed, 77 this machine cannot make namespaces
set -uo pipefail
export PATH="$PATH:/usr/sbin:/sbin"
readonly LANVERO=$1
readonly NS="lvnoroute-$$"
readonly DIR=$(mktemp -d)

[ "$(id -u)" = 0 ] && command -v ip >/dev/null || { echo "needs root and iproute2"; exit 77; }
ip netns add "$NS" 2>/dev/null || { echo "cannot make a network namespace"; exit 77; }
trap 'ip netns del "$NS" 2>/dev/null; rm -rf "$DIR"' EXIT
ip -n "$NS" link set lo up

ip netns exec "$NS" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANVERO_SIMLAN \
    LANG=C LC_ALL=C XDG_CONFIG_HOME="$DIR/config" XDG_STATE_HOME="$DIR/state" \
    timeout 60 "$LANVERO" search --broadcast 10.99.0.255 --lang en >"$DIR/out" 2>"$DIR/err"
rc=$?
expected="lanvero: the network cannot be used: the system refused to send to 10.99.0.255:30718 (Network is unreachable)"
if [ "$rc" != 3 ] || ! grep -qxF "$expected" "$DIR/err"; then
    echo "status $rc, standard error:"
    cat "$DIR/err"
    exit 1
fi
echo "status 3: $expected"
