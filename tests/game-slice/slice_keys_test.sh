#!/bin/sh
# The slice's key script on the content pack (gamesim --keys --trace): the
# run starts on the title room, Return at step 20 confirms the first entry,
# and after the 36 frames of the fade-out the exit frame (57) names room 131.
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
echo "slice keys: ok"
