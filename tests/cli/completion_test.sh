#!/usr/bin/env bash
# The bash completion of cirvo-cli, its function called as bash calls it: every command that
# `cirvo-cli --help` lists, every option of every command's help, the slots of --set, the
# listing kinds, and file names by extension, in "--option value" and "--option=value" form.
# Usage: completion_test.sh CIRVO_CLI COMPLETION_FILE
set -uo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
completion=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load"; exit 1; }
[ "$(complete -p cirvo-cli 2>/dev/null)" = "complete -F _cirvo_cli cirvo-cli" ] ||
  fail "no completion registered for cirvo-cli: $(complete -p cirvo-cli 2>&1)"

work=$(mktemp -d "${TMPDIR:-/tmp}/cirvo_completion_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir circuits
touch a.ckt b.CKT notes.txt plot.png deck.cir data.csv circuits/c.ckt "with space.ckt"

# The words bash hands a completion function for a line with the cursor at its end: split at
# blanks, every "=" a word of its own, an empty last word after a blank.
completions() {  # line -> the sorted candidates, one a line
  local line="$cli $1" token
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMP_WORDS=()
  read -ra tokens <<<"$line"
  for token in "${tokens[@]}"; do
    while [[ $token == *=* ]]; do
      [ -n "${token%%=*}" ] && COMP_WORDS+=("${token%%=*}")
      COMP_WORDS+=("=")
      token=${token#*=}
    done
    [ -n "$token" ] && COMP_WORDS+=("$token")
  done
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  _cirvo_cli cirvo-cli "$cur" "$prev"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect() {  # line, then the expected candidates
  local line=$1
  shift
  local want got
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  got=$(completions "$line")
  [ "$got" = "$want" ] || fail "'cirvo-cli $line' completes to [$(echo $got)], want [$(echo $want)]"
}
offers() {  # line, candidate: the candidate is among the completions
  completions "$1" | grep -qxF -- "$2" || fail "'cirvo-cli $1' does not offer '$2'"
}

# Every command the tool lists, at the first word and after help.
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}')
[ "$(echo "$commands" | wc -w)" -ge 8 ] || fail "too few commands in --help: $commands"
for command in $commands; do
  offers "" "$command"
  offers "${command:0:2}" "$command"
  offers "help " "$command"
done
offers "" --version
offers "-" --help
expect "ti" time
expect "help ti" time
expect "help time " ""
expect "nosuchcommand " ""

# Every option in every command's help (aliases such as "--tran, --ac" too), and --help.
for command in $commands; do
  offers "$command a.ckt -" --help
  for option in $("$cli" help "$command" | sed -n '/^Options:/,/^$/p' |
                  grep -oE '^  -[^ ]+(, -[^ ]+)*' | tr -d ','); do
    offers "$command a.ckt -" "$option"
    offers "$command -" "$option"
  done
done
expect "time a.ckt --ex" --exact-switching
expect "spice a.ckt --" --tran --ac --held --passes --set --force --help
expect "spice a.ckt -o" -o

# Circuit files (and folders) where a circuit is asked for; other files where they are.
expect "time " a.ckt b.CKT "with space.ckt" circuits
expect "check circuits/" circuits/c.ckt
expect "save a.ckt " a.ckt b.CKT "with space.ckt" circuits
expect "save a.ckt b.ckt " ""
expect "time a.ckt --png " plot.png circuits
expect "time a.ckt --png=" plot.png circuits
expect "freq a.ckt --csv " data.csv circuits
expect "freq a.ckt --csv=d" data.csv
expect "spice a.ckt -o " deck.cir circuits
# The listing kinds: the ones there always were, and all that the usage line names.
for kind in net sorted state debug switch \
            $("$cli" help list | sed -n 's/^usage: cirvo-cli list [^ ]* //p' | tr '|' ' '); do
  offers "list a.ckt " "$kind"
  offers "list a.ckt ${kind:0:1}" "$kind"
done
completions "list a.ckt " | grep -q '\.ckt$' && fail "circuit files offered as a listing kind"
expect "list a.ckt de" debug
# Values to type: nothing offered.
expect "time a.ckt --passes " ""
expect "time a.ckt --set 7=" ""
expect "time a.ckt --set=7=1" ""
# Options and their arguments do not count as positional arguments.
expect "time --csv data.csv --passes 3 --set 1=2 --set=3=4 " a.ckt b.CKT "with space.ckt" circuits
expect "time --csv=data.csv a.ckt " ""

# The slots of --set, as the help gives their range.
slots=()
for ((slot = 0; slot <= 30; slot++)); do slots+=("$slot="); done
for command in time freq spice; do
  expect "$command a.ckt --set " "${slots[@]}"
  expect "$command a.ckt --set=" "${slots[@]}"
done
expect "time a.ckt --set 2" 2= 20= 21= 22= 23= 24= 25= 26= 27= 28= 29=
expect "time a.ckt --set=3" 3= 30=

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "completion checked: $(echo "$commands" | wc -w) commands"
