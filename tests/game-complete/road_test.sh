#!/bin/sh
# The road's key script on the content pack (gamesim --keys --trace), twice:
# the two summaries are byte-equal and the program's own, and the rooms come
# in the road's order
# with nothing between them: the title (1), room 131 after Return, room 42
# once the right button (down at step 220) has been held on the scene object
# for 30 steps and the level control's fade-out is over, room 12 (the first
# level) when room 42's scene ends, with no more input; then room 13 through
# the first level's door once its actor is finished, room 30 (the results)
# through room 13's car, room 81 once the results are confirmed, room 85
# through room 81's car and room 24, the next level, when room 85's timed
# screen is over, and the pause room (68) when Escape pauses it. The results screen (object 545) stands in room 30 alone,
# opening with the score the first level ended with; the next level has a
# player and no results screen.
# Arguments: GAMESIM SCRIPT.
set -u
gamesim=$1 script=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/game-road.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$gamesim" --keys "$script" --trace > "$work/a" || fail "gamesim failed"
"$gamesim" --keys "$script" --trace > "$work/b" || fail "gamesim failed the second time"
cmp -s "$work/a" "$work/b" || fail "two runs differ: $(diff "$work/a" "$work/b" | head -5)"
# The program's own summary of the script (references/road.trace, which
# play_complete_test checks the program writes), line for line: the player's
# first facing in each level aims where the program's aims.
reference=$(dirname "$script")/references/road.trace
cmp -s "$work/a" "$reference" || fail "gamesim's summary is not the program's: $(diff "$reference" "$work/a" | head -8)"
out=$work/a
# Fields: 1 frame, 3 room, 5 g105, 13 the player's x or "none"; the last one
# the results screens.
rooms=$(awk '$3 != last { printf "%s%s", sep, $3; sep = " "; last = $3 }' "$out")
road="1 131 42 12 13 30 81 85 24 68"
[ "$rooms" = "$road" ] || fail "the rooms come as \"$rooms\", not \"$road\""
scene=$(awk '$3 == 42 { print $1; exit }' "$out")
[ "$scene" -gt 250 ] || fail "room 42 is entered at frame $scene, before the button has been held 30 steps"
level=$(awk '$3 == 12 { print $1; exit }' "$out")
[ "$level" -lt 296 ] || fail "room 12 is entered at frame $level, before the level's input begins"
[ "$(awk '$(NF - 1) != "results" { print $1; exit }' "$out")" = "" ] || fail "a line does not end with the results pair"
shown=$(awk '$NF != 0 { print $3 }' "$out" | sort -u | tr '\n' ' ')
[ "$shown" = "30 " ] || fail "the results screen stands in rooms \"$shown\", not in room 30 alone"
awk '$3 == 30 && $NF == 1 { found = 1 } END { exit !found }' "$out" || fail "room 30 shows no results screen"
# The score the results open with is the one the level ended with.
exit_score=$(awk '$3 == 12 { s = $5 } END { print s }' "$out")
results_score=$(awk '$NF == 1 { print $5; exit }' "$out")
[ "$exit_score" -gt 0 ] 2>/dev/null || fail "the first level ends with the score \"$exit_score\""
[ "$results_score" = "$exit_score" ] || fail "the results open with the score $results_score, not $exit_score"
results=$(awk '$3 == 30 { print $1; exit }' "$out")
next=$(awk '$3 == 24 { print $1; exit }' "$out")
awk '$3 == 24 && $13 != "none" && $NF == 0 { found = 1 } END { exit !found }' "$out" ||
  fail "the next level (room 24) has no player"
echo "road: ok (rooms $rooms; room 42 at frame $scene, room 12 at $level, the results at $results, the next level at $next; score $exit_score)"
