#!/bin/sh
# wadpack on a few files: build, list, refuse a duplicate name, a missing
# file and a truncated archive; a refused build leaves no archive behind.
set -eu
tool=$1
dir=${TMPDIR:-/tmp}/wadpack-test.$$
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
printf 'hello' > "$dir/a.txt"
printf '' > "$dir/empty.bin"

"$tool" "$dir/out.wad" "GL/a.txt=$dir/a.txt" "GL/empty.bin=$dir/empty.bin" > /dev/null
"$tool" --list "$dir/out.wad" > "$dir/list.txt"
grep -q '^base 52, 2 entries$' "$dir/list.txt"
grep -q ' 5          0  GL/a.txt$' "$dir/list.txt"
grep -q ' 0          5  GL/empty.bin$' "$dir/list.txt"

# A list file stands for its lines, in its place among the arguments.
printf 'GL/b.txt=%s\n\nGL/c.txt=%s\n' "$dir/a.txt" "$dir/a.txt" > "$dir/entries.list"
"$tool" "$dir/listed.wad" "GL/a.txt=$dir/a.txt" "@$dir/entries.list" "GL/d.txt=$dir/a.txt" > /dev/null
"$tool" --list "$dir/listed.wad" | awk 'NR > 1 {print $3}' | tr '\n' ' ' > "$dir/names.txt"
test "$(cat "$dir/names.txt")" = "GL/a.txt GL/b.txt GL/c.txt GL/d.txt "
! "$tool" "$dir/nolist.wad" "@$dir/no-such.list" 2> /dev/null

# Duplicate names and missing files are refused and write nothing.
! "$tool" "$dir/dup.wad" "x=$dir/a.txt" "x=$dir/a.txt" 2> "$dir/err.txt"
grep -q 'already in the archive' "$dir/err.txt"
! "$tool" "$dir/missing.wad" "$dir/nothing-here" 2> /dev/null
test ! -e "$dir/dup.wad" && test ! -e "$dir/missing.wad"

# A truncated archive is refused with status 1.
head -c 20 "$dir/out.wad" > "$dir/cut.wad"
set +e
"$tool" --list "$dir/cut.wad" 2> "$dir/err.txt"
status=$?
set -e
test "$status" -eq 1
grep -q 'refused' "$dir/err.txt"

# Wrong arguments: status 2.
set +e
"$tool" --list > /dev/null 2>&1
test $? -eq 2
