// Step handler of the speaker who leads the player through a level in stages
// (object 580): the controller's bound button as its "R" key, the talking
// animation, the turn towards the target, nine stages of dialogues with the
// player held (object 0 swapped for object 67 and back), waits on the
// counted enemies, the stage markers of object 153, the blockers opened and
// the level end; the text box's lines made again when the input mode
// changes. A stage change ends the step.
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

// Runs a speaker as a state machine kept in the instance's stage variable, advanced by at most one
// stage per step. Stages that speak swap the player for the held object, run the dialogue script
// and move on; the stages after them wait until no text box exists, then undo the hold and open
// the way. The step handler does the button, animation and turning first, since a stage change
// skips the text refresh that comes last.
void Object580_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Number;
using steps::SwapPlayer;
using steps::Target;

constexpr int32_t kKeyPress = 9;
constexpr int32_t kStage = 63, kWait = 61, kLatch = 153, kMode = 175;

// The holds of stages 0, 2 and 4 are undone by the stage that follows each; the one made in stage
// 7 has no release in the stages, so the level end runs without a swap back.
void Hold(Self self, bool sprite, bool ownMask) { SwapPlayer(self, Object<0>(), Object<67>(), {true, sprite, ownMask}); }
void Release(Self self, bool ownMask) { SwapPlayer(self, Object<67>(), Object<0>(), {false, true, ownMask}); }
void ReleaseFirst(Self self) { SwapPlayer(self, Object<67>(), Object<0>(), {false, false, false}); }

void Speak(Self self, Self other, int32_t next) {
    // Recording the input mode here keeps RefreshText from refilling the new box until global 19
    // changes again.
    Set(Var(self, kMode), Global(19));
    // The dialogue script is given the stage still in force, so the next one is stored only after
    // the call: stage 2 passes 2, then becomes 3.
    Tmp speaker = Box(Var(self, kStage));
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, kStage), next);
}

// Variable 125 of every object 153 whose colour slot equals the colour.
void Mark(int32_t colourSlot, ValueHandle& colour, double value) {
    WithObject(Object<153>(), nullptr, [&](Self m, Self) {
        if (Equal(Var(m, colourSlot), *colour.value)) SetReal(Var(m, 125), value);
    });
}

bool TextBoxUp() { return Exists(Object<68>()); }

// A counting wait: the countdown runs only while the count condition holds;
// true when the dialogue is due.
bool CountedWait(Self self, bool holds) {
    // A failed condition pauses the countdown without resetting it. From 30, thirty steps with the
    // condition met return false and the next one returns true.
    if (!holds) return false;
    if (GtInt(Var(self, kWait), 0)) {
        SubInt(Var(self, kWait), 1);
        return false;
    }
    return true;
}

void ControllerR(Self self, Self other) {
    Tmp button = Share(GlobalHandle(629));
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, button);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    // The latch makes a held button raise the key event once; only a step with the button up arms
    // it again.
    if (!Truth(down)) {
        SetInt(Var(self, kLatch), 0);
    } else if (EqInt(Var(self, kLatch), 0)) {
        SetInt(Var(self, kLatch), 1);
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
    }
}

void LevelEnd() {
    WithObject(Object<1>(), nullptr, [](Self level, Self) {
        SetInt(Var(level, 67), 1);
        Set(Var(level, 78), Room<44>());
        SetInt(Var(level, 151), 1);
        SetInt(Var(level, 168), 0);
    });
    Set(Global(254), Room<42>());
    Set(Global(574), Room<12>());
}

void RefreshText(Self self) {
    // With no box up the stored mode is left alone, so the difference stays pending until a box
    // exists or Speak records the mode anew.
    if (!Differ(Var(self, kMode), Global(19)) || !TextBoxUp()) return;
    WithObject(Object<68>(), self, [](Self box, Self speaker) {
        Tmp id = Share(VarHandle(box, vrt::kVarId));
        Tmp number = Box(Var(box, 63));
        RunScript(scripts::FillTextBoxLines, box, speaker, number, id);
    });
    Set(Var(self, kMode), Global(19));
}

// The stages; true when the stage changed (the step ends).
bool Stages(Self self, Self other) {
    // This refers to the live variable, so each branch that changes it must return; otherwise the
    // next test would match the new value and run two stages in one step.
    ScriptValueInterface& stage = Var(self, kStage);
    if (EqInt(stage, 0)) {
        if (!CountedWait(self, true)) return false;
        Hold(self, false, false);
        Speak(self, other, 1);
        return true;
    }
    if (EqInt(stage, 1)) {
        if (TextBoxUp()) return false;
        ReleaseFirst(self);
        SetInt(stage, 2);
        SetInt(Var(self, kWait), 30);
        return true;
    }
    if (EqInt(stage, 2)) {
        const int32_t left = Number(Object<6>()) + Number(Object<22>()) + Number(Object<53>()) + Number(Object<112>()) +
                             Number(Object<169>());
        // Up to two counted enemies may remain, and object 204 is not among them until stage 4,
        // which allows one.
        if (!CountedWait(self, left <= 2)) return false;
        Hold(self, true, false);
        Speak(self, other, 3);
        Mark(102, B().c_red, 1);
        return true;
    }
    if (EqInt(stage, 3)) {
        if (TextBoxUp()) return false;
        Mark(102, B().c_red, 0.8);
        Release(self, true);
        WithObject(Object<21>(), self, [&](Self b, Self) {
            // Only blockers to the speaker's right open here, and stage 5 opens those to the left.
            // With the speaker at x 200, one at 240 opens now, one at 160 later, and one at
            // exactly 200 in neither stage. The index test, absent from stage 5, leaves out
            // instances whose own object index is not 21.
            if (X(b) > X(self) && EqInt(Var(b, vrt::kVarObjectIndex), 21)) SetInt(Var(b, vrt::kVarSolid), 0);
        });
        SetInt(stage, 4);
        SetInt(Var(self, kWait), 30);
        return true;
    }
    if (EqInt(stage, 4)) {
        const int32_t left = Number(Object<6>()) + Number(Object<22>()) + Number(Object<53>()) + Number(Object<112>()) +
                             Number(Object<204>()) + Number(Object<169>());
        if (!CountedWait(self, left <= 1)) return false;
        Hold(self, true, true);
        Speak(self, other, 5);
        Mark(102, B().c_aqua, 1);
        return true;
    }
    if (EqInt(stage, 5)) {
        if (TextBoxUp()) return false;
        Mark(102, B().c_aqua, 0.8);
        Release(self, true);
        WithObject(Object<21>(), self, [&](Self b, Self) {
            if (X(b) < X(self)) SetInt(Var(b, vrt::kVarSolid), 0);
        });
        SetInt(stage, 6);
        return true;
    }
    if (EqInt(stage, 6)) {
        Tmp look = Field(Object<44>(), vrt::kVarSpriteIndex);
        // Marking and opening object 31 repeat in every step spent in this stage, before the enemy
        // count is tested.
        if (Equal(look, Sprite<64>())) Mark(102, B().c_yellow, 1);
        WithObject(Object<31>(), self, [](Self b, Self) { SetInt(Var(b, vrt::kVarSolid), 0); });
        const int32_t four = Number(Object<6>()) + Number(Object<22>()) + Number(Object<53>()) + Number(Object<204>());
        // Counts cannot be negative, so the two sides are equal only when all five are zero: 0 and
        // 0 pass, while 1 and 1 compare 1 with -1 and wait.
        if (four != -Number(Object<169>())) return false;
        SetInt(stage, 7);
        return true;
    }
    if (EqInt(stage, 7)) {
        Mark(vrt::kVarImageBlend, B().c_yellow, 0.8);
        Hold(self, true, true);
        Speak(self, other, 8);
        return true;
    }
    // The stage stays 8, so the level end runs again in each later step without a box, writing the
    // same constants.
    if (EqInt(stage, 8) && !TextBoxUp()) LevelEnd();
    return false;
}

}  // namespace

namespace handlers {

void Object580_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) ControllerR(self, other);
    if (Exists(Object<68>())) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    } else {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    }
    // The turn and the stages read fields of object 44, so both need one to exist; the button and
    // the animation above work without it.
    if (!Exists(Object<44>())) return;
    {
        Tmp step = Int(5);
        Tmp towards = Real(vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
        Tmp facing = Box(Var(self, vrt::kVarImageAngle));
        Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, facing, towards, step);
        Set(Var(self, vrt::kVarImageAngle), turned);
    }
    if (Stages(self, other)) return;
    RefreshText(self);
}

}  // namespace handlers
}  // namespace vgame
