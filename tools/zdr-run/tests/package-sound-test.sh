#!/bin/sh
# package-sound-test.sh ZDR_RUN QRBPACK EXAMPLE_DIR: with --package the audio
# opens with the game's first sound call. A package whose game makes none
# loads no sound library; a sound call loads it, and the code's value is the
# same either way.
set -u
ZDR="$1"; QRBPACK="$2"; EXAMPLE="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$QRBPACK" "$EXAMPLE" "$work/example.qrb" >/dev/null || { echo "FAIL: qrbpack $EXAMPLE"; exit 1; }
export ALSOFT_DRIVERS=null
failed=0
# code, whether the sound library is loaded (yes/no)
check() {
    printf '%s' "$1" >"$work/code.zdr"
    LD_DEBUG=files KX_DIALOG_MODE=headless "$ZDR" --package "$work/example.qrb" "$work/code.zdr" \
        >"$work/out" 2>"$work/err"
    status=$?
    [ $status -eq 0 ] || { echo "FAIL '$1': zdr-run exits $status"; cat "$work/out" "$work/err"; failed=1; return; }
    grep -q '^real 7$' "$work/out" || { echo "FAIL '$1': printed"; cat "$work/out"; failed=1; }
    if grep -q 'file=.*libTarvoSound' "$work/err"; then loaded=yes; else loaded=no; fi
    [ "$loaded" = "$2" ] || { echo "FAIL '$1': sound library loaded: $loaded, expected $2"; failed=1; }
}
check 'return 7' no
check 'sound_stop_all(); return 7' no
check 'sound_global_volume(0.5); return 7' yes
[ $failed -eq 0 ] && echo "PASS"
exit $failed
