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
# A name holding an escape byte and a line break is shown escaped.
odd=$(printf 'x\033[31m\ny')
! "$tool" "$dir/dup.wad" "$odd=$dir/a.txt" "$odd=$dir/a.txt" 2> "$dir/err.txt"
test "$(cat "$dir/err.txt")" = 'wadpack: the name "x\x1b[31m\ny" is already in the archive'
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

# A file with no valid header is refused with status 1, not listed as an
# empty archive: zeros (no entries, data at byte 0), an empty archive whose
# data would begin past the file's end, an entry whose bytes lie in the index.
head -c 65536 /dev/zero > "$dir/zeros.wad"
printf '\377\000\000\000\000\000\000\000' > "$dir/past.wad"
printf '\010\000\000\000\001\000\000\000\001\000\000\000x\001\000\000\000\000\000\000\000' > "$dir/inside.wad"
for bad in zeros past inside; do
  set +e
  "$tool" --list "$dir/$bad.wad" > "$dir/out.txt" 2> "$dir/err.txt"
  status=$?
  set -e
  test "$status" -eq 1 || { echo "FAIL $bad.wad: status $status"; exit 1; }
  grep -q 'no valid archive header' "$dir/err.txt" || { echo "FAIL $bad.wad: $(cat "$dir/err.txt")"; exit 1; }
  test ! -s "$dir/out.txt"
done
# An empty archive as the tool writes it lists.
printf '\010\000\000\000\000\000\000\000' > "$dir/empty.wad"
"$tool" --list "$dir/empty.wad" | grep -q '^base 8, 0 entries$'

# Wrong arguments: status 2.
set +e
"$tool" --list > /dev/null 2>&1
test $? -eq 2
