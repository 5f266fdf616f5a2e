#pragma once
// The game unit's built-ins: placement tests, moves of the calling instance,
// distances, paths, motion planning and collision queries; then finding,
// counting, creating, changing and (de)activating instances, room changes,
// game control, transitions and the sleep.
namespace tarvo {

// Registers the unit's built-ins in their fixed order: 52 motion and
// collision built-ins, then 29 instance, room and game-control built-ins.
void INITGAMEFUNCTIONS();

}  // namespace tarvo
