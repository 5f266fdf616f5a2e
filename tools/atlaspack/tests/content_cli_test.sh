#!/bin/sh
# atlaspack content on the sample tables (tablewriter sample): the census,
# the entry list for wadpack (the splash picture among them); a malformed pictures file is refused by line and a
# damaged sprite table by name, with status 1; a sprite table that is a FIFO
# with status 2. Arguments: ATLASPACK TABLEWRITER.
set -u
atlaspack=$1 tablewriter=$2
dir=${TMPDIR:-/tmp}/atlaspack-content.$$
mkdir -p "$dir" || exit 1
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tablewriter" sample "$dir/c" || fail "no sample tables"
printf 'size 12\nicon savingAnimation 16 16 4\nsplash splash 64 36\n' > "$dir/pictures.txt"
"$atlaspack" content "$dir/c" "$dir/pictures.txt" > "$dir/out.txt" || fail "the sample content was refused"
grep -qx '3 sprites, 3 frames in 1 atlases (64 x 32); 1 fonts; 1 icons' "$dir/out.txt" || fail "census: $(cat "$dir/out.txt")"
for entry in GL/AssetScripts/atlas_0.kvs.kavex GL/velmora_atlases.bin GL/Fonts/fnt_main_0.png.kavex Fonts/fnt_main.fnt \
             GL/AssetScripts/savingAnimation.kvs.kavex GL/Assets/GL/splash.png.kavex; do
  grep -qx "$entry=$dir/c/$entry" "$dir/c/pictures.list" || fail "the list lacks $entry"
  [ -s "$dir/c/$entry" ] || fail "$entry is empty"
done

for bad in 'icon savingAnimation 16 0 4' 'icon ../escape 16 16 1' 'splash ../escape 64 36' 'splash splash 64'; do
  printf 'size 12\n%s\n' "$bad" > "$dir/bad.txt"
  "$atlaspack" content "$dir/c" "$dir/bad.txt" 2> "$dir/err.txt"
  [ $? -eq 1 ] || fail "a malformed pictures file was accepted: $bad"
  grep -q 'bad.txt:2: malformed' "$dir/err.txt" || fail "the refusal does not name the line: $bad"
done
[ ! -e "$dir/escape.kvs.kavex" ] && [ ! -e "$dir/c/GL/escape.kvs.kavex" ] || fail "an icon left the folder"

head -c 9 "$dir/c/GL/velmora_sprites.bin" > "$dir/cut.bin" && mv "$dir/cut.bin" "$dir/c/GL/velmora_sprites.bin"
"$atlaspack" content "$dir/c" "$dir/pictures.txt" 2> "$dir/err.txt"
[ $? -eq 1 ] || fail "a cut sprite table was accepted"
grep -q 'velmora_sprites.bin: refused' "$dir/err.txt" || fail "the refusal does not name the table: $(cat "$dir/err.txt")"
# A table that cannot be read at all (a FIFO) is an unreadable input, as a
# picture source would be: status 2, one line naming it.
rm -f "$dir/c/GL/velmora_sprites.bin" && mkfifo "$dir/c/GL/velmora_sprites.bin"
"$atlaspack" content "$dir/c" "$dir/pictures.txt" 2> "$dir/err.txt" < /dev/null
[ $? -eq 2 ] || fail "a FIFO sprite table did not give status 2"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] && grep -q 'velmora_sprites.bin: not a regular file' "$dir/err.txt" ||
  fail "the FIFO's refusal: $(cat "$dir/err.txt")"
echo "atlaspack content: ok"
