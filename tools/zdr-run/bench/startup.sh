#!/bin/sh
# startup.sh ZDR_RUN [SAMPLES] [RUNS] [BEFORE_ZDR_RUN]
# What an empty program costs zdr-run against lua5.2 on an empty file, whole
# process: SAMPLES samples (default 5) of RUNS runs each (default 20), the two
# in turn, and the median wall time of a run, the ratio of the medians and the
# median of the ratios of the samples taken in turn ("paired", which drifts
# less on a loaded machine); then the instructions of one run of each
# (valgrind's callgrind, exact), the dynamic loader's share and the shared
# libraries loaded, and the page faults of a run (perf stat, mean of 100).
# With BEFORE_ZDR_RUN, that binary and ZDR_RUN in turn as well (after /
# before, paired) and its instructions and page faults.
set -eu
zdr=$1
samples=${2:-5}
runs=${3:-20}
before=${4:-}
empty=$(mktemp)
trap 'rm -f "$empty" "$empty.cg"' EXIT
export ALSOFT_DRIVERS=null

# Wall nanoseconds of RUNS runs of the command on the empty file.
sample() {
    start=$(date +%s%N)
    i=0
    while [ $i -lt "$runs" ]; do
        "$@" "$empty" >/dev/null
        i=$((i + 1))
    done
    end=$(date +%s%N)
    echo $(( (end - start) / runs ))
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

zt="" lt="" rt=""
i=0
while [ $i -lt "$samples" ]; do
    z=$(sample "$zdr")
    l=$(sample lua5.2)
    zt="$zt $z" lt="$lt $l"
    rt="$rt $(awk -v z="$z" -v l="$l" 'BEGIN { print z / l }')"
    i=$((i + 1))
done
if [ -n "$before" ]; then
    bt="" at="" qt=""
    i=0
    while [ $i -lt "$samples" ]; do
        b=$(sample "$before")
        a=$(sample "$zdr")
        bt="$bt $b" at="$at $a"
        qt="$qt $(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"
        i=$((i + 1))
    done
    b=$(printf '%s\n' $bt | median)
    a=$(printf '%s\n' $at | median)
    q=$(printf '%s\n' $qt | median)
    awk -v a="$a" -v b="$b" -v q="$q" 'BEGIN {
        printf "wall, the two binaries in turn: before %.2f ms, after %.2f ms, after / before %.2fx, paired %.2fx\n",
            b / 1e6, a / 1e6, a / b, q }'
fi
z=$(printf '%s\n' $zt | median)
l=$(printf '%s\n' $lt | median)
p=$(printf '%s\n' $rt | median)
awk -v z="$z" -v l="$l" -v p="$p" -v n="$samples" -v r="$runs" 'BEGIN {
    printf "wall, median of %d samples of %d runs: zdr-run %.2f ms, lua5.2 %.2f ms, %.2fx, paired %.2fx\n",
        n, r, z / 1e6, l / 1e6, z / l, p }'

# Instructions of one run, and how many of them the dynamic loader's start
# took (its _dl_start, inclusive).
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$empty.cg" "$@" "$empty" >/dev/null 2>&1
    total=$(callgrind_annotate "$empty.cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    loader=$(callgrind_annotate --inclusive=yes "$empty.cg" 2>/dev/null |
        awk '/:_dl_start / { gsub(",", "", $1); print $1; exit }')
    echo "$total ${loader:-0}"
}
set -- $(instructions "$zdr")
zi=$1 zl=$2
if [ -n "$before" ]; then
    set -- $(instructions "$before")
    echo "instructions of the binary before: $1 (loader $2)"
fi
set -- $(instructions lua5.2)
li=$1 ll=$2
zlib=$(ldd "$zdr" | wc -l)
llib=$(ldd "$(command -v lua5.2)" | wc -l)
awk -v z="$zi" -v zl="$zl" -v l="$li" -v ll="$ll" -v zn="$zlib" -v ln="$llib" 'BEGIN {
    printf "instructions: zdr-run %d (loader %d), lua5.2 %d (loader %d), %.2fx; shared libraries: %d and %d\n",
        z, zl, l, ll, z / l, zn, ln }'

# Page faults of a run, mean of 100 (the kernel's side of a start: every page
# of code or data first touched, copied or zeroed).
faults() {
    perf stat -r 100 -x, -e page-faults "$@" "$empty" 2>&1 >/dev/null | awk -F, '/page-faults/ { printf "%d", $1 + 0.5 }'
}
if command -v perf >/dev/null 2>&1; then
    line="page faults: zdr-run $(faults "$zdr"), lua5.2 $(faults lua5.2)"
    [ -n "$before" ] && line="$line, the binary before $(faults "$before")"
    echo "$line"
fi
