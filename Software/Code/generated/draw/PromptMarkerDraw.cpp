// Draw handlers of objects 360-632 that point at something: the sprites with
// a bobbing marker (360, 366, and the talking characters 378 and 379, which
// also free the second player character's movement), the shadowed sprites
// with a glow, a sound cue or a swinging marker (392, 402, 405, 406), the
// pick-ups (427, 428), and the target markers and button prompts (580, 581,
// 632).
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object360_Draw(Self self, Self other);
void Object366_Draw(Self self, Self other);
void Object378_Draw(Self self, Self other);
void Object379_Draw(Self self, Self other);
void Object392_Draw(Self self, Self other);
void Object402_Draw(Self self, Self other);
void Object405_Draw(Self self, Self other);
void Object406_Draw(Self self, Self other);
void Object427_Draw(Self self, Self other);
void Object428_Draw(Self self, Self other);
void Object580_Draw(Self self, Self other);
void Object581_Draw(Self self, Self other);
void Object632_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;


using draw::OwnShadowAt;
using draw::OwnSpriteAt;

// The sprite one unit up and left of its shadow at rest.
void RaisedOverShadow(Self self) {
    OwnShadowAt(self, 0, 0, draw::ImageAngle(self));
    OwnSpriteAt(self, -1, -1, draw::ImageAngle(self));
}

// The marker D = 16 - ldx(3, variable 43) units from (x + dx, y) in the
// direction `towards`, turned by `angle`, in self's tint.
void SideMarker(Self self, Self other, double dx, double towards, double angle) {
    const double d = 16 - Builtin_lengthdir_x(3, Var(self, 43).ToReal());
    Tmp turn = Real(angle);
    Tmp y = Real(draw::PosY(self) + Builtin_lengthdir_y(d, towards));
    Tmp x = Real(draw::PosX(self) + dx + Builtin_lengthdir_x(d, towards));
    draw::QueueOwnTintMarker(self, other, std::move(x), std::move(y), std::move(turn));
}

// Sets variable 85 of every instance of the second player character.
void FreePlayerMovement(Self self) {
    WithObject(Object<67>(), self, [](Self player, Self) { SetInt(Var(player, 85), 1); });
}

// The talking characters: the release once their stage is reached and no
// text box is open, the raised sprite, the marker until the first dialogue.
void TalkingCharacter(Self self, Self other, bool released, double towards, double angle) {
    if (!draw::Exists(Object<68>()) && released) FreePlayerMovement(self);
    RaisedOverShadow(self);
    if (!EqInt(Var(self, 107), 0)) return;
    SideMarker(self, other, 0, towards, angle);
    AddInt(Var(self, 43), 8);
}

// The swinging marker of objects 405 and 406: 3 units either side of x - 12.
void SwingingMarker(Self self, Self other) {
    Tmp turn = Int(90);
    Tmp y = Share(VarHandle(self, vrt::kVarY));
    Tmp x = Real((draw::PosX(self) - 12) + Builtin_lengthdir_x(3, Var(self, 43).ToReal()));
    draw::QueueOwnTintMarker(self, other, std::move(x), std::move(y), std::move(turn));
    AddInt(Var(self, 43), 4);
}

// The pick-up: hovering over its shadow; while it can be taken, the pulsing
// highlight and the icon beside it, the phase moving on by 4.
void PickUp(Self self, Self other, const ConstantRef& highlight, bool iconRight) {
    draw::HoveringSprite(self);
    if (!Truth(Var(self, 79))) return;
    draw::HoverHighlight(self, highlight);
    const double bob = Builtin_lengthdir_x(4, 2 * Var(self, 43).ToReal());
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp turn = Int(iconRight ? -90 : 180);
    Tmp y = iconRight ? Share(VarHandle(self, vrt::kVarY)) : Real(draw::PosY(self) + 12 + bob);
    Tmp x = iconRight ? Real(draw::PosX(self) + 12 + bob) : Share(VarHandle(self, vrt::kVarX));
    draw::QueueTintedMarker(self, other, std::move(x), std::move(y), std::move(turn), std::move(colour),
                            std::move(alpha));
    AddInt(Var(self, 43), 4);
}

// Sprite 184 above a marked instance, bobbing with global 43.
void TargetMark(double x, double y) {
    const double bob = Builtin_lengthdir_x(3, Global(43).ToReal() * 8);
    draw::DrawSprite(Sprite<184>(), 0, x, y + bob, 1, 1, 0, Colour(B().c_white), 1);
}

void MarkFramesOf7(Self self, int32_t frame) {
    WithObject(Object<7>(), self, [frame](Self marked, Self) {
        if (EqInt(Var(marked, vrt::kVarImageIndex), frame)) TargetMark(draw::PosX(marked), draw::PosY(marked) - 6);
    });
}

}  // namespace

namespace handlers {

void Object360_Draw(Self self, Self other) {
    OwnShadowAt(self, 2, 3, draw::ImageAngle(self));
    OwnSpriteAt(self, 0, 0, draw::ImageAngle(self));
    if (!EqInt(Global(609), 0) || draw::Exists(Object<6>()) || draw::Exists(Object<22>()) ||
        !EqInt(Var(self, vrt::kVarSolid), 1))
        return;
    SideMarker(self, other, 16, draw::ImageAngle(self) - 90, draw::ImageAngle(self) + 180);
    AddInt(Var(self, 43), 8);
}

void Object366_Draw(Self self, Self other) {
    draw::HoveringSprite(self);
    draw::HoverHighlight(self, Sprite<1493>());
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp turn = Int(0);
    Tmp y = Real((draw::PosY(self) - 12) + Builtin_lengthdir_x(4, Var(self, 43).ToReal() * 2));
    Tmp x = Share(VarHandle(self, vrt::kVarX));
    draw::QueueTintedMarker(self, other, std::move(x), std::move(y), std::move(turn), std::move(colour),
                            std::move(alpha));
    AddInt(Var(self, 43), 4);
}

void Object378_Draw(Self self, Self other) {
    TalkingCharacter(self, other, EqInt(Var(self, 107), 1), draw::ImageAngle(self) - 90, draw::ImageAngle(self) + 180);
}
void Object379_Draw(Self self, Self other) {
    TalkingCharacter(self, other, GtInt(Var(self, 107), 2), draw::ImageAngle(self) + 90, draw::ImageAngle(self));
}

void Object392_Draw(Self self, Self other) {
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = Var(self, 77).ToReal() + (Random(6) + 48);
    vrt::Builtin_draw_circle_color(draw::PosX(self), draw::PosY(self), radius, vrt::Builtin_make_color_hsv(0, 0, 30),
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<718>()) || draw::HasFollowUpSprite(self, other)) {
        SetInt(Var(self, 87), 1);
    } else {
        draw::ShadowedPass(self, Sprite<342>(), vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal() * 2),
                           direction);
    }
    draw::ShadowedPass(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(), direction);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void Object402_Draw(Self self, Self) {
    if (GtInt(Var(self, vrt::kVarImageIndex), 11) && EqInt(Var(self, 490), 0)) {
        SetInt(Var(self, 490), 1);
        vrt::Builtin_sound_play(Sound<49>().value().GetSound());
    }
    draw::ShadowedSelf(self);
}

void Object405_Draw(Self self, Self other) {
    draw::ShadowedSelf(self);
    if (EqInt(Var(self, 359), 1)) SwingingMarker(self, other);
}

void Object406_Draw(Self self, Self other) {
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    draw::ShadowedSelf(self);
    SwingingMarker(self, other);
}

void Object427_Draw(Self self, Self other) { PickUp(self, other, Sprite<1495>(), true); }
void Object428_Draw(Self self, Self other) { PickUp(self, other, Sprite<1499>(), false); }

void Object580_Draw(Self self, Self) {
    OwnSpriteAt(self, 0, 0, draw::ImageAngle(self));
    if (EqInt(Var(self, 63), 3)) MarkFramesOf7(self, 4);
    if (EqInt(Var(self, 63), 5)) MarkFramesOf7(self, 1);
    if (EqInt(Var(self, 63), 6))
        WithObject(Object<6>(), self, [](Self marked, Self) { TargetMark(draw::PosX(marked), 208); });
}

void Object581_Draw(Self self, Self other) {
    if (!draw::InRoom(Room<124>())) {
        draw::ShadowedSelf(self);
        return;
    }
    draw::HoveringSprite(self);
    draw::HoverHighlight(self, Sprite<1491>());
    Tmp flag = Field(Object<715>(), 107);
    if (!EqInt(flag, 1)) return;
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp turn = Int(0);
    Tmp y = Real(draw::PosY(self) - 16 + Builtin_lengthdir_x(3, Var(self, 43).ToReal()));
    Tmp x = Share(VarHandle(self, vrt::kVarX));
    draw::QueueTintedMarker(self, other, std::move(x), std::move(y), std::move(turn), std::move(colour),
                            std::move(alpha));
    AddInt(Var(self, 43), 8);
}

void Object632_Draw(Self self, Self other) {
    if (!draw::Exists(Object<68>()) && EqInt(Global(107), 1)) {
        FreePlayerMovement(self);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1079>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    }
    RaisedOverShadow(self);
    if (!EqInt(Global(107), 0)) return;
    SideMarker(self, other, 0, draw::ImageAngle(self) + 90, draw::ImageAngle(self));
    AddInt(Var(self, 43), 8);
}

}  // namespace handlers
}  // namespace vgame
