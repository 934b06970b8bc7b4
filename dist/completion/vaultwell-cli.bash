# bash completion for vaultwell-cli: commands, options, option values and slot ids.

_vaultwell_cli_slots()
{
    local i
    for ((i = 1; i <= 48; i++)); do printf 'data_%d\n' "$i"; done
    for ((i = 1; i <= 5; i++)); do printf 'payment_options_%d\n' "$i"; done
    for ((i = 1; i <= 4; i++)); do printf 'address_box_%d\n' "$i"; done
}

_vaultwell_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="check backup export import generate list show clip report"
    local with_value="--folder --format --output --option --length --field --timeout --breached"
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}

    case $prev in
        --folder)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --output | --breached)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --format)
            COMPREPLY=($(compgen -W "csv json" -- "$cur"))
            return ;;
        --option)
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
            return ;;
        --length | --timeout)
            return ;;
        --field)
            COMPREPLY=($(compgen -W "fe_name username password ref_1 ref_2 card_number name_on_card
                                     expiry_date line_1 line_2 city district state pin_code" -- "$cur"))
            return ;;
    esac

    local options
    case $command in
        check) options="--folder" ;;
        backup) options="--folder --force" ;;
        export) options="--folder --format --output --force" ;;
        import) options="--folder --format --partial" ;;
        generate) options="--option --length" ;;
        list) options="--folder --all" ;;
        show) options="--folder --show-password --field" ;;
        clip) options="--folder --field --timeout" ;;
        report) options="--folder --breached" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        return
    fi

    # Which positional argument the word is: options and their values do not count.
    local i position=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [[ " $with_value " == *" ${COMP_WORDS[i]} "* ]]; then
            ((i++))
        elif [[ ${COMP_WORDS[i]} != -* ]]; then
            ((position++))
        fi
    done
    case $command:$position in
        show:1 | clip:1)
            COMPREPLY=($(compgen -W "$(_vaultwell_cli_slots)" -- "$cur")) ;;
        backup:0 | import:1)
            COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}

complete -F _vaultwell_cli vaultwell-cli
