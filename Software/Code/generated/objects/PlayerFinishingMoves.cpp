// The member rows of the player's finishing moves on a downed enemy (objects
// 773-777 and 839), each a row of the finishing-move step (vgame/Templates.h):
// end frame, speed, hit blocks, corpse, the player given back and the award.
#include "vgame/Templates.h"

namespace vgame {
namespace {

using K = FinishingAction::Kind;
using Op = AssignmentStep::Op;

// 773: the body's frames, the strike sounds and sound 17, the shake, a burst
// of 3 + random(3) drops and four droplets 24 ahead.
constexpr FinishingAction kHit773[] = {
    {.kind = K::BodyFrames},
    {.kind = K::StrikeSounds},
    {.kind = K::Sound, .sound = &Sound<17>},
    {.kind = K::Shake, .count = 8},
    {.kind = K::Burst, .count = 3, .range = 3, .length = 24},
    {.kind = K::Spray, .count = 4, .length = 24},
};
// 774's first two hits and 775's last two: 2 + random(3) drops and four
// droplets, 12 (774) or 13 (775) ahead, 3 degrees aside.
constexpr FinishingAction kHit774[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::Burst, .count = 2, .range = 3, .length = 12, .offset = -3},
    {.kind = K::Spray, .count = 4, .length = 12, .offset = -3},
};
// 774's last hit: the fan of exactly seven drops turned -15 + random(30)
// about the facing, twelve droplets and the piece thrown along the facing.
constexpr FinishingAction kHit774Last[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::TurnedBurst, .count = 7, .length = 12, .fromFacing = true, .turn = -15, .spread = 30},
    {.kind = K::Spray, .count = 12, .length = 12, .offset = -3},
    {.kind = K::Piece},
};
constexpr FinishingAction kHit775First[] = {{.kind = K::Sound, .sound = &Sound<22>}};
constexpr FinishingAction kHit775[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::Burst, .count = 2, .range = 3, .length = 13, .offset = -3},
    {.kind = K::Spray, .count = 4, .length = 13, .offset = -3},
};
constexpr FinishingAction kHit776[] = {
    {.kind = K::StrikeSounds},
    {.kind = K::Burst, .count = 2, .range = 3, .length = 15},
    {.kind = K::Spray, .count = 4, .length = 15},
};
// 777: sound 62, the pale splash and four puffs 20 ahead (its smoke follows).
constexpr FinishingAction kHit777[] = {
    {.kind = K::Sound, .sound = &Sound<62>},
    {.kind = K::Splash},
    {.kind = K::Puffs, .count = 4},
};
// 839: the body's frames, the strike sounds and sound 35, and the kept burst
// of 2 + random(2) drops 18 ahead, each turned to random(360).
constexpr FinishingAction kHit839[] = {
    {.kind = K::BodyFrames},
    {.kind = K::StrikeSounds},
    {.kind = K::Sound, .sound = &Sound<35>},
    {.kind = K::TurnedBurst, .count = 2, .range = 2, .length = 18, .spread = 360},
};

constexpr FinishingHit kHits773[] = {{5, kHit773, std::size(kHit773)}};
constexpr FinishingHit kHits774[] = {{4, kHit774, std::size(kHit774)},
                                     {11, kHit774, std::size(kHit774)},
                                     {20, kHit774Last, std::size(kHit774Last)}};
constexpr FinishingHit kHits775[] = {{5, kHit775First, std::size(kHit775First)},
                                     {9, kHit775, std::size(kHit775)},
                                     {14, kHit775, std::size(kHit775)}};
constexpr FinishingHit kHits776[] = {{5, kHit776, std::size(kHit776)}, {13, kHit776, std::size(kHit776)}};
constexpr FinishingHit kHits777[] = {{4, kHit777, std::size(kHit777)}};
constexpr FinishingHit kHits839[] = {{12, kHit839, std::size(kHit839)}};

constexpr AssignmentStep kFrame11[] = {{Op::Int, false, vrt::kVarImageIndex, 11, 0.0}};
constexpr AssignmentStep kAnimated[] = {{Op::Real, false, vrt::kVarImageSpeed, 0, 0.2}};
// The corpse's create flips image_yscale at random; 775's stays upright.
constexpr AssignmentStep kUpright[] = {{Op::Int, false, vrt::kVarImageYScale, 1, 0.0}};
constexpr AssignmentStep kFromFrame0[] = {{Op::Int, false, vrt::kVarImageIndex, 0, 0.0},
                                          {Op::Real, false, vrt::kVarImageSpeed, 0, 0.15}};
constexpr AssignmentStep kFrameOfTwo[] = {{Op::RandomFrame, false, vrt::kVarImageIndex, 2, 0.0}};

}  // namespace

const FinishingMove kFinishingMove773 = {
    .end = 8, .speed = 0.15, .hits = kHits773, .hitCount = std::size(kHits773),
    .corpseSprite = &Sprite<1070>, .corpseSteps = kFrame11, .corpseStepCount = std::size(kFrame11),
    .playerSprite = &Sprite<1292>, .cooldown = 10};
const FinishingMove kFinishingMove774 = {
    .end = 22, .speed = 0.2, .hits = kHits774, .hitCount = std::size(kHits774), .splat = false,
    .corpseSprite = &Sprite<1302>, .corpseSteps = kAnimated, .corpseStepCount = std::size(kAnimated),
    .playerSprite = &Sprite<1293>, .points = 1000, .multiplier = 600, .base = 200};
const FinishingMove kFinishingMove775 = {
    .end = 17, .speed = 0.15, .hits = kHits775, .hitCount = std::size(kHits775), .splat = false,
    .corpseSprite = &Sprite<1300>, .corpseSteps = kUpright, .corpseStepCount = std::size(kUpright),
    .playerSprite = &Sprite<1>, .points = 1000, .multiplier = 600, .base = 200};
const FinishingMove kFinishingMove776 = {
    .end = 15, .speed = 0.15, .hits = kHits776, .hitCount = std::size(kHits776), .splat = false,
    .corpseSprite = &Sprite<1301>, .corpseSteps = kAnimated, .corpseStepCount = std::size(kAnimated),
    .playerSprite = &Sprite<162>, .playerVariant = 6, .points = 1000, .multiplier = 600, .base = 200};
const FinishingMove kFinishingMove777 = {
    .end = 13, .speed = 0.15, .hits = kHits777, .hitCount = std::size(kHits777), .smokeFrom = 4,
    .splat = false, .corpseSprite = &Sprite<1298>, .corpseSteps = kFromFrame0,
    .corpseStepCount = std::size(kFromFrame0), .playerSprite = &Sprite<1286>};
const FinishingMove kFinishingMove839 = {
    .end = 13, .speed = 0.15, .hits = kHits839, .hitCount = std::size(kHits839),
    .corpseSprite = &Sprite<1432>, .corpseSteps = kFrameOfTwo, .corpseStepCount = std::size(kFrameOfTwo),
    .playerSprite = &Sprite<162>, .playerVariant = 5, .copiesModeAndMask = false, .copiesAmmunition = true};

}  // namespace vgame
