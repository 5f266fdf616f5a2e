#!/bin/sh
# whole-process.sh ZDR_RUN PACKAGE [RUNS]
# Times each ZDR program of bench/programs against its Lua twin under Lua 5.2,
# Lua 5.4 and LuaJIT with its compiler off (`luajit -joff`, the plain
# interpreter) as whole processes (start-up included), the four in turn, RUNS
# times each (default 5), and prints the median wall time of each, the ratios
# of ZDR's median to each Lua's, and the medians of the ratios of the runs
# taken in turn ("paired", which drift less on a loaded machine). The pairs
# that call scripts or walk instances run with the bench game PACKAGE (built
# by the zdr-lua-bench target as zdr-bench.qrb beside it).
set -eu
zdr=$1
package=$2
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
export ALSOFT_DRIVERS=null

# Wall nanoseconds of one run of the command, its output thrown away.
nanoseconds() {
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( end - start ))
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '%-13s %9s %9s %9s %9s %7s %7s %7s %7s %7s %7s\n' program "ZDR (s)" "5.2 (s)" "5.4 (s)" "JIT (s)" \
    /5.2 paired /5.4 paired /JIT paired
for name in loop while array concat local-loop local-while local-array local-concat local-assign call fib with fields var-recursion var-call nested-index \
    with-fields number-string switch with-call; do
    case $name in
    call | fib | with | fields | var-recursion | var-call | with-fields | with-call) set -- "$zdr" --package "$package" ;;
    *) set -- "$zdr" ;;
    esac
    zt="" l2="" l4="" lj="" r2="" r4="" rj=""
    i=0
    while [ $i -lt "$runs" ]; do
        z=$(nanoseconds "$@" "$here/programs/$name.zdr")
        a=$(nanoseconds lua5.2 "$here/programs/$name.lua")
        b=$(nanoseconds lua5.4 "$here/programs/$name.lua")
        j=$(nanoseconds luajit -joff "$here/programs/$name.lua")
        zt="$zt $z" l2="$l2 $a" l4="$l4 $b" lj="$lj $j"
        r2="$r2 $(awk -v z="$z" -v l="$a" 'BEGIN { print z / l }')"
        r4="$r4 $(awk -v z="$z" -v l="$b" 'BEGIN { print z / l }')"
        rj="$rj $(awk -v z="$z" -v l="$j" 'BEGIN { print z / l }')"
        i=$((i + 1))
    done
    z=$(printf '%s\n' $zt | median)
    a=$(printf '%s\n' $l2 | median)
    b=$(printf '%s\n' $l4 | median)
    j=$(printf '%s\n' $lj | median)
    p2=$(printf '%s\n' $r2 | median)
    p4=$(printf '%s\n' $r4 | median)
    pj=$(printf '%s\n' $rj | median)
    awk -v n="$name" -v z="$z" -v a="$a" -v b="$b" -v j="$j" -v p="$p2" -v q="$p4" -v r="$pj" \
        'BEGIN { printf "%-13s %9.3f %9.3f %9.3f %9.3f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f\n", n, z / 1e9, a / 1e9, b / 1e9, j / 1e9, z / a, p, z / b, q, z / j, r }'
done
