// Object 414's step: the collapse trigger. The first step that finds a
// hanging piece turned away from straight (object 21 in sprite 758, object
// 173 in sprite 747, tested into global 56) sets off the collapse once: the
// pieces of 416 burst into 12 fragments (422) and 24 dust puffs (15) and
// leave 425 and 419, the sliding blocks 417 and 418 are launched, 415
// animates, object 11 at (64, 224) becomes 423, the knocked pieces (173 in
// sprite 747, 420 in sprite 758) become breaking props (421), every player
// overlapping the trigger is thrown out as object 424 in a fan of puffs, and
// the music drops to 0.1. From 4000 ms after it the music comes back by 0.01
// a step until it is no longer below 1.
#include "StepKit.h"
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object414_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;

constexpr int32_t kDone = 79, kVolume = 177, kStartedAt = 369;

// A piece of `object` whose sprite is `sprite` and whose angle is not 0
// sets global 56.
void Watch(const ConstantRef& object, const ConstantRef& sprite) {
    WithObject(object, nullptr, [&](Self piece, Self) {
        if (Equal(Var(piece, vrt::kVarSpriteIndex), sprite) && NeInt(Var(piece, vrt::kVarImageAngle), 0))
            SetInt(Global(56), 1);
    });
}

// A real assigned to an instance that may be missing: the value (and its
// random draw) is made either way, the write lost without the instance.
void SetOn(Self target, int32_t slot, double value) {
    if (target != nullptr) SetReal(Var(target, slot), value);
}

// 24 dust puffs (object 15) around `from`, each into its variable 42: the
// vertical offset drawn before the horizontal one, a scale 0.8 to 1, turned
// away from `from`, sprite 90; moving along its angle, or, with `fan`, at
// from's direction - 90 plus up to 180 degrees; at 2 to 6.
void Puffs(Self from, bool fan) {
    for (int n = 0; n < 24; ++n) {
        const double dy = Random(6);
        const double dx = Random(6);
        Self puff = MakeInto42(from, X(from) - 3 + dx, Y(from) - 3 + dy, Object<15>());
        SetOn(puff, vrt::kVarImageXScale, 1.0 - Random(0.2));
        if (puff != nullptr) {
            Set(Var(puff, vrt::kVarImageYScale), Var(puff, vrt::kVarImageXScale));
            SetReal(Var(puff, vrt::kVarImageAngle), vrt::Builtin_point_direction(X(from), Y(from), X(puff), Y(puff)));
            Set(Var(puff, vrt::kVarSpriteIndex), Sprite<90>());
        }
        if (fan) {
            const double spread = Random(180);
            SetOn(puff, vrt::kVarDirection, Var(from, vrt::kVarDirection).ToReal() - 90 + spread);
        } else if (puff != nullptr) {
            Set(Var(puff, vrt::kVarDirection), Var(puff, vrt::kVarImageAngle));
        }
        SetOn(puff, vrt::kVarSpeed, Random(4) + 2.0);
    }
}

void Burst(Self piece) {
    for (int n = 0; n < 12; ++n) {
        Self fragment = MakeInto42(piece, X(piece), Y(piece), Object<422>());
        SetOn(fragment, vrt::kVarDirection, Random(360));
        SetOn(fragment, vrt::kVarSpeed, Random(3) + 2.0);
        SetOn(fragment, vrt::kVarFriction, 0.1);
    }
    Puffs(piece, false);
    CreateAt(X(piece), Y(piece), Object<425>());
    CreateAt(X(piece), Y(piece), Object<419>());
    Destroy(piece);
}

// Every instance of `object` takes a new sprite, angle, speed and direction.
void Launch(const ConstantRef& object, const ConstantRef& sprite, int32_t angle, void (*speed)(Self), int32_t direction) {
    WithObject(object, nullptr, [&](Self block, Self) {
        Set(Var(block, vrt::kVarSpriteIndex), sprite);
        SetInt(Var(block, vrt::kVarImageAngle), angle);
        speed(block);
        SetInt(Var(block, vrt::kVarDirection), direction);
    });
}

// A knocked piece of `object` in `sprite` becomes a breaking prop (421),
// into its variable 42, moving at direction `direction`, 3 to 4 a step.
void Knock(const ConstantRef& object, const ConstantRef& sprite, int32_t direction, bool turned) {
    WithObject(object, nullptr, [&](Self piece, Self) {
        if (!Equal(Var(piece, vrt::kVarSpriteIndex), sprite)) return;
        Self prop = MakeInto42(piece, X(piece), Y(piece), Object<421>());
        if (prop != nullptr) SetInt(Var(prop, vrt::kVarDirection), direction);
        SetOn(prop, vrt::kVarSpeed, Random(1) + 3.0);
        if (turned && prop != nullptr) SetInt(Var(prop, vrt::kVarImageAngle), -90);
        Destroy(piece);
    });
}

// A player overlapping object 414 is thrown out as object 424, away from the
// point 85 right of and below the first trigger, in a fan of puffs.
void ThrowOut(Self player, Self trigger) {
    if (!PlaceMeeting(player, trigger, X(player), Y(player), Object<414>().handle())) return;
    if (Self thrown = MakeInto42(player, X(player), Y(player), Object<424>())) {
        Tmp ty = Field(Object<414>(), vrt::kVarY), tx = Field(Object<414>(), vrt::kVarX);
        SetReal(Var(thrown, vrt::kVarDirection),
                vrt::Builtin_point_direction(tx->ToReal() + 85, ty->ToReal() + 85, X(player), Y(player)));
        Set(Var(thrown, vrt::kVarImageAngle), Var(thrown, vrt::kVarDirection));
        SetInt(Var(thrown, vrt::kVarSpeed), 5);
    }
    WithValue(VarHandle(player, 42), player, [](Self thrown, Self) { Puffs(thrown, true); });
    Destroy(player);
}

void Collapse(Self self) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    SetInt(frame, 2);
    steps::PlaySound(Sound<52>());
    vrt::Builtin_SetMusicVolume(0.1);
    SetReal(Var(self, kVolume), 0.1);
    Set(Var(self, kStartedAt), *B().current_time.value);
    WithObject(Object<416>(), self, [](Self piece, Self) { Burst(piece); });
    Launch(Object<417>(), Sprite<752>(), 45, [](Self b) { SetReal(Var(b, vrt::kVarSpeed), 2.5); }, 45);
    WithObject(Object<415>(), self, [](Self piece, Self) {
        Set(Var(piece, vrt::kVarSpriteIndex), Sprite<762>());
        SetReal(Var(piece, vrt::kVarImageSpeed), 0.12);
    });
    WithObject(Object<11>(), self, [](Self piece, Self) {
        if (!EqInt(Var(piece, vrt::kVarX), 64) || !EqInt(Var(piece, vrt::kVarY), 224)) return;
        CreateAt(X(piece), Y(piece), Object<423>());
        Destroy(piece);
    });
    Launch(Object<418>(), Sprite<751>(), -90, [](Self b) { SetInt(Var(b, vrt::kVarSpeed), 3); }, 270);
    Knock(Object<173>(), Sprite<747>(), 90, false);
    Knock(Object<420>(), Sprite<758>(), 0, true);
    SetInt(frame, 9);
    WithObject(Object<44>(), self, [](Self player, Self trigger) { ThrowOut(player, trigger); });
    SetInt(frame, 2);
}

}  // namespace

namespace handlers {

void Object414_Step(Self self, Self) {
    SetInt(Global(56), 0);
    Watch(Object<21>(), Sprite<758>());
    Watch(Object<173>(), Sprite<747>());
    if (EqInt(Global(56), 1)) {
        if (EqInt(Var(self, kDone), 0)) Collapse(self);
        SetInt(Var(self, kDone), 1);
    }
    if (!EqInt(Var(self, kDone), 1)) return;
    Tmp elapsed = Box(Minus(*B().current_time.value, Var(self, kStartedAt)));
    if (GtInt(elapsed, 4000) && LtInt(Var(self, kVolume), 1)) {
        AddReal(Var(self, kVolume), 0.01);
        vrt::Builtin_SetMusicVolume(Var(self, kVolume).ToReal());
    }
}

}  // namespace handlers
}  // namespace vgame
