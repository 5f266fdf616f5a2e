// The short steps of the late objects: the lethal shot (796) that replaces
// every player figure by a falling body, the effect animation 826, the trail
// emitter (848) and its puffs (849), and the debris baker (874), whose whole
// step is the runtime's routine that bakes the stopped pieces of object 36
// into the upper layer surface.
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object796_Step(Self self, Self other);
void Object826_Step(Self self, Self other);
void Object848_Step(Self self, Self other);
void Object849_Step(Self self, Self other);
void Object874_Step(Self self, Self other);

}  // namespace handlers

namespace handlers {

void Object796_Step(Self self, Self) {
    if (self == nullptr) return;
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (!PlaceMeeting(self, self, X(self), Y(self), Object<44>().handle())) return;
    Set(Global(42), Var(self, vrt::kVarId));
    WithObject(Object<44>(), self, [](Self figure, Self) {
        Self body = MakeInto42(figure, X(figure), Y(figure), Object<26>());
        if (body != nullptr) {
            Set(Var(body, vrt::kVarSpriteIndex), Sprite<1324>());
            Tmp heading = Field(Global(42), vrt::kVarDirection);
            Set(Var(body, vrt::kVarImageAngle), heading);
            SetInt(Var(body, vrt::kVarSpeed), 1);
        }
        vrt::Builtin_sound_play(Sound<7>().value().GetSound());
        Destroy(figure);
    });
    Destroy(self);
}

void Object826_Step(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 5)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
}

void Object848_Step(Self self, Self) {
    if (self == nullptr) return;
    Sub(Var(self, 129), Var(self, vrt::kVarSpeed));
    if (LeInt(Var(self, 129), 0)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        CreateAt(X(self), Y(self), Object<242>());
        for (int k = 0; k < 4; ++k) CreateAt(X(self), Y(self), Object<849>());
        Destroy(self);
    }
    // Every step, the one of the removal too: one in six on average.
    if (vrt::Builtin_round(Random(6)) == 2) CreateAt(X(self), Y(self), Object<849>());
}

void Object849_Step(Self self, Self) {
    if (self == nullptr) return;
    if (GtReal(Var(self, vrt::kVarImageIndex), 8.3)) Destroy(self);
}

void Object874_Step(Self, Self) { vrt::StampStoppedInstances(); }

}  // namespace handlers
}  // namespace vgame
