// The splash picture (object 871): the pale ground, sprite 1476 scaled to
// the view's height, the fade in by 5 and out by 10 (the next room asked for
// once it is over, the mirrored rectangle still drawn), grain and a vignette
// of radius 268 + random(24), and black bars over the top and bottom 15
// pixels. It leaves c_black.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace handlers {
void Object871_Draw(Self self, Self other);

void Object871_Draw(Self self, Self) {
    using draw::B;
    using draw::Colour;
    const double w = draw::ViewW(), h = draw::ViewH();
    vrt::EmptyBuiltin04(1);
    vrt::Builtin_draw_set_color(vrt::Builtin_make_color_rgb(234, 234, 222));
    vrt::Builtin_draw_rectangle(0, 0, w, h, false);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_sprite_ext(Sprite<1476>().value().ToSpriteHandle(), 0, w / 2, h / 2, h / 768, h / 768, 0,
                                 Colour(B().c_white), 1);
    vrt::EmptyBuiltin04(0);
    draw::ScreenFadeIn(self, 64, 5, true);
    if (EqInt(Var(self, 67), 1)) {
        if (GtInt(Var(self, 64), 0))
            SubInt(Var(self, 64), 10);
        else
            vrt::Builtin_room_goto_next();
        draw::FadeColours(self, Var(self, 64));
        draw::FadeRectangle(-10, -10, w + 10, h + 10, Var(self, 54), Var(self, 55), Var(self, 55), Var(self, 54));
    }
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenFirst, false);
    vrt::Builtin_draw_set_blend_mode(2);
    const double amount = Random(0.25) + 0.25;
    const vrt::ColorValue edge = vrt::Builtin_merge_color(Colour(B().c_navy), Colour(B().c_aqua), amount);
    const double radius = 268 + Random(24);
    vrt::Builtin_draw_circle_color(w / 2, h / 2, radius, Colour(B().c_black), edge, false);
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(-10, -10, w + 10, 15, false);
    vrt::Builtin_draw_rectangle(-10, h - 15, w + 10, h + 10, false);
}

}  // namespace handlers
}  // namespace vgame
