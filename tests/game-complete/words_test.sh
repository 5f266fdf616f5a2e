#!/bin/sh
# The words the road shows: every text the game draws while the road's key
# script plays (the title, the rooms of the first level, the results, the
# next level) and while the road's scenarios on the pack play with their
# draws on (the level select with its play modes, the title card, the pause
# menu, room 125's placeholder screen) has a readable placeholder in the
# content pack, never a bare text id.
# gamesim's world draws each text as its id ("T1293"), so its trace names
# the ids drawn: whole, inside a line ("+400T1474"), or one character a draw
# (a text swept in letter by letter), joined again here.
# Arguments: GAMESIM PACK CONTENT FILE... (a key script, or a NAME.sim
# scenario)
set -u
gamesim=$1 pack=$2 content=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-words.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The ids with a readable placeholder: the pack source's text lines.
awk '$1 == "text" && $2 ~ /^[0-9]+$/ { print $2 }' "$content" | sort -u > "$work/readable"
[ -s "$work/readable" ] || fail "$content has no text lines"
for script in "$@"; do
  name=$(basename "$script")
  case $script in
    *.sim)
      sed '/^draws off$/d' "$script" > "$work/drawn.sim"
      "$gamesim" --pack "$pack" "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $name" ;;
    *) "$gamesim" --pack "$pack" --keys "$script" > "$work/trace" || fail "gamesim failed on $name" ;;
  esac
  # Each drawn text (the words after the call's numbers), runs of
  # one-character draws joined into one text: a swept text draws each letter
  # in as many layers, so each group of one letter counts its size over the
  # smallest group's ("TTT111222999333" is "T1293").
  awk '
    function flush(   n, i, c, size, groups, least, out, k) {
      if (run == "") return
      n = 0
      for (i = 1; i <= length(run); i++) {
        c = substr(run, i, 1)
        if (n > 0 && c == letter[n]) { size[n]++ } else { n++; letter[n] = c; size[n] = 1 }
      }
      least = size[1]
      for (i = 2; i <= n; i++) if (size[i] < least) least = size[i]
      out = ""
      for (i = 1; i <= n; i++) for (k = 0; k < int(size[i] / least); k++) out = out letter[i]
      print out
      run = ""
    }
    $1 == "draw" && $2 == "text" { t = $0; sub(/^draw text [^ ]+ [^ ]+ /, "", t) }
    $1 == "draw" && $2 == "text_transformed" { t = $0; sub(/^draw text_transformed( [^ ]+){5} /, "", t) }
    $1 == "draw" && ($2 == "text" || $2 == "text_transformed") {
      if (length(t) == 1) { run = run t } else { flush(); print t }
      next
    }
    $1 == "frame" { flush() }
    END { flush() }' "$work/trace" > "$work/texts"
  [ -s "$work/texts" ] || fail "$name draws no text"
  grep -oE 'T[0-9]+' "$work/texts" | sed 's/^T//' | sort -u > "$work/ids"
  [ -s "$work/ids" ] || fail "$name draws no text of the pack"
  echo "  ids: $(tr "\n" " " < "$work/ids")"
  bare=$(comm -23 "$work/ids" "$work/readable" | tr '\n' ' ')
  [ -z "$bare" ] || fail "$name draws texts with no readable placeholder: $bare"
  echo "$name: $(wc -l < "$work/ids") texts of the pack drawn, each readable"
done
