// The mask pick-up every player figure shares: every object-813 instance in
// the room is collected at once (flag in global 147, entry in global 607,
// count in 587, sound 58, an object-802 text showing the mask's name in
// double quotes) and removed.
#pragma once

#include "vgame/Support.h"

namespace vgame {

void CollectEveryMask(Self player);

}  // namespace vgame
