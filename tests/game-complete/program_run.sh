# Sourced by the tests that play a key script with the bundle's program.
# play_program WORK PROGRAM SCRIPT: the program plays SCRIPT headless under
# the test switches (fake clock, seed 1) with WORK as its home and start
# folder and WORK/data as its data folder; its frame summary goes to
# WORK/program.trace, its shots to WORK/shots, its output to WORK/out.txt and
# WORK/err.txt. The status is the program's.
play_program() {
  mkdir -p "$1/data"
  (unset DISPLAY WAYLAND_DISPLAY; cd "$1" && HOME="$1" XDG_DATA_HOME="$1/data" ALSOFT_DRIVERS=null \
    KXGAME_HEADLESS=1 KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 KXGAME_TEST_SHOTS="$1/shots" \
    KXGAME_TEST_SCRIPT="$3" KXGAME_TEST_TRACE="$1/program.trace" "$2" > out.txt 2> err.txt)
}
