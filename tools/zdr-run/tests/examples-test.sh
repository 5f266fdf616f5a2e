#!/bin/sh
# Runs every examples/NAME.zdr through zdr-run and compares its standard
# output with examples/NAME.out byte for byte.
set -u
ZDR="$1"
EXAMPLES="$2"
failures=0
count=0
cd "${TMPDIR:-/tmp}" || exit 1
for code in "$EXAMPLES"/*.zdr; do
    expected="${code%.zdr}.out"
    count=$((count + 1))
    if ! "$ZDR" "$code" 2>/dev/null | cmp -s - "$expected"; then
        echo "FAIL $(basename "$code"):"
        "$ZDR" "$code" 2>&1 | head -5
        failures=$((failures + 1))
    fi
done
echo "$count examples, $failures failed"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
