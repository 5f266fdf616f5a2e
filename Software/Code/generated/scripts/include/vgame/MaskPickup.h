// The mask pick-up the player figures and the use action share: one lying
// mask (object 813) taken (its index marked collected in global 147 and
// appended to the list of global 607, count in global 587, sound 58, an
// object-802 text showing the mask's name in double quotes, the mask
// removed), or every one in the room at once.
#pragma once

#include <functional>

#include "vgame/Support.h"

namespace vgame {

// One mask; its index names the flag of global 147 only when it is a whole
// number from 0 (else no flag is set, warned once). `beforeSound` runs between the count and the sound (the use
// action's unlock of mask 22).
void PickUpMask(Self mask, Self player, const std::function<void()>& beforeSound = {});
// Every object-813 instance, with `player` as the other of each pick-up.
void CollectEveryMask(Self player);

// Appends a mask index to the level's list (global 607 at the count in
// global 587) and counts it.
void AppendFoundMask(ScriptValueInterface& mask);
// An object-802 text at the holder's place, kept in the holder's variable
// 42, showing `text` in double quotes.
void PopUpQuoted(Self holder, ScriptValueInterface& text);

}  // namespace vgame
