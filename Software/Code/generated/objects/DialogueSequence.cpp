// Object 225's step: the conversation's lines opened one after the other
// (40 steps first, 10 after each close), the speaking figure animated and
// followed by view 0 while a text box is open, and the level sent on to the
// next room once every line was shown.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"

namespace vgame::handlers {

void Object225_Step(Self self, Self other) {
    constexpr int32_t kCountdown = 13, kNextLine = 298, kLines = 394, kSpeaker = 487, kOffsetSwitch = 82;
    if (self == nullptr) return;
    if (!Exists(Object<68>())) {
        if (GtInt(Var(self, kCountdown), 0)) {
            SubInt(Var(self, kCountdown), 1);
            return;
        }
        SetInt(Var(self, kCountdown), 10);
        if (Less(Var(self, kNextLine), Var(self, kLines))) {
            Tmp line = Box(Var(self, kNextLine));
            RunScript(scripts::ShowDialogueLocalized, self, other, line);
            Tmp xs = Field(Object<1>(), vrt::kVarImageXScale);
            SetReal(xs, 1.5);
            Tmp ys = Field(Object<1>(), vrt::kVarImageYScale);
            SetReal(ys, 1.5);
            AddInt(Var(self, kNextLine), 1);
        } else {
            Tmp leave = Field(Object<1>(), 67);
            SetInt(leave, 1);
            Tmp mode = Field(Object<1>(), 151);
            SetInt(mode, 1);
            Tmp none;
            Tmp target = Field(Object<1>(), 78);
            target->AssignRoom(vrt::Builtin_room_next(CurrentRoom(none).GetRoom()));
        }
        return;
    }
    // The line already counted: object 344 speaks the lines 0, 2 and 4.
    const bool odd = vrt::Builtin_frac(0.5 * Var(self, kNextLine).ToReal()) > 0;
    Set(Var(self, kSpeaker), odd ? Object<344>() : Object<343>());
    WithValue(VarHandle(self, kSpeaker), self, [](Self figure, Self) {
        AddReal(Var(figure, vrt::kVarImageIndex), 0.1);
        SetInt(Var(figure, kOffsetSwitch), 0);
        FollowWithView0(figure, 88 * (1 - Var(figure, kOffsetSwitch).ToReal()));
    });
}

}  // namespace vgame::handlers
