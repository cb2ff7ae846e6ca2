#!/usr/bin/env bash
# A LAN with a router for the end-to-end tests: the program's host on one subnet,
# a router namespace, and gateways in a second subnet behind it, which no broadcast
# of the program reaches. The host's own networking is never touched.
#
#   routerlab.sh up LAB STATEDIR GWSIM   build it and start lanvero-gwsim on every
#                                        gateway host with a STATEDIR/HOST.json, logging
#                                        to STATEDIR/HOST.log and HOST.err, pid in HOST.pid
#   routerlab.sh stranger LAB HEX        from the stranger's host and its UDP port
#                                        30718, send the bytes HEX ("00 00 00 F7 ...")
#                                        to the program's UDP port 30718 ten times a
#                                        second for 5 s, in the background
#   routerlab.sh down LAB [STATEDIR]     stop the simulators, remove every namespace
#
# Namespaces: LAB-sw (bridges brA, brB), LAB-pc, LAB-rt and LAB-HOST.
#   brA 192.168.79.0/24: the program at .10 (route to the /20 10.79.0.0/20 by .1), the
#                        router at .1, gateway l0 at .20
#   brB 10.79.5.0/24:    the router at .1, gateways r0 (.2) and r1 (.3), and the
#                        stranger s0 at .50, which runs no simulator
# A LAB name of the form lvroute-PID-N belongs to process PID; `up` removes such
# labs whose process is gone. Exit code 77: this machine cannot make namespaces.
set -euo pipefail
# shellcheck source=netlab.sh
source "$(dirname "${BASH_SOURCE[0]}")/netlab.sh"

readonly ROUTER_HOSTS=(
    "l0 a 192.168.79.20/24 192.168.79.1"
    "r0 b 10.79.5.2/24 10.79.5.1"
    "r1 b 10.79.5.3/24 10.79.5.1"
    "s0 b 10.79.5.50/24 10.79.5.1"
)
readonly ROUTER_PC=192.168.79.10
readonly STRANGER_SECONDS=5

router_host_names() {
    local h
    for h in "${ROUTER_HOSTS[@]}"; do
        set -- $h
        echo "$1"
    done
}

router_namespaces() {
    local lab=$1 h
    echo "$lab-sw"
    echo "$lab-pc"
    echo "$lab-rt"
    for h in $(router_host_names); do echo "$lab-$h"; done
}

router_down() {
    local lab=$1 dir=${2:-} pids=() ns pid
    mapfile -t pids < <(state_pids "$dir")
    for ns in $(router_namespaces "$lab"); do
        ns_exists "$ns" || continue
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            # The stranger's sender is a shell of ours, not a simulator.
            if is_gwsim "$pid"; then pids+=("$pid"); else kill -TERM "$pid" 2>/dev/null || true; fi
        done
    done
    stop_pids "${pids[@]+"${pids[@]}"}"
    for ns in $(router_namespaces "$lab"); do
        if ns_exists "$ns"; then ip netns del "$ns" 2>/dev/null || echo "routerlab: could not remove $ns" >&2; fi
    done
}

ROUTER_LAB=""
ROUTER_DIR=""
ROUTER_COMPLETED=0

router_up() {
    local lab=$1 dir=$2 gwsim=$3 h
    [ -d "$dir" ] || die "no state directory: $dir"
    [ -x "$gwsim" ] || die "not an executable: $gwsim"
    command -v ip >/dev/null || die "iproute2 (ip) is not installed"
    sweep_stale lvroute router_down

    ROUTER_LAB=$lab
    ROUTER_DIR=$dir
    trap 'if [ "$ROUTER_COMPLETED" != 1 ]; then router_down "$ROUTER_LAB" "$ROUTER_DIR"; fi' EXIT
    trap 'exit 1' INT TERM HUP

    add_switch_namespace "$lab" "$dir"
    for h in pc rt $(router_host_names); do ip netns add "$lab-$h"; done
    for h in sw pc rt $(router_host_names); do ip -n "$lab-$h" link set lo up; done
    ip -n "$lab-sw" link add brA type bridge
    ip -n "$lab-sw" link add brB type bridge
    ip -n "$lab-sw" link set brA up
    ip -n "$lab-sw" link set brB up

    attach "$lab" brA pa pc eth-a
    ip -n "$lab-pc" addr add "$ROUTER_PC/24" dev eth-a
    ip -n "$lab-pc" route add 10.79.0.0/20 via 192.168.79.1

    attach "$lab" brA ra rt eth-a
    attach "$lab" brB rb rt eth-b
    ip -n "$lab-rt" addr add 192.168.79.1/24 dev eth-a
    ip -n "$lab-rt" addr add 10.79.5.1/24 dev eth-b
    ip netns exec "$lab-rt" sh -c 'echo 1 >/proc/sys/net/ipv4/ip_forward'

    local spec name seg cidr via
    for spec in "${ROUTER_HOSTS[@]}"; do
        read -r name seg cidr via <<<"$spec"
        if [ "$seg" = a ]; then attach "$lab" brA "$name" "$name" eth0; else attach "$lab" brB "$name" "$name" eth0; fi
        ip -n "$lab-$name" addr add "$cidr" dev eth0
        ip -n "$lab-$name" route add default via "$via"
    done

    for h in $(router_host_names); do
        [ -f "$dir/$h.json" ] || continue
        ip netns exec "$lab-$h" "$gwsim" --config "$dir/$h.json" --log-time \
            >"$dir/$h.log" 2>"$dir/$h.err" </dev/null &
        echo $! >"$dir/$h.pid"
    done
    for h in $(router_host_names); do
        [ -f "$dir/$h.pid" ] || continue
        wait_serving "$(cat "$dir/$h.pid")" "$dir/$h.err" "$h"
    done
    ROUTER_COMPLETED=1
    trap - EXIT INT TERM HUP
    router_namespaces "$lab"
}

# The bytes from the family-0 port, as a host that poses as a gateway sends them,
# in the background.
stranger() {
    local lab=$1 hex=$2 byte
    for byte in $hex; do
        [[ "$byte" =~ ^[0-9A-Fa-f]{2}$ ]] || die "not a byte: $byte"
    done
    ns_exists "$lab-s0" || die "no stranger host in $lab"
    ip netns exec "$lab-s0" perl -MIO::Socket::INET -e '
        my ($seconds, $hex, $to) = @ARGV;
        my $socket = IO::Socket::INET->new(Proto => "udp", LocalPort => 30718,
                                           PeerAddr => $to, PeerPort => 30718) or exit 1;
        (my $bytes = $hex) =~ s/\s+//g;
        for (my $i = 0; $i < $seconds * 10; ++$i) {
            $socket->send(pack("H*", $bytes));
            select(undef, undef, undef, 0.1);
        }' "$STRANGER_SECONDS" "$hex" "$ROUTER_PC" </dev/null >/dev/null 2>&1 &
}

case "${1:-}" in
    up)
        [ $# -eq 4 ] || die "usage: routerlab.sh up LAB STATEDIR GWSIM"
        check_lab_name "$2"
        router_up "$2" "$3" "$4"
        ;;
    stranger)
        [ $# -eq 3 ] || die "usage: routerlab.sh stranger LAB HEX"
        check_lab_name "$2"
        stranger "$2" "$3"
        ;;
    down)
        [ $# -ge 2 ] && [ $# -le 3 ] || die "usage: routerlab.sh down LAB [STATEDIR]"
        check_lab_name "$2"
        router_down "$2" "${3:-}"
        ;;
    *)
        die "usage: routerlab.sh up LAB STATEDIR GWSIM | stranger LAB HEX | down LAB [STATEDIR]"
        ;;
esac
