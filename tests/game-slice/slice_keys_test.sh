#!/bin/sh
# The slice's key script on the content pack (gamesim --keys --trace): the
# run starts on the title room, Return at step 20 confirms the first entry,
# and after the 36 frames of the fade-out the exit frame (57) names room 131.
# There the player walks right until the column of wall blocks that hides
# the actor stops it: its x reaches 560 (the column's left face at 576, less
# half the player's 32 px) and stands there while D is still held. Around
# the column it strikes the actor (one kill, one popup, one body, 200 x (1 +
# M) points, M the multiplier global 48 held in the frame before: 1, plus 1
# for the actor while it chases the player).
# Arguments: GAMESIM SCRIPT.
set -u
gamesim=$1 script=$2
out=${TMPDIR:-/tmp}/slice-keys-test.$$
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$gamesim" --keys "$script" --trace > "$out" || fail "gamesim failed"
head -1 "$out" | grep -q '^1 room 1 ' || fail "the run does not start on the title room: $(head -1 "$out")"
first=$(grep ' room 131 ' "$out" | head -1 | cut -d' ' -f1)
[ "$first" = 57 ] || fail "room 131 first named at frame ${first:-never}, not 57"
# Fields: 1 frame, 3 room, 5 g105, 7 g130, 9 g48, 11 g76, 13 x ("none"), 14 y, 20 actors, 22 bodies, 24 popups.
kill=$(awk '$3 == 131 && $13 != "none" && $20 == 0 { print $1; exit }' "$out")
[ -n "$kill" ] || fail "the actor is never struck down"
m=$(awk -v k="$kill" '$1 == k - 1 { print $9; exit }' "$out")
[ "$m" = 1 ] || [ "$m" = 2 ] || fail "the multiplier before the kill is ${m:-missing}, not 1 or 2"
awk -v k="$kill" -v p=$((200 * (1 + m))) '$1 == k { ok = ($5 == p && $7 == 1 && $11 == 1 && $22 == 1 && $24 == 1); exit } END { exit !ok }' "$out" ||
  fail "the kill frame $kill does not score one kill of $((200 * (1 + m))) with one body and one popup: $(grep "^$kill " "$out")"
# D is held to step 130, S from then on: the player stands at the column.
awk '$1 <= 130 && $3 == 131 && $13 != "none" { if ($13 > 560) bad = 1; x = $13 } END { exit bad || x != 560 }' "$out" ||
  fail "the player is not stopped at the column while walking right"
echo "slice keys: ok (kill at frame $kill)"
