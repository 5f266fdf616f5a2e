#!/usr/bin/env bash
# The one configuration of a build folder, shared by ./run.sh and ./test.sh:
# the same options give the same compiler flags, so the second script reuses
# what the first built (run.sh configured without -DKX_WERROR=ON and test.sh
# with it: every file was compiled again, about ten minutes).
#   scripts/configure.sh BUILD_DIR [SANITIZER [CMAKE_ARGS...]]   (SANITIZER: address, thread or empty)
# A new folder is generated for Ninja when it is installed (a build spent
# 1 % of its CPU and twice the wall time in make's own work); a folder keeps
# the generator it was made with, as does a caller's -G or CMAKE_GENERATOR.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
case " ${*:3} " in *" -G "*|*" -G"*) ;; *)
  if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null &&
     { [ ! -f "$1/CMakeCache.txt" ] || grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$1/CMakeCache.txt"; }; then
    generator=(-G Ninja)
  fi ;;
esac
cmake -S . -B "$1" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON -DKX_SANITIZE="${2:-}" "${@:3}"
