// The children of the grid-path actor with handlers of their own: the
// creates of objects 28, 30, 37, 40 and 41, object 30's idle alarm, the room
// start of 37 and 40 (a sprite chosen from four), their animation end (the
// transition sprites ending in their partners, mirrored), and the animation
// end of 28 and 30, which is object 6's; the creates of objects 235-240 and
// the resting poses of 238 and 240.
#include "FamilySetUp.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"

namespace vgame {
namespace handlers {

void Object6_AnimationEnd(Self self, Self other);
void Object28_Create(Self self, Self other);
void Object30_Create(Self self, Self other);
void Object37_Create(Self self, Self other);
void Object40_Create(Self self, Self other);
void Object41_Create(Self self, Self other);
void Object30_Alarm0(Self self, Self other);
void Object37_RoomStart(Self self, Self other);
void Object40_RoomStart(Self self, Self other);
void Object37_AnimationEnd(Self self, Self other);
void Object40_AnimationEnd(Self self, Self other);
void Object28_AnimationEnd(Self self, Self other);
void Object30_AnimationEnd(Self self, Self other);
void Object235_Create(Self self, Self other);
void Object236_Create(Self self, Self other);
void Object237_Create(Self self, Self other);
void Object238_Create(Self self, Self other);
void Object239_Create(Self self, Self other);
void Object240_Create(Self self, Self other);
void Object238_RoomStart(Self self, Self other);
void Object240_RoomStart(Self self, Self other);
void Object238_AnimationEnd(Self self, Self other);
void Object240_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

using namespace family;

void ChooseStandingSprite(Self self) {
    const int32_t pick = Choose(4);
    const ConstantRef sprites[] = {Sprite<111>(), Sprite<110>(), Sprite<60>(), Sprite<112>()};
    Set(Var(self, vrt::kVarSpriteIndex), sprites[pick]);
    SetInt(Var(self, 49), 0);
}

// A transition sprite ends in its partner, mirrored vertically.
void SettlePose(Self self) {
    SetInt(Var(self, 148), 0);
    const ConstantRef from[] = {Sprite<117>(), Sprite<116>(), Sprite<118>(), Sprite<115>()};
    const ConstantRef to[] = {Sprite<111>(), Sprite<110>(), Sprite<112>(), Sprite<60>()};
    for (int k = 0; k < 4; ++k) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), from[k])) continue;
        Set(Var(self, vrt::kVarSpriteIndex), to[k]);
        SetInt(Var(self, 148), 1);
    }
    if (EqInt(Var(self, 148), 1)) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Tmp flipped = Box(Negate(Var(self, vrt::kVarImageYScale)));
        Set(Var(self, vrt::kVarImageYScale), flipped);
    }
}
// The same, then the follow-up rule of the family.
void TransitionEnd(Self self, Self other) {
    SettlePose(self);
    handlers::Object6_AnimationEnd(self, other);
}

// Objects 235-240 are made without a set-up script: still at a random
// frame, then the steps by object (235, 237, 238, 239 walk; 236 wanders on a
// timer; 240 stands facing a random way), their health, own path, countdown,
// defaults and start point.
enum class Gait { Walks, Wanders, Stands };
void GridChildCreate(Self self, Gait gait) {
    StillAtRandomFrame(self);
    if (gait == Gait::Wanders) {
        SetReal(Var(self, 30), Random(360));
        Set(Var(self, vrt::kVarDirection), Var(self, 30));
    }
    if (gait == Gait::Walks) Walking(self);
    if (gait == Gait::Wanders) Alarm0(self, Random(120) + 120);
    if (gait == Gait::Stands) SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SpareHits(self);
    if (gait == Gait::Stands) SetReal(Var(self, vrt::kVarDirection), Random(360));
    OwnPath(self);
    Alertness(self);
    Defaults(self, 13);
}

}  // namespace

namespace handlers {

void Object28_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember28, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    SetInt(Var(self, 70), 0);
}

void Object30_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember30, self, other);
    StillAtRandomFrame(self);
    SetReal(Var(self, 30), Random(360));
    Set(Var(self, vrt::kVarDirection), Var(self, 30));
    Alarm0(self, Random(120) + 120);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 70), 0);
}

void Object37_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember37, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    OwnPath(self);
    Alertness(self);
    Defaults(self, 0);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 170), 0);
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

void Object40_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyInstanceState, self, other);
    StillAtRandomFrame(self);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SpareHits(self);
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    OwnPath(self);
    Alertness(self);
    Defaults(self, 0);
    SetInt(Var(self, 170), 0);
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

void Object41_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember41, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 93), 1);
    SetInt(Var(self, 346), 0);
}

void Object30_Alarm0(Self self, Self) {
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        Alarm0(self, 5);
        return;
    }
    if (EqInt(Var(self, 51), 1)) {
        Alarm0(self, 5);
        return;
    }
    Alarm0(self, Random(120) + 120);
    SetInt(Var(self, vrt::kVarImageAngle), 90 * vrt::Builtin_floor(Random(4)));
}

void Object37_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object40_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object37_AnimationEnd(Self self, Self other) { TransitionEnd(self, other); }
void Object40_AnimationEnd(Self self, Self other) { TransitionEnd(self, other); }
void Object28_AnimationEnd(Self self, Self other) { Object6_AnimationEnd(self, other); }
void Object30_AnimationEnd(Self self, Self other) { Object6_AnimationEnd(self, other); }

void Object235_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 93), 1);
    SetInt(Var(self, 346), 0);
}
void Object236_Create(Self self, Self) {
    GridChildCreate(self, Gait::Wanders);
    SetInt(Var(self, 170), 0);
}
void Object237_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 170), 0);
}
void Object238_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 170), 0);
}
void Object239_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 126), 0);
    SetInt(Var(self, 190), 0);
}
void Object240_Create(Self self, Self) {
    GridChildCreate(self, Gait::Stands);
    SetInt(Var(self, 170), 0);
}
void Object238_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object240_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
// Unlike objects 37 and 40, no follow-up sprite after the pose.
void Object238_AnimationEnd(Self self, Self) { SettlePose(self); }
void Object240_AnimationEnd(Self self, Self) { SettlePose(self); }

}  // namespace handlers
}  // namespace vgame
