#!/bin/sh
# The defeat script played by the bundle's program headless (the test
# switches, its own data folder): its frame summary is gamesim's, line for
# line (the player's facing where the player first aims too, the frame after
# it is made and after the checkpoint's load, which both take from the
# display's size); every shot of the script is written.
# Arguments: PROGRAM GAMESIM SCRIPT.
set -u
program=$1 gamesim=$2 script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-defeat-program.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/program_run.sh"
play_program "$work" "$program" "$script" ||
  fail "the program failed: $(tail -3 "$work/err.txt")"
"$gamesim" --keys "$script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
cmp -s "$work/gamesim.trace" "$work/program.trace" ||
  fail "the program's summary is not gamesim's: $(diff "$work/gamesim.trace" "$work/program.trace" | head -8)"
for shot in $(awk '$2 == "shot" { print $3 }' "$script"); do
  [ -s "$work/shots/$shot.bmp" ] || fail "no shot $shot"
done
echo "defeat program: gamesim's summary ($(wc -l < "$work/program.trace") lines), every shot written"
