#!/bin/sh
# check-probes.sh TOOL COUNT [TOOL COUNT]...: each drawing tool, run on a
# display, prints on standard output exactly COUNT probe lines "x y r g b"
# and nothing else (the engine's warnings about sampler objects, which the
# driver has, and the managers' log lines stood among them).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
while [ $# -ge 2 ]; do
  tool=$1 count=$2
  shift 2
  name=$(basename "$tool")
  "$tool" "$work/$name.ppm" > "$work/out" 2> "$work/err" || { echo "FAIL $name: status $? $(cat "$work/err")"; failed=1; continue; }
  lines=$(wc -l < "$work/out")
  probes=$(grep -c '^[0-9]\{1,\} [0-9]\{1,\} [0-9]\{1,\} [0-9]\{1,\} [0-9]\{1,\}$' "$work/out")
  if [ "$lines" -ne "$count" ] || [ "$probes" -ne "$count" ]; then
    echo "FAIL $name: $lines lines, $probes probes, not $count:"; cat "$work/out"; failed=1
  fi
  grep -q 'GL_sampler_objects' "$work/out" "$work/err" && { echo "FAIL $name: warns of missing sampler objects"; failed=1; }
  [ $failed -eq 0 ] && echo "ok $name"
done
exit $failed
