#!/bin/sh
# vgame-tablegen on bad inputs: a parents file with many faults is refused
# with one line (its first fault and the count), an input that cannot be
# read with its reason; nothing is written. Arguments: VGAME-TABLEGEN EVENTS
# PARENTS CREATION-CODE STATEMENTS (the game's tables).
set -u
tool=$1 events=$2 parents=$3 creation=$4 statements=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The game's parents after 52 bad lines.
{ echo "parent 1"; echo "nonsense here"; i=0; while [ $i -lt 50 ]; do echo "parent x y"; i=$((i + 1)); done
  cat "$parents"; } > "$work/parents.txt"
"$tool" "$events" "$work/parents.txt" "$work/out.cpp" > /dev/null 2> "$work/err"
status=$?
[ $status -eq 1 ] || fail "a bad parents file: status $status"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "a bad parents file gives $(wc -l < "$work/err") lines: $(head -3 "$work/err")"
grep -qxF "$work/parents.txt:1: malformed line (52 faults in all); nothing written" "$work/err" ||
  fail "the line: $(cat "$work/err")"
[ ! -e "$work/out.cpp" ] || fail "a refused run wrote its output"

# An input that cannot be read stops the run at once, as for every tool:
# status 2 and one line with the reason.
mkdir "$work/folder"
"$tool" "$events" "$work/folder" "$work/out.cpp" > /dev/null 2> "$work/err"
[ $? -eq 2 ] || fail "a folder for the parents file: not status 2"
grep -qxF "vgame-tablegen: $work/folder: not a regular file" "$work/err" || fail "the folder's line: $(cat "$work/err")"
"$tool" --scripts "$work/missing.txt" "$work/s.h" "$work/s.cpp" > /dev/null 2> "$work/err"
[ $? -eq 2 ] || fail "a missing scripts file: not status 2"
grep -qxF "vgame-tablegen: $work/missing.txt: No such file or directory" "$work/err" ||
  fail "a missing scripts file: $(cat "$work/err")"
[ ! -e "$work/s.h" ] && [ ! -e "$work/out.cpp" ] || fail "an unreadable input: an output was written"
# refused_creation SHAPES LINE WHAT: the game's creation code against SHAPES is
# refused with LINE (the one line on standard error) and writes nothing.
refused_creation() {
  "$tool" --creation "$creation" "$work/code.cpp" "$1" > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 1 ] || fail "$3: status $status"
  grep -qxF "$2" "$work/err" || fail "$3's line: $(cat "$work/err")"
  [ ! -e "$work/code.cpp" ] || fail "$3: a refused creation run wrote its output"
}
# An empty shapes file: refused, as the check it needs is missing.
: > "$work/shapes.txt"
refused_creation "$work/shapes.txt" "$work/shapes.txt: holds no 'shapes LO-HI' table; the check needs a shape table, the census, 'multi N', 'shared N alike M' and the room repeats (5 faults in all); nothing written" \
  "an empty shapes file"
# Shapes files cut short at a line end inside the repeats table (the last
# one), and its heading without the row count: refused.
shapes=$(dirname "$creation")/creation-shapes.txt
heading=$(grep -n '^repeats' "$shapes" | cut -d: -f1)
for keep in 4 21; do
  rows=$(awk -v h="$heading" -v k="$keep" 'NR > h && $0 !~ /^#/ && NF { if (++n == k) { print NR; exit } }' "$shapes")
  head -n "$rows" "$shapes" > "$work/shapes.txt"
  refused_creation "$work/shapes.txt" "$work/shapes.txt:$heading: the 'repeats' table has $keep of its 22 rows (1 fault in all); nothing written" \
    "a shapes file cut after $keep repeats rows"
done
sed 's/^repeats 22$/repeats/' "$shapes" > "$work/shapes.txt"
refused_creation "$work/shapes.txt" "$work/shapes.txt:$heading: expected 'repeats N' (the count of its rows) (1 fault in all); nothing written" \
  "a repeats heading without its count"
# refused_tables PARENTS STATEMENTS LINE WHAT: the game's event rows with
# PARENTS, checked against STATEMENTS, are refused with LINE.
refused_tables() {
  "$tool" "$events" "$1" "$work/tables.cpp" "$2" > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 1 ] || fail "$4: status $status"
  grep -qxF "$3" "$work/err" || fail "$4's line: $(cat "$work/err")"
  [ ! -e "$work/tables.cpp" ] || fail "$4: a refused run wrote its output"
}
"$tool" "$events" "$parents" "$work/tables.cpp" "$statements" > /dev/null 2> "$work/err" ||
  fail "the game's tables against their statements: $(cat "$work/err")"
rm -f "$work/tables.cpp"
# The parents before objects 347 and 354 joined object 6's family and 728
# object 44's: the family statements refuse them.
line=$(grep -n '^parent 347 6$' "$statements" | cut -d: -f1)
sed -e 's/^descendants 6: 235-240, 347, 354$/descendants 6: 235-240/' -e 's/ 698, 728, 739,/ 698, 739,/' "$parents" > "$work/parents.txt"
cmp -s "$parents" "$work/parents.txt" && fail "the old parents are the game's"
refused_tables "$work/parents.txt" "$statements" \
  "$statements:$line: object 347's parent is -1, the statement gives 6 (8 faults in all); nothing written" \
  "the parents without 347, 354 and 728"
# A statements file cut short inside its tables.
head -n 2000 "$statements" > "$work/statements.txt"
refused_tables "$parents" "$work/statements.txt" \
  "$work/statements.txt: does not end with 'end' (cut short?); the check needs the family statements, a table of each kind and 'end' (1 fault in all); nothing written" \
  "a statements file cut short"
# Headings whose numbers are not whole: more after a number, a second number,
# or a number past any count (which would wrap to the game's own) is refused
# on the heading's line. Rows: LINE-IN-THE-GAME'S-FILE|REPLACEMENT|REFUSAL.
multiExpected="expected 'multi N' (the count of entries of more than one statement)"
shapesExpected="expected 'shapes LO-HI' (a range of rooms)"
sharedExpected="expected 'shared N alike M' (M of the N ids with entries in more than one room)"
while IFS='|' read -r original replacement refusal; do
  line=$(grep -nx "$original" "$shapes" | cut -d: -f1)
  [ -n "$line" ] || fail "the game's shapes file has no line '$original'"
  sed "${line}s/.*/$replacement/" "$shapes" > "$work/shapes.txt"
  refused_creation "$work/shapes.txt" "$work/shapes.txt:$line: $refusal (1 fault in all); nothing written" \
    "the heading '$replacement'"
done <<ROWS
multi 302|multi 302abc|$multiExpected
multi 302|multi 302 303|$multiExpected
multi 302|multi 4294967598|$multiExpected
multi 302|multi|$multiExpected
shapes 3-31|shapes 3-31xyz|$shapesExpected
shapes 3-31|shapes 3-4294967327|$shapesExpected
shapes 3-31|shapes 3-31 40|$shapesExpected
shapes 3-31|shapes 31-3|$shapesExpected
shared 181 alike 155|shared 4294967477 alike 155|$sharedExpected
shared 181 alike 155|shared 181 alike 155x|$sharedExpected
ROWS
# A word or line of the source quoted in a fault shows its first 48 bytes,
# printable, and "..." when cut.
word=$(printf '\033%s' "$(printf 'w%.0s' $(seq 60))")
shown='\x1b'$(printf 'w%.0s' $(seq 47))...
{ echo "0 $word written"; cat "$events"; } > "$work/events.txt"
"$tool" "$work/events.txt" "$parents" "$work/tables.cpp" > /dev/null 2> "$work/err"
grep -qF "$work/events.txt:1: unknown event '$shown' (" "$work/err" || fail "an unknown event word: $(cat "$work/err")"
{ echo "$word"; cat "$(dirname "$events")/dialogue-localized.txt"; } > "$work/dialogue.txt"
"$tool" --dialogue "$work/dialogue.txt" "$work/out.inc" > /dev/null 2> "$work/err"
grep -qxF "$work/dialogue.txt:1: not a dialogue row: $shown" "$work/err" || fail "a bad dialogue row: $(cat "$work/err")"
[ ! -e "$work/tables.cpp" ] && [ ! -e "$work/out.inc" ] || fail "a refused source: an output was written"
# The game's own file, untouched, passes.
"$tool" --creation "$creation" "$work/code.cpp" "$shapes" > /dev/null 2> "$work/err" ||
  fail "the game's shapes file: $(cat "$work/err")"
echo "vgame-tablegen faults: ok"
