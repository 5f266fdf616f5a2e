// The talk scenes and controller relays: the dialogue sequence (863) that
// plays three dialogues with the player and the control object exchanged for
// stand-ins, the paged text box (814) that turns its pages from the
// controller and hands its size over when it closes, and the relay (873) of
// the shoulder buttons and the pad's left and right to the arrow-key presses.
// A relay acts once per press: its latch variable is set by the first held
// step and cleared by the first released one (controls::LatchPress).
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {

void Object814_Step(Self self, Self other);
void Object863_Step(Self self, Self other);
void Object873_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kKeyPress = 9;
constexpr int32_t kStage = 63, kPause = 61;

// The instance's own key-press handler for `key`.
void OwnKeyPress(Self self, Self other, int32_t key) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, key);
}

void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

// A stand-in of `object` at the figure's place, into its variable 42, with
// the figure's sprite and item value and variable 85 := 0; null when none
// was made.
Self Exchange(Self figure, const ConstantRef& object) {
    Self made = MakeInto42(figure, X(figure), Y(figure), object);
    if (made == nullptr) return nullptr;
    SetInt(Var(made, 85), 0);
    Set(Var(made, vrt::kVarSpriteIndex), Var(figure, vrt::kVarSpriteIndex));
    Set(Var(made, 49), Var(figure, 49));
    return made;
}

// The scene's start: object 1 becomes object 69 and the player object 67,
// the first dialogue, the marker object 846 and the pause.
void StartScene(Self self, Self other) {
    WithObject(Object<1>(), self, [](Self control, Self) {
        Self standIn = MakeInto42(control, X(control), Y(control), Object<69>());
        if (standIn != nullptr) SetInt(Var(standIn, 64), 180);
        Destroy(control);
    });
    WithObject(Object<0>(), self, [](Self player, Self) {
        Self standIn = Exchange(player, Object<67>());
        SetInt(Global(72), 1);
        if (standIn != nullptr) SetInt(Var(standIn, 72), 1);
        Destroy(player);
    });
    Speak(self, other, 0);
    SetInt(Var(self, kStage), 1);
    CreateAt(X(self), Y(self), Object<846>());
    SetInt(Var(self, kPause), 20);
}

// Between dialogues: the pause runs down, then the next speaker.
void NextDialogue(Self self, Self other, int32_t speaker) {
    if (GtInt(Var(self, kPause), 0)) {
        SubInt(Var(self, kPause), 1);
        return;
    }
    Speak(self, other, speaker);
    SetInt(Var(self, kStage), speaker + 1);
    SetInt(Var(self, kPause), 20);
}

// The scene's end: the player back as object 0, a new control object, the
// view kept where it was, the marker removed.
void EndScene(Self self) {
    SetInt(Var(self, kStage), 4);
    WithObject(Object<44>(), self, [](Self figure, Self) {
        Self player = Exchange(figure, Object<0>());
        if (player != nullptr) {
            SetInt(Var(player, 72), 1);
            Set(Var(player, 58), Global(58));
        }
        Destroy(figure);
    });
    {
        Tmp vx = View0(vrt::Builtins().view_xview);
        Tmp vy = View0(vrt::Builtins().view_yview);
        Set(Var(self, 115), vx);
        Set(Var(self, 116), vy);
    }
    WithObject(Object<1>(), self, [](Self control, Self) { Destroy(control); });
    Self control = MakeInto42(self, X(self), Y(self), Object<1>());
    if (control != nullptr) {
        SetInt(Var(control, 104), 15);
        SetInt(Var(control, 64), 180);
    }
    Tmp vx = View0(vrt::Builtins().view_xview);
    Tmp vy = View0(vrt::Builtins().view_yview);
    Set(vx, Var(self, 115));
    Set(vy, Var(self, 116));
    WithObject(Object<846>(), self, [](Self marker, Self) { Destroy(marker); });
}

// The closed box: its size to the control object, every figure of object
// 589 made again as a 589 with sprite 367, global 69 := 1, object 182 and
// the box removed.
void HandOver(Self self) {
    Tmp size = Field(Object<1>(), 104);
    Set(size, Var(self, 104));
    WithObject(Object<589>(), self, [](Self figure, Self) {
        Self again = MakeInto42(figure, X(figure), Y(figure), Object<589>());
        if (again != nullptr) Set(Var(again, vrt::kVarSpriteIndex), Sprite<367>());
        Destroy(figure);
    });
    SetInt(Global(69), 1);
    CreateAt(X(self), Y(self), Object<182>());
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object863_Step(Self self, Self other) {
    if (self == nullptr) return;
    // Held R: the key handler on every step, no latch.
    if (EqInt(Global(19), 1) && controls::BoundButtonDown(self, other, 629))
        OwnKeyPress(self, other, vrt::Builtin_ord(U"R"));
    if (Exists(Object<6>()) || Exists(Object<22>()) || Exists(Object<182>())) return;
    if (!Exists(Object<44>())) return;
    if (EqInt(Var(self, kStage), 0) && Exists(Object<0>())) StartScene(self, other);
    if (EqInt(Var(self, kStage), 1) && !Exists(Object<68>())) NextDialogue(self, other, 1);
    if (EqInt(Var(self, kStage), 2) && !Exists(Object<68>())) NextDialogue(self, other, 2);
    if (EqInt(Var(self, kStage), 3)) {
        if (Exists(Object<68>())) return;
        EndScene(self);
    }
}

void Object814_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) {
        const bool held = controls::ButtonDown(self, other, 5) || controls::BoundButtonDown(self, other, 600);
        // The box's own page turn (page delay, picture change, finished
        // mark), not the dialogue text box's, which would destroy it.
        if (controls::LatchPress(self, 153, held)) RunScript(scripts::AdvancePageObjectPage, self, other);
    }
    if (!EqInt(Var(self, 271), 1)) return;
    if (GtInt(Var(self, 104), 15)) {
        SubReal(Var(self, 104), 2.5);
        return;
    }
    HandOver(self);
}

void Object873_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (!Truth(Global(19))) return;
    const bool down = controls::ButtonDown(self, other, 9) || controls::ButtonDown(self, other, 3);
    if (controls::LatchPress(self, 294, down)) OwnKeyPress(self, other, 40);
    const bool up = controls::ButtonDown(self, other, 10) || controls::ButtonDown(self, other, 4);
    if (controls::LatchPress(self, 295, up)) OwnKeyPress(self, other, 38);
}

}  // namespace handlers
}  // namespace vgame
