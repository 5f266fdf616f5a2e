// Enemies the player's shot (object 8) meets: object 658 (immune while its
// frame is above 4, alerts the family, scores with messages), object 671
// (always vulnerable, scores silently), object 649 (pushed back, never
// hurt) and the create handler of the family member 765.
#include "FamilySetUp.h"
#include "HitSprays.h"

#include "vgame/Constants.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"

namespace vgame {
namespace handlers {

void Object658_Create(Self self, Self other);
void Object658_Collision8(Self self, Self other);
void Object658_RoomStart(Self self, Self other);
void Object671_Create(Self self, Self other);
void Object671_Collision8(Self self, Self other);
void Object649_Create(Self self, Self other);
void Object649_Collision8(Self self, Self other);
void Object649_AnimationEnd(Self self, Self other);
void Object765_Create(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

constexpr int32_t kScoring = 327;  // the shot's variable: 0 when the hit counts for score

// The kill's points P = (100 + 20 x shots + 80 x variable 48) x global 48:
// the popup, the score, the sums of base points and bonuses, the combo and
// the kill's position and count.
void ScoreEnemyKill(Self s) {
    Tmp twenty = Box(TimesInt(Var(s, kShotsTaken), 20));
    Tmp base = Box(PlusInt(twenty, 100));
    Tmp bonus = Box(TimesInt(Var(s, 48), 80));
    Tmp sum = Box(Plus(base, bonus));
    Tmp points = Box(Times(sum, Global(48)));
    BookKill(s, points, base, bonus);
    AddInt(Global(608), 1);
}

// Variable 96 (sprite 34: no item, half the bonus) and variable 48.
void MarkUnarmed(Self s) { SetInt(Var(s, 96), IsSpriteOf(s, Sprite<34>()) ? 1 : 0); }
void BonusFactor(Self s) {
    if (EqInt(Var(s, 96), 1)) SetReal(Var(s, 48), 0.5);
    else SetInt(Var(s, 48), 1);
}

// The remains (object 12) slide on along the hit, frame 1 to 4, faster for
// more shots; `pick` gives the sprite.
template <typename Pick>
void LeaveRemains(Self s, Pick pick) {
    Tmp made = CreateAt(X(s), Y(s), Object<12>());
    Set(Var(s, 42), made);
    Self r = InstanceOf(made);
    const bool many = GtInt(Var(s, kShotsTaken), 1);
    const ConstantRef sprite = pick(many);
    if (r != nullptr) Set(Var(r, vrt::kVarSpriteIndex), sprite);
    const int32_t frame = vrt::Builtin_floor(Random(4)) + 1;
    if (r != nullptr) {
        SetInt(Var(r, vrt::kVarImageIndex), frame);
        Set(Var(r, vrt::kVarDirection), Var(s, kHitDirection));
    }
    const double speed = (1.5 + Random(1)) + Var(s, kShotsTaken).ToReal() * 0.15;
    if (r != nullptr) {
        SetReal(Var(r, vrt::kVarSpeed), speed);
        Set(Var(r, vrt::kVarImageAngle), Var(r, vrt::kVarDirection));
    }
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------- object 658

void Object658_Create(Self self, Self /*other*/) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 70), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 5);
    SetInt(Var(self, kSpareHits), 0);
    SetInt(Var(self, 49), 20);
}

void Object658_RoomStart(Self self, Self /*other*/) { SetInt(Var(self, 472), 12); }

void Object658_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    if (GtInt(Var(s, vrt::kVarImageIndex), 4)) return;
    if (EqInt(Global(58), 15)) SetInt(Var(s, kSpareHits), 0);
    if (ChildOf166(s)) SetInt(Var(s, kSpareHits), 0);
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    if (PassThroughAlert(s, p, false) == Flow::Exit) return;
    RegisterHit(s, p);
    if (LongShot(p) && EqInt(Var(p, kScoring), 0)) PushRatedMessage(1518);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    MarkUnarmed(s);
    RunScript(scripts::SelectSpriteByObjectAndRoom, s, p);
    const bool scoring = EqInt(Var(p, kScoring), 0);
    if (scoring) SetInt(Global(616), 0);
    BonusFactor(s);
    if (scoring) {
        ScoreEnemyKill(s);
        RatingAndComboTexts();
    }
    // The first sprite of each choice comes twice as often.
    LeaveRemains(s, [](bool many) {
        const int32_t pick = Choose(3);
        if (many) return pick == 2 ? Sprite<267>() : Sprite<265>();
        return pick == 2 ? Sprite<266>() : Sprite<264>();
    });
    DropItem(s, p);
    Destroy(s);
}

// ---------------------------------------------------------- object 671

void Object671_Create(Self self, Self /*other*/) {
    SetReal(Var(self, vrt::kVarImageSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.15);
    SetInt(Var(self, 49), 30);
    SetInt(Var(self, 97), 10);
    SetInt(Var(self, 13), 12);
    SetInt(Var(self, kSpareHits), 0);
}

// Object 658's rule without the frame guard, the overrides, the alert, the
// messages and the sprite selection; every kill scores.
void Object671_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    RegisterHit(s, p);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    MarkUnarmed(s);
    SetInt(Global(616), 0);
    BonusFactor(s);
    ScoreEnemyKill(s);
    LeaveRemains(s, [](bool many) { return many ? Sprite<815>() : Sprite<814>(); });
    DropItem(s, p);
    Destroy(s);
}

// ---------------------------------------------------------- object 649

void Object649_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember649, self, other);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
    SetInt(Var(self, vrt::kVarSpeed), 2);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1)));
    SetInt(Var(self, 97), vrt::Builtin_floor(Random(30)));
    SetInt(Var(self, 49), 24);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 13), 13);
    SetInt(Var(self, 77), 0);
    Set(Var(self, 127), Var(self, vrt::kVarX));
    Set(Var(self, 195), Var(self, vrt::kVarY));
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 126), 1);
    SetInt(Var(self, 190), 0);
}

// The shot steps back one motion step and leaves an impact (object 18)
// facing back along its path; a character not yet pushed is pushed along it.
void Object649_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Tmp shot = InstanceRef(other);
    WithValue(shot.handle(), self, [](Self p, Self) {
        Sub(Var(p, vrt::kVarX), Var(p, vrt::kVarHSpeed));
        Sub(Var(p, vrt::kVarY), Var(p, vrt::kVarVSpeed));
        Tmp made = CreateAt(X(p), Y(p), Object<18>());
        Set(Var(p, 42), made);
        if (Self impact = InstanceOf(made)) Set(Var(impact, vrt::kVarImageAngle), MinusInt(Var(p, vrt::kVarDirection), 180));
        Destroy(p);
    });
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1115>())) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1115>());
    Set(Var(self, vrt::kVarDirection), Var(other, vrt::kVarDirection));
    SetInt(Var(self, vrt::kVarSpeed), 1);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
}

void Object649_AnimationEnd(Self self, Self /*other*/) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1115>())) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<45>());
    Set(Var(self, vrt::kVarDirection), Var(self, 30));
    SetInt(Var(self, vrt::kVarSpeed), 2);
}

// ---------------------------------------------------------- object 765

void Object765_Create(Self self, Self /*other*/) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    family::RoamerStart(self);
}

}  // namespace handlers
}  // namespace vgame
