// The small step handlers of objects 184-216: the thrown item, the actor's
// recovering stage, the mouse-driven finish's ending, the floor debris and
// its variant, the spinning mask piece and the interaction point.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsNative.h"

namespace vgame::handlers {

namespace {

constexpr int32_t kSpin = 217, kFirstSpeed = 234, kDelay = 61, kStage = 63, kHitsNeeded = 88, kBodyFrame = 101;

// The fragment drawn with its shadow into the floor layer (global 128) and
// removed, once it is at rest and the layer exists.
void StampWhenAtRest(Self self, Self other, bool fade) {
    if (!EqInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (!vrt::Builtin_surface_exists(Global(128).GetSurface())) return;
    if (fade) SetReal(Var(self, vrt::kVarImageAlpha), 0.85);
    Tmp flag = Int(1);
    Tmp surface = Share(GlobalHandle(128));
    RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, flag);
}

}  // namespace

// The thrown item spins while it flies; touching a player it hands itself
// to the kill routine (global 42) in every step it touches.
void Object184_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) AddInt(Var(self, vrt::kVarImageAngle), 23);
    if (PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) {
        Set(Global(42), Var(self, vrt::kVarId));
        RunScript(scripts::DefeatPlayer, self, other);
    }
}

// The recovering stage waits out its delay, plays frames 0-5 at 0.25 and
// gives way to a new object-183 actor with its angle and hits (stage 3).
void Object186_Step(Self self, Self) {
    if (self == nullptr) return;
    if (GtInt(Var(self, kDelay), 0)) {
        SubInt(Var(self, kDelay), 1);
        return;
    }
    if (LtInt(Var(self, vrt::kVarImageIndex), 5)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
        return;
    }
    if (Self actor = MakeInto42(self, X(self), Y(self), Object<183>())) {
        Set(Var(actor, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Set(Var(actor, kHitsNeeded), Var(self, kHitsNeeded));
        SetInt(Var(actor, kStage), 3);
    }
    Destroy(self);
}

// The mouse-driven finish ends on its tenth press at rest: the player back
// (nothing set on it), the exits open, the swings 31 and 173 not solid, the
// stain 11 ahead, the body (sprite 383) and the finish gone.
void Object188_Step(Self self, Self) {
    if (self == nullptr) return;
    if (!(EqInt(Var(self, kBodyFrame), 10) && EqInt(Var(self, vrt::kVarImageIndex), 0))) return;
    CreateAt(X(self), Y(self), Object<0>());
    SetInt(Global(69), 1);
    WithObject(Object<31>(), self, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
    WithObject(Object<173>(), self, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(11, angle), Y(self) + vrt::Builtin_lengthdir_y(11, angle),
               Object<16>());
    if (Self body = MakeInto42(self, X(self), Y(self), Object<12>())) {
        Set(Var(body, vrt::kVarSpriteIndex), Sprite<383>());
        Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    Destroy(self);
}

// Floor debris: the first speed kept, the spin, and at rest the stamp into
// the floor layer at alpha 0.85.
void Object189_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Var(self, kFirstSpeed), 0)) Set(Var(self, kFirstSpeed), Var(self, vrt::kVarSpeed));
    Add(Var(self, vrt::kVarImageAngle), Var(self, kSpin));
    StampWhenAtRest(self, other, true);
}

// The variant: the spin and the stamp, without the alpha change.
void Object216_Step(Self self, Self other) {
    if (self == nullptr) return;
    Add(Var(self, vrt::kVarImageAngle), Var(self, kSpin));
    StampWhenAtRest(self, other, false);
}

// The mask piece spins with its speed and stops with it.
void Object211_Step(Self self, Self) {
    if (self == nullptr) return;
    Tmp turn = Box(Times(Var(self, kSpin), Var(self, vrt::kVarSpeed)));
    Add(Var(self, vrt::kVarImageAngle), turn);
}

// The interaction point: the bound button's hand-over in controller play;
// once its dialogue is closed, stage 2 and object 655 at (320, 40); idle in
// room 133 while no object 595 exists, the figures 164 get variable 82 := 0.
void Object190_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ReplaceObject44WithObject698OnButton, self, other);
    if (EqInt(Var(self, kStage), 1)) {
        if (!Exists(Object<68>())) {
            SetInt(Var(self, kStage), 2);
            CreateAt(320, 40, Object<655>());
        }
    } else if (InRoom(Room<133>()) && EqInt(Var(self, kStage), 0) && !Exists(Object<595>())) {
        WithObject(Object<164>(), self, [](Self figure, Self) { SetInt(Var(figure, 82), 0); });
    }
}

}  // namespace vgame::handlers
