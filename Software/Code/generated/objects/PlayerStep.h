// Shared pieces of the player character's step handler: its blocks live in
// PlayerStep.cpp (frame, opening rules, camera, drift, probes and windows)
// and PlayerStrike.cpp (the strike on the grid-path family, its scoring and
// kill rules, and the knock-down walk).
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"

namespace vgame {
namespace player_step {

// sprite_index of a value is one of the listed sprites (tested in order).
template <int... N>
bool IsSprite(ScriptValueInterface& sprite) {
    return (Equal(sprite, Sprite<N>()) || ...);
}

// One pass of a debris spray thrown in the direction held in variable 47 of
// E (the hit burst's piece, vgame/HitBurst.h).
using Burst = burst::Shape;
inline void BurstPass(Self e, const Burst& b) { burst::Throw(e, 47, b); }

// The strike of probe 1 over every instance of object 6 and its
// descendants; the player stands 24 pixels ahead of its saved position.
void StrikeGridPathFamily(Self player);
// The knock-down walk of probe 2; Exit when a shielded actor ended the step
// (the player is then back at its saved position).
Flow KnockDownGridPathFamily(Self player);
// A kill scores base points x (1 + global 48) into the popup held by the
// actor's variable 42 and the score and combo slots.
void ScoreStrikeKill(Self actor);

// The pieces the player characters' steps share (objects 0 and 160).
// Variables 80 and 81 := a tenth of the distance and the direction from view
// 0's centre to (tx, ty), the view moved by them; variables 59 and 60 := the
// distance from the room's centre and the direction from it; view 0 tilted
// by lengthdir_y(59 x 0.00625, 60 x 2).
void CameraMove(Self self, double tx, double ty);
// Variables 59 and 60 := the distance from the room's centre and the
// direction from it, then the camera move towards the point a fifth of the
// way from self to the centre (the player characters' and the finishers').
void CameraTowardCentre(Self self);
// The walk while carried into the next room (persistent 1 and object 1's
// variable 67 at 1): each axis of variables 74 and 91 where free, the frame
// by 0.15 while image_speed is 0, variable 99 by 0.4. True when it ran.
bool FadeOutDrift(Self self, Self other);
// The window probe's moves: x and y saved into variables 139 and 135, the
// 12-pixel step along variable 43 (globals 603, 604), global 42 := id, the
// windows of objects 55 and 57 that touch broken (global 70 := shake), and
// the position put back.
void Save(Self self);
void ProbeStep(Self self);
void Mark(Self self);
void WindowTest(Self self, int32_t shake);
void Restore(Self self);

}  // namespace player_step
}  // namespace vgame
