#!/bin/sh
# tablewriter --list on the sample set (loose and packed) and on a damaged table.
#   tablewriter_list_test.sh TABLEWRITER WADPACK
set -u
tw="$1"
wadpack="$2"
dir="${TMPDIR:-/tmp}/twlist.$$"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

"$tw" sample "$dir/sample" || fail "sample"
"$tw" --list "$dir/sample" > "$dir/out" 2> "$dir/err" || fail "list of the sample set: $(cat "$dir/err")"
for line in 'velmora_rooms.bin' '  room order: 0 1 2' '  room 1 cluster "AssetScripts/level1"' \
            '  sprite 74 "spr_flagged" flags 2' '  sound 0 "snd_hit" volume 80' '  French' '    3 "Quitter"' \
            'velmora_atlases.bin' '  atlas 1 "coins"' '  sprite 1 atlas 1' '  background 1 "bg_tiles" tiles 32x32 sub-texture 0'; do
  grep -qxF "$line" "$dir/out" || fail "missing line: $line"
done

# The same set packed: the same listing.
set --
for f in "$dir"/sample/GL/*; do set -- "$@" "GL/$(basename "$f")=$f"; done
"$wadpack" "$dir/sample.wad" "$@" || fail "wadpack"
"$tw" --list "$dir/sample.wad" > "$dir/out2" 2> "$dir/err" || fail "list of the archive: $(cat "$dir/err")"
cmp -s "$dir/out" "$dir/out2" || fail "archive listing differs"

# A damaged table: its code and reason, the others listed, status 1.
head -c 6 "$dir/sample/GL/velmora_fonts.bin" > "$dir/cut" && mv "$dir/cut" "$dir/sample/GL/velmora_fonts.bin"
"$tw" --list "$dir/sample" > "$dir/out" 2> "$dir/err"
[ $? -eq 1 ] || fail "a damaged table gives status 1"
grep -qxF 'velmora_fonts.bin: refused (17)' "$dir/out" || fail "refusal line: $(cat "$dir/out")"
grep -q 'velmora_fonts.bin: ZPXDataManager::LoadFonts - ' "$dir/err" || fail "reason: $(cat "$dir/err")"
grep -qxF '  sound 1 "snd_coin" volume 100' "$dir/out" || fail "the other tables are listed"
# What cannot be read gives 2, as for every tool, and nothing is listed.
"$tw" --list "$dir/missing" > "$dir/out" 2> "$dir/err"
[ $? -eq 2 ] || fail "a missing source gives status 2"
[ ! -s "$dir/out" ] || fail "a missing source lists: $(cat "$dir/out")"
echo "ok"
