#!/bin/sh
# check-usage.sh TOOL...: every tool answers --help and -h with its usage on
# standard output (status 0) and a wrong call with the same usage on standard
# error (status 2), writing nothing anywhere. Runs in an empty folder.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL $1: $2"; failed=1; }
for tool in "$@"; do
    name=$(basename "$tool")
    "$tool" --help >help.out 2>help.err; status=$?
    [ $status -eq 0 ] || fail "$name" "--help exits $status"
    head -c 7 help.out | grep -q '^usage: ' || fail "$name" "--help prints no usage on standard output"
    [ -s help.err ] && fail "$name" "--help writes to standard error"
    "$tool" -h >h.out 2>h.err; status=$?
    [ $status -eq 0 ] || fail "$name" "-h exits $status"
    cmp -s help.out h.out || fail "$name" "-h and --help differ"
    for call in "--no-such-option" "--no-such-option --help-me"; do
        # shellcheck disable=SC2086
        "$tool" $call >wrong.out 2>wrong.err; status=$?
        [ $status -eq 2 ] || fail "$name" "'$call' exits $status"
        [ -s wrong.out ] && fail "$name" "'$call' writes to standard output"
        cmp -s help.out wrong.err || fail "$name" "'$call' does not print the usage on standard error"
    done
    rm -f help.out help.err h.out h.err wrong.out wrong.err
    left=$(ls -A)
    [ -z "$left" ] || { fail "$name" "left files behind: $left"; rm -rf ./* ./.[!.]*; }
    [ $failed -eq 0 ] && echo "ok $name"
done
exit $failed
