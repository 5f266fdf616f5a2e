// Step handlers of the character who speaks once on approach (464: the level
// control replaced by object 69 for the conversation and put back at the
// speaker, the music ducked while any text box is up) and of the staged
// sequence that replaces object 67 by object 0 (493: four phases by sprite,
// each change holding object 1's counter at 10).
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object464_Step(Self self, Self other);
void Object493_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Target;

void SetView0(ValueHandle& array, ScriptValueInterface& value) {
    Tmp element = slice::View0(array);
    Set(element, value);
}
void KeepView0(ValueHandle& array, ScriptValueInterface& into) {
    Tmp element = slice::View0(array);
    Set(into, element);
}

// Variable 85 of every instance of object 326.
void CalmListeners(int32_t value) {
    WithObject(Object<326>(), nullptr, [&](Self s, Self) { SetInt(Var(s, 85), value); });
}

void StartConversation(Self self, Self other) {
    CalmListeners(0);
    WithObject(Object<1>(), self, [](Self level, Self) {
        Self stand = MakeInto42(level, X(level), Y(level), Object<69>());
        if (stand != nullptr) SetInt(Var(stand, 64), 180);
        Destroy(level);
    });
    Tmp speaker = Int(1);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, 63), 1);
    SetInt(Var(self, 61), 15);
}

void EndConversation(Self self) {
    SetInt(Var(self, 63), 2);
    CalmListeners(1);
    KeepView0(B().view_xview, Var(self, 115));
    KeepView0(B().view_yview, Var(self, 116));
    WithObject(Object<1>(), self, [](Self level, Self) { Destroy(level); });
    if (Self level = MakeInto42(self, X(self), Y(self), Object<1>())) {
        SetInt(Var(level, 104), 15);
        SetInt(Var(level, 64), 180);
    }
    SetView0(B().view_xview, Var(self, 115));
    SetView0(B().view_yview, Var(self, 116));
    SetInt(Var(self, 192), 1);
}

void Converse(Self self, Self other) {
    const double tx = Target(vrt::kVarX), ty = Target(vrt::kVarY);
    if (!(vrt::Builtin_point_distance(X(self), Y(self), tx, ty) < 80)) return;
    if (!(vrt::Builtin_point_direction(X(self), Y(self), tx, ty) < 15)) return;
    if (EqInt(Var(self, 63), 0)) StartConversation(self, other);
    if (!EqInt(Var(self, 63), 1) || Exists(Object<68>())) return;
    if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
    else EndConversation(self);
}

// The music factor falls to just under 0.35 while any text box is up (set
// every step then) and rises back to 1 or more once none is (not set at 1).
void DuckMusic(Self self) {
    ScriptValueInterface& factor = Var(self, 177);
    if (Exists(Object<68>())) {
        if (GtReal(factor, 0.35)) SubReal(factor, 0.01);
        vrt::Builtin_SetMusicVolume(factor.ToReal());
    } else if (LtInt(factor, 1)) {
        AddReal(factor, 0.05);
        vrt::Builtin_SetMusicVolume(factor.ToReal());
    }
}

// ------------------------------------------------------ staged sequence

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// Variable 210 of every instance of object 1: the next phase waits for it.
void HoldLevel() {
    WithObject(Object<1>(), nullptr, [](Self level, Self) { SetInt(Var(level, 210), 10); });
}

void BringTargetIn(Self self) {
    Tmp x = Box(PlusInt(Var(self, vrt::kVarX), 18));
    WithObject(Object<44>(), self, [&](Self t, Self) { Set(Var(t, vrt::kVarX), x); });
    Tmp y = Box(MinusInt(Var(self, vrt::kVarY), 18));
    WithObject(Object<44>(), self, [&](Self t, Self) { Set(Var(t, vrt::kVarY), y); });
}

// Whether a value just raised by 0.2 reached `threshold` in this step.
bool JustReached(ScriptValueInterface& v, int32_t threshold) {
    if (!GeInt(v, threshold)) return false;
    Tmp before = Box(MinusReal(v, 0.2));
    return LtInt(before, threshold);
}

void Spray(Self self) {
    if (vrt::Builtin_round(Random(1)) == 0) return;
    const double ry = Random(32);
    const double rx = Random(32);
    Self mote = MakeInto42(self, X(self) - 16 + rx, Y(self) - 16 + ry, Object<487>());
    SetReal(Var(mote, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(mote), Y(mote)));
    SetReal(Var(mote, vrt::kVarSpeed), Random(1.5));
}

void HandOver(Self self) {
    Spray(self);
    if (EqInt(Global(69), 0)) CreateAt(X(self), Y(self), Object<542>());
    WithObject(Object<44>(), self, [](Self t, Self) { SetInt(Var(t, 85), 1); });
    WithObject(Object<44>(), self, [](Self t, Self) { SetInt(Var(t, vrt::kVarVisible), 1); });
    SetInt(Global(69), 1);
    WithObject(Object<67>(), self, [](Self old, Self) {
        Destroy(old);
        KeepView0(B().view_xview, Var(old, 115));
        KeepView0(B().view_yview, Var(old, 116));
        Tmp made = CreateAt(X(old), Y(old), Object<0>());
        Set(Var(old, 42), made);
        SetView0(B().view_xview, Var(old, 115));
        SetView0(B().view_yview, Var(old, 116));
        Tmp flag = Field(Var(old, 42), 72);
        SetInt(flag, 1);
        SetInt(Global(72), 1);
    });
}

}  // namespace

namespace handlers {

void Object464_Step(Self self, Self other) {
    if (self == nullptr || !Exists(Object<44>())) return;
    if (EqInt(Var(self, 192), 0)) Converse(self, other);
    DuckMusic(self);
}

void Object493_Step(Self self, Self) {
    if (self == nullptr) return;
    {
        Tmp counter = Field(Object<1>(), 210);
        if (NeInt(counter, 0)) return;
    }
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (Shows(self, Sprite<934>())) {
        SetInt(frame, 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<935>());
        HoldLevel();
        return;
    }
    if (Shows(self, Sprite<935>())) {
        if (GtReal(frame, 8.5) && LtReal(frame, 8.8)) steps::PlaySound(Sound<35>());
        if (LtInt(frame, 11)) {
            AddReal(frame, 0.25);
            return;
        }
        HoldLevel();
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<851>());
        return;
    }
    if (Shows(self, Sprite<851>())) {
        ScriptValueInterface& overlay = Var(self, 65);
        if (LtInt(overlay, 18)) {
            AddReal(overlay, 0.2);
        } else {
            BringTargetIn(self);
            HoldLevel();
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<940>());
            SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
        }
        if (JustReached(overlay, 6)) steps::PlaySound(Sound<66>());
        if (JustReached(overlay, 10)) steps::PlaySound(Sound<66>());
        return;
    }
    if (Shows(self, Sprite<940>())) HandOver(self);
}

}  // namespace handlers
}  // namespace vgame
