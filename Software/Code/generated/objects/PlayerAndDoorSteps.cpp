// The steps of the player character of object 160 (controller scripts, the
// window probe, the animation sound, the re-bound movement keys, the look
// with its view movement and tilt, the walk into the next room) and of the
// room-exit door (object 164: its delay, opening and mask, the pull of the
// player into a cleared room's door and the exit request to object 1).
#include "PlayerStep.h"

#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {
void Object160_Step(Self self, Self other);
void Object164_Step(Self self, Self other);
}  // namespace handlers

namespace {

using player_step::IsSprite;

// Event type handed to Builtin_PerformEventOf by ForwardBoundKeys; the key code travels beside it
// as the event number.
constexpr int32_t kKeyboard = 5;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
// Global 19 at 1 selects the controller; any other value leaves the keyboard and mouse branches in
// charge.
bool PadScheme() { return EqInt(Global(19), 1); }

double View0Value(ValueHandle& array) {
    Tmp v = View0(array);
    return v->ToReal();
}

// ------------------------------------------------------ player character

void ControllerScripts(Self self, Self other) {
    if (PadScheme()) {
        RunScript(scripts::UpdateControllerMovementFixedSpeed, self, other);
        RunScript(scripts::HandleControllerInputObject160, self, other);
        // The direct variant's flag is element 0 of a built-in array that
        // nothing fills: it reads false, so only the clearing arm runs.
        if (Truth(Global(581))) SetInt(Var(self, 216), 0);
        return;
    }
    // Runs in the keyboard and mouse scheme alone, because the controller branch has returned.
    // Variable 456 is zeroed in each step without the right button down, so a value set during a
    // press lasts no longer than the press.
    if (!vrt::Builtin_mouse_check_button(2)) SetInt(Var(self, 456), 0);
}

void WindowProbe(Self self) {
    if (!IsSprite<332, 333, 334, 335, 336, 337, 338>(Var(self, vrt::kVarSpriteIndex))) return;
    // The order matters: Save must come before ProbeStep moves the instance, and Restore after
    // WindowTest has used the advanced position, so the probe does not become a real movement.
    player_step::Save(self);
    player_step::ProbeStep(self);
    player_step::Mark(self);
    player_step::WindowTest(self, 4);
    player_step::Restore(self);
}

void AnimationSound(Self self) {
    if (!IsSprite<1375, 1376, 1377, 1378, 1379, 1380>(Var(self, vrt::kVarSpriteIndex))) return;
    // Variable 467 is a latch: the sound plays in the first step that finds frame 3 or later with
    // the latch at 0. Testing for at least 3 also catches a fractional frame such as 3.2. Nothing
    // here resets the latch, so the sound stays silent until 467 is 0 again.
    if (!GeInt(Var(self, vrt::kVarImageIndex), 3) || !EqInt(Var(self, 467), 0)) return;
    SetInt(Var(self, 467), 1);
    controls::Play(Sound<35>());
}

void ForwardBoundKeys(Self self, Self other) {
    struct Binding {
        int32_t slot;
        const char32_t* letter;
    };
    static const Binding kBindings[] = {{14, U"W"}, {15, U"S"}, {16, U"A"}, {17, U"D"}};
    for (const Binding& b : kBindings) {
        if (!vrt::Builtin_keyboard_check(vrt::Builtin_ord(vrt::StringOf(Global(b.slot))))) continue;
        Tmp me = InstanceRef(self);
        // Other may be null here, and the event then receives an undefined value in its place.
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyboard, vrt::Builtin_ord(b.letter));
    }
}

// Decides whether this step looks ahead. Look reads variable 233 later in the same step, so this
// has to run first. Key 16 is shift.
void LookMode(Self self, Self other) {
    if (PadScheme()) {
        Tmp held = CallScript(scripts::IsControllerLeftShoulderHeld, self, other);
        Set(Var(self, 233), held);
        return;
    }
    SetInt(Var(self, 233), vrt::Builtin_keyboard_check(16) ? 1 : 0);
}

Tmp RightThumb(Self self, Self other, ValueScript axis) {
    Tmp pad = Int(0);
    return CallScript(axis, self, other, pad);
}

// A look offset held within +-half the view's size times the range.
void Clamp(ScriptValueInterface& v, double half) {
    if (GtReal(v, half)) SetReal(v, half);
    else if (LtReal(v, -half)) SetReal(v, -half);
}

// Leaves the look target, in room coordinates, in variables 115 and 116, where Look picks it up.
// Variable 48 is the range and must be set beforehand; the mouse branch does not use it.
void LookTarget(Self self, Self other) {
    const double range = Var(self, 48).ToReal();
    const double baseX = PlayerValue(vrt::kVarX), baseY = PlayerValue(vrt::kVarY);
    if (PadScheme() && Truth(Global(581))) {
        const double aim = Var(self, 150).ToReal();
        {
            Tmp sx = RightThumb(self, other, scripts::ControllerRightThumbX);
            // The stick reading is scaled to about -1 to 1 and then by the view's size, so the 24
            // pixels along variable 150 dominate: a reading of 16384 with a view 480 wide adds 0.5
            // x 0.5 = 0.25 pixels.
            SetReal(Var(self, 115), (sx->ToReal() / 32768) * (View0Value(B().view_wview) / 960) +
                                        vrt::Builtin_lengthdir_x(24, aim));
        }
        {
            Tmp sy = RightThumb(self, other, scripts::ControllerRightThumbY);
            // The stick term is subtracted because y grows downward in the room.
            SetReal(Var(self, 116), vrt::Builtin_lengthdir_y(24, aim) -
                                        (sy->ToReal() / 32768) * (View0Value(B().view_hview) / 544));
        }
        // Clamping has to precede adding the base, since the limits apply to the offset and not to
        // a room position. A view 480 wide allows 240 pixels either way at range 1 and 480 at
        // range 2.
        Clamp(Var(self, 115), View0Value(B().view_wview) * 0.5 * range);
        Clamp(Var(self, 116), View0Value(B().view_hview) * 0.5 * range);
        SetReal(Var(self, 115), baseX + Var(self, 115).ToReal());
        SetReal(Var(self, 116), baseY + Var(self, 116).ToReal());
    } else if (PadScheme()) {
        Tmp sx = RightThumb(self, other, scripts::ControllerRightThumbX);
        // No clamp is applied here; the factors set the reach. A full reading of 32767 gives about
        // 197 pixels across and 131 down or up at range 1.
        SetReal(Var(self, 115), baseX + sx->ToReal() * 0.006 * range);
        Tmp sy = RightThumb(self, other, scripts::ControllerRightThumbY);
        SetReal(Var(self, 116), baseY - sy->ToReal() * 0.004 * range);
    } else {
        const double mx = vrt::Builtin_window_mouse_get_x(), my = vrt::Builtin_window_mouse_get_y();
        const double ww = vrt::Builtin_window_get_width(), wh = vrt::Builtin_window_get_height();
        // Converts the pointer's distance from the window centre into view pixels. With a window
        // 960 wide, a view 480 wide and the pointer at 720, the target lies (720 - 480) x 0.5 =
        // 120 pixels to the right.
        SetReal(Var(self, 115), baseX + (mx - ww * 0.5) * (View0Value(B().view_wview) / ww));
        SetReal(Var(self, 116), baseY + (my - wh * 0.5) * (View0Value(B().view_hview) / wh));
    }
}

void Look(Self self, Self other) {
    const double cx = B().room_width.value->ToReal() / 2, cy = B().room_height.value->ToReal() / 2;
    if (Truth(Var(self, 233))) {
        SetInt(Var(self, 48), EqInt(Global(58), 7) ? 2 : 1);
        LookTarget(self, other);
        const double tx = Var(self, 115).ToReal(), ty = Var(self, 116).ToReal();
        if (!Truth(Global(581))) {
            player_step::CameraMove(self, tx, ty);
            return;
        }
        // The direct look centres the view on the target at once.
        Tmp vx = View0(B().view_xview), vy = View0(B().view_yview);
        const double vw = View0Value(B().view_wview), vh = View0Value(B().view_hview);
        // View 0 is stored by its top left corner, so half its size is added to get the centre,
        // and taken off again when the target is written back.
        const double fx = vx->ToReal() + vw / 2, fy = vy->ToReal() + vh / 2;
        // Distance and direction are recorded before the view moves; measured afterwards, the
        // distance would be 0.
        SetReal(Var(self, 80), vrt::Builtin_point_distance(fx, fy, tx, ty) * 0.1);
        SetReal(Var(self, 81), vrt::Builtin_point_direction(fx, fy, tx, ty));
        SetReal(vx, tx - vw / 2);
        SetReal(vy, ty - vh / 2);
        SetReal(Var(self, 59), vrt::Builtin_point_distance(X(self), Y(self), cx, cy));
        SetReal(Var(self, 60), vrt::Builtin_point_direction(cx, cy, X(self), Y(self)));
        Tmp angle = View0(B().view_angle);
        // Tilt grows with the distance from the room's centre, and doubling the angle makes it
        // vanish straight left, right, above and below. At 320 pixels and 45 degrees it is
        // lengthdir_y(2, 90) = -2 degrees.
        SetReal(angle, vrt::Builtin_lengthdir_y(Var(self, 59).ToReal() * 0.00625, Var(self, 60).ToReal() * 2));
        return;
    }
    // The goal: a fifth of the way from the character to the room's centre.
    player_step::CameraTowardCentre(self);
}

// -------------------------------------------------------- room-exit door

bool PlayerTouches(Self self, Self other) {
    // The result depends on the mask the door wears at the moment of the call; Object164_Step puts
    // on sprite 349 for this test.
    return PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
}

int32_t InstancesOf(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

bool RoomCleared() {
    // Counts cannot be negative, so a sum of 0 means that none of the six objects has an instance.
    return InstancesOf(Object<6>()) + InstancesOf(Object<22>()) + InstancesOf(Object<217>()) +
               InstancesOf(Object<260>()) + InstancesOf(Object<470>()) + InstancesOf(Object<581>()) ==
           0;
}

bool FirstShows(const ConstantRef& object, const ConstantRef& sprite) {
    Tmp shown = Field(object.value(), vrt::kVarSpriteIndex);
    return Equal(shown, sprite);
}

void MaskAndFrame(Self self) {
    // Variable 65 is both the opening progress and the frame shown. At 2.5 the door still collides
    // with its own sprite's shape; from 3 on it uses sprite 351.
    if (LtInt(Var(self, 65), 3)) Set(Var(self, vrt::kVarMaskIndex), Var(self, vrt::kVarSpriteIndex));
    else Set(Var(self, vrt::kVarMaskIndex), Sprite<351>());
    Set(Var(self, vrt::kVarImageIndex), Var(self, 65));
}

void AddToPlayer(int32_t slot, double amount) {
    Tmp v = Field(Object<44>(), slot);
    AddReal(v, amount);
}

// The cleared door holds the player: its motion stopped, pulled 2 pixels
// per axis towards the centre, walking (`pace` on variable 99) until
// centred, and carried into the next room.
void HoldPlayer(Self self, double pace) {
    // Object164_Step zeroes variable 303 at its start, so 1 marks a step in which the door holds
    // the player.
    SetInt(Var(self, 303), 1);
    for (int32_t v : {74, 91}) {
        Tmp motion = Field(Object<44>(), v);
        SetInt(motion, 0);
    }
    const double x = X(self), y = Y(self);
    // Each test reads the position afresh. With the door at x 100, a player at 105 goes to 103,
    // then 101, and then counts as centred on that axis.
    if (PlayerValue(vrt::kVarX) < x - 2) AddToPlayer(vrt::kVarX, 2);
    if (PlayerValue(vrt::kVarX) > x + 2) AddToPlayer(vrt::kVarX, -2);
    if (PlayerValue(vrt::kVarY) < y - 2) AddToPlayer(vrt::kVarY, 2);
    if (PlayerValue(vrt::kVarY) > y + 2) AddToPlayer(vrt::kVarY, -2);
    const double px = PlayerValue(vrt::kVarX), py = PlayerValue(vrt::kVarY);
    if (px < x + 2 && px > x - 2 && py > y - 2 && py < y + 2) {
        SetInt(Var(self, 87), 1);
    } else {
        AddToPlayer(vrt::kVarImageIndex, 0.15);
        AddToPlayer(99, pace);
    }
    Tmp carried = Field(Object<44>(), vrt::kVarPersistent);
    SetInt(carried, 1);
}

// The exit countdown: the delay, the door closing behind the player, then
// once (object 1 not yet changing rooms) the exit request.
void ExitCountdown(Self self) {
    // Runs only while the player is held. From 30, thirty calls use up the delay and the next one
    // goes on to the closing and the request. Stepping off the door refills the delay.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    if (GtInt(Var(self, 65), 0)) SubReal(Var(self, 65), 0.5);
    Tmp changing = Field(Object<1>(), 67);
    // Variable 67 of object 1 is the lock on the request: it is set to 1 below, so later calls
    // keep closing the door but do not ask again while it stays non-zero.
    if (!EqInt(changing, 0)) return;
    for (int32_t v : {137, 138}) {
        Tmp handed = Field(Object<44>(), v);
        Set(handed, Var(self, v));
    }
    // The absolute values let negative amounts count too; flag 143 is raised when either one is
    // non-zero.
    if (vrt::Builtin_abs(Var(self, 137).ToReal()) > 0 || vrt::Builtin_abs(Var(self, 138).ToReal()) > 0) {
        Tmp flag = Field(Object<44>(), 143);
        SetInt(flag, 1);
    }
    Tmp to = Field(Object<1>(), 151);
    SetInt(to, 1);
    SetInt(changing, 1);
    Tmp room = Field(Object<1>(), 78);
    Set(room, Var(self, 78));
}

// The room rules of rooms 118 and 119: false when the door must wait
// (the step leaves).
bool RoomRulesAllow(Self self) {
    if (InRoom(Room<118>())) {
        // Variable 56 is scratch space for the verdict: permission is assumed, and one matching
        // sprite withdraws it.
        SetInt(Var(self, 56), 1);
        if (FirstShows(Object<457>(), Sprite<795>()) || FirstShows(Object<457>(), Sprite<796>()) ||
            FirstShows(Object<458>(), Sprite<798>()) || FirstShows(Object<458>(), Sprite<799>()))
            SetInt(Var(self, 56), 0);
        if (EqInt(Var(self, 56), 0)) return false;
    }
    if (InRoom(Room<119>())) {
        SetInt(Var(self, 56), 1);
        if (FirstShows(Object<469>(), Sprite<816>()) || FirstShows(Object<469>(), Sprite<817>()))
            SetInt(Var(self, 56), 0);
        if (EqInt(Var(self, 56), 0)) return false;
    }
    return true;
}

// Steps 4 to 8 of the door; false when the step leaves without the mask
// and frame update.
bool DoorRules(Self self, Self other) {
    // With object 6 or 217 present, the door answers to touch alone: the delay runs out first,
    // then it opens by 0.5 a step, twelve steps from 0 to 6.
    if (Exists(Object<6>()) || Exists(Object<217>())) {
        if (PlayerTouches(self, other)) {
            if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
            else if (LtInt(Var(self, 65), 6)) AddReal(Var(self, 65), 0.5);
        }
        // Applied at once because a refusal by the room rules would skip the caller's update.
        MaskAndFrame(self);
    }
    if (!RoomRulesAllow(self)) return false;
    if (!RoomCleared()) return true;
    // A cleared room has no object 6 or 217, so the block above did not run and the touch is still
    // tested with mask 349.
    const bool touching = PlayerTouches(self, other);
    if (EqInt(Global(69), 0)) {
        if (!touching) {
            // Untouched, the door opens by itself, in about 30 steps from 0 to 6.
            if (LtInt(Var(self, 65), 6)) AddReal(Var(self, 65), 0.2);
            return true;
        }
        HoldPlayer(self, 0.4);
        ExitCountdown(self);
        return true;
    }
    if (!touching) return true;
    if (Exists(Object<95>()) || Exists(Object<633>())) {
        if (GtInt(Var(self, 61), 0)) {
            // While object 95 or 633 exists, a touch keeps the door shut until the delay ends and
            // then opens it; no exit is requested on this path.
            SetInt(Var(self, 65), 0);
            SubInt(Var(self, 61), 1);
        } else if (LtInt(Var(self, 65), 6)) {
            AddReal(Var(self, 65), 0.5);
        }
        return true;
    }
    HoldPlayer(self, 0.15);
    ExitCountdown(self);
    return true;
}

}  // namespace

namespace handlers {

void Object160_Step(Self self, Self other) {
    if (self == nullptr) return;
    ControllerScripts(self, other);
    WindowProbe(self);
    AnimationSound(self);
    SetInt(Global(56), 0);
    {
        Tmp copy = Field(Object<1>(), 238);
        Set(copy, Global(56));
    }
    ForwardBoundKeys(self, other);
    LookMode(self, other);
    Look(self, other);
    {
        // Recorded after Look, so variables 205 and 206 hold the corner this step's view movement
        // produced.
        Tmp vx = View0(B().view_xview);
        Set(Var(self, 205), vx);
        Tmp vy = View0(B().view_yview);
        Set(Var(self, 206), vy);
    }
    player_step::FadeOutDrift(self, other);
}

void Object164_Step(Self self, Self other) {
    if (self == nullptr) return;
    Set(Var(self, vrt::kVarMaskIndex), Sprite<349>());
    SetInt(Var(self, 303), 0);
    // The delay restarts at 30 whenever the player is off the door; a larger value is left alone.
    if (!PlayerTouches(self, other) && LtInt(Var(self, 61), 30)) SetInt(Var(self, 61), 30);
    if (InstancesOf(Object<0>()) + InstancesOf(Object<67>()) + InstancesOf(Object<589>()) + InstancesOf(Object<656>()) ==
        0) {
        Set(Var(self, vrt::kVarMaskIndex), Sprite<351>());
        return;
    }
    // A door with variable 82 at 0 stays inert and keeps mask 349 and its frame.
    if (EqInt(Var(self, 82), 0)) return;
    if (!DoorRules(self, other)) return;
    MaskAndFrame(self);
    SetInt(Var(self, 82), 1);
}

}  // namespace handlers
}  // namespace vgame
