#!/bin/sh
# fonts_test.sh RUN-TEST OTHER-CONF: a command run by the harness finds the
# faces the compared shots were drawn with, whatever the machine's fonts
# answer. OTHER-CONF stands for such a machine: it answers every name with
# DejaVu Serif (first checked without the harness, so the check can fail);
# given as the caller's FONTCONFIG_FILE, it is not what the harness's
# command reads.
set -u
run=$1
other=$2
failed=0
got=$(FONTCONFIG_FILE=$other fc-match -f '%{file}' Arial)
case "$got" in
  */DejaVuSerif.ttf) ;;
  *) echo "FAIL the other machine's Arial is '$got', not DejaVu Serif: this test shows nothing"; exit 1 ;;
esac
# name (a fontconfig pattern) | the face's file
while IFS='|' read -r name face; do
  got=$(FONTCONFIG_FILE=$other FONTCONFIG_PATH=/nonexistent "$run" -- fc-match -f '%{file}' "$name")
  case "$got" in
    */"$face") ;;
    *) echo "FAIL '$name' finds '$got', not $face"; failed=1 ;;
  esac
done <<'ROWS'
Arial|DejaVuSans.ttf
Arial:bold|DejaVuSans-Bold.ttf
Helvetica|DejaVuSans.ttf
Demo Blocks|DejaVuSans.ttf
sans-serif|DejaVuSans.ttf
DejaVu Sans:italic|DejaVuSans.ttf
Times New Roman|DejaVuSerif.ttf
serif:bold|DejaVuSerif-Bold.ttf
Courier New|DejaVuSansMono.ttf
monospace|DejaVuSansMono.ttf
ROWS
[ $failed -eq 0 ] && echo "the harness's fonts answer every name as the shots were drawn"
exit $failed
