# bash completion for lanvero(1)

_lanvero() {
    local cur prev words cword
    _init_completion || return

    local commands="search show set reset-ip export apply diff watch"
    local common="--broadcast --edition --password-file --lang --sequential --targets --no-broadcast
        --search-ms --expect --help"
    local editions="tavrixgwadmin dorvalconfig tavrixgwconfig brisaconfig cendoconfig
        eskarconfig feldoconfig garnoconfig"

    # The values each option takes.
    local -A values=(
        [--mode]="tcp-server tcp-client udp-active udp-passive"
        [--parity]="none even odd"
        [--flow]="none hardware"
        [--data-bits]="7 8"
        [--stop-bits]="1 2"
        [--baud]="300 600 1200 2400 4800 9600 19200 38400 57600 115200 230400 460800 921600"
        [--lang]="de en"
        [--edition]="$editions"
        [--ip]="dhcp"
        [--gateway]="none"
    )
    case $prev in
        --format)
            local formats="table json csv"
            [[ " ${words[*]} " == *" export "* ]] && formats="tsv csv json"
            [[ " ${words[*]} " == *" diff "* || " ${words[*]} " == *" watch "* ]] &&
                formats="table json"
            [[ " ${words[*]} " == *" set "* || " ${words[*]} " == *" apply "* ||
                " ${words[*]} " == *" reset-ip "* ]] && formats="text json"
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return ;;
        --password-file)
            _filedir
            return ;;
        --broadcast | --mask | --port | --remote | --allowed-mask | --oem | --targets | \
            --search-ms | --expect | --period)
            return ;;
    esac
    if [[ -n ${values[$prev]+set} ]]; then
        COMPREPLY=($(compgen -W "${values[$prev]}" -- "$cur"))
        return
    fi

    # The command is the first word that is no option and no option's value.
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --broadcast | --edition | --password-file | --lang | --format | --mode | --parity | \
                --flow | --data-bits | --stop-bits | --baud | --ip | --mask | --gateway | \
                --port | --remote | --allowed-mask | --oem | --targets | --search-ms | --expect | \
                --period)
                ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--help --version $common" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options="$common"
    case $command in
        search) options+=" --format --wide" ;;
        show) options+=" --format" ;;
        set)
            options+=" --ip --mask --gateway --mode --port --remote --allowed-mask --baud
                --data-bits --stop-bits --parity --flow --oem --no-verify --dry-run --no-journal --lock --unlock
                --format" ;;
        reset-ip) options+=" --no-journal --format" ;;
        export) options+=" --format" ;;
        apply) options+=" --dry-run --no-verify --no-journal --lock --unlock --format" ;;
        diff) options+=" --format" ;;
        watch) options+=" --format --period" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command == export || $command == apply || $command == diff ]]; then
        _filedir
    fi
} &&
    complete -F _lanvero lanvero
