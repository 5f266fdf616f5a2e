// The steps a hit by shots shares between the player figures (hostile shots,
// object 25) and the walking actors (the player's shots, object 8): the sweep
// of every shot touching the enlarged figure, the three sprays thrown in the
// hit's direction (variable 47), and the death test.
#pragma once

#include "vgame/Constants.h"
#include "vgame/Support.h"

namespace vgame {
namespace hits {

constexpr int32_t kHitFigure = 42;   // global: the figure being hit
constexpr int32_t kShotsTaken = 68;  // variable: shots taken in by this hit
constexpr int32_t kSpareHits = 88;   // variable: hits the figure can still take
constexpr int32_t kHitDirection = 47;

// Every instance of `shots` touching the figure held in global 42 leaves an
// object-13 piece turned back at it and is counted in the figure's variable
// 68; it is destroyed unless `piercingSurvives` and its variable 184 is not 0.
void SweepShots(Self figure, const ConstantRef& shots, bool piercingSurvives);
// 2 x taken pieces of object 15 with sprite 90, 1 + random(taken) more with
// the bound drawn before every pass, then taken pieces of object 13.
void Sprays(Self figure);
// More than one shot, else round(random(1)) not 0, else no spare hit left.
bool DiesOfHit(Self figure);

}  // namespace hits
}  // namespace vgame
