// The step of the pad 321, tested against the player (object 44's first
// instance) with mask sprite 349. In room 91 it is a checkpoint: after its
// first 80 steps it opens while the player stands on it and writes the
// checkpoint once per pad (the player's `persistent` 0 in the stored state).
// Elsewhere it is a level exit: it opens while the player is within 96
// pixels, catches a touching player, pulls it 2 pixels a step to its centre
// and, after 15 steps of contact, asks the level control for the room in its
// variable 78 with its entry offset. Its mask then follows its opening.
#include "vgame/Checkpoint.h"
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object321_Step(Self self, Self other);

}  // namespace handlers

namespace {

void CountDown(Self self, int32_t slot) { Set(Var(self, slot), MinusInt(Var(self, slot), 1)); }
void OpenBy(Self self, double by) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    Set(frame, PlusReal(frame, by));
}
void Open(Self self) {
    if (LtInt(Var(self, vrt::kVarImageIndex), 6)) OpenBy(self, 0.5);
}
void Close(Self self) {
    if (GtInt(Var(self, vrt::kVarImageIndex), 0)) OpenBy(self, -0.5);
}
bool Touching(Self self, Self other) {
    return PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
}
void SetPlayer(int32_t slot, int32_t value) {
    Tmp v = Field(Object<44>(), slot);
    SetInt(v, value);
}
void AddToPlayer(int32_t slot, double by) {
    Tmp v = Field(Object<44>(), slot);
    Set(v, PlusReal(v, by));
}

void Checkpoint(Self self, Self other) {
    const bool touching = Touching(self, other);
    if (GtInt(Var(self, 61), 0)) {
        CountDown(self, 61);
        return;
    }
    if (!touching) {
        Close(self);
        return;
    }
    if (EqInt(Var(self, 469), 0)) {
        SetInt(Var(self, 469), 1);
        SetPlayer(vrt::kVarPersistent, 0);
        WriteCheckpoint();
    }
    if (LtInt(Var(self, vrt::kVarImageIndex), 6)) OpenBy(self, 0.5);
    else SetInt(Var(self, 61), 30);
}

// The player moved by an integer 2 towards the pad's centre along one axis
// (its x or y keeps its integer or real kind).
void PullAxis(Self self, int32_t slot) {
    Tmp p = Field(Object<44>(), slot);
    Tmp low = Box(MinusInt(Var(self, slot), 2));
    Tmp high = Box(PlusInt(Var(self, slot), 2));
    if (Less(p, low)) Set(p, PlusInt(p, 2));
    if (Greater(p, high)) Set(p, MinusInt(p, 2));
}
// Strictly within 2 pixels of the pad's position along one axis.
bool Within2(Self self, int32_t slot) {
    Tmp p = Field(Object<44>(), slot);
    Tmp low = Box(MinusInt(Var(self, slot), 2));
    Tmp high = Box(PlusInt(Var(self, slot), 2));
    return Less(p, high) && Greater(p, low);
}

void RequestExit(Self self) {
    Tmp entryX = Field(Object<44>(), 137);
    Set(entryX, Var(self, 137));
    Tmp entryY = Field(Object<44>(), 138);
    Set(entryY, Var(self, 138));
    if (vrt::Builtin_abs(Var(self, 137).ToReal()) > 0 || vrt::Builtin_abs(Var(self, 138).ToReal()) > 0)
        SetPlayer(143, 1);
    Tmp ends = Field(Object<1>(), 151);
    SetInt(ends, 1);
    Tmp exit = Field(Object<1>(), 67);
    SetInt(exit, 1);
    Tmp target = Field(Object<1>(), 78);
    Set(target, Var(self, 78));
}

void Catch(Self self) {
    SetInt(Var(self, 303), 1);
    SetPlayer(74, 0);
    SetPlayer(91, 0);
    PullAxis(self, vrt::kVarX);
    PullAxis(self, vrt::kVarY);
    if (Within2(self, vrt::kVarX) && Within2(self, vrt::kVarY)) {
        SetInt(Var(self, 87), 1);
    } else {
        AddToPlayer(vrt::kVarImageIndex, 0.15);
        AddToPlayer(99, 0.4);
    }
    SetPlayer(vrt::kVarPersistent, 1);
    if (GtInt(Var(self, 328), 0)) {
        CountDown(self, 328);
        return;
    }
    Close(self);
    Tmp exit = Field(Object<1>(), 67);
    if (EqInt(exit, 0)) RequestExit(self);
}

void Exit(Self self, Self other) {
    if (!Touching(self, other)) {
        const double d = vrt::Builtin_point_distance(X(self), Y(self), PlayerX(), PlayerY());
        if (d < 96) {
            if (GtInt(Var(self, 61), 0)) CountDown(self, 61);
            else Open(self);
        } else {
            Close(self);
            SetInt(Var(self, 61), 10);
        }
    }
    if (Touching(self, other)) Catch(self);
}

}  // namespace

namespace handlers {

void Object321_Step(Self self, Self other) {
    Set(Var(self, vrt::kVarMaskIndex), Sprite<349>());
    SetInt(Var(self, 303), 0);
    if (InRoom(Room<91>())) Checkpoint(self, other);
    else Exit(self, other);
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) Set(Var(self, vrt::kVarMaskIndex), Var(self, vrt::kVarSpriteIndex));
    else Set(Var(self, vrt::kVarMaskIndex), Sprite<351>());
}

}  // namespace handlers
}  // namespace vgame
