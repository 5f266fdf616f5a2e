// gamesim's room tour (RoomTour.cpp).
#pragma once

#include "vgame/TestWorld.h"

namespace gamesim {

// Tours every room of the world's room order; prints a line a room and a
// summary. 0 when every room was entered and gave back its instance tables.
int RoomTour(vgame::TestWorld& world, unsigned seed);

}  // namespace gamesim
