// The store-service choice (object 837): the extruded title, the two options
// (the selected one white and wobbling), the bottom line, the rocking view,
// the fade in by 5 and out by 10; once the fade-out is over the choice is
// stored in global 594 and as the empty marker file "\steamon" or
// "\steamoff", and the next room is asked for.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object837_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::RealVar;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;

double CX() { return B().room_width.value->ToReal() / 2; }
double CY() { return B().room_height.value->ToReal() / 2; }

void Text(double x, double y, int32_t id) {
    Tmp text = draw::TextOf(id);
    vrt::Builtin_draw_text(x, y, vrt::StringOf(text));
}

// An option at cx + dx: its shadow, then the text wobbling along the
// diagonal by its angle (variable `wobble`) while selected.
void Option(Self self, int32_t id, double dx, bool selected, int32_t wobble) {
    const double a = Builtin_lengthdir_x(0.5, RealVar(self, 43)) + 0.5;
    vrt::Builtin_draw_set_color(selected ? Builtin_merge_color(Colour(B().c_red), Colour(B().c_fuchsia), a)
                                         : Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_purple), a));
    Text(CX() + dx + 2, CY() + 16 + 2, id);
    if (selected) {
        vrt::Builtin_draw_set_color(Colour(B().c_white));
        AddInt(Var(self, wobble), 4);
    } else {
        vrt::Builtin_draw_set_color(Colour(B().c_ltgray));
        SetInt(Var(self, wobble), 180);
    }
    const double w = Builtin_lengthdir_x(1, RealVar(self, wobble));
    Text(CX() + dx - w, CY() + 16 - w, id);
}

void WriteMarker(Self self, const char32_t* name) {
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(slice::StoreName(name)));
    vrt::Builtin_file_text_close(Var(self, 86).GetFile());
}

void StoreChoice(Self self, Self other) {
    if (EqInt(Var(self, 62), 0)) {
        SetInt(Global(594), 1);
        RunScript(scripts::BindSteamExtensionFunctions, self, other);
        { Tmp ignored = CallScript(scripts::InitStoreService, self, other); }
        WriteMarker(self, U"\\steamon");
    } else {
        SetInt(Global(594), 0);
        WriteMarker(self, U"\\steamoff");
    }
    vrt::Builtin_room_goto_next();
}

}  // namespace

namespace handlers {

void Object837_Draw(Self self, Self other) {
    vrt::Builtin_draw_set_font(Font<30>().value().GetFont());
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_halign(1);
    const int32_t copies[3][3] = {{0, 0, -20}, {45, -1, -21}, {90, -2, -22}};
    for (const auto& c : copies) {
        vrt::Builtin_draw_set_color(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_red),
                                                        Builtin_lengthdir_x(0.5, RealVar(self, 43) * 5 - c[0]) + 0.5));
        Text(CX() + c[1], CY() + c[2], 1646);
    }
    vrt::Builtin_draw_set_font(Font<31>().value().GetFont());
    Option(self, 1568, -60, EqInt(Var(self, 62), 0), 417);
    Option(self, 1569, 60, EqInt(Var(self, 62), 1), 157);
    {
        Tmp angle = Element(*B().view_angle.value, 0u);
        SetReal(angle, Builtin_lengthdir_x(2, RealVar(self, 43)));
    }
    AddInt(Var(self, 43), 1);
    vrt::Builtin_SetViewArea(0, 0, 400, 256, 0);
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    const ScriptString bottom = vrt::StringOf(Var(self, 501));
    const double by = B().room_height.value->ToReal() * 0.8;
    vrt::Builtin_draw_set_color(Colour(B().c_dkgray));
    vrt::Builtin_draw_text(CX() + 1, by + 1, bottom);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(CX(), by, bottom);
    draw::ScreenFadeIn(self, 64, 5, true);
    draw::ScreenFadeOut(self, other, 64, 10, StoreChoice, false, true);
}

}  // namespace handlers
}  // namespace vgame
