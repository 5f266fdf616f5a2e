#!/usr/bin/env bash
# Installs what is missing, configures, builds everything and runs the whole
# test suite through CTest.
#   KX_SANITIZE=address|thread ./test.sh   sanitizer build (in build-<sanitizer>/)
#   KX_BUILD_DIR=dir ./test.sh             another build folder
#   KX_JOBS=n ./test.sh                    n compile jobs and n tests at once (default: the processors)
#   extra arguments are passed to ctest (for example -L runtime)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

sanitize="${KX_SANITIZE:-}"
build_dir="${KX_BUILD_DIR:-build${sanitize:+-$sanitize}}"
jobs="${KX_JOBS:-$(nproc)}"

./scripts/configure.sh "$build_dir" "$sanitize"  # as ./run.sh configures it
cmake --build "$build_dir" -j "$jobs"

# The sanitizers' options, their suppressions and the software renderer's
# threads are set by the test harness (tests/harness/run-test.sh) for each
# test, so a plain ctest in the build folder runs as this script does.
cd "$build_dir"
ctest --output-on-failure -j "$jobs" "$@"
