#!/bin/sh
# The zdr-run program itself: arguments, exit codes and exact output bytes.
set -u
ZDR="$1"
DIR="${TMPDIR:-/tmp}/zdr-run-cli.$$"
mkdir -p "$DIR"
trap 'rm -rf "$DIR"' EXIT
failures=0
passes=0

# check NAME EXPECTED_EXIT EXPECTED_OUTPUT_FILE ARGS...
check() {
    name="$1"; want_exit="$2"; want="$3"; shift 3
    "$ZDR" "$@" > "$DIR/out" 2> "$DIR/err"
    got_exit=$?
    if [ "$got_exit" != "$want_exit" ] || ! cmp -s "$DIR/out" "$want"; then
        echo "FAIL $name: exit $got_exit (want $want_exit)"; od -c "$DIR/out" | head -5
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

printf 'a = 6 * 7\n' > "$DIR/p1.zdr"
printf 'real 42\n' > "$DIR/w1"
check "program" 0 "$DIR/w1" "$DIR/p1.zdr"

printf "'ab' + 'c'" > "$DIR/e1.zdr"
printf 'string abc\n' > "$DIR/w2"
check "expression" 0 "$DIR/w2" --expression "$DIR/e1.zdr"

# The final newline is part of the code: an error at the end of the text
# points at that line break (a CR LF ending the text counts twice). The
# error's lines end with line feeds (the error window's text ends them with
# CRs, which in a terminal would print each part over the one before).
printf 'a = 1\r\nb = (\r\n' > "$DIR/p2.zdr"
printf 'Error in code at line 4:\n   \n\nat position 0: Unexpected symbol in expression.\n' > "$DIR/w3"
check "compile error at the end" 1 "$DIR/w3" "$DIR/p2.zdr"
# A huge name (2 MiB) is named whole in the message, and its line is shown
# whole.
{ printf 'a = '; head -c 2097152 /dev/zero | tr '\0' 'q'; printf '(1)\n'; } > "$DIR/p6.zdr"
{ printf 'Error in code at line 1:\n   a = '; head -c 2097152 /dev/zero | tr '\0' 'q'
  printf '(1)\n\nat position 5: Unknown function or script: '; head -c 2097152 /dev/zero | tr '\0' 'q'
  printf ' :: CreateFunctionToken\n'; } > "$DIR/w6"
check "compile error on a huge name" 1 "$DIR/w6" "$DIR/p6.zdr"
printf 'a = 1\nb = (' > "$DIR/p3.zdr"
printf 'Error in code at line 2:\n   b = (\n\nat position 5: Unexpected symbol in expression.\n' > "$DIR/w5"
check "compile error without final newline" 1 "$DIR/w5" "$DIR/p3.zdr"
# The line and its code stand before the position: an unexpected symbol
# after a statement.
printf 'x=1 # 2' > "$DIR/p9.zdr"
printf 'Error in code at line 1:\n   x=1 # 2\n\nat position 5: Unexpected symbol.\n' > "$DIR/w10"
check "an unexpected symbol" 1 "$DIR/w10" "$DIR/p9.zdr"
# An expression is shown whole: a CR LF inside it is one line break.
printf '1 +\r\nzz' > "$DIR/e3.zdr"
printf 'Error in expression:1 +\nzz\n position 1: Unknown variable zz\n' > "$DIR/w11"
check "an expression of two lines" 1 "$DIR/w11" --expression "$DIR/e3.zdr"

export KXLOG_TRACE=1
check "log trace stays off standard output" 1 "$DIR/w5" "$DIR/p3.zdr"
unset KXLOG_TRACE

printf 'zz' > "$DIR/e2.zdr"
printf 'Error in expression:zz\n position 1: Unknown variable zz\n' > "$DIR/w4"
check "run-time error" 1 "$DIR/w4" --expression "$DIR/e2.zdr"

# show_debug_message: its text and a newline on standard error, nothing more.
printf 'show_debug_message("first"); show_debug_message(""); a = 6 * 7' > "$DIR/p4.zdr"
check "debug messages" 0 "$DIR/w1" "$DIR/p4.zdr"
printf 'first\n\n' > "$DIR/w6"
if cmp -s "$DIR/err" "$DIR/w6"; then passes=$((passes + 1)); else echo "FAIL debug messages on standard error"; od -c "$DIR/err" | head -5; failures=$((failures + 1)); fi

printf '' > "$DIR/empty"
# Headless, the error window answers Abort unless told otherwise: the first
# error is then fatal and nothing after it is shown; answered Ignore, every
# error shows the window, which lists the run's messages so far. The code
# runs on to its result either way.
printf 'ds_list_add(77, 1); ds_list_add(78, 2); return 5' > "$DIR/p10.zdr"
printf 'real 5\n' > "$DIR/w12"
windows() { grep -c '^\[dialog error\] Error Messages: ' "$DIR/err"; }
check "two errors, answered Abort" 0 "$DIR/w12" "$DIR/p10.zdr"
if [ "$(windows)" = 1 ]; then passes=$((passes + 1)); else echo "FAIL abort: $(windows) windows"; failures=$((failures + 1)); fi
KX_DIALOG_ANSWER=1 check "two errors, answered Ignore" 0 "$DIR/w12" "$DIR/p10.zdr"
if [ "$(windows)" = 2 ] && [ "$(grep -c '^Data structure with index does not exist\.$' "$DIR/err")" = 3 ]; then
    passes=$((passes + 1)); else echo "FAIL ignore: $(windows) windows"; failures=$((failures + 1)); fi

# An error leaving a built-in unreported (a damaged data-structure text) ends
# the run: no result line, its text on standard error.
printf "l = ds_list_create(); ds_list_read(l, '2D010000ZZ'); return 1" > "$DIR/p8.zdr"
check "an error leaving a built-in" 1 "$DIR/empty" "$DIR/p8.zdr"
if grep -q "^zdr-run: the code was ended by an error: " "$DIR/err"; then passes=$((passes + 1)); else
    echo "FAIL the ending error on standard error"; cat "$DIR/err"; failures=$((failures + 1)); fi
check "usage" 2 "$DIR/empty"
check "missing file" 2 "$DIR/empty" "$DIR/does-not-exist.zdr"
check "two files" 2 "$DIR/empty" "$DIR/p1.zdr" "$DIR/p1.zdr"
check "package without a file" 2 "$DIR/empty" --package
# A package that does not load: the loader's message on standard error.
printf 'not a package' > "$DIR/bad.qrb"
check "bad package" 2 "$DIR/empty" --package "$DIR/bad.qrb" "$DIR/p1.zdr"
if grep -q "could not be loaded" "$DIR/err"; then passes=$((passes + 1)); else echo "FAIL bad package message"; failures=$((failures + 1)); fi

# Help goes to standard output and names the size limit; a file over the limit
# is refused before it is read (a sparse file costs no disk).
"$ZDR" --help > "$DIR/help"
if [ $? = 0 ] && grep -q "16 MiB" "$DIR/help"; then passes=$((passes + 1)); else echo "FAIL help"; failures=$((failures + 1)); fi
truncate -s 17M "$DIR/huge.zdr"
check "over the size limit" 2 "$DIR/empty" "$DIR/huge.zdr"
# A pipe has no end to seek to: refused as well, and not read.
mkfifo "$DIR/pipe.zdr"
timeout $((10 * ${KX_TEST_TIME_FACTOR:-1})) sh -c "printf 'a = 1' > '$DIR/pipe.zdr'" &
check "a pipe" 2 "$DIR/empty" "$DIR/pipe.zdr"
wait

# A picture a sprite call refuses: the call answers -1 and standard error
# says why, the file name quoted (here a GIF of one 1 x 1 image cut after
# its code size, under a name holding a tab).
printf 'GIF89a\001\000\001\000\000\000\000\054\000\000\000\000\001\000\001\000\000\002' > "$DIR/cut	name.gif"
printf 'return sprite_add("%s", 1, 0, 0, 0, 0, 0, 0)' "$DIR/cut	name.gif" > "$DIR/p7.zdr"
printf 'real -1\n' > "$DIR/w8"
check "a refused GIF" 0 "$DIR/w8" "$DIR/p7.zdr"
printf 'zdr-run: %s: the file ends inside the image data\n' "$DIR/cut\\tname.gif" > "$DIR/w9"
if cmp -s "$DIR/err" "$DIR/w9"; then passes=$((passes + 1)); else
    echo "FAIL the refused GIF's reason on standard error"; cat "$DIR/err"; failures=$((failures + 1)); fi

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
