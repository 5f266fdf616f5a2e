#!/bin/sh
# check-output-switches.sh ROW...: each ROW is "TOOL ARG..." with "@SW@" where
# an output path stands. Given a mistyped switch there ("--o1", "--o2", ...),
# the tool must answer a wrong call (status 2, its usage on standard error)
# and write nothing. A ROW holding "@--@" is run once more with "--" in that
# place: the switch is then a path like any other, and the tool makes it
# (status 0). Runs in an empty folder. "@IN@" is a folder of small inputs:
# events.txt (collision event lines) and masks.txt (a collision mask).
set -u
. "$(dirname "$0")/row-words.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/in"
printf '3: 4, 5\n' > "$work/in/events.txt"
printf 'sprite 2\n#.\n.#\n' > "$work/in/masks.txt"
cd "$work/run" || exit 1
failed=0
n=0

# run ENDS SWITCH TOOL ARG...: the tool with @SW@ put in its arguments, and
# @--@ put as "--" (ENDS "yes") or left out.
run() {
  ends=$1 switch=$2
  shift 2
  count=$#
  while [ "$count" -gt 0 ]; do
    a=$(row_word "$1")
    shift
    count=$((count - 1))
    case $a in
      @IN@*) set -- "$@" "$work/in${a#@IN@}" ;;
      @SW@) set -- "$@" "$switch" ;;
      @--@) [ "$ends" = yes ] && set -- "$@" "--" ;;
      *) set -- "$@" "$a" ;;
    esac
  done
  timeout $((60 * ${KX_TEST_TIME_FACTOR:-1})) "$@" > "$work/out" 2> "$work/err" < /dev/null
}

# report BAD GOOD: a FAIL line saying BAD (with standard error) when BAD is
# not empty, else an ok line saying GOOD; the folder is emptied after.
report() {
  if [ -n "$1" ]; then
    printf 'FAIL %s %s; standard error:\n' "$name" "$1"
    head -c 300 "$work/err"
    echo
    failed=1
  else
    printf 'ok %s %s\n' "$name" "$2"
  fi
  rm -rf ./* ./.[!.]* 2>/dev/null
}

for row in "$@"; do
  n=$((n + 1))
  switch=--o$n
  # shellcheck disable=SC2086
  set -- $(row_words "$row")
  name="$(basename "$1") $(echo "$*" | sed -e 's/^[^ ]* //' -e 's/@--@ //' -e "s/@SW@/$switch/")"
  "$(row_word "$1")" --help > "$work/usage" 2>&1
  # shellcheck disable=SC2086
  run no "$switch" $(row_words "$row")
  status=$? left=$(ls -A) bad=
  if [ "$status" -ne 2 ] || ! cmp -s "$work/usage" "$work/err" || [ -n "$left" ]; then
    bad="status $status, wrote \"$left\""
  fi
  report "$bad" "a wrong call"
  case $row in *@--@*) ;; *) continue ;; esac
  # shellcheck disable=SC2086
  run yes "$switch" $(row_words "$row")
  status=$? bad=
  [ "$status" -ne 0 ] || [ ! -e "./$switch" ] && bad="after --: status $status, \"$switch\" not made"
  report "$bad" "after --: a path"
done
exit $failed
