# Sourced by the tests of ./run.sh's scripted runs (play_slice_test.sh,
# tests/game-complete/play_complete_test.sh), which define `fail`.
# play_as_player WORK SOURCE BUILD NAME TRACE: runs scripts/play-NAME.sh
# headless (no display) as a player whose folder WORK/player holds a saved
# window of 1600 x 900 (a copy in WORK/saved.cfg), its run's folder WORK/out
# (through KX_<NAME>_OUT); the run must say where its shots, its summary TRACE
# and its log went.
play_as_player() {
  work=$1 source=$2 build=$3 name=$4 trace=$5
  player="$work/player"
  mkdir -p "$player/Velmora Dunmere"
  printf '4\r\nwidth=1600\r\nheight=900\r\nwindowed=1\r\nlanguage=0\r\nalienware=0\r\nrumble=0\r\nvsync=1\r\ntriggerswap=0\r\njoystick=0\r\nversion=0\r\n' \
    > "$player/Velmora Dunmere/velmora.cfg"
  cp "$player/Velmora Dunmere/velmora.cfg" "$work/saved.cfg"
  out_variable="KX_$(echo "$name" | tr a-z A-Z)_OUT"
  (unset DISPLAY WAYLAND_DISPLAY; cd "$work" && env HOME="$work" XDG_DATA_HOME="$player" ALSOFT_DRIVERS=null \
    "$out_variable=$work/out" "$source/scripts/play-$name.sh" "$build" > play.out 2> play.err) ||
    fail "the $name run failed: $(tail -5 "$work/play.err")"
  grep -q "^play-$name: shots in $work/out/shots, frame summary in $work/out/$trace, the game's log in $work/out/data/Velmora Dunmere/debug.log\$" "$work/play.err" ||
    fail "the run does not say where its files went: $(tail -3 "$work/play.err")"
}
