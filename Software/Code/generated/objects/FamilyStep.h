// Pieces of the grid-path family's step handlers (object 6 and its members
// 28, 30, 37, 40 and 41): each one body with the member's numbers.
#pragma once

#include "vgame/Support.h"

namespace vgame {
namespace family {

// x < 0: hspeed := |hspeed|; x > room_width: hspeed := -|hspeed|; the same
// for y and vspeed (four tests in this order; 0 and the room's size itself
// are not reflected).
void ReflectAtRoomEdges(Self self);

// The score multiplier's tally: global 48 += sign(variable 51); with
// `bySprite`, an actor showing sprite 34 clears its variable 87 instead.
void Tally(Self self, bool bySprite);

// What a look-ahead member does without an instance of object 44 besides
// clearing variable 51.
enum class WithoutPlayer { KeepSpeed, Stop };

// Object 6's step after its room edges (object 30's whole step): the tally,
// the blockers made solid, UpdateFamilyBehaviour under sprite 34, the
// look-ahead bounce (3 steps of motion), the walking animation (0.2 on a
// path, ended at its end; speed x 0.1 off one), the blockers made non-solid,
// then `behaviour` while object 44 has an instance.
void LookAheadStep(Self self, Self other, StatementScript behaviour, WithoutPlayer without);

// The way out of a solid: from variable 136 := direction and variable 46 :=
// 1, a try at distance variable 46 / 20 + base along variable 136 after
// another, turning by 18 degrees, until one is free or variable 46 reaches
// 100 (the hundredth counts as none); a free one found below 100 is moved
// to by move_contact_solid at that distance.
void WallEscape(Self self, Self other, double base);

// direction := round(direction x 0.1) x 10, an integer (halves upwards).
void SnapToTens(Self self);

}  // namespace family
}  // namespace vgame
