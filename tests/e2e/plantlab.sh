#!/usr/bin/env bash
# A large plant for the end-to-end tests: one bridge, the program's host and many
# gateway hosts in network namespaces, one lanvero-gwsim each. Built with batched
# ip(8) commands, so that a few hundred hosts are up in seconds; the host's own
# networking is never touched.
#
#   plantlab.sh up LAB STATEDIR GWSIM   STATEDIR/hosts holds one line "NAME ADDRESS/PREFIX"
#                                       per host, the program's host first and named pc;
#                                       every other host runs lanvero-gwsim with
#                                       STATEDIR/NAME.json, logging to STATEDIR/NAME.log
#                                       (telegrams with receive times) and NAME.err,
#                                       its pid in STATEDIR/NAME.pid
#   plantlab.sh loss LAB PERMILLE       the bridge drops that many of every 1000 UDP
#                                       datagrams it forwards, at random (nftables);
#                                       0 drops none
#   plantlab.sh down LAB [STATEDIR]     stop the simulators and remove every namespace
#                                       of LAB
#
# Namespaces are LAB-sw (the bridge), LAB-pc and LAB-NAME. A LAB name of the form
# lvplant-PID-N belongs to process PID; `up` removes such labs whose process is gone.
# Exit code 77: this machine cannot make network namespaces.
set -euo pipefail
# The process and namespace helpers of the small lab.
# shellcheck source=netlab.sh
source "$(dirname "${BASH_SOURCE[0]}")/netlab.sh"

readonly PLANT_START_WAIT_TENTHS=600  # every simulator serving within 60 s, on 2 cores
readonly PLANT_HOST_RE='^[a-z][a-z0-9]{0,9}$'

plant_namespaces() {
    ip netns list 2>/dev/null | awk '{print $1}' | grep -E -- "^$1-" || true
}

# Namespace deletion in one batch; -force goes on past a name already gone.
delete_namespaces() {
    [ $# -gt 0 ] || return 0
    printf 'netns del %s\n' "$@" | ip -force -batch - 2>/dev/null || true
}

plant_down() {
    local lab=$1 dir=${2:-} pids=() pid ns namespaces
    mapfile -t pids < <(state_pids "$dir")
    mapfile -t namespaces < <(plant_namespaces "$lab")
    # Whatever still runs inside the lab, should a pid file be missing.
    for ns in "${namespaces[@]+"${namespaces[@]}"}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do pids+=("$pid"); done
    done
    stop_pids "${pids[@]+"${pids[@]}"}"
    delete_namespaces "${namespaces[@]+"${namespaces[@]}"}"
    mapfile -t namespaces < <(plant_namespaces "$lab")
    if [ ${#namespaces[@]} -gt 0 ]; then
        echo "netlab: could not remove ${namespaces[*]}" >&2
    fi
}

PLANT_LAB=""
PLANT_DIR=""
PLANT_COMPLETED=0

plant_up() {
    local lab=$1 dir=$2 gwsim=$3 name cidr
    [ -d "$dir" ] || die "no state directory: $dir"
    [ -f "$dir/hosts" ] || die "no host list: $dir/hosts"
    [ -x "$gwsim" ] || die "not an executable: $gwsim"
    command -v ip >/dev/null || die "iproute2 (ip) is not installed"
    sweep_stale lvplant plant_down

    local names=() cidrs=()
    while read -r name cidr; do
        [ -n "$name" ] || continue
        [[ "$name" =~ $PLANT_HOST_RE ]] || die "not a host name: $name"
        [[ "$cidr" =~ ^[0-9.]+/[0-9]+$ ]] || die "not an address with prefix: $cidr"
        names+=("$name")
        cidrs+=("$cidr")
    done <"$dir/hosts"
    [ "${#names[@]}" -ge 2 ] && [ "${names[0]}" = pc ] || die "$dir/hosts must start with pc and name a gateway host"

    PLANT_LAB=$lab
    PLANT_DIR=$dir
    trap 'if [ "$PLANT_COMPLETED" != 1 ]; then plant_down "$PLANT_LAB" "$PLANT_DIR"; fi' EXIT
    trap 'exit 1' INT TERM HUP

    add_switch_namespace "$lab" "$dir"
    printf 'netns add %s\n' "${names[@]/#/$lab-}" | ip -batch -

    # The bridge and one veth pair per host, the host end named eth0 in its namespace.
    {
        echo "link set lo up"
        echo "link add br0 type bridge"
        echo "link set br0 up"
        for name in "${names[@]}"; do
            echo "link add p$name type veth peer name eth0 netns $lab-$name"
            echo "link set p$name master br0"
            echo "link set p$name up"
        done
    } | ip -n "$lab-sw" -batch -

    local i
    for i in "${!names[@]}"; do
        printf 'link set lo up\nlink set eth0 up\naddr add %s dev eth0\n' "${cidrs[$i]}" |
            ip -n "$lab-${names[$i]}" -batch -
    done

    for name in "${names[@]:1}"; do
        [ -f "$dir/$name.json" ] || die "no description: $dir/$name.json"
        ip netns exec "$lab-$name" "$gwsim" --config "$dir/$name.json" --log-time \
            >"$dir/$name.log" 2>"$dir/$name.err" </dev/null &
        echo $! >"$dir/$name.pid"
    done

    # Every simulator serving, or the first that ended named.
    local waiting=("${names[@]:1}") tenths
    for ((tenths = 0; tenths < PLANT_START_WAIT_TENTHS && ${#waiting[@]} > 0; ++tenths)); do
        local still=()
        for name in "${waiting[@]}"; do
            if grep -q 'ports 30718 and 15556' "$dir/$name.err" 2>/dev/null; then continue; fi
            if process_ended "$(cat "$dir/$name.pid")"; then
                die "lanvero-gwsim on $name ended: $(tr '\n' ' ' <"$dir/$name.err")"
            fi
            still+=("$name")
        done
        waiting=("${still[@]+"${still[@]}"}")
        [ ${#waiting[@]} -eq 0 ] || sleep 0.1
    done
    [ ${#waiting[@]} -eq 0 ] ||
        die "${#waiting[@]} simulators not serving within $((PLANT_START_WAIT_TENTHS / 10)) s, first ${waiting[0]}"
    PLANT_COMPLETED=1
    trap - EXIT INT TERM HUP
}

plant_loss() {
    local lab=$1 permille=$2
    [[ "$permille" =~ ^[0-9]{1,3}$ ]] && [ "$permille" -le 1000 ] || die "not a per mille: $permille"
    ns_exists "$lab-sw" || die "no such lab: $lab"
    command -v nft >/dev/null || die "nftables (nft) is not installed"
    ip netns exec "$lab-sw" nft delete table bridge lanvero_loss 2>/dev/null || true
    [ "$permille" -gt 0 ] || return 0
    ip netns exec "$lab-sw" nft -f - <<EOF
table bridge lanvero_loss {
    chain forward_loss {
        type filter hook forward priority 0; policy accept;
        meta l4proto udp numgen random mod 1000 < $permille counter drop
    }
}
EOF
}

case "${1:-}" in
    up)
        [ $# -eq 4 ] || die "usage: plantlab.sh up LAB STATEDIR GWSIM"
        check_lab_name "$2"
        plant_up "$2" "$3" "$4"
        ;;
    loss)
        [ $# -eq 3 ] || die "usage: plantlab.sh loss LAB PERMILLE"
        check_lab_name "$2"
        plant_loss "$2" "$3"
        ;;
    down)
        [ $# -ge 2 ] && [ $# -le 3 ] || die "usage: plantlab.sh down LAB [STATEDIR]"
        check_lab_name "$2"
        plant_down "$2" "${3:-}"
        ;;
    *)
        die "usage: plantlab.sh up LAB STATEDIR GWSIM | loss LAB PERMILLE | down LAB [STATEDIR]"
        ;;
esac
