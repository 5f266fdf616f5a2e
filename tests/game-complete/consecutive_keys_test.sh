#!/bin/sh
# Key lines in consecutive steps, played by the bundle's program headless and
# by gamesim: the program takes a key or button line one frame after its step
# when the step before it holds one too, gamesim in its step. So the
# program's summary is gamesim's of the same script with each such line
# moved a step on, and not gamesim's of the script as written (once the two
# take them alike, this test and docs/game-test-switches.md say otherwise).
# Arguments: PROGRAM GAMESIM SCRIPT (one line a step).
set -u
program=$1 gamesim=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-consecutive.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/program_run.sh"
play_program "$work" "$program" "$script" ||
  fail "the program failed: $(tail -3 "$work/err.txt")"
# The script as the program takes it: a key or button line whose step
# follows a step with one goes a step on.
awk '$1 ~ /^[0-9]+$/ && $2 ~ /^(keydown|keyup|mousedown|mouseup)$/ {
       step = $1; if ((step - 1) in input) $1 = step + 1; input[step] = 1 }
     { print }' "$script" > "$work/taken.script"
cmp -s "$script" "$work/taken.script" && fail "$script has no key lines in consecutive steps"
"$gamesim" --keys "$work/taken.script" --trace > "$work/taken.trace" || fail "gamesim failed"
"$gamesim" --keys "$script" --trace > "$work/written.trace" || fail "gamesim failed"
cmp -s "$work/taken.trace" "$work/program.trace" ||
  fail "the program's summary is not gamesim's with the later lines a step on: $(diff "$work/taken.trace" "$work/program.trace" | head -6)"
cmp -s "$work/written.trace" "$work/program.trace" &&
  fail "the program takes consecutive key lines as gamesim does now: say so in docs/game-test-switches.md and here"
echo "consecutive keys: the program's summary ($(wc -l < "$work/program.trace") lines) is gamesim's with $(diff "$script" "$work/taken.script" | grep -c '^>') lines a step on"
