// What the encounter figures (objects 298, 354, 361 and 364) share: the
// player handed over to a standing stand-in for a dialogue and back again
// after it, the level control swapped for its dialogue scene or made anew at
// the figure with view 0 kept where it was, and the rebound key that stands
// in for the letter R; the damage tick of the figures that count hits, and
// the burst of a struck figure.
#pragma once

#include "vgame/Constants.h"
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"
#include "vrt/Simulation.h"

namespace vgame::encounter {

// Every instance of `from` replaced by one of `to` at its place (into the
// replaced one's variable 42), held (variable 85 := 0) with the replaced one's
// sprite and variable 49; global 72 := 1 and the new one's variable 72 := 1.
inline void HandPlayerOver(Self self, const ConstantRef& from, const ConstantRef& to) {
    WithObject(from, self, [&](Self r, Self) {
        Self made = MakeInto42(r, X(r), Y(r), to);
        if (made != nullptr) {
            SetInt(Var(made, 85), 0);
            Set(Var(made, vrt::kVarSpriteIndex), Var(r, vrt::kVarSpriteIndex));
            Set(Var(made, 49), Var(r, 49));
        }
        SetInt(Global(72), 1);
        if (made != nullptr) SetInt(Var(made, 72), 1);
        Destroy(r);
    });
}

// How the players come back after a dialogue: the control flag they get, a
// fixed sprite (none: the replaced one's) and whether variable 72 takes
// global 72 (else 1).
struct BackAs {
    int32_t control;
    const ConstantRef* sprite;
    bool flagFromGlobal;
};

// Every instance of object 44 replaced by an object-0 player at its place
// (into its variable 42) with its variable 49, variable 58 := global 58.
inline void HandPlayersBack(Self self, const BackAs& as) {
    WithObject(Object<44>(), self, [&](Self r, Self) {
        if (Self made = MakeInto42(r, X(r), Y(r), Object<0>())) {
            SetInt(Var(made, 85), as.control);
            if (as.sprite != nullptr) {
                Set(Var(made, vrt::kVarSpriteIndex), *as.sprite);
            } else {
                Set(Var(made, vrt::kVarSpriteIndex), Var(r, vrt::kVarSpriteIndex));
            }
            Set(Var(made, 49), Var(r, 49));
            if (as.flagFromGlobal) {
                Set(Var(made, 72), Global(72));
            } else {
                SetInt(Var(made, 72), 1);
            }
            Set(Var(made, 58), Global(58));
        }
        Destroy(r);
    });
}

// Every level control (object 1) replaced by the dialogue scene (object 69)
// at its place with variable 64 := 180.
inline void LevelControlToScene(Self self) {
    WithObject(Object<1>(), self, [](Self q, Self) {
        if (Self scene = MakeInto42(q, X(q), Y(q), Object<69>())) SetInt(Var(scene, 64), 180);
        Destroy(q);
    });
}

// View 0's position kept in variables 115 and 116 while every level control
// is destroyed and a new one made at self (variable 104 := 15, 64 := 180).
inline void NewLevelControlKeepingView(Self self) {
    constexpr int32_t kSavedViewX = 115, kSavedViewY = 116;
    {
        Tmp vx = View0(vrt::Builtins().view_xview);
        Tmp vy = View0(vrt::Builtins().view_yview);
        Set(Var(self, kSavedViewX), vx);
        Set(Var(self, kSavedViewY), vy);
    }
    WithObject(Object<1>(), self, [](Self q, Self) { Destroy(q); });
    if (Self level = MakeInto42(self, X(self), Y(self), Object<1>())) {
        SetInt(Var(level, 104), 15);
        SetInt(Var(level, 64), 180);
    }
    Tmp vx = View0(vrt::Builtins().view_xview);
    Tmp vy = View0(vrt::Builtins().view_yview);
    Set(vx, Var(self, kSavedViewX));
    Set(vy, Var(self, kSavedViewY));
}

// A press of the key named by global 18's first character performs self's
// key-press event for R at once (other = self).
inline void ReboundKeyPressesR(Self self) {
    constexpr int32_t kKeyPress = 9;
    if (!vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(18))))) return;
    Tmp me = InstanceRef(self);
    vrt::Builtin_PerformEventOf(me.handle(), me.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
}

// A damage tick of a figure with hits (variable 167) and health (330): the
// pause to the next tick (variable 61) := 4 - hits, health less 1 + hits x
// 0.25, a spark (object 14, not kept) when round(random(4)) is 2. True when
// the figure dies of it: no health left or more than 6 hits.
inline bool DamageTick(Self self) {
    constexpr int32_t kHits = 167, kHealth = 330, kTickCountdown = 61;
    Tmp four = Int(4);
    Set(Var(self, kTickCountdown), Minus(four, Var(self, kHits)));
    Tmp quarter = Box(TimesReal(Var(self, kHits), 0.25));
    Tmp loss = Box(PlusInt(quarter, 1));
    Set(Var(self, kHealth), Minus(Var(self, kHealth), loss));
    if (vrt::Builtin_round(Random(4)) == 2) {
        const double ry = Random(16);
        const double rx = Random(16);
        Tmp made = CreateAt(X(self) - 8 + rx, Y(self) - 8 + ry, Object<14>());  // not kept
    }
    return LeInt(Var(self, kHealth), 0) || GtInt(Var(self, kHits), 6);
}

// The burst of a struck figure along its variable 71: 8 pieces of group 1,
// then group 2 while a fresh 2 + random(3) is above the pieces made so far
// (the count drawn before every piece, the first included: 2 to 5 pieces),
// then 4 of group 3.
inline void StruckBurst(Self self) {
    constexpr int32_t kHitDirection = 71;
    for (int k = 0; k < 8; ++k) burst::Pass(self, kHitDirection, 1);
    for (int k = 0; 2 + Random(3) > k; ++k) burst::Pass(self, kHitDirection, 2);  // k stops at 5 at most
    for (int k = 0; k < 4; ++k) burst::Pass(self, kHitDirection, 3);
}

}  // namespace vgame::encounter
