// The player character (object 0): creation, the alarm that turns it into a
// body when it stands outside object 95, room start and end (view set-up and
// the carried displacement), animation end, the mouse buttons and the two
// keys. The step and draw handlers live in their own files.
#include "PlayerEvents.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsInstances.h"

namespace vgame {
namespace handlers {

// Object 0's events pass mostly to shared procedures and scripts; what is decided here is their
// order and their guards. Global 19 at 1 switches off all three mouse handlers. Variable 193 links
// two of them: the held handler counts steps in it, and the release handler reads it to tell a
// short press from a hold. In room 119 a left click beside a spot removes the object-44 figures
// instead of running the usual action.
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

// Variable 88 changes only while global 72 is 1 and global 58 is 9 or 21; otherwise it keeps its
// value.
void MaskSpareHits(Self self) {
    if (!EqInt(Global(72), 1)) return;
    if (EqInt(Global(58), 9)) SetInt(Var(self, 88), 1);
    if (EqInt(Global(58), 21)) SetInt(Var(self, 88), 2);
}

void RunStationSequence(Self station, Self /*player*/) {
    WithObject(Object<44>(), station, [&](Self figure, Self) {
        if (Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<1>())) {
            SetInt(Var(figure, 87), 1);
        } else {
            // The item appears 8 pixels to the figure's right-hand side: with variable 43 at 90
            // (up), side is 0 and the item lies at X + 8.
            Tmp side = Box(MinusInt(Var(figure, 43), 90));
            const double ix = X(figure) + vrt::Builtin_lengthdir_x(8, side->ToReal());
            const double iy = Y(figure) + vrt::Builtin_lengthdir_y(8, side->ToReal());
            Tmp item = CreateAt(ix, iy, Object<29>());
            Set(Var(figure, 42), item);
            Self n = InstanceOf(item);
            // The sprite is read before it is replaced by sprite 1 below, because the item code
            // depends on it.
            Tmp sprite = Box(Var(figure, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, figure, station, sprite);
            // The throw fans about 20 degrees either side of that direction: variable 43 at 90
            // gives 20 down to -20. Both random draws happen even if no item instance was found,
            // so the random sequence advances equally.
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
    // Runs once after the walk, even when there was no figure to remove.
    player_events::FinishSpotTurnOver(station);
}

}  // namespace

namespace handlers {

void Object0_Create(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    player_events::StartFigure(self);
    MaskSpareHits(self);
    SetInt(Var(self, 242), 0);
    if (EqInt(Global(175), 1)) {
        Tmp replacement = CreateAt(X(self), Y(self), Object<43>());
        // No return follows, so the rest of the set-up still runs on the destroyed instance.
        Destroy(self);
    }
    player_events::FillFigureTables(self, other);
    // Repeated so that its value for variable 88 stands even if the table filling wrote to it.
    MaskSpareHits(self);
    if (!vrt::Builtin_variable_global_exists(20)) SetInt(Global(20), -1234);
    if (!vrt::Builtin_variable_local_exists(self, other, 207)) SetInt(Var(self, 207), 0);
    // A blocked starting place is swapped for the position in globals 612 and 613, which is not
    // tested in turn.
    if (!PlaceFree(self, other, X(self), Y(self))) {
        Set(Var(self, vrt::kVarX), Global(612));
        Set(Var(self, vrt::kVarY), Global(613));
    }
    RunScript(scripts::SetAngleForCurrentRoom, self, other);
}

void Object0_Alarm2(Self self, Self other) { player_events::LeaveBodyUnlessCovered(self, other); }

void Object0_RoomStart(Self self, Self /*other*/) { player_events::RoomStart(self, {true, false}); }

void Object0_RoomEnd(Self self, Self /*other*/) { player_events::RoomEnd(self); }

void Object0_AnimationEnd(Self self, Self other) { RunScript(scripts::HandleAnimationEndAction, self, other); }

void Object0_Mouse51(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) return;
    // Counting from 0, the first 20 held steps only raise the counter; the held action starts on
    // step 21 and repeats each step.
    if (LtInt(Var(self, kHoldCounter), kHoldSteps)) {
        AddInt(Var(self, kHoldCounter), 1);
        return;
    }
    RunScript(scripts::HandleRightButtonHeldAction, self, other);
}

void Object0_Mouse57(Self self, Self other) {
    // A release after 5 steps runs the release action and clears the counter. At 20 the press
    // counts as a hold, and neither happens here.
    if (EqInt(Global(kControlScheme), 1) || !LtInt(Var(self, kHoldCounter), kHoldSteps)) return;
    RunScript(scripts::HandleRightReleasedAction, self, other);
    SetInt(Var(self, kHoldCounter), 0);
}

// Key 17 is Control; each press flips variable 233 between 0 and 1.
void Object0_KeyPress17(Self self, Self /*other*/) { SetInt(Var(self, 233), Truth(Var(self, 233)) ? 0 : 1); }

void Object0_KeyPress32(Self self, Self other) { RunScript(scripts::HandleSpaceKeyActionMain, self, other); }

void Object0_Mouse50(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) return;
    if (!InRoom(Room<119>())) {
        RunScript(scripts::HandleLeftButtonAction, self, other);
        return;
    }
    Self station = player_events::FindSpotBesidePlayer(self);
    // With no spot beside the player, room 119 behaves like the others.
    if (station == nullptr) {
        RunScript(scripts::HandleLeftButtonAction, self, other);
        return;
    }
    RunStationSequence(station, self);
}

}  // namespace handlers
}  // namespace vgame
