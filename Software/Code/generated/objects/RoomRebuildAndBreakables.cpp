// Objects 189-197: the spinning dark piece 189, the take-over point 190 (a
// press over the figure 656 hands the room to an object 698 and a dialogue
// follows), the room rebuild of 191 and 192 under global 69, the breakable
// 193 (one hit changes its sprite once, two at once break it loose as an
// object 194 heading the mean of their directions) and the creates of 194 and
// 195.
#include "FamilySetUp.h"
#include "PropSetUp.h"

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace handlers {

void Object189_Create(Self self, Self other);
void Object190_Create(Self self, Self other);
void Object190_Alarm0(Self self, Self other);
void Object190_Mouse54(Self self, Self other);
void Object191_RoomStart(Self self, Self other);
void Object192_RoomStart(Self self, Self other);
void Object193_Create(Self self, Self other);
void Object193_Collision8(Self self, Self other);
void Object193_AnimationEnd(Self self, Self other);
void Object194_Create(Self self, Self other);
void Object195_Create(Self self, Self other);

}  // namespace handlers

using props::SetAlarm;

namespace handlers {

void Object189_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarFriction), Random(0.05) + 0.05);
    props::RandomSpin(self);
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageIndex), static_cast<int32_t>(vrt::Builtin_floor(Random(10000))));
    Var(self, vrt::kVarImageBlend).AssignColor(slice::Colour(vrt::Builtins().c_black));
}

void Object190_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 85), 1);
    SetInt(Var(self, 63), 0);
    props::ResetOnPad(self, other);
}

void Object190_Alarm0(Self self, Self other) {
    props::Speak(self, other, 2);
    SetInt(Var(self, 63), 1);
}

// The take-over: armed, no object 595, the figure 656 just above, and the
// first object-44 instance strictly between 6 and 18 pixels right of self.
void Object190_Mouse54(Self self, Self other) {
    if (EqInt(Var(self, 85), 0)) return;
    if (Exists(Object<595>())) return;
    if (!PlaceMeeting(self, other, X(self), Y(self) - 8, Object<656>().handle())) return;
    {
        Tmp px = Field(Object<44>(), vrt::kVarX);
        if (!(px->ToReal() > X(self) + 6 && px->ToReal() < X(self) + 18)) return;
    }
    WithObject(Object<44>(), self, [](Self it, Self) { Destroy(it); });
    CreateAt(X(self) + 12, Y(self) - 26, Object<698>());
    SetAlarm(self, 0, 120);
    SetInt(Var(self, 85), 0);
}

void Object191_RoomStart(Self self, Self) {
    if (!EqInt(Global(69), 1)) return;
    Tmp made = CreateAt(X(self), Y(self), Object<426>());
    Set(Var(self, 42), made);
    if (Self n = InstanceOf(Var(self, 42))) {
        Set(Var(n, vrt::kVarSpriteIndex), Var(self, vrt::kVarSpriteIndex));
        SetInt(Var(n, vrt::kVarImageSpeed), 0);
        SetInt(Var(n, vrt::kVarImageIndex), 1);
    }
    Destroy(self);
}

// The rebuild around self's position: the level control becomes object 69,
// the swinging objects left of x 80 are shut, the 191s show frame 1 and open,
// then 197, 193 and 841 are placed from the position self leaves behind.
void Object192_RoomStart(Self self, Self) {
    if (!EqInt(Global(69), 1)) return;
    WithObject(Object<1>(), self, [](Self it, Self) {
        CreateAt(X(it), Y(it), Object<69>());
        Destroy(it);
    });
    WithObject(Object<21>(), self, [](Self it, Self) {
        if (LtInt(Var(it, vrt::kVarX), 80)) {
            SetInt(Var(it, vrt::kVarSolid), 1);
            SetInt(Var(it, vrt::kVarImageAngle), 0);
        }
    });
    WithObject(Object<191>(), self, [](Self it, Self) {
        SetInt(Var(it, vrt::kVarImageIndex), 1);
        SetInt(Var(it, vrt::kVarSolid), 0);
    });
    SetReal(Global(31), X(self));
    SetReal(Global(32), Y(self));
    Destroy(self);  // deferred: x and y stay readable
    CreateAt(Global(31).ToReal(), Global(32).ToReal(), Object<197>());
    {
        Tmp gy = Box(PlusInt(Global(32), 16));
        Tmp gx = Box(PlusInt(Global(31), 8));
        CreateAt(gx->ToReal(), gy->ToReal(), Object<193>());
    }
    Tmp made = CreateAt(X(self) - 24, Y(self), Object<841>());
    Set(Var(self, 42), made);
    const double turn = Random(20) + 170;
    if (Self n = InstanceOf(Var(self, 42))) SetReal(Var(n, vrt::kVarImageAngle), turn);
}

void Object193_Create(Self self, Self other) {
    family::StillAtRandomFrame(self);
    SetInt(Var(self, 88), 2);
    RunScript(scripts::BuildMotionGridForRoom, self, other);
    family::OwnPathIn(self, 122, true);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 30);
    SetInt(Var(self, 331), 0);
}

// Every shot touching self counts, not only other: each leaves a fragment,
// a spent one (variable 184 = 0) goes, and its direction adds to the sum in
// self's variable 432 (reached through global 42 inside the walk).
void Object193_Collision8(Self self, Self) {
    constexpr int32_t kHits = 68, kHeading = 432;
    SetInt(Var(self, 46), 0);
    SetInt(Var(self, kHits), 0);
    Set(Global(42), Var(self, vrt::kVarId));
    SetInt(Var(self, kHeading), 0);
    WithObject(Object<8>(), self, [](Self shot, Self caller) {
        if (!PlaceMeeting(shot, caller, X(shot), Y(shot), GlobalHandle(42))) return;
        Tmp made = CreateAt(X(shot), Y(shot), Object<18>());
        Set(Var(shot, 42), made);
        Self f = InstanceOf(Var(shot, 42));
        SetReal(Var(f, vrt::kVarDirection), Var(shot, vrt::kVarDirection).ToReal() - 170 + Random(10));
        SetInt(Var(f, vrt::kVarSpeed), 1);
        Set(Var(f, vrt::kVarImageAngle), Var(f, vrt::kVarDirection));
        SetReal(Var(f, vrt::kVarImageXScale), Random(0.2) + 0.8);
        Set(Var(f, vrt::kVarImageYScale), Var(f, vrt::kVarImageXScale));
        if (EqInt(Var(shot, 184), 0)) Destroy(shot);
        Tmp hits = Field(Global(42), kHits);
        AddInt(hits, 1);
        Tmp heading = Field(Global(42), kHeading);
        Add(heading, Var(shot, vrt::kVarDirection));
    });
    if (GtInt(Var(self, kHits), 0)) {
        Tmp one = Int(1);
        Tmp share = Box(Over(one, Var(self, kHits)));
        Tmp mean = Box(Times(Var(self, kHeading), share));
        SetReal(Var(self, kHeading), mean->ToReal());
    }
    if (GeInt(Var(self, kHits), 2)) {
        Tmp made = CreateAt(X(self), Y(self), Object<194>());
        Set(Var(self, 42), made);
        if (Self n = InstanceOf(Var(self, 42))) {
            Set(Var(n, vrt::kVarDirection), Var(self, kHeading));
            Set(Var(n, vrt::kVarImageAngle), Var(n, vrt::kVarDirection));
            SetInt(Var(n, vrt::kVarSpeed), 1);
            SetReal(Var(n, vrt::kVarFriction), 0.1);
            Tmp left = Box(MinusInt(Var(self, 88), 1));
            Set(Var(n, 88), left);
            if (LeInt(Var(self, 88), 1)) SetInt(Var(n, vrt::kVarImageIndex), 1);
            if (LeInt(Var(self, 88), 0)) {
                SetInt(Var(n, 473), 1);
                SetInt(Var(n, 61), 90);
            }
        }
        Destroy(self);
    } else if (EqInt(Var(self, 331), 0)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1435>());
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        SetInt(Var(self, 331), 1);
    }
}

void Object193_AnimationEnd(Self self, Self) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1433>())) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1434>());
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

void Object194_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, 61), 60);
    SetInt(Var(self, 473), 0);
}

void Object195_Create(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    props::LoadSequenceTables(self, other);
}

}  // namespace handlers
}  // namespace vgame
