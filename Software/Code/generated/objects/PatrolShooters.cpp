// The shooting actors of the grid-path family. Object 237 patrols
// along the axes, object 239 follows a wall until it first bumps into
// something or is alerted. Both make the low obstacles solid for their
// free-place tests, get out of a solid they overlap, notice the target through
// the family's sight step, chase it on foot (braking within 80, giving up for
// a path at an obstacle 59) or stand and aim beyond a low obstacle, and fire
// through the family's attack routine. The roaming (234) and post-guard
// (236) shooters share the chase; the melee chaser (238) strikes instead and
// the wall-following charger (235) runs the target down.
#include "vgame/GridWalks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame::handlers {

namespace {

constexpr int32_t kAim = 30, kAmmo = 49, kState = 51, kUnarmedMark = 87, kSightCountdown = 97, kCooldown = 13;
constexpr int32_t kTurnStep = 126, kFollowsWall = 190, kSeenX = 264, kSeenY = 265;

enum class Patrol { Axes, WallFollowing };

double Direction(Self s) { return Var(s, vrt::kVarDirection).ToReal(); }
bool Unarmed(Self s) { return Equal(Var(s, vrt::kVarSpriteIndex), Sprite<34>()); }
bool FreeAhead(Self s, Self o, double length, double angle) {
    return PlaceFree(s, o, X(s) + vrt::Builtin_lengthdir_x(length, angle), Y(s) + vrt::Builtin_lengthdir_y(length, angle));
}
// frac keeps the sign: a negative direction is never off-axis.
bool OffAxis(Self s) { return vrt::Builtin_frac(Direction(s) * (1.0 / 90)) > 0; }
void Snap(Self s) { SetInt(Var(s, vrt::kVarDirection), 10 * static_cast<int32_t>(vrt::Builtin_round(Direction(s) * 0.1))); }

void Blockers(Self s, Self o, bool solid) {
    Tmp me = InstanceRef(s);
    Tmp caller = o != nullptr ? InstanceRef(o) : Undefined();
    if (solid) vrt::SetBlockersSolid(&me.handle(), &caller.handle());
    else vrt::SetBlockersNonSolid(&me.handle(), &caller.handle());
}

// direction := TurnAngleTowards(direction, target, step); the aim follows.
void TurnTowards(Self s, Self o, double target, int32_t step) {
    Tmp by = Int(step);
    Tmp to = Real(target);
    Tmp from = Box(Var(s, vrt::kVarDirection));
    Tmp turned = CallScript(scripts::TurnAngleTowards, s, o, from, to, by);
    Set(Var(s, vrt::kVarDirection), turned);
    Set(Var(s, kAim), Var(s, vrt::kVarDirection));
}

// Object 239's turn while moving on patrol.
void FollowWall(Self s, Self o, double look) {
    if (!FreeAhead(s, o, look, Direction(s))) {
        if (EqInt(Var(s, kFollowsWall), 0)) {
            SetInt(Var(s, kFollowsWall), 1);
            return;
        }
        SetInt(Var(s, kTurnStep), 10);
        AddInt(Var(s, vrt::kVarDirection), 10);
        return;
    }
    if (!EqInt(Var(s, kFollowsWall), 0)) return;
    if (FreeAhead(s, o, look, Direction(s) - 90)) {
        SetInt(Var(s, kTurnStep), -10);
        SubInt(Var(s, vrt::kVarDirection), 10);
    } else if (OffAxis(s)) {
        Add(Var(s, vrt::kVarDirection), Var(s, kTurnStep));
    }
}

void PatrolBlock(Self s, Self o, Patrol patrol) {
    Snap(s);
    if (GtInt(Var(s, vrt::kVarSpeed), 0)) {
        SetInt(Var(s, vrt::kVarSpeed), 1);
        SetInt(Var(s, vrt::kVarFriction), 0);
        SetReal(Var(s, vrt::kVarImageSpeed), Var(s, vrt::kVarSpeed).ToReal() * 0.1);
        const double look = 16 * Var(s, vrt::kVarSpeed).ToReal();
        if (patrol == Patrol::WallFollowing) FollowWall(s, o, look);
        else if (!FreeAhead(s, o, look, Direction(s)) || OffAxis(s)) AddInt(Var(s, vrt::kVarDirection), 10);
        return;
    }
    SetReal(Var(s, vrt::kVarImageSpeed), Var(s, vrt::kVarSpeed).ToReal() * 0.1);
    if (!FreeAhead(s, o, 16, Direction(s)) || OffAxis(s)) AddInt(Var(s, vrt::kVarDirection), 10);
    else SetInt(Var(s, vrt::kVarSpeed), 1);
}

// The motion towards the target's point added at `amount`, friction off.
void Approach(Self s, Self o, double tx, double ty, double amount) {
    Tmp me = InstanceRef(s);
    Tmp caller = o != nullptr ? InstanceRef(o) : Undefined();
    vrt::Builtin_motion_add(&me.handle(), &caller.handle(), vrt::Builtin_point_direction(X(s), Y(s), tx, ty), amount);
}

// An obstacle 59 where this step's motion leads: the chase on foot given up
// for a path near the target, state 0 and the sight countdown set.
bool GiveUpForPathAtObstacle(Self s, Self o, int32_t countdown) {
    Tmp ahead = Box(Plus(Var(s, vrt::kVarX), Var(s, vrt::kVarHSpeed)));
    Tmp below = Box(Plus(Var(s, vrt::kVarY), Var(s, vrt::kVarVSpeed)));
    if (!PlaceMeeting(s, o, ahead->ToReal(), below->ToReal(), Object<59>().handle())) return false;
    SetInt(Var(s, vrt::kVarSpeed), 0);
    RunScript(scripts::StartGridPathNearTarget, s, o);
    SetInt(Var(s, kState), 0);
    SetInt(Var(s, kSightCountdown), countdown);
    return true;
}

// The sight step, then the chase on foot in clear sight (braking within 80,
// a path instead at an obstacle 59, the cap at 2, the turn and the fire up to
// 190) or the aim beyond a low obstacle.
struct ChaseRules {
    int32_t countdownAfterObstacle;  // variable 97 after giving up for a path
    bool standingStopsAnimation;     // image_speed := 0 while aiming beyond a low obstacle
    bool standingNeedsAmmo;          // the fire beyond a low obstacle tests variable 49
};

void ChaseBlocks(Self s, Self o, const ChaseRules& rules) {
    RunScript(scripts::ChaseTargetStep, s, o);
    SetInt(Var(s, vrt::kVarFriction), 0);
    Tmp tx = Field(Object<44>(), vrt::kVarX), ty = Field(Object<44>(), vrt::kVarY);
    if (EqInt(Var(s, kState), 1)) {
        const double d = vrt::Builtin_point_distance(X(s), Y(s), tx->ToReal(), ty->ToReal());
        if (d > 80) {
            Approach(s, o, tx->ToReal(), ty->ToReal(), 0.1);
            SetInt(Var(s, vrt::kVarFriction), 0);
        } else {
            SetReal(Var(s, vrt::kVarFriction), 0.1);
        }
        if (GiveUpForPathAtObstacle(s, o, rules.countdownAfterObstacle)) return;
        if (GtInt(Var(s, vrt::kVarSpeed), 2)) SetInt(Var(s, vrt::kVarSpeed), 2);
        TurnTowards(s, o, vrt::Builtin_point_direction(X(s), Y(s), tx->ToReal(), ty->ToReal()), 6);
        if (GtInt(Var(s, kAmmo), 0) && d <= 190) RunScript(scripts::FamilyAttackRoutine, s, o);
    } else if (EqInt(Var(s, kState), 2)) {
        SetInt(Var(s, vrt::kVarSpeed), 0);
        if (rules.standingStopsAnimation) SetInt(Var(s, vrt::kVarImageSpeed), 0);
        double a = vrt::Builtin_point_direction(X(s), Y(s), Var(s, kSeenX).ToReal(), Var(s, kSeenY).ToReal());
        if (Equal(Var(s, vrt::kVarSpriteIndex), Sprite<43>()) && EqInt(Var(s, kCooldown), 0)) a = a - 20 + Random(40);
        TurnTowards(s, o, a, 15);
        if (!rules.standingNeedsAmmo || GtInt(Var(s, kAmmo), 0)) RunScript(scripts::FamilyAttackRoutine, s, o);
    }
}


void PatrolShooterStep(Self s, Self o, Patrol patrol) {
    if (s == nullptr) return;
    Blockers(s, o, true);
    if (patrol == Patrol::WallFollowing && GtInt(Var(s, kState), 0)) SetInt(Var(s, kFollowsWall), 1);
    if (Unarmed(s)) RunScript(scripts::UpdateFamilyBehaviour, s, o);
    if (Unarmed(s)) SetInt(Var(s, kUnarmedMark), 0);
    else AddInt(Global(48), vrt::Builtin_sign(Var(s, kState).ToReal()));
    if (GtInt(Var(s, vrt::kVarPathIndex), 0)) {
        SetReal(Var(s, vrt::kVarImageSpeed), 0.1);
        if (EqInt(Var(s, vrt::kVarPathPosition), 1)) {
            walks::End(s, o);
            Snap(s);
        }
    } else {
        walks::UnstickSearch(s, o);
        if (EqInt(Var(s, kState), 0)) PatrolBlock(s, o, patrol);
    }
    Blockers(s, o, false);
    if (!Exists(Object<44>())) {
        SetInt(Var(s, kState), 0);
        Snap(s);
        return;
    }
    ChaseBlocks(s, o, {100, false, true});
}


// The roaming (234) and post-guard (236) shooters: the alert count, the
// bounce off what lies three steps ahead, the path (236 walks back to its
// post at the end of one and without a target), and the same chase.
enum class Guard { Roams, KeepsPost };

void RoamingShooterStep(Self s, Self o, Guard guard) {
    constexpr int32_t kPostX = 127, kPostY = 195;
    if (s == nullptr) return;
    if (Unarmed(s)) SetInt(Var(s, kUnarmedMark), 0);
    else AddInt(Global(48), vrt::Builtin_sign(Var(s, kState).ToReal()));
    Blockers(s, o, true);
    if (Unarmed(s)) RunScript(scripts::UpdateFamilyBehaviour, s, o);
    const double h = Var(s, vrt::kVarHSpeed).ToReal(), v = Var(s, vrt::kVarVSpeed).ToReal();
    if (!PlaceFree(s, o, X(s) + 3 * h, Y(s) + 3 * v)) {
        if (!PlaceFree(s, o, X(s) + 3 * h, Y(s))) {
            Tmp back = Box(Negate(Var(s, vrt::kVarHSpeed)));
            Set(Var(s, vrt::kVarHSpeed), back);
        }
        if (!PlaceFree(s, o, X(s), Y(s) + 3 * Var(s, vrt::kVarVSpeed).ToReal())) {
            Tmp back = Box(Negate(Var(s, vrt::kVarVSpeed)));
            Set(Var(s, vrt::kVarVSpeed), back);
        }
    }
    if (GtInt(Var(s, vrt::kVarPathIndex), 0)) {
        SetReal(Var(s, vrt::kVarImageSpeed), 0.1);
        if (EqInt(Var(s, vrt::kVarPathPosition), 1)) {
            walks::End(s, o);
            if (guard == Guard::KeepsPost) RunScript(scripts::StartGridPathToTarget, s, o);
        }
    } else if (guard == Guard::KeepsPost) {
        SetReal(Var(s, vrt::kVarImageSpeed), Var(s, vrt::kVarSpeed).ToReal() * 0.1);
    }
    Blockers(s, o, false);
    if (!Exists(Object<44>())) {
        SetInt(Var(s, kState), 0);
        if (guard == Guard::KeepsPost) {
            SetInt(Var(s, vrt::kVarSpeed), 0);
            Tmp dx = Box(Minus(Var(s, kPostX), Var(s, vrt::kVarX)));
            Tmp dy = Box(Minus(Var(s, kPostY), Var(s, vrt::kVarY)));
            if (vrt::Builtin_abs(dx->ToReal()) > 0 || vrt::Builtin_abs(dy->ToReal()) > 0)
                RunScript(scripts::StartGridPathToTarget, s, o);
        }
        return;
    }
    ChaseBlocks(s, o, {guard == Guard::KeepsPost ? 30 : 100, guard == Guard::Roams, false});
}


// The melee chaser (238): an unarmed one only updates; its animation is only
// ever raised; the strike's hit (its animation at 0.5 or faster, 16 ahead
// along variable 30) kills before the sight step; beyond a low obstacle it
// takes a path; on foot it approaches within 16, caps at 3 and strikes within
// 32 once its cooldown is over.
void RaiseAnimation(Self s, double atLeast) {
    if (LtReal(Var(s, vrt::kVarImageSpeed), atLeast)) SetReal(Var(s, vrt::kVarImageSpeed), atLeast);
}

void MeleeChaserStep(Self s, Self o) {
    if (s == nullptr) return;
    Blockers(s, o, true);
    if (Unarmed(s)) {
        RunScript(scripts::UpdateFamilyBehaviour, s, o);
        return;
    }
    if (GtInt(Var(s, kCooldown), 0)) SubInt(Var(s, kCooldown), 1);
    AddInt(Global(48), vrt::Builtin_sign(Var(s, kState).ToReal()));
    if (GtInt(Var(s, vrt::kVarPathIndex), 0)) {
        RaiseAnimation(s, 0.2);
        if (EqInt(Var(s, vrt::kVarPathPosition), 1)) {
            walks::End(s, o);
            Snap(s);
        }
    } else {
        RaiseAnimation(s, Var(s, vrt::kVarSpeed).ToReal() * 0.1);
        walks::UnstickSearch(s, o);
        if (EqInt(Var(s, kState), 0)) {
            Snap(s);
            if (GtInt(Var(s, vrt::kVarSpeed), 0)) {
                SetInt(Var(s, vrt::kVarSpeed), 1);
                SetInt(Var(s, vrt::kVarFriction), 0);
                RaiseAnimation(s, Var(s, vrt::kVarSpeed).ToReal() * 0.1);
                if (!FreeAhead(s, o, 8 * Var(s, vrt::kVarSpeed).ToReal(), Direction(s)) || OffAxis(s))
                    AddInt(Var(s, vrt::kVarDirection), 10);
            } else {
                RaiseAnimation(s, Var(s, vrt::kVarSpeed).ToReal() * 0.1);
                if (!FreeAhead(s, o, 16, Direction(s)) || OffAxis(s)) AddInt(Var(s, vrt::kVarDirection), 10);
                else SetInt(Var(s, vrt::kVarSpeed), 1);
            }
        }
    }
    Blockers(s, o, false);
    if (GeReal(Var(s, vrt::kVarImageSpeed), 0.5)) {
        const double aim = Var(s, kAim).ToReal();
        if (PlaceMeeting(s, o, X(s) + vrt::Builtin_lengthdir_x(16, aim), Y(s) + vrt::Builtin_lengthdir_y(16, aim),
                         Object<44>().handle())) {
            Set(Global(42), Var(s, vrt::kVarId));
            RunScript(scripts::DefeatPlayer, s, o);
        }
    }
    if (!Exists(Object<44>())) {
        SetInt(Var(s, kState), 0);
        Snap(s);
        SetInt(Var(s, vrt::kVarSpeed), 0);
        return;
    }
    RunScript(scripts::ChaseTargetStep, s, o);
    if (EqInt(Var(s, kState), 2)) {
        SetInt(Var(s, kSightCountdown), 10);
        RunScript(scripts::StartGridPathNearTarget, s, o);
        SetInt(Var(s, kState), 0);
    }
    SetInt(Var(s, vrt::kVarFriction), 0);
    if (!EqInt(Var(s, kState), 1)) return;
    Set(Var(s, vrt::kVarMaskIndex), Sprite<101>());
    Blockers(s, o, true);
    {
        Tmp ahead = Box(Plus(Var(s, vrt::kVarX), Var(s, vrt::kVarHSpeed)));
        Tmp below = Box(Plus(Var(s, vrt::kVarY), Var(s, vrt::kVarVSpeed)));
        if (!PlaceFree(s, o, ahead->ToReal(), below->ToReal())) SetInt(Var(s, vrt::kVarSpeed), 0);
    }
    Set(Var(s, vrt::kVarMaskIndex), Sprite<71>());
    Tmp tx = Field(Object<44>(), vrt::kVarX), ty = Field(Object<44>(), vrt::kVarY);
    const double d = vrt::Builtin_point_distance(X(s), Y(s), tx->ToReal(), ty->ToReal());
    if (d > 16) {
        if (LtInt(Var(s, vrt::kVarSpeed), 1)) SetInt(Var(s, vrt::kVarSpeed), 1);
        Approach(s, o, tx->ToReal(), ty->ToReal(), 0.1);
        SetInt(Var(s, vrt::kVarFriction), 0);
    } else {
        SetReal(Var(s, vrt::kVarFriction), 0.5);
    }
    if (GiveUpForPathAtObstacle(s, o, 100)) return;
    if (GtInt(Var(s, vrt::kVarSpeed), 3)) SetInt(Var(s, vrt::kVarSpeed), 3);
    TurnTowards(s, o, vrt::Builtin_point_direction(X(s), Y(s), tx->ToReal(), ty->ToReal()), 6);
    if (GtInt(Var(s, kSightCountdown), 5)) SetInt(Var(s, kSightCountdown), 5);
    if (GtInt(Var(s, kCooldown), 0) || d >= 32) return;
    const int32_t which = Choose(2);
    vrt::Builtin_sound_play((which == 0 ? Sound<3>() : Sound<4>()).value().GetSound());
    Tmp shown = Box(Var(s, vrt::kVarSpriteIndex));
    Tmp striking = CallScript(scripts::SelectSpriteVariant, s, o, shown);
    Set(Var(s, vrt::kVarSpriteIndex), striking);
    SetInt(Var(s, vrt::kVarImageIndex), 1);
    SetInt(Var(s, vrt::kVarImageSpeed), 1);
    SetInt(Var(s, kCooldown), 30);
    Blockers(s, o, false);
}


// The wall-following charger (235): it keeps a wall on its left on patrol,
// kills what it touches while charging faster than 1, traces its line of
// sight within 220 every 31 steps (every 6th while charging) and charges at
// up to 4, turning 10 degrees a step.
void ChargerStep(Self s, Self o) {
    constexpr int32_t kPathDone = 346, kTurnSense = 93, kMaskNote = 470;
    if (s == nullptr) return;
    AddInt(Global(48), vrt::Builtin_sign(Var(s, kState).ToReal()));
    if (GtInt(Var(s, vrt::kVarPathIndex), 0)) {
        RaiseAnimation(s, 0.3);
        if (EqInt(Var(s, vrt::kVarPathPosition), 1)) {
            walks::End(s, o);
            SetInt(Var(s, kPathDone), 1);
        }
    } else {
        SetReal(Var(s, vrt::kVarImageSpeed), Var(s, vrt::kVarSpeed).ToReal() * 0.1);
        if (EqInt(Var(s, kState), 0)) walks::UnstickSearch(s, o);
    }
    if (EqInt(Var(s, kState), 0)) {
        Set(Var(s, vrt::kVarSpriteIndex), Sprite<127>());
        SetInt(Var(s, vrt::kVarSpeed), 1);
        SetInt(Var(s, vrt::kVarFriction), 0);
        WithObject(Object<21>(), s, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 1); });
        Blockers(s, o, true);
        const double speed = Var(s, vrt::kVarSpeed).ToReal();
        // A multiple of 90 either way is on an axis here.
        const bool offAxis = vrt::Builtin_abs(vrt::Builtin_frac(Direction(s) * (1.0 / 90))) > 0;
        if (!FreeAhead(s, o, 8 * speed, Direction(s))) {
            SetInt(Var(s, kPathDone), 0);
            SubInt(Var(s, vrt::kVarDirection), 10);
            SetInt(Var(s, kTurnSense), -1);
        } else if (FreeAhead(s, o, 12 * speed, Direction(s) + 90) && EqInt(Var(s, kPathDone), 0)) {
            AddInt(Var(s, vrt::kVarDirection), 10);
            SetInt(Var(s, kTurnSense), 1);
        } else if (offAxis && EqInt(Var(s, kPathDone), 0)) {
            Tmp turn = Box(TimesInt(Var(s, kTurnSense), 10));
            Add(Var(s, vrt::kVarDirection), turn);
        }
        WithObject(Object<21>(), s, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
        Blockers(s, o, false);
    }
    if (GtInt(Var(s, vrt::kVarSpeed), 1) && PlaceMeeting(s, o, X(s), Y(s), Object<44>().handle())) {
        Set(Global(42), Var(s, vrt::kVarId));
        Tmp kind = Field(Object<44>(), vrt::kVarObjectIndex);
        RunScript(Equal(kind, Object<160>()) ? scripts::KillPlayerWithEffectsC : scripts::KillPlayerWithEffectsD, s, o);
        Destroy(s);
    }
    if (!Exists(Object<44>())) {
        if (EqInt(Var(s, kState), 1)) SetInt(Var(s, kPathDone), 1);
        SetInt(Var(s, kState), 0);
        Snap(s);
        SetInt(Var(s, vrt::kVarSpeed), 1);
        return;
    }
    Tmp tx = Field(Object<44>(), vrt::kVarX), ty = Field(Object<44>(), vrt::kVarY);
    if (GtInt(Var(s, kSightCountdown), 0)) {
        SubInt(Var(s, kSightCountdown), 1);
    } else {
        if (vrt::Builtin_point_distance(X(s), Y(s), tx->ToReal(), ty->ToReal()) < 220) {
            Tmp c = Share(Object<21>().handle());
            Tmp b = Share(Object<59>().handle());
            Tmp a = Share(Object<9>().handle());
            Tmp step = Int(4);
            Tmp y2 = Box(ty.value()), x2 = Box(tx.value());
            Tmp y1 = Box(Var(s, vrt::kVarY)), x1 = Box(Var(s, vrt::kVarX));
            Tmp blocked = CallScript(scripts::TraceLineForObjects, s, o, x1, y1, x2, y2, step, a, b, c);
            if (!Truth(blocked)) {
                if (GtInt(Var(s, vrt::kVarPathIndex), -21314241)) {
                    walks::End(s, o);
                }
                if (EqInt(Var(s, kState), 0)) vrt::Builtin_sound_play(Sound<21>().value().GetSound());
                SetInt(Var(s, kState), 1);
            } else {
                if (GtInt(Var(s, kState), 0)) {
                    SetInt(Var(s, kSightCountdown), 30);
                    RunScript(scripts::StartGridPathAroundTarget, s, o);
                }
                SetInt(Var(s, kState), 0);
                Snap(s);
            }
        }
        SetInt(Var(s, kSightCountdown), 30);
    }
    SetInt(Var(s, vrt::kVarFriction), 0);
    if (!EqInt(Var(s, kState), 1)) return;
    Set(Var(s, vrt::kVarSpriteIndex), Sprite<129>());
    // Variable 470 brackets the free test; nothing reads it (no mask change).
    Set(Var(s, kMaskNote), Sprite<98>());
    SetReal(Var(s, vrt::kVarImageYScale), 0.5);
    Set(Var(s, vrt::kVarImageAngle), Var(s, vrt::kVarDirection));
    {
        Tmp ahead = Box(Plus(Var(s, vrt::kVarX), Var(s, vrt::kVarHSpeed)));
        Tmp below = Box(Plus(Var(s, vrt::kVarY), Var(s, vrt::kVarVSpeed)));
        if (!PlaceFree(s, o, ahead->ToReal(), below->ToReal())) SetInt(Var(s, vrt::kVarSpeed), 0);
    }
    Set(Var(s, kMaskNote), Sprite<71>());
    SetInt(Var(s, vrt::kVarImageYScale), 1);
    SetInt(Var(s, vrt::kVarImageAngle), 0);
    const double d = vrt::Builtin_point_distance(X(s), Y(s), tx->ToReal(), ty->ToReal());
    if (d > 16) {
        if (LtInt(Var(s, vrt::kVarSpeed), 1)) SetInt(Var(s, vrt::kVarSpeed), 1);
        Approach(s, o, tx->ToReal(), ty->ToReal(), 0.25);
        SetInt(Var(s, vrt::kVarFriction), 0);
    } else {
        SetReal(Var(s, vrt::kVarFriction), 0.5);
    }
    if (GtInt(Var(s, vrt::kVarSpeed), 4)) SetInt(Var(s, vrt::kVarSpeed), 4);
    TurnTowards(s, o, vrt::Builtin_point_direction(X(s), Y(s), tx->ToReal(), ty->ToReal()), 10);
    if (GtInt(Var(s, kSightCountdown), 5)) SetInt(Var(s, kSightCountdown), 5);
}

}  // namespace

void Object237_Step(Self self, Self other) { PatrolShooterStep(self, other, Patrol::Axes); }
void Object239_Step(Self self, Self other) { PatrolShooterStep(self, other, Patrol::WallFollowing); }
void Object234_Step(Self self, Self other) { RoamingShooterStep(self, other, Guard::Roams); }
void Object236_Step(Self self, Self other) { RoamingShooterStep(self, other, Guard::KeepsPost); }
void Object238_Step(Self self, Self other) { MeleeChaserStep(self, other); }
void Object235_Step(Self self, Self other) { ChargerStep(self, other); }

}  // namespace vgame::handlers
