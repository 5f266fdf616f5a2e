#!/bin/sh
# kxlua: output of the example, updates, and the refusals.
set -u
KXLUA="$1"
DIR="$2"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$KXLUA" "$DIR/print.lua" 2>/dev/null) || fail "example did not run"
first=$(printf '%s\n' "$out" | sed -n 1p)
[ "$first" = "$(printf '1\t2.5\t-3')" ] || fail "numbers: $first"
second=$(printf '%s\n' "$out" | sed -n 2p)
[ "$second" = "$(printf 'nil\ttrue\tfalse')" ] || fail "nil and booleans: $second"
third=$(printf '%s\n' "$out" | sed -n 3p)
[ "$third" = "$(printf 'true\ttrue')" ] || fail "equality: $third"
printf '%s\n' "$out" | sed -n 4p | grep -q '^PNode:0x[0-9a-f]*$' || fail "object line (main runs on a scene node)"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 4 ] || fail "line count"

# A one-shot run happens once, whatever the number of updates.
n=$("$KXLUA" "$DIR/print.lua" 5 2>/dev/null | wc -l)
[ "$n" -eq 4 ] || fail "updates: $n lines"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'function other() end\n' > "$tmp/nomain.lua"
# Each refusal is status 1, as the tool documents (a leak found at exit
# would make it another).
"$KXLUA" "$tmp/nomain.lua" >/dev/null 2>"$tmp/err"; [ $? -eq 1 ] || fail "no main: status not 1"
grep -q 'no global function "main"' "$tmp/err" || fail "no main message"
printf 'function main(node) print("before") node.nothing = 1 end\n' > "$tmp/raises.lua"
"$KXLUA" "$tmp/raises.lua" >"$tmp/out" 2>"$tmp/err"; [ $? -eq 1 ] || fail "script error: status not 1"
grep -q '^before$' "$tmp/out" || fail "print before the error"
grep -q "Cannot access member 'nothing'" "$tmp/err" || fail "script error message"
# The node's script methods: name, links and a refused cycle.
printf 'function main(node) node:setName("hero") print(node:getName():c_str()) print(node:getParent(), node:getFirstChild()) print(node:addChild(node)) end\n' > "$tmp/node.lua"
"$KXLUA" "$tmp/node.lua" >"$tmp/out" 2>/dev/null || fail "node methods did not run"
[ "$(cat "$tmp/out")" = "$(printf 'hero\nnil\tnil\n5')" ] || fail "node methods: $(cat "$tmp/out")"
# A chunk that raises at its top level still compiles: the error is logged
# and, its functions never listed, the script has no "main".
printf 'function main(node) end\nerror("at load")\n' > "$tmp/toplevel.lua"
"$KXLUA" "$tmp/toplevel.lua" >/dev/null 2>"$tmp/err"; [ $? -eq 1 ] || fail "top-level error: status not 1"
grep -q 'GetScriptFunctionNames: lua_pcall failed' "$tmp/err" || fail "top-level error message"
grep -q 'no global function "main"' "$tmp/err" || fail "top-level error: no main"
printf 'function main(\n' > "$tmp/broken.lua"
"$KXLUA" "$tmp/broken.lua" >/dev/null 2>&1; [ $? -eq 1 ] || fail "broken script: status not 1"
# What cannot be read gives 2, as for every tool.
"$KXLUA" "$tmp/missing.lua" >/dev/null 2>&1; [ $? -eq 2 ] || fail "missing file: status not 2"
"$KXLUA" >/dev/null 2>&1; [ $? -eq 2 ] || fail "usage status"
"$KXLUA" "$DIR/print.lua" x >/dev/null 2>&1; [ $? -eq 2 ] || fail "bad count status"
echo "kxlua: all passed"
