#!/bin/sh
# The road's key script on the content pack (gamesim --keys --trace), twice:
# the two summaries are byte-equal, and the rooms come in the road's order
# with nothing between them: the title (1), room 131 after Return, room 42
# once the right button (down at step 150) has been held on the scene object
# for 30 steps and the level control's fade-out is over, then room 12 (the
# first level) when room 42's scene ends, with no more input.
# Arguments: GAMESIM SCRIPT.
set -u
gamesim=$1 script=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/game-road.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$gamesim" --keys "$script" --trace > "$work/a" || fail "gamesim failed"
"$gamesim" --keys "$script" --trace > "$work/b" || fail "gamesim failed the second time"
cmp -s "$work/a" "$work/b" || fail "two runs differ: $(diff "$work/a" "$work/b" | head -5)"
out=$work/a
# Fields: 1 frame, 3 room.
rooms=$(awk '$3 != last { printf "%s%s", sep, $3; sep = " "; last = $3 }' "$out")
[ "$rooms" = "1 131 42 12" ] || fail "the rooms come as \"$rooms\", not \"1 131 42 12\""
scene=$(awk '$3 == 42 { print $1; exit }' "$out")
[ "$scene" -gt 180 ] || fail "room 42 is entered at frame $scene, before the button has been held 30 steps"
level=$(awk '$3 == 12 { print $1; exit }' "$out")
[ "$level" -lt 230 ] || fail "room 12 is entered at frame $level, not before the end of the script"
echo "road: ok (rooms $rooms; room 42 at frame $scene, room 12 at frame $level)"
