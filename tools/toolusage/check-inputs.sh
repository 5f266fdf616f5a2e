#!/bin/sh
# check-inputs.sh ROW...: each ROW is "LIMIT TOOL ARG..." with one ARG holding
# "@IN@" ("@@IN@": a list file argument, @ and the input; "NAME=@IN@": a
# named input)
# named input; "@IN:PATH@": a folder holding the input as PATH, which is then
# named as that folder's PATH and never given an odd name)
# (and maybe "@OUT@", a folder to write in that must stay empty). LIMIT
# ",folders" (such as "-,folders"): a folder is an input the tool takes, and
# is not tried.
# The tool is run with @IN@ standing for a FIFO (no writer), /dev/zero, a
# folder and (unless LIMIT is "-") a sparse file of LIMIT + 1 bytes: each must
# end by itself with status 2 and one line on standard error naming the input
# and why ("not a regular file", "larger than LIMIT bytes"); so must a FIFO
# whose name holds a line break and an escape byte, named escaped. A guard of 60 s
# turns a hang into a failure instead of stopping the whole run.
set -u
. "$(dirname "$0")/row-words.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/fifo"
mkdir "$work/folder"
# A FIFO whose name holds a line break and an escape byte: the refusal names
# it escaped, on one line.
odd=$(printf '%s/odd\n\033name' "$work")
mkfifo "$odd"
oddShown=$(printf '%s/odd\\n\\x1bname' "$work")
failed=0

# run INPUT TOOL ARG...: the tool with @IN@ (and @OUT@) put in its arguments.
run() {
  input=$1
  shift
  n=$#
  while [ "$n" -gt 0 ]; do
    a=$(row_word "$1")
    shift
    case $a in
      *@IN@*) a="${a%%@IN@*}$input${a#*@IN@}" ;;
      @IN:*@) a=$work/placed ;;
    esac
    [ "$a" = "@OUT@" ] && a=$work/written
    set -- "$@" "$a"
    n=$((n - 1))
  done
  timeout $((60 * ${KX_TEST_TIME_FACTOR:-1})) "$@" > "$work/out" 2> "$work/err" < /dev/null
}

for row in "$@"; do
  # shellcheck disable=SC2086
  set -- $(row_words "$row")
  limit=${1%,folders}
  folders=${1#"$limit"}
  shift
  name="$(basename "$1") $(echo "$*" | sed 's/^[^ ]* //')"
  # The path inside a folder where the input is placed, if one is asked for.
  placed=$(printf '%s\n' "$@" | sed -n 's/^@IN:\(.*\)@$/\1/p')
  for kind in fifo zero folder big odd; do
    why="not a regular file"
    case $kind in
      fifo) input=$work/fifo shown=$input ;;
      zero) input=/dev/zero shown=$input ;;
      folder)
        [ -n "$folders" ] && continue
        input=$work/folder shown=$input ;;
      big)
        [ "$limit" = "-" ] && continue
        truncate -s $((limit + 1)) "$work/big"
        input=$work/big shown=$input why="larger than $limit bytes" ;;
      odd)
        [ -n "$placed" ] && continue
        input=$odd shown=$oddShown ;;
    esac
    if [ -n "$placed" ]; then
      # The input itself at PATH in the folder: a FIFO, a link to the device,
      # a folder, the big file.
      rm -rf "$work/placed"
      mkdir -p "$(dirname "$work/placed/$placed")"
      shown=$work/placed/$placed
      case $kind in
        fifo) mkfifo "$shown" ;;
        zero) ln -s /dev/zero "$shown" ;;
        folder) mkdir "$shown" ;;
        big) mv "$work/big" "$shown" ;;
      esac
    fi
    run "$input" "$@"
    status=$?
    lines=$(wc -l < "$work/err")
    if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF "$shown: $why" "$work/err"; then
      printf 'FAIL %s on %s: status %s, %s lines on stderr:\n' "$name" "$shown" "$status" "$lines"
      head -c 400 "$work/err"
      failed=1
    elif [ -e "$work/written" ]; then
      printf 'FAIL %s on %s: wrote %s\n' "$name" "$shown" "$work/written"
      failed=1
    else
      printf 'ok %s on %s\n' "$name" "$shown"
    fi
  done
  rm -rf "$work/big" "$work/placed"
done
exit $failed
