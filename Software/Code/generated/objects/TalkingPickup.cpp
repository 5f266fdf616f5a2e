// Object 215, the talking pick-up: near the player (or with the player in
// the corner area) it freezes the player into a dialogue, talks while the
// box is open, and then gives itself up to a player who faces it with the
// action input: the player drops what it holds and takes sprite 446.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"

namespace vgame::handlers {

namespace {

// Takes object 215 through three phases kept in variable 63: waiting for the player, talking, and
// ready to be taken. Starting the talk replaces the player with a held object 67, the closing of
// text box 68 releases it, and the action input then lets a player facing 215 take it. The phases
// are tested one after another in the same step, so a change made by one test is seen by the next.
// Global 56 reports from the player's block back to the step that the pick-up was taken.
double First44(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
// The area is the lower left, as y grows downwards: (100, 500) is inside, while x = 128 or y = 456
// is already outside.
bool InCorner() { return First44(vrt::kVarX) < 128 && First44(vrt::kVarY) > 456; }

// The script gets s as both self and other, and the sprite is read at call time, so a new sprite
// must be set before this is called.
void RefillSequenceTables(Self s, bool clearFirst) {
    if (clearFirst) RunScript(scripts::ClearSequenceTables, s, s);
    Tmp sprite = Box(Var(s, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, s, s, sprite);
}

}  // namespace

void Object215_Step(Self self, Self other) {
    constexpr int32_t kActive = 85, kDelay = 61, kPhase = 63, kInput = 442;
    if (self == nullptr) return;
    if (EqInt(Var(self, kActive), 0) || !Exists(Object<44>()) || Exists(Object<195>())) return;
    // A delay of 30 costs 30 full steps: the step that brings it down to 0 still returns, and the
    // next one goes on.
    if (GtInt(Var(self, kDelay), 0)) {
        SubInt(Var(self, kDelay), 1);
        return;
    }
    if (EqInt(Var(self, kPhase), 0) &&
        (InCorner() || vrt::Builtin_point_distance(X(self), Y(self), First44(vrt::kVarX), First44(vrt::kVarY)) < 64)) {
        // The replacement takes over position, sprite and variable 49 before the old instance is
        // destroyed. Its 85 of 0 holds it until the text box has closed.
        WithObject(Object<0>(), self, [](Self p, Self) {
            Self frozen = MakeInto42(p, X(p), Y(p), Object<67>());
            SetInt(Var(frozen, 85), 0);
            Set(Var(frozen, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            Set(Var(frozen, 49), Var(p, 49));
            SetInt(Global(72), 1);
            SetInt(Var(frozen, 72), 1);
            Set(Var(frozen, 58), Global(58));
            if (frozen != nullptr) RefillSequenceTables(frozen, true);  // run as the new instance
            Destroy(p);
        });
        Tmp line = Int(InCorner() ? 2 : 3);
        RunScript(scripts::ShowDialogueLocalized, self, other, line);
        SetInt(Var(self, kPhase), 1);
    }
    if (EqInt(Var(self, kPhase), 1)) {
        // Already tested in the step that starts the dialogue; if no text box exists by then, the
        // talk ends at once and phase 2 begins.
        if (Exists(Object<68>())) {
            SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<447>());
        } else {
            SetInt(Var(self, vrt::kVarImageSpeed), 0);
            SetInt(Var(self, kPhase), 2);
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            WithObject(Object<44>(), self, [](Self p, Self) { SetInt(Var(p, 85), 1); });
        }
    }
    if (!EqInt(Var(self, kPhase), 2)) return;
    // Cleared in every step of phase 2, so a 1 at the end can only come from a player who took the
    // pick-up in this step.
    SetInt(Global(56), 0);
    SetInt(Var(self, kInput), 0);
    bool given = false;
    if (EqInt(Global(19), 1)) {
        Tmp held = CallScript(scripts::IsLeftTriggerOrBoundButtonHeld, self, other);
        given = Truth(held);
    } else {
        given = vrt::Builtin_mouse_check_button_pressed(2) || vrt::Builtin_mouse_check_button(0);
    }
    if (given) SetInt(Var(self, kInput), 1);
    if (EqInt(Var(self, kInput), 1)) {
        WithObject(Object<44>(), self, [](Self p, Self caller) {
            const double facing = Var(p, 43).ToReal();
            // Tries the player 12 pixels ahead in its facing direction; one who would not touch a
            // 215 there keeps everything as it was.
            if (!PlaceMeeting(p, caller, X(p) + vrt::Builtin_lengthdir_x(12, facing), Y(p) + vrt::Builtin_lengthdir_y(12, facing),
                              Object<215>().handle()))
                return;
            const bool empty = Equal(Var(p, vrt::kVarSpriteIndex), Sprite<1>()) ||
                               Equal(Var(p, vrt::kVarSpriteIndex), Sprite<133>());
            SetInt(Var(p, 96), empty ? 1 : 0);
            if (EqInt(Var(p, 96), 0)) {
                Self item = MakeInto42(p, X(p), Y(p), Object<7>());
                // Thrown 45 degrees off the player's movement: direction 0 becomes -45, which is
                // the same as 315. The speed is 1 to 2, and friction 0.2 stops a throw of 1.6
                // after about 8 steps.
                Tmp turned = Box(MinusInt(Var(p, vrt::kVarDirection), 45));
                Set(Var(item, vrt::kVarDirection), turned);
                const double speed = 1 + Random(1);
                SetReal(Var(item, vrt::kVarSpeed), speed);
                SetReal(Var(item, vrt::kVarFriction), 0.2);
                // The item code has to be fetched before sprite 446 replaces the sprite of what is
                // held.
                Tmp code = CallScript(scripts::GetHeldItemCode, p, p);
                Set(Var(item, vrt::kVarImageIndex), code);
            }
            Set(Var(p, vrt::kVarSpriteIndex), Sprite<446>());
            CreateAt(X(p), Y(p), Object<542>());
            RefillSequenceTables(p, false);
            WithObject(Object<21>(), p, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
            SetInt(Global(56), 1);
        });
    }
    // Destroying self waits until the loop over the players is done, because their contact test
    // needs a 215 that still exists.
    if (EqInt(Global(56), 1)) Destroy(self);
}

}  // namespace vgame::handlers
