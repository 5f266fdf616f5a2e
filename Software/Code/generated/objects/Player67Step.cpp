// The step handler of player figure 67: the step's starting place, the stop
// pose 715, the opening rules (the walk-in of room 109, the interaction
// input, the proximity and text-box flags, the countdown, the look-ahead
// input), one of four ways of moving view 0 (the look-ahead, the text-box
// framing, the object framing, the default follow), the view's record, the
// carried walk (it ends the step) or the keyboard movement, and the two
// strikes. A strike's enemy loop ends the step when an obstacle stands on the
// line between a touched enemy and the striker's saved position.
// M is the visited enemy (self of the walk), P the striker (other).
#include "HitSprays.h"
#include "PlayerStep.h"

#include <cstddef>

#include "vgame/Scripts.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {
void Object67_Step(Self self, Self other);
}  // namespace handlers

namespace player_step {
namespace {

// ---------------------------------------------------------- view focus

enum class Form { Standard, Direct };

// One easing step of view 0 toward target T. Standard: the room's and the
// view's reference points lie (1 - T's variable 82) x 88 pixels left of
// their centres; the aim point is T pulled a fifth of the way back toward
// the room's point and lifted by `lift`; the view covers a tenth of its
// distance. Direct: the centres themselves, T itself, a fifth.
void FocusViewOnInstance(Self t, int32_t lift, Form form) {
    if (form == Form::Direct) {
        FocusView0(t, {0, 0, 0, 0.2});
        return;
    }
    const double shift = (1 - Var(t, 82).ToReal()) * 88;
    FocusView0(t, {shift, 0.2, static_cast<double>(lift), 0.1});
}

using Guard = bool (*)();
using Condition = bool (*)(Self i);

// The with-loop form: a copy of object K's list; every instance whose
// condition holds gets variable 82 := 0, then the step.
void FocusViewOnObject(ScriptValueInterface& object, Self self, Condition condition, int32_t lift, Form form) {
    WithObject(object, self, [&](Self i, Self) {
        if (condition != nullptr && !condition(i)) return;
        SetInt(Var(i, 82), 0);
        FocusViewOnInstance(i, lift, form);
    });
}

// Row guards and instance conditions of the applications.
bool SwitchesWatched() { return Exists(Object<152>()) || Exists(Object<590>()); }
bool NoSwitchOn() { return EqInt(Global(56), 0); }
bool InRoom98() { return InRoom(Room<98>()); }
bool SwitchedOn125(Self i) { return EqInt(Var(i, 125), 1); }
bool SteeringState530(Self i) { return EqInt(Var(i, 63), 2) || EqInt(Var(i, 63), 4) || EqInt(Var(i, 63), 6); }
bool State2(Self i) { return EqInt(Var(i, 63), 2); }
bool GameState2(Self) { return EqInt(Global(107), 2); }
bool RoomFlagSet(Self) { return EqInt(Global(609), 1); }
bool RoomFlagClear(Self) { return EqInt(Global(609), 0); }
bool SwitchedOn63(Self i) { return EqInt(Var(i, 63), 1); }
bool SwitchedOn85(Self i) { return EqInt(Var(i, 85), 1); }
bool Visible(Self i) { return EqInt(Var(i, vrt::kVarVisible), 1); }
// Row 17: the figure's focus permission (variable 56) := 1, or 0 while the
// first instance of object 380 is switched on; the step while it is true.
bool FocusPermitted(Self i) {
    SetInt(Var(i, 56), 1);
    if (Exists(Object<380>())) {
        Tmp first = Field(Object<380>(), 63);
        if (EqInt(first, 1)) SetInt(Var(i, 56), 0);
    }
    return Truth(Var(i, 56));
}

// One application: its row, the walked object (none: self, its variable 82
// kept), the row's own guard, the condition on each instance, the aim lift
// and the form.
struct FocusRow {
    int32_t row;
    ConstantRef (*object)();
    Guard guard;
    Condition condition;
    int32_t lift;
    Form form;
};

constexpr FocusRow kFocusRows[] = {
    // The text-box branch, first loops.
    {1, &Object<153>, SwitchesWatched, SwitchedOn125, 0, Form::Standard},
    {2, &Object<193>, nullptr, nullptr, 32, Form::Standard},
    {3, &Object<194>, nullptr, nullptr, 32, Form::Standard},
    {4, &Object<677>, nullptr, nullptr, 32, Form::Standard},
    {5, &Object<570>, nullptr, nullptr, 0, Form::Standard},
    // Middle loops (after the count of switched-on 153s into global 56).
    {6, &Object<580>, NoSwitchOn, nullptr, 0, Form::Standard},
    {7, &Object<530>, nullptr, SteeringState530, 0, Form::Standard},
    {8, &Object<549>, nullptr, State2, 0, Form::Standard},
    {9, &Object<653>, nullptr, GameState2, 0, Form::Standard},
    {10, &Object<492>, nullptr, nullptr, 0, Form::Standard},
    {11, &Object<391>, nullptr, nullptr, 0, Form::Standard},
    {12, &Object<389>, nullptr, nullptr, 0, Form::Standard},
    {13, &Object<863>, nullptr, nullptr, 0, Form::Standard},
    {14, &Object<354>, nullptr, RoomFlagSet, 0, Form::Standard},
    {15, &Object<361>, nullptr, RoomFlagClear, 0, Form::Standard},
    // Room 98 and the last loops.
    {16, &Object<380>, InRoom98, SwitchedOn63, 0, Form::Standard},
    {17, &Object<67>, InRoom98, FocusPermitted, 0, Form::Standard},
    {18, &Object<298>, nullptr, nullptr, 0, Form::Standard},
    {19, &Object<187>, nullptr, nullptr, 0, Form::Standard},
    {20, &Object<215>, nullptr, SwitchedOn85, 0, Form::Standard},
    {21, &Object<183>, nullptr, nullptr, 0, Form::Standard},
    // The object framing.
    {22, &Object<233>, nullptr, nullptr, 0, Form::Standard},
    {23, &Object<715>, nullptr, nullptr, 0, Form::Standard},
    {24, &Object<302>, nullptr, Visible, 0, Form::Standard},
    {25, &Object<571>, nullptr, nullptr, 0, Form::Direct},
    {26, &Object<530>, nullptr, nullptr, 0, Form::Standard},
    // The default follow of the figure itself.
    {27, nullptr, nullptr, nullptr, 0, Form::Standard},
};
static_assert(sizeof(kFocusRows) / sizeof(kFocusRows[0]) == 27, "27 applications");

// Rows first..last of the table, in order.
void RunFocusRows(Self self, int32_t first, int32_t last) {
    for (int32_t n = first; n <= last; ++n) {
        const FocusRow& row = kFocusRows[static_cast<size_t>(n - 1)];
        if (row.guard != nullptr && !row.guard()) continue;
        if (row.object == nullptr) {
            FocusViewOnInstance(self, row.lift, row.form);
        } else {
            FocusViewOnObject(row.object().value(), self, row.condition, row.lift, row.form);
        }
    }
}

// Global 56 := 1 when any instance of object 153 is switched on, else 0.
void CountSwitchesOn(Self self) {
    SetInt(Global(56), 0);
    WithObject(Object<153>(), self, [&](Self i, Self) {
        if (EqInt(Var(i, 125), 1)) SetInt(Global(56), 1);
    });
}

bool TextBoxBranchOpen() {
    Tmp control = Field(Object<44>(), 85);
    return EqInt(control, 0) && (Exists(Object<68>()) || Exists(Object<846>()));
}

bool FramingOpen(Self self) {
    if (!EqInt(Var(self, 85), 1) &&
        (Exists(Object<233>()) || Exists(Object<530>()) || Exists(Object<715>()) || Exists(Object<302>())) &&
        !Exists(Object<549>()))
        return true;
    return Exists(Object<571>());
}

// -------------------------------------------------------- opening rules

void WalkIn(Self self) {
    if (!InRoom(Room<109>())) return;
    if (EqInt(Var(self, 85), 0)) {
        if (GtInt(Var(self, vrt::kVarY), 224)) {
            SubInt(Var(self, vrt::kVarY), 2);
            AddReal(Var(self, vrt::kVarImageIndex), 0.2);
            AddReal(Var(self, 99), 0.3);
        } else {
            SetInt(Var(self, 85), 1);
        }
    }
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1>())) return;
    WithObject(Object<313>(), self, [&](Self i, Self) {
        CreateAt(X(i), Y(i), Object<23>());
        Destroy(i);
    });
}

void OpeningRules(Self self, Self other) {
    WalkIn(self);
    if (EqInt(Global(19), 1)) RunScript(scripts::HandleUseButtonPress, self, other);
    ProximityToLevel(self);
    Cooldown(self);
    SetInt(Var(self, 82), Exists(Object<68>()) ? 0 : 1);
    AimInput(self, other);
    SetInt(Var(self, 48), 1);
}

// ------------------------------------------------------------- the view

void ViewHandling(Self self, Self other) {
    if (Truth(Var(self, 250)) && Truth(Var(self, 82))) {
        LookAheadPoint(self, other);
        CameraMove(self, Var(self, 115).ToReal(), Var(self, 116).ToReal());
    } else if (TextBoxBranchOpen()) {
        RunFocusRows(self, 1, 5);
        CountSwitchesOn(self);
        RunFocusRows(self, 6, 21);
    } else if (FramingOpen(self)) {
        RunFocusRows(self, 22, 26);
    } else {
        RunFocusRows(self, 27, 27);
    }
}

// Exit when the carried walk ran.
Flow ClosingRules(Self self, Self other) {
    RecordViewCorner(self);
    if (FadeOutDrift(self, other)) return Flow::Exit;
    if (EqInt(Var(self, 85), 1)) RunScript(scripts::UpdateKeyboardMovement, self, other);
    return Flow::Next;
}

// ------------------------------------------------------------- strikes

// The body by M's kind and object 44's pose, each test reading the pose
// afresh; the pose 167 throws a piece.
void BodyLook(Self m) {
    Self body = Held(m, 42);
    const auto heavyPose = [] { return Pose44(Sprite<18>()) || Pose44(Sprite<87>()) || Pose44(Sprite<5>()); };
    if (Equal(Var(m, vrt::kVarObjectIndex), Object<41>())) {
        BodyOf41(body, heavyPose());
        return;
    }
    if (heavyPose()) {
        PlaySound(Sound<6>());
        SetSprite(body, Sprite<10>());
        SetFrame(body, vrt::Builtin_floor(Random(11)) + 4);
    }
    if (Pose44(Sprite<4>())) {
        SetSprite(body, Sprite<63>());
        PlayChosen(Sound<7>(), Sound<8>());
        SetFrame(body, vrt::Builtin_floor(Random(3)) + 2);
    }
    if (Pose44(Sprite<167>())) {
        SetSprite(body, Sprite<169>());
        PlayChosen(Sound<7>(), Sound<8>());
        PlaySound(Sound<6>());
        SetFrame(body, vrt::Builtin_floor(Random(4)));
        ThrowBodyPiece(m, body);
    }
}

bool Touches44(Self m, Self p) { return PlaceMeeting(m, p, X(m), Y(m), Object<44>().handle()); }

// The line test from M to the saved position (mask 101 during it); when it
// is blocked, object 44's first instance goes back there (the step ends).
bool LineBlocked(Self m, Self p) {
    Set(Var(m, vrt::kVarMaskIndex), Sprite<101>());
    const bool blocked = Shielded(m, p);
    Set(Var(m, vrt::kVarMaskIndex), Sprite<71>());
    if (blocked) BackToSavedPlace();
    return blocked;
}

void BlowDirection(Self m) {
    SetReal(Var(m, 47), vrt::Builtin_point_direction(Field44(139), Field44(135), X(m), Y(m)));
}

Flow StrikeOn(Self m, Self p) {
    if (!Touches44(m, p)) return Flow::Next;
    if (LineBlocked(m, p)) return Flow::Exit;
    {
        const int32_t base = Equal(Var(m, vrt::kVarSpriteIndex), Sprite<34>()) ? 100 : 400;
        Tmp points = Box(TimesInt(Global(48), base));
        hits::ScorePopup(m, points);
        Add(Global(105), points);
    }
    BlowDirection(m);
    DebrisBurstsAndDecal(m);
    BodyLook(m);
    SlideBody(m, Held(m, 42));
    const bool noDrop =
        Equal(Var(m, vrt::kVarSpriteIndex), Sprite<34>()) || Equal(Var(m, vrt::kVarObjectIndex), Object<41>());
    SetInt(Var(m, 96), noDrop ? 1 : 0);
    if (EqInt(Var(m, 96), 0)) DropStruckItem(m, p);
    Destroy(m);
    return Flow::Next;
}

Flow KnockBackOn(Self m, Self p) {
    SetInt(Var(m, 82), Equal(Var(m, vrt::kVarObjectIndex), Object<41>()) ? 0 : 1);
    if (!Touches44(m, p) || !EqInt(Var(m, 82), 1)) return Flow::Next;
    if (LineBlocked(m, p)) return Flow::Exit;
    BlowDirection(m);
    PlaySound(Sound<12>());
    LaunchKnockedBody(m, MakeKnockedBody(m));
    SetInt(Var(m, 96), Equal(Var(m, vrt::kVarSpriteIndex), Sprite<34>()) ? 1 : 0);
    if (EqInt(Var(m, 96), 0)) {
        CountCombo(m);
        Tmp combo = Box(PlusInt(Box(TimesInt(Global(56), 200)), 300));
        Tmp points = Box(Times(combo, Global(48)));
        hits::ScorePopup(m, points);
        Add(Global(105), points);
        DropKnockedItem(m, p);
    }
    Destroy(m);
    return Flow::Next;
}

// The advance of a strike block: `reach` pixels along variable 43, global
// 42 := id, the sweep of object 55 (no shake).
auto Forward(Self self, double reach) {
    return [self, reach] {
        AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(reach, Var(self, 43).ToReal()));
        AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(reach, Var(self, 43).ToReal()));
        Mark(self);
        SweepWindows(self, true, kNoShake);
    };
}

}  // namespace
}  // namespace player_step

namespace handlers {

void Object67_Step(Self self, Self other) {
    using namespace player_step;
    Set(Var(self, 426), Var(self, vrt::kVarX));
    Set(Var(self, 427), Var(self, vrt::kVarY));
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<715>())) return;
    OpeningRules(self, other);
    ViewHandling(self, other);
    if (ClosingRules(self, other) == Flow::Exit) return;
    if (IsSprite<4, 87, 5, 18, 167>(Var(self, vrt::kVarSpriteIndex)) &&
        StrikeFrame(self, Forward(self, 24), StrikeOn) == Flow::Exit)
        return;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<133>())) StrikeFrame(self, Forward(self, 12), KnockBackOn);
}

}  // namespace handlers
}  // namespace vgame
