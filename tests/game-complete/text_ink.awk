# The ink of one line of text in a font of the pack: from the highest to the
# lowest glyph of the text's characters in the font's description
# (Fonts/fnt_N.fnt: yoffset and height of each glyph, from the line's top),
# printed as "ID TOP BOTTOM" with the line's y added.
# Input: a file of the text's character codes (one a line, spaces left out),
# then the font description. Variables: id, y.
NR == FNR { want[$1] = 1; next }
/<char / {
  c = $0; sub(/.* id="/, "", c); sub(/".*/, "", c)
  if (!(c in want)) next
  o = $0; sub(/.* yoffset="/, "", o); sub(/".*/, "", o)
  h = $0; sub(/.* height="/, "", h); sub(/".*/, "", h)
  if (h == 0) next
  if (top == "" || o < top) top = o
  if (o + h > bottom) bottom = o + h
}
END { print id, y + top, y + bottom }
