// The rules the keyboard and the controller movement of the player objects
// share: the blocks that end a step (a menu, a text box, a held state of a
// persistent instance), the push towards the top speed, the friction of an
// axis and the bound around the room. The velocity lives in variables 89 and
// 90, the top speed in 103.
#pragma once

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame::movement {

// A menu (object 137) or a text box (object 68), or a held state (some object
// 164 with variable 303 at 1, recomputed into global 56) of a persistent
// instance: variable 87 := 1 and the step ends (true).
inline bool Blocked(Self self) {
    if (Exists(Object<137>()) || Exists(Object<68>())) {
        SetInt(Var(self, 87), 1);
        return true;
    }
    SetInt(Global(56), 0);
    WithObject(Object<164>(), self, [&](Self s, Self) {
        if (EqInt(Var(s, 303), 1)) SetInt(Global(56), 1);
    });
    if (EqInt(Var(self, vrt::kVarPersistent), 1) && EqInt(Global(56), 1)) {
        SetInt(Var(self, 87), 1);
        return true;
    }
    return false;
}

// One push of an axis towards -top or +top by 0.5, the limit tested before
// the step (so -3.2 becomes -3.7 under a top speed of 3.5).
inline void Push(Self self, int32_t axis, bool negative) {
    ScriptValueInterface& v = Var(self, axis);
    ScriptValueInterface& top = Var(self, 103);
    if (negative) {
        Tmp limit = Box(Negate(top));
        if (Greater(v, limit)) SubReal(v, 0.5);
        else Set(v, limit);
    } else {
        if (Less(v, top)) AddReal(v, 0.5);
        else Set(v, top);
    }
}

// Friction of an axis: the positive side compares with 0, the negative side
// with -step (0.3 goes to -0.2 before it stops).
inline void Friction(ScriptValueInterface& v, double step) {
    if (GtInt(v, 0)) SubReal(v, step);
    else if (LtReal(v, -step)) AddReal(v, step);
    else SetInt(v, 0);
}

// The bound 64 pixels around the room.
inline void ClampToRoom(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    ScriptValueInterface& x = Var(self, vrt::kVarX);
    ScriptValueInterface& y = Var(self, vrt::kVarY);
    if (LtInt(x, -64)) SetInt(x, -64);
    if (Greater(x, Box(PlusInt(*g.room_width.value, 64)))) Set(x, Box(PlusInt(*g.room_width.value, 64)));
    if (LtInt(y, -64)) SetInt(y, -64);
    if (Greater(y, Box(PlusInt(*g.room_height.value, 64)))) Set(y, Box(PlusInt(*g.room_height.value, 64)));
}

// The walk counter (variable 99: 0 while standing, else it grows with the
// speed times variable 48), object 312's gauge (variable 164 up by 0.01 below
// 1), the walking frames for a sprite of set B, and the facing (variable 121).
inline void WalkAndFace(Self self, Self other) {
    auto speed = [self] {
        return vrt::Builtin_abs(Var(self, 89).ToReal()) + vrt::Builtin_abs(Var(self, 90).ToReal());
    };
    if (EqInt(Var(self, 89), 0) && EqInt(Var(self, 90), 0)) {
        SetInt(Var(self, 99), 0);
    } else {
        AddReal(Var(self, 99), 0.1 * speed() * Var(self, 48).ToReal());
        WithObject(Object<312>(), self, [&](Self s, Self) {
            if (LtInt(Var(s, 164), 1)) AddReal(Var(s, 164), 0.01);
        });
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetB, self, other, sprite);
        if (Truth(inSet)) AddReal(Var(self, vrt::kVarImageIndex), 0.05 * speed());
    }
    SetReal(Var(self, 121), vrt::Builtin_point_direction(0, 0, Var(self, 89).ToReal(), Var(self, 90).ToReal()));
}

}  // namespace vgame::movement
