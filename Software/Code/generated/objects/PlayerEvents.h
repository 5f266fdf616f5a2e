// Event bodies the player figures share (object 0 and the figures 589, 656
// and 694): room start and end, the alarm that leaves a body outside object
// 95, the middle button's target lock and the spot of room 119 that a left
// click next to it turns over.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"

namespace vgame {
namespace player_events {

// Room start: variable 207 (no actor of object 6 in the room, or room 131
// when `room131Clear`), then, unless global 622 is 1, objects 1, 23 and 5
// made where missing (object 23 not in room 145 when `no23InRoom145`) and
// view 0 restored (persistent) or leaned towards the room centre.
struct RoomStartRules {
    bool room131Clear;
    bool no23InRoom145;
};
void RoomStart(Self self, const RoomStartRules& rules);
// Room end: a persistent figure with a transfer pending (variable 143) moves
// itself and its stored view by the offset in variables 137 and 138.
void RoomEnd(Self self);
// The first creation steps of object 0 and object 694: in room 131 the mask
// globals 58 := 3, 72 := 1, 69 := 1; global 635 := 0; the counters and flags,
// the cooldown of 20, no ammunition and 0 or 1 spare hit at random.
void StartFigure(Self self);
// The later creation steps object 0 and object 694 share: the offset array and
// the sequence tables for the sprite, variable 226 := the sprite, 178 := 0,
// 149 := -1 (none), copies of globals 58 and 72, and the hold counter (193),
// 523 and the toggle (233) := 0.
void FillFigureTables(Self self, Self other);
// Alarm 2: outside object 95 the figure leaves an object-341 body turned to
// its facing and goes.
void LeaveBodyUnlessCovered(Self self, Self other);

// The middle button: a live lock (global 20) is released with sound 72;
// otherwise the figure, on the aim point at double scale, tries the target
// objects in order. The lock holds the instance's id, looked up at each use,
// so a destroyed or flushed target is no target.
void TargetLockPress(Self self, Self other, std::initializer_list<ConstantRef> targets);

// Room 119: the first object-11 instance at (480, 256) that, shifted 16
// pixels left, touches a player figure; an already turned spot (sprite 575)
// is marked (variable 87) and passed over. Null when there is none.
Self FindSpotBesidePlayer(Self self);
// The rest of the turn-over once the figures are gone: the object-324
// marker with sprite 802 and its sequence tables, the spot's sprite 575 and
// frame 1, the mirrored object 323 and variable 13 := 2.
void FinishSpotTurnOver(Self spot);

}  // namespace player_events
}  // namespace vgame
