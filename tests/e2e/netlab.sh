#!/usr/bin/env bash
# The end-to-end LAN: network namespaces joined by bridges, one host for the program
# and one per gateway, each gateway host running lanvero-gwsim. The host's own
# networking is never touched: the bridges live in a namespace of their own.
#
#   netlab.sh up LAB STATEDIR GWSIM   build the LAN and start lanvero-gwsim on every
#                                     gateway host whose description STATEDIR/HOST.json
#                                     exists; logs go to STATEDIR/HOST.log (telegrams,
#                                     each with its receive time)
#                                     and STATEDIR/HOST.err, the pid to STATEDIR/HOST.pid
#   netlab.sh down LAB [STATEDIR]     stop those simulators and remove every namespace
#                                     of LAB
#   netlab.sh hosts                   print the gateway hosts: name segment address [brd]
#
# Namespaces are named LAB-sw (the bridges), LAB-pc (the program's host) and LAB-HOST.
# A LAB name of the form lve2e-PID-N belongs to process PID; `up` removes such labs
# whose process is gone. Exit code 77: this machine cannot make network namespaces.
#
# Segment A (bridge brA): the program at 192.168.77.10/24 (eth-a), gateways g0, g1 and
# gx. gx sits outside the subnet at 172.31.77.5/24 and takes the LAN's directed
# broadcast (as gateway firmware does): its address carries broadcast 192.168.77.255
# and an on-link route leads back, and the program's host has an on-link route to it
# with reverse-path filtering off. Segment B (bridge brB): the program at
# 10.77.0.10/24 (eth-b) and gateway g2.
set -euo pipefail
# ip(8) lives in sbin, which a plain user PATH may lack; lanvero-gwsim inherits this.
export PATH="$PATH:/usr/sbin:/sbin"

readonly GATEWAY_HOSTS=(
    "g0 a 192.168.77.20/24"
    "g1 a 192.168.77.21/24"
    "g2 b 10.77.0.20/24"
    "gx a 172.31.77.5/24 192.168.77.255"
)
readonly PC_A=192.168.77.10/24
readonly PC_B=10.77.0.10/24
readonly LAN_A=192.168.77.0/24
readonly START_WAIT_TENTHS=50  # lanvero-gwsim must be serving within 5 s
readonly STOP_WAIT_TENTHS=30   # and gone within 3 s of SIGTERM

die() {
    echo "netlab: $*" >&2
    exit 1
}

check_lab_name() {
    [[ "$1" =~ ^[A-Za-z0-9][A-Za-z0-9_.-]{0,40}$ ]] || die "not a lab name: $1"
}

host_names() {
    local h
    for h in "${GATEWAY_HOSTS[@]}"; do
        set -- $h
        echo "$1"
    done
}

namespaces_of() {
    local lab=$1 h
    echo "$lab-sw"
    echo "$lab-pc"
    for h in $(host_names); do echo "$lab-$h"; done
}

ns_exists() {
    ip netns list 2>/dev/null | awk '{print $1}' | grep -qxF -- "$1"
}

# Ended: no such process, or a zombie waiting for its parent. Read without a child
# process, so that hundreds of simulators are checked quickly.
process_ended() {
    local pid=$1 stat state
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || return 0
    state=${stat##*) }
    state=${state%% *}
    [ -z "$state" ] || [ "$state" = Z ]
}

is_gwsim() {
    local pid=$1 argv0=""
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    { IFS= read -r -d '' argv0 <"/proc/$pid/cmdline"; } 2>/dev/null
    [[ "$argv0" == *lanvero-gwsim ]]
}

# SIGTERM to each simulator, then SIGKILL to whatever is left after the grace.
stop_pids() {
    local pid live=() i
    for pid in "$@"; do
        if is_gwsim "$pid" && ! process_ended "$pid"; then
            kill -TERM "$pid" 2>/dev/null || true
            live+=("$pid")
        fi
    done
    for ((i = 0; i < STOP_WAIT_TENTHS && ${#live[@]} > 0; ++i)); do
        local still=()
        for pid in "${live[@]}"; do process_ended "$pid" || still+=("$pid"); done
        live=("${still[@]+"${still[@]}"}")
        [ ${#live[@]} -eq 0 ] || sleep 0.1
    done
    for pid in "${live[@]+"${live[@]}"}"; do
        echo "netlab: lanvero-gwsim $pid ignored SIGTERM, killing it" >&2
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# The simulators' pids, from the HOST.pid files of the state directory (if any).
state_pids() {
    local dir=$1 f pid
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    for f in "$dir"/*.pid; do
        [ -e "$f" ] || continue
        pid=""
        read -r -n 20 pid <"$f" || true
        pid=${pid//[!0-9]/}
        if [ -n "$pid" ]; then echo "$pid"; fi
    done
}

down() {
    local lab=$1 dir=${2:-} pids=() ns pid
    mapfile -t pids < <(state_pids "$dir")
    # Also whatever simulator still runs inside the lab, should a pid file be missing.
    for ns in $(namespaces_of "$lab"); do
        ns_exists "$ns" || continue
        for pid in $(ip netns pids "$ns" 2>/dev/null); do pids+=("$pid"); done
    done
    stop_pids "${pids[@]+"${pids[@]}"}"
    for ns in $(namespaces_of "$lab"); do
        if ns_exists "$ns"; then ip netns del "$ns" 2>/dev/null || echo "netlab: could not remove $ns" >&2; fi
    done
}

# Labs named PREFIX-PID-N whose process has ended, each taken down once by DOWN.
sweep_stale() {
    local prefix=$1 down=$2 ns lab pid seen=" "
    for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
        [[ "$ns" =~ ^($prefix-([0-9]+)-[0-9]+)-[a-z0-9]+$ ]] || continue
        lab=${BASH_REMATCH[1]}
        pid=${BASH_REMATCH[2]}
        [[ "$seen" == *" $lab "* ]] && continue
        seen+="$lab "
        [ -d "/proc/$pid" ] && continue
        echo "netlab: removing stale lab $lab" >&2
        "$down" "$lab"
    done
}

# A veth pair from the switch's bridge to a host; the host end is IFNAME there.
attach() {
    local lab=$1 bridge=$2 port=$3 host=$4 ifname=$5
    ip -n "$lab-sw" link add "$port" type veth peer name "$ifname" netns "$lab-$host"
    ip -n "$lab-sw" link set "$port" master "$bridge"
    ip -n "$lab-sw" link set "$port" up
    ip -n "$lab-$host" link set "$ifname" up
}

wait_serving() {
    local pid=$1 err=$2 host=$3 i
    for ((i = 0; i < START_WAIT_TENTHS; ++i)); do
        if grep -q 'ports 30718 and 15556' "$err" 2>/dev/null; then return 0; fi
        if process_ended "$pid"; then
            die "lanvero-gwsim on $host ended: $(tr '\n' ' ' <"$err")"
        fi
        sleep 0.1
    done
    die "lanvero-gwsim on $host did not start serving within $((START_WAIT_TENTHS / 10)) s"
}

# The lab's first namespace; when even that cannot be made, the machine cannot run
# the lab at all (exit code 77).
add_switch_namespace() {
    local lab=$1 dir=$2
    if ! ip netns add "$lab-sw" 2>"$dir/netlab.err"; then
        echo "netlab: cannot make network namespaces: $(cat "$dir/netlab.err")" >&2
        exit 77
    fi
}

# The set-up's state, global so that the exit trap sees it.
UP_LAB=""
UP_DIR=""
UP_COMPLETED=0

up() {
    local lab=$1 dir=$2 gwsim=$3 h
    [ -d "$dir" ] || die "no state directory: $dir"
    [ -x "$gwsim" ] || die "not an executable: $gwsim"
    command -v ip >/dev/null || die "iproute2 (ip) is not installed"
    sweep_stale lve2e down

    # Whatever happens from here on, a failed set-up leaves nothing behind.
    UP_LAB=$lab
    UP_DIR=$dir
    trap 'if [ "$UP_COMPLETED" != 1 ]; then down "$UP_LAB" "$UP_DIR"; fi' EXIT
    trap 'exit 1' INT TERM HUP

    add_switch_namespace "$lab" "$dir"
    ip netns add "$lab-pc"
    for h in $(host_names); do ip netns add "$lab-$h"; done
    for h in sw pc $(host_names); do ip -n "$lab-$h" link set lo up; done

    ip -n "$lab-sw" link add brA type bridge
    ip -n "$lab-sw" link add brB type bridge
    ip -n "$lab-sw" link set brA up
    ip -n "$lab-sw" link set brB up

    # The program's host: eth-a before eth-b, so the adapters are listed in that order.
    attach "$lab" brA pa pc eth-a
    attach "$lab" brB pb pc eth-b
    ip -n "$lab-pc" addr add "$PC_A" dev eth-a
    ip -n "$lab-pc" addr add "$PC_B" dev eth-b
    # Replies from gx come from outside eth-a's subnet.
    ip netns exec "$lab-pc" bash -c \
        'for f in /proc/sys/net/ipv4/conf/{all,default,eth-a,eth-b}/rp_filter; do echo 0 >"$f"; done'

    local spec name seg cidr brd
    for spec in "${GATEWAY_HOSTS[@]}"; do
        read -r name seg cidr brd <<<"$spec"
        if [ "$seg" = a ]; then attach "$lab" brA "$name" "$name" eth0; else attach "$lab" brB "$name" "$name" eth0; fi
        if [ -n "$brd" ]; then
            ip -n "$lab-$name" addr add "$cidr" broadcast "$brd" dev eth0
            ip -n "$lab-$name" route add "$LAN_A" dev eth0 scope link
            ip -n "$lab-pc" route add "${cidr%/*}/32" dev eth-a scope link
        else
            ip -n "$lab-$name" addr add "$cidr" dev eth0
        fi
    done

    for h in $(host_names); do
        [ -f "$dir/$h.json" ] || continue
        # Receive times on the one monotonic clock let the tests merge the logs in order.
        ip netns exec "$lab-$h" "$gwsim" --config "$dir/$h.json" --apply-address eth0 --log-time \
            >"$dir/$h.log" 2>"$dir/$h.err" </dev/null &
        echo $! >"$dir/$h.pid"
    done
    for h in $(host_names); do
        [ -f "$dir/$h.pid" ] || continue
        wait_serving "$(cat "$dir/$h.pid")" "$dir/$h.err" "$h"
    done
    UP_COMPLETED=1
    trap - EXIT INT TERM HUP
    namespaces_of "$lab"
}

# Sourced by plantlab.sh for its helpers: nothing to run.
[[ "${BASH_SOURCE[0]}" == "$0" ]] || return 0

case "${1:-}" in
    up)
        [ $# -eq 4 ] || die "usage: netlab.sh up LAB STATEDIR GWSIM"
        check_lab_name "$2"
        up "$2" "$3" "$4"
        ;;
    down)
        [ $# -ge 2 ] && [ $# -le 3 ] || die "usage: netlab.sh down LAB [STATEDIR]"
        check_lab_name "$2"
        down "$2" "${3:-}"
        ;;
    hosts)
        printf '%s\n' "${GATEWAY_HOSTS[@]}"
        ;;
    *)
        die "usage: netlab.sh up LAB STATEDIR GWSIM | down LAB [STATEDIR] | hosts"
        ;;
esac
