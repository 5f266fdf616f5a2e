#!/bin/sh
# gamesim --bench times frames of the soak room: the instance count it gives
# is the room's own over the timed frames (878 placed and what their creates
# and steps add, up to the instance table's 2,048), though the game asks to
# leave the room in nearly every frame and the random input restarts it now
# and then; most frames must be steady ones, not the first after a rebuild.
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
echo "gamesim bench: ok ($out)"
