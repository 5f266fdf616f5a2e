// The button prompt overlay (object 873): text 1872 with the accept and back
// buttons' names put in (texts 1840 and 1841, swapped unless the accept
// action is on button 11, global 600), over its shadow in the middle of the
// view, and sprite 1481 framing the screen's four edges; view 0 put back as
// the frame set it up. It leaves c_white, font 2, alignments 1 and 3.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object873_Draw(Self self, Self other);

void Object873_Draw(Self, Self) {
    using draw::B;
    using draw::Colour;
    using draw::View0;
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    const bool usual = EqInt(Global(600), 11);
    Tmp accept = draw::TextOf(usual ? 1840 : 1841);
    Tmp back = draw::TextOf(usual ? 1841 : 1840);
    Tmp prompt = draw::TextOf(1872);
    const ScriptString withAccept =
        vrt::Builtin_string_replace_all(vrt::StringOf(prompt), U"%ACCEPT_BUTTON%", vrt::StringOf(accept));
    const ScriptString text = vrt::Builtin_string_replace_all(withAccept, U"%BACK_BUTTON%", vrt::StringOf(back));
    const double w = draw::ViewW(), h = draw::ViewH();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_text(w / 2 + 1, h / 2 + 31, text);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(w / 2, h / 2 + 30, text);
    vrt::Builtin_SetViewArea(0, 0, w, h, 0);
    const vrt::SpriteHandle* border = Sprite<1481>().value().ToSpriteHandle();
    const double edges[4][3] = {{w / 2, 0, 0}, {w / 2, h, 180}, {0, h / 2, 90}, {w, h / 2, -90}};
    for (const auto& e : edges) vrt::Builtin_draw_sprite_ext(border, 0, e[0], e[1], 1, 1, e[2], Colour(B().c_white), 1);
    vrt::Builtin_SetViewArea(View0(B().view_xview), View0(B().view_yview), w, h, View0(B().view_angle));
}

}  // namespace handlers
}  // namespace vgame
