#!/usr/bin/env bash
# Plays the updated program's first slice with the key script
# tests/game-slice/slice.script (the title, Return, room 131, a walk and a
# strike) through scripts/play-scripted.sh: in a window, or headless without
# a display, with a data folder of its own and the default configuration.
#   scripts/play-slice.sh BUILD_DIR [PROGRAM ARGUMENTS]
#   KX_SLICE_OUT=dir   the run's folder (default: BUILD_DIR/game-slice, emptied first)
set -euo pipefail
if [ -n "${KX_SLICE_OUT:-}" ]; then export KX_PLAY_OUT="$KX_SLICE_OUT"; else unset KX_PLAY_OUT; fi
exec "$(dirname "$0")/play-scripted.sh" slice tests/game-slice/slice.script slice.trace "$@"
