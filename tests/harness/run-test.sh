#!/usr/bin/env bash
# Runs one test command in a sealed environment:
#   - HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME,
#     TMPDIR point into a fresh folder, removed afterwards (on CTest's time
#     limit too), so no test touches
#     a real user folder (Mesa's shader cache, which ignores HOME, goes under
#     XDG_CACHE_HOME: a caller's own cache folder for it is dropped);
#   - --display: on its own Xvfb server (a free display chosen by the server)
#     with Mesa's software rasteriser;
#   - OpenAL Soft with its null output, for every test (--sound, which
#     asked for it once, is still taken): a program a test starts never
#     opens the machine's sound server, whose client threads the
#     sanitizers would see beside the test's own;
#   - sanitizer builds: the system libraries' suppressions (tsan.supp,
#     lsan.supp) unless the caller names its own;
#   - fonts: fontconfig reads the harness's own configuration (fonts.conf:
#     the faces scripts/install-deps.sh installs and the names the compared
#     shots were drawn with), never the machine's or the caller's, so a
#     machine with other fonts (metric aliases of Arial) draws the same text.
#   - --sources=FILE[,FILE...]: the command is a test program that holds the
#     files of several (cmake/KxTesting.cmake); it runs the cases of these
#     files only (--kx_sources, tests/harness/test_main.cpp). Empty: all.
# Usage: run-test.sh [--display] [--sound] [--sources=FILES] -- command [args...]
set -u
display=0
sources=
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display=1; shift ;;
    --sound) shift ;;
    --sources=*) sources=${1#--sources=}; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ -n "$sources" ]; then
  program=$1
  shift
  set -- "$program" "--kx_sources=$sources" "$@"
fi

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/kxtest.XXXXXX") || exit 1
xvfb=""
cleanup() {
  if [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; then
    # A server that does not end on the request is ended at once: left
    # behind, it kept a display and, until its output went to its log,
    # CTest's pipe, so CTest waited for the test long after it had passed.
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$xvfb" 2>/dev/null
  fi
  rm -rf -- "$sandbox"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
# CTest ends a test past its time limit with SIGKILL, harness included: no
# trap runs then. A watcher outside the harness's process tree (its own
# session, its parent gone at once) removes the folder once the harness has
# ended, however it ended.
( setsid sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; rm -rf -- "$2"' watcher $$ "$sandbox" \
    < /dev/null > /dev/null 2>&1 & )

mkdir -p "$sandbox/home" "$sandbox/data" "$sandbox/config" "$sandbox/cache" "$sandbox/state" "$sandbox/tmp"
export HOME="$sandbox/home"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_STATE_HOME="$sandbox/state"
unset MESA_SHADER_CACHE_DIR MESA_GLSL_CACHE_DIR
export TMPDIR="$sandbox/tmp"
export KX_TEST_SANDBOX="$sandbox"
# Dialogs never block a test: they answer from the environment.
export KX_DIALOG_MODE=headless
export NO_AT_BRIDGE=1

# Sanitizer builds: the options and suppressions for system libraries are
# set here, so a plain ctest in the build folder runs as ./test.sh does; a
# caller's own options stay as given and its suppressions are kept beside
# ours (in double quotes: the sanitizers' option reader splits a value at a
# space, as in a checkout folder named "my games"). Other builds ignore these
# variables. KX_TEST_SANITIZER and
# KX_TEST_TIME_FACTOR come from the test's CTest properties
# (cmake/KxTesting.cmake).
harness=$(cd "$(dirname "$0")" && pwd)
export FONTCONFIG_FILE="$harness/fonts.conf"
unset FONTCONFIG_PATH FONTCONFIG_SYSROOT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export KX_TEST_TIME_FACTOR="${KX_TEST_TIME_FACTOR:-1}"
case "${TSAN_OPTIONS-unset}" in
  unset) export TSAN_OPTIONS="halt_on_error=1:suppressions=\"$harness/tsan.supp\"" ;;
  *suppressions=*) ;;
  *) export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=\"$harness/tsan.supp\"" ;;
esac
case "${LSAN_OPTIONS-unset}" in
  unset) export LSAN_OPTIONS="suppressions=\"$harness/lsan.supp\":print_suppressions=0" ;;
  *suppressions=*) ;;
  *) export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=\"$harness/lsan.supp\"" ;;
esac

# The software renderer (Mesa's llvmpipe) rasterises on a worker thread a
# processor by default, and the workers' hand-offs cost CPU: on two
# processors one worker draws the same pictures for a tenth less CPU in the
# same time. Half the processors, at least one, unless the caller chose;
# several tests run side by side, so none needs them all.
# Under AddressSanitizer it draws on the test's own thread
# (docs/testing.md says why).
if [ -z "${LP_NUM_THREADS+set}" ]; then
  processors=$(nproc 2>/dev/null || echo 2)
  if [ "${KX_TEST_SANITIZER:-}" = address ]; then
    export LP_NUM_THREADS=0
  else
    export LP_NUM_THREADS=$((processors > 3 ? processors / 2 : 1))
  fi
fi

export ALSOFT_DRIVERS=null

if [ "$display" = 1 ]; then
  export LIBGL_ALWAYS_SOFTWARE=1
  export GALLIUM_DRIVER=llvmpipe
  # The server picks a free display number itself and writes it to fd 3 once
  # it accepts connections, so parallel tests never race for one number.
  # -noreset: a test that closes its last connection and opens a new one
  # (SDL_Quit, then SDL_Init) must not meet the server while it resets.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$sandbox/display" >"$sandbox/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 1200); do  # up to a minute on a loaded machine
    [ -s "$sandbox/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$sandbox/display" ]; then
    echo "run-test: the virtual display did not start" >&2
    cat "$sandbox/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$sandbox/display")"
  "$@"
  exit $?
fi

unset DISPLAY WAYLAND_DISPLAY
"$@"
exit $?
