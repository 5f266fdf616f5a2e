// The player character's draw handler: the floor glow, the legs, the upper
// body turned to the aim, the held throwable, the body overlay and the worn
// mask. It also keeps the body's sequence tables in step with its sprite and
// runs the action cooldown (variable 13) and the flash counter down; it runs
// once per enabled view, so the counters fall once per view.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Color.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
void Object0_Draw(Self self, Self other);
}  // namespace handlers

namespace {

vrt::ColorValue Black() { return *vrt::Builtins().c_black.value->GetColor(); }

// draw_sprite_ext with the frame converted to an integer.
void DrawSprite(ScriptValueInterface& sprite, ScriptValueInterface& frame, double x, double y, double xs, double ys,
                double angle, const vrt::ColorValue& colour, double alpha) {
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame.ToInt(), x, y, xs, ys, angle, colour, alpha);
}

}  // namespace

namespace handlers {

void Object0_Draw(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    if (Equal(sprite, Var(self, 226))) {
        SetInt(Var(self, 87), 1);
    } else {
        Tmp current = Box(sprite);
        RunScript(scripts::FillSequenceTables, self, other, current);
        Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    }
    if (EqReal(Var(self, 103), 2.25)) Set(Var(self, 166), Sprite<455>());
    else Set(Var(self, 166), Sprite<75>());
    const double x = X(self), y = Y(self);
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    const double flip = Var(self, 84).ToReal();
    // Glow.
    {
        const double n = Var(self, 77).ToReal();
        vrt::Builtin_draw_set_blend_mode(1);
        const double radius = (Random(6) + 48) + n;
        const vrt::ColorValue centre = vrt::Builtin_make_color_rgb(0, 0, static_cast<int32_t>(30 + 2 * n));
        vrt::Builtin_draw_circle_color(x, y, radius, centre, Black(), false);
        vrt::Builtin_draw_set_blend_mode(0);
    }
    // Shadows, then the normal passes.
    DrawSprite(Var(self, 166), Var(self, 99), x + 1, y + 1, xs, ys, Var(self, 121).ToReal(), Black(), 0.5);
    DrawSprite(sprite, Var(self, vrt::kVarImageIndex), x + 1, y + 1, xs, ys * flip, Var(self, 43).ToReal(), Black(), 0.5);
    const vrt::ColorValue blend = *Var(self, vrt::kVarImageBlend).GetColor();
    const double alpha = Var(self, vrt::kVarImageAlpha).ToReal();
    DrawSprite(Var(self, 166), Var(self, 99), x, y, xs, ys, Var(self, 121).ToReal(), blend, alpha);
    // Facing.
    if (EqInt(Global(19), 1)) {
        Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
        Set(Var(self, 43), aim);
    } else {
        SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, Global(118).ToReal(), Global(113).ToReal()));
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<365>())) {
        Tmp tx = Field(Object<133>(), vrt::kVarX);
        Tmp ty = Field(Object<133>(), vrt::kVarY);
        SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, tx->ToReal() + 20, ty->ToReal() + 12));
    }
    const double facing = Var(self, 43).ToReal();
    DrawSprite(sprite, Var(self, vrt::kVarImageIndex), x, y, xs, ys * flip, facing, blend, alpha);
    // Counters.
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
    // Held throwable.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        const double image = Var(self, vrt::kVarImageIndex).ToReal();
        Tmp element = Element(Var(self, 189), static_cast<uint32_t>(vrt::Builtin_floor(image) < 0 ? 0 : vrt::Builtin_floor(image)));
        const double o = element->ToReal();
        const double px = x + vrt::Builtin_lengthdir_x(o, facing) + vrt::Builtin_lengthdir_x(7, facing - 90);
        const double py = y + vrt::Builtin_lengthdir_y(o, facing) + vrt::Builtin_lengthdir_y(7, facing - 90);
        const double b = facing + vrt::Builtin_lengthdir_x(20, 360 * (image * 0.125));
        DrawSprite(Sprite<163>(), Var(self, 178), px + 1, py + 1, xs, ys, b, Black(), 0.5);
        DrawSprite(Sprite<163>(), Var(self, 178), px, py, xs, ys, b, blend, alpha);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<269>()))
        DrawSprite(Var(self, 149), Var(self, vrt::kVarImageIndex), x, y, xs, ys * Var(self, 84).ToReal(), facing, blend,
                   alpha);
    if (EqInt(Var(self, 72), 1)) {
        Tmp zero = Int(0);
        RunScript(scripts::DrawSpriteWithShadow, self, other, zero);
    }
}

}  // namespace handlers
}  // namespace vgame
