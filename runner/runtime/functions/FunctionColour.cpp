// The colour, blend and shape built-ins.
#include <cstdint>

#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "functions/GraphicsArguments.h"
#include "graphics/Colour.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "resources/Path.h"

namespace tarvo {
namespace {

using graphics_args::Flag;
using graphics_args::Colour;
using graphics_args::Floor;
using graphics_args::Int;
using graphics_args::None;
using graphics_args::Real;

// The corner box of the rounded rectangles: always 10 x 10.
constexpr double kCorner = 10;

// ---- Colour, alpha and blending ---------------------------------------------------

RVALUE F_DRAWGETPIXEL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The pixel position goes through Floor first, while the shape built-ins below hand their
    // coordinates on as the raw reals.
    return Real(GR_D3D_GETPIXEL(Floor(a[0]), Floor(a[1])));
}
RVALUE F_DRAWSETCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Lasting state: shapes without colour arguments of their own are drawn in this colour until
    // it is set again.
    GR_DRAW_SET_COLOR(Colour(a[0]));
    return None();
}
RVALUE F_DRAWSETALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The alpha is passed on as given; no range is enforced at this level.
    GR_DRAW_SET_ALPHA(a[0].real);
    return None();
}
RVALUE F_DRAWGETCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_DRAW_GET_COLOR()); }
RVALUE F_DRAWGETALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Real(GR_DRAW_GET_ALPHA()); }

// red + green x 256 + blue x 65536 in 64 bits, with no clamping or masking:
// a channel outside 0-255 spills into its neighbours or makes the value
// negative. Wrapping arithmetic keeps even absurd arguments defined.
RVALUE F_MAKECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Each channel is rounded to a signed whole number first and only then made unsigned, so a
    // negative channel becomes its two's complement pattern and the sum below wraps instead of
    // overflowing.
    const uint64_t r = static_cast<uint64_t>(ROUND_INT64(a[0].real));
    const uint64_t g = static_cast<uint64_t>(ROUND_INT64(a[1].real));
    const uint64_t b = static_cast<uint64_t>(ROUND_INT64(a[2].real));
    // The sum goes back to signed before it becomes a real. Red -1 with green and blue 0 therefore
    // gives -1, where the unsigned value would give about 1.8e19. Red 300 alone gives 300, which
    // reads back as red 44 and green 1.
    return Real(static_cast<double>(static_cast<int64_t>(r + g * 256u + b * 65536u)));
}
RVALUE F_MAKECOLORHSV(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The three components are made whole by Int before the conversion, so fractions of hue,
    // saturation or value do not reach it.
    return Real(COLOR_HSVTOCOLOR(COLOR_HSV(Int(a[0]), Int(a[1]), Int(a[2]))));
}
// Truncating division and a remainder that takes the sign of the colour.
RVALUE F_COLORGETRED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Works on the 64-bit rounded number and not on a Colour, so values outside the colour range
    // keep their sign: -1 gives -1, and 300 gives 44.
    return Real(static_cast<double>(ROUND_INT64(a[0].real) % 256));
}
RVALUE F_COLORGETGREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Dividing by 256 drops the red channel and the remainder drops the blue one. For 16744448
    // (blue 255, green 128, red 0) the division gives 65408 and the remainder 128.
    return Real(static_cast<double>(ROUND_INT64(a[0].real) / 256 % 256));
}
RVALUE F_COLORGETBLUE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The last remainder matters only for numbers of more than 24 bits: 16777216 / 65536 is 256,
    // which gives 0. The colour 16744448 gives 255.
    return Real(static_cast<double>(ROUND_INT64(a[0].real) / 65536 % 256));
}
// The hue, saturation and value getters each convert the whole colour and keep one component. They
// read the argument through Colour, unlike the red, green and blue getters, which divide the raw
// number.
RVALUE F_COLORGETHUE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Real(COLOR_COLORTOHSV(Colour(a[0])).h); }
RVALUE F_COLORGETSATURATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(COLOR_COLORTOHSV(Colour(a[0])).s);
}
RVALUE F_COLORGETVALUE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Real(COLOR_COLORTOHSV(Colour(a[0])).v); }
RVALUE F_MERGECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The mixing amount is passed on unclamped; 0.5 is the even mix that the health bar below
    // uses.
    return Real(COLOR_MERGE(Colour(a[0]), Colour(a[1]), a[2].real));
}
RVALUE F_DRAWSETBLENDMODE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The mode number is handed on without a range test here, and so are the two factors of the
    // extended form below.
    GR_D3D_SET_BLEND(Int(a[0]));
    return None();
}
RVALUE F_DRAWSETBLENDMODEEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_D3D_SET_BLEND_EXT(Int(a[0]), Int(a[1]));
    return None();
}
RVALUE F_DRAWCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_CLEAR(Colour(a[0]));
    return None();
}
RVALUE F_DRAWCLEARALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Goes straight to the graphics layer object with an explicit alpha, while F_DRAWCLEAR passes
    // a colour alone through the GR_ function.
    GRAPHICS().DrawClearAlpha(Colour(a[0]), a[1].real);
    return None();
}

// ---- Shapes in the drawing colour ------------------------------------------------------

RVALUE F_DRAWPOINT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Coordinates stay real from here on, so fractions of a pixel reach the drawing functions.
    GR_DRAW_POINT(a[0].real, a[1].real);
    return None();
}
RVALUE F_DRAWLINE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_LINE(a[0].real, a[1].real, a[2].real, a[3].real);
    return None();
}
RVALUE F_DRAWLINEWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_LINE_WIDTH(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real);
    return None();
}
RVALUE F_DRAWRECTANGLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The last argument of the shapes that have one is a truth value and is read by Flag, not as a
    // number.
    GR_DRAW_RECTANGLE(a[0].real, a[1].real, a[2].real, a[3].real, Flag(a[4]));
    return None();
}
RVALUE F_DRAWROUNDRECT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Scripts have no argument for the corner size. The constant is given twice, once for each
    // side of the corner box.
    GR_DRAW_ROUNDRECT(a[0].real, a[1].real, a[2].real, a[3].real, kCorner, kCorner, Flag(a[4]));
    return None();
}
RVALUE F_DRAWTRIANGLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The arguments are three coordinate pairs in corner order, followed by the flag in a[6],
    // which is why the row below asks for 7.
    GR_DRAW_TRIANGLE(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, Flag(a[6]));
    return None();
}
RVALUE F_DRAWCIRCLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_CIRCLE(a[0].real, a[1].real, a[2].real, Flag(a[3]));
    return None();
}
RVALUE F_DRAWELLIPSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_ELLIPSE(a[0].real, a[1].real, a[2].real, a[3].real, Flag(a[4]));
    return None();
}
RVALUE F_DRAWARROW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_ARROW(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real);
    return None();
}
RVALUE F_DRAWBUTTON(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_BUTTON(a[0].real, a[1].real, a[2].real, a[3].real, Flag(a[4]));
    return None();
}
// The middle colour is the even mix of the low and the high colour.
RVALUE F_DRAWHEALTHBAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Both end colours are converted once and kept, because each is used twice: as an end of the
    // bar and as an input of the mix.
    const TGRAPHICSCOLOR low = Colour(a[6]), high = Colour(a[7]);
    // The script gives back, low and high; the drawing function also wants a middle colour between
    // the last two, so the later arguments do not line up one to one with the script's.
    GR_DRAW_HEALTHBAR(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, Colour(a[5]), low,
                      COLOR_MERGE(low, high, 0.5), high, Int(a[8]), Flag(a[9]), Flag(a[10]));
    return None();
}
RVALUE F_DRAWPATH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t path = Int(a[0]);
    // Must stay ahead of the PATH_DATA calls, whose result is used without a null test.
    if (!PATH_EXISTS(path)) {
        // Reporting does not leave the function by itself; the return after it is what skips the
        // drawing.
        ERROR_SHOW_ACTION("Trying to drawn non-existing path.", false);
        return None();
    }
    // With the flag set, the position in a[1] and a[2] is ignored and zeros are passed. Otherwise
    // the position goes along with a false flag.
    if (Flag(a[3]))
        PATH_DATA(path)->DRAW(0, 0, true);
    else
        PATH_DATA(path)->DRAW(a[1].real, a[2].real, false);
    return None();
}

// ---- Shapes with their own colours ------------------------------------------------------

RVALUE F_DRAWPOINTCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The colour comes from the arguments, and the drawing colour is not set by this function; the
    // same holds for the other shapes in this section.
    GR_DRAW_POINT_EXT(a[0].real, a[1].real, Colour(a[2]));
    return None();
}
RVALUE F_DRAWLINECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_LINE_EXT(a[0].real, a[1].real, a[2].real, a[3].real, Colour(a[4]), Colour(a[5]));
    return None();
}
RVALUE F_DRAWLINEWIDTHCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_LINE_WIDTH_EXT(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, Colour(a[5]), Colour(a[6]));
    return None();
}
RVALUE F_DRAWRECTANGLECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The four corner colours keep the order of the script's arguments.
    GR_DRAW_RECTANGLE_EXT(a[0].real, a[1].real, a[2].real, a[3].real, Colour(a[4]), Colour(a[5]), Colour(a[6]),
                          Colour(a[7]), Flag(a[8]));
    return None();
}
RVALUE F_DRAWROUNDRECTCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Uses the same fixed corner box as F_DRAWROUNDRECT, so the plain and the coloured form have
    // equal corners.
    GR_DRAW_ROUNDRECT_EXT(a[0].real, a[1].real, a[2].real, a[3].real, kCorner, kCorner, Colour(a[4]), Colour(a[5]),
                          Flag(a[6]));
    return None();
}
RVALUE F_DRAWTRIANGLECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_TRIANGLE_EXT(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, Colour(a[6]), Colour(a[7]),
                         Colour(a[8]), Flag(a[9]));
    return None();
}
RVALUE F_DRAWCIRCLECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_CIRCLE_EXT(a[0].real, a[1].real, a[2].real, Colour(a[3]), Colour(a[4]), Flag(a[5]));
    return None();
}
RVALUE F_DRAWELLIPSECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_ELLIPSE_EXT(a[0].real, a[1].real, a[2].real, a[3].real, Colour(a[4]), Colour(a[5]), Flag(a[6]));
    return None();
}

// ---- Circle precision and free primitives ----------------------------------------------

RVALUE F_DRAWSETCIRCLEPRECISION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A setting and not a drawing: it draws nothing itself.
    GR_DRAW_CIRCLE_PRECISION(Int(a[0]));
    return None();
}
RVALUE F_DRAWPRIMITIVEBEGIN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The -1 fills the texture argument, as a primitive begun here has no texture;
    // F_DRAWPRIMITIVEBEGINTEXTURE passes a real one.
    GR_DRAW_PRIMITIVE_BEGIN(Int(a[0]), -1);
    return None();
}
RVALUE F_DRAWPRIMITIVEBEGINTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_PRIMITIVE_BEGIN(Int(a[0]), Int(a[1]));
    return None();
}
RVALUE F_DRAWPRIMITIVEEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // Closes the sequence of begin, vertices, end. The functions here keep no state of their own,
    // so the order of the script's calls reaches the primitive code unchanged.
    GR_DRAW_PRIMITIVE_END();
    return None();
}
RVALUE F_DRAWVERTEX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_VERTEX(a[0].real, a[1].real);
    return None();
}
RVALUE F_DRAWVERTEXCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Colour and alpha belong to this one vertex, so neighbouring vertices may differ.
    GR_DRAW_VERTEX_COLOR(a[0].real, a[1].real, Colour(a[2]), a[3].real);
    return None();
}
RVALUE F_DRAWVERTEXTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The position comes first, then the texture coordinates, all four as raw reals.
    GR_DRAW_VERTEX_TEXTURE(a[0].real, a[1].real, a[2].real, a[3].real);
    return None();
}
RVALUE F_DRAWVERTEXTEXTURECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_VERTEX_TEXTURE_COLOR(a[0].real, a[1].real, a[2].real, a[3].real, Colour(a[4]), a[5].real);
    return None();
}

// Each row holds the script name, the function and its argument count. The functions index their
// arguments without looking at the count they receive, so a row's number must cover the highest
// index read: F_DRAWTRIANGLECOLOR reads up to a[9] and needs 10. Two names may share a function,
// as make_color and make_color_rgb do.
constexpr FunctionRow kRows[] = {
    {"draw_getpixel", F_DRAWGETPIXEL, 2},
    {"draw_set_color", F_DRAWSETCOLOR, 1},
    {"draw_set_alpha", F_DRAWSETALPHA, 1},
    {"draw_get_color", F_DRAWGETCOLOR, 0},
    {"draw_get_alpha", F_DRAWGETALPHA, 0},
    {"make_color", F_MAKECOLOR, 3},
    {"make_color_rgb", F_MAKECOLOR, 3},
    {"make_color_hsv", F_MAKECOLORHSV, 3},
    {"color_get_red", F_COLORGETRED, 1},
    {"color_get_green", F_COLORGETGREEN, 1},
    {"color_get_blue", F_COLORGETBLUE, 1},
    {"color_get_hue", F_COLORGETHUE, 1},
    {"color_get_saturation", F_COLORGETSATURATION, 1},
    {"color_get_value", F_COLORGETVALUE, 1},
    {"merge_color", F_MERGECOLOR, 3},
    {"draw_set_blend_mode", F_DRAWSETBLENDMODE, 1},
    {"draw_set_blend_mode_ext", F_DRAWSETBLENDMODEEXT, 2},
    {"draw_clear", F_DRAWCLEAR, 1},
    {"draw_clear_alpha", F_DRAWCLEARALPHA, 2},
    {"draw_point", F_DRAWPOINT, 2},
    {"draw_line", F_DRAWLINE, 4},
    {"draw_line_width", F_DRAWLINEWIDTH, 5},
    {"draw_rectangle", F_DRAWRECTANGLE, 5},
    {"draw_roundrect", F_DRAWROUNDRECT, 5},
    {"draw_triangle", F_DRAWTRIANGLE, 7},
    {"draw_circle", F_DRAWCIRCLE, 4},
    {"draw_ellipse", F_DRAWELLIPSE, 5},
    {"draw_arrow", F_DRAWARROW, 5},
    {"draw_button", F_DRAWBUTTON, 5},
    {"draw_healthbar", F_DRAWHEALTHBAR, 11},
    {"draw_path", F_DRAWPATH, 4},
    {"draw_point_color", F_DRAWPOINTCOLOR, 3},
    {"draw_line_color", F_DRAWLINECOLOR, 6},
    {"draw_line_width_color", F_DRAWLINEWIDTHCOLOR, 7},
    {"draw_rectangle_color", F_DRAWRECTANGLECOLOR, 9},
    {"draw_roundrect_color", F_DRAWROUNDRECTCOLOR, 7},
    {"draw_triangle_color", F_DRAWTRIANGLECOLOR, 10},
    {"draw_circle_color", F_DRAWCIRCLECOLOR, 6},
    {"draw_ellipse_color", F_DRAWELLIPSECOLOR, 7},
    {"draw_set_circle_precision", F_DRAWSETCIRCLEPRECISION, 1},
    {"draw_primitive_begin", F_DRAWPRIMITIVEBEGIN, 1},
    {"draw_primitive_begin_texture", F_DRAWPRIMITIVEBEGINTEXTURE, 2},
    {"draw_primitive_end", F_DRAWPRIMITIVEEND, 0},
    {"draw_vertex", F_DRAWVERTEX, 2},
    {"draw_vertex_color", F_DRAWVERTEXCOLOR, 4},
    {"draw_vertex_texture", F_DRAWVERTEXTEXTURE, 4},
    {"draw_vertex_texture_color", F_DRAWVERTEXTEXTURECOLOR, 6},
};

}  // namespace

// The functions and the table are local to the unnamed namespace, so this call is the way they
// reach the runner; a new built-in needs a row in the table and nothing here.
void GRAPHIC_ADD_COLOUR_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
