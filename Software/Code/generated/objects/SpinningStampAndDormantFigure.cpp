// Object 422's spinning stamp (the variant of the surface stamp: it turns by
// its spin sign as it slows, and is stamped into global 128's surface with a
// shadow once at rest) and object 451's dormant figure, which looks for the
// player every 16 steps and wakes into a chasing grid-path actor.
#include "FigureSenses.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object422_Step(Self self, Self other);
void Object451_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSpinSign = 383;
constexpr int32_t kLookCountdown = 13, kWake = 79, kCreated = 42;

// The player seen: within 220 pixels, with no piece of objects 9, 21 or 39
// on the line walked in steps of 3 (arguments made last to first).
bool SeesPlayer(Self self, Self other) {
    if (!(senses::PlayerDistance(self) < 220)) return false;
    Tmp c = Share(Object<39>().handle());
    Tmp b = Share(Object<21>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(3);
    Tmp y2 = Field(Object<44>(), vrt::kVarY);
    Tmp x2 = Field(Object<44>(), vrt::kVarX);
    Tmp y1 = Box(Var(self, vrt::kVarY));
    Tmp x1 = Box(Var(self, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForObjects, self, other, x1, y1, x2, y2, step, a, b, c);
    return EqInt(hit, 0);
}

// The dormant figure replaced by an active actor of object 6 in chase state
// 1, which takes over global 20 when it held the figure.
void WakeUp(Self self) {
    Self active = MakeInto42(self, X(self), Y(self), Object<6>());
    if (active != nullptr) {
        Set(Var(active, vrt::kVarSpriteIndex), Sprite<43>());
        SetInt(Var(active, 51), 1);
        SetInt(Var(active, 97), 15);
        Set(Var(active, 49), Var(self, 49));
        Set(Var(active, 92), Var(self, 92));
        Set(Var(active, 106), Var(self, 106));
    }
    if (Equal(Var(self, vrt::kVarId), Global(20))) Set(Global(20), Var(self, kCreated));
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object422_Step(Self self, Self other) {
    ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
    Tmp spin = Box(Times(Var(self, kSpinSign), Var(self, vrt::kVarSpeed)));
    Tmp turn = Box(TimesInt(spin, 2));
    Set(angle, Plus(angle, turn));
    if (EqInt(Var(self, vrt::kVarSpeed), 0) && vrt::Builtin_surface_exists(Global(128).GetSurface()))
        SurfaceStampStepHandler(self, other, 1, 128);
}

void Object451_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    if (GtInt(Var(self, kLookCountdown), 0)) {
        Set(Var(self, kLookCountdown), MinusInt(Var(self, kLookCountdown), 1));
    } else {
        if (SeesPlayer(self, other)) WakeUp(self);
        SetInt(Var(self, kLookCountdown), 15);  // written after a wake-up too
    }
    if (EqInt(Var(self, kWake), 1)) WakeUp(self);
}

}  // namespace handlers
}  // namespace vgame
