#!/bin/sh
# gamesim --room-tour enters every one of the 176 rooms once, with the
# creation-code keys the game's tables hold (2,287 in 121 rooms), gives back
# every value, holder and instance table a room that is not persistent held,
# reaches no recording stub, and tours alike twice with one seed.
# Arguments: GAMESIM.
set -u
gamesim=$1
fail() { echo "FAIL: $*"; exit 1; }
out=$("$gamesim" --room-tour) || fail "the tour failed: $(printf '%s\n' "$out" | grep -v '^room ' | head -5)"
again=$("$gamesim" --room-tour --seed 1) || fail "the second tour failed"
[ "$out" = "$again" ] || fail "two tours with seed 1 differ"
last=$(printf '%s\n' "$out" | tail -n 1)
[ "$last" = "tour: 176 rooms, 2287 keys in 121 rooms, 0 pool faults, 0 stubs reached, 0 loops without a wall" ] || fail "summary: $last"
n=$(printf '%s\n' "$out" | grep -c -E '^room [0-9]+ keys [0-9]+ code (yes|no) instances [0-9]+ frames ([0-9]|[1-9][0-9]|1[01][0-9]|120)( went [0-9]+)?$')
[ "$n" = 176 ] || fail "$n well-formed room lines, not 176"
rooms=$(printf '%s\n' "$out" | sed -n 's/^room \([0-9]*\) .*/\1/p' | sort -n | uniq | wc -l)
[ "$rooms" = 176 ] || fail "$rooms distinct rooms, not 176"
short=$(printf '%s\n' "$out" | grep '^room ' | grep -v -c ' frames 120$')
went=$(printf '%s\n' "$out" | grep -c ' went ')
[ "$short" = "$went" ] || fail "a room ran fewer than 120 frames without saying where it went"
"$gamesim" --room-tour --seed 7 > /dev/null || fail "the tour with seed 7 failed"
"$gamesim" --room-tour --seed x > /dev/null 2>&1 && fail "a bad seed was taken"
echo "gamesim room tour: ok ($last; $went rooms left early)"
