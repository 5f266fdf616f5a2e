// The pause road: the capture (the level room kept and remembered, the screen
// picture, room 68) once the level is fully faded in, the same for every
// level controller when the window loses the focus, the pause menu's confirm;
// and each level's target score found by its localised name.
#include "vgame/ControllerActions.h"
#include "vgame/CreationCode.h"
#include "vgame/LevelFlow.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame {
namespace {

// The level names (localised texts) and their target scores, tested in this
// order; any other name gets the default.
struct TargetRow {
    int32_t text, score;
};
constexpr TargetRow kTargets[] = {{1270, 28000}, {1271, 18000}, {1272, 38000}, {1273, 47000},  {1274, 50000},
                                  {1275, 60000}, {1276, 34000}, {1277, 58000}, {1278, 70000},  {1279, 68000},
                                  {1280, 138000}, {1281, 74000}, {1283, 100000}, {1284, 74000}, {1286, 18000},
                                  {1287, 50000}};
constexpr int32_t kDefaultTarget = 40000;

}  // namespace

namespace scripts {

// The one body of the three capture scripts (the registry's B and C entries
// are copies of it).
void CapturePauseScreenshot(Self self, Self /*other*/, const Args& /*args*/) {
    if (!EqInt(Var(self, 67), 0)) return;
    if (!EqInt(Var(self, 64), 180)) return;
    EnterPauseRoom();
}

// With null self and other: only the with-loop's instances are touched.
void PauseGameOnFocusLost(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Exists(Object<1>())) return;
    WithObject(Object<1>(), self, [](Self s, Self caller) { RunScript(CapturePauseScreenshot, s, caller); });
}

void ListMenuConfirm(Self self, Self other, const Args& /*args*/) {
    if (!EqInt(Var(self, 63), 0)) return;
    if (EqInt(Var(self, 62), 0) && EqInt(Var(self, 67), 0)) {
        SetInt(Global(622), 1);
        if (GeInt(Var(self, 257), 1)) SetInt(Var(self, 79), 0);
    }
    if (EqInt(Var(self, 62), 1)) {
        SetInt(Var(self, 79), 2);
        SetInt(Var(self, 63), 1);
    }
    if (EqInt(Var(self, 62), 2)) {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::ResetGameForMenu(&me.handle(), &them.handle());
    }
    if (EqInt(Var(self, 62), 3) && EqInt(Var(self, 79), 1)) SetInt(Var(self, 67), 1);
    controls::Play(Sound<76>());
}

void GetLevelTargetScore(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Tmp name = Text(vrt::Builtin_string_upper(vrt::StringOf(Global(100))));
    for (const TargetRow& row : kTargets) {
        Tmp text;
        MakeText(text.handle(), row.text);
        if (text.handle().IsEmpty()) continue;
        if (Equal(name, text)) {
            Return(result, Int(row.score));
            return;
        }
    }
    Return(result, Int(kDefaultTarget));
}

}  // namespace scripts
}  // namespace vgame
