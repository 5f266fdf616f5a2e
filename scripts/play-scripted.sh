#!/usr/bin/env bash
# Plays the updated program with one of the project's key scripts, in a
# window, or headless without a display. The run has a data folder of its own
# with the game's default configuration, as the tests do: a player's saved
# "velmora.cfg" (a 1600 x 900 window, say) changed the aim and the frame
# summary. Says where the shots, the frame summary and the log went.
#   scripts/play-scripted.sh NAME SCRIPT TRACE BUILD_DIR [PROGRAM ARGUMENTS]
#     NAME    the run's name: it says "play-NAME:", its folder is BUILD_DIR/game-NAME
#     SCRIPT  the key script, from the source folder (tests/...)
#     TRACE   the frame summary's file name in the run's folder
#   KX_PLAY_OUT=dir   the run's folder instead (emptied first)
# scripts/play-slice.sh and scripts/play-complete.sh name the two scripts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name=$1 script=$2 trace=$3
build="$(cd "$4" && pwd)"
shift 4
game="$build/bundle/Velmora.app/Contents/MacOS/VelmoraDunmere"
out="${KX_PLAY_OUT:-$build/game-$name}"
rm -rf "$out"
# Made before the start: the program makes a missing game folder itself, but
# keeps its log only in one that was there when it started.
mkdir -p "$out/data/Velmora Dunmere"
out="$(cd "$out" && pwd)"
export XDG_DATA_HOME="$out/data"
export KXGAME_TEST_SCRIPT="$root/$script" KXGAME_TEST_TRACE="$out/$trace"
export KXGAME_TEST_SHOTS="$out/shots" KXGAME_TEST_SEED=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play-$name: no display; the run is headless" >&2
  export KXGAME_HEADLESS=1
fi
status=0
"$game" "$@" || status=$?
echo "play-$name: shots in $out/shots, frame summary in $out/$trace," \
  "the game's log in $out/data/Velmora Dunmere/debug.log" >&2
exit "$status"
