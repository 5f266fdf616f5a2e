// The player figures' own events against other objects: the target lock of
// the middle button (object 0) and the hit by a hostile shot, object 25, that
// the moving player (object 0) and the stationary one (object 43) share: the
// wall test, the sweep of every shot touching the enlarged figure, the three
// sprays, the death test, the body and (object 0 only) object 211.
#include "HitSprays.h"
#include "PlayerEvents.h"
#include "PlayerStep.h"

#include <cmath>

#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object0_Mouse55(Self self, Self other);
void Object0_Collision25(Self self, Self other);
void Object43_Collision25(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

// The point d pixels from self in the hit's direction.
double AheadX(Self self, double d) { return X(self) + vrt::Builtin_lengthdir_x(d, Var(self, kHitDirection).ToReal()); }
double AheadY(Self self, double d) { return Y(self) + vrt::Builtin_lengthdir_y(d, Var(self, kHitDirection).ToReal()); }

// Which of the two figures' differences a hit follows.
struct HitRules {
    bool marksGlobal70;  // global 70 := 10 first
    bool leavesEffect;   // object 211 beside the body
};

// Death test and the body: more than one shot, else an even draw, else no
// spare hit left.
void DeathTest(Self self, const HitRules& rules) {
    if (DiesOfHit(self)) HostileShotRemains(self, rules.leavesEffect);
}

void HitByShot(Self self, Self other, const HitRules& rules) {
    if (rules.marksGlobal70) SetInt(Global(70), 10);
    if (HitByHostileShot(self, other)) DeathTest(self, rules);
}

}  // namespace

namespace hits {

bool HitByHostileShot(Self self, Self other) {
    if (!ShotCounts(self, other)) return false;
    AbsorbHostileShots(self, other);
    return true;
}

bool ShotCounts(Self figure, Self shot) {
    if (shot == nullptr) return true;
    if (!PlaceMeeting(shot, figure, X(shot), Y(shot), Object<9>().handle())) return true;
    const double back = Var(shot, vrt::kVarDirection).ToReal() - 180;
    const double reach = Var(shot, vrt::kVarSpeed).ToReal() * 2;
    MoveContactSolid(shot, figure, back, reach);
    return PlaceMeeting(shot, figure, X(shot), Y(shot), Object<44>().handle());
}

void LeaveBody(Self self, bool spriteByShots, int32_t frameBase, bool frameDrawn) {
    Tmp made = CreateAt(X(self), Y(self), Object<26>());
    Set(Var(self, 42), made);
    Self body = InstanceOf(made);
    const bool many = spriteByShots && GtInt(Var(self, kShotsTaken), 1);
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), many ? Sprite<49>() : Sprite<124>());
    const int32_t frame = frameDrawn ? frameBase + vrt::Builtin_floor(Random(4)) : frameBase;
    if (body != nullptr) {
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        Set(Var(body, vrt::kVarDirection), Var(self, kHitDirection));
    }
    const double speed = Random(1) + 1.5 + Var(self, kShotsTaken).ToReal() * 0.15;
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarSpeed), speed);
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }
}

void HostileShotRemains(Self self, bool effect) {
    LeaveBody(self, true, 0, true);
    if (effect) {
        Tmp piece = CreateAt(AheadX(self, 24), AheadY(self, 24), Object<211>());
        Set(Var(self, 42), piece);
        Self e = InstanceOf(piece);
        const double spread = Random(80);
        if (e != nullptr) SetReal(Var(e, vrt::kVarDirection), Var(self, kHitDirection).ToReal() - 40 + spread);
        const double pace = Random(1) + 1.5;
        if (e != nullptr) SetReal(Var(e, vrt::kVarSpeed), pace);
    }
    Destroy(self);
}


void SweepShots(Self figure, const ConstantRef& shots, bool piercingSurvives) {
    WithObject(shots, figure, [&](Self shot, Self) {
        if (!PlaceMeeting(shot, figure, X(shot), Y(shot), GlobalHandle(kHitFigure))) return;
        PieceTurnedBack(shot);
        if (!piercingSurvives || EqInt(Var(shot, 184), 0)) Destroy(shot);
        Self hit = InstanceOf(Global(kHitFigure));
        if (hit != nullptr) AddInt(Var(hit, kShotsTaken), 1);
    });
}

void PieceTurnedBack(Self shot) {
    Tmp created = CreateAt(X(shot), Y(shot), Object<13>());
    Set(Var(shot, 42), created);
    Self piece = InstanceOf(created);
    const double turn = Random(10);
    if (piece != nullptr) {
        SetReal(Var(piece, vrt::kVarDirection), Var(shot, vrt::kVarDirection).ToReal() - 170 + turn);
        SetInt(Var(piece, vrt::kVarSpeed), 1);
        Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
    }
    const double scale = 0.8 + Random(0.2);
    if (piece != nullptr) {
        SetReal(Var(piece, vrt::kVarImageXScale), scale);
        Set(Var(piece, vrt::kVarImageYScale), Var(piece, vrt::kVarImageXScale));
    }
}

void SprayPass(Self self, int spray) { burst::Pass(self, kHitDirection, spray); }

void Sprays(Self self) {
    Tmp twice = Box(TimesInt(Var(self, kShotsTaken), 2));
    for (int32_t k = 0; IntLt(k, twice); ++k) SprayPass(self, 1);
    // The bound is a fresh 1 + random(taken) before every pass; a draw is
    // below its argument, so the spray ends after at most taken + 1 passes.
    for (int32_t k = 0; k < 1 + RandomOf(Var(self, kShotsTaken)); ++k) SprayPass(self, 2);
    if (GtInt(Var(self, kShotsTaken), 0)) {
        int32_t done = 0;
        do {
            SprayPass(self, 3);
            ++done;
        } while (IntLt(done, Var(self, kShotsTaken)));
    }
}

void AbsorbHostileShots(Self self, Self other) {
    Set(Global(kHitFigure), Var(self, vrt::kVarId));
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
    SetInt(Var(self, kShotsTaken), 0);
    SubInt(Var(self, kSpareHits), 1);
    SweepShots(self, Object<25>(), false);
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    if (other != nullptr) Set(Var(self, kHitDirection), Var(other, vrt::kVarDirection));
    SetInt(Var(self, 56), 0);
    Sprays(self);
}

bool DiesOfHit(Self figure) {
    return GtInt(Var(figure, kShotsTaken), 1) || std::floor(Random(1) + 0.5) != 0 || LtInt(Var(figure, kSpareHits), 0);
}

}  // namespace hits

namespace handlers {

// The middle button: a live lock is released; otherwise the figure, moved to
// the aim point at double scale, searches the six target objects in order.
void Object0_Mouse55(Self self, Self other) {
    player_events::TargetLockPress(self, other, {Object<6>(), Object<166>(), Object<658>(), Object<217>(), Object<550>(), Object<470>()});
}

void Object0_Collision25(Self self, Self other) { HitByShot(self, other, HitRules{true, true}); }

void Object43_Collision25(Self self, Self other) { HitByShot(self, other, HitRules{false, false}); }

}  // namespace handlers
}  // namespace vgame
