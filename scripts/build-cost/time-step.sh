#!/usr/bin/env bash
# Compiler and linker launcher of scripts/build-cost.sh: runs the step and
# appends one line to LOG: kind, user+system CPU seconds of the step and all
# it started (the compiler proper, the assembler, the linker), wall seconds,
# the output file and the source file (compiles only).
#   time-step.sh LOG COMMAND...
log="$1"; shift
kind=link out= src= prev=
for a in "$@"; do
  case "$prev" in
    -o) out="$a" ;;
    -c) src="$a"; kind=compile ;;
  esac
  prev="$a"
done
exec 3>&2 4>&1
LC_ALL=C
TIMEFORMAT='%3U %3S %3R'
t="$( { time "$@" 2>&3 1>&4 3>&- 4>&-; } 2>&1 )"
rc=$?
read -r user sys wall <<<"${t##*$'\n'}"
printf '%s %.3f %s %s %s\n' "$kind" "$(awk "BEGIN{print $user+$sys}")" "$wall" "$out" "$src" >>"$log"
exit "$rc"
