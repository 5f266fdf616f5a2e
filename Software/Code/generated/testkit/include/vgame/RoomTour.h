// The room tour (gamesim --room-tour; src/RoomTour.cpp says what a room's
// line holds).
#pragma once

#include <cstdio>

#include "vgame/TestWorld.h"

namespace vgame {

// Tours every room of the world's room order; writes a line a room and a
// summary to `out` (nothing with null). 0 when every room was entered, gave
// back what it held and reached no stub.
int RoomTour(TestWorld& world, unsigned seed, std::FILE* out);

}  // namespace vgame
