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
// Variable 250 := the aim input: shift held (global 19 = 0) or
// IsControllerLeftShoulderHeld.
void AimInput(Self self, Self other);
// The walk-on while object 1 fades the level out (persistent and object 1's
// variable 67 = 1): true when it ran and the step ends.
bool FadeOutDrift(Self self, Self other);
// The probe's moves: Save (variables 139, 135 := x, y), ProbeStep (globals
// 603, 604 := 12 pixels along variable 43, added), Mark (global 42 := id),
// SecondStep (12 pixels more), Restore (x, y := variables 139, 135).
void Save(Self self);
void ProbeStep(Self self);
void Mark(Self self);
void SecondStep(Self self);
void Restore(Self self);
// E touches object 44 where it stands or one probe step (globals 603, 604) on.
bool Reached(Self e, Self p);
// TraceLineForObjects from E to object 44's saved position (variables 139,
// 135) in steps of 4 meets object 9, 21 or 39.
bool Shielded(Self e, Self p);
// The extra body piece (object 62, into E's variable 120) of a body showing
// frame `frame`: `dx`, `dy` along the hit (E's variable 47), turned within 10
// degrees of it; with `extra` it shows the body's frame and y scale.
struct ShardRow {
    int32_t frame, dx, dy;
    bool extra;
};
void KillShard(Self e, Self decal, const ShardRow& row);
// A kill scores base points x (1 + global 48) into the popup held by the
// actor's variable 42 and the score and combo slots. Its rows: the low kill
// (100 base points, global 578 set to the multiplied part) for an actor
// showing sprite 34 or 627, the full kill (200, added, the rating and the
// multiplier messages) for the others; `KillRows::Low` takes the low rows
// whatever the actor shows (the downed actor's kills).
enum class KillRows { BySprite, Low };
void ScoreStrikeKill(Self actor, KillRows rows = KillRows::BySprite);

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
// The windows of objects 55 and 57 that the probe touches broken (global 70
// := shake), horizontally and vertically.
void WindowTest(Self self, int32_t shake);

}  // namespace player_step
}  // namespace vgame
