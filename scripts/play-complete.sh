#!/usr/bin/env bash
# Plays the road through the updated program with its key script
# tests/game-complete/play.script (docs/game-road.md) through
# scripts/play-scripted.sh: in a window, or headless without a display, with
# a data folder of its own and the default configuration.
#   scripts/play-complete.sh BUILD_DIR [PROGRAM ARGUMENTS]
#   KX_COMPLETE_OUT=dir   the run's folder (default: BUILD_DIR/game-complete, emptied first)
set -euo pipefail
if [ -n "${KX_COMPLETE_OUT:-}" ]; then export KX_PLAY_OUT="$KX_COMPLETE_OUT"; else unset KX_PLAY_OUT; fi
exec "$(dirname "$0")/play-scripted.sh" complete tests/game-complete/play.script road.trace "$@"
