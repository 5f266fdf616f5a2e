#!/bin/sh
# ./run.sh --game-slice as a player with a saved window of 1600 x 900 runs it
# (scripts/play-slice.sh, without a display: headless): the slice has a data
# folder of its own with the default configuration, so its frame summary
# reads as gamesim's over the whole script (with the player's configuration
# the aim differed from frame 58 on); the player's folder is left alone; the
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

player="$work/player"
mkdir -p "$player/Velmora Dunmere"
printf '4\r\nwidth=1600\r\nheight=900\r\nwindowed=1\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=0\r\n' \
  > "$player/Velmora Dunmere/velmora.cfg"
cp "$player/Velmora Dunmere/velmora.cfg" "$work/saved.cfg"
(unset DISPLAY WAYLAND_DISPLAY; cd "$work" && HOME="$work" XDG_DATA_HOME="$player" ALSOFT_DRIVERS=null \
  KX_SLICE_OUT="$work/out" "$source/scripts/play-slice.sh" "$build" > play.out 2> play.err) ||
  fail "the slice run failed: $(tail -5 "$work/play.err")"
grep -q "^play-slice: shots in $work/out/shots, frame summary in $work/out/slice.trace, the game's log in $work/out/data/Velmora Dunmere/debug.log\$" "$work/play.err" ||
  fail "the run does not say where its files went: $(tail -3 "$work/play.err")"
for shot in title level strike kill; do
  [ -s "$work/out/shots/$shot.bmp" ] || fail "no shot $shot in $work/out/shots"
done
[ -s "$work/out/data/Velmora Dunmere/debug.log" ] || fail "no log in the run's own data folder"
cmp -s "$work/saved.cfg" "$player/Velmora Dunmere/velmora.cfg" || fail "the player's configuration changed"
[ -e "$player/Velmora Dunmere/debug.log" ] && fail "the slice wrote into the player's folder"

"$gamesim" --keys "$source/tests/game-slice/slice.script" --trace > "$work/gamesim.trace" || fail "gamesim failed"
comparable() { awk '$1 == 58 { $17 = "-" } { print }' "$1"; }
comparable "$work/out/slice.trace" > "$work/program.cmp"
comparable "$work/gamesim.trace" > "$work/gamesim.cmp"
cmp -s "$work/program.cmp" "$work/gamesim.cmp" ||
  fail "the slice run and gamesim differ: $(diff "$work/gamesim.cmp" "$work/program.cmp" | head -8)"
echo "play-slice: its own data folder, the player's left alone, the summary as gamesim's"
