// The shot-hit sequence the shot targets share (props, family members, the
// scored targets and the ground finisher): every shot touching the hit
// instance is counted, leaves a spark flying back and (unless it pierces)
// goes; then three sprays in the hit's direction. A member's row gives its
// differences; the stages are callable apart so that members put their own
// steps between them.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace hits {

// How many passes spray C makes: the count, the count + 4, 4 x the count.
enum class SparkForm { PerShot, PerShotPlusFour, FourPerShot };

struct HitSequenceRow {
    ConstantRef shots;         // the counted projectile object
    bool pierceTest;           // a counted shot with variable 184 not 0 lives
    bool scalePulse;           // scale 1.5 while the shots are counted
    int32_t debrisPerShot;     // spray A: this x the count
    int32_t scatterBase;       // spray B: below this + random(count), drawn before every test
    SparkForm sparks;          // spray C
    bool resetsVariable56 = true;  // variable 56 := 0 before the sprays
};

// Global 42 := self's id.
void MarkHitInstance(Self self);
// The scale pulse's start (when the row has it) and the count zeroed.
void StartCount(Self self, const HitSequenceRow& row);
// Every shot of the row's object touching the instance in global 42.
void CountShots(Self self, const HitSequenceRow& row);
// The scale pulse's end (when the row has it).
void EndPulse(Self self, const HitSequenceRow& row);
// Variable 47 := the colliding shot's direction.
void TakeHitDirection(Self self, Self shot);
// Variable 56 := 0 (when the row has it) and the three sprays.
void HitSprays(Self self, const HitSequenceRow& row);
// The whole sequence in its order.
void ProjectileHitSequence(Self self, Self shot, const HitSequenceRow& row);

// The alert of a flagged shot: globals 224 and 134 := the shot's carried
// position (variables 362, 363); every member of object 6's family with
// nothing of objects 9, 21 and 39 on the line (steps of 4) to the instance in
// global 42 is alerted by `alert` (its variables 51 and 97), then variable 13
// := 10 and variables 264, 265 := globals 224, 134.
template <typename Alert>
void AlertMembersInSight(Self hit, Self shot, Alert&& alert) {
    Set(Global(224), Var(shot, 362));
    Set(Global(134), Var(shot, 363));
    WithObject(Object<6>(), hit, [&](Self a, Self) {
        Tmp c = Share(Object<39>().handle());
        Tmp b = Share(Object<21>().handle());
        Tmp w = Share(Object<9>().handle());
        Tmp step = Int(4);
        Tmp ty = Field(Global(42), vrt::kVarY);
        Tmp tx = Field(Global(42), vrt::kVarX);
        Tmp ay = Box(Var(a, vrt::kVarY));
        Tmp ax = Box(Var(a, vrt::kVarX));
        Tmp blocked = CallScript(scripts::TraceLineForObjects, a, hit, ax, ay, tx, ty, step, w, b, c);
        if (!EqInt(blocked, 0)) return;
        alert(a);
        SetInt(Var(a, 13), 10);
        Set(Var(a, 264), Global(224));
        Set(Var(a, 265), Global(134));
    });
}

// Remains thrown the hit's way: OBJECT at self's place, held in variable 42,
// sprite `several` after more than one shot else `one`, a frame 1-4, the
// hit's direction, speed (random(1) + 1.5) + 0.15 x the count.
Self ThrowRemains(Self self, const ConstantRef& object, const ConstantRef& several, const ConstantRef& one);

// The score award of a defeated target (points popup, score slots, the
// defeat's position); `selectSprite` calls SelectSpriteByObjectAndRoom. The
// target counts as unarmed (variable 96, half the factor) showing `unarmed`;
// `countsKill` adds the kill to global 608 (object 234's award does not).
void ProjectileHitScoreAward(Self self, Self shot, bool selectSprite);
void ProjectileHitScoreAward(Self self, Self shot, bool selectSprite, const ConstantRef& unarmed, bool countsKill);

}  // namespace hits
}  // namespace vgame
