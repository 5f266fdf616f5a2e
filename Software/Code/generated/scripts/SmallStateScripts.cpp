// Small state scripts: the resets and set-ups run at fixed moments (a new
// game, an instance's creation), the level results of the results screen,
// the one-step changes their events make, and the game's empty scripts.
#include <initializer_list>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

constexpr int32_t kExitFlag = 67;
constexpr int32_t kCounter = 46;

void ZeroGlobals(std::initializer_list<int32_t> slots) {
    for (int32_t slot : slots) SetInt(Global(slot), 0);
}

}  // namespace

namespace scripts {

// Globals only: the runtime's reset for the menu runs it without an instance.
void ResetGameStateFlags(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    ZeroGlobals({591, 105, 576, 643, 582, 578, 669, 653, 654, 659});
    for (int32_t slot : {660, 670, 671, 672, 673, 616}) SetInt(Global(slot), 1);
    ZeroGlobals({130, 76, 304, 642, 587});
}

void ResetCommonInstanceVariables(Self self, Self /*other*/, const Args& /*args*/) {
    for (int32_t n : {153, 231, 232, 294, 295, 186, 171, 154, 548, 425, 307, 549, 306, 338, 550, 357}) {
        SetInt(Var(self, n), 0);
    }
}

void FillOffsetArray189(Self self, Self /*other*/, const Args& /*args*/) {
    uint32_t i = 0;
    for (int32_t offset : {-6, -7, -8, -7, -6, -5, -4, -5, -5}) {
        Tmp element = Element(Var(self, 189), i++);
        SetInt(element, offset);
    }
}

void ClearSequenceTables(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kCounter), 0);
    for (int pass = 0; pass < 32; ++pass) {
        Tmp first = Element(Var(self, 53), Var(self, kCounter));
        SetInt(first, 0);
        Tmp second = Element(Var(self, 52), Var(self, kCounter));
        SetInt(second, 0);
        AddInt(Var(self, kCounter), 1);
    }
}

// 500 points for every item-taken flag (global 667) of codes 0-34.
void AddItemScore(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kCounter), 0);
    for (int pass = 0; pass < 35; ++pass) {
        Tmp flag = Element(Global(667), Var(self, kCounter));
        Tmp points = Box(TimesInt(flag, 500));
        Add(Global(653), points);
        AddInt(Var(self, kCounter), 1);
    }
}

// Global 76 points at (global 579[i], global 580[i]): twice the whole
// distance of each from their mean point, the mean divided as integers when
// the sums and the count are integers.
void AddSpreadScore(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Tmp i = Int(0);
    Tmp sx = Int(0);
    Tmp sy = Int(0);
    Repeat([] () -> ScriptValueInterface& { return Global(76); },
           [&] {
               Tmp px = Element(Global(579), i);
               Add(sx, px);
               Tmp py = Element(Global(580), i);
               Add(sy, py);
               AddInt(i, 1);
           });
    DivideAssign(sx, Global(76));
    DivideAssign(sy, Global(76));
    SetInt(i, 0);
    Repeat([] () -> ScriptValueInterface& { return Global(76); },
           [&] {
               Tmp py = Element(Global(580), i);
               Tmp px = Element(Global(579), i);
               const double distance = vrt::Builtin_point_distance(sx->ToReal(), sy->ToReal(), px->ToReal(),
                                                                   py->ToReal());
               AddInt(Global(654), 2 * vrt::Builtin_floor(distance));
               AddInt(i, 1);
           });
}

void SetInstanceFlag67(Self self, Self /*other*/, const Args& /*args*/) { SetInt(Var(self, kExitFlag), 1); }

void SetFlag67WhenVar48Reached(Self self, Self /*other*/, const Args& /*args*/) {
    if (!LtInt(Var(self, 48), 1)) SetInt(Var(self, kExitFlag), 1);
}

void SetFlag67WhenVar358Set(Self self, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Var(self, 358), 1)) SetInt(Var(self, kExitFlag), 1);
}

void ResetScreenSprite(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1246>());
    SetInt(Var(self, kExitFlag), 1);
}

void SetFlag380(Self self, Self /*other*/, const Args& /*args*/) { SetInt(Var(self, 380), 1); }

void LowerVar204By8(Self self, Self /*other*/, const Args& /*args*/) {
    if (NeInt(Var(self, kExitFlag), 1) && GtInt(Var(self, 204), 8)) SubInt(Var(self, 204), 8);
}

void MoveVar244ToVar108(Self self, Self /*other*/, const Args& /*args*/) {
    WithObject(Object<798>(), self, [](Self piece, Self) {
        Set(Var(piece, 108), Var(piece, 244));
        SetInt(Var(piece, 244), 0);
    });
}

void DoNothing(Self /*self*/, Self /*other*/, const Args& /*args*/) {}

void DropTwoArguments(Self /*self*/, Self /*other*/, const Args& args) {
    Tmp first = Undefined();
    Set(first, args[0]);
    Tmp second = Undefined();
    Set(second, args[1]);
}

}  // namespace scripts
}  // namespace vgame
