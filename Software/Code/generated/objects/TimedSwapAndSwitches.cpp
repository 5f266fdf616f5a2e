// Objects 302-345: the timed swap of the player figure (302: at room start
// the view near the carrier and the checkpoint, 40 steps later every figure
// 0 becomes a 67 with sprite 364, 100 steps after that back), the one sound
// of the 304s, the creates of 313, 320, 321, 324, 326, 327, 328 and 341 (its
// sprite by mask), the click that replaces 326 at y 528, the timer 327, the
// removal of 328 that has every object 310 save, and the gate 329 (pushed by
// the carrier's touch, opened by a click with the carrier just left of it).
#include "FamilySetUp.h"
#include "PropSetUp.h"

#include <cmath>

#include "vgame/Checkpoint.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object302_Alarm0(Self self, Self other);
void Object302_Alarm1(Self self, Self other);
void Object302_RoomStart(Self self, Self other);
void Object304_Alarm0(Self self, Self other);
void Object313_Create(Self self, Self other);
void Object320_Create(Self self, Self other);
void Object321_Create(Self self, Self other);
void Object324_Create(Self self, Self other);
void Object326_Create(Self self, Self other);
void Object326_Mouse53(Self self, Self other);
void Object327_Create(Self self, Self other);
void Object327_Alarm0(Self self, Self other);
void Object328_Create(Self self, Self other);
void Object328_Mouse54(Self self, Self other);
void Object329_Collision44(Self self, Self other);
void Object329_Mouse53(Self self, Self other);
void Object341_Create(Self self, Self other);

}  // namespace handlers

namespace {

using props::Play;
using props::SetAlarm;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

// The swap of every figure of `from` for one of `to` in its place: the new
// figure takes the sprite `sprite` gives (from the old figure), frame 0, the
// old figure's variable 43, variables 85 := 0, 72 := 1 and 58 := global 58;
// `flag72` also sets global 72. View 0 ends where it was.
template <typename SpriteOf>
void SwapFigures(Self self, const ConstantRef& from, const ConstantRef& to, SpriteOf sprite, bool flag72) {
    {
        Tmp vx = slice::View0(B().view_xview);
        Set(Var(self, 115), vx);
        Tmp vy = slice::View0(B().view_yview);
        Set(Var(self, 116), vy);
    }
    WithObject(from, self, [&](Self old, Self) {
        Tmp made = CreateAt(X(old), Y(old), to);
        Set(Var(old, 42), made);
        if (Self n = InstanceOf(Var(old, 42))) {
            Set(Var(n, vrt::kVarSpriteIndex), sprite(old));
            SetInt(Var(n, vrt::kVarImageIndex), 0);
            Set(Var(n, 43), Var(old, 43));
            SetInt(Var(n, 85), 0);
            SetInt(Var(n, 72), 1);
            Set(Var(n, 58), Global(58));
        }
        if (flag72) SetInt(Global(72), 1);
        Destroy(old);
    });
    Tmp vx = slice::View0(B().view_xview);
    Set(vx, Var(self, 115));
    Tmp vy = slice::View0(B().view_yview);
    Set(vy, Var(self, 116));
}

}  // namespace

namespace handlers {

// Once per instance, in the left half of the room while global 69 is set:
// visible as global 69, the 304s started, the view a fifth of the way from
// the carrier to the room's centre, tilted, and the checkpoint written with
// the carrier's variable 35 held at 0.
void Object302_RoomStart(Self self, Self) {
    if (EqInt(Var(self, 364), 1)) return;
    SetInt(Var(self, vrt::kVarVisible), 0);
    if (!LtReal(Var(self, vrt::kVarX), slice::RoomWidth() / 2)) return;
    Set(Var(self, vrt::kVarVisible), Global(69));
    if (!Truth(Var(self, vrt::kVarVisible))) return;
    if (!EqInt(Var(self, 364), 0)) return;
    SetInt(Var(self, 364), 1);
    SetInt(Global(69), 0);
    WithObject(Object<304>(), self, [](Self it, Self) {
        SetInt(Var(it, vrt::kVarVisible), 1);
        SetAlarm(it, 0, 90);
    });
    SetAlarm(self, 0, 40);
    WithObject(Object<44>(), self, [](Self it, Self) {
        const double cx = slice::RoomWidth() / 2, cy = slice::RoomHeight() / 2;
        SetReal(Var(it, 59), vrt::Builtin_point_distance(X(it), Y(it), cx, cy));
        SetReal(Var(it, 60), vrt::Builtin_point_direction(cx, cy, X(it), Y(it)));
        const double reach = Var(it, 59).ToReal() * 0.2, back = Var(it, 60).ToReal() - 180;
        Tmp vx = slice::View0(B().view_xview);
        SetReal(vx, X(it) + vrt::Builtin_lengthdir_x(reach, back) - slice::View0Real(B().view_wview) * 0.5);
        Tmp vy = slice::View0(B().view_yview);
        SetReal(vy, Y(it) + vrt::Builtin_lengthdir_y(reach, back) - slice::View0Real(B().view_hview) * 0.5);
        Tmp tilt = slice::View0(B().view_angle);
        SetReal(tilt, vrt::Builtin_lengthdir_y(Var(it, 59).ToReal() * 0.00625, Var(it, 60).ToReal() * 2));
    });
    WriteCheckpointHoldingPlayer(self);
}

void Object302_Alarm0(Self self, Self) {
    {
        Tmp hold = Field(Object<44>(), 35);
        if (EqInt(hold, 1)) {
            SetAlarm(self, 0, 2);
            return;
        }
    }
    SwapFigures(self, Object<0>(), Object<67>(), [](Self) { return Sprite<364>(); }, false);
    SetAlarm(self, 1, 100);
}

void Object302_Alarm1(Self self, Self) {
    SwapFigures(self, Object<67>(), Object<0>(), [](Self old) { return Box(Var(old, vrt::kVarSpriteIndex)); }, true);
}

void Object304_Alarm0(Self self, Self) {
    if (!EqInt(Var(self, 79), 0)) return;
    SetInt(Var(self, 79), 1);
    if (EqInt(Global(685), 0)) Play(Sound<41>());
    SetInt(Global(685), 1);
}

void Object313_Create(Self self, Self other) {
    SetReal(Var(self, 43), Random(1000));
    if (Truth(Global(630))) RunScript(scripts::CallFeatureHookY, self, other);
}

void Object320_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember320, self, other);
    family::StillAtRandomFrame(self);
    family::Walking(self);
    family::SpareHits(self);
    family::Alertness(self);
    family::Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    SetInt(Global(107), 0);
    SetInt(Global(651), -1234);
}

// The drift of half units by the placement angle; any other angle leaves
// variables 74 and 91 as they are.
void Object321_Create(Self self, Self) {
    SetInt(Var(self, 61), 80);
    SetInt(Var(self, 65), 0);
    ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
    if (EqInt(angle, 0)) {
        SetInt(Var(self, 74), 0);
        SetReal(Var(self, 91), 0.5);
    }
    if (EqInt(angle, 90)) {
        SetReal(Var(self, 74), 0.5);
        SetInt(Var(self, 91), 0);
    }
    if (EqInt(angle, 180)) {
        SetInt(Var(self, 74), 0);
        SetReal(Var(self, 91), -0.5);
    }
    if (EqInt(angle, 270)) {
        SetReal(Var(self, 74), -0.5);
        SetInt(Var(self, 91), 0);
    }
    SetInt(Var(self, 303), 0);
    SetInt(Var(self, 328), 15);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 469), 0);
}

void Object324_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageAngle), 180);
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
}

void Object326_Create(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 85), 1);
    RunScript(scripts::ClearSequenceTables, self, other);
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
}

void Object326_Mouse53(Self self, Self) {
    if (!EqInt(Var(self, vrt::kVarY), 528)) return;
    CreateAt(X(self), Y(self), Object<325>());
    Destroy(self);
}

void Object327_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetAlarm(self, 0, 100);
    SetInt(Var(self, 79), 0);
}

void Object327_Alarm0(Self self, Self) {
    SetInt(Var(self, 79), Truth(Var(self, 79)) ? 0 : 1);
    Tmp steps = Box(TimesInt(Var(self, 79), 100));
    Tmp two = Int(200);
    Tmp count = Box(Minus(two, steps));
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    Set(alarm, count);
}

void Object328_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
    props::ResetOnPad(self, other);
}

void Object328_Mouse54(Self self, Self other) {
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    Destroy(self);
    SetInt(Global(609), 0);
    Play(Sound<9>());
    WithObject(Object<310>(), self, [](Self it, Self) { SetAlarm(it, 1, 1); });
}

// The carrier's touch pushes the gate whether it is shut or not; a gate
// already swinging faster than 3.5 only keeps the touch.
void Object329_Collision44(Self self, Self other) {
    SetInt(Var(self, 141), 1);
    if (other == nullptr) return;
    const double swing = std::abs(Var(self, 57).ToReal());
    if (swing > 3.5) return;
    if (swing < 2) Play(Sound<13>());
    const bool below = Greater(Var(self, vrt::kVarY), Var(other, vrt::kVarY));
    if (below && Less(Var(other, vrt::kVarX), Var(self, vrt::kVarX))) {
        SetInt(Var(self, 57), 8);
        return;
    }
    if (below && Greater(Var(other, vrt::kVarX), Var(self, vrt::kVarX))) {
        SetInt(Var(self, 57), -8);
        return;
    }
    const double edge = X(self) + vrt::Builtin_lengthdir_x(32, Var(self, vrt::kVarImageAngle).ToReal() + 270);
    SetInt(Var(self, 57), LtReal(Var(other, vrt::kVarX), edge) ? 8 : -8);
}

// The opening: shut, the carrier touching 8 pixels to the left, the first
// carrier showing sprite 561, and global 609 clear.
void Object329_Mouse53(Self self, Self other) {
    if (!EqInt(Var(self, vrt::kVarSolid), 1)) return;
    if (!PlaceMeeting(self, other, X(self) - 8, Y(self), Object<44>().handle())) return;
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        if (!Equal(sprite, Sprite<561>())) return;
    }
    if (!EqInt(Global(609), 0)) return;
    {
        Tmp cx = Field(Object<44>(), vrt::kVarX);
        SetReal(cx, X(self) - 16);
        Tmp cy = Field(Object<44>(), vrt::kVarY);
        SetReal(cy, Y(self) + 16);
    }
    Play(Sound<65>());
    props::QuietCarrier(Sprite<583>());
    {
        Tmp facing = Field(Object<44>(), 43);
        SetInt(facing, 0);
    }
    SetInt(Var(self, vrt::kVarSolid), 0);
}

// The sprite shown for the mask of global 58 (sprite 275 for any other value).
void Object341_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Set(Var(self, 149), Sprite<275>());
    const ConstantRef sprites[] = {
        Sprite<275>(), Sprite<272>(), Sprite<270>(), Sprite<274>(),  Sprite<271>(),  Sprite<407>(),  Sprite<410>(),
        Sprite<404>(), Sprite<1093>(), Sprite<402>(), Sprite<400>(), Sprite<406>(), Sprite<408>(), Sprite<1096>(),
        Sprite<1097>(), Sprite<403>(), Sprite<273>(), Sprite<1098>(), Sprite<1095>(), Sprite<1091>(), Sprite<409>(),
        Sprite<1094>(), Sprite<405>(), Sprite<401>(), Sprite<731>(), Sprite<408>(), Sprite<1484>()};
    for (int32_t mask = 0; mask < 27; ++mask)
        if (EqInt(Global(58), mask)) Set(Var(self, 149), sprites[mask]);
    SetInt(Var(self, 488), 0);
}

}  // namespace handlers
}  // namespace vgame
