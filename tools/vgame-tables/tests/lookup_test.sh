#!/bin/sh
# vgame-tables --lookup: a pair of a game object answers its handler or
# "none" (status 0); an object or event kind the game does not have is a
# wrong call (status 2, the reason on standard error, nothing on standard
# output): object 876 answered "none" with status 0. Argument: VGAME-TABLES.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --lookup 0 0 0 > "$work/out" 2> "$work/err" || fail "object 0's create: status $?"
[ -s "$work/out" ] && [ ! -s "$work/err" ] || fail "object 0's create answers nothing"
grep -qx none "$work/out" && fail "object 0 has a create handler"
"$tool" --lookup 2 0 0 > "$work/out" 2> "$work/err" || fail "object 2's create: status $?"
[ "$(cat "$work/out")" = none ] || fail "object 2 (no events) answers $(cat "$work/out")"
for call in "876 0 0" "-1 0 0" "0 11 0" "0 -1 0"; do
  # shellcheck disable=SC2086
  "$tool" --lookup $call > "$work/out" 2> "$work/err"; status=$?
  [ $status -eq 2 ] || fail "'$call' exits $status"
  [ -s "$work/out" ] && fail "'$call' answers on standard output: $(cat "$work/out")"
  grep -q '^vgame-tables: no \(object\|event kind\) ' "$work/err" || fail "'$call' gives no reason: $(cat "$work/err")"
done
echo "vgame-tables lookup: ok"
