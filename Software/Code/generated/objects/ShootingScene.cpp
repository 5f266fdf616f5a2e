// Step handler of the scripted shooting scene (object 570): the player handed
// over to object 67 and walked into place, the target turned to face it, the
// dialogue, the target's shot, the music faded and track 18 started, the
// target's walk up and left and its two long animations with their spawns.
// Each phase block tests the phase when it is reached, so a change lets the
// next block run in the same step. Writes through object 44 reach its first
// instance; the "for each" loops reach every one.
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Runs the scene as a state machine in variable 63 of object 570, whose phases go from 0 to 6 and
// only rise. The phase functions move objects 67 and 44 from outside, and share KeepPlace,
// DidNotMove and Walked for the two walks. Variable 61 holds the pause that one phase sets for the
// next. Frame conditions stay true for many steps, so variable 492 and globals 658, 688 and 689
// make sure each spawn happens once.
void Object570_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::Target;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

constexpr int32_t kPhase = 63, kWait = 61, kFired = 492;

double R(Self s, int32_t slot) { return Var(s, slot).ToReal(); }

// Variable n of object 44's first instance, worked on in place.
void TargetSetInt(int32_t n, int32_t v) {
    Tmp f = Field(Object<44>(), n);
    SetInt(f, v);
}
void TargetSet(int32_t n, ScriptValueInterface& v) {
    Tmp f = Field(Object<44>(), n);
    Set(f, v);
}
double TargetReal(int32_t n) { return Target(n); }

// The position before the move kept in variables 139 and 135.
void KeepPlace(Self r) {
    Set(Var(r, 139), Var(r, vrt::kVarX));
    Set(Var(r, 135), Var(r, vrt::kVarY));
}
// Has meaning only after KeepPlace in the same step, since it compares with the place stored
// there.
bool DidNotMove(Self r) { return Equal(Var(r, vrt::kVarX), Var(r, 139)) && Equal(Var(r, vrt::kVarY), Var(r, 135)); }
void Walked(Self r) {
    AddReal(Var(r, vrt::kVarImageIndex), 0.15);
    AddReal(Var(r, 99), 0.25);
    // Heading from the old place to the new: one pixel right and one up gives 45. Call this only
    // after a real move, because two equal points give 0 and would turn the figure to the right.
    SetReal(Var(r, 43), vrt::Builtin_point_direction(R(r, 139), R(r, 135), X(r), Y(r)));
    Set(Var(r, 121), Var(r, 43));
}

void HandOver(Self self) {
    WithObject(Object<0>(), self, [](Self p, Self) {
        // The new figure takes its look and heading from the old one, so the old one is destroyed
        // after the copies. It goes even if no replacement was made.
        if (Self n = MakeInto42(p, X(p), Y(p), Object<67>())) {
            Set(Var(n, vrt::kVarImageIndex), Var(p, vrt::kVarImageIndex));
            Set(Var(n, 43), Var(p, 43));
            Set(Var(n, 58), Global(58));
            SetInt(Var(n, 72), 1);
            Set(Var(n, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            SetInt(Var(n, 85), 0);
            SetInt(Var(n, 290), 0);
        }
        Destroy(p);
    });
    // Set outside the loop, so the scene moves on even when no instance of object 0 was found.
    SetInt(Var(self, kPhase), 1);
}

void WalkIn(Self self, Self other) {
    WithObject(Object<67>(), self, [&](Self q, Self) {
        const bool still = [&] {
            KeepPlace(q);
            // Each axis moves on its own. From (200, 200) the figure goes diagonally for 40 steps,
            // then straight up for 16. It is never moved left or down.
            if (X(q) < 240) AddInt(Var(q, vrt::kVarX), 1);
            if (Y(q) > 144) SubInt(Var(q, vrt::kVarY), 1);
            Tmp step = Int(6);
            Tmp towards = Real(vrt::Builtin_point_direction(X(q), Y(q), X(self), Y(self)));
            Tmp facing = Box(Var(q, 43));
            Tmp turned = CallScript(scripts::TurnAngleTowards, q, other, facing, towards, step);
            Set(Var(q, 43), turned);
            return DidNotMove(q);
        }();
        // Standing still means both limits are reached. StartDialogue then runs in the same step.
        if (still) SetInt(Var(self, kPhase), 2);
        else Walked(q);
    });
}

void StartDialogue(Self self, Self other) {
    TargetSetInt(vrt::kVarImageIndex, 0);
    TargetSetInt(99, 0);
    TargetSetInt(290, 0);
    {
        Tmp facing = Real(vrt::Builtin_point_direction(TargetReal(vrt::kVarX), TargetReal(vrt::kVarY), X(self), Y(self)));
        TargetSet(43, facing);
    }
    Tmp speaker = Int(0);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, kPhase), 3);
    // AimAndFire starts counting these 100 steps once object 68 is gone.
    SetInt(Var(self, kWait), 100);
}

void Shot(Self self) {
    // Called each step after the frame has advanced, so the shot comes on the first step past
    // frame 9, and variable 492 stops the later ones.
    if (!(TargetReal(vrt::kVarImageIndex) > 9) || !EqInt(Var(self, kFired), 0)) return;
    SetInt(Var(self, kFired), 1);
    WithObject(Object<44>(), self, [](Self r, Self) {
        const double aim = R(r, 43);
        // The shot starts 24 pixels from the figure along its heading: heading 0 puts it 24 to the
        // right.
        Self n = MakeInto42(r, X(r) + Builtin_lengthdir_x(24, aim), Y(r) + Builtin_lengthdir_y(24, aim), Object<8>());
        // Played before the null test, so the sound is heard even if no shot was made.
        steps::PlaySound(Sound<24>());
        if (n == nullptr) return;
        Set(Var(n, vrt::kVarDirection), Var(r, 43));
        SetInt(Var(n, vrt::kVarSpeed), 12);
        Set(Var(n, vrt::kVarImageAngle), Var(r, 43));
    });
}

void AimAndFire(Self self) {
    // While object 68 exists, only object 570's own animation runs; the countdown and the aiming
    // wait.
    if (Exists(Object<68>())) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.1);
        return;
    }
    if (GtInt(Var(self, kWait), 0)) {
        SubInt(Var(self, kWait), 1);
        return;
    }
    TargetSet(vrt::kVarSpriteIndex, Sprite<986>());
    // Starting from frame 0, 127 steps of 0.15 reach 19.05, and the step after that ends the
    // phase.
    if (TargetReal(vrt::kVarImageIndex) < 19) {
        Tmp f = Field(Object<44>(), vrt::kVarImageIndex);
        AddReal(f, 0.15);
    } else {
        SetInt(Var(self, kPhase), 4);
        TargetSet(vrt::kVarSpriteIndex, Sprite<1>());
        // Going back to frame 0 also keeps the Shot call below from passing its frame test on this
        // last step.
        TargetSetInt(vrt::kVarImageIndex, 0);
        // Matches the factor 1/60 in FadeAndWalkOut; changing one without the other makes the fade
        // start at the wrong volume.
        SetInt(Var(self, kWait), 60);
        WithObject(Object<44>(), self, [](Self r, Self) {
            if (Self n = MakeInto42(r, X(r) + 5, Y(r) + 5, Object<581>())) {
                // Speed 1 with friction 0.1 lets the piece slide down and to the right for about
                // 10 steps before it stops.
                SetReal(Var(n, vrt::kVarFriction), 0.1);
                SetInt(Var(n, vrt::kVarSpeed), 1);
                SetInt(Var(n, vrt::kVarDirection), -45);
            }
        });
    }
    Shot(self);
}

void FadeAndWalkOut(Self self) {
    if (GtInt(Var(self, kWait), 0)) {
        SubInt(Var(self, kWait), 1);
        // The count is lowered first, so the volume runs from 59/60 down to 0, with 0.5 at a count
        // of 30.
        Tmp volume = Box(TimesReal(Var(self, kWait), 0.016666666666666666));
        vrt::Builtin_SetMusicVolume(volume->ToReal());
        if (EqInt(Var(self, kWait), 0)) {
            // The fade has just left the volume at 0, so it is restored before the new track
            // starts, which would otherwise be silent.
            vrt::Builtin_SetMusicVolume(1);
            vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track18.mp3"));
        }
        // Also taken on the step that starts the track, so the walk begins one step later.
        return;
    }
    WithObject(Object<44>(), self, [&](Self r, Self) {
        KeepPlace(r);
        if (X(r) > 224) SubInt(Var(r, vrt::kVarX), 1);
        if (Y(r) > 28) SubInt(Var(r, vrt::kVarY), 1);
        if (DidNotMove(r)) {
            // The fade has left variable 61 of object 570 at 0, so FirstAnimation starts at once,
            // in this same step.
            SetInt(Var(self, kPhase), 5);
            SetInt(Var(r, 61), 20);  // on the walker: object 570's own countdown stays
            SetInt(Var(r, vrt::kVarImageIndex), 0);
            SetInt(Var(r, 99), 0);
        } else {
            Walked(r);
        }
    });
}

// While the phase's countdown runs, object 44 is held at its first frame.
bool HeldStill(Self self) {
    // A count of 30 holds the figure for 30 steps: the step that brings it to 0 still returns
    // true.
    if (!GtInt(Var(self, kWait), 0)) return false;
    TargetSetInt(vrt::kVarImageIndex, 0);
    TargetSetInt(99, 0);
    SubInt(Var(self, kWait), 1);
    return true;
}

void FirstAnimation(Self self) {
    if (HeldStill(self)) return;
    WithObject(Object<44>(), self, [&](Self r, Self) {
        Set(Var(r, vrt::kVarSpriteIndex), Sprite<985>());
        SetInt(Global(72), 0);
        SetInt(Var(r, 72), 0);
        // A frame just below 20.85 ends just below 21, so the animation stays short of frame 21.
        // From 0 this takes about 139 steps.
        if (LtReal(Var(r, vrt::kVarImageIndex), 20.85)) {
            AddReal(Var(r, vrt::kVarImageIndex), 0.15);
        } else {
            // SecondAnimation is reached later in this step and uses up the first of these 30
            // steps.
            SetInt(Var(self, kWait), 30);
            SetInt(Var(self, kPhase), 6);
            TargetSet(vrt::kVarSpriteIndex, Sprite<987>());
            TargetSetInt(vrt::kVarImageIndex, 0);
        }
        // With steps of 0.15 the first frame past 16 is about 16.05. Global 689 limits this to one
        // spawn, even with several instances in the loop.
        if (EqInt(Global(689), 0) && GtInt(Var(r, vrt::kVarImageIndex), 16)) {
            Self n = MakeInto42(r, X(r) - 12, Y(r), Object<211>());
            const double spread = Random(10);
            if (n != nullptr) {
                // Sends the piece left, at 180 to 190 degrees, so level or slightly downwards.
                SetReal(Var(n, vrt::kVarDirection), 180 + spread);
                SetInt(Var(n, vrt::kVarSpeed), 3);
                SetInt(Var(n, vrt::kVarImageAngle), 270);
                Set(Var(n, vrt::kVarSpriteIndex), Sprite<441>());
            }
            SetInt(Global(689), 1);
        }
    });
}

void Flash(Self r, double length) {
    const double aim = R(r, 43);
    Self n = MakeInto42(r, X(r) + Builtin_lengthdir_x(length, aim), Y(r) + Builtin_lengthdir_y(length, aim), Object<18>());
    if (n == nullptr) return;
    // Lower depths are drawn later, so -1 puts the flash in front of instances at depth 0.
    SetInt(Var(n, vrt::kVarDepth), -1);
    Set(Var(n, vrt::kVarImageAngle), Var(r, 43));
    SetReal(Var(n, vrt::kVarImageSpeed), 0.15);
}

void SecondAnimation(Self self) {
    if (HeldStill(self)) return;
    TargetSet(vrt::kVarSpriteIndex, Sprite<987>());
    WithObject(Object<44>(), self, [](Self r, Self) {
        // A reference, so the tests below see the frame as already advanced in this step.
        ScriptValueInterface& frame = Var(r, vrt::kVarImageIndex);
        if (LtInt(frame, 160)) AddReal(frame, 0.15);
        // True only on the step that crosses 13, for example from 12.9 to 13.05. The 0.15 here
        // must equal the advance above, or the sound could repeat or be missed.
        if (GeInt(frame, 13) && LtInt(Box(MinusReal(frame, 0.15)), 13)) steps::PlaySound(Sound<66>());
        if (GtInt(frame, 52) && EqInt(Global(658), 0)) {
            SetInt(Global(658), 1);
            Flash(r, 8);
        }
        // Global 658 counts the flashes from 0 to 2, so the second cannot come before the first.
        if (GtInt(frame, 92) && EqInt(Global(658), 1)) {
            SetInt(Global(658), 2);
            Flash(r, 12);
        }
        // The last spawn, sent straight up. The frame goes on to about 160 and then stands, so
        // global 688 is needed to keep it from repeating.
        if (GtInt(frame, 122) && EqInt(Global(688), 0)) {
            SetInt(Global(688), 1);
            if (Self n = MakeInto42(r, X(r) - 7, Y(r) - 13, Object<571>())) {
                SetInt(Var(n, vrt::kVarDirection), 90);
                SetReal(Var(n, vrt::kVarSpeed), 1.5);
            }
        }
    });
}

}  // namespace

namespace handlers {

void Object570_Step(Self self, Self other) {
    if (self == nullptr) return;
    // Object 570's own animation runs apart from the phases: half a frame a step while it shows
    // sprite 983, stopping at 18.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<983>()) && LtInt(Var(self, vrt::kVarImageIndex), 18))
        AddReal(Var(self, vrt::kVarImageIndex), 0.5);
    // The scene waits in phase 0 until object 44 has come above y 224. The tests run in rising
    // order, so one step can pass through several phases.
    if (EqInt(Var(self, kPhase), 0) && TargetReal(vrt::kVarY) < 224) HandOver(self);
    if (EqInt(Var(self, kPhase), 1)) WalkIn(self, other);
    if (EqInt(Var(self, kPhase), 2)) StartDialogue(self, other);
    if (EqInt(Var(self, kPhase), 3)) AimAndFire(self);
    if (EqInt(Var(self, kPhase), 4)) FadeAndWalkOut(self);
    if (EqInt(Var(self, kPhase), 5)) FirstAnimation(self);
    if (EqInt(Var(self, kPhase), 6)) SecondAnimation(self);
}

}  // namespace handlers
}  // namespace vgame
