#!/bin/sh
# check-inputs.sh ROW...: each ROW is "LIMIT TOOL ARG..." with one ARG "@IN@"
# ("@@IN@": a list file argument, @ and the input)
# (and maybe "@OUT@", a folder to write in that must stay empty).
# The tool is run with @IN@ standing for a FIFO (no writer), /dev/zero, a
# folder and (unless LIMIT is "-") a sparse file of LIMIT + 1 bytes: each must
# end by itself with status 2 and one line on standard error naming the input
# and why ("not a regular file", "larger than LIMIT bytes"). A guard of 60 s
# turns a hang into a failure instead of stopping the whole run.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/fifo"
mkdir "$work/folder"
failed=0
for row in "$@"; do
  # shellcheck disable=SC2086
  set -- $row
  limit=$1
  shift
  name="$(basename "$1") $(echo "$*" | sed 's/^[^ ]* //')"
  inputs="$work/fifo /dev/zero $work/folder"
  if [ "$limit" != "-" ]; then
    truncate -s $((limit + 1)) "$work/big"
    inputs="$inputs $work/big"
  fi
  for input in $inputs; do
    args=""
    for a in "$@"; do
      [ "$a" = "@IN@" ] && a=$input
      [ "$a" = "@@IN@" ] && a=@$input
      [ "$a" = "@OUT@" ] && a=$work/written
      args="$args $a"
    done
    # shellcheck disable=SC2086
    timeout $((60 * ${KX_TEST_TIME_FACTOR:-1})) $args > "$work/out" 2> "$work/err" < /dev/null
    status=$?
    why="not a regular file"
    [ "$input" = "$work/big" ] && why="larger than $limit bytes"
    lines=$(wc -l < "$work/err")
    if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF "$input: $why" "$work/err"; then
      echo "FAIL $name on $input: status $status, $lines lines on stderr:"
      head -c 400 "$work/err"
      failed=1
    elif [ -e "$work/written" ]; then
      echo "FAIL $name on $input: wrote $work/written"
      failed=1
    else
      echo "ok $name on $input"
    fi
  done
  rm -f "$work/big"
done
exit $failed
