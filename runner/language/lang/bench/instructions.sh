#!/bin/sh
# instructions.sh ZDR_RUN PACKAGE
# Counts the instructions of each ZDR program of bench/programs and of its
# Lua twin under Lua 5.2, Lua 5.4 and LuaJIT with its compiler off (`luajit
# -joff`) with valgrind (callgrind), the pass counts cut a hundredfold, and
# prints them and the ratios. The ZDR figure is what zdr-run spends compiling
# and running the program; a Lua figure is the whole lua5.2, lua5.4 or
# luajit process less that of an empty file. Unlike times,
# these figures do not drift with the machine's load. INSTRUCTIONS_PAIRS
# names other pairs (by default the local ones and those of the bench game;
# `array` takes a few minutes under valgrind).
set -eu
zdr=$1
package=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null

# The cut-down copy of a program: every count named below a hundredth.
cut() {
    sed -e 's/30000000/300000/g; s/20000000/200000/g; s/3000000/30000/g; s/2000000/20000/g' \
        -e 's/scr_fib(30)/scr_fib(20)/; s/k < 3000;/k < 30;/; s/k = 1, 3000 do/k = 1, 30 do/' \
        -e 's/k < 100000;/k < 1000;/; s/k = 1, 100000 do/k = 1, 1000 do/' \
        -e 's/k < 10000;/k < 100;/; s/k = 1, 10000 do/k = 1, 100 do/' \
        -e 's/scr_walk(30, 0, 0)/scr_walk(20, 0, 0)/; s/m < 100;/m < 1;/; s/m = 1, 100 do/m = 1, 1 do/' \
        -e 's/i < 400000;/i < 4000;/; s/400000 - 1/4000 - 1/' "$1" > "$2"
}

collected() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/Collected/ { print $4 }'
}

: > "$work/empty.lua"
empty52=$(collected lua5.2 "$work/empty.lua")
empty54=$(collected lua5.4 "$work/empty.lua")
emptyjit=$(collected luajit -joff "$work/empty.lua")
printf '%-13s %13s %13s %13s %13s %6s %6s %6s\n' program "ZDR (instr)" "5.2 (instr)" "5.4 (instr)" "JIT (instr)" \
    /5.2 /5.4 /JIT
for name in ${INSTRUCTIONS_PAIRS:-local-loop local-while local-array local-assign call fib with fields var-recursion var-call nested-index with-fields number-string switch with-call}; do
    cut "$here/programs/$name.zdr" "$work/$name.zdr"
    cut "$here/programs/$name.lua" "$work/$name.lua"
    case $name in
    call | fib | with | fields | var-recursion | var-call | with-fields | with-call) set -- "$zdr" --package "$package" ;;
    *) set -- "$zdr" ;;
    esac
    z=$(collected --toggle-collect='zdrrun::RunZdr*' "$@" "$work/$name.zdr")
    a=$(($(collected lua5.2 "$work/$name.lua") - empty52))
    b=$(($(collected lua5.4 "$work/$name.lua") - empty54))
    j=$(($(collected luajit -joff "$work/$name.lua") - emptyjit))
    awk -v n="$name" -v z="$z" -v a="$a" -v b="$b" -v j="$j" \
        'BEGIN { printf "%-13s %13.0f %13.0f %13.0f %13.0f %6.2f %6.2f %6.2f\n", n, z, a, b, j, z / a, z / b, z / j }'
done
