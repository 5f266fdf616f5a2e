#!/bin/sh
# gamesim --bench times frames of the soak room: the instance count it gives
# is the room's own over the timed frames (878 placed and what their creates
# and steps add, up to the instance table's 2,048), though the game asks to
# leave the room in nearly every frame and the random input restarts it now
# and then; most frames must be steady ones, not the first after a rebuild.
# Its second figure is the room as entered: the frames after entry run with
# the placed 878 and what their creates make, the table not yet full. And
# --bench-room times the frames of one room of the pack.
# Arguments: GAMESIM.
set -u
gamesim=$1
fail() { echo "FAIL: $*"; exit 1; }
out=$("$gamesim" --bench) || fail "the bench failed"
n=$(printf '%s\n' "$out" | sed -n 's/^soak room: \([0-9][0-9]*\) instances, .* a frame .*/\1/p')
[ -n "$n" ] || fail "no instance count in: $out"
[ "$n" -ge 800 ] && [ "$n" -le 2048 ] || fail "the soak room's frames ran with $n instances: $out"
# The frames timed are the room's steady frames: when most of the 300 follow a
# rebuild of the room, the figure measures room entries, not frames.
r=$(printf '%s\n' "$out" | sed -n 's/^soak room: .* frames rebuilt \([0-9][0-9]*\)$/\1/p')
[ -n "$r" ] || fail "no count of rebuilt frames in: $out"
[ "$r" -lt 150 ] || fail "$r of the 300 timed frames followed a rebuild of the room: $out"
e=$(printf '%s\n' "$out" | sed -n 's/^soak room entered: 878 placed, \([0-9][0-9]*\) instances, frames 1-10 after entry: .* entries left \([0-9][0-9]*\)$/\1 \2/p')
[ -n "$e" ] || fail "no figure of the room as entered in: $out"
set -- $e
[ "$1" -ge 878 ] && [ "$1" -lt 2048 ] || fail "the entered room's frames ran with $1 instances: $out"
[ "$2" -lt 10 ] || fail "$2 of the 20 entries left the room: $out"
room=$("$gamesim" --bench-room 131) || fail "the room bench failed: $room"
printf '%s\n' "$room" | grep -q -E '^room 131: [1-9][0-9]* instances, median [0-9.]+ ms a frame, .* \(300 frames\); ' ||
  fail "room 131's line: $room"
"$gamesim" --bench-room 176 > /dev/null 2>&1; [ $? = 2 ] || fail "room 176 was benched"
"$gamesim" --bench-room x > /dev/null 2>&1; [ $? = 2 ] || fail "a room that is no number was taken"
echo "gamesim bench: ok ($out; $room)"
