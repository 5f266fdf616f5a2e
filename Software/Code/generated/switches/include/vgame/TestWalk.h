// The program's test walk (KXGAME_TEST_WALK=1; test-only): a player who plays
// every level to its end without fighting. After each frame of a room with a
// player it removes the room's actors (object 6 and its descendants), and
// every 30 frames it puts the players on the exit car, or on the room-exit
// door that leads on (to a room not entered yet, else any door but the one
// to the title); on the results screen (room 30) it asks for a left click
// every 20 frames. The rest is the game's own: the door draws the player in
// and names the next room, the car leaves for the results.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "vgame/Support.h"

namespace vgame {

// The live instances of an object and of its descendants, in the order
// instance_find gives them.
std::vector<Self> LiveInstances(int object);
// Every player (object 44 and its descendants) put at the instance's place.
void PutThePlayersOn(Self place);

class TestWalk {
public:
    // Does the frame's walk; true when a left click is to be given.
    bool Step(int64_t frame);

private:
    std::set<int32_t> entered_;
};

}  // namespace vgame
