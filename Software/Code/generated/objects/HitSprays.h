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
// The object-13 piece a swept shot leaves at its place, turned back at the
// figure (within 10 degrees of 170 off the shot's direction), into the
// shot's variable 42.
void PieceTurnedBack(Self shot);
// One piece of spray 1 (object 15, sprite 90, aimed away from the point 8
// ahead), 2 (the same without the sprite, slower) or 3 (object 13, 16 ahead,
// within 20 degrees of the hit, with friction), thrown along variable 47.
void SprayPass(Self figure, int spray);
// 2 x taken pieces of object 15 with sprite 90, 1 + random(taken) more with
// the bound drawn before every pass, then taken pieces of object 13.
void Sprays(Self figure);
// More than one shot, else round(random(1)) not 0, else no spare hit left.
bool DiesOfHit(Self figure);
// The wall test, run with the shot as self: a shot inside a wall (object 9)
// is moved back to contact; the hit counts only if it then still touches a
// player figure (object 44). A hit without a shot counts.
bool ShotCounts(Self figure, Self shot);
// The object-26 body at the figure, into its variable 42, moving along the
// hit: sprite 49 after more than one shot when `spriteByShots`, else 124;
// frame `frameBase`, plus floor(random(4)) when `frameDrawn`.
void LeaveBody(Self figure, bool spriteByShots, int32_t frameBase, bool frameDrawn);
// A hit by hostile shots (object 25) once the wall guard let it count: the
// figure (global 42) enlarged to 1.5 while the shots touching it are swept,
// one spare hit less, scale 1, the hit's direction from the shot, variable
// 56 := 0 and the three sprays.
void AbsorbHostileShots(Self figure, Self shot);

// The hit rule of the scoring enemies (objects 6, 41, 658, 671), hit by the
// player's shot (object 8).
double RoundHalfUp(double v);
bool IsSpriteOf(Self s, const ConstantRef& sprite);
// The parent of the instance's object is object 166.
bool ChildOf166(Self s);
// A message appended to the list in global 575, global 583 raised to at least 12.
void PushRatedMessage(int32_t textId);
// Global 583 raised to at least 12 + 4 x global 48, then the combo texts
// 1519-1522 for global 48 = 2, 3, 4 and above 4.
void RatingAndComboTexts();
// The score popup (object 24) 12 pixels above the enemy: "+" points and text 1474.
void ScorePopup(Self s, ScriptValueInterface& points);
// A kill booked: the popup, the points into the score (global 105), the base
// points and the bonus into their sums (582, 578), the combo (130, timer 576
// := 240) and the kill's position.
void BookKill(Self s, ScriptValueInterface& points, ScriptValueInterface& base, ScriptValueInterface& bonus);
// The kill award of the finishing moves, takeovers and scored kills: points
// B + M x global 48 booked as above with base C and bonus points - C, then
// the message `textId` pushed onto global 575's list.
void AwardKill(Self s, int32_t b, int32_t m, int32_t c, int32_t textId);
// The shot has flown more than 150 pixels from its start (variables 156, 152).
bool LongShot(Self p);
// Scale 1.5 while the shots touching the enemy are swept (a shot with extra
// damage, variable 184, survives), the allowance lowered by 1 + that damage,
// scale 1 again, the hit's direction from the shot.
void RegisterHit(Self s, Self p);
// A shot that passed through an obstacle (its variable 311): the message
// 1545 when it scores; a child of object 166 is replaced by an alerted
// object-6 actor (`keepsPatrol`: with its variables 92 and 106) and the
// handler ends (Exit); else every actor in sight of the enemy is alerted to
// the shot's stopping point.
Flow PassThroughAlert(Self s, Self p, bool keepsPatrol);
// The item (object 29) an enemy whose variable 96 is 0 drops, kind by its
// sprite, thrown about the shot's direction with its variable 49.
void DropItem(Self s, Self p);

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
// The corpse moves off in the hit's direction at 1.5 + random(1) + 0.15 x
// the shots taken, turned the same way.
void CorpseMotion(Self actor, Self corpse);

}  // namespace hits
}  // namespace vgame
