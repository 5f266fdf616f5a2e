#!/bin/sh
# start-compare.sh ZDR_RUN QRBPACK RUNNER SMOKE.qrb EXAMPLE_DIR...: every example
# package starts in zdr-run --package as in the runner. Both start the game
# (constants, creation codes, create, game start and room start events) and
# run its first steps headless; the error lines of both (none for a sound
# package) must be the same, and zdr-run sees the constants and instances.
set -u
ZDR="$1"; QRBPACK="$2"; RUNNER="$3"; SMOKE="$4"; shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
n=0
for dir in "$@"; do
    n=$((n + 1))
    "$QRBPACK" "$dir" "$work/example$n.qrb" >/dev/null || { echo "FAIL: qrbpack $dir"; exit 1; }
done
# The packages, each one word whatever its path holds: the smoke package,
# then the examples packed.
set -- "$SMOKE"
i=0
while [ $i -lt $n ]; do i=$((i + 1)); set -- "$@" "$work/example$i.qrb"; done
printf 'return string(instance_count) + " " + string(room)' > "$work/probe.zdr"
for package in "$@"; do
    name=$(basename "$package")
    # The runner: headless, ten steps, its log on standard output.
    env KX_DIALOG_MODE=headless KXRUN_TEST_PACKAGE="$package" KXRUN_HEADLESS=1 KXLOG_TRACE=1 \
        KXRUN_TEST_CLOCK=fake KXRUN_TEST_STEPS=10 "$RUNNER" >"$work/runner.out" 2>"$work/runner.err"
    status=$?
    [ $status -eq 0 ] || { echo "FAIL $name: the runner exits $status"; cat "$work/runner.err"; failed=1; }
    grep -q "Test step limit of 10 steps reached" "$work/runner.out" || { echo "FAIL $name: the runner did not run"; failed=1; }
    # The loading screen is the runner's alone (zdr-run has no window): a
    # package without a loading image is no error of the game's start.
    grep '\*\*\* ERROR \*\*\*' "$work/runner.out" | sed 's/.* MSG : //; s/ IN : .*//' |
        grep -v '^Could not Load Image : option_loadimage$' >"$work/runner.errors"
    # zdr-run: the same start, then the probe; error windows go to standard error.
    KX_DIALOG_MODE=headless "$ZDR" --package "$package" "$work/probe.zdr" >"$work/zdr.out" 2>"$work/zdr.err"
    status=$?
    [ $status -eq 0 ] || { echo "FAIL $name: zdr-run exits $status"; cat "$work/zdr.out" "$work/zdr.err"; failed=1; }
    grep -q '^string [1-9][0-9]* 0$' "$work/zdr.out" || { echo "FAIL $name: zdr-run saw no instance"; cat "$work/zdr.out"; failed=1; }
    grep -i 'error' "$work/zdr.err" >"$work/zdr.errors"
    if [ -s "$work/runner.errors" ] || [ -s "$work/zdr.errors" ]; then
        echo "FAIL $name: errors at the start"; cat "$work/runner.errors" "$work/zdr.errors"; failed=1
    fi
    [ $failed -eq 0 ] && echo "ok $name"
done
exit $failed
