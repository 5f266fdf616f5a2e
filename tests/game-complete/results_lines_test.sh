#!/bin/sh
# The results screen's kill lines at the default window size (the pack's
# 1280 x 720 view): the screen sets the revealed lines in a column, a fixed
# step apart in one font; whichever two of the lines a level's kills add
# (texts 1517-1547) stand one above the other, their ink does not touch. The
# column's font and step are read from the first frame of the road's key
# script in which the screen shows two lines (gamesim's trace: each text's
# id, its y and the font in use); each text's ink reaches from the highest to
# the lowest glyph of its placeholder in the pack's font description
# (text_ink.awk). The lowest ink of any line must end above the highest ink
# of any line one step below it.
# Arguments: GAMESIM PACK CONTENT FONTS KEYS
set -u
gamesim=$1 pack=$2 content=$3 fonts=$4 keys=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/results-lines.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$gamesim" --pack "$pack" --kit-texts --keys "$keys" > "$work/trace" || fail "gamesim failed on $keys"
# The kill lines drawn in the first frame that draws two or more: y and font.
awk '
  $1 == "frame" { if (n >= 2) exit; n = 0; delete line }
  $1 == "state" { for (i = 2; i < NF; i++) if ($i == "font") font = $(i + 1) }
  $1 == "draw" && $2 == "text" && $5 ~ /^T[0-9]+$/ {
    id = substr($5, 2) + 0
    if (id >= 1517 && id <= 1547) line[++n] = $4 " " font
  }
  END { if (n >= 2) for (i = 1; i <= n; i++) print line[i] }' "$work/trace" > "$work/column"
[ "$(wc -l < "$work/column")" -ge 2 ] || fail "the road shows no two kill lines"
[ "$(cut -d' ' -f2 "$work/column" | sort -u | wc -l)" -eq 1 ] || fail "the column's lines differ in font: $(cat "$work/column")"
font=$(head -1 "$work/column" | cut -d' ' -f2)
step=$(cut -d' ' -f1 "$work/column" | sort -n | awk 'NR > 1 && (s == "" || $1 - last < s) { s = $1 - last } { last = $1 } END { print s }')
[ "${step:-0}" -gt 0 ] || fail "the column's lines share a row: $(cat "$work/column")"
fnt=$fonts/fnt_$font.fnt
[ -f "$fnt" ] || fail "no font description $fnt"
# Every kill line's ink, at y 0.
for id in $(seq 1517 1547); do
  text=$(awk -v id="$id" '$1 == "text" && $2 == id { sub(/^text [0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$content")
  [ -n "$text" ] || fail "text $id has no placeholder"
  printf '%s\n' "$text" | od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | grep -v '^32$' > "$work/codes"
  awk -v y=0 -v id="$id" -f "$(dirname "$0")/text_ink.awk" "$work/codes" "$fnt" >> "$work/ink"
done
awk -v step="$step" '
  top == "" || $2 < top { top = $2; high = $1 }
  $3 > bottom { bottom = $3; low = $1 }
  END {
    printf "kill lines: font %s, %s px apart, ink from %s (text %s) to %s (text %s)\n", font, step, top, high, bottom, low
    if (bottom >= step + top) { printf "FAIL: text %s over text %s: ink down to %s, the next line'\''s from %s\n", low, high, bottom, step + top; exit 1 }
  }' font="$font" "$work/ink"
