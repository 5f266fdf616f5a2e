#!/bin/sh
# gamesim_input_values GAMESIM: a scenario's input commands take only the
# values their commands document (NaN never among them): each refused line
# stops the scenario with status 1 and its message; each accepted one runs.
# A create past the instance table says that the instances are exhausted,
# not that the object is unknown.
set -u
gamesim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fractions="fractions lie in [0, 1)"
axes="sticks lie in [-1, 1], triggers in [0, 1]"
pointer="the pointer lies in the window: X in [0, 1280), Y in [0, 720)"
keys="keys are the game's key codes of the keyboard (65 for A, 37-40 the arrows, ...)"
buttons="buttons are 0 (left), 1 (right), 2 (middle)"
pads="pad buttons are the masks 1, 2, 4, ... 512 and 4096 ... 32768"
values="numbers are finite, whole numbers and indices lie in [-2147483648, 2147483647]"
positions="positions are finite numbers"
frames="frame counts lie in [0, 5184000] (a day of play)"
# LINE|MESSAGE (empty: accepted)
while IFS='|' read -r line message; do
  printf '%s\n' "$line" > "$work/one.sim"
  "$gamesim" "$work/one.sim" > /dev/null 2> "$work/err" < /dev/null
  status=$?
  if [ -z "$message" ]; then
    [ "$status" -eq 0 ] && [ ! -s "$work/err" ] && continue
  else
    [ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "gamesim: $work/one.sim:1: $message" ] && continue
  fi
  echo "FAIL \"$line\": status $status, $(cat "$work/err") (want ${message:-nothing})"
  failed=1
done <<ROWS
random nan|$fractions
random 0.5 -nan|$fractions
random 1|$fractions
random -0.0001|$fractions
random 0 0.999|
axis lx nan|$axes
axis ry 1.5|$axes
axis ly -1e308|$axes
axis lt -0.5|$axes
axis rt inf|$axes
axis lx -1|
axis rt 1|
axis zz 0|axes are lx, ly, rx, ry, lt, rt
mouse 1e308 -1e308|$pointer
mouse nan 10|$pointer
mouse 10 nan|$pointer
mouse 1280 0|$pointer
mouse 0 720|$pointer
mouse -0.5 0|$pointer
mouse 0 0|
mouse 1279.5 719.5|
key -1 down|$keys
key 0 up|$keys
key 100000 down|$keys
press -1|$keys
key 65 down|
press 37|
button 3 down|$buttons
button -1 up|$buttons
button 2 down|
pad 3 down|$pads
pad 0 up|$pads
pad 4096 down|
set p 3 nan|$values
set p 3 -inf|$values
set p 3 1e400|$values
set p 3 2147483648|$values
set p 3[2] -2147483649|$values
set p 3 sprite 4294967296|$values
global 3 nan|$values
global 3[0] infinity|$values
global 3 object 1e10|$values
global 3 room -99999999999|$values
call none scr_anything nan|$values
create p 741 nan 0|$positions
create p 741 0 inf|$positions
create p 741 -inf -inf|$positions
frames 5184001|$frames
frames -1|$frames
skip 2000000000|$frames
global 3 2147483647|
global 3 -2147483648|
global 3 1e300|
global 3 "nan"|
frames 0|
ROWS
# The instance table fills: the create that finds no room says so.
{ echo "room 12"; i=0; while [ $i -lt 2100 ]; do echo "create p$i 741 100 200"; i=$((i + 1)); done; } > "$work/many.sim"
"$gamesim" "$work/many.sim" > /dev/null 2> "$work/err" < /dev/null
status=$?
if [ "$status" -ne 1 ] || ! grep -q "^gamesim: $work/many.sim:[0-9]*: no instance of object 741 made: the instances are exhausted$" "$work/err"; then
  echo "FAIL create past the instance table: status $status, $(cat "$work/err")"
  failed=1
fi
printf 'create p 99999 0 0\n' > "$work/one.sim"
"$gamesim" "$work/one.sim" > /dev/null 2> "$work/err" < /dev/null
[ "$(cat "$work/err")" = "gamesim: $work/one.sim:1: no object 99999" ] || { echo "FAIL unknown object: $(cat "$work/err")"; failed=1; }
[ $failed -eq 0 ] && echo "all input values as documented"
exit $failed
