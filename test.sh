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

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/harness/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:suppressions=$PWD/tests/harness/tsan.supp}"
# Under AddressSanitizer the software renderer draws on the test's own thread:
# LeakSanitizer's exit check now and then crashed while stopping its worker
# threads (signal 11 in the sanitizer's tracer, after every test had passed).
if [ "$sanitize" = address ]; then export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"; fi
cd "$build_dir"
ctest --output-on-failure -j "$jobs" "$@"
