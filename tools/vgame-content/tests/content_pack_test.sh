#!/bin/sh
# The content pack read back by the managers' own loaders (tablewriter --list
# uses them): every table loads, 876 objects with the game's parents, a placed
# instance for every creation-code key (2,287 in all), texts in both
# languages, the source's own placed instances besides, every sprite and
# object cell stated by one line of the source; then a truncated
# table is refused by name and the rest still lists. Arguments: TABLEWRITER
# WADPACK WAD CONTENT-DIR SOURCE.
set -u
tablewriter=$1 wadpack=$2 wad=$3 content=$4 source=$5
work=${TMPDIR:-/tmp}/vgame-content-test.$$
mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$wadpack" --list "$wad" | grep -q 'GL/velmora_objects.bin' || fail "the archive lacks the objects table"
"$wadpack" --list "$wad" > "$work/entries.txt" || fail "the archive does not list"
for entry in GL/snd_0.wav GL/snd_78.wav GL/velmora_frames.txt GL/velmora_collision_events.bin \
             GL/velmora_collision_masks.bin Assets/Kelmaris/Kelmaris.ini; do
  grep -q " $entry\$" "$work/entries.txt" || fail "the archive lacks $entry"
done
"$tablewriter" --list "$wad" > "$work/list.txt" 2> "$work/err.txt" || fail "the loaders refused the pack: $(cat "$work/err.txt")"
[ "$(grep -c '^  object ' "$work/list.txt")" = 876 ] || fail "not 876 objects"
grep -qx '  object 69 sprite 497 parent 1 depth 0' "$work/list.txt" || fail "object 69's parent"
# The player made anew is bare-handed (sprite 1); the road's placed players
# get their weapon from their creation-code entries of ours.
grep -qx '  object 0 sprite 1 parent 44 depth -10' "$work/list.txt" || fail "object 0's parent and cells"
# The collision flag gives an instance a body only when its object names a
# sprite or a mask: the player's shot (8) and the leaf (21) name one.
grep -qx '  object 8 sprite 49 parent -1 depth 0' "$work/list.txt" || fail "object 8 names no sprite"
grep -qx '  object 21 sprite 1 parent -1 depth 0' "$work/list.txt" || fail "object 21 names no sprite"
[ "$(grep -c '^  room [0-9]' "$work/list.txt")" = 176 ] || fail "not 176 rooms"
placed=$(grep '^  room [0-9]' "$work/list.txt" | sed 's/.* tiles, \([0-9]*\) instances.*/\1/' | awk '{s += $1} END {print s}')
# The source's own instances, and those of its laid-out rooms: a ring of
# 40 + 40 + 21 + 21 wall blocks in a room of 1280 x 720, with the player
# and an actor (level), the car (car) or all three (level-car); a linked
# room holds three.
own=$(awk '$1 == "instance" {n += 1} $1 == "row" {n += $9}
  $1 == "layout" {k = $2 == "linked" ? 3 : $2 == "car" ? 123 : $2 == "level" ? 124 : 125; n += k * (NF - 2)}
  END {print n + 0}' "$source")
# Beside the game's keys, the creation-code entries of our own layout (each
# placed, by its key line).
ours=$(grep -c '# ours$' "$(dirname "$source")/../Code/generated/data/creation-code.txt")
[ "$ours" -gt 0 ] || fail "no creation-code entries of ours"
[ "$placed" = $((2287 + ours + own)) ] || fail "placed instances: $placed, not 2287 + $ours + $own"
# The title room heads the room order, the rooms of the source's order
# lines follow it, then the others in ascending order.
head=$(awk '$1 == "order" {for (i = 2; i <= NF; ++i) printf " %s", $i}' "$source")
case "$head" in " 1 "*) ;; *) fail "the source's order does not begin with the title room: $head" ;; esac
grep -q "^  room order:$head 0 2 3 " "$work/list.txt" || fail "the room order is not the source's ($head), then the others"
grep -qx '    1800 "T1800"' "$work/list.txt" || fail "English text 1800"
grep -qxF '    1800 "T1800 [FR]"' "$work/list.txt" || fail "French text 1800"
# The readable placeholders of the source's text lines (the title's entries,
# the popup's suffix), in both languages; the others stay "T<id>".
grep -qx '    1497 "Start"' "$work/list.txt" || fail "English text 1497 is not the source's \"Start\""
grep -qxF '    1497 "Start [FR]"' "$work/list.txt" || fail "French text 1497"
grep -qx '    1474 " points"' "$work/list.txt" || fail "the popup's suffix"
grep -qx '    1476 "Exit open"' "$work/list.txt" || fail "the level's end text"
grep -qxF '    1729 "Save file created [FR]"' "$work/list.txt" || fail "the first start's save notice in French"
# Every sprite and every object cell is stated by one line of the source:
# none rests on a later line overriding an earlier one.
twice=$(awk '$1 == "sprite" {print "sprite " $2}
             $1 == "object" {for (i = 3; i < NF; i += 2) print "object " $2 " " $i}' "$source" | sort | uniq -d | head -3)
[ -z "$twice" ] || fail "stated twice in the source: $twice"
own_texts=$(grep -c '^text ' "$source")
[ "$(grep -c '^    [0-9]* "T[0-9]*"$' "$work/list.txt")" = $((2001 - own_texts)) ] || fail "not $((2001 - own_texts)) English T<id> texts"

# The placeholder looks atlaspack draws: a sprite's own look line holds (the
# player's strike 5, the downed actor's pose 216), else its objects' family
# (object 0 under the players' parent 44), a solid object
# a block (the wall 1507), one with the collision flag an item (the shot, 49);
# sprites no object or line names have no line.
looks=$content/GL/velmora_looks.txt
for line in "15 figure" "5 figure" "43 actor" "216 actor" "1507 block" "49 item" "74 grain" "563 backdrop"; do
  grep -qx "$line" "$looks" || fail "no look line \"$line\""
done
grep -q '^2 ' "$looks" && fail "sprite 2, which nothing shows, has a look"

# A damaged pack: the rooms table cut short.
cp -r "$content" "$work/pack" || exit 1
head -c 40 "$content/GL/velmora_rooms.bin" > "$work/pack/GL/velmora_rooms.bin"
"$tablewriter" --list "$work/pack" > "$work/damaged.txt" 2> "$work/damaged-err.txt" && fail "a truncated table was accepted"
grep -q 'velmora_rooms.bin: refused' "$work/damaged.txt" || fail "the refusal does not name the rooms table"
grep -q '^  object 69 ' "$work/damaged.txt" || fail "the other tables no longer list"
echo "content pack: ok"
