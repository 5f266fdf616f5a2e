#!/bin/sh
# Key lines in consecutive steps, played by the bundle's program headless and
# by gamesim: each line acts in its step in both (the window takes one input
# event a turn, and the one a line of the next step queues is taken in that
# step's turn), so the two summaries are equal line for line.
# Arguments: PROGRAM GAMESIM SCRIPT (one line a step, some in consecutive
# steps).
set -u
program=$1 gamesim=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-consecutive.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
awk '$1 ~ /^[0-9]+$/ && $2 ~ /^(keydown|keyup|mousedown|mouseup)$/ { if (($1 - 1) in input) n++; input[$1] = 1 }
     END { exit n < 2 }' "$script" || fail "$script has fewer than two key lines right after another"
. "$(dirname "$0")/program_run.sh"
play_program "$work" "$program" "$script" ||
  fail "the program failed: $(tail -3 "$work/err.txt")"
"$gamesim" --keys "$script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
cmp -s "$work/gamesim.trace" "$work/program.trace" ||
  fail "the program's summary is not gamesim's: $(diff "$work/gamesim.trace" "$work/program.trace" | head -6)"
echo "consecutive keys: the program's summary is gamesim's ($(wc -l < "$work/program.trace") lines)"
