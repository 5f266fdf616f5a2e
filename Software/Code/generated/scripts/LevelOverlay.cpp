// The level control's overlay of the characters: the player objects (only
// while object 0 or 67 is there), then objects 589 and 656, each instance
// whose drawing flag (variable 35) is 1 drawn as a grey flicker glow, the
// shadows of its two layers, the lower layer and the upper layer aimed at the
// aim point (globals 118, 113), its attack cooldown and flash counted down
// once per drawing. All but object 310 are drawn relative to view 0: moved by
// the view's position for the drawing and moved back after it. The player
// objects other than 310 also keep their sequence tables current, show the
// held item while they show sprite 162 and their mask while variable 72 is 1.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

using draw::B;

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

Tmp View0(ValueHandle& array) { return Element(*array.value, 0u); }

// The view's position subtracted from (sign -1) or added to (+1) the
// instance's position, x first.
void MoveByView(Self self, int sign) {
    Tmp vx = View0(B().view_xview);
    if (sign < 0) Sub(Var(self, vrt::kVarX), vx);
    else Add(Var(self, vrt::kVarX), vx);
    Tmp vy = View0(B().view_yview);
    if (sign < 0) Sub(Var(self, vrt::kVarY), vy);
    else Add(Var(self, vrt::kVarY), vy);
}

// Variable 43 := the direction from the instance's room position (its
// position plus the view's while it is moved by the view) to the aim point.
void Aim(Self self, bool shifted) {
    double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    if (shifted) {
        Tmp vx = View0(B().view_xview);
        Tmp vy = View0(B().view_yview);
        x += vx->ToReal();
        y += vy->ToReal();
    }
    SetReal(Var(self, 43), vrt::Builtin_point_direction(x, y, Global(118).ToReal(), Global(113).ToReal()));
}

void Glow(Self self) { draw::GreyGlow(self, Var(self, 77).ToReal(), Var(self, 77).ToReal()); }

void CountDown(Self self) {
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    if (GtInt(Var(self, 77), 3)) SubInt(Var(self, 77), 3);
}

bool Drawn(Self self) { return EqInt(Var(self, vrt::kVarPersistent), 1); }

// The lower layer by variable 103: the second sprite for 2.25.
void ChooseLower(Self self, const ConstantRef& first, const ConstantRef& second) {
    Set(Var(self, 166), EqReal(Var(self, 103), 2.25) ? second : first);
}

// Object 310: at its room position, aimed only while it shows sprite 561,
// the upper layer's shadow with the angle of the drawing before.
void DrawObject310(Self self) {
    Glow(self);
    Set(Var(self, 166), Sprite<562>());
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    if (Shows(self, Sprite<561>())) Aim(self, false);
    draw::FigureBody(self);
    CountDown(self);
}

// The held item behind the figure and 8 pixels to its side, its shadow
// turning with the body frame.
constexpr draw::HeldItemRules kHeldItem{8, true, true};

void DrawPlayerObject(Self self, Self other) {
    MoveByView(self, -1);
    draw::RefreshSequenceTables(self, other);
    Glow(self);
    ChooseLower(self, Sprite<75>(), Sprite<455>());
    if (Shows(self, Sprite<561>())) Set(Var(self, 166), Sprite<737>());
    Aim(self, true);
    if (Shows(self, Sprite<667>())) SetInt(Var(self, 43), 90);
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    draw::FigureBody(self);
    CountDown(self);
    if (Shows(self, Sprite<162>())) {
        SetInt(Var(self, 84), 1);
        draw::HeldItem(self, kHeldItem);
    }
    if (EqInt(Var(self, 72), 1)) {
        Tmp fixed = Int(0);
        RunScript(scripts::DrawSpriteWithShadow, self, other, fixed);
    }
    MoveByView(self, 1);
}

// Objects 589 and 656: relative to view 0, aimed after the shadows (656
// only while its aim flag, variable 290, is 1).
void DrawCharacter(Self self, const ConstantRef& first, const ConstantRef& second, bool aimed) {
    MoveByView(self, -1);
    ChooseLower(self, first, second);
    Glow(self);
    draw::FigureShadows(self, Var(self, 166));
    draw::FigureLegs(self, Var(self, 166));
    if (aimed) Aim(self, true);
    draw::FigureBody(self);
    CountDown(self);
    MoveByView(self, 1);
}

}  // namespace

namespace scripts {

void DrawLevelOverlay(Self self, Self /*other*/, const Args& /*args*/) {
    if (draw::Exists(Object<0>()) || draw::Exists(Object<67>())) {
        WithObject(Object<44>(), self, [](Self i, Self control) {
            if (!Drawn(i)) return;
            if (Equal(Var(i, vrt::kVarObjectIndex), Object<310>())) DrawObject310(i);
            else DrawPlayerObject(i, control);
        });
    }
    WithObject(Object<589>(), self, [](Self i, Self) {
        if (Drawn(i)) DrawCharacter(i, Sprite<1257>(), Sprite<1258>(), true);
    });
    WithObject(Object<656>(), self, [](Self i, Self) {
        if (Drawn(i)) DrawCharacter(i, Sprite<1257>(), Sprite<1258>(), EqInt(Var(i, 290), 1));
    });
}

}  // namespace scripts
}  // namespace vgame
