#!/bin/sh
# gamesim --keys: two runs of a key script give the same frame summary, which
# starts on the title room; a bad script is refused with its line number and
# status 1. Arguments: GAMESIM SCRIPT.
set -u
gamesim=$1 script=$2
work=${TMPDIR:-/tmp}/gamesim-keys-test.$$
mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gamesim" --keys "$script" --trace > "$work/one.txt" || fail "the first run failed"
"$gamesim" --keys "$script" --trace > "$work/two.txt" || fail "the second run failed"
cmp -s "$work/one.txt" "$work/two.txt" || fail "two runs differ"
head -1 "$work/one.txt" | grep -q '^1 room 1 ' || fail "the run does not start on the title room: $(head -1 "$work/one.txt")"
printf '1 keydown return\n2 jump\n' > "$work/bad.keys"
"$gamesim" --keys "$work/bad.keys" > /dev/null 2> "$work/err.txt"
[ $? = 1 ] || fail "a bad script did not give status 1"
grep -q 'bad.keys: line 2: unknown command "jump"' "$work/err.txt" || fail "the error: $(cat "$work/err.txt")"
# A step past a day of play is refused before any frame runs.
printf '2000000000 quit\n' > "$work/long.keys"
"$gamesim" --keys "$work/long.keys" > /dev/null 2> "$work/err.txt"
[ $? = 1 ] || fail "a step past a day of play did not give status 1"
grep -qF 'long.keys: step 2000000000: frame counts lie in [0, 5184000] (a day of play)' "$work/err.txt" ||
  fail "the long step's error: $(cat "$work/err.txt")"
echo "gamesim keys: ok"
