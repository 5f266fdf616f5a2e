#!/bin/sh
# The level select's panel at the default window size (the pack's 1280 x 720
# view, one room pixel a window pixel): no two of its lines overlap. The
# panel's lines (the best score and grade, the play-mode heading and the
# modes) are drawn where the level-select scenario draws them (gamesim's
# trace: each text's id, its y and the font in use); each line's ink reaches
# from the highest to the lowest glyph of its placeholder text in the pack's
# font description (Fonts/fnt_N.fnt: yoffset and height of each glyph, from
# the line's top). A line's ink must end above the next line's ink.
# Arguments: GAMESIM PACK CONTENT FONTS SCENARIO
set -u
gamesim=$1 pack=$2 content=$3 fonts=$4 scenario=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/play-modes.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
sed '/^draws off$/d' "$scenario" > "$work/drawn.sim"
"$gamesim" --pack "$pack" "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $scenario"
# The panel's lines of the first frame that draws the play modes: id, y, font.
awk '
  $1 == "frame" { if (done) exit; n = 0 }
  $1 == "state" { for (i = 2; i < NF; i++) if ($i == "font") font = $(i + 1) }
  $1 == "draw" && $2 == "text" && $5 ~ /^T(1605|1606|1607|1568)$/ {
    line[++n] = substr($5, 2) " " $4 " " font
    if ($5 == "T1568") { for (i = 1; i <= n; i++) print line[i]; done = 1 }
  }' "$work/trace" > "$work/lines"
[ "$(wc -l < "$work/lines")" -ge 2 ] || fail "the scenario draws no play-mode lines"
grep -q '^1607 ' "$work/lines" && grep -q '^1568 ' "$work/lines" || fail "the play-mode heading or modes are not drawn"
# Each line's ink top and bottom (y plus the glyphs' reach) from its text's
# placeholder and its font's description.
while read -r id y font; do
  text=$(awk -v id="$id" '$1 == "text" && $2 == id { sub(/^text [0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$content")
  [ -n "$text" ] || fail "text $id has no placeholder"
  # The modes' line holds both modes and their "/".
  [ "$id" = 1568 ] && text="$text/$(awk '$1 == "text" && $2 == 1569 { sub(/^text [0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$content")"
  fnt=$fonts/fnt_$font.fnt
  [ -f "$fnt" ] || fail "no font description $fnt"
  printf '%s\n' "$text" | od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | grep -v '^32$' > "$work/codes"
  awk -v y="$y" -v id="$id" -f "$(dirname "$0")/text_ink.awk" "$work/codes" "$fnt" >> "$work/ink"
done < "$work/lines"
sort -k2 -n "$work/ink" > "$work/sorted"
awk 'NR > 1 && $2 < last { printf "text %s (ink %s-%s) overlaps text %s (ink from %s to %s)\n", $1, $2, $3, lastid, lasttop, last; bad = 1 }
     { lastid = $1; lasttop = $2; last = $3 }
     END { exit bad }' "$work/sorted" > "$work/overlaps" || fail "$(cat "$work/overlaps")"
echo "play modes: $(wc -l < "$work/sorted") panel lines, none overlapping ($(tr '\n' ';' < "$work/sorted"))"
