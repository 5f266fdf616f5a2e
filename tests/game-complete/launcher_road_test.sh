#!/bin/sh
# ./run.sh -skip with the updated game chosen in velmora.cfg (version=0):
# the bundle's launcher starts the bundle's game program, which plays from
# the title. The game inherits the launcher's environment, so the test
# switches play the road's key script: its frame summary is the one the
# program test committed (references/road.trace), the title room first. The
# launcher does not wait for the game; the pipe on its standard output stays
# open until the game has ended too.
# Arguments: SOURCE-DIR BUNDLE-PROGRAMS-FOLDER.
set -u
source=$1 programs=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-road.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/data/Velmora Dunmere"
printf '4\r\nwidth=1280\r\nheight=720\r\nwindowed=1\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=0\r\n' \
  > "$work/data/Velmora Dunmere/velmora.cfg"
(unset DISPLAY WAYLAND_DISPLAY; cd "$work" && HOME="$work" XDG_DATA_HOME="$work/data" ALSOFT_DRIVERS=null \
  KXGAME_HEADLESS=1 KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 KXGAME_TEST_SHOTS="$work/shots" \
  KXGAME_TEST_SCRIPT="$source/tests/game-complete/play.script" KXGAME_TEST_TRACE="$work/road.trace" \
  "$programs/launcher" -skip 2> launcher.err | cat > game.out) || fail "the launcher failed: $(tail -3 "$work/launcher.err")"
[ -s "$work/road.trace" ] || fail "the launcher started no game: $(tail -3 "$work/launcher.err")"
head -1 "$work/road.trace" | grep -q '^1 room 1 ' || fail "the game does not start on the title: $(head -1 "$work/road.trace")"
cmp -s "$work/road.trace" "$source/tests/game-complete/references/road.trace" ||
  fail "the road's summary is not the committed one: $(diff "$source/tests/game-complete/references/road.trace" "$work/road.trace" | head -8)"
echo "launcher -skip: the updated game plays the road from the title"
