#!/bin/sh
# settings_test.sh SANITIZER: a test that CTest runs in this build folder
# (no ./test.sh around it) gets the settings ./test.sh used to give: its own
# time limits grow by the factor CTest's limit grows by (4 under
# ThreadSanitizer, 2 under AddressSanitizer, else 1), the sanitizers'
# options are set, under AddressSanitizer the software renderer draws on
# the test's own thread, and OpenAL plays to its null output (this test asks
# for no sound: every test gets it).
set -u
sanitizer=${1#sanitizer=}
case "$sanitizer" in
  thread) factor=4 ;;
  address) factor=2 ;;
  *) factor=1 ;;
esac
failed=0
fail() { echo "FAIL $*"; failed=1; }
[ "${KX_TEST_TIME_FACTOR:-}" = "$factor" ] || fail "KX_TEST_TIME_FACTOR is '${KX_TEST_TIME_FACTOR:-}', not $factor"
[ "${KX_TEST_SANITIZER-unset}" = "$sanitizer" ] || fail "KX_TEST_SANITIZER is '${KX_TEST_SANITIZER-unset}', not '$sanitizer'"
case "${ASAN_OPTIONS:-}" in *detect_leaks=1*) ;; *) fail "ASAN_OPTIONS is '${ASAN_OPTIONS:-}'" ;; esac
case "${UBSAN_OPTIONS:-}" in *halt_on_error=1*) ;; *) fail "UBSAN_OPTIONS is '${UBSAN_OPTIONS:-}'" ;; esac
case "${LSAN_OPTIONS:-}" in *suppressions=*) ;; *) fail "LSAN_OPTIONS is '${LSAN_OPTIONS:-}'" ;; esac
case "${TSAN_OPTIONS:-}" in *suppressions=*) ;; *) fail "TSAN_OPTIONS is '${TSAN_OPTIONS:-}'" ;; esac
[ "${ALSOFT_DRIVERS:-}" = null ] || fail "ALSOFT_DRIVERS is '${ALSOFT_DRIVERS:-}', not null"
if [ "$sanitizer" = address ]; then
  [ "${LP_NUM_THREADS:-}" = 0 ] || fail "LP_NUM_THREADS is '${LP_NUM_THREADS:-}' under AddressSanitizer"
else
  [ "${LP_NUM_THREADS:-0}" -ge 1 ] || fail "LP_NUM_THREADS is '${LP_NUM_THREADS:-}'"
fi
[ $failed -eq 0 ] && echo "the harness gives this build's settings (time factor $factor)"
exit $failed
