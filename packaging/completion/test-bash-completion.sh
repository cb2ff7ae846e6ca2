#!/usr/bin/env bash
# Runs the bash completion of lanvero for a few partial command lines and checks
# what it offers. Argument: the completion file.
set -u
source /usr/share/bash-completion/bash_completion
source "$1"

status=0
# expect "WORDS ..." "OFFERS": the last word is the one being completed.
expect() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lanvero lanvero "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    if [[ "$got" != "$2 " ]]; then
        echo "completion of '$1': expected '$2', got '$got'" >&2
        status=1
    fi
}

expect "lanvero " "apply diff export reset-ip search set show watch"
expect "lanvero se" "search set"
expect "lanvero search --format j" "json"
expect "lanvero export out.tsv --format " "csv json tsv"
expect "lanvero set 02-4C-56-00-01-01 --mode udp-" "udp-active udp-passive"
expect "lanvero --edition tavrixgw" "tavrixgwadmin tavrixgwconfig"
expect "lanvero search --edition feldoconfig --seq" "--sequential"
expect "lanvero apply --dr" "--dry-run"
expect "lanvero reset-ip --no-j" "--no-journal"
expect "lanvero search --w" "--wide"
expect "lanvero watch --p" "--password-file --period"
expect "lanvero diff plant.json --format " "json table"
expect "lanvero apply plant.json --format " "json text"
expect "lanvero reset-ip 02-4C-56-00-01-01 dhcp --f" "--format"
expect "lanvero show --targets 10.0.0.0/28 --no-b" "--no-broadcast"
[ "$status" -eq 0 ] && echo "bash completion: every offer as expected"
exit "$status"
