#!/bin/sh
# The words the road shows: every text the game draws while the road's key
# script plays (the title, the rooms of the first level and the HUD after
# its kills, the results, the next level) and while the road's scenarios
# on the pack play with their draws on (the level select with its play
# modes, the title card, the pause menu, every page of the controls screen,
# room 125's placeholder screen, the weapons' unlock screen and its weapon
# notice, the results card and screen) has a readable placeholder in the
# content pack, never a bare text id; the notices the game posts count as
# shown. Each scenario is played again on the pack's own texts, in English
# and in French, and fails on a bare id ("T1612", "T1612 [FR]") it shows.
# gamesim's world draws each text as its id ("T1293"), so its trace names
# the ids drawn: whole, inside a line ("+400T1474"), or one character a draw
# (a text swept in letter by letter, or outlined letter by letter), joined
# again here. (No interval expressions such as "{5}" in the patterns: mawk
# has none.)
# A scenario that sets the keyboard scheme (`global 19 0`) is played twice:
# as written, and with a controller (every such line `global 19 1`), so the
# texts chosen by the scheme are read in both.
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
  case $script in
    *.sim) grep -q '^global 19 0$' "$script" && set -- "$@" "pad:$script" ;;
  esac
done
# texts TRACE: each text the trace shows, one a line: the drawn texts (the
# words after the call's numbers), runs of one-character draws joined into
# one text, and the notices the game posts (`achievement post TEXT`, `online
# post TEXT`: the weapon notice among them). A swept text draws each letter
# in one or more layers (copies at small offsets, an outline's four, a
# pulse's drifting stack), each layer at another height: a letter's layers
# are one block, and the next letter's block starts where the letter changes
# or where a layer is drawn at the height of the block's first again (the
# next letter's first layer, beside it or in its place).
texts() {
  awk '
    function flush() {
      if (run != "") print run
      run = ""; blocks = 0
    }
    $1 == "draw" && $2 == "text" { t = $0; sub(/^draw text [^ ]+ [^ ]+ /, "", t); y = $4 }
    $1 == "draw" && $2 == "text_transformed" {
      t = $0; sub(/^draw text_transformed [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", t); y = $4
    }
    $1 == "draw" && ($2 == "text" || $2 == "text_transformed") {
      if (length(t) != 1) { flush(); print t; next }
      if (blocks == 0 || t != letter || y == firsty) {
        run = run t; blocks++; letter = t; firsty = y
      }
      next
    }
    ($1 == "achievement" || $1 == "online") && $2 == "post" {
      flush(); t = $0; sub(/^[a-z]+ post /, "", t); print t; next
    }
    $1 == "frame" { flush() }
    END { flush() }' "$1"
}
for script in "$@"; do
  name=$(basename "$script")
  case $script in
    pad:*)
      name="$(basename "${script#pad:}") with a controller"
      sed '/^draws off$/d; s/^global 19 0$/global 19 1/' "${script#pad:}" > "$work/drawn.sim"
      "$gamesim" --pack "$pack" --kit-texts "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $name" ;;
    *.sim)
      sed '/^draws off$/d' "$script" > "$work/drawn.sim"
      "$gamesim" --pack "$pack" --kit-texts "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $name" ;;
    *) "$gamesim" --pack "$pack" --kit-texts --keys "$script" > "$work/trace" || fail "gamesim failed on $name" ;;
  esac
  # A text revealed letter by letter shows its beginnings too ("T16" of
  # "T1604"): an id that begins another id drawn is that one's beginning.
  texts "$work/trace" > "$work/texts"
  [ -s "$work/texts" ] || fail "$name draws no text"
  grep -oE 'T[0-9]+' "$work/texts" | sed 's/^T//' | sort -u > "$work/drawn"
  awk 'NR == FNR { id[++n] = $1; next }
       { for (i = 1; i <= n; i++) if (id[i] != $1 && index(id[i], $1) == 1) next; print }' \
    "$work/drawn" "$work/drawn" > "$work/ids"
  [ -s "$work/ids" ] || fail "$name draws no text of the pack"
  echo "  ids: $(tr "\n" " " < "$work/ids")"
  bare=$(comm -23 "$work/ids" "$work/readable" | tr '\n' ' ')
  [ -z "$bare" ] || fail "$name draws texts with no readable placeholder: $bare"
  echo "$name: $(wc -l < "$work/ids") texts of the pack drawn, each readable"
  # A scenario played again on the pack's own texts, in English and in
  # French: no text it shows holds a bare id ("T1865", "T1865 [FR]").
  case $script in
    *.sim)
      for language in English French; do
        switch=
        [ "$language" = French ] && switch=--french
        # shellcheck disable=SC2086
        "$gamesim" --pack "$pack" $switch "$work/drawn.sim" > "$work/trace" || fail "gamesim failed on $name ($language)"
        texts "$work/trace" > "$work/texts"
        shown=$(grep -oE '(^|[^A-Za-z0-9])T[0-9]+' "$work/texts" | sed 's/^[^T]//' | sort -u | tr '\n' ' ')
        [ -z "$shown" ] || fail "$name shows bare text ids in $language: $shown"
      done
      echo "$name: no bare text id shown in English or French" ;;
  esac
done
