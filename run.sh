#!/usr/bin/env bash
# Installs what is missing, builds the programs into the application bundle
# and starts the launcher from it.
#   KX_BUILD_DIR=dir ./run.sh     another build folder (default: build)
#   ./run.sh -skip                start the program chosen in velmora.cfg at once
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build_dir="${KX_BUILD_DIR:-build}"
jobs="$(nproc)"

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --target bundle -j "$jobs"

launcher="$build_dir/bundle/Velmora.app/Contents/MacOS/launcher"
if [ ! -x "$launcher" ]; then
  echo "run.sh: $launcher was not built" >&2
  exit 1
fi
exec "$launcher" "$@"
