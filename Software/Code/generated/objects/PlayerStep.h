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

// Object 44's first instance shows `sprite` (read afresh).
inline bool Pose44(const ConstantRef& sprite) {
    Tmp pose = Sprite44();
    return Equal(pose, sprite);
}
// Variable n of object 44's first instance := value (no instance: nothing).
inline void Set44(int32_t n, ScriptValueInterface& value) {
    Tmp v = Field(Object<44>(), n);
    Set(v, value);
}
// A body's frame or sprite (no body: nothing).
inline void SetFrame(Self body, int32_t frame) {
    if (body != nullptr) SetInt(Var(body, vrt::kVarImageIndex), frame);
}
inline void SetSprite(Self body, const ConstantRef& sprite) {
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), sprite);
}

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
// The facing form of the view's follow: 24 pixels ahead along variable 43.
void FollowFacing(Self self);
// Variables 205, 206 := view 0's corner.
void RecordViewCorner(Self self);
// A window (object 55, or 57 when not `horizontal`) touched by a strike
// bursts: the sense of its pieces from the striker's saved place (global
// 42's variables 135, 139), 24 pieces and its frame piece, and it is
// destroyed.
void BurstWindow(Self window, bool horizontal);
// The strikes' sweep: every instance of object 55 (or 57) touching the
// striker held in global 42 bursts, global 70 := `shake` (kNoShake: left
// alone), and sounds 22, 23 and 11 play.
constexpr int32_t kNoShake = -1;
void SweepWindows(Self striker, bool horizontal, int32_t shake);
// A strike's line-blocked exit: object 44's first instance back on its
// saved place (variables 139, 135); the step ends.
Flow BackToSavedPlace();
// Global 56 := the proximity flag (ProximityFlag), handed to object 1's
// first instance (variable 238).
void ProximityToLevel(Self self);
// Variable 242 counts down by 1 while above 0.
void Cooldown(Self self);
// Variables 115, 116 := the look-ahead point: object 44's place plus the
// right stick (global 19 = 1: x 0.006 and -0.004) or the pointer's offset
// from the window's centre scaled to view 0, times variable 48.
void LookAheadPoint(Self self, Self other);
// The kill's three debris bursts thrown from E along its variable 47 (the
// second with a bound drawn before every test, the failing one included),
// then the body (object 12) into E's variable 42.
void DebrisBurstsAndDecal(Self e);
// The thrown piece (object 62) of a body by its frame 0, 1 or 2, into E's
// variable 120.
void ThrowBodyPiece(Self e, Self decal);
// The body of a struck actor of object 41: sprite 130 at frame 3 to 5 with
// sound 6 after a `heavy` blow, else sprite 132 at frame 4 to 6 with sound 7
// or 8 (no body: no look, the draws and sounds the same).
void BodyOf41(Self body, bool heavy);
// The body slides along the blow (E's variable 47) at 1.5 to 2.5, turned to
// face it (no body: nothing).
void SlideBody(Self e, Self body);
// The item (object 29) of a struck actor into E's variable 42, thrown along
// the striker's direction - 70 to - 30, its frame the item code of E's
// sprite, its variable 49 E's.
void DropStruckItem(Self e, Self p);
// The body's motion, global 635's sprite, the split into object 201, the
// item drop and E's removal. `late` adds the later figures' rules: the
// marked body of sprite 494 and no item for an actor showing sprite 1408.
void KillFinish(Self e, Self p, bool late);

// The knocked body (object 22, of E's object: variable 119) at E, into E's
// variable 42, or null.
Self MakeKnockedBody(Self e);
// Its flight: within 10 degrees of E's variable 47 (variable 30 := it),
// variables 92 and 106 of E, set back toward the blow at most 16 pixels
// short of a solid, speed 3.
void LaunchKnockedBody(Self e, Self d);
// The knocked body of the knock-down walks (object 22 flying from the
// striker's saved position, set back toward it), the actor's sprite picked
// anew and its variable 96 (1: no reward).
void KnockedBody(Self e, Self p);
// Global 56 := the instances of object 6 and its descendants whose variable
// 51 is 1 (a fresh copy of the list: the ones destroyed before are gone).
void CountCombo(Self e);
// The item (object 29) a knocked actor drops, along its own direction (its
// speed drawn after its code).
void DropKnockedItem(Self e, Self p);
// The item (object 29) into E's variable 42: along `along`'s direction - 70
// to - 30, its frame the item code of E's sprite (GetItemCodeForSprite, with
// E and P), its speed 2 to 4 (drawn before the code when `speedFirst`), its
// variable 49 E's.
void DropItem(Self e, Self p, Self along, bool speedFirst);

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
// A strike block's frame: the saved place (Save), `advance` (the striker
// moved forward, global 42 := id, the windows swept), the walk of object 6
// and its descendants with `rule`, the restore (not after a line-blocked
// exit, which gives Exit).
template <typename Advance, typename EnemyRule>
Flow StrikeFrame(Self self, Advance&& advance, EnemyRule rule) {
    Save(self);
    advance();
    if (WithObject(Object<6>(), self, rule) == Flow::Exit) return Flow::Exit;
    Restore(self);
    return Flow::Next;
}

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
