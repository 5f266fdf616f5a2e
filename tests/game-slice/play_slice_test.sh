#!/bin/sh
# ./run.sh --game-slice as a player with a saved window of 1600 x 900 runs it
# (scripts/play-slice.sh, without a display: headless): the slice has a data
# folder of its own with the default configuration, so its frame summary
# reads as gamesim's over the whole script, line for line (with the player's
# configuration the aim differed from frame 58 on); the player's folder is left alone; the
# run says where its shots, summary and log went. And ./run.sh and ./test.sh
# configure their build folder one way (scripts/configure.sh), so neither
# compiles again what the other built.
# Arguments: SOURCE-DIR BUILD-DIR GAMESIM.
set -u
source=$1 build=$2 gamesim=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/play-slice.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for script in run.sh test.sh; do
  grep -q '^\./scripts/configure\.sh "\$build_dir"' "$source/$script" || fail "$script does not configure through scripts/configure.sh"
  grep -q 'cmake -S' "$source/$script" && fail "$script configures on its own"
done

. "$source/tests/game-slice/play_as_player.sh"
play_as_player "$work" "$source" "$build" slice slice.trace
for shot in title level strike kill; do
  [ -s "$work/out/shots/$shot.bmp" ] || fail "no shot $shot in $work/out/shots"
done
[ -s "$work/out/data/Velmora Dunmere/debug.log" ] || fail "no log in the run's own data folder"
cmp -s "$work/saved.cfg" "$player/Velmora Dunmere/velmora.cfg" || fail "the player's configuration changed"
[ -e "$player/Velmora Dunmere/debug.log" ] && fail "the slice wrote into the player's folder"

"$gamesim" --keys "$source/tests/game-slice/slice.script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
cmp -s "$work/out/slice.trace" "$work/gamesim.trace" ||
  fail "the slice run and gamesim differ: $(diff "$work/gamesim.trace" "$work/out/slice.trace" | head -8)"
echo "play-slice: its own data folder, the player's left alone, the summary as gamesim's"
