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

// The score award of a defeated target (points popup, score slots, the
// defeat's position); `selectSprite` calls SelectSpriteByObjectAndRoom.
void ProjectileHitScoreAward(Self self, Self shot, bool selectSprite);

}  // namespace hits
}  // namespace vgame
