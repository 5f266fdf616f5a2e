#!/usr/bin/env bash
# Plays the updated program's first slice with the key script
# tests/game-slice/slice.script (the title, Return, room 131, a walk and a
# strike), in a window, or headless without a display. The run has a data
# folder of its own with the game's default configuration, as the tests do:
# a player's saved "velmora.cfg" (a 1600 x 900 window, say) changed the aim
# and the frame summary. Says where the shots, the frame summary and the log
# went.
#   scripts/play-slice.sh BUILD_DIR [PROGRAM ARGUMENTS]
#   KX_SLICE_OUT=dir   the run's folder (default: BUILD_DIR/game-slice, emptied first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
game="$build/bundle/Velmora.app/Contents/MacOS/VelmoraDunmere"
out="${KX_SLICE_OUT:-$build/game-slice}"
rm -rf "$out"
mkdir -p "$out/data/Velmora Dunmere"  # the program makes no folder of its own
out="$(cd "$out" && pwd)"
export XDG_DATA_HOME="$out/data"
export KXGAME_TEST_SCRIPT="$root/tests/game-slice/slice.script" KXGAME_TEST_TRACE="$out/slice.trace"
export KXGAME_TEST_SHOTS="$out/shots" KXGAME_TEST_SEED=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play-slice: no display; the slice runs headless" >&2
  export KXGAME_HEADLESS=1
fi
status=0
"$game" "$@" || status=$?
echo "play-slice: shots in $out/shots, frame summary in $out/slice.trace," \
  "the game's log in $out/data/Velmora Dunmere/debug.log" >&2
exit "$status"
