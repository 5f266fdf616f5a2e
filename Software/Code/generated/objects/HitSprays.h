// The steps a hit by shots shares between the player figures (hostile shots,
// object 25) and the walking actors (the player's shots, object 8): the sweep
// of every shot touching the enlarged figure, the three sprays thrown in the
// hit's direction (variable 47), and the death test; and the pieces the
// actors' kills share (the alert of the family, the score popup, the debris
// bursts, the dropped item, the corpse's motion).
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

// The parent of the figure's object is object 166.
bool ChildOf166(Self figure);
// The hit of a shot (object 8) on an actor: scale 1.5 while every touching
// shot is swept (piercing ones fly on), variable 68 counted from 0, variable
// 88 lowered by 1 + the shot's variable 184, scale 1, variable 47 := the
// shot's direction.
void RegisterShotHit(Self figure, Self shot);
// A hostile shot (object 25) on a figure: a shot inside a wall (object 9) is
// moved back to contact and then counts only while it touches object 44;
// when it counts, global 42 := the figure, the sweep at scale 1.5 (every
// shot used up), 88 -= 1, scale 1, variable 47, 56 := 0 and the sprays.
// False when the wall test ended the hit.
bool HitByHostileShot(Self figure, Self shot);
// The large pieces of a hostile-shot death: object 26 (sprite 49 for more
// than one shot, else 124), object 211 when `effect`, self destroyed.
void HostileShotRemains(Self figure, bool effect);
// The alert of a shot that passed through: every object-6 actor with a clear
// line to the figure in global 42 turns to the shot's carried point (state 2,
// 0 for sprite 34; a countdown of 50 when armed with 114, 138 or 94, else 5).
void AlertFamily(Self figure, Self shot);
// The popup (object 24) 12 pixels above the actor showing "+V" and text 1474.
void ScorePopup(Self actor, ScriptValueInterface& points);
// V = 100 + 20 x variable 68 + 200 x global 48 popped up and scored (582 the
// first part, 578 the bonus), a kill counted, global 576 := 240, its place.
void ScoreWithFixedBonus(Self actor);
// SpawnDebrisBurstA(x, y, shot direction - 180, shot x, shot y, flag).
void DebrisBurstA(Self actor, Self shot, int32_t flag);
// SpawnDebrisBurstB(x, y, shot direction - 180, 0, 0, 0, 0, last).
void DebrisBurstBZeros(Self actor, Self shot, int32_t last);
// The corpse's turned burst (18 pixels out, turned by 20 x its y scale) and
// its burst ahead (23 pixels along its direction).
void CorpseBurstTurned(Self actor, Self shot, Self corpse);
void CorpseBurstAhead(Self actor, Self shot, Self corpse);
// An item (object 29) with the code of the actor's sprite, thrown off the
// shot's direction, carrying variable 49; only while variable 96 is 0.
void DropItem(Self actor, Self shot);
// The corpse moves off in the hit's direction at 1.5 + random(1) + 0.15 x
// the shots taken, turned the same way.
void CorpseMotion(Self actor, Self corpse);

}  // namespace hits
}  // namespace vgame
