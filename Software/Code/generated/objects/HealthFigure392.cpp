// Object 392's step: a grid-path figure with health. Lying (sprite 718) it
// only finishes its fall, throwing off one part once its frame reaches 5;
// hit, it loses health in ticks and dies (moving: a sliding body and a part,
// destroyed; standing: its falling look) with the kill's score; otherwise the
// family's tail with its own behaviour script, and a touch of the player
// ahead sets off the impact burst (a ring of 397, a spray of 396, one 398).
#include "EncounterHandOvers.h"
#include "GridPathBlocks.h"
#include "HitSprays.h"

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/GridWalks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object392_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace gridpath;

constexpr int32_t kHits = 167, kHealth = 330, kTickCountdown = 61, kPartLeft = 471, kStrongHit = 274;
constexpr int32_t kRing = 46, kImpactX = 224, kImpactY = 134, kRays = 430;

// Lying: the part thrown off once at frame 5, the path ended, standing still.
void FinishFall(Self self, Self other) {
    if (EqInt(Var(self, kPartLeft), 1) && GeInt(Var(self, vrt::kVarImageIndex), 5)) {
        SetInt(Var(self, kPartLeft), 0);
        const double back = Var(self, vrt::kVarDirection).ToReal() - 180;
        Self part = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(6, back), Y(self) + vrt::Builtin_lengthdir_y(6, back),
                             Object<399>());
        if (part != nullptr) {
            Set(Var(part, vrt::kVarDirection), MinusInt(Var(self, vrt::kVarDirection), 180));
            SetInt(Var(part, vrt::kVarSpeed), 1);
            Set(Var(part, vrt::kVarSpriteIndex), Sprite<728>());
        }
    }
    if (GeInt(Var(self, vrt::kVarPathIndex), 0)) walks::End(self, other);
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

// The kill: moving, a sliding body and a part and self destroyed; standing,
// the falling look (and the target given up). Then the score.
void Die(Self self, Self other) {
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        Self body = MakeInto42(self, X(self), Y(self), Object<12>());
        Set(Var(body, vrt::kVarDirection), Var(self, vrt::kVarDirection));
        Set(Var(body, vrt::kVarSpeed), Var(self, vrt::kVarSpeed));
        Set(Var(body, vrt::kVarSpriteIndex), Sprite<721>());
        if (EqInt(Var(self, kStrongHit), 1)) {
            SetInt(Var(body, vrt::kVarImageIndex), vrt::Builtin_floor(Random(2)));
        } else {
            SetInt(Var(body, vrt::kVarImageIndex), 2);
        }
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
        if (Self part = MakeInto42(self, X(self), Y(self), Object<399>())) {
            Set(Var(part, vrt::kVarDirection), Var(self, vrt::kVarDirection));
            Set(Var(part, vrt::kVarSpriteIndex), Sprite<728>());
            Set(Var(part, vrt::kVarSpeed), TimesReal(Var(self, vrt::kVarSpeed), 0.5));
        }
        Destroy(self);
    } else {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<718>());
        SetInt(Var(self, vrt::kVarImageIndex), 1);
        SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
        if (Equal(Var(self, vrt::kVarId), Global(20))) {
            SetInt(Global(20), -1234);
            RunScript(scripts::PlayFixedSound, self, other);
        }
    }
    // (hits x 20 + 500 + 150) x global 48, base 500 + hits x 20, bonus 150.
    Tmp perHit = Box(TimesInt(Var(self, kHits), 20));
    Tmp withBase = Box(PlusInt(perHit, 500));
    Tmp unscaled = Box(PlusInt(withBase, 150));
    Tmp points = Box(Times(unscaled, Global(48)));
    Tmp base = Box(PlusInt(perHit, 500));
    Tmp bonus = Int(150);
    hits::BookKill(self, points, base, bonus);
    AddInt(Global(608), 1);
    hits::RatingAndComboTexts();
}

// A damage tick; true when the step ends here (between ticks, or a kill).
bool Damage(Self self, Self other) {
    if (!GtInt(Var(self, kHits), 0)) return false;
    if (GtInt(Var(self, kTickCountdown), 0)) {
        Set(Var(self, kTickCountdown), MinusInt(Var(self, kTickCountdown), 1));
        return true;  // the blockers are left solid
    }
    if (!encounter::DamageTick(self)) return false;
    Die(self, other);
    controls::Blockers(self, other, false);
    return true;
}

// The burst at the impact point: 10-29 rays of 397 spread over the circle,
// 8-16 pieces of 396 (the bound drawn before every pass), one 398, sound 48.
void ImpactBurst(Self self) {
    const double facing = Var(self, kFacing).ToReal() - 35 * Var(self, vrt::kVarImageYScale).ToReal();
    SetReal(Var(self, kImpactX), X(self) + vrt::Builtin_lengthdir_x(16, facing));
    SetReal(Var(self, kImpactY), Y(self) + vrt::Builtin_lengthdir_y(16, facing));
    const double ix = Var(self, kImpactX).ToReal(), iy = Var(self, kImpactY).ToReal();
    SetInt(Var(self, kRing), 0);
    SetInt(Var(self, kRays), vrt::Builtin_floor(Random(20)) + 10);
    for (int32_t i = 0; IntLt(i, Var(self, kRays)); ++i) {
        if (Self ray = MakeInto42(self, ix, iy, Object<397>())) {
            const double rays = Var(self, kRays).ToReal();
            SetReal(Var(ray, vrt::kVarDirection), Var(self, kRing).ToReal() * (360 / rays));
            const double direction = Var(ray, vrt::kVarDirection).ToReal();
            SetReal(Var(ray, vrt::kVarSpeed), vrt::Builtin_lengthdir_x(0.2, direction * rays * 0.25) + 1.6);
            Set(Var(ray, vrt::kVarImageAngle), Var(ray, vrt::kVarDirection));
        }
        AddInt(Var(self, kRing), 1);
    }
    for (int32_t i = 0; Random(8) + 8 > i; ++i) {  // at most 16 passes: the bound stays below 16
        Self piece = MakeInto42(self, ix, iy, Object<396>());
        const double direction = Random(360);
        const double speed = Random(0.6);
        if (piece != nullptr) {
            SetReal(Var(piece, vrt::kVarDirection), direction);
            SetReal(Var(piece, vrt::kVarSpeed), speed);
        }
    }
    Tmp flash = CreateAt(ix, iy, Object<398>());  // not kept
    vrt::Builtin_sound_play(Sound<48>().value().GetSound());
}

}  // namespace

namespace handlers {

void Object392_Step(Self self, Self other) {
    if (Shows(self, Sprite<718>())) {
        FinishFall(self, other);
        return;
    }
    controls::Blockers(self, other, true);
    if (Damage(self, other)) return;
    Cooldown(self);
    if (OnPath(self)) {
        OnPathSpeed(self, 0.2, 1);
        if (EqInt(Var(self, kChase), 0) && AtPathEnd(self)) walks::End(self, other);
        return;  // neither the behaviour nor the closing bracket: the blockers stay solid
    }
    OffPathSpeed(self, true);
    walks::UnstickSearch(self, other);
    RunScript(scripts::StepFamilyMember392, self, other);
    controls::Blockers(self, other, false);
    Set(Var(self, kFacing), Var(self, vrt::kVarDirection));
    if (GeReal(Var(self, vrt::kVarImageSpeed), 0.5) &&
        controls::Probe(self, other, 16, Var(self, kFacing).ToReal(), Object<44>())) {
        HandOverAndAward(self, other);
        ImpactBurst(self);
    }
}

}  // namespace handlers
}  // namespace vgame
