// The controller layer: the game's objects read the joypad only through these
// scripts. Raw readers forward to the runtime's controller built-ins; the
// trigger tests honour the trigger layout (global 581); the rest combine a
// trigger with a bound button, read the right stick's dead zone and aim, and
// step the controller-driven menus. No script keeps state.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace {

// The two menu scripts answer 0 unless this global equals 1.
constexpr int32_t kControlScheme = 19;
constexpr int32_t kAimTarget = 20;
constexpr int32_t kAimPointY = 113;
constexpr int32_t kAimPointX = 118;
// Decides which physical input counts as a trigger: true means the analogue trigger value, false
// means buttons 9 (left) and 10 (right), with the analogue triggers then free for other actions.
constexpr int32_t kTriggerLayout = 581;
// Compared with raw axis values, so it must be in the same units as the stick readers return.
constexpr int32_t kDeadZone = 605;
// Holds a button number, not a mask; ButtonDown turns it into a mask on each call, so a changed
// binding works at once.
constexpr int32_t kLeftBoundButton = 606;
// A limit on the stick's distance from its centre, apart from the dead zone, which is tested on
// single axes.
constexpr int32_t kAimDeflection = 679;
constexpr int32_t kAimMode = 730;
constexpr int32_t kRightBoundButton = 757;

// Scripts return numbers, so a flag goes out as 1 or 0.
void ReturnFlag(ValueHandle& result, bool flag) { Return(result, Int(flag ? 1 : 0)); }

// "The button of N is down": ControllerButtonDown(0, GetControllerButtonMask(N)).
bool ButtonDown(Self self, Self other, ScriptValueInterface& number) {
    Tmp n = Box(number);
    // A number with no row in the button table gives no mask, and ControllerButtonDown is then
    // called with that undefined value.
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, n);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    // Any value other than 0 counts as down, not just 1.
    return NeInt(down, 0);
}
bool ButtonNumberDown(Self self, Self other, int32_t number) {
    Tmp n = Int(number);
    return ButtonDown(self, other, n);
}

// A trigger read with an undefined pad (joypad 0), tested above 100.
bool TriggerAbove100(ValueScript reader, Self self, Self other) {
    Tmp pad = Undefined();
    Tmp value = CallScript(reader, self, other, pad);
    // The limit is strict: 100 is not held, 101 is.
    return GtInt(value, 100);
}

bool ScriptTrue(ValueScript script, Self self, Self other) {
    Tmp value = CallScript(script, self, other);
    return Truth(value);
}

// The index matters only for the left stick. The right stick scripts ignore it and read joypad 0,
// so the 1 their callers here pass has no effect.
Tmp ReadAxis(ValueScript reader, Self self, Self other, int32_t pad) {
    Tmp index = Int(pad);
    return CallScript(reader, self, other, index);
}

// The aim runs from self to the point in globals 118 (x) and 113 (y), in degrees.
void ReturnAim(ValueHandle& result, Self self) {
    Return(result, Real(vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                     Global(kAimPointX).ToReal(), Global(kAimPointY).ToReal())));
}

bool AimTargetExists() { return vrt::Builtin_instance_exists(&GlobalHandle(kAimTarget)); }

// The right stick in room orientation (y grows downwards), read afresh.
struct Stick {
    Tmp sx, sy;
};
Stick ReadStick(Self self, Self other) {
    Stick s;
    s.sx = ReadAxis(scripts::ControllerRightThumbX, self, other, 1);
    Tmp up = ReadAxis(scripts::ControllerRightThumbY, self, other, 1);
    // The stick gives up as positive while room y grows downwards. A reading of 20000 upwards
    // becomes -20000, which point_direction turns into 90 degrees, straight up.
    s.sy = Box(Negate(up));
    return s;
}
// Tests the length of the deflection, not each axis: 3000 across and 4000 up give 5000, which
// passes a limit of 4900 but not one of 5000.
bool StickBeyondAimDeflection(Self self, Self other) {
    Stick s = ReadStick(self, other);
    Tmp distance = Real(vrt::Builtin_point_distance(0, 0, s.sx->ToReal(), s.sy->ToReal()));
    return Greater(distance, Global(kAimDeflection));
}
// Reads the stick afresh instead of taking over the values that StickBeyondAimDeflection tested.
// Callers make that test first, as a centred stick has no useful direction.
void ReturnStickDirection(ValueHandle& result, Self self, Self other) {
    Stick s = ReadStick(self, other);
    Return(result, Real(vrt::Builtin_point_direction(0, 0, s.sx->ToReal(), s.sy->ToReal())));
}

}  // namespace

namespace scripts {

// ------------------------------------------------------------ raw readers

void ControllerButtonDown(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    // The built-in takes pointers to handles, so each argument's handle is first put into a local
    // that lives through the call.
    ValueHandle pad = args.Handle(0);
    ValueHandle mask = args.Handle(1);
    vrt::Builtin_checkButton(result, &pad, &mask);
}
void ControllerLeftThumbX(ValueHandle& result, Self, Self, const Args& args) {
    ValueHandle pad = args.Handle(0);
    vrt::Builtin_leftThumbX(result, &pad);
}
void ControllerLeftThumbY(ValueHandle& result, Self, Self, const Args& args) {
    ValueHandle pad = args.Handle(0);
    vrt::Builtin_leftThumbY(result, &pad);
}
void ControllerRightThumbX(ValueHandle& result, Self, Self, const Args&) {
    Tmp pad = Int(0);  // the right stick of joypad 0 whatever the index
    vrt::Builtin_rightThumbX(result, &pad.handle());
}
void ControllerRightThumbY(ValueHandle& result, Self, Self, const Args&) {
    Tmp pad = Int(0);
    vrt::Builtin_rightThumbY(result, &pad.handle());
}
void ControllerLeftTrigger(ValueHandle& result, Self, Self, const Args& args) {
    ValueHandle pad = args.Handle(0);
    vrt::Builtin_leftTrigger(result, &pad);
}
void ControllerRightTrigger(ValueHandle& result, Self, Self, const Args& args) {
    ValueHandle pad = args.Handle(0);
    vrt::Builtin_rightTrigger(result, &pad);
}

// --------------------------------------------------------- trigger actions

void IsControllerRightTriggerHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (Truth(Global(kTriggerLayout))) {
        ReturnFlag(result, TriggerAbove100(ControllerRightTrigger, self, other));
        return;
    }
    ReturnFlag(result, ButtonNumberDown(self, other, 10));
}

void IsControllerLeftTriggerHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (Truth(Global(kTriggerLayout))) {
        ReturnFlag(result, TriggerAbove100(ControllerLeftTrigger, self, other));
        return;
    }
    ReturnFlag(result, ButtonNumberDown(self, other, 9));
}

// The reverse of IsControllerLeftTriggerHeld: whichever of button 9 and the analogue left trigger
// that script does not read is read here, so the two never answer for the same input.
void IsControllerLeftShoulderHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (Truth(Global(kTriggerLayout))) {
        ReturnFlag(result, ButtonNumberDown(self, other, 9));
        return;
    }
    ReturnFlag(result, TriggerAbove100(ControllerLeftTrigger, self, other));
}

// Passes the script's own value on unchanged instead of making a new flag.
void CheckControllerRightTrigger(ValueHandle& result, Self self, Self other, const Args&) {
    Tmp held = CallScript(IsControllerRightTriggerHeld, self, other);
    Return(result, std::move(held));
}

// Three inputs in turn: button 8, the analogue right trigger, then button 13. The trigger counts
// only when global 581 is false, since otherwise it already answers IsControllerRightTriggerHeld.
void IsControllerButtonSetAHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (ButtonNumberDown(self, other, 8)) return ReturnFlag(result, true);
    if (!Truth(Global(kTriggerLayout)) && TriggerAbove100(ControllerRightTrigger, self, other))
        return ReturnFlag(result, true);
    ReturnFlag(result, ButtonNumberDown(self, other, 13));
}

// ---------------------------------------------------- trigger or bound button

void IsRightTriggerOrBoundButtonHeld(ValueHandle& result, Self self, Self other, const Args&) {
    // The bound button is looked up only when the trigger is not held.
    if (ScriptTrue(IsControllerRightTriggerHeld, self, other)) return ReturnFlag(result, true);
    ReturnFlag(result, ButtonDown(self, other, Global(kRightBoundButton)));
}

void IsLeftTriggerOrBoundButtonHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (ScriptTrue(IsControllerLeftTriggerHeld, self, other)) return ReturnFlag(result, true);
    ReturnFlag(result, ButtonDown(self, other, Global(kLeftBoundButton)));
}

// Like the script above, but with the fixed button 12 in place of the bound one, so changing
// global 606 does not affect it.
void IsLeftTriggerOrButtonBHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (ScriptTrue(IsControllerLeftTriggerHeld, self, other)) return ReturnFlag(result, true);
    ReturnFlag(result, ButtonNumberDown(self, other, 12));
}

// Of the two bound buttons only the one in global 606 is asked; the button in global 757 does not
// count here. HandleUseButtonPress takes its held state from this script.
void IsAnyTriggerOrBoundButtonHeld(ValueHandle& result, Self self, Self other, const Args&) {
    if (ScriptTrue(IsControllerRightTriggerHeld, self, other)) return ReturnFlag(result, true);
    if (ScriptTrue(IsControllerLeftTriggerHeld, self, other)) return ReturnFlag(result, true);
    ReturnFlag(result, ButtonDown(self, other, Global(kLeftBoundButton)));
}

// ------------------------------------------------------------- right stick

void IsRightStickDeflected(ValueHandle& result, Self self, Self other, const Args&) {
    Tmp x = ReadAxis(ControllerRightThumbX, self, other, 1);
    Tmp ax = Real(vrt::Builtin_abs(x->ToReal()));
    // Each axis is tested alone, so the dead zone is a square. With a limit of 8000, 6000 on both
    // axes is not a deflection although the stick is about 8485 from its centre. The y axis is
    // read only if x stays within the limit.
    if (Greater(ax, Global(kDeadZone))) return ReturnFlag(result, true);
    Tmp y = ReadAxis(ControllerRightThumbY, self, other, 1);
    Tmp ay = Real(vrt::Builtin_abs(y->ToReal()));
    ReturnFlag(result, Greater(ay, Global(kDeadZone)));
}

// The first source that applies gives the direction: the aim point, the right stick, then a
// fallback. Objects 67, 310 and 656 take the first path in any aim mode, and only that path can
// fall back to the direction of movement.
void GetControllerAimDirection(ValueHandle& result, Self self, Self other, const Args&) {
    const bool pathA = EqInt(Global(kAimMode), 0) || Equal(Var(self, vrt::kVarObjectIndex), Object<67>()) ||
                       Equal(Var(self, vrt::kVarObjectIndex), Object<310>()) ||
                       Equal(Var(self, vrt::kVarObjectIndex), Object<656>());
    if (pathA) {
        // The aim point counts by shoulder only when global 581 is false, where
        // IsControllerLeftShoulderHeld reads the analogue left trigger.
        if (!Truth(Global(kTriggerLayout)) && ScriptTrue(IsControllerLeftShoulderHeld, self, other))
            return ReturnAim(result, self);
        if (AimTargetExists()) return ReturnAim(result, self);
        if (StickBeyondAimDeflection(self, other)) return ReturnStickDirection(result, self, other);
        // Variables 89 and 90 are the x and y parts of the movement. Their absolute values are
        // added, so 0.8 and -0.6 give 1.4 and the direction is taken from them, while 0.5 and 0.5
        // give exactly 1.0 and do not count.
        Tmp speed = Real(vrt::Builtin_abs(Var(self, 89).ToReal()) + vrt::Builtin_abs(Var(self, 90).ToReal()));
        if (GtReal(speed, 1.0)) {
            Return(result, Real(vrt::Builtin_point_direction(0, 0, Var(self, 89).ToReal(), Var(self, 90).ToReal())));
            return;
        }
        // Without aim, stick or enough movement, variable 43 is returned, so the direction holds
        // still instead of jumping to 0.
        ReturnValue(result, Var(self, 43));
        return;
    }
    // The same two conditions as on the first path in the other order; both lead to the aim point,
    // so the direction is the same whichever applies.
    if (AimTargetExists()) return ReturnAim(result, self);
    if (ScriptTrue(IsControllerLeftShoulderHeld, self, other) && !Truth(Global(kTriggerLayout)))
        return ReturnAim(result, self);
    if (StickBeyondAimDeflection(self, other)) return ReturnStickDirection(result, self, other);
    ReturnValue(result, Var(self, 43));
}

// -------------------------------------------------------------- menu steps

void ControllerMenuRight(ValueHandle& result, Self self, Self other, const Args&) {
    int32_t r = 0;
    if (EqInt(Global(kControlScheme), 1)) {
        Tmp lx = ReadAxis(ControllerLeftThumbX, self, other, 0);
        bool right = Greater(lx, Global(kDeadZone));
        if (!right) right = ButtonNumberDown(self, other, 4);
        if (right) r = 1;
        if (r == 0) {
            // The same choice between trigger and button 10 as in IsControllerRightTriggerHeld,
            // made here directly and only if the stick and button 4 gave nothing.
            const bool t = Truth(Global(kTriggerLayout)) ? TriggerAbove100(ControllerRightTrigger, self, other)
                                                          : ButtonNumberDown(self, other, 10);
            if (t) r = 1;
        }
    }
    Return(result, Int(r));
}

void ControllerMenuLeft(ValueHandle& result, Self self, Self other, const Args&) {
    int32_t r = 0;
    if (EqInt(Global(kControlScheme), 1)) {
        Tmp lx = ReadAxis(ControllerLeftThumbX, self, other, 0);
        // Left is negative on the axis, so the limit is the negated dead zone: with 8000, a
        // reading of -8001 steps left and -8000 does not.
        Tmp limit = Box(Negate(Global(kDeadZone)));
        bool left = Less(lx, limit);
        if (!left) left = ButtonNumberDown(self, other, 3);
        if (left) r = 1;
        if (r == 0) {
            const bool t = Truth(Global(kTriggerLayout)) ? TriggerAbove100(ControllerLeftTrigger, self, other)
                                                          : ButtonNumberDown(self, other, 9);
            if (t) r = 1;
        }
    }
    Return(result, Int(r));
}

// ------------------------------------------------------ extension wrappers

void BeginVideoCapture(ValueHandle& result, Self, Self, const Args&) { vrt::ext_vcapture_begin(result); }
// The capture and state wrappers ignore their arguments and let the extension function fill in
// `result` directly.
void CaptureVideoFrame(ValueHandle& result, Self, Self, const Args&) { vrt::ext_vcapture_frame(result); }
void SaveVideoCapture(ValueHandle& result, Self, Self, const Args&) { vrt::ext_vcapture_save(result); }
void GetButtonStateViaExtension(ValueHandle& result, Self, Self, const Args&) { vrt::ext_getButtonState(result); }
void GetControllerStateViaExtension(ValueHandle& result, Self, Self, const Args&) { vrt::ext_getCtrlState(result); }

}  // namespace scripts
}  // namespace vgame
