// The sight tracer's test of one point (IsSightPointBlocked's body) on plain
// numbers, for the game's service: the runtime's tracer asks it at every
// sample without boxing the point into values.
#pragma once

#include "vgame/Support.h"

namespace vgame {

// Self placed at (x, y) touching object 55 or 57 marks the sight (variables
// 108 and 271 := 1) and answers false; touching 56, 58 or 50 answers true.
// A null self answers false and writes nothing.
bool SightPointBlocked(Self self, Self other, double x, double y);

}  // namespace vgame
