#!/usr/bin/env bash
# The one configuration of a build folder, shared by ./run.sh and ./test.sh:
# the same options give the same compiler flags, so the second script reuses
# what the first built (run.sh configured without -DKX_WERROR=ON and test.sh
# with it: every file was compiled again, about ten minutes).
#   scripts/configure.sh BUILD_DIR [SANITIZER [CMAKE_ARGS...]]   (SANITIZER: address, thread or empty)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON -DKX_SANITIZE="${2:-}" "${@:3}"
