#!/bin/sh
# The knock-down script played by the bundle's program headless (the test
# switches, its own data folder): its frame summary is gamesim's, line for
# line, and up to the first level's first input of the road (step 296) the
# road's own; from the summary, the actor struck down against the column
# lies for its countdown (no actor for at least 100 frames, not killed: no
# body) and is made again before the end; the weapon thrown and picked up
# again is the one the player held (its sprite), bare hands between.
# Arguments: PROGRAM GAMESIM SCRIPT ROAD-SUMMARY.
set -u
program=$1 gamesim=$2 script=$3 road=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/game-knockdown-program.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/program_run.sh"
play_program "$work" "$program" "$script" ||
  fail "the program failed: $(tail -3 "$work/err.txt")"
"$gamesim" --keys "$script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
cmp -s "$work/gamesim.trace" "$work/program.trace" ||
  fail "the program's summary is not gamesim's: $(diff "$work/gamesim.trace" "$work/program.trace" | head -8)"
out=$work/program.trace
awk '$1 < 296' "$out" > "$work/start"
awk '$1 < 296' "$road" > "$work/road-start"
cmp -s "$work/start" "$work/road-start" ||
  fail "the run leaves the road before the level: $(diff "$work/start" "$work/road-start" | head -3)"

# One line a summary line in room 12: frame, player sprite (or "none"),
# actors, bodies.
awk '$3 == 12 {
  sprite = "none"; for (i = 12; i < NF; ++i) {
    if ($i == "sprite") sprite = $(i + 1)
    if ($i == "actors") actors = $(i + 1)
    if ($i == "bodies") bodies = $(i + 1)
  }
  print $1, sprite, actors, bodies }' "$out" > "$work/level"
[ -s "$work/level" ] || fail "the run never enters room 12"

# The actor struck down: the first frame with no actor, its body count
# unchanged (a kill leaves a body); then the frame it is made again.
set -- $(awk '$1 >= 296 && prev != "" && last_actors == 1 && $3 == 0 { print $1, ($4 != last_bodies ? "killed" : "down"); exit }
  { prev = $1; last_actors = $3; last_bodies = $4 }' "$work/level")
[ $# -eq 2 ] || fail "the actor is never struck in room 12"
struck=$1
[ "$2" = down ] || fail "the actor struck at frame $struck is killed (a body is left), not knocked down"
back=$(awk -v s="$struck" '$1 > s && $3 == 1 { print $1; exit }' "$work/level")
[ -n "$back" ] || fail "the actor struck down at frame $struck is never made again"
[ $((back - struck)) -ge 100 ] ||
  fail "the actor struck down at frame $struck is back at frame $back, $((back - struck)) frames later, not after its countdown (100 or more)"
awk -v s="$struck" -v b="$back" '$1 >= s && $1 <= b && $2 == "none" { exit 1 }' "$work/level" ||
  fail "the player is killed while the actor lies"

# The throw and the pick-up: the script's first and last right-button
# presses in the level. The sprite shown on a frame is that of the last
# summary line at or before it.
throw=$(awk '$1 >= 296 && $2 == "mousedown" && $3 == 3 { print $1; exit }' "$script")
pick=$(awk '$1 >= 296 && $2 == "mousedown" && $3 == 3 { s = $1 } END { print s }' "$script")
[ -n "$throw" ] && [ "$pick" != "$throw" ] || fail "the script does not throw and pick up again with the right button"
shown() { awk -v f="$1" '$1 <= f { s = $2 } END { print s }' "$work/level"; }
held=$(shown $((throw - 1)))
[ "$held" != 1 ] && [ "$held" != none ] || fail "the player holds no weapon before the throw (sprite \"$held\")"
bare=$(awk -v t="$throw" -v p="$pick" '$1 > t && $1 <= p && $2 == 1 { print $1; exit }' "$work/level")
[ -n "$bare" ] || fail "the player never shows bare hands (sprite 1) after the throw at step $throw"
again=$(awk -v p="$pick" '$1 > p { s = $2 } END { print s }' "$work/level")
[ "$again" = "$held" ] ||
  fail "after the pick-up the player shows sprite \"$again\", not the weapon it threw (sprite $held)"
echo "knockdown program: gamesim's summary ($(wc -l < "$out") lines); the actor struck down at frame $struck lies until $back ($((back - struck)) frames); sprite $held thrown (bare hands at $bare) and held again"
