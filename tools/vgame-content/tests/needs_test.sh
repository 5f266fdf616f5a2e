#!/bin/sh
# vgame-content --needs on a small source: the census reads the game's code
# (the lying item's frame is its item code, 0 to 34; the casing collides) and
# says what the source's pack lacks; folders that are not there are refused
# by name (status 2).
# Arguments: VGAME-CONTENT SOURCE CODE-DIR BUILD-DIR.
set -u
tool=$1 source=$2 code=$3 build=$4
fail() { echo "FAIL: $*"; exit 1; }
out=$("$tool" --needs "$source" "$code" "$build") || fail "the census failed"
printf '%s\n' "$out" | grep -q '^frames object 7 (no sprite): needs 35 frames: unmet (Object7_Create' ||
  fail "the lying item's 35 frames are not asked"
printf '%s\n' "$out" | grep -qx 'body object 35: unmet (Object35_Collision9: a collision handler)' ||
  fail "the casing's body is not asked"
printf '%s\n' "$out" | tail -n 1 | grep -q '^needs: [0-9]* objects, .* unmet; ' || fail "no count line"
# A room no player reaches is listed with why, and counted apart from the
# unmet ones (the small source reaches few of the rooms the code names).
printf '%s\n' "$out" | grep -q '^room 9: not reached (.*; a door of room 8, neither laid out nor reached)$' ||
  fail "the door of an unreached room is not listed as not reached"
printf '%s\n' "$out" | tail -n 1 | grep -q ' rooms ([0-9]* unmet, [1-9][0-9]* not reached); ' ||
  fail "the count line does not count the rooms not reached"
err=$("$tool" --needs "$source" "$code/no-such-folder" "$build" 2>&1 >/dev/null)
[ $? = 2 ] || fail "a missing folder was not refused with status 2"
printf '%s\n' "$err" | grep -q 'no-such-folder.*: not a folder' || fail "the refusal does not name the folder: $err"
# An input of the scan that is not there, or not a regular file (a FIFO
# would hang a plain read), is refused by name with status 2.
tmp=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/core/include/vgame"
cp "$build/core/include/vgame/Scripts.h" "$tmp/core/include/vgame/" || fail "no Scripts.h in $build"
err=$("$tool" --needs "$source" "$code" "$tmp" 2>&1 >/dev/null)
[ $? = 2 ] || fail "a missing EventTablesData.cpp was not refused with status 2"
printf '%s\n' "$err" | grep -q 'EventTablesData.cpp' || fail "the refusal does not name the file: $err"
mkfifo "$tmp/core/EventTablesData.cpp" || fail "mkfifo"
# The bound grows with the build's time factor: a sanitizer build's scan
# takes minutes before it reaches the FIFO.
err=$(timeout $((60 * ${KX_TEST_TIME_FACTOR:-1})) "$tool" --needs "$source" "$code" "$tmp" 2>&1 >/dev/null)
[ $? = 2 ] || fail "a FIFO for EventTablesData.cpp was not refused with status 2"
printf '%s\n' "$err" | grep -q 'EventTablesData.cpp' || fail "the refusal does not name the FIFO: $err"
echo "vgame-content --needs: ok"
