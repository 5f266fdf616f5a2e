#!/bin/sh
# sim-demo prints the room switch, the return to the persistent room, the
# save and the load; a bad argument is refused.
set -e
demo="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$demo" --frames 14 --write-state "$out/state.sav" > "$out/trace.txt"
for line in "create walker 100001" "room end walker 100001" "create walker 100003" \
            "saved the game state" "destroy walker 100001" "loaded the game state"; do
    grep -q "$line" "$out/trace.txt" || { echo "missing: $line"; cat "$out/trace.txt"; exit 1; }
done
# Back in the garden: no second create event for its walker.
[ "$(grep -c 'create walker 100001' "$out/trace.txt")" = 1 ] || { echo "garden created twice"; exit 1; }
test -s "$out/state.sav"
if "$demo" --frames x > /dev/null 2>&1; then echo "bad argument accepted"; exit 1; fi
echo ok
