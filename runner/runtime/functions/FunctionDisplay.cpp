// The display, window, mouse and screen built-ins.
#include <memory>
#include <string>

#include "core/Options.h"
#include "core/RunGlobals.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "functions/GraphicsArguments.h"
#include "graphics/SaveBitmap.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Region.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "run/RoomDraw.h"

namespace tarvo {
namespace {

using graphics_args::Flag;
using graphics_args::Colour;
using graphics_args::Int;
using graphics_args::None;
using graphics_args::Real;
using graphics_args::Truth;

// ---- Display ---------------------------------------------------------------------

RVALUE F_DISPLAYGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().DisplayGetWidth()); }
RVALUE F_DISPLAYGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().DisplayGetHeight()); }
RVALUE F_DISPLAYGETCOLORDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Real(GRAPHICS().DisplayGetColorDepth());
}
RVALUE F_DISPLAYGETFREQUENCY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Real(GRAPHICS().DisplayGetFrequency());
}

// A change of the display mode, successful or not, ends with the OpenGL
// layer reset: every surface is gone afterwards.
RVALUE displayChanged(bool ok) {
    // The mode change has already run, as the argument of this call, so the reset acts on the mode
    // now in force. ok only decides what the script gets back.
    GR_D3D_RESET();
    return Truth(ok);
}
RVALUE F_DISPLAYSETSIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // DisplaySetAll takes width, height, frequency and colour depth, in that order. This built-in
    // and the two below fill the values the script did not give with 0.
    return displayChanged(GRAPHICS().DisplaySetAll(Int(a[0]), Int(a[1]), 0, 0));
}
RVALUE F_DISPLAYSETCOLORDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Colour depth is the fourth value and frequency the third. Both are plain integers, so the
    // compiler would not notice a swap.
    return displayChanged(GRAPHICS().DisplaySetAll(0, 0, 0, Int(a[0])));
}
RVALUE F_DISPLAYSETFREQUENCY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return displayChanged(GRAPHICS().DisplaySetAll(0, 0, Int(a[0]), 0));
}
RVALUE F_DISPLAYSETALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The script's arguments already come in the layer's order: width, height, frequency, colour
    // depth.
    return displayChanged(GRAPHICS().DisplaySetAll(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])));
}
RVALUE F_DISPLAYTESTALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Only asks about a mode, with the same four values as "display_set_all". It does not go
    // through displayChanged, so the OpenGL layer is not reset.
    return Truth(GRAPHICS().DisplayTestAll(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])));
}
RVALUE F_DISPLAYRESET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // The mode goes back first and the OpenGL layer is reset after it, the same order as in
    // displayChanged. The script gets no success value here.
    GRAPHICS().DisplayReset();
    GR_D3D_RESET();
    return None();
}
RVALUE F_DISPLAYMOUSEGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().DisplayMouseGetX()); }
RVALUE F_DISPLAYMOUSEGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().DisplayMouseGetY()); }
RVALUE F_DISPLAYMOUSESET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().DisplayMouseSet(Int(a[0]), Int(a[1]));
    return None();
}

// ---- Window ----------------------------------------------------------------------

RVALUE F_WINDOWSETVISIBLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The window setters hand their value straight to the graphics layer. Unlike the display mode
    // calls above, they do not call GR_D3D_RESET themselves.
    GRAPHICS().WindowSetVisible(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETVISIBLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Truth(GRAPHICS().WindowGetVisible()); }
RVALUE F_WINDOWSETFULLSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetFullscreen(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETFULLSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Truth(GRAPHICS().WindowGetFullscreen());
}
RVALUE F_WINDOWSETSHOWBORDER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetShowBorder(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETSHOWBORDER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Truth(GRAPHICS().WindowGetShowBorder());
}
RVALUE F_WINDOWSETSHOWICONS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetShowIcons(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETSHOWICONS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Truth(GRAPHICS().WindowGetShowIcons());
}
RVALUE F_WINDOWSETSTAYONTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetStayOnTop(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETSTAYONTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Truth(GRAPHICS().WindowGetStayOnTop());
}
RVALUE F_WINDOWSETSIZEABLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetSizeable(Flag(a[0]));
    return None();
}
RVALUE F_WINDOWGETSIZEABLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Truth(GRAPHICS().WindowGetSizeable()); }
RVALUE F_WINDOWSETCAPTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetCaption(a[0].str);
    return None();
}
RVALUE F_WINDOWGETCAPTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // Read back from the graphics layer; no copy of the caption is kept here. The other window
    // getters also ask the layer at each call.
    return RVALUE::String(GRAPHICS().WindowGetCaption());
}
// The show-cursor option follows the kind: hidden only for -1.
RVALUE F_WINDOWSETCURSOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetCursor(Int(a[0]));
    // Tests the rounded kind, so -1.2 hides the cursor as -1 does, while 0 and -2 leave it shown.
    // Both the layer and the option are set here; a change to one must keep the other in step.
    OPTION_SHOWCURSOR = ROUND_INT64(a[0].real) != -1;
    return None();
}
// Reports the kind held by the graphics layer, not the show-cursor option.
RVALUE F_WINDOWGETCURSOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().WindowGetCursor()); }
RVALUE F_WINDOWSETCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().WindowSetColor(Colour(a[0]));
    return None();
}
RVALUE F_WINDOWGETCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().WindowGetColor()); }
RVALUE F_WINDOWSETPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Position, size, rectangle and centring go through the GR_WINDOW functions instead of
    // straight to GRAPHICS(). A change to how the window is placed has to cover all four.
    GR_WINDOW_SET_POSITION(Int(a[0]), Int(a[1]));
    return None();
}
RVALUE F_WINDOWSETSIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_WINDOW_SET_SIZE(Int(a[0]), Int(a[1]));
    return None();
}
RVALUE F_WINDOWSETRECTANGLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Takes x, y, width and height together, so a script can move and resize in one call instead
    // of two.
    GR_WINDOW_SET_RECTANGLE(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]));
    return None();
}
RVALUE F_WINDOWCENTER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    GR_WINDOW_CENTER();
    return None();
}
RVALUE F_WINDOWDEFAULT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    GRAPHICS().WindowDefault();
    return None();
}
// The position is read through the GR_WINDOW functions, as it is set, while width and height below
// come directly from the graphics layer.
RVALUE F_WINDOWGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_WINDOW_GET_X()); }
RVALUE F_WINDOWGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_WINDOW_GET_Y()); }
RVALUE F_WINDOWGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().WindowGetWidth()); }
RVALUE F_WINDOWGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GRAPHICS().WindowGetHeight()); }
RVALUE F_WINDOWSETREGIONSIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The first two arguments are rounded to whole numbers; the third is a yes or no value and
    // goes through Flag.
    GRAPHICS().WindowSetRegionSize(Int(a[0]), Int(a[1]), Flag(a[2]));
    return None();
}
RVALUE F_WINDOWGETREGIONWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Real(GRAPHICS().WindowGetRegionWidth());
}
RVALUE F_WINDOWGETREGIONHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Real(GRAPHICS().WindowGetRegionHeight());
}
RVALUE F_WINDOWSETREGIONSCALE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The scale is passed as the unrounded real, so 1.25 stays 1.25; Int would turn it into 1.
    GRAPHICS().WindowSetRegionScale(a[0].real, Flag(a[1]));
    return None();
}
// Read through GR_WINDOW_GET_REGION_SCALE although it is set on the layer directly, so the two
// sides take different paths.
RVALUE F_WINDOWGETREGIONSCALE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_WINDOW_GET_REGION_SCALE()); }

// ---- Mouse in window and view coordinates ---------------------------------------------

RVALUE F_WINDOWMOUSEGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_WINDOW_MOUSE_GET_X()); }
RVALUE F_WINDOWMOUSEGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_WINDOW_MOUSE_GET_Y()); }
RVALUE F_WINDOWMOUSESET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_WINDOW_MOUSE_SET(Int(a[0]), Int(a[1]));
    return None();
}
RVALUE F_WINDOWVIEWMOUSEGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The argument is the view's number. It is rounded but not checked against a range here.
    return Real(GR_WINDOW_VIEW_MOUSE_GET_X(Int(a[0])));
}
RVALUE F_WINDOWVIEWMOUSEGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_WINDOW_VIEW_MOUSE_GET_Y(Int(a[0])));
}
RVALUE F_WINDOWVIEWMOUSESET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The view's number comes first, then x and y. In "window_views_mouse_set" below there is no
    // view number and x is the first argument.
    GR_WINDOW_VIEW_MOUSE_SET(Int(a[0]), Int(a[1]), Int(a[2]));
    return None();
}
RVALUE F_WINDOWVIEWSMOUSEGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // Takes no view number, unlike "window_view_mouse_get_x", whose name differs by one letter.
    return Real(GR_WINDOW_VIEWS_MOUSE_GET_X());
}
RVALUE F_WINDOWVIEWSMOUSEGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return Real(GR_WINDOW_VIEWS_MOUSE_GET_Y());
}
RVALUE F_WINDOWVIEWSMOUSESET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_WINDOW_VIEWS_MOUSE_SET(Int(a[0]), Int(a[1]));
    return None();
}

// ---- Drawing control and the screen ------------------------------------------------

RVALUE F_SETSYNCHRONIZATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetSynchronization(Flag(a[0]));
    return None();
}
// Kept for saved games only: the room is drawn and presented every step
// whatever the flag says.
RVALUE F_SETAUTOMATICDRAW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    DRAW_AUTOMATIC = Flag(a[0]);
    return None();
}
RVALUE F_SCREENREDRAW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // The room is drawn into the frame that is open while the script runs, and that frame is then
    // finished. Starting the next one last leaves a frame open for whatever the script draws
    // afterwards. Finishing before the drawing would present a frame without the new room picture.
    DRAW_ROOM();
    GR_D3D_FINISH_FRAME();
    GR_D3D_START_FRAME();
    return None();
}
RVALUE F_SCREENREFRESH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // Only flips: the room is not drawn again, and no frame is finished or started here, in
    // contrast to "screen_redraw".
    GRAPHICS_FLIP_SDL();
    return None();
}
// Frames are not tied to the vertical blank: nothing to wait for.
RVALUE F_SCREENWAITVSYNC(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return None(); }

// Shared by the two save built-ins, which differ only in how the picture is read. read is a plain
// function pointer, so the lambdas given to it cannot capture anything; they get the script's
// arguments through a instead.
void saveScreen(const std::string& name, std::unique_ptr<TBITMAP> (*read)(RVALUE*), RVALUE* a) {
    // Checked before the screen is read, so an empty name costs no screenshot. The error is not
    // fatal and the script goes on.
    if (name.empty()) {
        ERROR_SHOW_ACTION("Trying to save screen to empty image file name.", false);
        return;
    }
    // The picture is owned here and freed on return. A null one means that nothing was read, and
    // then no file is written.
    const std::unique_ptr<TBITMAP> picture = read(a);
    if (picture) SAVE_BITMAP_FILE(*picture, name);  // failures are not reported
}
RVALUE F_SCREENSAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The whole screen needs no arguments; the unused parameter is there to match the type of
    // read.
    saveScreen(a[0].str, [](RVALUE*) { return GRAPHICS().D3DScreenshotFull(); }, a);
    return None();
}
RVALUE F_SCREENSAVEPART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // r is the same array as a, so r[0] is the file name and the rectangle starts at r[1].
    saveScreen(a[0].str,
               [](RVALUE* r) { return GR_D3D_SCREENSHOT_PART(Int(r[1]), Int(r[2]), Int(r[3]), Int(r[4])); }, a);
    return None();
}

// The count in each row has to match what its function reads, because the functions do not check
// it. F_SCREENSAVEPART reads up to r[4] and so needs 5, and F_WINDOWVIEWMOUSESET reads up to a[2]
// and needs 3.
constexpr FunctionRow kRows[] = {
    {"display_get_width", F_DISPLAYGETWIDTH, 0},
    {"display_get_height", F_DISPLAYGETHEIGHT, 0},
    {"display_get_colordepth", F_DISPLAYGETCOLORDEPTH, 0},
    {"display_get_frequency", F_DISPLAYGETFREQUENCY, 0},
    {"display_set_size", F_DISPLAYSETSIZE, 2},
    {"display_set_colordepth", F_DISPLAYSETCOLORDEPTH, 1},
    {"display_set_frequency", F_DISPLAYSETFREQUENCY, 1},
    {"display_set_all", F_DISPLAYSETALL, 4},
    {"display_test_all", F_DISPLAYTESTALL, 4},
    {"display_reset", F_DISPLAYRESET, 0},
    {"display_mouse_get_x", F_DISPLAYMOUSEGETX, 0},
    {"display_mouse_get_y", F_DISPLAYMOUSEGETY, 0},
    {"display_mouse_set", F_DISPLAYMOUSESET, 2},
    {"window_set_visible", F_WINDOWSETVISIBLE, 1},
    {"window_get_visible", F_WINDOWGETVISIBLE, 0},
    {"window_set_fullscreen", F_WINDOWSETFULLSCREEN, 1},
    {"window_get_fullscreen", F_WINDOWGETFULLSCREEN, 0},
    {"window_set_showborder", F_WINDOWSETSHOWBORDER, 1},
    {"window_get_showborder", F_WINDOWGETSHOWBORDER, 0},
    {"window_set_showicons", F_WINDOWSETSHOWICONS, 1},
    {"window_get_showicons", F_WINDOWGETSHOWICONS, 0},
    {"window_set_stayontop", F_WINDOWSETSTAYONTOP, 1},
    {"window_get_stayontop", F_WINDOWGETSTAYONTOP, 0},
    {"window_set_sizeable", F_WINDOWSETSIZEABLE, 1},
    {"window_get_sizeable", F_WINDOWGETSIZEABLE, 0},
    {"window_set_caption", F_WINDOWSETCAPTION, 1},
    {"window_get_caption", F_WINDOWGETCAPTION, 0},
    {"window_set_cursor", F_WINDOWSETCURSOR, 1},
    {"window_get_cursor", F_WINDOWGETCURSOR, 0},
    {"window_set_color", F_WINDOWSETCOLOR, 1},
    {"window_get_color", F_WINDOWGETCOLOR, 0},
    {"window_set_position", F_WINDOWSETPOSITION, 2},
    {"window_set_size", F_WINDOWSETSIZE, 2},
    {"window_set_rectangle", F_WINDOWSETRECTANGLE, 4},
    {"window_center", F_WINDOWCENTER, 0},
    {"window_default", F_WINDOWDEFAULT, 0},
    {"window_get_x", F_WINDOWGETX, 0},
    {"window_get_y", F_WINDOWGETY, 0},
    {"window_get_width", F_WINDOWGETWIDTH, 0},
    {"window_get_height", F_WINDOWGETHEIGHT, 0},
    {"window_set_region_size", F_WINDOWSETREGIONSIZE, 3},
    {"window_get_region_width", F_WINDOWGETREGIONWIDTH, 0},
    {"window_get_region_height", F_WINDOWGETREGIONHEIGHT, 0},
    {"window_set_region_scale", F_WINDOWSETREGIONSCALE, 2},
    {"window_get_region_scale", F_WINDOWGETREGIONSCALE, 0},
    {"window_mouse_get_x", F_WINDOWMOUSEGETX, 0},
    {"window_mouse_get_y", F_WINDOWMOUSEGETY, 0},
    {"window_mouse_set", F_WINDOWMOUSESET, 2},
    {"window_view_mouse_get_x", F_WINDOWVIEWMOUSEGETX, 1},
    {"window_view_mouse_get_y", F_WINDOWVIEWMOUSEGETY, 1},
    {"window_view_mouse_set", F_WINDOWVIEWMOUSESET, 3},
    {"window_views_mouse_get_x", F_WINDOWVIEWSMOUSEGETX, 0},
    {"window_views_mouse_get_y", F_WINDOWVIEWSMOUSEGETY, 0},
    {"window_views_mouse_set", F_WINDOWVIEWSMOUSESET, 2},
    {"set_synchronization", F_SETSYNCHRONIZATION, 1},
    {"set_automatic_draw", F_SETAUTOMATICDRAW, 1},
    {"screen_redraw", F_SCREENREDRAW, 0},
    {"screen_refresh", F_SCREENREFRESH, 0},
    {"screen_wait_vsync", F_SCREENWAITVSYNC, 0},
    {"screen_save", F_SCREENSAVE, 1},
    {"screen_save_part", F_SCREENSAVEPART, 5},
};

}  // namespace

// The functions and the table sit in an unnamed namespace, so this call is how they get out to
// scripts. A new built-in needs a row in kRows and nothing here. The name kRows can be used in
// other source files in the same way without a clash.
void GRAPHIC_ADD_DISPLAY_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
