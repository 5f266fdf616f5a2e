// The step of the scripted scene character (object 655): the layer surface
// repainted once after a loaded state, the restart inputs, the walk counter,
// then its scene in variable 63, each state's block tested after the one
// before it so that a change runs on in the same step:
//   0 walks down to 80 px above object 698, where the player comes in as an
//     object-656 instance without control and the swinging objects 31 and
//     173 turn solid and straight;
//   1 starts dialogue 1;
//   2 follows the controlless player with view 0 while the text box is up,
//     then hands the player over to object 589 and walks to object 231,
//     which it switches;
//   3 runs at object 44 and attacks within 12 px;
//   4 coasts to a stop;
//   5 lies dead, slides, and gives the player its control back.
// In states 2 and 3 a strike of object 44 or a thrown item (object 594)
// kills it: debris, a sliding body, the player without control until state 5.
#include "SceneHelpers.h"
#include "StepProcedures.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
void Object655_Step(Self self, Self other);
}  // namespace handlers

namespace {

using namespace scene;
using controls::Play;

constexpr int32_t kState = 63;
constexpr int32_t kRepaint = 433;
constexpr int32_t kLayerPicture = 474;
constexpr int32_t kKillDirection = 71;
constexpr int32_t kWalk = 99;
constexpr int32_t kControl = 85;

void PlayOneOf(const ConstantRef& a, const ConstantRef& b) { Play(Choose(2) == 0 ? a : b); }
bool InState(Self self, int32_t state) { return EqInt(Var(self, kState), state); }
double Field44(int32_t n) { return FieldOf(Object<44>(), n); }

// Every instance of `from` gives way to an instance of `to` made at its place
// (held in its variable 42); `control` >= 0 is the new instance's variable 85.
void ReplaceEvery(const ConstantRef& from, const ConstantRef& to, Self caller, int32_t control) {
    WithObject(from, caller, [&](Self old, Self) {
        Self made = Made(old, X(old), Y(old), to);
        if (control >= 0 && made != nullptr) SetInt(Var(made, kControl), control);
        Destroy(old);
    });
}

// After a loaded state: the layer surface cleared and painted from the
// picture that the create event kept.
void RepaintAfterLoad(Self self) {
    if (!Truth(Var(self, kRepaint))) return;
    SetInt(Var(self, kRepaint), 0);
    if (!slice::SurfaceExists(Global(111))) return;
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(111)));
    vrt::Builtin_draw_clear_alpha(slice::LayerClearColour(), 0);
    vrt::Builtin_draw_sprite(Var(self, kLayerPicture).ToSpriteHandle(), 0, 0, 0);
    vrt::Builtin_surface_reset_target();
}

void RestartInputs(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::StartFadeOutOnButton, self, other);
    Set(Global(42), Var(self, vrt::kVarId));
    SetInt(Global(56), 0);
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(18))))) {
        Tmp me = InstanceRef(self);
        Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), caller.handle(), 9, vrt::Builtin_ord(U"R"));
    }
}

void WalkCounter(Self self) {
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) AddReal(Var(self, kWalk), VarReal(self, vrt::kVarSpeed) * 0.25);
    else SetInt(Var(self, kWalk), 0);
}

void WalkIn(Self self) {
    if (Y(self) < FieldOf(Object<698>(), vrt::kVarY) - 80) {
        SetInt(Var(self, vrt::kVarVSpeed), 1);
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        SetInt(Var(self, vrt::kVarDirection), 270);
        return;
    }
    SetInt(Var(self, vrt::kVarVSpeed), 0);
    SetInt(Var(self, vrt::kVarDirection), 270);
    ReplaceEvery(Object<698>(), Object<656>(), self, 0);
    for (const ConstantRef& swinging : {Object<31>(), Object<173>()}) {
        WithObject(swinging, self, [](Self s, Self) {
            SetInt(Var(s, vrt::kVarSolid), 1);
            SetInt(Var(s, vrt::kVarImageAngle), 0);
        });
    }
    SetInt(Var(self, kState), 1);
}

// Speed up by 0.5 a step to 3 towards object 231; within 12 px it is
// switched and the run at the player begins.
void WalkToSwitch(Self self) {
    ReplaceEvery(Object<656>(), Object<589>(), self, -1);
    const double sx = FieldOf(Object<231>(), vrt::kVarX), sy = FieldOf(Object<231>(), vrt::kVarY);
    if (vrt::Builtin_point_distance(X(self), Y(self), sx, sy) > 12) {
        SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), sx, sy));
        if (LtInt(Var(self, vrt::kVarSpeed), 3)) AddReal(Var(self, vrt::kVarSpeed), 0.5);
        else SetInt(Var(self, vrt::kVarSpeed), 3);
        AddReal(Var(self, vrt::kVarImageIndex), VarReal(self, vrt::kVarSpeed) * 0.1);
        return;
    }
    Play(Sound<9>());
    SetInt(Field(Object<231>(), vrt::kVarImageIndex), 1);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<22>());
    AddReal(Var(self, vrt::kVarImageIndex), VarReal(self, vrt::kVarSpeed) * 0.1);
    SetInt(Var(self, kState), 3);
}

void Dialogue(Self self) {
    if (Exists(Object<68>())) {
        WithObject(Object<656>(), self, [](Self p, Self) { steps::FollowView0(p, steps::kFollowAhead); });
        return;
    }
    WalkToSwitch(self);
}

void AttackRun(Self self, Self other) {
    if (!Exists(Object<44>())) {
        SetInt(Var(self, kState), 4);
        return;
    }
    {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        const double towards =
            vrt::Builtin_point_direction(X(self), Y(self), Field44(vrt::kVarX), Field44(vrt::kVarY));
        vrt::Builtin_motion_add(&me.handle(), &them.handle(), towards, 0.5);
    }
    if (GtInt(Var(self, vrt::kVarSpeed), 3)) SetInt(Var(self, vrt::kVarSpeed), 3);
    if (vrt::Builtin_point_distance(X(self), Y(self), Field44(vrt::kVarX), Field44(vrt::kVarY)) >= 12) return;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<22>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<18>());
        SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
        PlayOneOf(Sound<3>(), Sound<4>());
    }
    Set(Global(42), Var(self, vrt::kVarId));
    RunScript(scripts::DefeatPlayer, self, other);
    SetInt(Var(self, kState), 4);
}

void Coast(Self self) {
    SetReal(Var(self, vrt::kVarFriction), 0.35);
    SetReal(Var(self, vrt::kVarImageSpeed), VarReal(self, vrt::kVarSpeed) * 0.1);
}

// The kill: debris along the line from object 44, the sliding body, the
// player without control, a piece of object 211 thrown on.
void Killed(Self self) {
    vrt::Builtin_sprite_delete(Var(self, kLayerPicture).ToSpriteHandle());
    SetReal(Var(self, kKillDirection),
            vrt::Builtin_point_direction(Field44(vrt::kVarX), Field44(vrt::kVarY), X(self), Y(self)));
    steps::KillSpray(self, kKillDirection);
    SetReal(Var(self, vrt::kVarDirection),
            vrt::Builtin_point_direction(Field44(vrt::kVarX), Field44(vrt::kVarY), X(self), Y(self)));
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1224>());
    SetInt(Var(self, vrt::kVarSpeed), 3);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.25);
    PlayOneOf(Sound<7>(), Sound<8>());
    SetReal(Var(self, vrt::kVarImageAngle), VarReal(self, vrt::kVarDirection) - 180);
    Play(Sound<12>());
    Play(Sound<6>());
    ReplaceEvery(Object<589>(), Object<656>(), self, 0);
    SetInt(Var(self, 72), 0);
    Self piece = Made(self, X(self), Y(self), Object<211>());
    SetReal(Var(piece, vrt::kVarDirection), VarReal(self, vrt::kVarDirection) - 20 + Random(90));
    SetInt(Var(piece, vrt::kVarSpeed), 3);
    SetInt(Var(self, kState), 5);
}

void HitTest(Self self) {
    steps::StrikeTest(self, steps::kStrikeSceneCharacter);
    if (GtInt(Global(56), 0)) Killed(self);
}

// Once the body has stopped and its frame reached 4 the player has control
// again; touching object 589 then, every 589 gives way to the finisher 739.
void Dead(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 4)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        return;
    }
    WithObject(Object<656>(), self, [](Self p, Self) { SetInt(Var(p, kControl), 1); });
    if (PlaceMeeting(self, self, X(self), Y(self), Object<589>().handle()))
        ReplaceEvery(Object<589>(), Object<739>(), self, -1);
}

}  // namespace

namespace handlers {

void Object655_Step(Self self, Self other) {
    if (self == nullptr) return;
    RepaintAfterLoad(self);
    RestartInputs(self, other);
    WalkCounter(self);
    if (InState(self, 0)) WalkIn(self);
    if (InState(self, 1)) {
        Speak(self, other, 1);
        SetInt(Var(self, kState), 2);
    }
    if (InState(self, 2)) Dialogue(self);
    if (InState(self, 3)) AttackRun(self, other);
    if (InState(self, 4)) Coast(self);
    if (InState(self, 2) || InState(self, 3)) HitTest(self);
    if (InState(self, 5)) Dead(self);
}

}  // namespace handlers
}  // namespace vgame
