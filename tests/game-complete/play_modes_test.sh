#!/bin/sh
# The level select's play-mode page at the default window size (the pack's
# 1280 x 720 view, one room pixel a window pixel): no two of its panel's
# pieces overlap. The pieces are the best score's label and the score (six
# digits: the scenario's entries are given a best score of 123456 and grade
# 1, "F-"), the grade's label and the grade, the play-mode heading, the two
# modes and the "/" between them, drawn where the level-select scenario
# draws them (gamesim's trace: each text, its y and the font in use). The
# panel sets each piece after the ones before it on its line by their
# widths, which gamesim does not measure: the score after its label and a
# space, the grade after its label and a space, the "/" after the first
# mode, the second mode after both. Each piece's ink is the box of its
# glyphs in the pack's font description (Fonts/fnt_N.fnt: xoffset, width,
# xadvance, yoffset and height of each glyph), the placeholder text for an
# id; every pair of boxes must be apart.
# Arguments: GAMESIM PACK CONTENT FONTS SCENARIO
set -u
gamesim=$1 pack=$2 content=$3 fonts=$4 scenario=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/play-modes.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The scenario with its draws on and a best score of six digits for the
# entries it shows.
sed '/^draws off$/d; /^room 76$/i\
global 272[1] 123456\
global 272[2] 123456\
global 182[1] 1\
global 182[2] 1' "$scenario" > "$work/drawn.sim"
grep -q '^global 272\[1\] 123456$' "$work/drawn.sim" || fail "the scenario enters no room 76"
"$gamesim" --pack "$pack" --kit-texts "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $scenario"
# The panel's draws of the first frame that draws the play modes, from the
# best score's label to the second mode: text, x, y, font (one a line, tab
# separated).
awk '
  $1 == "frame" { if (done) exit; n = 0; on = 0 }
  $1 == "state" { for (i = 2; i < NF; i++) if ($i == "font") font = $(i + 1) }
  $1 == "draw" && $2 == "text" {
    t = $0; sub(/^draw text [^ ]+ [^ ]+ /, "", t)
    if (t == "T1605") on = 1
    if (!on) next
    piece[++n] = t "\t" $3 "\t" $4 "\t" font
    if (t == "T1569") { for (i = 1; i <= n; i++) print piece[i]; done = 1; exit }
  }' "$work/trace" > "$work/pieces"
[ "$(wc -l < "$work/pieces")" -eq 8 ] || fail "the scenario draws no play-mode page of eight pieces: $(cat "$work/pieces")"
# The placeholder of each id the panel draws.
awk '$1 == "text" && $2 ~ /^(1605|1606|1607|1568|1569)$/ {
       t = $0; sub(/^text [0-9]+ "/, "", t); sub(/"$/, "", t); print "T" $2 "\t" t }' "$content" > "$work/words"
[ "$(wc -l < "$work/words")" -eq 5 ] || fail "the panel's texts have no placeholders"
# Every glyph of the fonts in use: font, code, xoffset, width, xadvance,
# yoffset, height.
for font in $(cut -f4 "$work/pieces" | sort -u); do
  fnt=$fonts/fnt_$font.fnt
  [ -f "$fnt" ] || fail "no font description $fnt"
  awk -v font="$font" '/<char / {
    line = $0; out = font
    n = split("id xoffset width xadvance yoffset height", key, " ")
    for (k = 1; k <= n; k++) { v = line; sub(".* " key[k] "=\"", "", v); sub("\".*", "", v); out = out " " v }
    print out }' "$fnt"
done > "$work/glyphs"
# The boxes: each piece's x moved on by the widths before it on its line
# (measured in the font of the label or mode it follows), then its glyphs'
# reach.
awk -F '\t' -v words="$work/words" -v glyphs="$work/glyphs" '
  BEGIN {
    while ((getline line < words) > 0) { split(line, w, "\t"); word[w[1]] = w[2] }
    while ((getline line < glyphs) > 0) {
      split(line, g, " "); k = g[1] " " g[2]
      xoff[k] = g[3]; wid[k] = g[4]; adv[k] = g[5]; yoff[k] = g[6]; hgt[k] = g[7]
    }
    for (i = 32; i < 127; i++) code[sprintf("%c", i)] = i
  }
  function shown(t) { return (t in word) ? word[t] : t }
  function width(s, font,   i, sum) {
    sum = 0
    for (i = 1; i <= length(s); i++) sum += adv[font " " code[substr(s, i, 1)]]
    return sum
  }
  {
    t[NR] = $1; x[NR] = $2; y[NR] = $3; f[NR] = $4
  }
  END {
    # The panel s layout: piece 2 (the score) after piece 1 and a space,
    # piece 4 (the grade) after piece 3 and a space, piece 7 ("/") after
    # piece 6, piece 8 after pieces 6 and 7.
    x[2] += width(shown(t[1]), f[1]) + width(" ", f[1])
    x[4] += width(shown(t[3]) " ", f[3])
    x[7] += width(shown(t[6]), f[6])
    x[8] += width(shown(t[6]) "/", f[6])
    for (p = 1; p <= NR; p++) {
      s = shown(t[p]); at = 0; left = ""; right = ""; top = ""; bottom = ""
      for (i = 1; i <= length(s); i++) {
        k = f[p] " " code[substr(s, i, 1)]
        if (wid[k] > 0 && hgt[k] > 0) {
          if (left == "" || at + xoff[k] < left) left = at + xoff[k]
          if (right == "" || at + xoff[k] + wid[k] > right) right = at + xoff[k] + wid[k]
          if (top == "" || yoff[k] < top) top = yoff[k]
          if (bottom == "" || yoff[k] + hgt[k] > bottom) bottom = yoff[k] + hgt[k]
        }
        at += adv[k]
      }
      printf "%s\t%s\t%s\t%s\t%s\n", s, x[p] + left, x[p] + right, y[p] + top, y[p] + bottom
    }
  }' "$work/pieces" > "$work/boxes"
awk -F '\t' '
  { s[NR] = $1; l[NR] = $2; r[NR] = $3; t[NR] = $4; b[NR] = $5 }
  END {
    for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
      if (l[i] < r[j] && l[j] < r[i] && t[i] < b[j] && t[j] < b[i]) {
        printf "\"%s\" (%s-%s x %s-%s) overlaps \"%s\" (%s-%s x %s-%s)\n", s[i], l[i], r[i], t[i], b[i], s[j], l[j], r[j], t[j], b[j]
        bad = 1
      }
    exit bad
  }' "$work/boxes" > "$work/overlaps" || fail "$(cat "$work/overlaps")"
echo "play modes: $(wc -l < "$work/boxes") pieces, none overlapping ($(tr '\t\n' ' ;' < "$work/boxes"))"
