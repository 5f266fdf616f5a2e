// Draw handlers that put a bobbing marker (sprite 184) next to an instance:
// through the draw queue (190, 215, 260, 271, 277, 283, 292, 299, 328 and
// the player figure 310, which marks instances of objects 11 and 329) or
// drawn at once (164, 170, 231); the inset pair that exchanges the player
// objects (233).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Events.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object190_Draw(Self self, Self other);
void Object215_Draw(Self self, Self other);
void Object260_Draw(Self self, Self other);
void Object328_Draw(Self self, Self other);
void Object271_Draw(Self self, Self other);
void Object277_Draw(Self self, Self other);
void Object283_Draw(Self self, Self other);
void Object292_Draw(Self self, Self other);
void Object299_Draw(Self self, Self other);
void Object310_Draw(Self self, Self other);
void Object164_Draw(Self self, Self other);
void Object170_Draw(Self self, Self other);
void Object231_Draw(Self self, Self other);
void Object233_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }
double Phase(Self self) { return Var(self, 43).ToReal(); }
// A variable plus a real, kept as a value.
Tmp Shifted(ScriptValueInterface& v, double by) { return Box(PlusReal(v, by)); }

// The wobbling sprite with a marker queued below (+12) or above (-12) it,
// bobbing at twice the wobble's rate.
void WobblingMarker(Self self, Self other, const ConstantRef& overlay, int32_t below, int32_t angle,
                    bool (*guard)(Self self)) {
    draw::HoveringSprite(self);
    if (guard(self)) draw::HoverHighlight(self, overlay);
    if (guard(self)) {
        Tmp y = Box(PlusReal(Box(PlusInt(Var(self, vrt::kVarY), below)).value(), Builtin_lengthdir_x(4, Phase(self) * 2)));
        Tmp x = Share(VarHandle(self, vrt::kVarX));
        draw::QueueWhiteMarker(self, other, std::move(x), std::move(y), angle);
    }
    if (guard(self)) AddInt(Var(self, 43), 4);
}
bool Always(Self) { return true; }
bool Switched(Self self) { return Truth(Var(self, 79)); }

// The turned marker of the inset pairs: at distance 16 - lx(3, phase) in
// the direction image_angle + `towards`, turned by image_angle + `turn`, in
// the instance's blend and alpha; `flagged` is the object whose instances
// get variable 79 set for every instance of object 67 (0: none).
template <int Flagged>
void TurnedMarkerDraw(Self self, Self other, int32_t towards, int32_t turn) {
    if (!draw::Exists(Object<68>()) && EqInt(Var(self, 107), 1)) {
        WithObject(Object<67>(), self, [](Self o, Self) {
            SetInt(Var(o, 85), 1);
            if constexpr (Flagged != 0) WithObject(Object<Flagged>(), o, [](Self f, Self) { SetInt(Var(f, 79), 1); });
        });
    }
    draw::InsetPair(self);
    if (EqInt(Var(self, 107), 0)) {
        Tmp direction = Box(PlusInt(Var(self, vrt::kVarImageAngle), towards));
        const double dy = 16 - Builtin_lengthdir_x(3, Phase(self));
        Tmp y = Shifted(Var(self, vrt::kVarY), Builtin_lengthdir_y(dy, direction->ToReal()));
        const double dx = 16 - Builtin_lengthdir_x(3, Phase(self));
        Tmp x = Shifted(Var(self, vrt::kVarX), Builtin_lengthdir_x(dx, direction->ToReal()));
        Tmp selector = Undefined();
        Tmp alpha = Share(VarHandle(self, vrt::kVarImageAlpha));
        Tmp colour = Share(VarHandle(self, vrt::kVarImageBlend));
        Tmp angle = Box(PlusInt(Var(self, vrt::kVarImageAngle), turn));
        draw::QueueMarker(self, other, std::move(x), std::move(y), std::move(angle), std::move(colour),
                          std::move(alpha), std::move(selector));
        AddInt(Var(self, 43), 8);
    }
}

// Object 310's marker beside a marked instance: 16 below and 12 to the side,
// bobbing with eight times global 43.
void MarkBeside(Self marked, Self caller, int32_t side, int32_t angle) {
    Tmp y = Box(PlusInt(Var(marked, vrt::kVarY), 16));
    Tmp x = Shifted(Box(PlusInt(Var(marked, vrt::kVarX), side)).value(),
                    Builtin_lengthdir_x(3, Global(43).ToReal() * 8));
    draw::QueueWhiteMarker(marked, caller, std::move(x), std::move(y), angle);
}

// A sprite at self's position, scales, angle, blend and alpha.
void Plain(Self self, ScriptValueInterface& sprite, int32_t frame, double x, double y) {
    draw::DrawSprite(sprite, frame, x, y, Var(self, vrt::kVarImageXScale).ToReal(),
                     Var(self, vrt::kVarImageYScale).ToReal(), Var(self, vrt::kVarImageAngle).ToReal(),
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

void Pointer(Self self, ScriptValueInterface& frame, double x, double y, double angle) {
    draw::DrawSprite(Var(self, 50), frame, x, y, 1, 1, angle, Colour(B().c_white), 1);
}

bool HidesMarker164() {
    return draw::Exists(Object<6>()) || draw::Exists(Object<22>()) || draw::Exists(Object<217>()) ||
           draw::Exists(Object<260>()) || draw::Exists(Object<581>()) || draw::Exists(Object<470>()) ||
           (draw::Exists(Object<95>()) && NeInt(Global(69), 0));
}

}  // namespace

namespace handlers {

void Object190_Draw(Self self, Self other) {
    vrt::Builtin_event_inherited(self, other, 8, 0);
    if (!draw::InRoom(Room<133>()) || draw::Exists(Object<595>()) || !EqInt(Var(self, 85), 1)) return;
    Tmp y = Shifted(Box(MinusInt(Var(self, vrt::kVarY), 20)).value(), Builtin_lengthdir_x(3, Phase(self)));
    Tmp x = Box(PlusInt(Var(self, vrt::kVarX), 12));
    draw::QueueWhiteMarker(self, other, std::move(x), std::move(y), 0);
    AddInt(Var(self, 43), 3);
}

void Object215_Draw(Self self, Self other) {
    if (draw::Exists(Object<195>())) SetInt(Var(self, 85), 1);
    draw::ShadowedSelf(self, {0, 0});
    if (EqInt(Var(self, 63), 2)) {
        Tmp y = Share(VarHandle(self, vrt::kVarY));
        Tmp x = Shifted(Box(MinusInt(Var(self, vrt::kVarX), 20)).value(), Builtin_lengthdir_x(4, Phase(self)));
        draw::QueueWhiteMarker(self, other, std::move(x), std::move(y), 90);
    }
    AddInt(Var(self, 43), 8);
}

void Object260_Draw(Self self, Self other) { WobblingMarker(self, other, Sprite<1494>(), 12, 180, Switched); }
void Object328_Draw(Self self, Self other) { WobblingMarker(self, other, Sprite<1492>(), -12, 0, Always); }

void Object271_Draw(Self self, Self other) { TurnedMarkerDraw<0>(self, other, 90, 0); }
void Object277_Draw(Self self, Self other) { TurnedMarkerDraw<428>(self, other, -90, 180); }
void Object283_Draw(Self self, Self other) { TurnedMarkerDraw<427>(self, other, 0, -90); }
void Object292_Draw(Self self, Self other) { TurnedMarkerDraw<0>(self, other, -90, 180); }

void Object299_Draw(Self self, Self other) {
    draw::ShadowedSelf(self);
    Tmp selector = Int(1);
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp angle = Int(180);
    Tmp y = Shifted(Box(MinusInt(Var(self, vrt::kVarY), 8)).value(), Builtin_lengthdir_x(3, Phase(self)));
    Tmp x = Share(VarHandle(self, vrt::kVarX));
    draw::QueueMarker(self, other, std::move(x), std::move(y), std::move(angle), std::move(colour), std::move(alpha),
                      std::move(selector));
    AddInt(Var(self, 43), 8);
}

// The player figure: markers beside the marked instances, the glow whose
// blue grows with the boost, the attachment (sprite 562) and the body turned
// to the aim; the shadow keeps the aim from before the update.
void Object310_Draw(Self self, Self other) {
    WithObject(Object<11>(), self, [](Self o, Self me) {
        if (EqInt(Var(o, vrt::kVarX), 32) && EqInt(Var(o, vrt::kVarY), 352)) MarkBeside(o, me, 12, 270);
    });
    if (EqInt(Global(609), 0)) {
        WithObject(Object<329>(), self, [](Self o, Self me) {
            if (EqInt(Var(o, vrt::kVarSolid), 1)) MarkBeside(o, me, -12, 90);
        });
    }
    Tmp blue = Box(PlusInt(Box(TimesInt(Var(self, 77), 2)).value(), 30));
    draw::FloorGlow(self, Var(self, 77).ToReal(), blue->ToInt());
    Set(Var(self, 166), Sprite<562>());
    const double x = X(self), y = Y(self);
    const double xs = Var(self, vrt::kVarImageXScale).ToReal();
    Tmp ys = Box(Times(Var(self, vrt::kVarImageYScale), Var(self, 84)));
    const vrt::ColorValue& black = Colour(B().c_black);
    draw::DrawSprite(Var(self, 166), Var(self, 99), x + 1, y + 1, xs, Var(self, vrt::kVarImageYScale).ToReal(),
                     Var(self, 121).ToReal(), black, 0.5);
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x + 1, y + 1, xs, ys->ToReal(),
                     Phase(self), black, 0.5);
    draw::DrawSprite(Var(self, 166), Var(self, 99), x, y, xs, Var(self, vrt::kVarImageYScale).ToReal(),
                     Var(self, 121).ToReal(), Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<561>())) {
        SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, Global(118).ToReal(), Global(113).ToReal()));
        if (EqInt(Global(19), 1)) {
            Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
            Set(Var(self, 43), aim);
        }
    }
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), x, y, xs, ys->ToReal(),
                     Phase(self), Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
}

// The base, the pair, and the marker turned with the instance unless a
// listed object is present (or, in room 118, none of four sprites shows).
void Object164_Draw(Self self, Self) {
    Plain(self, Sprite<349>(), 0, X(self), Y(self));
    draw::ShadowedSelf(self);
    if (draw::InRoom(Room<118>())) {
        SetInt(Var(self, 56), 1);
        if (draw::Shows(Object<457>(), Sprite<795>()) || draw::Shows(Object<457>(), Sprite<796>()) ||
            draw::Shows(Object<458>(), Sprite<798>()) || draw::Shows(Object<458>(), Sprite<799>()))
            SetInt(Var(self, 56), 0);
        if (EqInt(Var(self, 56), 0)) return;
    }
    if (HidesMarker164()) return;
    Tmp direction = Box(MinusInt(Var(self, vrt::kVarImageAngle), 90));
    const double ey = Builtin_lengthdir_x(3, Phase(self));
    const double my = Y(self) + Builtin_lengthdir_y(ey, direction->ToReal());
    const double ex = Builtin_lengthdir_x(3, Phase(self));
    const double mx = X(self) + Builtin_lengthdir_x(ex, direction->ToReal());
    Plain(self, Sprite<184>(), Var(self, vrt::kVarImageIndex).ToInt(), mx, my);
    AddInt(Var(self, 43), 8);
}

void Object170_Draw(Self self, Self) {
    if (draw::Exists(Object<67>())) return;
    AddInt(Var(self, 43), 8);
    ScriptValueInterface& h = Var(self, 74);
    ScriptValueInterface& v = Var(self, 91);
    if (Equal(Var(self, 50), Sprite<420>())) {
        SetInt(Var(self, 65), 0);
        if (EqInt(h, 1)) SetInt(Var(self, 65), 0);
        if (EqInt(h, -1)) SetInt(Var(self, 65), 2);
        if (EqInt(v, 1)) SetInt(Var(self, 65), 3);
        if (EqInt(v, -1)) SetInt(Var(self, 65), 1);
        const double py = Y(self) + Builtin_lengthdir_y(3 * vrt::Builtin_abs(v.ToReal()), Phase(self));
        const double px = X(self) + Builtin_lengthdir_x(3 * vrt::Builtin_abs(h.ToReal()), Phase(self));
        Pointer(self, Var(self, 65), px, py, 0);
        return;
    }
    Tmp frame = Box(TimesReal(Var(self, 43), 0.0625));
    const double b = Builtin_lengthdir_x(4, Phase(self));
    if (EqInt(h, -1)) Pointer(self, frame, X(self) + b, Y(self), -90);
    if (EqInt(h, 1)) Pointer(self, frame, X(self) + b, Y(self), 90);
    if (EqInt(v, 1)) Pointer(self, frame, X(self), Y(self) + b, 0);
    if (EqInt(v, -1)) Pointer(self, frame, X(self), Y(self) + b, 180);
}

void Object231_Draw(Self self, Self) {
    if (EqInt(Var(self, vrt::kVarImageIndex), 0)) {
        draw::HoveringSprite(self);
        if (draw::InRoom(Room<78>())) draw::HoverHighlight(self, Sprite<1500>());
        if (EqInt(Var(self, vrt::kVarImageIndex), 0) && draw::InRoom(Room<78>()))
            draw::DrawSprite(Sprite<184>(), 0, X(self), (Y(self) - 12) + Builtin_lengthdir_x(4, Phase(self) * 2), 1,
                             1, 0, Colour(B().c_white), 1);
    } else {
        draw::ShadowedSelf(self);
    }
    if (draw::InRoom(Room<78>())) AddInt(Var(self, 43), 4);
}

// The inset pair; while the trigger (340) holds without a text box, every
// instance of object 67 becomes one of object 0 (once object 44 shows sprite
// 439); once objects 6 and 22 are gone and the countdown (61) is over, every
// instance of object 0 becomes one of object 67, once (325), object 1's
// instances are removed and object 69 stands where each replaced one stood.
void Object233_Draw(Self self, Self) {
    if (!draw::Exists(Object<68>()) && EqInt(Var(self, 340), 1)) {
        draw::ReturnPlayerForms(self);
    }
    draw::InsetPair(self);
    const int32_t left = vrt::Builtin_instance_number(Object<6>().value().ToObjectTable()) +
                         vrt::Builtin_instance_number(Object<22>().value().ToObjectTable());
    if (left == 0) draw::TakeOverAfterDelay(self, 325, 1, 90);
    AddInt(Var(self, 43), 4);
}

}  // namespace handlers
}  // namespace vgame
