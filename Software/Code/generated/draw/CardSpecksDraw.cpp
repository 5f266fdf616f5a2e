// The card with its static lines (object 716): the card surface (variable
// 237) while the card is on (variable 79), and while the effect level
// (variable 48) is above 0 two lines of flickering specks (sprite 1196) near
// 35 and 65 % of the view's height, drawn closer together and more opaque as
// the level rises. The level is not clamped.
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
void Object716_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

// Forty specks along the line at y: alpha, grey, x and frame drawn in that
// order for each, whether or not the sprite can be drawn.
void SpeckLine(Self self, double y) {
    for (int k = 0; k < 40; ++k) {
        const double alpha = (Random(0.5) + 0.5) * draw::RealVar(self, 48);
        const vrt::ColorValue grey = vrt::Builtin_merge_color(Colour(B().c_black), Colour(B().c_white), Random(1));
        double x = 0;
        {
            Tmp width = Element(*B().view_wview.value, 0u);
            x = RandomOf(width);
        }
        const int32_t frame = vrt::RealToInt32(Random(100));
        draw::DrawSprite(Sprite<1196>(), frame, x, y, 1, 1, 0, grey, alpha);
    }
}

}  // namespace

namespace handlers {

void Object716_Draw(Self self, Self) {
    if (EqInt(Var(self, 79), 1)) vrt::Builtin_draw_surface(slice::SurfaceOf(Var(self, 237)), 0, 0);
    if (GtInt(Var(self, 48), 0)) {
        const double h = draw::ViewH();
        const double d = 30 - draw::RealVar(self, 48) * 30;
        SetReal(Var(self, 535), h * 0.35 + Random(6) - d);
        SetReal(Var(self, 536), h * 0.65 - Random(6) + d);
        SpeckLine(self, draw::RealVar(self, 535));
        SpeckLine(self, draw::RealVar(self, 536));
    }
}

}  // namespace handlers
}  // namespace vgame
