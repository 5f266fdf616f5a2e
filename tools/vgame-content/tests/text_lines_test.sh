#!/bin/sh
# The source's `text ID "TEXT"`, `look`, `key` and `placeholder` lines: a
# line without one quoted, non-empty text, an id stated twice or an id
# outside the source's texts, a malformed look line, stops the pack (status
# 1, the line or the id named, nothing written). Argument: VGAME-CONTENT.
set -u
tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/text-lines.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
refused() {  # NAME LINE EXPECTED
  printf 'rooms 2 64 64\ntexts 0 10\nlanguage English -\n%s\n' "$2" > "$work/$1.txt"
  "$tool" "$work/$1.txt" "$work/out-$1" > "$work/$1.out" 2> "$work/$1.err" && fail "$1: accepted"
  grep -q "$3" "$work/$1.err" || fail "$1: $(cat "$work/$1.err")"
  [ -e "$work/out-$1" ] && fail "$1: wrote a pack"
  return 0
}
refused unquoted "text 3 Start" "unquoted.txt:4: malformed"
refused empty 'text 3 ""' ":4: malformed"
refused two 'text 3 "A" "B"' ":4: malformed"
refused unclosed 'text 3 "Start' ":4: malformed"
refused outside 'text 20 "Late"' "text 20 lies outside the texts 0-10"
printf 'rooms 2 64 64\ntexts 0 10\nlanguage English -\ntext 3 "A"\ntext 3 "B"\n' > "$work/twice.txt"
"$tool" "$work/twice.txt" "$work/out-twice" 2> "$work/twice.err" && fail "an id stated twice was accepted"
grep -q ':5: malformed' "$work/twice.err" || fail "twice: $(cat "$work/twice.err")"
# A look line with an unknown look, neither `sprite` nor `object`, no index,
# an index out of range or named twice.
refused look-word "look wall sprite 3" ":4: malformed"
refused look-kind "look block room 3" ":4: malformed"
refused look-none "look block sprite" ":4: malformed"
refused look-range "look actor object 876" ":4: malformed"
refused look-twice "look item sprite 3 3" ":4: malformed"
# A key line (`key ROOM ID OBJECT X Y`) places a creation-code key's instance
# as another object: one for a key of that room builds; a key of another
# room, an id that is no key, an object outside the tables, a missing word, a
# room outside the source's rooms or a key stated twice stops the pack.
keyed() {  # NAME LINES...
  name=$1
  shift
  { printf 'rooms 13 64 64\ntexts 0 10\nlanguage English -\n'; printf '%s\n' "$@"; } > "$work/$name.txt"
  "$tool" "$work/$name.txt" "$work/out-$name" > "$work/$name.out" 2> "$work/$name.err"
}
keyed key-good "key 12 101488 164 560 400" || fail "a key line of room 12 was refused: $(cat "$work/key-good.err")"
for bad in "key 12 101580 164 0 0" "key 12 190001 164 0 0" "key 12 101488 876 0 0" "key 12 101488 164 0" \
           "key 13 101580 95 0 0"; do
  keyed key-bad "$bad" && fail "\"$bad\" was accepted"
  grep -q 'key-bad.txt:4: malformed' "$work/key-bad.err" || fail "$bad: $(cat "$work/key-bad.err")"
  [ -e "$work/out-key-bad" ] && fail "$bad: wrote a pack"
done
keyed key-twice "key 12 101488 164 0 0" "key 12 101488 9 0 0" && fail "a key stated twice was accepted"
grep -q ':5: malformed' "$work/key-twice.err" || fail "twice: $(cat "$work/key-twice.err")"
# A placeholder line (`placeholder ROOM NAME-TEXT NAME-FONT HINT-TEXT
# HINT-FONT`) gives a room that holds nothing a screen: a good one is written
# as its line of velmora_placeholders.txt; a text without a text line, a font
# or room outside the source's, a missing word, a room with creation-code
# keys (room 12) or with a placed instance, or a room stated twice stops the
# pack.
keyed screen-good 'text 3 "Room 7"' 'text 4 "Leave"' "placeholder 7 3 1 4 4" ||
  fail "a placeholder line was refused: $(cat "$work/screen-good.err")"
[ "$(cat "$work/out-screen-good/GL/velmora_placeholders.txt")" = "7 3 1 4 4" ] ||
  fail "placeholder screens written: $(cat "$work/out-screen-good/GL/velmora_placeholders.txt")"
for bad in "placeholder 7 3 1 9 4|shows text 9, which has no text line" "placeholder 7 3 56 4 4|:6: malformed" \
           "placeholder 13 3 1 4 4|:6: malformed" "placeholder 7 3 1 4|:6: malformed" \
           "placeholder 12 3 1 4 4|room 12 has a placeholder screen but holds instances" \
           "instance 7 190001 6 0 0|room 7 has a placeholder screen but holds instances" \
           "placeholder 7 4 1 3 1|:7: malformed"; do
  line=${bad%%|*} want=${bad#*|}
  case $line in
    instance*|"placeholder 7 4"*) keyed screen-bad 'text 3 "Room 7"' 'text 4 "Leave"' "placeholder 7 3 1 4 4" "$line" ;;
    *) keyed screen-bad 'text 3 "Room 7"' 'text 4 "Leave"' "$line" ;;
  esac && fail "\"$line\" was accepted"
  grep -q "$want" "$work/screen-bad.err" || fail "$line: $(cat "$work/screen-bad.err")"
  [ -e "$work/out-screen-bad" ] && fail "$line: wrote a pack"
done
echo "text lines: ok"
