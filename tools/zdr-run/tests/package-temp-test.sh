#!/bin/sh
# package-temp-test.sh ZDR_RUN QRBPACK: with --package the run's temporary
# folder is made when the game first asks for it, holding what the package
# puts there (its help text); a game that never asks makes none. Either way
# nothing is left under the base folder when the run ends.
set -u
ZDR="$1"; QRBPACK="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/base"
printf '{\\rtf1 About}' >"$work/game/info.rtf"
cat >"$work/game/manifest.xml" <<'EOF'
<game id="4602">
  <object name="obj_a"/>
  <room name="rm_a"><instance object="obj_a" x="0" y="0"/></room>
  <roomorder><room name="rm_a"/></roomorder>
  <gameinfo caption="About" file="info.rtf"/>
</game>
EOF
"$QRBPACK" "$work/game" "$work/game.qrb" >/dev/null || { echo "FAIL: qrbpack"; exit 1; }
failed=0
# check NAME CODE OUTPUT_PATTERN (a whole line, grep -x)
check() {
    printf '%s' "$2" >"$work/code.zdr"
    temp="$work/base" KX_DIALOG_MODE=headless "$ZDR" --package "$work/game.qrb" "$work/code.zdr" \
        >"$work/out" 2>"$work/err"
    status=$?
    if [ $status -ne 0 ] || ! grep -qx "$3" "$work/out"; then
        echo "FAIL $1: exit $status"; cat "$work/out" "$work/err"; failed=1
    fi
    if [ -n "$(ls -A "$work/base")" ]; then echo "FAIL $1: left behind:"; ls -A "$work/base"; failed=1; fi
}
folders='file_find_first(environment_get_variable("temp") + "/zq_ttt_*", fa_directory)'
check "no folder before it is asked for" "return $folders" 'string '
check "the folder when asked for, with the help text in it" \
    "t = temp_directory; f = file_text_open_read(t + \"/Help.rtf\"); s = file_text_read_string(f); file_text_close(f); return s + \" \" + $folders" \
    'string {\\rtf1 About} zq_ttt_[A-Za-z0-9]\{6\}'
[ $failed -eq 0 ] && echo "PASS"
exit $failed
