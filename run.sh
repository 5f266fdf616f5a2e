#!/usr/bin/env bash
# Installs what is missing, builds the programs into the application bundle
# and starts the launcher from it.
#   KX_BUILD_DIR=dir ./run.sh     another build folder (default: build)
#   KX_JOBS=n ./run.sh            n compile jobs (default: the processors)
#   ./run.sh -skip                start the program chosen in velmora.cfg at once
#   ./run.sh --runner-smoke [ARGS] start the runner Tarvo70_Original on the smoke package
#                                 (build/runner/program/smoke.qrb) instead of the bundle's demo
#   ./run.sh --game-slice [ARGS]  build the game program with its content pack and play the first
#                                 slice in a window: the title, Return, room 131, a walk and a strike
#                                 (tests/game-slice/slice.script, scripts/play-slice.sh); without a
#                                 display it runs headless; with its own data folder and the default
#                                 configuration; shots, trace and log in build/game-slice/
#   ./run.sh --game-complete [ARGS] the same for the road (tests/game-complete/play.script,
#                                 scripts/play-complete.sh, docs/game-road.md): the title, room 131
#                                 and on as far as the road leads; its files in build/game-complete/
# The build folder is configured as ./test.sh configures it (scripts/configure.sh), so either script
# reuses what the other built.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build_dir="${KX_BUILD_DIR:-build}"
jobs="${KX_JOBS:-$(nproc)}"

./scripts/configure.sh "$build_dir"

if [ "${1:-}" = "--game-slice" ] || [ "${1:-}" = "--game-complete" ]; then
  play="./scripts/play-${1#--game-}.sh"
  shift
  # The program and the bundle's content pack only.
  cmake --build "$build_dir" --target VelmoraDunmere managers_demo_bundle -j "$jobs"
  exec "$play" "$build_dir" "$@"
fi

cmake --build "$build_dir" --target bundle -j "$jobs"

if [ "${1:-}" = "--runner-smoke" ]; then
  shift
  runner="$build_dir/bundle/Velmora.app/Contents/MacOS/Tarvo70_Original"
  smoke="$(cd "$build_dir" && pwd)/runner/program/smoke.qrb"
  KX_DIALOG_MODE=headless KXRUN_TEST_PACKAGE="$smoke" exec "$runner" "$@"
fi

launcher="$build_dir/bundle/Velmora.app/Contents/MacOS/launcher"
if [ ! -x "$launcher" ]; then
  echo "run.sh: $launcher was not built" >&2
  exit 1
fi
exec "$launcher" "$@"
