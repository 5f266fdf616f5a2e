// Draw handlers of the pickups, hints and props: the hovering pickups (83,
// and 94 with its button prompt), the direction hint (81), the attached
// sprite that rides on another instance (42), the half-transparent sprite
// (54), the dialogue sprite (66), the two shades (78, 85), the prop whose
// shadow follows solid (128), the checkpoint with its marker (133), the
// lighting overlay (152) and the two-layer prop (154).
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
// Draws single instances from their numbered variables and moves their animation on in the same
// pass. The handlers of objects 81, 83, 94 and 133 add to variable 43 themselves, and all but 83
// turn it here into a bobbing offset as an angle in degrees, so the pace follows the number of
// draw calls. Objects 42 and 66 change their position, sprite or image speed before the sprite is
// drawn, so a change shows in the same call. A handler that sets a blend mode puts mode 0 back
// before it ends, because the mode outlives the call.
void Object83_Draw(Self self, Self other);
void Object94_Draw(Self self, Self other);
void Object81_Draw(Self self, Self other);
void Object42_Draw(Self self, Self other);
void Object54_Draw(Self self, Self other);
void Object66_Draw(Self self, Self other);
void Object78_Draw(Self self, Self other);
void Object85_Draw(Self self, Self other);
void Object128_Draw(Self self, Self other);
void Object133_Draw(Self self, Self other);
void Object152_Draw(Self self, Self other);
void Object154_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::Exists;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

int32_t Count(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// A shade: a 16 x 16 rectangle scaled by self's scales, subtracted, with
// the corner colours (top-left, top-right, bottom-right, bottom-left).
void Shade(Self self, int32_t c1, int32_t c2, int32_t c3, int32_t c4) {
    // The arguments c1 to c4 are numbers of variables on self, not colours. The size follows the
    // scales: with scales of 2 and 1 the rectangle spans 32 by 16 units from the instance's
    // position.
    vrt::Builtin_draw_set_blend_mode(2);
    const double x = X(self), y = Y(self);
    vrt::Builtin_draw_rectangle_color(x, y, x + 16 * Var(self, vrt::kVarImageXScale).ToReal(),
                                      y + 16 * Var(self, vrt::kVarImageYScale).ToReal(), Colour(Var(self, c1)),
                                      Colour(Var(self, c2)), Colour(Var(self, c3)), Colour(Var(self, c4)), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

// The frame is a sixteenth of variable 43. Object81_Draw adds 8 to that variable before it calls
// this, so the image moves on by half a frame with each draw.
void HintArrow(Self self, double x, double y, int32_t angle) {
    Tmp frame = Box(TimesReal(Var(self, 43), 0.0625));
    draw::DrawSprite(Var(self, 50), frame, x, y, 1, 1, angle, Colour(B().c_white), 1);
}

}  // namespace

namespace handlers {

void Object83_Draw(Self self, Self) {
    draw::HoveringSprite(self);
    // Unless global 588 is 1, both the highlight and this handler's step of variable 43 are left
    // out.
    if (!EqInt(Global(588), 1)) return;
    draw::HoverHighlight(self, Sprite<1489>());
    AddInt(Var(self, 43), 4);
}

void Object94_Draw(Self self, Self other) {
    draw::HoveringSprite(self);
    draw::HoverHighlight(self, Sprite<1490>());
    // The counts never fall below 0: this holds only when none of the three
    // objects (object 6 with its descendants) has an instance.
    const int32_t actors = Count(Object<6>());
    // All three counts are 0 or more, so the equation can only hold as 0 == 0. One instance of
    // object 92 gives 1 == 0, and one of object 6 gives 0 == -1; both hide the prompt.
    if (Count(Object<92>()) + Count(Object<93>()) == -actors) {
        Tmp y = Real((Y(self) - 12) + Builtin_lengthdir_x(4, Var(self, 43).ToReal() * 2));
        Tmp x = Box(Var(self, vrt::kVarX));
        draw::QueueMarker(self, other, Int(0), std::move(x), std::move(y), 0);
    }
    AddInt(Var(self, 43), 4);
}

void Object81_Draw(Self self, Self) {
    // While an instance of object 67 or 656 exists, the hint shows only in room 113 with global 69
    // other than 0. The early return also holds variable 43 still, so the swing later resumes
    // where it stopped.
    if (Exists(Object<67>()) || Exists(Object<656>())) {
        if (!(draw::InRoom(Room<113>()) && NeInt(Global(69), 0))) return;
    }
    AddInt(Var(self, 43), 8);
    const double phase = Var(self, 43).ToReal();
    // Sprite 420 has one frame per direction, chosen through variable 65; other sprites are turned
    // by HintArrow instead. Variable 91 is tested after 74, so when both are set the vertical
    // frame wins.
    if (Equal(Var(self, 50), Sprite<420>())) {
        SetInt(Var(self, 65), 0);
        if (EqInt(Var(self, 74), 1)) SetInt(Var(self, 65), 0);
        if (EqInt(Var(self, 74), -1)) SetInt(Var(self, 65), 2);
        if (EqInt(Var(self, 91), 1)) SetInt(Var(self, 65), 3);
        if (EqInt(Var(self, 91), -1)) SetInt(Var(self, 65), 1);
        // The absolute value keeps the swing on the axis in use: with variable 74 at -1 and 91 at
        // 0, across is 3 and down is 0, so the image moves sideways only.
        const double across = 3 * vrt::Builtin_abs(Var(self, 74).ToReal());
        const double down = 3 * vrt::Builtin_abs(Var(self, 91).ToReal());
        draw::DrawSprite(Var(self, 50), Var(self, 65), X(self) + Builtin_lengthdir_x(across, phase),
                         Y(self) + Builtin_lengthdir_y(down, phase), 1, 1, 0, Colour(B().c_white), 1);
        return;
    }
    const double swing = Builtin_lengthdir_x(4, phase);
    // These four tests are independent, so one value in variable 74 and one in 91 draw two arrows.
    // The untilted image serves 91 == 1, and the other angles turn it from there.
    if (EqInt(Var(self, 74), -1)) HintArrow(self, X(self) + swing, Y(self), -90);
    if (EqInt(Var(self, 74), 1)) HintArrow(self, X(self) + swing, Y(self), 90);
    if (EqInt(Var(self, 91), 1)) HintArrow(self, X(self), Y(self) + swing, 0);
    if (EqInt(Var(self, 91), -1)) HintArrow(self, X(self), Y(self) + swing, 180);
}

void Object42_Draw(Self self, Self) {
    // An image speed below 0.15 marks the sprite as still attached. The release below sets exactly
    // 0.15, so this test then fails, the sounds play once and the position is no longer copied.
    if (LtReal(Var(self, vrt::kVarImageSpeed), 0.15)) {
        bool riding = false;
        // Variable 201 holds the host, and its fields are read only while it exists. The sprite
        // sits 2 units from the host along its own image angle. A host that is gone or has speed 0
        // ends the ride in this call.
        if (Exists(VarHandle(self, 201))) {
            const double angle = Var(self, vrt::kVarImageAngle).ToReal();
            Tmp hostX = Field(Var(self, 201), vrt::kVarX);
            SetReal(Var(self, vrt::kVarX), hostX->ToReal() + Builtin_lengthdir_x(2, angle));
            Tmp hostY = Field(Var(self, 201), vrt::kVarY);
            SetReal(Var(self, vrt::kVarY), hostY->ToReal() + Builtin_lengthdir_y(2, angle));
            Tmp speed = Field(Var(self, 201), vrt::kVarSpeed);
            riding = NeInt(speed, 0);
        }
        if (!riding) {
            PlaySound(Sound<19>());
            PlaySound(Sound<18>());
            PlaySound(Sound<6>());
            SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
        }
    }
    draw::ShadowedSelf(self);
}

void Object54_Draw(Self self, Self) {
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // The black copy comes first, so the sprite covers all of it but the offset edge. Both
    // opacities are fixed at 0.25 and 0.5; the instance's image alpha is not used.
    draw::DrawSprite(sprite, frame, X(self) + 1, Y(self) + 1, xs, ys, angle, Colour(B().c_black), 0.25);
    draw::DrawSprite(sprite, frame, X(self), Y(self), xs, ys, angle, Colour(Var(self, vrt::kVarImageBlend)), 0.5);
}

void Object66_Draw(Self self, Self) {
    if (EqInt(Var(self, 85), 1)) {
        vrt::Builtin_draw_set_blend_mode(1);
        SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
        // The radius is drawn anew on each call, between 22 and 23, which makes the circle's edge
        // flicker.
        const double radius = 22 + Random(1);
        vrt::Builtin_draw_circle_color(X(self), Y(self), radius, Colour(B().c_dkgray), Colour(B().c_black), false);
        vrt::Builtin_draw_set_blend_mode(0);
    } else {
        // When variable 85 is not 1 the image is held on frame 0, undoing the speed of 0.5 set by
        // the other branch.
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    }
    // The sprite is chosen before the draw below, so a change in whether object 68 exists shows at
    // once.
    if (Exists(Object<68>())) Set(Var(self, vrt::kVarSpriteIndex), Sprite<182>());
    else Set(Var(self, vrt::kVarSpriteIndex), Sprite<180>());
    draw::ShadowedSelf(self);
}

// Variable 55 colours both left corners and 54 both right ones, so the shade changes from left to
// right.
void Object78_Draw(Self self, Self) { Shade(self, 55, 54, 54, 55); }
// Here 55 colours the top corners and 54 the bottom ones, so the shade changes from top to bottom.
void Object85_Draw(Self self, Self) { Shade(self, 55, 55, 54, 54); }

void Object128_Draw(Self self, Self) {
    // A prop that is not solid is drawn at the same place with its own scale, angle, blend and
    // alpha, but without the shadow.
    if (Truth(Var(self, vrt::kVarSolid))) {
        draw::ShadowedSelf(self, draw::ShadowOffset{.dx = 1, .dy = 2});
        return;
    }
    draw::DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), X(self), Y(self),
                     Var(self, vrt::kVarImageXScale).ToReal(), Var(self, vrt::kVarImageYScale).ToReal(),
                     Var(self, vrt::kVarImageAngle).ToReal(), Colour(Var(self, vrt::kVarImageBlend)),
                     Var(self, vrt::kVarImageAlpha).ToReal());
}

void Object133_Draw(Self self, Self other) {
    draw::ShadowedSelf(self, draw::ShadowOffset{.dx = 2, .dy = 3});
    // The marker is queued only while variable 79 is 0. It bobs 3 units either side of a point 32
    // right of and 60 below the instance's position.
    if (EqInt(Var(self, 79), 0)) {
        Tmp y = Real(Y(self) + 60 + Builtin_lengthdir_x(3, Var(self, 43).ToReal()));
        Tmp x = Box(PlusInt(Var(self, vrt::kVarX), 32));
        draw::QueueMarker(self, other, Int(0), std::move(x), std::move(y), 180);
    }
    // The angle advances even while no marker shows. At 8 degrees a call, one bob takes 45 calls.
    AddInt(Var(self, 43), 8);
}

void Object152_Draw(Self, Self) {
    vrt::Builtin_draw_set_blend_mode(2);
    // A global holding no surface draws nothing.
    vrt::Builtin_draw_surface(slice::SurfaceOf(Global(75)), draw::View0(B().view_xview) - 16,
                              draw::View0(B().view_yview) - 16);
    vrt::Builtin_draw_set_blend_mode(0);
}

void Object154_Draw(Self self, Self) {
    draw::ShadowedSelf(self);
    // The second layer is drawn over the first with the same scale, angle, blend and alpha, but
    // takes its frame from variable 58, so the two layers can animate apart.
    draw::DrawSprite(Sprite<237>(), Var(self, 58), X(self), Y(self), Var(self, vrt::kVarImageXScale).ToReal(),
                     Var(self, vrt::kVarImageYScale).ToReal(), Var(self, vrt::kVarImageAngle).ToReal(),
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

}  // namespace handlers
}  // namespace vgame
