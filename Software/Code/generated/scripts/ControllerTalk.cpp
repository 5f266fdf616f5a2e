// The controller's talk scripts of the speaking objects and three one-off
// interactions: a dialogue starts while a trigger or the bound button is held
// and object 44 stands at the object's spot; object 749 swaps object 44 for
// object 698, object 133 tilts the view and launches object 298, object 310
// runs its press action once per press.
#include "vgame/ControllerActions.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

using controls::Holds;
using controls::Probe;

constexpr int32_t kTalked = 158;
// Variable 107 of the speaking object: a done flag in TalkOnceAt, a count of dialogues in
// StartCountedDialogueOnButton. Global 107 is a separate value.
constexpr int32_t kTalkLatch = 107;

void ShowDialogue(Self self, Self other, int32_t number) {
    Tmp n = Int(number);
    RunScript(scripts::ShowDialogueLocalized, self, other, n);
}
void ShowDialogue(Self self, Self other, ScriptValueInterface& number) {
    Tmp n = Box(number);
    RunScript(scripts::ShowDialogueLocalized, self, other, n);
}

bool AnyHeld(Self self, Self other) { return Holds(scripts::IsAnyTriggerOrBoundButtonHeld, self, other); }

// A and B: object 44 within 12 pixels of self and facing it; latch 158.
void TalkWhenFaced(Self self, Self other, int32_t number) {
    if (!AnyHeld(self, other)) return;
    if (EqInt(Var(self, kTalked), 1)) return;
    Tmp facing = Field(Object<44>(), 43);
    // The probe looks from self against object 44's facing: when that is 90, up, object 44 must be
    // found at -90, below self.
    Tmp away = Box(MinusInt(facing, 180));
    if (!Probe(self, other, 12, away->ToReal(), Object<44>())) return;
    ShowDialogue(self, other, number);
    SetInt(Var(self, kTalked), 1);
}

// Object 44's image_index := 0 and variable 85 := 0 (its first instance).
void StillObject44() {
    Tmp frame = Field(Object<44>(), vrt::kVarImageIndex);
    SetInt(frame, 0);
    Tmp ready = Field(Object<44>(), 85);
    SetInt(ready, 0);
}

void TalkOnce(Self self, Self other, double direction, bool setsGlobal) {
    if (AnyHeld(self, other)) controls::TalkOnceAt(self, other, direction, setsGlobal);
}

}  // namespace

namespace controls {

// The button check stays in TalkOnce, so this part runs without one for direct callers. The latch
// is set only after the probe succeeds, so a press out of reach does not use up the talk.
void TalkOnceAt(Self self, Self other, double direction, bool setsGlobal) {
    if (!Exists(Object<67>())) return;
    if (EqInt(Var(self, kTalkLatch), 1)) return;
    if (!Probe(self, other, 32, direction, Object<44>())) return;
    StillObject44();
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    ShowDialogue(self, other, 0);
    SetInt(Var(self, kTalkLatch), 1);
    if (setsGlobal) SetInt(Global(107), 1);
}

void TalkWithSpriteChange(Self self, Self other) {
    if (!Exists(Object<656>())) return;
    // The done flag is a global here, so one run stops it for all instances, where TalkOnceAt
    // latches each object by itself. TalkOnceAt can set this global too and then blocks this talk
    // as well.
    if (EqInt(Global(107), 1)) return;
    if (!Probe(self, other, 32, 90, Object<44>())) return;
    StillObject44();
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    Set(sprite, Sprite<1320>());
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1080>());
    ShowDialogue(self, other, 0);
    SetInt(Global(107), 1);
    SetInt(Global(69), 1);
    SetInt(Global(588), 1);
    Play(Sound<30>());
}

void TakePlayerIn(Self self, Self other) {
    if (EqInt(Var(self, 85), 0)) return;
    if (!Exists(Object<44>())) return;
    Tmp px = Field(Object<44>(), vrt::kVarX);
    if (!(px->ToReal() > X(self) - 12 && px->ToReal() < X(self) + 12)) return;
    if (!PlaceMeeting(self, other, X(self), Y(self) - 8, Object<44>().handle())) return;
    WithObject(Object<44>(), self, [](Self player, Self) { Destroy(player); });
    CreateAt(X(self), Y(self) - 21, Object<698>());
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, 120);
    // Back to 0, the value the first check refuses, so the swap runs once until variable 85 is set
    // again.
    SetInt(Var(self, 85), 0);
}

}  // namespace controls

namespace scripts {

void StartDialogueOnButtonA(Self self, Self other, const Args& /*args*/) { TalkWhenFaced(self, other, 2); }
void StartDialogueOnButtonB(Self self, Self other, const Args& /*args*/) { TalkWhenFaced(self, other, 1); }
// From here to G the variants differ in where object 44 must stand: 0 is right of the object, 270
// below and 90 above. Only E sets global 107 as well.
void StartDialogueOnButtonC(Self self, Self other, const Args& /*args*/) { TalkOnce(self, other, 0, false); }
void StartDialogueOnButtonD(Self self, Self other, const Args& /*args*/) { TalkOnce(self, other, 270, false); }
void StartDialogueOnButtonE(Self self, Self other, const Args& /*args*/) { TalkOnce(self, other, 270, true); }
void StartDialogueOnButtonF(Self self, Self other, const Args& /*args*/) { TalkOnce(self, other, 270, false); }
void StartDialogueOnButtonG(Self self, Self other, const Args& /*args*/) { TalkOnce(self, other, 90, false); }

void StartDialogueWithSpriteChangeOnButton(Self self, Self other, const Args& /*args*/) {
    if (AnyHeld(self, other)) controls::TalkWithSpriteChange(self, other);
}

void StartCountedDialogueOnButton(Self self, Self other, const Args& /*args*/) {
    if (!AnyHeld(self, other)) return;
    if (!Exists(Object<67>())) return;
    // From a count of 0, dialogues 0 to 3 play in turn, one per talk, and a count of 4 ends them.
    if (GtInt(Var(self, kTalkLatch), 3)) return;
    if (Exists(Object<68>())) return;
    Tmp ready = Field(Object<44>(), 85);
    if (EqInt(ready, 0)) return;
    if (!Probe(self, other, 32, 90, Object<44>())) return;
    // This clears variable 85 of object 44, which makes the ready check above refuse until
    // something sets it again; without it a held button could run through the count.
    StillObject44();
    ShowDialogue(self, other, Var(self, kTalkLatch));
    Set(Var(self, kTalkLatch), PlusInt(Var(self, kTalkLatch), 1));
}

void ReplaceNearbyObject44WithObject698OnButton(Self self, Self other, const Args& /*args*/) {
    if (AnyHeld(self, other)) controls::TakePlayerIn(self, other);
}

void ShiftViewAndLaunchObject298OnButton(Self self, Self other, const Args& /*args*/) {
    if (!AnyHeld(self, other)) return;
    if (EqInt(Var(self, 79), 1)) return;
    // Global 56 carries the result out of the block on object 44: cleared first, it is 1
    // afterwards only if the probe there found object 133.
    SetInt(Global(56), 0);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    if (!(px->ToReal() < X(self) + 40)) return;
    WithObject(Object<44>(), self, [](Self player, Self caller) {
        if (!Probe(player, caller, 12, Var(player, 43).ToReal(), Object<133>())) return;
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<365>());
        SetInt(Var(player, vrt::kVarImageIndex), 1);
        SetReal(Var(player, vrt::kVarImageSpeed), 0.5);
        SetInt(Global(56), 1);
    });
    if (EqInt(Global(56), 0)) return;
    if (NeInt(Var(self, 79), 0)) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    {
        Tmp xview = View0(g.view_xview);
        // The view's position and angle are stored before the next block overwrites them.
        Set(Var(self, 205), xview);
        Tmp yview = View0(g.view_yview);
        Set(Var(self, 206), yview);
        Tmp angle = View0(g.view_angle);
        Set(Var(self, 30), angle);
    }
    WithObject(Object<44>(), self, [&g](Self player, Self) {
        const double cx = g.room_width.value->ToReal() / 2;
        const double cy = g.room_height.value->ToReal() / 2;
        SetReal(Var(player, 59), vrt::Builtin_point_distance(X(player), Y(player), cx, cy));
        SetReal(Var(player, 60), vrt::Builtin_point_direction(cx, cy, X(player), Y(player)));
        const double reach = Var(player, 59).ToReal(), from = Var(player, 60).ToReal();
        Tmp wview = View0(g.view_wview);
        Tmp xview = View0(g.view_xview);
        // The view is centred a fifth of the way from object 44 to the room centre. Standing 100
        // pixels right of the centre gives a reach of 100 and a direction of 0, so the view centre
        // lies 20 pixels left of object 44; taking off half the view size gives the corner.
        SetReal(xview, X(player) + vrt::Builtin_lengthdir_x(reach * 0.2, from - 180) - wview->ToReal() * 0.5);
        Tmp hview = View0(g.view_hview);
        Tmp yview = View0(g.view_yview);
        SetReal(yview, Y(player) + vrt::Builtin_lengthdir_y(reach * 0.2, from - 180) - hview->ToReal() * 0.5);
        Tmp angle = View0(g.view_angle);
        // Doubling the direction makes the tilt 0 straight beside, above or below the centre and
        // flips its sign between neighbouring quadrants: a reach of 200 gives -1.25 at 45 degrees
        // and 1.25 at 135.
        SetReal(angle, vrt::Builtin_lengthdir_y(reach * 0.00625, from * 2));
    });
    SetInt(Var(self, 79), 1);
    Tmp launched = CreateAt(52, 304, Object<298>());
    Set(Var(self, 42), launched);
    Self shot = InstanceOf(launched);
    // From 260 to 280, around straight down; drawn before the null check, so the random sequence
    // moves on either way.
    const double heading = Random(20) + 260;
    if (shot != nullptr) SetReal(Var(shot, vrt::kVarDirection), heading);
}

void RunPressActionOnLeftTriggerOrBoundButton(Self self, Self other, const Args& /*args*/) {
    bool pressed = Holds(IsControllerLeftTriggerHeld, self, other);
    if (!pressed) pressed = controls::BoundButtonDown(self, other, 606);
    // One latch serves both inputs, so going from trigger to button without a gap counts as one
    // press. LatchPress is called in released steps too, so that it sees the release.
    if (controls::LatchPress(self, 154, pressed)) RunScript(UpdateObject11AndLetterPickup, self, other);
}

}  // namespace scripts
}  // namespace vgame
