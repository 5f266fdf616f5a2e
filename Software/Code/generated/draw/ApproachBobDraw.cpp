// The figures that bob when object 44 comes near (ApproachBobDrawHandler,
// objects 803-812, and objects 638, 801, 813): the body lifted by
// |lx(1.5, variable 43)| over its black shadow at the unlifted place, plain
// otherwise, the phase 4 further a draw. Object 813 adds a glint, object 638
// sinks instead and rests at frame 0, object 801 queues its talk marker.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
// Each handler first decides whether its instance is near object 44, then draws it through Bob or
// Plain, both of which end in Body. Variable 43 is the phase in degrees that the handlers share
// with Lift; they step it only after drawing, so the parts of one picture agree on one height.
// ApproachBobDrawHandler and object 801 step it on every draw, while objects 813 and 638 leave
// early when far and so keep their phase until object 44 is near again.
void Object638_Draw(Self self, Self other);
void Object801_Draw(Self self, Self other);
void Object803_Draw(Self self, Self other);
void Object804_Draw(Self self, Self other);
void Object805_Draw(Self self, Self other);
void Object806_Draw(Self self, Self other);
void Object807_Draw(Self self, Self other);
void Object808_Draw(Self self, Self other);
void Object809_Draw(Self self, Self other);
void Object810_Draw(Self self, Self other);
void Object811_Draw(Self self, Self other);
void Object812_Draw(Self self, Self other);
void Object813_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;

// The absolute value folds the cosine, so the height stays between 0 and 1.5 and repeats every 180
// degrees: phase 0 gives 1.5, 90 gives 0 and 180 gives 1.5 again. At 4 degrees a draw one hop
// lasts 45 draws.
double Lift(Self self) { return vrt::Builtin_abs(Builtin_lengthdir_x(1.5, draw::RealVar(self, 43))); }

// The distance from self to object 44's first instance ((0, 0) with none).
double ToPlayer(Self self) {
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    return vrt::Builtin_point_distance(draw::RealVar(self, vrt::kVarX), draw::RealVar(self, vrt::kVarY), px->ToReal(),
                                       py->ToReal());
}

// Frame and y are parameters because they are what callers override; the rest of the look comes
// from the instance's own variables.
void Body(Self self, ScriptValueInterface& frame, double y) {
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), frame, draw::RealVar(self, vrt::kVarX), y,
                     draw::RealVar(self, vrt::kVarImageXScale), draw::RealVar(self, vrt::kVarImageYScale),
                     draw::RealVar(self, vrt::kVarImageAngle), Colour(Var(self, vrt::kVarImageBlend)),
                     draw::RealVar(self, vrt::kVarImageAlpha));
}
void Plain(Self self) { Body(self, Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarY)); }

// The shadow at (x, y) and the body lifted above it.
void Bob(Self self) {
    // The shadow goes first so that the body covers it. It uses the same frame, scale and angle
    // but a fixed alpha of 0.5, whatever the image alpha is. With y at 100 and phase 0 the shadow
    // is at 100 and the body at 98.5; at phase 90 the two coincide.
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarX),
                     draw::RealVar(self, vrt::kVarY), draw::RealVar(self, vrt::kVarImageXScale),
                     draw::RealVar(self, vrt::kVarImageYScale), draw::RealVar(self, vrt::kVarImageAngle),
                     Colour(B().c_black), 0.5);
    Body(self, Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarY) - Lift(self));
}

void ApproachBobDrawHandler(Self self, Self) {
    // The bound is strict, so a distance of exactly 24 draws plain, and a variable 158 other than
    // 0 keeps the figure still even at close range.
    if (ToPlayer(self) < 24 && EqInt(Var(self, 158), 0))
        Bob(self);
    else
        Plain(self);
    AddInt(Var(self, 43), 4);
}

// Near for 638 and 813: object 44 exists and is close, or global 58 is 1.
bool NearOrMask(Self self, double distance) {
    return draw::Exists(Object<44>()) && (ToPlayer(self) < distance || EqInt(Global(58), 1));
}

void QueueTalkMarker(Self self) {
    Tmp selector = Undefined();
    Tmp alpha = Box(Var(self, vrt::kVarImageAlpha));
    Tmp colour = Share(VarHandle(self, vrt::kVarImageBlend));
    Tmp angle = Int(-90);
    Tmp yscale = Box(Var(self, vrt::kVarImageYScale));
    Tmp xscale = Box(Var(self, vrt::kVarImageXScale));
    Tmp y = Box(Var(self, vrt::kVarY));
    // The marker sits 9 to the right and sways 3 either way on the bob's own phase: x + 12 at
    // phase 0, x + 6 at phase 180.
    Tmp x = Real(draw::RealVar(self, vrt::kVarX) + 9 + Builtin_lengthdir_x(3, draw::RealVar(self, 43)));
    Tmp frame = Int(0);
    Tmp ignored;
    vrt::QueueShadowedSpriteDraw(ignored.handle(), self, self, &frame.handle(), &x.handle(), &y.handle(),
                                 &xscale.handle(), &yscale.handle(), &angle.handle(), &colour.handle(), &alpha.handle(),
                                 &selector.handle());
}

}  // namespace

namespace handlers {

void Object803_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object804_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object805_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object806_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object807_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object808_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object809_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object810_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object811_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }
void Object812_Draw(Self self, Self other) { ApproachBobDrawHandler(self, other); }

void Object813_Draw(Self self, Self) {
    if (!NearOrMask(self, 24)) {
        Plain(self);
        return;
    }
    Bob(self);
    // The glint must use the same lift as the body, which holds because the phase has not moved
    // since Bob. Its alpha swings between 0 and 0.2: 0.2 at phase 0, 0.1 at 90 and 0 at 180.
    draw::DrawSprite(Sprite<1488>(), 1, draw::RealVar(self, vrt::kVarX), draw::RealVar(self, vrt::kVarY) - Lift(self),
                     draw::RealVar(self, vrt::kVarImageXScale), draw::RealVar(self, vrt::kVarImageYScale),
                     draw::RealVar(self, vrt::kVarImageAngle), Colour(Var(self, vrt::kVarImageBlend)),
                     Builtin_lengthdir_x(0.1, draw::RealVar(self, 43)) + 0.1);
    AddInt(Var(self, 43), 4);
}

void Object638_Draw(Self self, Self) {
    if (!NearOrMask(self, 32)) {
        Tmp rest = Int(0);
        Body(self, rest, draw::RealVar(self, vrt::kVarY));
        return;
    }
    // Adding the lift moves the body down by up to 1.5, and no shadow is drawn.
    Body(self, Var(self, vrt::kVarImageIndex), draw::RealVar(self, vrt::kVarY) + Lift(self));
    AddInt(Var(self, 43), 4);
}

void Object801_Draw(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp caller = InstanceRef(other);
    ValueHandle player = Object<44>().handle();
    // This figure reacts to contact at its own position, not to a distance.
    const bool touching = vrt::Builtin_place_meeting(&me.handle(), &caller.handle(), draw::RealVar(self, vrt::kVarX),
                                                     draw::RealVar(self, vrt::kVarY), &player);
    if (touching && EqInt(Var(self, 158), 0)) {
        Bob(self);
    } else {
        Plain(self);
        // The marker shows only while there is no contact; a variable 158 other than 0 suppresses
        // both the bob and the marker.
        if (EqInt(Var(self, 158), 0)) QueueTalkMarker(self);
    }
    AddInt(Var(self, 43), 4);
}

}  // namespace handlers
}  // namespace vgame
