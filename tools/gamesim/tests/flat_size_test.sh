#!/bin/sh
# A long gamesim run holds a flat size: room 131 on the content pack with no
# input, drawn, over 1,000 and over 20,000 frames; the longer run's peak
# resident size stays within 8 MB of the shorter one's (the kit's unread
# records, the cameras set and the draws of a skip, grew by about 1 MB a
# frame before). Arguments: GAMESIM PACK.
set -u
gamesim=$1 pack=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gamesim-size.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
peak() {  # FRAMES: the run's peak resident size in KB
  printf 'room 131\nskip %s\n' "$1" > "$work/run.sim"
  /usr/bin/time -f '%M' -o "$work/peak" "$gamesim" --pack "$pack" "$work/run.sim" > "$work/out" ||
    fail "gamesim failed over $1 frames: $(tail -3 "$work/out")"
  grep -q "^skipped $1 frames$" "$work/out" || fail "the run did not skip $1 frames: $(tail -3 "$work/out")"
  tail -1 "$work/peak"
}
short=$(peak 1000) long=$(peak 20000)
[ $((long - short)) -le 8192 ] || fail "20,000 frames peak at $long KB, 1,000 at $short KB"
echo "gamesim flat size: $short KB after 1,000 frames, $long KB after 20,000"
