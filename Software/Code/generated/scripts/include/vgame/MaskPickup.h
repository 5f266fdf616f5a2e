// The pick-up of one lying mask (object 813) that the mask scripts share: its
// index marked collected in global 147 and appended to the list of global 607
// (count in global 587), sound 58, a popup of object 802 with the mask's name
// in double quotes, the mask destroyed. `beforeSound` runs between the count
// and the sound (the use action's unlock of mask 22).
#pragma once

#include <functional>

#include "vgame/Support.h"

namespace vgame {

void PickUpMask(Self mask, Self player, const std::function<void()>& beforeSound = {});

}  // namespace vgame
