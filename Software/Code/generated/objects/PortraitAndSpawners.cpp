// Objects 813-834 with more than constants: the portrait dialogue box (814:
// 40 pages turned by clicks), the mask pickup (813), the player spawners (819,
// 823), the room-bound objects (821, 822, 825), the spinning piece (820), the
// fallen body that turns into object 649 (827) and the knockdown enemy's
// create (834).
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object813_Create(Self self, Self other);
void Object814_Create(Self self, Self other);
void Object814_Mouse53(Self self, Self other);
void Object819_RoomStart(Self self, Self other);
void Object820_Create(Self self, Self other);
void Object821_Create(Self self, Self other);
void Object822_Create(Self self, Self other);
void Object822_RoomEnd(Self self, Self other);
void Object823_Create(Self self, Self other);
void Object823_RoomStart(Self self, Self other);
void Object825_Create(Self self, Self other);
void Object827_Create(Self self, Self other);
void Object827_AnimationEnd(Self self, Self other);
void Object834_Create(Self self, Self other);

}  // namespace handlers

namespace {

// Works from the sprite the instance has at the time of the call, so a sprite set afterwards is
// not reflected in the tables.
void FillTables(Self self, Self other) {
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

// The portrait of each of the box's 40 pages.
ConstantRef PagePortrait(int page) {
    // One entry per page, with no range check, so the page must be 0 to 39. Page 2 holds 1 and
    // shows sprite 823; page 10 holds 3 and shows 1398; a 0 falls to the default, 374.
    static const int kIndex[40] = {0, 0, 1, 2, 0, 0, 0, 2, 1, 0, 3, 0, 0, 0, 0, 3, 4, 4, 3, 0,
                                   3, 4, 4, 3, 0, 4, 3, 3, 3, 4, 0, 0, 4, 3, 3, 4, 3, 0, 0, 0};
    switch (kIndex[page]) {
        case 1: return Sprite<823>();
        case 2: return Sprite<741>();
        case 3: return Sprite<1398>();
        case 4: return Sprite<1397>();
        default: return Sprite<374>();
    }
}

void SetText(ScriptValueInterface& target, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Set(target, text);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ portrait box

void Object814_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Runs before the assignments below, so the box's own starting values are the ones that
    // remain.
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    for (int32_t slot : {134, 43, 61, 110}) SetInt(Var(self, slot), 0);
    SetInt(Var(self, 104), 15);
    SetInt(Var(self, 438), 0);
    SetInt(Var(self, 439), 0);
    Set(Var(self, 65), Sprite<374>());
    SetInt(Var(self, 229), 0);
    SetInt(Var(self, 271), 0);
    for (uint32_t k = 0; k < 40; ++k) {
        {
            Tmp first = Element(Var(self, 44), k);
            // The two texts of a page have neighbouring ids: page 0 uses 1127 and 1128, page 39
            // uses 1205 and 1206.
            SetText(first, 1127 + 2 * static_cast<int32_t>(k));
        }
        {
            Tmp second = Element(Var(self, 45), k);
            SetText(second, 1128 + 2 * static_cast<int32_t>(k));
        }
        Tmp portrait = Element(Var(self, 124), k);
        Set(portrait, PagePortrait(static_cast<int>(k)));
    }
    // Index of the last page, one less than the 40 filled above. It has to change together with
    // the loop and the portrait table.
    SetInt(Var(self, 73), 39);
    Set(Var(self, 50), Sprite<1236>());
    SetInt(Var(self, 223), 0);
    SetInt(Var(self, 98), 0);
    SetInt(Var(self, 62), -1);
    SetInt(Var(self, 13), 0);
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
}

// AdvanceDialoguePageHandler: a click turns the page once the cooldown is
// out; on the last page it marks the dialogue finished.
void Object814_Mouse53(Self self, Self) {
    // An accepted click sets variable 13 to 2, and further clicks are ignored until it is back at
    // 0 or below.
    if (self == nullptr || EqInt(Global(19), 1) || GtInt(Var(self, 13), 0)) return;
    SetInt(Var(self, 13), 2);
    // Variable 98 is the current page. A click on page 38 moves to 39; a click on 39 leaves the
    // page alone and sets variable 271 instead.
    if (Less(Var(self, 98), Var(self, 73))) {
        Tmp current = Element(Var(self, 124), Var(self, 98));
        Tmp nextIndex = Box(PlusInt(Var(self, 98), 1));
        Tmp next = Element(Var(self, 124), nextIndex);
        // This test and the next together mean that the portraits differ. Going from page 1 to 2
        // changes 374 to 823 and sets variable 223; from page 0 to 1 both are 374 and it is left
        // as it was.
        if (Greater(current, next)) SetInt(Var(self, 223), 1);
        if (Less(current, next)) SetInt(Var(self, 223), 1);
        // Comes after the comparison, which needs the old page number.
        AddInt(Var(self, 98), 1);
    } else {
        SetInt(Var(self, 271), 1);
    }
}

// ------------------------------------------------------------ mask pickup

void Object813_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 43), 0);
    {
        // CollectMasks sets this flag under the same frame number, so a mask collected earlier
        // removes its pickup on creation.
        Tmp unlocked = Element(Global(147), Var(self, vrt::kVarImageIndex));
        if (EqInt(unlocked, 1)) Destroy(self);
    }
    // The pickup with frame 26 stays only if global 617 or global 581 is true.
    if (EqInt(Var(self, vrt::kVarImageIndex), 26) && !Truth(Global(617)) && !Truth(Global(581))) Destroy(self);
}

// ------------------------------------------------------------ spawners

void Object819_RoomStart(Self, Self) {
    // Object 0 is placed at a fixed point, and only if neither object 44 nor object 26 is present.
    if (!Exists(Object<44>()) && !Exists(Object<26>())) CreateAt(590, 528, Object<0>());
}

void Object823_RoomStart(Self, Self) {
    // Here object 44 alone prevents the spawn, and the figure created is object 67 instead of
    // object 0.
    if (!Exists(Object<44>())) CreateAt(190, 48, Object<67>());
}

void Object823_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 192), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Reads the collected flag of mask 22; the achievement is requested on creation whenever that
    // flag is 1.
    Tmp mask22 = Element(Global(147), 22u);
    if (EqInt(mask22, 1)) {
        Tmp name = Text(U"ACH_SEWER_ALLIGATOR");
        CallScript(scripts::UnlockAchievement, self, other, name);
    }
}

// ------------------------------------------------------------ room-bound objects

void Object820_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    const int32_t sign = vrt::Builtin_round(Random(1));
    const double magnitude = Random(8);
    // Turns the rounded 0 or 1 into -1 or 1, so the result lies between -8 and 8: sign 0 with
    // magnitude 5 gives -5.
    SetReal(Var(self, 217), (2 * sign - 1) * magnitude);
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object821_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 61), 5);
    SetInt(Var(self, vrt::kVarImageAngle), 90);
    SetInt(Var(self, 46), 0);
    // Variable 46 is the index itself, not just a counter: the loop clears elements 0 to 31 of
    // both arrays and leaves it at 32.
    for (int pass = 0; pass < 32; ++pass) {
        {
            Tmp e = Element(Var(self, 53), Var(self, 46));
            SetInt(e, 0);
        }
        {
            Tmp e = Element(Var(self, 52), Var(self, 46));
            SetInt(e, 0);
        }
        AddInt(Var(self, 46), 1);
    }
}

void Object822_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 61), 5);
    FillTables(self, other);
    // Only a player showing sprite 1411 or 134 drops an object 29, which starts at the player's
    // place and moves down to the right.
    WithObject(Object<0>(), self, [](Self player, Self) {
        if (!Equal(Var(player, vrt::kVarSpriteIndex), Sprite<1411>()) &&
            !Equal(Var(player, vrt::kVarSpriteIndex), Sprite<134>()))
            return;
        Tmp made = CreateAt(X(player), Y(player), Object<29>());
        Set(Var(player, 42), made);
        if (Self drop = InstanceOf(made)) {
            SetReal(Var(drop, vrt::kVarSpeed), 2.5);
            SetInt(Var(drop, vrt::kVarDirection), -45);
            SetInt(Var(drop, vrt::kVarImageIndex), 17);
            SetInt(Var(drop, 49), 0);
        }
    });
}

void Object822_RoomEnd(Self self, Self) {
    if (self == nullptr) return;
    // Clears variable 345 of the object 819 instances before this one removes itself, so it does
    // not outlast the room.
    WithObject(Object<819>(), self, [](Self spawner, Self) { SetInt(Var(spawner, 345), 0); });
    Destroy(self);
}

void Object825_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 61), 5);
    FillTables(self, other);
    // The same mask mode that WearMaskInRoom166 switches on; a figure of object 160 created while
    // it is 1 copies it.
    SetInt(Global(72), 1);
}

void Object827_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    // A random value from 100 up to 220.
    SetReal(Var(self, 13), Random(120) + 100);
}

void Object827_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    Tmp made = CreateAt(X(self), Y(self), Object<649>());
    Set(Var(self, 42), made);
    if (Self body = InstanceOf(made)) {
        // The factor is 1/90. Together with the next line it reverses the direction and snaps it
        // to a quarter turn: 100 gives -80 / 90, rounded to -1, so -90.
        const double reversed = (Var(self, 30).ToReal() - 180) * 0.011111111111111112;
        SetInt(Var(body, 30), vrt::Builtin_round(reversed) * 90);
        SetInt(Var(body, 51), 1);
    }
    // Needs variable 30 of the new body, so it follows the assignment above; it then moves the
    // body up to 16 px that way until it touches something solid.
    WithValue(VarHandle(self, 42), self, [](Self body, Self caller) {
        MoveContactSolid(body, caller, Var(body, 30).ToReal(), 16);
    });
    Destroy(self);
}

// ------------------------------------------------------------ knockdown enemy

void Object834_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Gives 1 to 4. The number is drawn even when the next line replaces it with 0.
    SetInt(Var(self, 88), vrt::Builtin_floor(Random(4)) + 1);
    if (EqInt(Global(58), 2)) SetInt(Var(self, 88), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    FillTables(self, other);
}

}  // namespace handlers
}  // namespace vgame
