// The interlude between two rooms (object 730): the cycling backdrop band,
// the figures of object 97, the silhouettes running right to left, the
// outlined text layer in a rocking view, the letterbox bars, the outlined
// caption, the fade in and out, grain and vignette; when the fade-out is
// over it asks for the room in global 94. It leaves font 2, centred text and
// c_dkgray behind.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object730_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::View0;

void DrawFigures(Self self) {
    WithObject(Object<97>(), self, [](Self o, Self) {
        draw::DrawSprite(Var(o, vrt::kVarSpriteIndex), Var(o, vrt::kVarImageIndex), Var(o, vrt::kVarX).ToReal(),
                         Var(o, vrt::kVarY).ToReal(), Var(o, vrt::kVarImageXScale).ToReal(),
                         Var(o, vrt::kVarImageYScale).ToReal(), Var(o, vrt::kVarImageAngle).ToReal(),
                         Colour(Var(o, vrt::kVarImageBlend)), Var(o, vrt::kVarImageAlpha).ToReal());
    });
}

// Five silhouettes 13 to the left each draw; one at -60 or less comes back
// 60 right of the view with a new frame.
void Silhouettes(Self self) {
    SetInt(Var(self, 46), 0);
    for (int k = 0; k < 5; ++k) {
        ScriptValueInterface& i = Var(self, 46);
        Tmp x = Element(Var(self, 183), i);
        Tmp frame = Element(Var(self, 239), i);
        draw::DrawSprite(Sprite<161>(), frame, x->ToReal(), draw::ViewH() + 65, 1, 1, 0, Colour(B().c_black), 1);
        SubInt(x, 13);
        if (LeInt(x, -60)) {
            SetReal(x, draw::ViewW() + 60);
            SetInt(frame, vrt::Builtin_floor(Random(6)));
        }
        AddInt(Var(self, 46), 1);
    }
}

void Caption(Self self) {
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    Tmp t = Element(Var(self, 155), Var(self, 246));
    const ScriptString text = vrt::StringOf(t);
    const double cx = draw::ViewW() / 2, h = draw::ViewH();
    vrt::Builtin_draw_text(cx, h - 59, text);
    vrt::Builtin_draw_text(cx, h - 57, text);
    vrt::Builtin_draw_text(cx - 1, h - 58, text);
    vrt::Builtin_draw_text(cx + 1, h - 58, text);
    vrt::Builtin_draw_set_color(Colour(B().c_dkgray));
    vrt::Builtin_draw_text(cx, h - 58, text);
}

// The leave: a room change to global 94; holding no room, it asks for
// nothing and the screen stays leaving.
void GoToRoomOf94(Self, Self) { vrt::Builtin_room_goto(Global(94).GetRoom()); }

constexpr int32_t kOutline[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

}  // namespace

namespace handlers {

void Object730_Draw(Self self, Self other) {
    AddReal(Var(self, 43), 0.65);
    Set(Var(self, 54), *B().c_black.value);
    Var(self, 55).AssignColor(
        draw::CyclingBackdropColor(Var(self, 43).ToReal(), B().c_white, B().c_aqua, B().c_teal, B().c_blue));
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    const double vx = View0(B().view_xview), vy = View0(B().view_yview);
    vrt::Builtin_draw_rectangle_color(vx, vy + 54, vx + draw::ViewW(), vy + draw::ViewH() - 64, Colour(Var(self, 55)),
                                      Colour(Var(self, 55)), Colour(Var(self, 54)), Colour(Var(self, 54)), false);
    DrawFigures(self);
    Silhouettes(self);
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), View0(B().view_angle));
    draw::OutlinedLayer(kOutline, Colour(B().c_white));
    {
        Tmp angle = Element(*B().view_angle.value, 0u);
        SetReal(angle, vrt::Builtin_lengthdir_y(3, Var(self, 43).ToReal() * 3.33));
    }
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, draw::ViewW(), 55, false);
    vrt::Builtin_draw_rectangle(0, draw::ViewH(), draw::ViewW(), draw::ViewH() - 65, false);
    Caption(self);
    draw::ScreenFadeIn(self, 66, 10);
    draw::ScreenFadeOut(self, other, 66, 5, GoToRoomOf94);
    draw::GrainAndVignette(self);
}

}  // namespace handlers
}  // namespace vgame
