#!/bin/sh
# whole-process.sh ZDR_RUN PACKAGE [RUNS]
# Times each ZDR program of bench/programs against its Lua 5.2 twin as whole
# processes (start-up included), the two in turn, RUNS times each (default
# 5), and prints the median wall time of each and their ratio. The pairs that
# call scripts or walk instances run with the bench game PACKAGE (built by
# the zdr-lua-bench target as zdr-bench.qrb beside it).
set -eu
zdr=$1
package=$2
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
export ALSOFT_DRIVERS=null

# Wall seconds of one run of the command, its output thrown away.
seconds() {
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( end - start ))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '%-13s %10s %10s %7s\n' program "ZDR (s)" "Lua (s)" ratio
for name in loop while array concat local-loop local-while local-array local-concat local-assign call fib with; do
    case $name in
    call | fib | with) set -- "$zdr" --package "$package" ;;
    *) set -- "$zdr" ;;
    esac
    zt="" lt=""
    i=0
    while [ $i -lt "$runs" ]; do
        zt="$zt $(seconds "$@" "$here/programs/$name.zdr")"
        lt="$lt $(seconds lua5.2 "$here/programs/$name.lua")"
        i=$((i + 1))
    done
    z=$(printf '%s\n' $zt | median)
    l=$(printf '%s\n' $lt | median)
    awk -v n="$name" -v z="$z" -v l="$l" 'BEGIN { printf "%-13s %10.3f %10.3f %7.2f\n", n, z / 1e9, l / 1e9, z / l }'
done
