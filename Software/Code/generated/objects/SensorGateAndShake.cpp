// The steps of four objects that start or end a level's events by themselves:
// the sensor 257 (active for 180 steps after the player's last contact that
// does not show an exempt sprite; the shared alarm sound and the wander
// targets on the turn to active), the spawning gate 304 (half a frame a step
// up to 12, one release of object 37 20 pixels to its left once every
// blocker is passable, open for its count, closed again), the blocker 302
// (solid again once no family actor overlaps it; object 174 once a gate is
// closing and no figure is left) and the timed shake 303 (after its delay,
// five seconds of shake strength measured by the clock in current_time).
#include "StepKit.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object257_Step(Self self, Self other);
void Object302_Step(Self self, Self other);
void Object303_Step(Self self, Self other);
void Object304_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::PlaySound;

void CountDown(Self self, int32_t slot) { Set(Var(self, slot), MinusInt(Var(self, slot), 1)); }
void StepFrame(Self self, double by) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    Set(frame, PlusReal(frame, by));
}

// Global 56 := 0, then 1 when some instance of `object` holds `value` in
// variable `slot`.
template <int N>
void FlagWhenAnyHolds(Self self, int32_t slot, int32_t value) {
    SetInt(Global(56), 0);
    WithObject(Object<N>(), self, [&](Self s, Self) {
        if (EqInt(Var(s, slot), value)) SetInt(Global(56), 1);
    });
}

// The player's looks that a sensor ignores.
bool ShowsExemptSprite() {
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    const ConstantRef exempt[] = {Sprite<1>(),   Sprite<19>(),  Sprite<301>(), Sprite<302>(),
                                  Sprite<171>(), Sprite<133>(), Sprite<87>(),  Sprite<303>(),
                                  Sprite<304>(), Sprite<640>(), Sprite<641>()};
    for (const ConstantRef& s : exempt)
        if (Equal(sprite, s)) return true;
    if (!Equal(sprite, Sprite<162>())) return false;
    Tmp stage = Field(Object<44>(), 178);
    return IntLe(1, stage) && LeInt(stage, 3);
}

}  // namespace

namespace handlers {

void Object257_Step(Self self, Self other) {
    if (GtInt(Var(self, 61), 0)) {
        CountDown(self, 61);
        if (EqInt(Var(self, 61), 0)) {
            SetInt(Var(self, 79), 0);
            FlagWhenAnyHolds<257>(self, 79, 1);
            if (!Truth(Global(56))) {
                vrt::Builtin_sound_stop(Sound<51>().value().GetSound());
                SetInt(Global(647), 0);
            }
        }
    }
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    if (ShowsExemptSprite()) {
        SetInt(Var(self, 87), 1);
        return;
    }
    if (EqInt(Var(self, 79), 0)) {
        if (EqInt(Global(647), 0)) {
            PlaySound(Sound<51>());
            SetInt(Global(647), 1);
        }
        SetInt(Var(self, 79), 1);
        RunScript(scripts::AssignWanderTargets, self, other);
    }
    SetInt(Var(self, 61), 180);
}

void Object304_Step(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarVisible), 0)) return;
    if (GtInt(Var(self, 61), 0)) {
        CountDown(self, 61);
        return;
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (EqInt(Var(self, 79), 1)) {
        if (LtInt(frame, 12)) {
            StepFrame(self, 0.5);
        } else {
            if (LtInt(Var(self, 364), 2)) {
                WithObject(Object<302>(), self, [](Self blocker, Self) { SetInt(Var(blocker, vrt::kVarSolid), 0); });
                MakeInto42(self, X(self) - 20, Y(self), Object<37>());
                SetInt(Var(self, 364), 2);
                RunScript(scripts::BuildMotionGridForRoom, self, other);
            }
            if (GtInt(Var(self, 328), 0)) CountDown(self, 328);
            else SetInt(Var(self, 79), 2);
        }
    }
    if (EqInt(Var(self, 79), 2) && GtInt(frame, 0)) StepFrame(self, -0.5);
}

void Object302_Step(Self self, Self other) {
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<6>().handle())) SetInt(Var(self, vrt::kVarSolid), 1);
    if (EqInt(Global(69), 1) || !EqInt(Var(self, vrt::kVarVisible), 1)) return;
    FlagWhenAnyHolds<304>(self, 79, 2);
    if (!EqInt(Global(56), 1)) return;
    if (Exists(Object<6>()) || Exists(Object<22>()) || Exists(Object<217>()) || Exists(Object<92>())) {
        SetInt(Var(self, 87), 1);
    } else {
        SetInt(Global(69), 1);
        Tmp made = CreateAt(X(self), Y(self), Object<174>());  // not kept
    }
}

// The run's strength follows the milliseconds since it started; the fall
// after 3.5 seconds starts from 2000, not 1500, so it begins near 6.67 and
// ends near 1.67, where the destroy leaves it.
void Object303_Step(Self self, Self) {
    if (EqInt(Var(self, 79), 0)) {
        if (GtInt(Var(self, 61), 0)) {
            CountDown(self, 61);
        } else {
            PlaySound(Sound<40>());
            SetInt(Var(self, 79), 1);
            Set(Var(self, 349), *B().current_time.value);
        }
        return;
    }
    Tmp t = Box(Minus(*B().current_time.value, Var(self, 349)));
    if (GeInt(t, 5000)) {
        Destroy(self);
        return;
    }
    SetInt(Global(70), 5);
    if (LtInt(t, 1500)) Set(Global(70), TimesReal(t, 0.0033333333333333335));
    if (GtInt(t, 3500)) {
        Tmp past = Box(MinusInt(t, 3500));
        Tmp start = Int(2000);
        Tmp left = Box(Minus(start, past));
        Set(Global(70), TimesReal(left, 0.0033333333333333335));
    }
}

}  // namespace handlers
}  // namespace vgame
