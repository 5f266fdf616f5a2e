// Figures of the grid-path family with rules of their own: object 234 (its
// wander timer, weapon at room start and hit by the player's shot, which
// alerts the family), object 235's reduced hit, the five figures 346-350 (their set-up, wander turn,
// weapon count at room start, the sprite that follows an animation, and the
// one hit rule all five reach through object 347), and objects 354 (motion
// grid, checkpoint, a hit that only slows it, its remains) and 355 (a tilt).
#include "FamilySetUp.h"
#include "HitSequence.h"
#include "HitSprays.h"

#include "vgame/DrawBlocks.h"
#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/CollisionBuiltins.h"

namespace vgame {
namespace handlers {

void Object234_Create(Self self, Self other);
void Object234_Alarm0(Self self, Self other);
void Object234_RoomStart(Self self, Self other);
void Object234_Collision8(Self self, Self other);
void Object235_Collision8(Self self, Self other);
void Object346_Create(Self self, Self other);
void Object347_Create(Self self, Self other);
void Object348_Create(Self self, Self other);
void Object349_Create(Self self, Self other);
void Object350_Create(Self self, Self other);
void Object347_Alarm0(Self self, Self other);
void Object346_RoomStart(Self self, Self other);
void Object347_RoomStart(Self self, Self other);
void Object346_AnimationEnd(Self self, Self other);
void Object347_AnimationEnd(Self self, Self other);
void Object348_AnimationEnd(Self self, Self other);
void Object349_AnimationEnd(Self self, Self other);
void Object350_AnimationEnd(Self self, Self other);
void Object347_Collision8(Self self, Self other);
void Object354_Create(Self self, Self other);
void Object354_Alarm0(Self self, Self other);
void Object354_Collision8(Self self, Self other);
void Object354_AnimationEnd(Self self, Self other);
void Object355_Create(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;
using namespace family;

ScriptValueInterface& SpriteOf(Self s) { return Var(s, vrt::kVarSpriteIndex); }
bool Shows(Self s, const ConstantRef& sprite) { return s != nullptr && Equal(SpriteOf(s), sprite); }

// Variable 30 := random(360), copied into direction.
void RandomHeading(Self s) {
    SetReal(Var(s, 30), Random(360));
    Set(Var(s, vrt::kVarDirection), Var(s, 30));
}
// speed := round(random(1)), image_speed := speed x 0.1.
void WalkOrStand(Self s) {
    SetInt(Var(s, vrt::kVarSpeed), vrt::Builtin_round(Random(1)));
    Set(Var(s, vrt::kVarImageSpeed), TimesReal(Var(s, vrt::kVarSpeed), 0.1));
}

// The creates of 346-350, after the object's set-up script, in the order of
// their table; each member says which rows it has.
enum class Gait { Walks, WalksOrStands, Stands, Kept };
struct FigureRules {
    StatementScript setUp;
    Gait gait;             // speed 1 and 0.1; speed 0 or 1; image_speed 0; neither
    bool heading;          // variable 30 and direction drawn
    double alarmBase;      // alarm 0 := B + random(B); 0 for none
    bool facesRandomly;    // direction := random(360) after the health
    bool path;             // variable 169 a new path
    bool startPoint;       // variables 127 and 195
    bool clears365, clears70;
};
void FigureCreate(Self self, Self other, const FigureRules& r) {
    RunScript(r.setUp, self, other);
    StillAtRandomFrame(self);
    if (r.heading) RandomHeading(self);
    if (r.gait == Gait::Walks) Walking(self);
    if (r.gait == Gait::WalksOrStands) WalkOrStand(self);
    if (r.gait == Gait::Stands) SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (r.alarmBase > 0) Alarm0(self, r.alarmBase + Random(r.alarmBase));
    SpareHits(self);
    if (r.facesRandomly) SetReal(Var(self, vrt::kVarDirection), Random(360));
    if (r.path) OwnPath(self, false);
    Alertness(self);
    Values(self, 13);
    if (r.startPoint) StartPoint(self);
    if (r.clears365) SetInt(Var(self, 365), 0);
    SetInt(Var(self, 170), 0);
    if (r.clears70) SetInt(Var(self, 70), 0);
}

// The wander turn: a fresh timer of 60 to 120 steps, heading and speed; a
// figure left standing shows frame 0.
void WanderTurn(Self s) {
    Alarm0(s, Random(60) + 60);
    SetReal(Var(s, 30), Random(360));
    WalkOrStand(s);
    Set(Var(s, vrt::kVarDirection), Var(s, 30));
    if (EqInt(Var(s, vrt::kVarSpeed), 0)) SetInt(Var(s, vrt::kVarImageIndex), 0);
}

// A sprite with a follow-up is replaced by it and the animation stops.
void FollowUpSprite(Self s, Self other) {
    if (!draw::HasFollowUpSprite(s, other)) return;
    Tmp sprite = Box(SpriteOf(s));
    Tmp next = CallScript(scripts::GetFollowUpSprite, s, other, sprite);
    Set(SpriteOf(s), next);
    SetInt(Var(s, vrt::kVarImageSpeed), 0);
}

// One of `sprites` (equally likely, one draw) into the sprite.
void ChooseSprite(Self s, std::initializer_list<ConstantRef> sprites) {
    const int32_t pick = Choose(static_cast<int32_t>(sprites.size()));
    Set(SpriteOf(s), sprites.begin()[pick]);
}

// Variable 49 := ceil(variable 49 x 1.33) under mask 10 with global 72 true.
void MaskTenBoost(Self s) {
    if (!(EqInt(Global(58), 10) && Truth(Global(72)))) return;
    Tmp scaled = Box(TimesReal(Var(s, 49), 1.33));
    SetInt(Var(s, 49), vrt::Builtin_ceil(scaled->ToReal()));
}

// The corpse (object 12): `many` in two cases of three (else `rare`) after
// more than one shot, `one` (else `oneRare`) otherwise; a frame below 4 plus
// `frameBase`; its motion off the hit.
Self FamilyCorpse(Self s, const ConstantRef& many, const ConstantRef& rare, const ConstantRef& one,
                  const ConstantRef& oneRare, int32_t frameBase) {
    Tmp made = CreateAt(X(s), Y(s), Object<12>());
    Set(Var(s, 42), made);
    Self c = InstanceOf(made);
    const int32_t pick = Choose(3);
    if (c != nullptr) {
        if (GtInt(Var(s, kShotsTaken), 1)) Set(SpriteOf(c), pick == 2 ? rare : many);
        else Set(SpriteOf(c), pick == 2 ? oneRare : one);
    }
    const int32_t frame = vrt::Builtin_floor(Random(4)) + frameBase;
    if (c != nullptr) SetInt(Var(c, vrt::kVarImageIndex), frame);
    CorpseMotion(s, c);
    return c;
}

// The debris that fits the five figures' corpse, by its sprite and frame.
void CorpseDebris(Self s, Self p, Self c) {
    if (c == nullptr) return;
    auto frame = [&](int n) { return EqInt(Var(c, vrt::kVarImageIndex), n); };
    if (Shows(c, Sprite<633>())) DebrisBurstA(s, p, 0);
    if (Shows(c, Sprite<631>())) {
        if (frame(0) || frame(1)) DebrisBurstBZeros(s, p, 0);
        if (frame(2)) CorpseBurstTurned(s, p, c);
        if (frame(3)) CorpseBurstAhead(s, p, c);
    }
    if (Shows(c, Sprite<632>())) {
        if (frame(0) || frame(1) || frame(2)) DebrisBurstBZeros(s, p, 0);
        if (frame(3)) CorpseBurstAhead(s, p, c);
    }
}

// The spinning piece (object 399) thrown within 10 degrees of the hit.
void SpinningPiece(Self s) {
    Tmp made = CreateAt(X(s), Y(s), Object<399>());
    Set(Var(s, 42), made);
    Self piece = InstanceOf(made);
    const double turn = Random(20);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), Var(s, kHitDirection).ToReal() - 10 + turn);
    const double speed = 1 + Random(2);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed);
}

// The five figures' and object 349's animation end before the shared rule.
void MirroredSettle(Self s) {
    SetInt(Var(s, 148), 0);
    if (Shows(s, Sprite<649>())) {
        Set(SpriteOf(s), Sprite<626>());
        SetInt(Var(s, 148), 1);
    }
    if (EqInt(Var(s, 148), 1)) {
        SetInt(Var(s, vrt::kVarImageSpeed), 0);
        Tmp flipped = Box(Negate(Var(s, vrt::kVarImageYScale)));
        Set(Var(s, vrt::kVarImageYScale), flipped);
    }
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------------- object 234

void Object234_Create(Self self, Self) {
    StillAtRandomFrame(self);
    RandomHeading(self);
    WalkOrStand(self);
    Alarm0(self, Random(60) + 60);
    SpareHits(self);
    OwnPath(self);
    Alertness(self);
    Values(self, 13);
    SetInt(Var(self, 170), 0);
}

void Object234_Alarm0(Self self, Self) {
    if (GtInt(Var(self, vrt::kVarPathIndex), 0) || EqInt(Var(self, 51), 1)) {
        Alarm0(self, 5);
        return;
    }
    WanderTurn(self);
}

void Object234_RoomStart(Self self, Self) {
    if (ChildOf166(self)) return;
    if (Shows(self, Sprite<138>())) SetInt(Var(self, 87), 1);
    if (Shows(self, Sprite<43>())) ChooseSprite(self, {Sprite<43>(), Sprite<114>(), Sprite<94>()});
    if (Shows(self, Sprite<43>())) SetInt(Var(self, 49), 24);
    if (Shows(self, Sprite<114>())) SetInt(Var(self, 49), 6);
    if (Shows(self, Sprite<94>())) SetInt(Var(self, 49), 2);
    if (Shows(self, Sprite<138>())) SetInt(Var(self, 49), 13);
}

void Object234_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    if (ChildOf166(s)) SetInt(Var(s, kSpareHits), 0);
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    if (EqInt(Var(p, 311), 1)) {
        if (ChildOf166(s)) {
            Destroy(s);
            Tmp made = CreateAt(X(s), Y(s), Object<6>());
            Set(Var(s, 42), made);
            if (Self n = InstanceOf(made)) SetInt(Var(n, 51), 2);
            return;
        }
        AlertFamily(s, p);
    }
    RegisterHit(s, p);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    ProjectileHitScoreAward(s, p, true, Sprite<34>(), false);
    FamilyCorpse(s, Sprite<265>(), Sprite<267>(), Sprite<264>(), Sprite<266>(), 0);
    DropItem(s, p);
    Destroy(s);
}

// Object 235's reduced hit: no parent test, no alert (its shot's variable
// 311 is ignored), no unarmed test and no weapon; a fixed bonus of 200 x
// global 48 and a corpse of sprite 131.
void Object235_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    RegisterHit(s, p);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    ScoreWithFixedBonus(s);
    Tmp made = CreateAt(X(s), Y(s), Object<12>());
    Set(Var(s, 42), made);
    Self c = InstanceOf(made);
    if (c != nullptr) Set(SpriteOf(c), Sprite<131>());
    const int32_t frame = GtInt(Var(s, kShotsTaken), 1) ? 3 : vrt::Builtin_round(Random(1));
    if (c != nullptr) SetInt(Var(c, vrt::kVarImageIndex), frame);
    CorpseMotion(s, c);
    Destroy(s);
}

// ----------------------------------------------------------- objects 346-350

void Object346_Create(Self self, Self other) {
    FigureCreate(self, other, {scripts::InitFamilyMember346, Gait::Walks, false, 0, false, false, true, false, true});
}
void Object347_Create(Self self, Self other) {
    FigureCreate(self, other, {scripts::InitFamilyMember347, Gait::WalksOrStands, true, 60, false, false, false, false, true});
}
void Object348_Create(Self self, Self other) {
    FigureCreate(self, other, {scripts::InitFamilyMember348, Gait::Kept, true, 120, false, false, true, false, true});
}
void Object349_Create(Self self, Self other) {
    FigureCreate(self, other, {scripts::InitFamilyMember349, Gait::Walks, false, 0, false, true, true, true, false});
}
void Object350_Create(Self self, Self other) {
    FigureCreate(self, other, {scripts::InitFamilyMember350, Gait::Stands, false, 0, true, true, true, false, false});
}

void Object347_Alarm0(Self self, Self other) {
    if (GtInt(Var(self, vrt::kVarPathIndex), 0) || draw::HasFollowUpSprite(self, other)) {
        Alarm0(self, 5);
        return;
    }
    if (EqInt(Var(self, 51), 1) || EqInt(Var(self, 51), 2)) {
        Alarm0(self, 5);
        return;
    }
    WanderTurn(self);
}

void Object346_RoomStart(Self self, Self) {
    if (ChildOf166(self)) return;
    // A choice of one: the sprite stays 625 (the draw is still made).
    if (Shows(self, Sprite<625>())) ChooseSprite(self, {Sprite<625>()});
    if (Shows(self, Sprite<625>())) SetInt(Var(self, 49), 24);
}

void Object347_RoomStart(Self self, Self) {
    if (ChildOf166(self)) return;
    if (Shows(self, Sprite<625>())) ChooseSprite(self, {Sprite<625>(), Sprite<647>()});
    if (Shows(self, Sprite<625>())) SetInt(Var(self, 49), 24);
    if (Shows(self, Sprite<647>())) SetInt(Var(self, 49), 6);
    MaskTenBoost(self);
}

void Object346_AnimationEnd(Self self, Self other) { FollowUpSprite(self, other); }
void Object347_AnimationEnd(Self self, Self other) { FollowUpSprite(self, other); }
void Object348_AnimationEnd(Self self, Self other) { FollowUpSprite(self, other); }
void Object349_AnimationEnd(Self self, Self other) {
    MirroredSettle(self);
    FollowUpSprite(self, other);
}
void Object350_AnimationEnd(Self self, Self other) {
    MirroredSettle(self);
    FollowUpSprite(self, other);
}

// The hit rule of 346-350: the hit and the sweep, the sprays, the death
// test; a death scores, leaves a corpse with its debris, a spinning piece and
// (armed) the weapon.
void Object347_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    if (ChildOf166(s)) SetInt(Var(s, kSpareHits), 0);
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    RegisterHit(s, p);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    ProjectileHitScoreAward(s, p, true, Sprite<627>(), true);
    Self corpse = FamilyCorpse(s, Sprite<631>(), Sprite<632>(), Sprite<630>(), Sprite<633>(), 1);
    CorpseDebris(s, p, corpse);
    SpinningPiece(s);
    DropItem(s, p);
    Destroy(s);
}

// ---------------------------------------------------------- objects 354, 355

void Object354_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetInt(Var(self, 274), 0);
    SetInt(Var(self, 167), 0);
    SetInt(Var(self, 330), 120);
    SetInt(Var(self, 13), 0);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 40);
    SetInt(Var(self, 122), -1234);
    Alarm0(self, 1);
    SetInt(Var(self, 49), 10);
    RunScript(scripts::BuildMotionGridForRoom, self, other);
}

void Object354_Alarm0(Self self, Self other) {
    SetInt(Global(584), 1);
    RunScript(scripts::SaveCheckpointState, self, other);
    SetInt(Global(584), 0);
}

// A hit only slows the figure (never below 0.2 by this rule) and sprays.
void Object354_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Set(Global(kHitFigure), Var(self, vrt::kVarId));
    if (GtReal(Var(self, vrt::kVarSpeed), 0.2)) SubReal(Var(self, vrt::kVarSpeed), 0.2);
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
    SetInt(Var(self, kShotsTaken), 0);
    SweepShots(self, Object<8>(), true);
    if (GtInt(Var(self, kShotsTaken), 3)) SetInt(Var(self, 274), 1);
    Add(Var(self, 167), Var(self, kShotsTaken));
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    Set(Var(self, kHitDirection), Var(other, vrt::kVarDirection));
    SetInt(Var(self, 56), 0);
    Sprays(self);
}

void Object354_AnimationEnd(Self self, Self) {
    if (Shows(self, Sprite<653>())) {
        Tmp made = CreateAt(X(self), Y(self), Object<12>());
        Set(Var(self, 42), made);
        if (Self n = InstanceOf(made)) {
            Set(Var(n, vrt::kVarDirection), MinusInt(Var(self, vrt::kVarDirection), 180));
            SetReal(Var(n, vrt::kVarSpeed), 0.5);
            Set(SpriteOf(n), Sprite<655>());
            Set(Var(n, vrt::kVarImageAngle), Var(n, vrt::kVarDirection));
        }
        Destroy(self);
        return;
    }
    if (Shows(self, Sprite<699>())) {
        Set(SpriteOf(self), Sprite<652>());
        SetInt(Var(self, vrt::kVarImageIndex), 16);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
}

void Object355_Create(Self self, Self) {
    SetReal(Var(self, 126), Random(60) + (-30));
    SetInt(Var(self, 79), LtInt(Var(self, 126), 0) ? 0 : 1);
    SetInt(Var(self, 61), 0);
}

}  // namespace handlers
}  // namespace vgame
