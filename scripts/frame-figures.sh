#!/usr/bin/env bash
# The updated program's frame on the title and in room 131 against
# plain-frame, a plain OpenGL program drawing the same passes
# (Software/Code/framework/Application/bench/PlainFrame.cpp), at 1280 x 720
# on the software renderer, side by side (docs/benchmarks.md). The program's
# frame: the fake clock (the frame limiter never waits), the wall time of a
# run of 360 game frames less that of a run of 60, over 300; room 131 after
# Return on the title (it opens on frame 57). Run it under a display:
#   xvfb-run -a -s '-screen 0 1920x1080x24' scripts/frame-figures.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
game="$build/bundle/Velmora.app/Contents/MacOS/VelmoraDunmere"
plain="$build/Software/Code/framework/Application/plain-frame"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '20 keydown return\n21 keyup return\n' > "$work/room131.script"
seconds() {  # FRAMES [SCRIPT]
  rm -rf "$work/data"
  mkdir -p "$work/data/Velmora Dunmere"
  local start end
  start=$(date +%s.%N)
  HOME="$work" XDG_DATA_HOME="$work/data" ALSOFT_DRIVERS=null KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 \
    KXGAME_TEST_FRAMES="$1" KXGAME_TEST_SCRIPT="${2:-}" "$game" > "$work/out" 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
program() {  # [SCRIPT]: milliseconds per frame
  local short long
  short=$(seconds 60 "${1:-}")
  long=$(seconds 360 "${1:-}")
  echo "scale=2; ($long - $short) * 1000 / 300" | bc
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "title:    program $(program) ms per frame; $("$plain" --frames 300)"
echo "room 131: program $(program "$work/room131.script") ms per frame; $("$plain" --room131 --frames 300)"
