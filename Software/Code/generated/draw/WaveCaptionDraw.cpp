// The wave caption (object 802): the text of variable 83 in font 8, centred
// by its whole width but placed letter by letter by each letter's width, each
// letter outlined in black (the outline fading over the second half of the
// caption's life) under a stack of maroon-to-yellow copies whose heights
// ripple along the caption. Its life angle (variable 157) grows by 5 a draw;
// at 360 the instance removes itself (the 73rd draw), still drawing that frame.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/ObjectManager.h"

namespace vgame {
namespace handlers {
void Object802_Draw(Self self, Self other);
}  // namespace handlers

namespace handlers {

void Object802_Draw(Self self, Self) {
    using draw::B;
    using draw::Colour;
    using draw::RealVar;
    using vrt::Builtin_lengthdir_x;
    vrt::Builtin_SetViewArea(0, 0, draw::ViewW(), draw::ViewH(), 0);
    SetInt(Var(self, 46), 0);
    SetReal(Var(self, 48), 0.5 - Builtin_lengthdir_x(0.5, RealVar(self, 157)));
    if (LtInt(Var(self, 157), 360)) {
        AddInt(Var(self, 157), 5);
    } else {
        Tmp me = InstanceRef(self);
        vrt::Builtin_instance_destroy(me.handle());
    }
    vrt::Builtin_draw_set_font(Font<8>().value().GetFont());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString caption = vrt::StringOf(Var(self, 83));
    SetReal(Var(self, 127), draw::ViewW() / 2 - vrt::Builtin_string_width(caption) * 0.5);
    const double ym = draw::ViewH() * 0.5;
    const int32_t letters = vrt::Builtin_string_length(caption);
    for (int32_t k = 0; k < letters; ++k) {
        SetString(Var(self, 123), vrt::Builtin_string_copy(caption, Var(self, 46).ToInt() + 1, 1));
        SetInt(Var(self, 132), 0);
        const ScriptString letter = vrt::StringOf(Var(self, 123));
        const double x = RealVar(self, 127);
        vrt::Builtin_draw_set_color(Colour(B().c_black));
        if (GtInt(Var(self, 157), 180)) vrt::Builtin_draw_set_alpha(0.5 - Builtin_lengthdir_x(0.5, RealVar(self, 157)));
        vrt::Builtin_draw_text_transformed(x, ym - 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(x, ym + 1, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(x + 1, ym, letter, 1, 1, 0);
        vrt::Builtin_draw_text_transformed(x - 1, ym, letter, 1, 1, 0);
        vrt::Builtin_draw_set_alpha(1);
        const double n = (Builtin_lengthdir_x(4, RealVar(self, 43) + RealVar(self, 46) * 60) + 5) * RealVar(self, 48);
        for (int32_t j = 0; j < n; ++j) {
            const double copy = RealVar(self, 132);
            vrt::Builtin_draw_set_color(
                vrt::Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_yellow), copy * 0.1));
            vrt::Builtin_draw_text_transformed(x, ym - copy * 0.35, letter, 1, 1, 0);
            AddInt(Var(self, 132), 1);
        }
        SetReal(Var(self, 127), RealVar(self, 127) + vrt::Builtin_string_width(letter));
        AddInt(Var(self, 46), 1);
    }
    AddInt(Var(self, 43), 8);
}

}  // namespace handlers
}  // namespace vgame
