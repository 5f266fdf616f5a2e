// The draw handlers of the second player character (object 67) and of the
// stepless player figure (object 43): the floor glow, the layered figure
// (legs, then the body turned to its facing), the held item and the mask.
// Object 67 also keeps its dialogue pose, its sequence tables and its facing
// (aim point, right stick or last movement); object 43 draws two aim markers
// that stay upright on the screen. Counters fall once per drawn view.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object67_Draw(Self self, Self other);
void Object43_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

// The held item of these figures: 8 units to the side, the frame's offset
// behind the figure, the shadow turning 5 degrees a frame around frame 3.
constexpr draw::HeldItemRules kHeldItem{.side = 8, .offsetBehind = true, .shadowTurnsWithFrame = true};

void DrawMask(Self self, Self other) {
    Tmp zero = Int(0);
    RunScript(scripts::DrawSpriteWithShadow, self, other, zero);
}

void DialoguePose(Self self) {
    if (!Shows(self, Sprite<439>())) return;
    if (draw::Exists(Object<68>())) {
        if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    } else {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
    }
}

void Facing(Self self, Self other) {
    if (!EqInt(Var(self, 290), 1)) return;
    const double x = X(self), y = Y(self);
    SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, Global(118).ToReal(), Global(113).ToReal()));
    if (!EqInt(Global(19), 1)) return;
    if (EqInt(Var(self, 85), 1)) {
        Tmp aim = CallScript(scripts::GetControllerAimDirection, self, other);
        Set(Var(self, 43), aim);
        return;
    }
    const double lastX = Var(self, 426).ToReal(), lastY = Var(self, 427).ToReal();
    if (vrt::Builtin_point_distance(x, y, lastX, lastY) > 0.1)
        SetReal(Var(self, 43), vrt::Builtin_point_direction(lastX, lastY, x, y));
}

void MaskAnimation(Self self, Self other) {
    if (!Shows(self, Sprite<985>())) return;
    ScriptValueInterface& image = Var(self, vrt::kVarImageIndex);
    if (LtInt(image, 3)) DrawMask(self, other);
    int32_t ahead = 0;
    if (GeInt(image, 3) && LtInt(image, 4)) ahead = 4;
    else if (GeInt(image, 4) && LtInt(image, 5)) ahead = 6;
    else if (GeInt(image, 5) && LtInt(image, 16)) ahead = 7;
    if (ahead == 0) return;
    const double facing = Var(self, 43).ToReal();
    draw::DrawSprite(Sprite<441>(), Global(58), X(self) + Builtin_lengthdir_x(ahead, facing),
                     Y(self) + Builtin_lengthdir_y(ahead, facing), 1, 1, facing,
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

void AimMarkers(Self self) {
    const double facing = Var(self, 43).ToReal();
    const double upright = -draw::View0(B().view_angle);
    const vrt::ColorValue& white = Colour(B().c_white);
    draw::DrawSprite(Sprite<140>(), 0, X(self) + Builtin_lengthdir_x(32, facing), Y(self) + Builtin_lengthdir_y(32, facing),
                     1, 1, upright, white, 0.5);
    Tmp frame = Field(Object<1>(), vrt::kVarImageIndex);
    draw::DrawSprite(Sprite<165>(), frame, X(self) + Builtin_lengthdir_x(64, facing),
                     Y(self) + Builtin_lengthdir_y(64, facing), 1, 1, upright, white, 0.5);
}

}  // namespace

namespace handlers {

void Object67_Draw(Self self, Self other) {
    DialoguePose(self);
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) return;
    draw::RefreshSequenceTables(self, other);
    draw::PlayerGlow(self);
    if (EqReal(Var(self, 103), 2.25)) Set(Var(self, 166), Sprite<455>());
    else Set(Var(self, 166), Sprite<75>());
    if (Shows(self, Sprite<561>())) Set(Var(self, 166), Sprite<737>());
    Facing(self, other);
    if (Shows(self, Sprite<667>())) SetInt(Var(self, 43), 90);
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    draw::FigureBody(self);
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
    if (Shows(self, Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        draw::HeldItem(self, kHeldItem);
    }
    if (EqInt(Var(self, 72), 1)) DrawMask(self, other);
    MaskAnimation(self, other);
}

void Object43_Draw(Self self, Self) {
    draw::PlayerGlow(self);
    draw::FigureShadows(self, Sprite<75>());
    draw::FigureLegs(self, Sprite<75>());
    draw::FigureBody(self);
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
    else SetInt(Var(self, 77), 0);
    if (Shows(self, Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        draw::HeldItem(self, kHeldItem);
    }
    AimMarkers(self);
}

}  // namespace handlers
}  // namespace vgame
