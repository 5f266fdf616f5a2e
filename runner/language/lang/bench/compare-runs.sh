#!/bin/sh
# compare-runs.sh BEFORE_ZDR_RUN AFTER_ZDR_RUN FILE...
# Runs every ZDR program with both zdr-run binaries and compares their
# standard output and exit status byte for byte; prints the programs that
# differ and a count, and exits 1 when any does.
set -u
before=$1
after=$2
shift 2
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=0
differ=0
errors=0
for file in "$@"; do
    total=$((total + 1))
    "$before" "$file" > "$work/before" 2>/dev/null
    echo "status $?" >> "$work/before"
    "$after" "$file" > "$work/after" 2>/dev/null
    echo "status $?" >> "$work/after"
    grep -q '^status 1$' "$work/before" && errors=$((errors + 1))
    if ! cmp -s "$work/before" "$work/after"; then
        differ=$((differ + 1))
        echo "differs: $file"
    fi
done
echo "$total programs, $differ differ ($errors end in an error)"
[ "$differ" -eq 0 ]
