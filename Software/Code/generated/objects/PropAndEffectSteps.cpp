// The steps of the props and effects placed in the rooms: the sliding
// enemy-to-be (93) and the pickup item (94) that come to rest, the title
// card's scenery (97) and the drifting element (139) that wrap around, the
// level-control variant (98), the usable prop (133) and the video capture
// (136), the light that fades to its target (153), the puffing prop
// (156), the swing (173, the family's body), the shatterable object (179)
// and its two remains (180, 181).
#include "SwingingStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {
void Object93_Step(Self self, Self other);
void Object94_Step(Self self, Self other);
void Object97_Step(Self self, Self other);
void Object98_Step(Self self, Self other);
void Object133_Step(Self self, Self other);
void Object136_Step(Self self, Self other);
void Object139_Step(Self self, Self other);
void Object153_Step(Self self, Self other);
void Object156_Step(Self self, Self other);
void Object173_Step(Self self, Self other);
void Object179_Step(Self self, Self other);
void Object180_Step(Self self, Self other);
void Object181_Step(Self self, Self other);
}  // namespace handlers

namespace {

constexpr int32_t kFrameCount = 428;

// The remains' rule: a step of 0.2 frames while below the last frame
// (variable 428 - 1); one frame or a missing sprite (0 frames) never moves.
void PlayOnce(Self self) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    Tmp last = Box(MinusInt(Var(self, kFrameCount), 1));
    if (Less(frame, last)) AddReal(frame, 0.2);
}

// The drifters' frame by place: variable 65 := 9 - x x (1 / (room_width /
// 9)), 9 at the left edge and 0 at the right; the frame its rounding, held
// within 0 to 9.
void FrameByPlace(Self self) {
    SetReal(Var(self, 65), 9 - X(self) * (1 / (slice::RoomWidth() / 9)));
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    SetInt(frame, vrt::Builtin_round(Var(self, 65).ToReal()));
    if (LtInt(frame, 0)) SetInt(frame, 0);
    if (GtInt(frame, 9)) SetInt(frame, 9);
}

}  // namespace

namespace handlers {

void Object93_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    if (!PlaceFree(self, other, X(self), Y(self))) {
        MoveContactSolid(self, other, Var(self, vrt::kVarDirection).ToReal() - 180, 8);
        SetInt(Var(self, vrt::kVarSpeed), 0);
    }
    controls::Blockers(self, other, false);
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
        if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
        else SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
    }
}

void Object94_Step(Self self, Self other) {
    if (!PlaceFree(self, other, X(self), Y(self))) SetInt(Var(self, vrt::kVarSpeed), 0);
    {
        Tmp spun = Box(Times(Var(self, 267), Var(self, vrt::kVarSpeed)));
        Tmp turn = Box(TimesInt(spun, 3));
        Add(Var(self, vrt::kVarImageAngle), turn);
    }
    if (EqInt(Global(19), 1)) RunScript(scripts::DropItemAndTakeObject94, self, other);
}

void Object97_Step(Self self, Self other) {
    if (X(self) < -100) {
        Destroy(self);
        CreateAt(slice::RoomWidth() + 100, Y(self), Object<97>());
    }
    FrameByPlace(self);
    (void)other;
}

void Object98_Step(Self self, Self other) {
    if (!Exists(Object<6>()) && !Exists(Object<53>()) && !Exists(Object<22>())) SetInt(Global(69), 1);
    if (!EqInt(Global(175), 1)) return;
    Tmp button = Box(Global(600));
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, button);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    if (Truth(down)) SetInt(Var(self, 67), 1);
}

void Object133_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ShiftViewAndLaunchObject298OnButton, self, other);
    if (EqInt(Var(self, 79), 1) && LtInt(Var(self, vrt::kVarImageIndex), 3))
        AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}

void Object136_Step(Self self, Self other) { Tmp ignored = CallScript(scripts::CaptureVideoFrame, self, other); }

void Object139_Step(Self self, Self other) {
    if (X(self) > slice::RoomWidth() + 100) {
        Destroy(self);
        const double back = Random(60);
        CreateAt(-100 - back, Y(self), Object<139>());
    }
    FrameByPlace(self);
    (void)other;
}

void Object153_Step(Self self, Self other) {
    ScriptValueInterface& level = Var(self, 314);
    ScriptValueInterface& target = Var(self, 125);
    if (Less(level, target)) AddReal(level, 0.05);
    // A step that would pass the target adds and takes back 0.05.
    if (Greater(level, target)) SubReal(level, 0.05);
    (void)other;
}

void Object156_Step(Self self, Self other) {
    if (!EqReal(Var(self, vrt::kVarImageIndex), 23)) return;
    if (vrt::Builtin_round(Random(5)) != 2) return;
    const double a = Var(self, vrt::kVarImageAngle).ToReal();
    CreateAt(X(self) + vrt::Builtin_lengthdir_x(3, a), Y(self) + vrt::Builtin_lengthdir_y(3, a), Object<849>());
    (void)other;
}

void Object173_Step(Self self, Self other) { SwingingStep(self, other); }

void Object179_Step(Self self, Self other) {
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<8>().handle()) &&
        !PlaceMeeting(self, other, X(self), Y(self), Object<29>().handle()))
        return;
    for (const ConstantRef& piece : {Object<180>(), Object<181>()}) {
        Self remains = MakeInto42(self, X(self), Y(self), piece);
        if (remains != nullptr) Set(Var(remains, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    controls::Play(Choose(2) == 0 ? Sound<22>() : Sound<23>());
    SetInt(Global(70), 2);
    const double a = Var(self, vrt::kVarImageAngle).ToReal();
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 127), X(self) + vrt::Builtin_lengthdir_x(9, a) + vrt::Builtin_lengthdir_x(28, a - 90));
    SetReal(Var(self, 195), Y(self) + vrt::Builtin_lengthdir_y(9, a) + vrt::Builtin_lengthdir_y(28, a - 90));
    SetReal(Var(self, 74), vrt::Builtin_lengthdir_x(3.5, a + 90));
    SetReal(Var(self, 91), vrt::Builtin_lengthdir_y(3.5, a + 90));
    for (int k = 0; k < 16; ++k) {
        const double n = Var(self, 46).ToReal();
        Self debris = MakeInto42(self, Var(self, 127).ToReal() + n * Var(self, 74).ToReal(),
                                 Var(self, 195).ToReal() + n * Var(self, 91).ToReal(), Object<54>());
        if (debris != nullptr)
            SetReal(Var(debris, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(debris), Y(debris)));
        const double speed = Random(1) + 1;
        if (debris != nullptr) SetReal(Var(debris, vrt::kVarSpeed), speed);
        AddInt(Var(self, 46), 1);
    }
    Destroy(self);
}

void Object180_Step(Self self, Self) { PlayOnce(self); }
void Object181_Step(Self self, Self) { PlayOnce(self); }

}  // namespace handlers
}  // namespace vgame
