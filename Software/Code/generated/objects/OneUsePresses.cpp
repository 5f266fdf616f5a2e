// Objects 241-301: the pictures with creates of their own (242, 244, 258,
// 262, 278, 289), the replaceable 260 (a press with the carrier behind it
// leaves an object 542), the one-use presses 271, 277, 283 and 292 (the
// carrier 32 pixels away in the object's own direction: a dialogue, once),
// object 293's drops along the view's top edge, the decorations 296 and
// 297, the knock-down cycle of 298 and 299, and the figure 301's press.
#include "FamilySetUp.h"
#include "PropSetUp.h"

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object242_Create(Self self, Self other);
void Object244_Create(Self self, Self other);
void Object258_Create(Self self, Self other);
void Object260_Create(Self self, Self other);
void Object260_Mouse54(Self self, Self other);
void Object262_Create(Self self, Self other);
void Object271_Mouse54(Self self, Self other);
void Object277_Mouse54(Self self, Self other);
void Object278_Create(Self self, Self other);
void Object283_Mouse54(Self self, Self other);
void Object289_Create(Self self, Self other);
void Object292_Create(Self self, Self other);
void Object292_Mouse54(Self self, Self other);
void Object292_AnimationEnd(Self self, Self other);
void Object293_Create(Self self, Self other);
void Object296_Create(Self self, Self other);
void Object297_Create(Self self, Self other);
void Object298_Create(Self self, Self other);
void Object298_Collision29(Self self, Self other);
void Object298_AnimationEnd(Self self, Self other);
void Object299_Create(Self self, Self other);
void Object299_AnimationEnd(Self self, Self other);
void Object301_Create(Self self, Self other);
void Object301_Mouse53(Self self, Self other);

}  // namespace handlers

namespace {

using props::Play;

int32_t FloorRandom(double n) { return static_cast<int32_t>(vrt::Builtin_floor(Random(n))); }

// The one-use press: a player figure 67 in the room, not used yet, and the
// carrier 32 pixels from self along `d`: the carrier's frame and flag
// cleared, frame 1, a dialogue, used.
void UseOnce(Self self, Self other, double d) {
    if (!Exists(Object<67>())) return;
    if (EqInt(Var(self, 107), 1)) return;
    if (!props::CarrierAt(self, other, 32, d)) return;
    props::QuietCarrier();
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    props::Speak(self, other, 0);
    SetInt(Var(self, 107), 1);
}

// The decorations' create: a frame below 9, a slow animation, one of two sprites.
void Decoration(Self self, const ConstantRef& a, const ConstantRef& b) {
    SetInt(Var(self, vrt::kVarImageIndex), FloorRandom(9));
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    Set(Var(self, vrt::kVarSpriteIndex), Choose(2) == 0 ? a : b);
}

}  // namespace

namespace handlers {

void Object242_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageIndex), FloorRandom(12));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAlpha), 0.5);
}

void Object244_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), FloorRandom(4));
    if (vrt::Builtin_round(Random(1)) != 0) SetInt(Var(self, vrt::kVarImageIndex), 0);
}

void Object258_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), FloorRandom(4));
}

void Object260_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 43), 45);
    SetInt(Var(self, 267), vrt::Builtin_round(Random(1)));
    SetInt(Var(self, 79), 0);
    props::ResetOnPad(self, other);
}

// The carrier 12 pixels behind self (against its variable 43): self goes,
// an object 542 takes its place.
void Object260_Mouse54(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    if (EqInt(Var(self, 79), 0)) return;
    double a = 0;
    {
        Tmp facing = Field(Object<44>(), 43);
        a = facing->ToReal();
    }
    if (!props::CarrierAt(self, other, -12, a)) return;
    Destroy(self);
    SetInt(Global(680), 1);
    CreateAt(X(self), Y(self), Object<542>());
    Play(Sound<9>());
}

void Object262_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), static_cast<int32_t>(vrt::Builtin_floor(100)));
}

void Object271_Mouse54(Self self, Self other) { UseOnce(self, other, 90); }
void Object277_Mouse54(Self self, Self other) { UseOnce(self, other, 270); }
void Object283_Mouse54(Self self, Self other) { UseOnce(self, other, 0); }
void Object292_Mouse54(Self self, Self other) { UseOnce(self, other, 270); }

void Object278_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageIndex), FloorRandom(12));
    SetReal(Var(self, vrt::kVarImageAngle), Random(6) - 3);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object289_Create(Self self, Self) {
    SetInt(Var(self, 65), 0);
    SetInt(Var(self, 215), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
}

void Object292_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 107), 0);
    SetInt(Var(self, 406), 0);
}

void Object292_AnimationEnd(Self self, Self) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1277>())) Set(Var(self, vrt::kVarSpriteIndex), Sprite<533>());
}

// Five drops (object 97, or 139 while global 165 is set) along the view's
// top edge, then the quarter-width positions and a random 0-5 for each.
void Object293_Create(Self self, Self) {
    SetInt(Var(self, 98), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 48), 0);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 0);
    const bool plain = EqInt(Global(165), 0);
    for (int k = 0; k < 5; ++k) {
        Tmp width = slice::View0(vrt::Builtins().view_wview);
        CreateAt(RandomOf(width), 0, plain ? Object<97>() : Object<139>());
    }
    SetInt(Var(self, 46), 0);
    for (int k = 0; k < 5; ++k) {
        {
            Tmp width = slice::View0(vrt::Builtins().view_wview);
            Tmp quarter = Box(OverInt(width, 4));
            Tmp at = Box(Times(quarter, Var(self, 46)));
            Tmp entry = Element(Var(self, 183), Var(self, 46));
            SetReal(entry, at->ToReal());
        }
        {
            const int32_t pick = FloorRandom(6);
            Tmp entry = Element(Var(self, 239), Var(self, 46));
            SetInt(entry, pick);
        }
        AddInt(Var(self, 46), 1);
    }
    SetInt(Var(self, 61), 240);
}

void Object296_Create(Self self, Self) { Decoration(self, Sprite<538>(), Sprite<537>()); }
void Object297_Create(Self self, Self) { Decoration(self, Sprite<540>(), Sprite<539>()); }

void Object298_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyInstanceState, self, other);
    RunScript(scripts::BuildMotionGridForRoom, self, other);
    family::StillAtRandomFrame(self);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    family::SpareHits(self);
    SetReal(Var(self, vrt::kVarDirection), Random(90));
    family::OwnPath(self, false);
    family::Alertness(self);
    family::Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 61), 5);
    SetInt(Var(self, 63), 0);
}

// Met by an item while the carrier exists: an object 299 slides away from
// the carrier with the first position (156, 152) and variables 92, 106;
// sprites 542 and 546 also drop an item.
void Object298_Collision29(Self self, Self) {
    if (!Exists(Object<44>())) return;
    Tmp made = CreateAt(X(self), Y(self), Object<299>());
    Set(Var(self, 42), made);
    if (Self n = InstanceOf(Var(self, 42))) {
        {
            Tmp cy = Field(Object<44>(), vrt::kVarY);
            Tmp cx = Field(Object<44>(), vrt::kVarX);
            SetReal(Var(n, vrt::kVarDirection), vrt::Builtin_point_direction(cx->ToReal(), cy->ToReal(), X(self), Y(self)));
        }
        SetInt(Var(n, vrt::kVarSpeed), 2);
        for (int32_t slot : {156, 152, 92, 106}) Set(Var(n, slot), Var(self, slot));
        Set(Var(n, vrt::kVarImageAngle), Var(n, vrt::kVarDirection));
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<542>()) || Equal(Var(self, vrt::kVarSpriteIndex), Sprite<546>())) {
        Tmp item = CreateAt(X(self), Y(self), Object<29>());
        Set(Var(self, 42), item);
        Self i = InstanceOf(Var(self, 42));
        if (i != nullptr) SetInt(Var(i, vrt::kVarImageIndex), 4);
        const double direction = Random(360);
        if (i != nullptr) {
            SetReal(Var(i, vrt::kVarDirection), direction);
            SetInt(Var(i, 49), 0);
        }
        const double speed = Random(2);
        if (i != nullptr) SetReal(Var(i, vrt::kVarSpeed), speed);
    }
    Play(Sound<12>());
    Destroy(self);
}

void Object298_AnimationEnd(Self self, Self) {
    SetInt(Var(self, 148), 0);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<546>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<542>());
        SetInt(Var(self, 148), 1);
    }
    if (EqInt(Var(self, 148), 1)) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Tmp flipped = Box(Negate(Var(self, vrt::kVarImageYScale)));
        Set(Var(self, vrt::kVarImageYScale), flipped);
    }
}

void Object299_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetReal(Var(self, 13), Random(120) + 100);
    SetInt(Var(self, 43), 0);
}

// Back on its feet: a new object 298 with sprite 544 and the first position,
// moved against solid things along the angle its own creation left.
void Object299_AnimationEnd(Self self, Self) {
    Tmp made = CreateAt(X(self), Y(self), Object<298>());
    Set(Var(self, 42), made);
    if (Self n = InstanceOf(Var(self, 42))) {
        Tmp back = Box(MinusInt(Var(self, vrt::kVarImageAngle), 180));
        Set(Var(n, 30), back);
        SetInt(Var(n, 63), -1);
        Set(Var(n, vrt::kVarSpriteIndex), Sprite<544>());
        Set(Var(n, 156), Var(self, 156));
        Set(Var(n, 152), Var(self, 152));
        MoveContactSolid(n, self, Var(n, vrt::kVarImageAngle).ToReal(), 16);
    }
    Destroy(self);
}

void Object301_Create(Self self, Self other) {
    SetInt(Var(self, 101), 0);
    SetInt(Var(self, 95), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    RunScript(scripts::ClearSequenceTables, self, other);
    {
        Tmp sprite = Share(Sprite<381>().handle());
        RunScript(scripts::FillSequenceTables, self, other, sprite);
    }
    SetInt(Var(self, 49), 0);
    Set(Var(self, 58), Global(58));
    props::ResetOnPad(self, other);
    Tmp held = CallScript(scripts::CheckControllerRightTrigger, self, other);
    SetInt(Var(self, 154), Truth(held) ? 0 : 1);
}

// The figure's press on frame 0: the burst's sounds and puffs with its own
// shards (the first always, each next one while a fresh 1 + random(3)
// exceeds the count), then, once the target is 4, the close-range puffs.
void Object301_Mouse53(Self self, Self) {
    if (EqInt(Global(19), 1)) return;
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    if (!Equal(Var(self, 95), Var(self, 101))) return;
    if (!LtInt(Var(self, 95), 4)) return;
    if (EqInt(Var(self, 95), 0)) SetInt(Var(self, 95), 4);
    AddInt(Var(self, 101), 1);
    SetInt(Var(self, vrt::kVarImageIndex), 7);
    Play(Sound<6>());
    Play(Sound<17>());
    SetInt(Global(70), 4);
    // Each further pass needs a draw above the count: four passes at most.
    for (int32_t k = 1;; ++k) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        const double a = Random(2);
        const double y = Y(self) + vrt::Builtin_lengthdir_y(18, angle - 1 + a);
        const double b = Random(2);
        const double x = X(self) + vrt::Builtin_lengthdir_x(18, angle - 1 + b);
        CreateAt(x, y, Object<32>());
        if (!(1 + Random(3) > k)) break;
    }
    BurstPuffs(self);
    if (!EqInt(Var(self, 95), 4)) return;
    SetInt(Global(70), 6);
    CloseRangePuffs(self);
}

}  // namespace handlers
}  // namespace vgame
