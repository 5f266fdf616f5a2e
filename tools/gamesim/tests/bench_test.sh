#!/bin/sh
# gamesim --bench times frames of the soak room: the instance count it gives
# is the room's own over the timed frames (878 placed, of which some forty
# remove themselves in their first frames), even though the random input
# makes the game leave the room now and then. Arguments: GAMESIM.
set -u
gamesim=$1
fail() { echo "FAIL: $*"; exit 1; }
out=$("$gamesim" --bench) || fail "the bench failed"
n=$(printf '%s\n' "$out" | sed -n 's/^soak room: \([0-9][0-9]*\) instances, .* a frame .*/\1/p')
[ -n "$n" ] || fail "no instance count in: $out"
[ "$n" -ge 800 ] && [ "$n" -le 3504 ] || fail "the soak room's frames ran with $n instances: $out"
echo "gamesim bench: ok ($out)"
