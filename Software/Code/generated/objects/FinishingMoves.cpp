// The member rows of the finishing moves on knocked-down opponents (objects
// 205-210), each a row of the finishing-move step (vgame/Templates.h).
#include "vgame/Templates.h"

namespace vgame {
namespace {

using K = FinishingAction::Kind;
using Op = AssignmentStep::Op;

// The one hit of 205, 207 and 209: the body's frames, the strike sounds and
// sound 17, the shake, 3 + random(3) sprays and four debris 24 ahead.
constexpr FinishingAction kHit205[] = {
    {.kind = K::BodyFrames},
    {.kind = K::StrikeSounds},
    {.kind = K::Sound, .sound = &Sound<17>},
    {.kind = K::Shake, .count = 8},
    {.kind = K::Burst, .count = 3, .range = 3, .length = 24},
    {.kind = K::Spray, .count = 4, .length = 24},
};
constexpr FinishingAction kHit207[] = {
    {.kind = K::BodyFrames},
    {.kind = K::StrikeSounds},
    {.kind = K::Sound, .sound = &Sound<17>},
    {.kind = K::Shake, .count = 5},
    {.kind = K::Burst, .count = 3, .range = 3, .length = 24},
    {.kind = K::Spray, .count = 4, .length = 24},
};
// 208: no sound 17, no shake, 2 + random(2) sprays turned back about the
// facing (- 110 + random(20)), no debris.
constexpr FinishingAction kHit208[] = {
    {.kind = K::BodyFrames},
    {.kind = K::StrikeSounds},
    {.kind = K::TurnedBurst, .count = 2, .range = 2, .length = 18, .fromFacing = true, .turn = -110, .spread = 20},
};
// 210: the body already follows the move, so only its stop frame is set.
constexpr FinishingAction kHit210[] = {
    {.kind = K::BodyStop},
    {.kind = K::StrikeSounds},
    {.kind = K::Shake, .count = 2},
    {.kind = K::Burst, .count = 3, .range = 3, .length = 13, .offset = -5},
    {.kind = K::Spray, .count = 4, .length = 13, .offset = -5},
};
// 206's two hits: the strike sounds, 2 + random(3) sprays and four debris 21
// ahead, 3 degrees to one side and then the other.
constexpr FinishingAction kHit206First[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::Burst, .count = 2, .range = 3, .length = 21, .offset = -3},
    {.kind = K::Spray, .count = 4, .length = 21, .offset = -3},
};
constexpr FinishingAction kHit206Second[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::Burst, .count = 2, .range = 3, .length = 21, .offset = 3},
    {.kind = K::Spray, .count = 4, .length = 21, .offset = 3},
};

constexpr FinishingHit kHits205[] = {{5, kHit205, std::size(kHit205)}};
constexpr FinishingHit kHits207[] = {{5, kHit207, std::size(kHit207)}};
constexpr FinishingHit kHits208[] = {{4, kHit208, std::size(kHit208)}};
constexpr FinishingHit kHits210[] = {{16, kHit210, std::size(kHit210)}};
constexpr FinishingHit kHits206[] = {{2, kHit206First, std::size(kHit206First)},
                                     {7, kHit206Second, std::size(kHit206Second)}};

constexpr AssignmentStep kFrame3[] = {{Op::Int, false, vrt::kVarImageIndex, 3, 0.0}};
constexpr AssignmentStep kFrame15[] = {{Op::Int, false, vrt::kVarImageIndex, 15, 0.0}};
constexpr AssignmentStep kFrameOfTwo[] = {{Op::RandomFrame, false, vrt::kVarImageIndex, 2, 0.0}};
constexpr AssignmentStep kAnimated[] = {{Op::Real, false, vrt::kVarImageSpeed, 0, 0.2}};

}  // namespace

const FinishingMove kFinishingMove205 = {
    .end = 8, .speed = 0.15, .hits = kHits205, .hitCount = std::size(kHits205),
    .corpseSprite = &Sprite<421>, .corpseSteps = kFrame3, .corpseStepCount = 1,
    .playerSprite = &Sprite<322>, .cooldown = 10};
const FinishingMove kFinishingMove207 = {
    .end = 15, .speed = 0.15, .hits = kHits207, .hitCount = std::size(kHits207),
    .corpseSprite = &Sprite<425>, .corpseSteps = kFrame3, .corpseStepCount = 1,
    .playerSprite = &Sprite<168>};
const FinishingMove kFinishingMove209 = {
    .end = 8, .speed = 0.15, .hits = kHits207, .hitCount = std::size(kHits207),
    .corpseSprite = &Sprite<438>, .corpseSteps = kFrame3, .corpseStepCount = 1,
    .playerSprite = &Sprite<302>};
const FinishingMove kFinishingMove208 = {
    .end = 7, .speed = 0.15, .hits = kHits208, .hitCount = std::size(kHits208),
    .corpseSprite = &Sprite<416>, .corpseSteps = kFrameOfTwo, .corpseStepCount = 1,
    .playerSprite = &Sprite<109>};
const FinishingMove kFinishingMove210 = {
    .end = 19, .speed = 0.15, .hits = kHits210, .hitCount = std::size(kHits210), .bodyFollowsUpTo = 16,
    .corpseSprite = &Sprite<437>, .corpseSteps = kFrame15, .corpseStepCount = 1,
    .playerSprite = &Sprite<1>, .points = 1000, .base = 200};
const FinishingMove kFinishingMove206 = {
    .end = 10, .speed = 0.15, .hits = kHits206, .hitCount = std::size(kHits206), .splat = false,
    .corpseSprite = &Sprite<424>, .corpseSteps = kAnimated, .corpseStepCount = 1,
    .playerSprite = &Sprite<162>, .playerVariant = 0, .points = 1000, .multiplier = 600, .base = 200};

}  // namespace vgame
