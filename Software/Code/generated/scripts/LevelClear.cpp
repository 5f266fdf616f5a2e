// The level-clear rule the level control runs every step: a room is clear
// when its enemies are gone; single-room levels then end, the rooms of the
// multi-room levels raise their own flag and the level ends once every flag
// of its rooms is up. Rooms 23, 56, 119 and 124 add conditions of their own.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace {

bool EnemiesGone() { return !Exists(Object<6>()) && !Exists(Object<22>()) && !Exists(Object<658>()); }

// Object 182 at self's position and global 69 := 1, once: only while 69 is 0
// and no projectile of object 25 is in flight.
void EndLevel(Self self, bool createMarker) {
    if (!EqInt(Global(69), 0) || Exists(Object<25>())) return;
    if (createMarker) CreateAt(X(self), Y(self), Object<182>());
    SetInt(Global(69), 1);
}

// The part sum of the level's flags, by the value model's addition: three
// flags (589, 592, 598) or four (and 255).
bool PartsDone(bool four) {
    Tmp sum = Box(Plus(Global(589), Global(592)));
    Tmp three = Box(Plus(sum, Global(598)));
    if (!four) return EqInt(three, 3);
    Tmp all = Box(Plus(three, Global(255)));
    return EqInt(all, 4);
}

// Every object-170 instance whose variable 78 holds the room before the
// current one shows sprite 411 when the tested flag was 0, else 420.
void MarkDoors(Self self, int32_t testedFlag) {
    const bool wasZero = EqInt(Global(testedFlag), 0);
    Tmp none;
    Tmp previous = Undefined();
    previous->AssignRoom(vrt::Builtin_room_previous(CurrentRoom(none).GetRoom()));
    WithObject(Object<170>(), self, [&](Self door, Self) {
        if (Equal(Var(door, 78), previous)) Set(Var(door, 50), wasZero ? Sprite<411>() : Sprite<420>());
    });
}

// Room 124: no object 217 left, its walls open, its sound loops start once
// per instance, and object 182 comes on every step its end conditions hold.
void Room124(Self self) {
    if (Exists(Object<217>())) return;
    WithObject(Object<31>(), self, [](Self wall, Self) {
        if (EqInt(Var(wall, vrt::kVarSolid), 1)) SetInt(Var(wall, vrt::kVarSolid), 0);
    });
    WithObject(Object<715>(), self, [](Self source, Self) {
        if (!EqInt(Var(source, 79), 0)) return;
        SetInt(Var(source, 79), 1);
        vrt::Builtin_sound_loop(Sound<38>().value().GetSound());
    });
    if (Exists(Object<581>())) return;
    Tmp started = Field(Object<715>(), 107);
    if (!EqInt(started, 1)) return;
    CreateAt(X(self), Y(self), Object<182>());
    SetInt(Global(69), 1);
}

struct PartRoom {
    ConstantRef room;
    int32_t ownFlag;
    bool fourParts;     // 589, 592, 598 and 255 (else the first three)
    bool createMarker;  // object 182 on completion
    int32_t doorFlag;   // the flag the door marking tests, 0 for none
    bool completes;     // room 63 only raises its flag
};

}  // namespace

namespace scripts {

void CheckLevelCleared(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Exists(Object<44>())) return;
    // Only one room is current, so the order of the room blocks only keeps
    // the rule's own listing.
    const ConstantRef plain[] = {Room<17>(), Room<65>(), Room<148>(), Room<53>(),
                                 Room<20>(), Room<22>(), Room<32>(),  Room<49>()};
    for (const ConstantRef& room : plain) {
        if (InRoom(room) && EnemiesGone()) EndLevel(self, true);
    }
    if (InRoom(Room<23>())) {
        Tmp done = Field(Object<133>(), 79);
        if (EqInt(done, 1) && !Exists(Object<6>())) EndLevel(self, true);
    }
    if (InRoom(Room<119>()) && EnemiesGone()) {
        Tmp shown = Field(Object<469>(), vrt::kVarSpriteIndex);
        if (Equal(shown, Sprite<818>()) || Equal(shown, Sprite<858>())) EndLevel(self, true);
    }
    if (InRoom(Room<124>())) Room124(self);
    if (InRoom(Room<56>()) && !Exists(Object<6>()) && !Exists(Object<22>()) && !Exists(Object<260>()))
        EndLevel(self, true);

    const PartRoom parts[] = {
        {Room<34>(), 598, false, true, 0, true},  {Room<33>(), 589, false, true, 0, true},
        {Room<36>(), 592, false, true, 0, true},  {Room<45>(), 592, false, true, 0, true},
        {Room<46>(), 589, false, true, 0, true},  {Room<47>(), 598, false, true, 0, true},
        {Room<66>(), 592, true, false, 589, true}, {Room<64>(), 589, true, false, 598, true},
        {Room<35>(), 598, true, false, 255, true}, {Room<63>(), 255, true, false, 0, false},
        {Room<59>(), 592, true, true, 0, true},   {Room<48>(), 589, true, true, 0, true},
        {Room<57>(), 598, true, true, 0, true},   {Room<50>(), 255, true, true, 0, true},
    };
    for (const PartRoom& r : parts) {
        if (!InRoom(r.room)) continue;
        if (EnemiesGone()) {
            SetInt(Global(r.ownFlag), 1);
            if (r.doorFlag != 0) MarkDoors(self, r.doorFlag);
        }
        if (!r.completes) continue;
        if (PartsDone(r.fourParts)) EndLevel(self, r.createMarker);
    }
}

}  // namespace scripts
}  // namespace vgame
