// Shared pieces of the player character's step handler: its blocks live in
// PlayerStep.cpp (frame, opening rules, camera, drift, probes and windows)
// and PlayerStrike.cpp (the strike on the grid-path family, its scoring and
// kill rules, and the knock-down walk).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vgame/Constants.h"
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace player_step {

// sprite_index of a value is one of the listed sprites (tested in order).
template <int... N>
bool IsSprite(ScriptValueInterface& sprite) {
    return (Equal(sprite, Sprite<N>()) || ...);
}

// Variable n of object 44's first instance as a real (none: 0), its pose.
inline double Field44(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
inline Tmp Sprite44() { return Field(Object<44>(), vrt::kVarSpriteIndex); }

inline void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
inline void PlayChosen(const ConstantRef& a, const ConstantRef& b) { PlaySound(Choose(2) == 0 ? a : b); }

// The instance that a variable designates (the decal, a piece), or null.
inline Self Held(Self owner, int32_t n) { return InstanceOf(Var(owner, n)); }

// One pass of a debris spray thrown in the direction held in variable 47 of
// E (the hit burst's piece, vgame/HitBurst.h).
using Burst = burst::Shape;
inline void BurstPass(Self e, const Burst& b) { burst::Throw(e, 47, b); }

// Blocks the step handlers of the player figures share (PlayerStep.cpp).
// The pose 1154 plays backwards by 0.2 a step, then turns to 1156 (mouse
// button 0 pauses it).
void ReleaseAnimation(Self self);
// With no instance of the hostile objects left: the level-clear marker once
// (variables 207 and 56, rooms 118 and 119, global 69); else 207 := 0.
void ClearCheck(Self self, std::initializer_list<ConstantRef> hostiles);
// Global 56 := 1 touching object 22, else 2 with an object-7 instance below
// 32 pixels from object 44, else 0.
void ProximityFlag(Self self);
// One easing step of view 0 toward (tx, ty) (variables 80, 81) and its tilt
// by self's place in the room (variables 59, 60).
void CameraMove(Self self, double tx, double ty);
// The facing form of the view's follow: 24 pixels ahead along variable 43.
void FollowFacing(Self self);
// Variables 205, 206 := view 0's corner.
void RecordViewCorner(Self self);
// A window (object 55, or 57 when not `horizontal`) touched by a strike
// bursts: the sense of its pieces from the striker's saved place (global
// 42's variables 135, 139), 24 pieces and its frame piece, global 70 :=
// `shake`, and it is destroyed.
void BurstWindow(Self window, bool horizontal, int32_t shake);
// The drift while held (persistent and object 1's variable 67); true when it
// ran and the step ends.
bool FadeOutDrift(Self self, Self other);
// The strike frame: saved position (139, 135), the first 12-pixel step into
// globals 603 and 604, global 42 := id, the second step, the restore.
void Save(Self self);
void ProbeStep(Self self);
void Mark(Self self);
void SecondStep(Self self);
void Restore(Self self);

// An actor reaches object 44 at its place or shifted by the first strike
// step (globals 603, 604).
bool Reached(Self e, Self p);
// The line from the actor to the saved position (object 44's variables 139,
// 135) meets object 9, 21 or 39 (TraceLineForObjects, steps of 4).
bool Shielded(Self e, Self p);
// The kill's three debris bursts thrown from E along its variable 47 (the
// second with a bound drawn before every test, the failing one included),
// then the body (object 12) into E's variable 42.
void DebrisBurstsAndDecal(Self e);
// The thrown piece (object 62) of a body by its frame 0, 1 or 2, into E's
// variable 120.
void ThrowBodyPiece(Self e, Self decal);
// The body's motion, global 635's sprite, the split into object 201, the
// item drop and E's removal. `late` adds the later figures' rules: the
// marked body of sprite 494 and no item for an actor showing sprite 1408.
void KillFinish(Self e, Self p, bool late);

// The knocked body of the knock-down walks (object 22 flying from the
// striker's saved position, set back toward it), the actor's sprite picked
// anew and its variable 96 (1: no reward).
void KnockedBody(Self e, Self p);
// Global 56 := the instances of object 6 and its descendants whose variable
// 51 is 1 (a fresh copy of the list: the ones destroyed before are gone).
void CountCombo(Self e);
// The item (object 29) a knocked actor drops, along its own direction.
void DropKnockedItem(Self e, Self p);

// The strike of probe 1 over every instance of object 6 and its
// descendants; the player stands 24 pixels ahead of its saved position.
void StrikeGridPathFamily(Self player);
// The knock-down walk of probe 2; Exit when a shielded actor ended the step
// (the player is then back at its saved position).
Flow KnockDownGridPathFamily(Self player);
// A kill scores base points x (1 + global 48) into the popup held by the
// actor's variable 42 and the score and combo slots.
void ScoreStrikeKill(Self actor);

}  // namespace player_step
}  // namespace vgame
