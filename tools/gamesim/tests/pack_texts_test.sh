#!/bin/sh
# gamesim on a content pack shows the pack's texts: room 125's placeholder
# screen draws its name, text 1869, as the pack's source words it in English,
# with the French language's suffix under --french, and as the test kit's
# "T1869" under --kit-texts; the text switches without a pack are refused.
# Arguments: GAMESIM PACK CONTENT SCENARIO.
set -u
gamesim=$1 pack=$2 content=$3 scenario=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/gamesim-pack-texts.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
english=$(awk '$1 == "text" && $2 == 1869 { sub(/^text [0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$content")
suffix=$(awk '$1 == "language" && $2 == "French" { print $3; exit }' "$content")
[ -n "$english" ] && [ -n "$suffix" ] || fail "$content has no text 1869 or no French language"
for run in "pack:$english" "french:$english $suffix" "kit:T1869"; do
  mode=${run%%:*} want=${run#*:}
  case $mode in
    pack) "$gamesim" --pack "$pack" "$scenario" > "$work/trace" ;;
    french) "$gamesim" --pack "$pack" --french "$scenario" > "$work/trace" ;;
    kit) "$gamesim" --pack "$pack" --kit-texts "$scenario" > "$work/trace" ;;
  esac || fail "gamesim failed ($mode)"
  grep -qxF "draw text 640 336 $want" "$work/trace" ||
    fail "$mode: the screen's name is not \"$want\": $(grep '^draw text 640 336 ' "$work/trace" | head -1)"
done
"$gamesim" --french "$scenario" > /dev/null 2>&1; [ $? = 2 ] || fail "--french without a pack was taken"
"$gamesim" --pack "$pack" --french --kit-texts "$scenario" > /dev/null 2>&1; [ $? = 2 ] || fail "both text switches were taken"
echo "gamesim pack texts: ok"
