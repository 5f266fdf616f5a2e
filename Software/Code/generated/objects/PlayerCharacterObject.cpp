// The player character (object 0): creation, the alarm that turns it into a
// body when it stands outside object 95, room start and end (view set-up and
// the carried displacement), animation end, the mouse buttons and the two
// keys. The step and draw handlers live in their own files.
#include "vgame/Constants.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsInstances.h"

namespace vgame {
namespace handlers {

void Object0_Create(Self self, Self other);
void Object0_Alarm2(Self self, Self other);
void Object0_RoomStart(Self self, Self other);
void Object0_RoomEnd(Self self, Self other);
void Object0_AnimationEnd(Self self, Self other);
void Object0_Mouse50(Self self, Self other);
void Object0_Mouse51(Self self, Self other);
void Object0_Mouse57(Self self, Self other);
void Object0_KeyPress17(Self self, Self other);
void Object0_KeyPress32(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kControlScheme = 19;
constexpr int32_t kHoldCounter = 193;
constexpr int32_t kHoldSteps = 20;

void MaskSpareHits(Self self) {
    if (!EqInt(Global(72), 1)) return;
    if (EqInt(Global(58), 9)) SetInt(Var(self, 88), 1);
    if (EqInt(Global(58), 21)) SetInt(Var(self, 88), 2);
}

// Hands view 0's position to every instance of the level control object.
void ShareViewWithLevelControl(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    WithObject(Object<1>(), self, [&](Self level, Self) {
        Tmp vx = View0(g.view_xview);
        Tmp vy = View0(g.view_yview);
        Set(Var(level, 286), vx);
        Set(Var(level, 287), vy);
    });
}

// The scripted moment of room 119: the object-11 instance at (480, 256)
// next to a player figure, searched in list order.
Self FindStationBesidePlayer(Self self) {
    Self found = nullptr;
    WithObject(Object<11>(), self, [&](Self station, Self) {
        if (!EqInt(Var(station, vrt::kVarX), 480) || !EqInt(Var(station, vrt::kVarY), 256)) return Flow::Next;
        if (Equal(Var(station, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(station, 87), 1);
            return Flow::Next;
        }
        if (PlaceMeeting(station, self, X(station) - 16, Y(station), Object<44>().handle())) {
            found = station;
            return Flow::Exit;
        }
        return Flow::Next;
    });
    return found;
}

void RunStationSequence(Self station, Self /*player*/) {
    WithObject(Object<44>(), station, [&](Self figure, Self) {
        if (Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<1>())) {
            SetInt(Var(figure, 87), 1);
        } else {
            Tmp side = Box(MinusInt(Var(figure, 43), 90));
            const double ix = X(figure) + vrt::Builtin_lengthdir_x(8, side->ToReal());
            const double iy = Y(figure) + vrt::Builtin_lengthdir_y(8, side->ToReal());
            Tmp item = CreateAt(ix, iy, Object<29>());
            Set(Var(figure, 42), item);
            Self n = InstanceOf(item);
            Tmp sprite = Box(Var(figure, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, figure, station, sprite);
            Tmp spread = Real(Random(40));
            Tmp turned = Box(MinusInt(Var(figure, 43), 70));
            Tmp direction = Box(Minus(turned, spread));
            Tmp pace = Real(Random(2));
            if (n != nullptr) {
                Set(Var(n, vrt::kVarImageIndex), code);
                Set(Var(n, vrt::kVarDirection), direction);
                Set(Var(n, vrt::kVarSpeed), Box(PlusInt(pace, 1)));
                Set(Var(n, 49), Var(figure, 49));
            }
            Set(Var(figure, vrt::kVarSpriteIndex), Sprite<1>());
        }
        Destroy(figure);
    });
    Tmp marker = CreateAt(X(station) - 6, Y(station) + 16, Object<324>());
    Set(Var(station, 42), marker);
    if (Self m = InstanceOf(marker)) {
        Set(Var(m, vrt::kVarSpriteIndex), Sprite<802>());
        SetInt(Var(m, vrt::kVarImageAngle), 0);
        RunScript(scripts::ClearSequenceTables, m, station);
        Tmp sprite = Box(Var(m, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, m, station, sprite);
    }
    Set(Var(station, vrt::kVarSpriteIndex), Sprite<575>());
    SetInt(Var(station, vrt::kVarImageIndex), 1);
    Tmp mirror = CreateAt(X(station) + 6, Y(station), Object<323>());
    Set(Var(station, 42), mirror);
    if (Self r = InstanceOf(mirror)) SetInt(Var(r, vrt::kVarImageXScale), -1);
    SetInt(Var(station, 13), 2);
}

}  // namespace

namespace handlers {

void Object0_Create(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    if (InRoom(Room<131>())) {
        SetInt(Global(58), 3);
        SetInt(Global(72), 1);
        SetInt(Global(69), 1);
    }
    SetInt(Global(635), 0);
    for (int32_t v : {29, 309, 43, 137, 138, 143, 80, 89, 90, 103}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 13), 20);
    for (int32_t v : {77, 121, 99}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1)));
    MaskSpareHits(self);
    SetInt(Var(self, 242), 0);
    if (EqInt(Global(175), 1)) {
        Tmp replacement = CreateAt(X(self), Y(self), Object<43>());
        Destroy(self);
    }
    RunScript(scripts::FillOffsetArray189, self, other);
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    SetInt(Var(self, 178), 0);
    SetInt(Var(self, 149), -1);
    Set(Var(self, 58), Global(58));
    Set(Var(self, 72), Global(72));
    for (int32_t v : {193, 523, 233}) SetInt(Var(self, v), 0);
    MaskSpareHits(self);
    if (!vrt::Builtin_variable_global_exists(20)) SetInt(Global(20), -1234);
    if (!vrt::Builtin_variable_local_exists(self, other, 207)) SetInt(Var(self, 207), 0);
    if (!PlaceFree(self, other, X(self), Y(self))) {
        Set(Var(self, vrt::kVarX), Global(612));
        Set(Var(self, vrt::kVarY), Global(613));
    }
    RunScript(scripts::SetAngleForCurrentRoom, self, other);
}

void Object0_Alarm2(Self self, Self other) {
    if (PlaceMeeting(self, other, X(self), Y(self), Object<95>().handle())) return;
    Tmp body = CreateAt(X(self), Y(self), Object<341>());
    Set(Var(self, 42), body);
    if (Self b = InstanceOf(body)) Set(Var(b, vrt::kVarImageAngle), Var(self, 43));
    Destroy(self);
}

void Object0_RoomStart(Self self, Self other) {
    SetInt(Var(self, 207), Exists(Object<6>()) ? 0 : 1);
    if (InRoom(Room<131>())) SetInt(Var(self, 207), 1);
    if (EqInt(Global(622), 1)) return;
    if (!Exists(Object<1>())) CreateAt(X(self), Y(self), Object<1>());
    if (!Exists(Object<23>())) CreateAt(X(self), Y(self), Object<23>());
    if (!Exists(Object<5>())) CreateAt(X(self), Y(self), Object<5>());
    vrt::BuiltinGlobals& g = vrt::Builtins();
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) {
        {
            Tmp vx = View0(g.view_xview);
            Set(vx, Var(self, 205));
            Tmp vy = View0(g.view_yview);
            Set(vy, Var(self, 206));
        }
        ShareViewWithLevelControl(self);
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 36);
        return;
    }
    TiltViewTowardsRoomCentre(self);
    ShareViewWithLevelControl(self);
}

void Object0_RoomEnd(Self self, Self /*other*/) {
    if (!EqInt(Var(self, vrt::kVarPersistent), 1) || !EqInt(Var(self, 143), 1)) return;
    SetInt(Var(self, 143), 0);
    Add(Var(self, vrt::kVarX), Var(self, 137));
    Add(Var(self, vrt::kVarY), Var(self, 138));
    Add(Var(self, 205), Var(self, 137));
    Add(Var(self, 206), Var(self, 138));
}

void Object0_AnimationEnd(Self self, Self other) { RunScript(scripts::HandleAnimationEndAction, self, other); }

void Object0_Mouse51(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) return;
    if (LtInt(Var(self, kHoldCounter), kHoldSteps)) {
        AddInt(Var(self, kHoldCounter), 1);
        return;
    }
    RunScript(scripts::HandleRightButtonHeldAction, self, other);
}

void Object0_Mouse57(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1) || !LtInt(Var(self, kHoldCounter), kHoldSteps)) return;
    RunScript(scripts::HandleRightReleasedAction, self, other);
    SetInt(Var(self, kHoldCounter), 0);
}

void Object0_KeyPress17(Self self, Self /*other*/) { SetInt(Var(self, 233), Truth(Var(self, 233)) ? 0 : 1); }

void Object0_KeyPress32(Self self, Self other) { RunScript(scripts::HandleSpaceKeyActionMain, self, other); }

void Object0_Mouse50(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) return;
    if (!InRoom(Room<119>())) {
        RunScript(scripts::HandleLeftButtonAction, self, other);
        return;
    }
    Self station = FindStationBesidePlayer(self);
    if (station == nullptr) {
        RunScript(scripts::HandleLeftButtonAction, self, other);
        return;
    }
    RunStationSequence(station, self);
}

}  // namespace handlers
}  // namespace vgame
