#!/bin/sh
# ./run.sh --game-complete as a player with a saved window of 1600 x 900 runs
# it (scripts/play-complete.sh, without a display: headless): the road has a
# data folder of its own with the default configuration, so its frame summary
# is the one the program test committed (references/road.trace); every shot
# of the key script is written; the player's folder is left alone; the run
# says where its shots, summary and log went.
# Arguments: SOURCE-DIR BUILD-DIR.
set -u
source=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/play-complete.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$source/tests/game-slice/play_as_player.sh"
play_as_player "$work" "$source" "$build" complete road.trace
for shot in $(awk '$2 == "shot" { print $3 }' "$source/tests/game-complete/play.script"); do
  [ -s "$work/out/shots/$shot.bmp" ] || fail "no shot $shot in $work/out/shots"
done
[ -s "$work/out/data/Velmora Dunmere/debug.log" ] || fail "no log in the run's own data folder"
[ -s "$work/out/data/Velmora Dunmere/SaveData.sav" ] || fail "no save in the run's own data folder"
cmp -s "$work/saved.cfg" "$player/Velmora Dunmere/velmora.cfg" || fail "the player's configuration changed"
[ "$(ls "$player/Velmora Dunmere")" = velmora.cfg ] || fail "the road wrote into the player's folder: $(ls "$player/Velmora Dunmere")"
cmp -s "$work/out/road.trace" "$source/tests/game-complete/references/road.trace" ||
  fail "the road's summary is not the committed one: $(diff "$source/tests/game-complete/references/road.trace" "$work/out/road.trace" | head -8)"
echo "play-complete: its own data folder, the player's left alone, the committed summary"
