#!/bin/sh
# The levels played by the bundle's program headless with the test walk
# (KXGAME_TEST_WALK=1: each room's actors removed, the player put on the
# door that leads on or on the exit car, the results clicked away): from a
# first start the title's level select starts the first level in "Full
# level" (levels.script), and the walk plays it and every level after it to
# its results and on, through the sixteenth, whose results lead to the
# title; from there the level select starts the seventeenth (the walk plays
# it and the levels after it to the twentieth, whose results lead back past
# the fifteenth and sixteenth to the title), and then the twenty-second,
# which the level select shows because an older version's loose
# "exposed.lvl" lies in the user folder before the first start (start-up
# imports it), and the twenty-first. The rooms entered are the levels' rooms
# in turn, each level's results between them; every level's room holds the
# player and an actor, and the log holds no creation-code stretch loop
# stopped by its bound (a door that met no wall).
# Arguments: PROGRAM SCRIPT.
set -u
program=$1 script=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/game-levels-program.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
game="$work/data/Velmora Dunmere"
mkdir -p "$game"
# A small window: the run's pictures are not looked at, and drawing them
# small keeps the run short.
printf '1\r\nwidth=32\r\nheight=18\r\nwindowed=1\r\n' > "$game/velmora.cfg"
: > "$game/exposed.lvl"
(unset DISPLAY WAYLAND_DISPLAY; cd "$work" && HOME="$work" XDG_DATA_HOME="$work/data" ALSOFT_DRIVERS=null \
  KXGAME_HEADLESS=1 KXGAME_TEST_CLOCK=fake KXGAME_TEST_SEED=1 KXGAME_TEST_WALK=1 KXGAME_TEST_FRAMES=14200 \
  KXGAME_TEST_SCRIPT="$script" KXGAME_TEST_TRACE="$work/program.trace" "$program" > out.txt 2> err.txt) ||
  fail "the program failed: $(tail -3 "$work/err.txt")"
trace=$work/program.trace

# The rooms in the order they are entered: the title, the level select, the
# first level's title card, second room, own room and car room, and after
# each level's results (30) the car room the results name, the timed screen
# (85) and the next level's own room and car room (room 44's card and a
# scene room on the way after the fourth, eighth and twelfth levels); room
# 109, where the thirteenth level's results lead, and its door on into room
# 113, the fourteenth level's own room, whose results open the fifteenth
# level; from room 158, which names no room after it, the results go to the
# room after theirs in the room order (144, the fifteenth level's second
# room); room 156's card before the seventeenth level, room 18's before the
# sixteenth, the twenty-second and the twenty-first.
expected="1 76 18 14 12 13 30 81 85 24 27 30 82 85 25 28 30 83 85 26 29 30 89 85 44 43 37 39 30 86 85 38 40
30 87 85 69 70 30 88 85 71 72 30 84 85 44 96 103 106 30 98 85 104 95 30 99 85 105 107 30 127 85 75 108 30 143 85
44 111 30 109 113 30 149 30 18 123 30 1 76 156 3 30 137 30 138 30 134 30 158 30 144 149 30 18 123 30 1 76 18 148 30 1
76 18 65 30 1"
rooms=$(awk '{print $3}' "$trace" | uniq | tr '\n' ' ' | sed 's/ $//')
[ "$rooms" = "$(echo $expected)" ] || fail "rooms entered: $rooms"

# Every level's room (the second and own rooms, not the car rooms, which the
# player is carried to) holds the player and an actor at some frame; the
# road's rooms 14 and 24 hold no actor (the road's layout, kept so that its
# summary stays the committed one).
for room in 14 12 24 25 26 37 38 69 71 103 104 105 75 111 109 113 144 149 123 3 137 138 134 158 148 65; do
  awk -v r="$room" '$3 == r && $12 != "none" { player = 1 } $3 == r { for (i = 12; i < NF; ++i) if ($i == "actors" && $(i + 1) > 0) actor = 1 }
    END { exit !(player && (actor || r == 14 || r == 24)) }' "$trace" ||
    fail "room $room shows no player or no actor"
done
# Rooms 13 to 108, the car rooms: the player carried in.
for room in 13 27 28 29 39 40 70 72 106 95 107 108; do
  awk -v r="$room" '$3 == r && $12 != "none" { found = 1 } END { exit !found }' "$trace" ||
    fail "no player carried into car room $room"
done
if grep -q "stretch loop stopped" "$game/debug.log"; then
  fail "a stretch loop ran into its bound: $(grep -m1 "stretch loop stopped" "$game/debug.log")"
fi
echo "game levels program: ok ($(echo "$rooms" | wc -w) rooms)"
