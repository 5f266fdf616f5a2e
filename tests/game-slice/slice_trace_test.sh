#!/bin/sh
# The bundle's program under the test switches (headless, fake clock) plays
# the slice's key script and writes its frame summary (KXGAME_TEST_TRACE);
# gamesim plays the same script on the same content pack. The two read the
# same, line for line, over the whole script: the road from the title to room
# 131 (Return at step 20, the 36 fade frames, room 131 named on frame 57), the
# walk to the column that hides the actor, around it, the strike and the kill
# (frame 200) and the strikes that follow; the facing on frame 58 too, aimed
# at the point the level control's create takes from the display's size
# until its first draw (gamesim has the program's sizes).
# Arguments: PROGRAM GAMESIM SCRIPT.
set -u
program=$1 gamesim=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/slice-trace.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/home"
(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" ALSOFT_DRIVERS=null KXGAME_HEADLESS=1 \
  KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 KXGAME_TEST_SCRIPT="$script" \
  KXGAME_TEST_TRACE=program.trace "$program" > program.out 2>&1) || fail "the program failed: $(tail -5 "$work/program.out")"
"$gamesim" --keys "$script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
grep -q '^57 room 131 ' "$work/program.trace" || fail "the program does not name room 131 on frame 57: $(head -5 "$work/program.trace")"
# Fields: 1 frame, 5 g105, 11 g76, 13 x, 17 facing, 20 actors, 24 popups.
# The kill scores 200 x (1 + 2) with the multiplier at 2 (the actor has
# just seen the player). (An exit in the main
# rule still runs END, whose own exit decides the status: the check is kept in
# a variable.)
awk '$1 == 200 { ok = ($5 == 600 && $11 == 1 && $20 == 0 && $24 == 1); exit } END { exit !ok }' \
  "$work/program.trace" || fail "the program's frame 200 is not the kill of 600 (one kill, no actor, one popup): $(grep -E '^(199|200|201) ' "$work/program.trace")"
cmp -s "$work/program.trace" "$work/gamesim.trace" ||
  fail "the program and gamesim differ: $(diff "$work/gamesim.trace" "$work/program.trace")"
echo "slice trace: the program and gamesim agree over the whole script ($(wc -l < "$work/program.trace") lines)"
