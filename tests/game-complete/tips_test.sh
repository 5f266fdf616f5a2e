#!/bin/sh
# The tips the title cards show name no key, no mouse and no controller:
# the cards' code fills their tip arrays whatever the control scheme, so
# each tip is shown with the keys and the mouse and with a controller.
# `tips.sim` enters each card's room in both schemes and prints its array
# (variable 155); the tips are read from there, never from a list of ours:
# with the test kit's "T<id>" (which ids the code names), in English and in
# French. Each array must be the same in both schemes, each tip a readable
# placeholder, and none may name a key, a mouse or a controller's part.
# Arguments: GAMESIM PACK SCENARIO
set -u
gamesim=$1 pack=$2 scenario=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/game-tips.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# One line a tip shown: CARD SCHEME INDEX TEXT (the controller's cards are
# printed under their name with a "2" after it).
tips() {
  awk '$1 == "var" && $3 ~ /^155\[/ && $5 == "string" {
         t = $0; sub(/^[^"]*"/, "", t); sub(/"$/, "", t)
         card = $2; scheme = "keys"
         if (card ~ /2$/) { sub(/2$/, "", card); scheme = "controller" }
         print card "\t" scheme "\t" $3 "\t" t
       }' "$1"
}
for language in ids english french; do
  case $language in
    ids) switch=--kit-texts ;;
    english) switch= ;;
    french) switch=--french ;;
  esac
  # shellcheck disable=SC2086
  "$gamesim" --pack "$pack" $switch "$scenario" > "$work/$language.trace" || fail "gamesim failed ($language)"
  tips "$work/$language.trace" > "$work/$language"
  [ -s "$work/$language" ] || fail "no tip printed ($language)"
  # The same tips in both schemes, card by card.
  awk -F '\t' '$2 == "keys" { print $1 "\t" $3 "\t" $4 }' "$work/$language" > "$work/$language.keys"
  awk -F '\t' '$2 == "controller" { print $1 "\t" $3 "\t" $4 }' "$work/$language" > "$work/$language.pad"
  cmp -s "$work/$language.keys" "$work/$language.pad" || fail "the tips differ between the schemes ($language)"
done
for card in $(cut -f 1 "$work/ids.keys" | sort -u); do
  echo "card $card: tips $(awk -F '\t' -v c="$card" '$1 == c { printf "%s ", $3 }' "$work/ids.keys")"
done
grep -qv "$(printf '\t')T[0-9]*\$" "$work/ids.keys" && fail "a tip that is no text id: $(grep -v "$(printf '\t')T[0-9]*\$" "$work/ids.keys" | head -1)"
for language in english french; do
  bare=$(awk -F '\t' '$3 ~ /^T[0-9]+( \[FR\])?$/ { printf "%s ", $3 }' "$work/$language.keys")
  [ -z "$bare" ] || fail "tips with no readable placeholder ($language): $bare"
  # A key, a mouse or a controller's part, by its name or as a lone capital
  # letter (a key's: "A" and "I" are words).
  named=$(cut -f 3 "$work/$language.keys" |
    grep -iwE 'keys?|keyboard|mouse|click(s|ed)?|wheel|buttons?|press(es|ed)?|esc(ape)?|enter|return|space(bar)?|shift|ctrl|control|alt|tab|arrows?|sticks?|triggers?|bumpers?|d-pad|pad|gamepad|joystick|controller|[lr][bt]' |
    head -3)
  [ -z "$named" ] || fail "tips that name a key, the mouse or a controller ($language): $named"
  lone=$(cut -f 3 "$work/$language.keys" | grep -wE '[B-HJ-Z]' | head -3)
  [ -z "$lone" ] || fail "tips that name a key by its letter ($language): $lone"
  echo "$language: $(wc -l < "$work/$language.keys") tips, each readable, none naming a key, the mouse or a controller"
done
