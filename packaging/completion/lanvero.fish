# fish completion for lanvero(1)

set -l commands search show set reset-ip export apply diff watch
set -l editions tavrixgwadmin dorvalconfig tavrixgwconfig brisaconfig cendoconfig eskarconfig feldoconfig garnoconfig

complete -c lanvero -f
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a search -d "every gateway that answers"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a show -d "one gateway's settings"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a set -d "change a gateway's settings"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a reset-ip -d "a new address by MAC"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a export -d "write the gateway list to a file"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a apply -d "set every gateway of a file"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a diff -d "compare the plant with an export"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -a watch -d "watch the plant for changes"
complete -c lanvero -n "not __fish_seen_subcommand_from $commands" -l version -d "print the version"

complete -c lanvero -l help -d "usage"
complete -c lanvero -l broadcast -x -d "search at this address"
complete -c lanvero -l edition -x -a "$editions" -d "whose profile, type filter and rules apply"
complete -c lanvero -l password-file -r -F -d "the configuration password from a file"
complete -c lanvero -l lang -x -a "de en" -d "language of messages and tables"
complete -c lanvero -l sequential -d "read the gateways one after the other"
complete -c lanvero -l targets -x -d "also ask these addresses or ranges by unicast"
complete -c lanvero -l no-broadcast -d "ask the targets only"
complete -c lanvero -l search-ms -x -d "take search replies for this many milliseconds"
complete -c lanvero -l expect -x -d "end once this many gateways are read"

complete -c lanvero -n "__fish_seen_subcommand_from search" -l format -x -a "table json csv"
complete -c lanvero -n "__fish_seen_subcommand_from show" -l format -x -a "table json csv"
complete -c lanvero -n "__fish_seen_subcommand_from export" -l format -x -a "tsv csv json"
complete -c lanvero -n "__fish_seen_subcommand_from diff watch" -l format -x -a "table json"
complete -c lanvero -n "__fish_seen_subcommand_from watch" -l period -x -d "seconds between searches"
complete -c lanvero -n "__fish_seen_subcommand_from export apply diff" -F

set -l s "__fish_seen_subcommand_from set"
complete -c lanvero -n $s -l ip -x -a dhcp -d "new address, or dhcp"
complete -c lanvero -n $s -l mask -x -d "subnet mask"
complete -c lanvero -n $s -l gateway -x -a none -d "default gateway, or none"
complete -c lanvero -n $s -l mode -x -a "tcp-server tcp-client udp-active udp-passive" -d "communication mode"
complete -c lanvero -n $s -l port -x -d "network port"
complete -c lanvero -n $s -l remote -x -d "remote IP address"
complete -c lanvero -n $s -l allowed-mask -x -d "mask of allowed IP addresses"
complete -c lanvero -n $s -l baud -x -a "300 600 1200 2400 4800 9600 19200 38400 57600 115200 230400 460800 921600"
complete -c lanvero -n $s -l data-bits -x -a "7 8"
complete -c lanvero -n $s -l stop-bits -x -a "1 2"
complete -c lanvero -n $s -l parity -x -a "none even odd"
complete -c lanvero -n $s -l flow -x -a "none hardware"
complete -c lanvero -n $s -l oem -x -d "admin edition: write the OEM information"
complete -c lanvero -n "__fish_seen_subcommand_from set apply" -l dry-run -d "print the telegrams and send nothing"
complete -c lanvero -n "__fish_seen_subcommand_from set apply" -l lock -d "lock with the password"
complete -c lanvero -n "__fish_seen_subcommand_from set apply" -l unlock -d "lift the lock"
complete -c lanvero -n "__fish_seen_subcommand_from set apply" -l no-verify -d "do not read back"
complete -c lanvero -n "__fish_seen_subcommand_from set apply reset-ip" -l no-journal -d "write without the write journal"
complete -c lanvero -n "__fish_seen_subcommand_from search" -l wide -d "every column, also on a terminal"
