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
# Lua's messages name the script as given, with the line.
(cd "$tmp" && "$KXLUA" raises.lua >out 2>err); [ $? -eq 1 ] || fail "script error: status not 1"
grep -q '^before$' "$tmp/out" || fail "print before the error"
grep -qx "raises.lua:1: Cannot access member 'nothing' from 'PNode'" "$tmp/err" || fail "script error message: $(cat "$tmp/err")"
# The node's script methods: name, links and a refused cycle.
printf 'function main(node) node:setName("hero") print(node:getName():c_str()) print(node:getParent(), node:getFirstChild()) print(node:addChild(node)) end\n' > "$tmp/node.lua"
"$KXLUA" "$tmp/node.lua" >"$tmp/out" 2>/dev/null || fail "node methods did not run"
[ "$(cat "$tmp/out")" = "$(printf 'hero\nnil\tnil\n5')" ] || fail "node methods: $(cat "$tmp/out")"
# A chunk that raises at its top level still compiles: the error is logged
# and, its functions never listed, the script has no "main".
printf 'function main(node) end\nerror("at load")\n' > "$tmp/toplevel.lua"
(cd "$tmp" && "$KXLUA" toplevel.lua >/dev/null 2>err); [ $? -eq 1 ] || fail "top-level error: status not 1"
grep -q 'GetScriptFunctionNames: lua_pcall failed' "$tmp/err" || fail "top-level error message"
grep -qx 'toplevel.lua:2: at load' "$tmp/err" || fail "top-level error: not named: $(cat "$tmp/err")"
grep -q 'no global function "main"' "$tmp/err" || fail "top-level error: no main"
# A syntax error is Lua's own message, its bytes quoted as the tools quote
# input.
printf 'function main(\n' > "$tmp/broken.lua"
(cd "$tmp" && "$KXLUA" broken.lua >/dev/null 2>err); [ $? -eq 1 ] || fail "broken script: status not 1"
[ "$(cat "$tmp/err")" = "kxlua: broken.lua:2: <name> or '...' expected near <eof>" ] || fail "syntax error: $(cat "$tmp/err")"
printf 'x = "\033[31m\n' > "$tmp/escape.lua"
(cd "$tmp" && "$KXLUA" escape.lua >/dev/null 2>err); [ $? -eq 1 ] || fail "unfinished string: status not 1"
[ "$(cat "$tmp/err")" = "kxlua: escape.lua:1: unfinished string near '\"\\x1b[31m'" ] || fail "unfinished string: $(cat "$tmp/err")"
# The script's token Lua quotes is cut as the tools cut a quote of input:
# its first 48 bytes and "...".
printf 'f %s\n' "$(printf 'z%.0s' $(seq 105))" > "$tmp/long.lua"
(cd "$tmp" && "$KXLUA" long.lua >/dev/null 2>err); [ $? -eq 1 ] || fail "long token: status not 1"
[ "$(cat "$tmp/err")" = "kxlua: long.lua:1: syntax error near '$(printf 'z%.0s' $(seq 48))...'" ] ||
  fail "long token: $(cat "$tmp/err")"
# What cannot be read gives 2, as for every tool.
"$KXLUA" "$tmp/missing.lua" >/dev/null 2>&1; [ $? -eq 2 ] || fail "missing file: status not 2"
"$KXLUA" >/dev/null 2>&1; [ $? -eq 2 ] || fail "usage status"
"$KXLUA" "$DIR/print.lua" x >/dev/null 2>&1; [ $? -eq 2 ] || fail "bad count status"
echo "kxlua: all passed"
