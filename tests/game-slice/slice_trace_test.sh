#!/bin/sh
# The bundle's program under the test switches (headless, fake clock) plays
# the slice's key script and writes its frame summary (KXGAME_TEST_TRACE);
# gamesim plays the same script on the same content pack. The road from the
# title to room 131 (Return at step 20, the 36 fade frames, room 131 named on
# frame 57) reads the same in both, line for line, and room 131 opens with the
# player and the actor in place in both.
# Arguments: PROGRAM GAMESIM SCRIPT.
set -u
program=$1 gamesim=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/slice-trace.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/home"
(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" ALSOFT_DRIVERS=null KXGAME_HEADLESS=1 \
  KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 KXGAME_TEST_FRAMES=60 KXGAME_TEST_SCRIPT="$script" \
  KXGAME_TEST_TRACE=program.trace "$program" > program.out 2>&1) || fail "the program failed: $(tail -5 "$work/program.out")"
"$gamesim" --keys "$script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
road() { awk '$1 <= 57' "$1"; }
road "$work/program.trace" > "$work/program.road"
road "$work/gamesim.trace" > "$work/gamesim.road"
grep -q '^57 room 131 ' "$work/program.road" || fail "the program does not name room 131 on frame 57: $(cat "$work/program.road")"
cmp -s "$work/program.road" "$work/gamesim.road" ||
  fail "the title's road differs: $(diff "$work/gamesim.road" "$work/program.road")"
# Frame 58 (the facing follows the pointer, which the two place apart before
# the script's first mouse line, so it is left out).
opening() { awk '$1 == 58 { $17 = "-"; print }' "$1"; }
[ "$(opening "$work/program.trace")" = "$(opening "$work/gamesim.trace")" ] ||
  fail "room 131 opens otherwise: $(opening "$work/gamesim.trace") / $(opening "$work/program.trace")"
echo "slice trace: the program and gamesim agree from the title to room 131"
