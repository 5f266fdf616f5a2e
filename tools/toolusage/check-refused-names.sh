#!/bin/sh
# check-refused-names.sh [--after TEXT] [--alone] ROW...: each ROW is "TOOL ARG..." with "@IN@" for
# a file or folder name holding a line break and an escape byte (a regular
# file of eight bytes of text that no tool takes; a folder, "@DIR@", or no
# file at all, "@NONE@"); "@OUT@" is an output name in a scratch folder.
# The tool must fail, show the name escaped on one
# line of standard error (behind TEXT, with --after) and write no raw
# escape byte there. With --alone that line is all it writes: standard
# output stays empty and standard error holds no other line.
set -u
. "$(dirname "$0")/row-words.sh"
after=
alone=
if [ "${1:-}" = --after ]; then
  after=$2
  shift 2
fi
if [ "${1:-}" = --alone ]; then
  alone=1
  shift
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
odd=$(printf '%s/odd\n\033name' "$work")
shown=$(printf '%s/odd\\n\\x1bname' "$work")
esc=$(printf '\033')
failed=0
for row in "$@"; do
  rm -rf "$odd"
  case $row in
    *@DIR@*) mkdir "$odd" ;;
    *@NONE@*) ;;
    *) printf 'garbage\n' > "$odd" ;;
  esac
  # shellcheck disable=SC2086
  set -- $(row_words "$row")
  n=$#
  while [ "$n" -gt 0 ]; do
    a=$(row_word "$1")
    shift
    for mark in @IN@ @DIR@ @NONE@; do
      case $a in *$mark*) a=${a%%"$mark"*}$odd${a#*"$mark"} ;; esac
    done
    [ "$a" = "@OUT@" ] && a=$work/output
    set -- "$@" "$a"
    n=$((n - 1))
  done
  "$@" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  if [ "$status" -eq 0 ] || ! grep -qF "$after$shown" "$work/err" || grep -q "$esc" "$work/err"; then
    printf 'FAIL %s: status %s, standard error:\n' "$row" "$status"
    head -c 400 "$work/err"
    failed=1
  elif [ -n "$alone" ] && { [ -s "$work/out" ] || [ "$(wc -l < "$work/err")" -ne 1 ]; }; then
    printf 'FAIL %s: not one line alone; standard output, then standard error:\n' "$row"
    head -c 400 "$work/out"
    head -c 400 "$work/err"
    failed=1
  else
    printf 'ok %s\n' "$row"
  fi
done
exit $failed
