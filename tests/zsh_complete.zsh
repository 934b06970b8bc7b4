#!/usr/bin/env zsh
# What zsh's own completion offers for a command line: an interactive zsh in
# a pseudo-terminal (zsh/zpty) runs compinit with the folder of the completion
# file on its fpath, gets the line and a Tab, and each match that its
# completion functions add is printed here, one a line.
# Usage: zsh_complete.zsh COMPLETION_FOLDER PROGRAM_FOLDER LINE
emulate -L zsh
zmodload zsh/zpty || exit 1
completion_folder=$1 program_folder=$2 line=$3

zpty shell zsh -f -i || exit 1
zpty -w shell "PS1='' RPS1=''; fpath=(${(q)completion_folder} \$fpath); path=(${(q)program_folder} \$path)"
zpty -w shell 'autoload -Uz compinit && compinit -u -D'
zpty -w shell "zstyle ':completion:*' menu no; zstyle ':completion:*' list-prompt ''"
# Every match added, between markers; a look-up of matches (-O, -A, -D) passes.
# The markers are split in the lines sent, which the terminal shows as typed.
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a hits; local hit
  builtin compadd -A hits "$@"
  for hit in $hits; do print -rn -- "<mat""ch>${hit}</mat""ch>"; done
  builtin compadd "$@"
}'
zpty -w shell 'comppostfuncs=(vaultwell_end); vaultwell_end() { print -rn -- "<e""nd>" }'
zpty -n -w shell "$line"$'\t'

output=
chunk=
start=$SECONDS
while (( SECONDS - start < 30 )); do
  if zpty -rt shell chunk; then
    output+=$chunk
    [[ $output == *'<end>'* ]] && break
  else
    sleep 0.05
  fi
done
zpty -d shell
[[ $output == *'<end>'* ]] || { print -u2 "zsh did not complete: $output"; exit 1; }
while [[ $output =~ '<match>([^<]*)</match>' ]]; do
  print -r -- $match[1]
  output=${output#*</match>}
done
