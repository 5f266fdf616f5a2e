// The swing of the swinging family (objects 21, 31, 173, 329, 360 and 420):
// one step body that each member's step handler runs (objects 329 and 360
// after their activation script).
#pragma once

#include "vgame/Support.h"

namespace vgame {

// At rest (variable 57, the angular speed, is 0) nothing happens. Otherwise
// image_angle turns by variable 57, the turn is undone and the speed halved
// and reversed where the instance then touches object 50, the angle is held
// within -135..135, variable 381 takes the sign of the speed, and the swing
// either settles straight (slower than 3.5 with -6 < angle < 6) or loses
// 0.25 of its speed; a positive speed of at most 0.25 stops and clears
// variable 141.
void SwingingStep(Self self, Self other);

}  // namespace vgame
