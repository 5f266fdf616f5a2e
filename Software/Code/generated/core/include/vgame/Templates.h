// Shared handler bodies. Each handler that is an instance of one is still its
// own function (its own table entry and name); it calls the body here.
#pragma once

#include <cmath>
#include <cstddef>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"

namespace vgame {

// Does nothing, yet counts as a handler: it hides an inherited entry, and in
// the draw table it draws nothing instead of the default sprite drawing.
inline void EmptyEventHandler(Self, Self) {}

// One integer constant into one variable of self (an integer assignment;
// built-in variables keep their own kind).
inline void AssignConstantHandler(Self self, Self, int32_t variable, int32_t value) {
    if (self == nullptr) return;
    SetInt(Var(self, variable), value);
}

// The same with a real constant (the kind written in the row is kept).
inline void AssignConstantHandler(Self self, Self, int32_t variable, double value) {
    if (self == nullptr) return;
    SetReal(Var(self, variable), value);
}

// Performs another event of self's object on self, with the same other; the
// lookup includes inherited entries and nothing runs when there is none. No
// "any key" event follows.
inline void EventAliasHandler(Self self, Self other, int32_t kind, int32_t number) {
    Tmp me = InstanceRef(self);
    Tmp them = InstanceRef(other);
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kind, number);
}

// Destroys the running instance (deferred: the handler's caller goes on).
inline void DestroySelfHandler(Self self, Self) {
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
}

// One step of a create handler's straight list: a variable of self (or a
// global slot) gets an integer, a real, an integer added, a random whole frame
// below `number` (floor of one draw) or a random real below `real` (one draw).
struct AssignmentStep {
    enum class Op : uint8_t { Int, Real, AddInt, RandomFrame, RandomReal };
    Op op;
    bool global;
    int32_t variable;
    int32_t number;  // Int, AddInt, RandomFrame
    double real;     // Real, RandomReal
};

inline void ApplyAssignmentStep(Self self, const AssignmentStep& step) {
    ScriptValueInterface& v = step.global ? Global(step.variable) : Var(self, step.variable);
    switch (step.op) {
        case AssignmentStep::Op::Int: SetInt(v, step.number); break;
        case AssignmentStep::Op::Real: SetReal(v, step.real); break;
        case AssignmentStep::Op::AddInt: AddInt(v, step.number); break;
        case AssignmentStep::Op::RandomFrame: {
            const double drawn = Random(step.number);
            SetInt(v, vrt::Builtin_floor(drawn));
            break;
        }
        case AssignmentStep::Op::RandomReal: {
            const double drawn = Random(step.real);
            SetReal(v, drawn);
            break;
        }
    }
}

// A fixed list of steps, run in order (each random draw in that order).
template <size_t N>
void AssignmentListHandler(Self self, Self, const AssignmentStep (&steps)[N]) {
    if (self == nullptr) return;
    for (const AssignmentStep& step : steps) ApplyAssignmentStep(self, step);
}

// The same straight list, for the members that stand still in a random pose.
template <size_t N>
void RandomPoseHandler(Self self, Self other, const AssignmentStep (&steps)[N]) {
    AssignmentListHandler(self, other, steps);
}

// Two integer constants, the first variable first.
inline void AssignTwoConstantsHandler(Self self, Self, int32_t first, int32_t firstValue, int32_t second,
                                      int32_t secondValue) {
    if (self == nullptr) return;
    SetInt(Var(self, first), firstValue);
    SetInt(Var(self, second), secondValue);
}

// A real first, then an integer.
inline void AssignTwoConstantsHandler(Self self, Self, int32_t first, double firstValue, int32_t second,
                                      int32_t secondValue) {
    if (self == nullptr) return;
    SetReal(Var(self, first), firstValue);
    SetInt(Var(self, second), secondValue);
}

constexpr int32_t kImageIndex = 28;
constexpr int32_t kImageSpeed = 29;

// A real animation speed.
inline void SetAnimationSpeedHandler(Self self, Self, double speed) {
    if (self == nullptr) return;
    SetReal(Var(self, kImageSpeed), speed);
}

// Which of the two steps comes first: the speed ("A") or the frame ("B").
enum class StepOrder : uint8_t { SpeedFirst, FrameFirst };

// How a drawn frame becomes a whole number: floor(random(N)) gives 0 to N-1,
// round(random(N)) 0 to N.
enum class FrameDraw : uint8_t { Floor, Round };

// A random frame and no animation.
inline void SetAnimationFrameHandler(Self self, Self, int32_t frames, StepOrder order,
                                     FrameDraw draw = FrameDraw::Floor) {
    if (self == nullptr) return;
    if (order == StepOrder::SpeedFirst) SetInt(Var(self, kImageSpeed), 0);
    const double drawn = Random(frames);
    SetInt(Var(self, kImageIndex), draw == FrameDraw::Floor ? vrt::Builtin_floor(drawn) : vrt::Builtin_round(drawn));
    if (order == StepOrder::FrameFirst) SetInt(Var(self, kImageSpeed), 0);
}

// A random frame below `frames` and a real animation speed.
inline void RandomFrameAndSpeedHandler(Self self, Self, int32_t frames, double speed, StepOrder order) {
    if (self == nullptr) return;
    if (order == StepOrder::SpeedFirst) SetReal(Var(self, kImageSpeed), speed);
    const double drawn = Random(frames);
    SetInt(Var(self, kImageIndex), vrt::Builtin_floor(drawn));
    if (order == StepOrder::FrameFirst) SetReal(Var(self, kImageSpeed), speed);
}

// Asks the level controller (object 1's first instance) to restart the level,
// unless an instance of object 44 is alive.
inline void RequestLevelRestartHandler(Self, Self) {
    Tmp blocker = Share(Object<44>());
    if (vrt::Builtin_instance_exists(&blocker.handle())) return;
    Tmp request = Field(Object<1>(), 67);
    SetInt(request, 1);
}

// While idle the actor looks about now and then: the alarm is re-armed on
// every path; the delay is drawn before the angle.
inline void IdleLookAroundAlarmHandler(Self self, Self) {
    if (self == nullptr) return;
    Tmp alarm = Element(Var(self, 6), 0u);
    if (GtInt(Var(self, 21), 0)) {
        SetInt(alarm, 5);
        return;
    }
    if (EqInt(Var(self, 51), 1)) {
        SetInt(alarm, 5);
        return;
    }
    const double delay = Random(120);
    SetReal(alarm, delay + 120);
    const double quarter = Random(4);
    SetInt(Var(self, 10), 90 * vrt::Builtin_floor(quarter));
}

// Alarm 0 (element 0 of alarm) := one draw below `range`, plus `base`.
inline void SetAlarm0Randomly(Self self, int32_t range, int32_t base) {
    Tmp alarm = Element(Var(self, 6), 0u);
    const double drawn = Random(range);
    SetReal(alarm, drawn + base);
}

// Stands still and sets alarm 0 for the first time, at least one step away.
inline void StopAnimationSetAlarmHandler(Self self, Self, int32_t range) {
    if (self == nullptr) return;
    SetInt(Var(self, kImageSpeed), 0);
    SetAlarm0Randomly(self, range, 1);
}

// Starts the animation at a real speed and sets alarm 0 again.
inline void PlayAnimationSetAlarmHandler(Self self, Self, double speed, int32_t range, int32_t base) {
    if (self == nullptr) return;
    SetReal(Var(self, kImageSpeed), speed);
    SetAlarm0Randomly(self, range, base);
}

// One variable := one draw below `range` (a real).
inline void AssignRandomHandler(Self self, Self, int32_t variable, int32_t range) {
    if (self == nullptr) return;
    const double drawn = Random(range);
    SetReal(Var(self, variable), drawn);
}

// Variable 225 says whether element `flag` of the flags in global 147 is 1.
inline void FlagFromGlobalArrayHandler(Self self, Self, int32_t flag) {
    if (self == nullptr) return;
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 225), 0);
    Tmp element = Element(Global(147), static_cast<uint32_t>(flag));
    if (EqInt(element, 1)) SetInt(Var(self, 225), 1);
    SetInt(Var(self, kImageSpeed), 0);
}

// Three constants, each of the kind written, in order.
template <size_t N>
void AssignThreeConstantsHandler(Self self, Self other, const AssignmentStep (&steps)[N]) {
    AssignmentListHandler(self, other, steps);
}
// An integer, a real, an integer (the kinds as written), in order.
template <size_t N>
void AssignMixedConstantsHandler(Self self, Self other, const AssignmentStep (&steps)[N]) {
    AssignmentListHandler(self, other, steps);
}
// An integer, then a real.
template <size_t N>
void AssignIntThenRealHandler(Self self, Self other, const AssignmentStep (&steps)[N]) {
    AssignmentListHandler(self, other, steps);
}

// One variable := a real drawn below `range`, and image_speed := `speed` (an
// integer); SpeedFirst sets the speed before the draw.
inline void SetRandomRealHandler(Self self, Self, int32_t variable, int32_t range, int32_t speed, StepOrder order) {
    if (self == nullptr) return;
    if (order == StepOrder::SpeedFirst) SetInt(Var(self, kImageSpeed), speed);
    const double drawn = Random(range);
    SetReal(Var(self, variable), drawn);
    if (order == StepOrder::FrameFirst) SetInt(Var(self, kImageSpeed), speed);
}

// A whole frame below 12, a real angle below 360, no animation.
inline void RandomFrameAndAngleHandler(Self self, Self) {
    if (self == nullptr) return;
    const double frame = Random(12);
    SetInt(Var(self, kImageIndex), vrt::Builtin_floor(frame));
    const double angle = Random(360);
    SetReal(Var(self, 10), angle);
    SetInt(Var(self, kImageSpeed), 0);
}

// Translucent and slowly animated.
inline void SetAlphaAndSpeedHandler(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, 9), 0.6);
    SetReal(Var(self, kImageSpeed), 0.25);
}

// Random starting points of the colour cycle the draw handler advances: a
// component 0-254 in variable 215, a phase angle in variable 43.
inline void RandomColourPhaseHandler(Self self, Self) {
    if (self == nullptr) return;
    const double component = Random(255);
    SetInt(Var(self, 215), vrt::Builtin_floor(component));
    const double phase = Random(360);
    SetReal(Var(self, 43), phase);
}

// A still real frame below 7 and a tilt of [-4, 4) added to the angle it has.
inline void RandomFrameAndTiltHandler(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, kImageSpeed), 0);
    const double frame = Random(7);
    SetReal(Var(self, kImageIndex), frame);
    const double tilt = Random(8);
    AddReal(Var(self, 10), tilt - 4);
}

// Another sprite than the object's, animated at 0.25.
inline void SetSpriteAndSpeedHandler(Self self, Self, const ConstantRef& sprite) {
    if (self == nullptr) return;
    Set(Var(self, 7), sprite);
    SetReal(Var(self, kImageSpeed), 0.25);
}

// A collision answered by the shared script alone, with the same self and
// other and no argument.
inline void ForwardToScriptHandler(Self self, Self other) {
    RunScript(scripts::HandleCollisionWithObject25, self, other);
}

// Prepares the instance's sequence tables from its sprite: `first` := `value`
// and three variables := 0, the tables cleared, then filled for the current
// sprite_index, and a last variable := 0.
inline void SequenceTableCreateHandler(Self self, Self other, int32_t first, int32_t value, int32_t second,
                                       int32_t third, int32_t fourth, int32_t last) {
    if (self == nullptr) return;
    SetInt(Var(self, first), value);
    SetInt(Var(self, second), 0);
    SetInt(Var(self, third), 0);
    SetInt(Var(self, fourth), 0);
    RunScript(scripts::ClearSequenceTables, self, other);
    {
        Tmp sprite = Box(Var(self, 7));
        RunScript(scripts::FillSequenceTables, self, other, sprite);
    }
    SetInt(Var(self, last), 0);
}

// Draws the instance's sprite with a drop shadow at (+2, +3) in black at
// alpha 0.5, then the sprite itself; into the room's tile layer of its depth
// where layer drawing applies (the runtime's drawing routine decides).
inline void ShadowedDefaultDrawHandler(Self self, Self) {
    Tmp me = InstanceRef(self);
    vrt::DrawSelfWithShadow(&me.handle());
}

// Draws the instance's sprite twice, a black shadow at alpha 0.5 offset by
// (dx, dy) and then the sprite in its own blend and alpha, both turned by
// `angleVariable` (image_angle or variable 30); never into a layer. The
// offsets are added as integers, so an integral position stays integral.
inline void ShadowedSpriteDrawHandler(Self self, Self, int32_t dx, int32_t dy, int32_t angleVariable) {
    ScriptValueInterface& sprite = Var(self, 7);
    const int32_t frame = vrt::RealToInt32(Var(self, 28).ToReal());
    Tmp sx = Box(PlusInt(Var(self, 36), dx));
    Tmp sy = Box(PlusInt(Var(self, 37), dy));
    const double xs = Var(self, 11).ToReal();
    const double ys = Var(self, 12).ToReal();
    const double angle = Var(self, angleVariable).ToReal();
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame, sx->ToReal(), sy->ToReal(), xs, ys, angle,
                                 *vrt::Builtins().c_black.value->GetColor(), 0.5);
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame, Var(self, 36).ToReal(), Var(self, 37).ToReal(), xs,
                                 ys, angle, *Var(self, 8).GetColor(), Var(self, 9).ToReal());
}
// The members that hand self to the runtime's small shadow routine: the same
// two passes at (1, 1) with image_angle.
enum class ShadowPass { Small };
inline void ShadowedSpriteDrawHandler(Self self, Self, ShadowPass) {
    Tmp me = InstanceRef(self);
    vrt::DrawSelfWithShadowSmall(&me.handle());
}

// The shadowed pair at (+1, +1) with fixed values in place of the
// instance's own: the shadow's alpha, and the sprite drawn white or in its
// image_blend at a fixed alpha (image_alpha is never read).
enum class FixedColour { White, Blend };
inline void FixedShadowedSpriteDrawHandler(Self self, Self, double shadowAlpha, double spriteAlpha,
                                           FixedColour colour) {
    ScriptValueInterface& sprite = Var(self, 7);
    const int32_t frame = vrt::RealToInt32(Var(self, 28).ToReal());
    Tmp sx = Box(PlusInt(Var(self, 36), 1));
    Tmp sy = Box(PlusInt(Var(self, 37), 1));
    const double xs = Var(self, 11).ToReal();
    const double ys = Var(self, 12).ToReal();
    const double angle = Var(self, 10).ToReal();
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame, sx->ToReal(), sy->ToReal(), xs, ys, angle,
                                 *vrt::Builtins().c_black.value->GetColor(), shadowAlpha);
    const vrt::ColorValue& tint =
        colour == FixedColour::White ? *vrt::Builtins().c_white.value->GetColor() : *Var(self, 8).GetColor();
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame, Var(self, 36).ToReal(), Var(self, 37).ToReal(), xs,
                                 ys, angle, tint, spriteAlpha);
}

// The caption that fades in and out over the clock (variable 157) and
// removes itself at 360: each letter of variable 83 with a one-unit black
// outline under a stack of maroon-to-yellow copies 0.35 apart, whose height
// follows a wave along the line (phase 43) and the fade level (48). A member
// with `givesWayTo` (an object index, -1 for none) removes itself at once,
// drawing nothing, while that object has an instance.
inline void ExtrudedCaptionDrawHandler(Self self, Self, const ConstantRef& font, int32_t fadeStep,
                                       int32_t givesWayTo) {
    Tmp me = InstanceRef(self);
    if (givesWayTo >= 0) {
        Tmp rival;
        vrt::MakeEmptyValue(rival.handle(), vrt::kUndefined);
        rival->AssignObject(vrt::Host().GetObjectVariableTable(givesWayTo));
        if (vrt::Builtin_instance_exists(&rival.handle())) {
            vrt::Builtin_instance_destroy(me.handle());
            return;
        }
    }
    const double vw = Element(*vrt::Builtins().view_wview.value, 0u)->ToReal();
    const double vh = Element(*vrt::Builtins().view_hview.value, 0u)->ToReal();
    vrt::Builtin_SetViewArea(0, 0, vw, vh, 0);
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 48), 0.5 - vrt::Builtin_lengthdir_x(0.5, Var(self, 157).ToReal()));
    if (LtInt(Var(self, 157), 360)) AddInt(Var(self, 157), fadeStep);
    else vrt::Builtin_instance_destroy(me.handle());
    vrt::Builtin_draw_set_font(font.value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString& text = vrt::StringOf(Var(self, 83));
    SetReal(Var(self, 127), vw / 2 + vrt::Builtin_string_width(text) * -0.5);
    const vrt::ColorValue& black = *vrt::Builtins().c_black.value->GetColor();
    for (int32_t count = 0; count < vrt::Builtin_string_length(vrt::StringOf(Var(self, 83))); ++count) {
        Tmp position = Box(PlusInt(Var(self, 46), 1));
        SetString(Var(self, 123), vrt::Builtin_string_copy(vrt::StringOf(Var(self, 83)), position->ToInt(), 1));
        const ScriptString& letter = vrt::StringOf(Var(self, 123));
        SetInt(Var(self, 132), 0);
        vrt::Builtin_draw_set_color(black);
        if (GtInt(Var(self, 157), 180))
            vrt::Builtin_draw_set_alpha(0.5 - vrt::Builtin_lengthdir_x(0.5, Var(self, 157).ToReal()));
        const double pen = Var(self, 127).ToReal();
        const double y = vh * 0.5 - Var(self, 132).ToReal() * 0.35;
        vrt::Builtin_draw_text_transformed(pen, y - 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen, y + 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen + 1, y, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(pen - 1, y, letter, 1, 1, 0);
        vrt::Builtin_draw_set_alpha(1);
        Tmp wave = Box(Plus(Var(self, 43), Box(TimesInt(Var(self, 46), 60)).value()));
        const double bound = (5.0 + vrt::Builtin_lengthdir_x(4, wave->ToReal())) * Var(self, 48).ToReal();
        for (int32_t j = 0; j < bound; ++j) {
            vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(*vrt::Builtins().c_maroon.value->GetColor(),
                                                                 *vrt::Builtins().c_yellow.value->GetColor(),
                                                                 Var(self, 132).ToReal() * 0.1));
            vrt::Builtin_draw_text_transformed(pen, vh * 0.5 - Var(self, 132).ToReal() * 0.35, letter, 1, 1, 0);
            AddInt(Var(self, 132), 1);
        }
        AddReal(Var(self, 127), vrt::Builtin_string_width(letter));
        AddInt(Var(self, 46), 1);
    }
    AddInt(Var(self, 43), 8);
}

// Stamps the instance into the layer surface of global 111 (with a shadow when
// `shadow` is 1) and removes it: its first step is its last. Object 422's
// spinning variant stamps into global 128's surface instead.
inline void SurfaceStampStepHandler(Self self, Self other, int32_t shadow, int32_t surfaceGlobal = 111) {
    Tmp flag = Int(shadow);
    Tmp surface = Share(GlobalHandle(surfaceGlobal));
    RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, flag);
}

// In controller play (global 19 is 1) the object's script runs every step
// with the handler's self and other; otherwise nothing happens.
inline void GlobalFlagScriptHandler(Self self, Self other, StatementScript script) {
    if (EqInt(Global(19), 1)) RunScript(script, self, other);
}

// The burst every projectile hit leaves 14 pixels ahead of the shot along its
// direction: a flash (object 17) and a puff (object 18), then `debris` pieces
// of object 36, scattered all round or thrown back within 40 degrees of
// straight back. Written with the projectiles' handlers.
enum class Debris : uint8_t { Scattered, ThrownBack };
void ProjectileImpactEffects(Self projectile, int32_t debris, Debris rule);

// A window (object 55 along x, 57 along y) hit by a shot or a sliding item
// breaks into 24 shards thrown on in the toucher's direction of travel,
// leaves its remains (56 or 58) and goes; a glass sound unless one plays.
enum class WindowAxis : uint8_t { X, Y };
void ShatterWindow(Self toucher, Self window, WindowAxis axis);
// Its steps, shared with the player's own window breaking: variable 46 counts
// 24 shards of object 54, 1.5 pixels apart along the axis, thrown within 8
// degrees of the side variable 93 gives, then the remains; and the glass
// sound (22 or 23) unless one still plays.
void ThrowWindowShards(Self window, WindowAxis axis);
void PlayGlassSound();

// A sliding item bouncing off what it touches: reflected, slowed to 0.6 of
// its speed, sound 15, variable 281 := 1.
inline void ItemBounceHandler(Self self, Self other) {
    constexpr int32_t kSpeed = 39;
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_move_bounce_all(&me.handle(), &them.handle(), 0);
    MulReal(Var(self, kSpeed), 0.6);
    vrt::Builtin_sound_play(Sound<15>().value().GetSound());
    SetInt(Var(self, 281), 1);
}

// A shot hitting a wall of object 191: against a solid one it moves out along
// its own direction (at most twice its speed), bursts with debris thrown back
// and is destroyed; a wall that is not solid lets it fly on.
inline void WallImpactCollisionHandler(Self self, Self other) {
    constexpr int32_t kSolid = 33, kDirection = 38, kSpeed = 39;
    if (self == nullptr || other == nullptr || !EqInt(Var(other, kSolid), 1)) return;
    Tmp me = InstanceRef(self);
    Tmp them = InstanceRef(other);
    vrt::Builtin_move_outside_solid(&me.handle(), &them.handle(), Var(self, kDirection).ToReal(),
                                    2 * Var(self, kSpeed).ToReal());
    ProjectileImpactEffects(self, 4, Debris::ThrownBack);
    vrt::Builtin_instance_destroy(me.handle());
}

// A shot hitting a swinging object: the burst without debris, the shot
// destroyed (still readable here), and a swing that is not solid and turns
// slower than 8 either way pushed by `sign` x 0.2 x the shot's `motion`
// (hspeed or vspeed); past 3.5 (signed) it records `pusher` in variable 141.
inline void SwingPushCollisionHandler(Self self, Self other, int32_t motion, int32_t sign, int32_t pusher) {
    constexpr int32_t kSolid = 33, kSwing = 57, kLastPusher = 141;
    if (self == nullptr) return;
    ProjectileImpactEffects(self, 0, Debris::Scattered);
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
    if (other == nullptr || EqInt(Var(other, kSolid), 1)) return;
    if (!(std::fabs(Var(other, kSwing).ToReal()) < 8)) return;
    Tmp push = Box(TimesReal(Var(self, motion), sign * 0.2));
    Add(Var(other, kSwing), push);
    if (GtReal(Var(other, kSwing), 3.5)) SetInt(Var(other, kLastPusher), pusher);
}

// The sign of a swinging object's new angular speed (variable 57 := +S or
// -S) from where the toucher (other) is: `axis` 36 is the x-axis rule of
// object 21, 37 the y-axis rule of object 31. Written with the swings.
void SwingPushDirection(Self self, Self other, int32_t axis, int32_t speed);

// A touch on a swinging object: nothing on a solid one when `solidTest`;
// variable 141 := `pusher`; a fast swing (|57| > 3.5) ignores the touch; a
// slow one is pushed by the axis rule at `speed`, with sound 13 below 2.
inline void SwingContactHandler(Self self, Self other, int32_t solidTest, int32_t pusher, int32_t axis,
                                int32_t speed) {
    constexpr int32_t kSolid = 33, kSwing = 57, kLastPusher = 141;
    if (self == nullptr) return;
    if (solidTest != 0 && EqInt(Var(self, kSolid), 1)) return;
    SetInt(Var(self, kLastPusher), pusher);
    const double turn = std::fabs(Var(self, kSwing).ToReal());
    if (turn > 3.5) return;
    if (turn < 2) vrt::Builtin_sound_play(Sound<13>().value().GetSound());
    SwingPushDirection(self, other, axis, speed);
}

// A touch by object 649: a slow swing is pushed like any touch (pusher 2,
// speed 8); a fast one last pushed by a player (141 is 0 or 1) knocks the
// toucher down along the axis unless it is down already (sprite 1115).
void SwingKnockDownHandler(Self self, Self other, int32_t axis);

// A swinging object touching a walking actor (object 6's family): objects
// 41, 162 and 392 push it whatever its speed; a slow swing pushes any other
// actor aside; a fast one last pushed by a player strikes it down: a body
// (object 22, or 12 under mask 4) in its place, text 1543, sound 12, the
// score and the item unless the actor was already knocked down once.
void SwingStrikeActorHandler(Self self, Self other, int32_t axis);
// The door leaf (object 420) on a walking actor: the same strike along x,
// but the door swings away from the toucher (the opposite sign) and arms an
// actor under object 166 with sprite 114 or 43 only. Written with the swings.
void SwingingDoorStrikeHandler(Self self, Self other);

// A finisher on a downed opponent hit by a hostile shot (object 25): a shot
// inside a wall is moved back and counts only while it touches a player; the
// shot-hit sequence (no pierce test) with the scale pulse and variable 56 := 0
// when `pulse` is 1 (object 562), without both when 0; a death leaves the
// player's body (object 26) and a flying piece (211); the opponent always gets
// up as object 22 and the finisher goes. Written with the shot hits.
void KnockdownByProjectileHandler(Self self, Self other, int32_t pulse);

// The ramming object (481) on a door leaf (31, 173): a flung door (484) made
// `dx` from the leaf, heading from the ramming object to the point `tx` beside
// the leaf at speed 2 and turned to `angle`; the leaf destroyed; with `shake`
// 1 the ramming object shows frame 1, sound 53 plays and global 70 := 16.
// Written with the ramming run.
void SwingingObjectKnockOffHandler(Self self, Self other, int32_t dx, int32_t tx, int32_t angle, int32_t shake);

// A blocker (55-58) smashed by the ramming object (`ramming` 1) or a flung
// door (0): 16 passes of pieces along the blocker's row (55, 56) or column
// (57, 58), the crash sound of an intact blocker, the wreck (482, 483) and the
// shake raised to 8 by the ramming object, the damaged form (56, 58) left by
// the flung door; the blocker destroyed. Written with the ramming run.
void ObstacleSmashHandler(Self self, Self other, int32_t ramming, int32_t blocker);

// A gate passable one way: solid only for a player (object 44's first
// instance) already past it along the axis (`axis` is x or y), unless the
// gate touches the player or global 69 opens every gate. A direction of 0
// leaves `solid` as it was; without a player nothing changes.
inline void OneWayGateHandler(Self self, Self other, int32_t direction, int32_t axis) {
    if (self == nullptr) return;
    constexpr int32_t kX = 36, kY = 37, kSolid = 33;
    Tmp player = Share(Object<44>());
    if (!vrt::Builtin_instance_exists(&player.handle())) return;
    auto touchesPlayer = [&] {
        Tmp me = InstanceRef(self);
        Tmp them = InstanceRef(other);
        return vrt::Builtin_place_meeting(&me.handle(), &them.handle(), Var(self, kX).ToReal(), Var(self, kY).ToReal(),
                                          &player.handle());
    };
    if (LtInt(Var(self, direction), 0)) {
        Tmp theirs = Field(Object<44>(), axis);
        if (Less(theirs, Var(self, axis)) && !touchesPlayer()) SetInt(Var(self, kSolid), 1);
        else SetInt(Var(self, kSolid), 0);
    }
    if (GtInt(Var(self, direction), 0)) {
        Tmp theirs = Field(Object<44>(), axis);
        if (Greater(theirs, Var(self, axis)) && !touchesPlayer()) SetInt(Var(self, kSolid), 1);
        else SetInt(Var(self, kSolid), 0);
    }
    if (EqInt(Global(69), 1)) SetInt(Var(self, kSolid), 0);
}

// The left press of the burst members (object 188; the row gives the stages
// in ascending order, the last one the top): with `guard19`, nothing while
// global 19 is 1; nothing unless the member is ready (frame 0), its presses
// are in step with its stage (variable 101 equals variable 95) and the stage
// is below the top. The stage goes up one step (tested from the top down),
// the press is counted, frame 7, sounds 6 and 17, global 70 := `global70`
// (none for -1), one to four object-32 pieces (a fresh random(3) + 1 bounds
// each pass) and four object-13 puffs 18 pixels ahead.
// `BurstTop::MaskJumpAndPuffs` (object 204, row `burstmask`): the step from
// the first stage goes on to the top while global 58 is 2 (variable 101 :=
// the stage below the top, so the press makes it one more), and a press that
// ends on the top stage sets global 70 := 6 and throws the four close-range
// puffs (`CloseRangePuffs`).
enum class BurstTop { None, MaskJumpAndPuffs };
void LeftPressBurstHandler(Self self, Self other, int32_t guard19, int32_t global70, const int32_t* stages,
                           size_t count, BurstTop top = BurstTop::None);
template <size_t N>
inline void LeftPressBurstHandler(Self self, Self other, int32_t guard19, int32_t global70,
                                  const int32_t (&stages)[N], BurstTop top = BurstTop::None) {
    LeftPressBurstHandler(self, other, guard19, global70, stages, N, top);
}

// The burst's pieces, shared with the figure 301's press: four object-13
// puffs 18 pixels ahead along image_angle (random direction, the angle along
// it, speed below 2), and four close-range ones 22 +- 2 pixels ahead, each
// heading away from self at a random angle and a speed below 1.
void BurstPuffs(Self self);
void CloseRangePuffs(Self self);

// ------------------------------------------------------- finishing moves
// The step of the finishing-move objects that stand in for the player while
// a move plays (one body, each member a row of parameters): while
// image_index is below the end frame it advances by the member's speed and
// runs the member's blocks (the body frame that follows the move, the hit
// blocks in order, the smoke); the first step that begins at or past the end
// leaves a splat, the corpse and a new player character (always object 0,
// pushed back at most 16 pixels against the move's facing), destroys the
// member and then books the kill from the member's x and y (points A + M x
// global 48 with base C, text 1517). Written in objects/FinishingMoveStep.cpp.

// One action of a hit block, in the block's order. P(L, A) is the hit point
// (x + ldx(L, image_angle + A) - 1 + random(2), y + ldy(...) - 1 + random(2)),
// y drawn first; S(20) the plain point 20 pixels ahead.
struct FinishingAction {
    enum class Kind : uint8_t {
        BodyFrames,    // variable 101 := 1, variable 95 := 3
        BodyStop,      // variable 95 := 3 only (the body already follows the move)
        StrikeSounds,  // sound 7 or 8 (one choose), then sound 6
        Sound,         // the sound of `sound`
        Shake,         // global 70 := count
        Burst,         // object 32 at P(length, offset) while i < random(range) + count (range 0: count times, no draw)
        TurnedBurst,   // the same, each piece into created_instance and turned to
                       // (image_angle when fromFacing, else 0) + turn + random(spread)
        Spray,         // count instances of object 13 at P(length, offset) into created_instance: direction
                       // random(360), speed random(3), image_angle := that direction
        Piece,         // object 62 at P(15, 0) into created_instance, heading along image_angle at speed 2
        Splash,        // object 16 at S(20) into created_instance: alpha 0.5, frame 19, blend c_aqua
        Puffs,         // count instances of object 849 at S(20) into created_instance: image_speed 0.15, a
                       // random image_angle, alpha 0.15
    };
    Kind kind;
    int32_t count = 0;
    int32_t range = 0;
    double length = 0;
    double offset = 0;
    bool fromFacing = false;
    double turn = 0;
    double spread = 0;
    ConstantRef (*sound)() = nullptr;
};

// A hit block: once image_index >= threshold while variable 112 holds the
// block's position in the member's list (0 for the first), 112 := position +
// 1 and the actions run.
struct FinishingHit {
    double threshold;
    const FinishingAction* actions;
    size_t count;
};

// A member's row.
struct FinishingMove {
    double end;    // E: the first step that begins with image_index >= E ends the move
    double speed;  // added to image_index per step
    const FinishingHit* hits;
    size_t hitCount;
    double bodyFollowsUpTo = -1;  // >= 0: after the advance, 101 := image_index while image_index <= it
    double smokeFrom = -1;        // >= 0: the smoke block after the hits once image_index >= it
    bool splat = true;            // object 16 24 pixels ahead at the end
    ConstantRef (*corpseSprite)() = nullptr;
    const AssignmentStep* corpseSteps = nullptr;  // on the corpse after its angle and sprite
    size_t corpseStepCount = 0;
    ConstantRef (*playerSprite)() = nullptr;
    int32_t playerVariant = -1;     // the new player's variable 178 (-1: left as created)
    bool copiesModeAndMask = true;  // its 72 := global 72, 58 := global 58
    bool copiesAmmunition = false;  // its 49 := the member's 49
    int32_t cooldown = 30;          // its variable 13
    int32_t points = 600;           // A
    int32_t multiplier = 400;       // M
    int32_t base = 600;             // C, into global 582; the rest of the points into 578
};

void FinishingMoveStepHandler(Self self, Self other, const FinishingMove& move);
// One action on its own (the finishing animations written by hand use them).
void RunFinishingAction(Self self, const FinishingAction& action);

// The member rows, written with their members.
extern const FinishingMove kFinishingMove205, kFinishingMove206, kFinishingMove207, kFinishingMove208,
    kFinishingMove209, kFinishingMove210;
extern const FinishingMove kFinishingMove773, kFinishingMove774, kFinishingMove775, kFinishingMove776,
    kFinishingMove777, kFinishingMove839;

}  // namespace vgame
