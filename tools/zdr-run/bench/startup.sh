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

# SAMPLES samples of the first command and of the second in turn: the median
# wall time of a run of each and the median of the ratios second / first.
in_turn() {
    ft="" st="" qt=""
    k=0
    while [ $k -lt "$samples" ]; do
        f=$(sample "$1")
        s=$(sample "$2")
        ft="$ft $f" st="$st $s"
        qt="$qt $(awk -v f="$f" -v s="$s" 'BEGIN { print s / f }')"
        k=$((k + 1))
    done
    echo "$(printf '%s\n' $ft | median) $(printf '%s\n' $st | median) $(printf '%s\n' $qt | median)"
}

if [ -n "$before" ]; then
    set -- $(in_turn "$before" "$zdr")
    awk -v b="$1" -v a="$2" -v q="$3" 'BEGIN {
        printf "wall, the two binaries in turn: before %.2f ms, after %.2f ms, after / before %.2fx, paired %.2fx\n",
            b / 1e6, a / 1e6, a / b, q }'
fi
set -- $(in_turn lua5.2 "$zdr")
awk -v l="$1" -v z="$2" -v p="$3" -v n="$samples" -v r="$runs" 'BEGIN {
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
