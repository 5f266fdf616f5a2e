#!/bin/sh
# The defeat script on the content pack (gamesim --keys --trace), twice: the
# two summaries are byte-equal; up to the first level's first input of the
# road they are the road's own (play.script); in room 12 the player, standing
# at its start, is killed by the level's actor; the restart key then brings
# the level back at the checkpoint its room start saved: the player at its
# start, the actor there, the score and multiplier as the level was entered,
# once the level control's fade-out is over (18 steps of 10 from 180, then
# the step that loads); and the level plays on, its actor firing again. The
# same script without the restart key leaves the player dead to its end.
# Arguments: GAMESIM SCRIPT ROAD-SCRIPT.
set -u
gamesim=$1 script=$2 road=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-defeat.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$gamesim" --keys "$script" --trace > "$work/a" || fail "gamesim failed"
"$gamesim" --keys "$script" --trace > "$work/b" || fail "gamesim failed the second time"
cmp -s "$work/a" "$work/b" || fail "two runs differ: $(diff "$work/a" "$work/b" | head -5)"
"$gamesim" --keys "$road" --trace > "$work/road" || fail "gamesim failed on the road's script"
out=$work/a
# Fields: 1 frame, 3 room, 5 g105, 9 g48, 13 the player's x or "none", 14
# its y, 17 and 18 its facing and cooldown; then the counts.
rooms=$(awk '$3 != last { printf "%s%s", sep, $3; sep = " "; last = $3 }' "$out")
[ "$rooms" = "1 131 42 12" ] || fail "the rooms come as \"$rooms\", not \"1 131 42 12\""
# The road's first input in the level is at step 296.
awk '$1 < 296' "$out" > "$work/start"
awk '$1 < 296' "$work/road" > "$work/road-start"
cmp -s "$work/start" "$work/road-start" ||
  fail "the run leaves the road before the level: $(diff "$work/start" "$work/road-start" | head -3)"
press=$(awk '$2 == "keydown" && $3 == "r" { print $1; exit }' "$script")
[ -n "$press" ] || fail "the script presses no restart key"
entry=$(awk '$3 == 12 && $13 != "none" { print; exit }' "$out")
[ -n "$entry" ] || fail "room 12 never shows the player"
dead=$(awk '$3 == 12 && $13 != "none" { seen = 1 } seen && $13 == "none" { print $1; exit }' "$out")
[ -n "$dead" ] || fail "the player is never killed in room 12"
[ "$dead" -lt "$press" ] || fail "the player is killed at frame $dead, after the restart key ($press)"
back=$(awk -v d="$dead" '$1 > d && $13 != "none" { print $1; exit }' "$out")
[ "$back" = $((press + 19)) ] ||
  fail "the player is back at frame \"$back\", not when the fade-out after the key ($press) is over ($((press + 19)))"
# The restored frame against the level's first frame with a player: all but
# the frame, the facing and the cooldown.
strip() { awk '{ $1 = ""; $17 = ""; $18 = ""; print }'; }
want=$(echo "$entry" | strip)
got=$(awk -v b="$back" '$1 == b' "$out" | strip)
[ "$got" = "$want" ] || fail "the level comes back as \"$got\", not as it was entered: \"$want\""
echo "$entry" | grep -q ' player 400 400 .* actors 1 ' ||
  fail "the level is entered as \"$entry\", not with the player at its start (400 400) and one actor"
again=$(awk -v b="$back" '$1 > b && $13 == "none" { print $1; exit }' "$out")
[ -n "$again" ] || fail "after the restart the level's actor never attacks again"
grep -v ' keydown r$\| keyup r$' "$script" > "$work/no-restart.script"
"$gamesim" --keys "$work/no-restart.script" --trace > "$work/c" || fail "gamesim failed without the restart key"
awk -v d="$dead" '$1 > d && $13 != "none" { found = 1 } END { exit found }' "$work/c" ||
  fail "without the restart key the player comes back: $(awk -v d="$dead" '$1 > d && $13 != "none" { print; exit }' "$work/c")"
echo "defeat: ok (rooms $rooms; the player killed at frame $dead, the restart key at $press, the level back at $back, the actor firing again at $again)"
