// The texture, font, text, sprite and background drawing built-ins.
#include <cmath>
#include <cstdint>
#include <string>

#include "functions/DrawingMarks.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "functions/GraphicsArguments.h"
#include "graphics/GraphicsLayer.h"
#include "resources/Text.h"
#include "graphics/TextureSurfaceCalls.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"
#include "support/RealText.h"

namespace tarvo {

// A negative frame stands for the caller's current frame (its image_index
// rounded down); without a caller that is frame 0.
int32_t DRAWING_FRAME(const CINSTANCE* self, const RVALUE& v) {
    // The sign test is made on the rounded number, not on the raw argument. So -1 selects the
    // caller's frame, while -0.3 rounds to 0 and is taken as a request for frame 0.
    const int32_t frame = ROUND_INT32(v.real);
    if (frame >= 0) return frame;
    // The floor has to come before the rounding. An image_index of 2.7 becomes 2 here, where
    // rounding it directly would give 3 and run ahead of the frame the caller is still on.
    return self != nullptr ? ROUND_INT32(std::floor(self->image_index)) : 0;
}

// A string as it is; a real equal to its rounded 64-bit value as that
// integer without a point; any other real at precision 10 with two decimals.
std::string DRAWING_TEXT(const RVALUE& v) {
    // A string leaves before any number work, so text that looks like a number, such as "3.0", is
    // drawn exactly as written.
    if (v.IsString()) return v.str;
    const int64_t whole = ROUND_INT64(v.real);
    // Comparing the rounded value with the original tells whole numbers from fractions: 3.0
    // matches its integer 3 and gives "3", while 2.5 matches no integer and goes on to the
    // two-decimal form. A negative zero compares equal to 0 and so prints as "0", without a sign.
    if (static_cast<double>(whole) == v.real) return std::to_string(whole);
    return REAL_FIXED_TEXT(v.real, 2);
}

// Gives the tiled draws the size of the area they have to cover. Both outputs are written on every
// call, so a caller's earlier values never survive. With no running room both become 0, and the
// draw that follows gets a region without extent.
void DRAWING_ROOM_REGION(double& width, double& height) {
    width = RUN_ROOM != nullptr ? RUN_ROOM->width : 0;
    height = RUN_ROOM != nullptr ? RUN_ROOM->height : 0;
}

namespace {

using namespace graphics_args;

// The gate that the sprite draws below share. It turns the script's number into a sprite, or
// reports the problem and returns null. Callers test the pointer in their if and still return
// None(), so a bad index costs one message and no drawing. The existence test must stay ahead of
// the data lookup.
const CSPRITE* drawnSprite(const RVALUE& v) {
    const int32_t index = Int(v);
    if (!SPRITE_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to draw non-existing sprite.", false);
        return nullptr;
    }
    return SPRITE_DATA(index);
}

// The counterpart of drawnSprite for backgrounds, with the same contract: a null result means the
// message has already been shown, so callers must not report it again.
const CBACKGROUND* drawnBackground(const RVALUE& v) {
    const int32_t index = Int(v);
    if (!BACKGROUND_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to draw non-existing background.", false);
        return nullptr;
    }
    return BACKGROUND_DATA(index);
}

// ---- Textures ------------------------------------------------------------------------

RVALUE F_SPRITEGETTEXTURE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // This checks the index itself instead of calling drawnSprite, because the message speaks of
    // getting a texture and not of drawing. On a missing sprite the script gets None() in place of
    // a texture number.
    const int32_t index = Int(a[0]);
    if (!SPRITE_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to get texture from non-existing sprite.", false);
        return None();
    }
    // The frame goes through DRAWING_FRAME like that of a sprite draw, so sprite_get_texture(s,
    // -1) names the texture of the frame that the calling instance is on.
    return Real(SPRITE_DATA(index)->GETTEXTURE(DRAWING_FRAME(self, a[1])));
}
RVALUE F_BACKGROUNDGETTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The same steps as for a sprite texture, but a background has no frames, so neither a second
    // argument nor the calling instance plays a part.
    const int32_t index = Int(a[0]);
    if (!BACKGROUND_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to get texture from non-existing background.", false);
        return None();
    }
    return Real(BACKGROUND_DATA(index)->GETTEXTURE());
}
RVALUE F_TEXTUREEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Truth(GR_TEXTURE_EXISTS(Int(a[0]))); }
RVALUE F_TEXTURESETINTERPOLATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The texture setters all follow this shape: convert the argument, pass it to the graphics
    // layer, return None(). No copy of the setting is kept here, so the graphics layer is the one
    // place to look for its current value.
    GR_D3D_SET_TEXTURE_INTERPOLATION(Flag(a[0]));
    return None();
}
RVALUE F_TEXTURESETBLENDING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_D3D_SET_TEXTURE_BLENDING(Flag(a[0]));
    return None();
}
RVALUE F_TEXTURESETREPEAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_D3D_SET_TEXTURE_REPEAT(Flag(a[0]));
    return None();
}
// The texture number goes to the graphics layer without an existence test in this unit, so the
// layer decides what an unknown number yields. A script that wants to ask first has
// texture_exists.
RVALUE F_TEXTUREGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Real(GR_TEXTURE_GET_WIDTH(Int(a[0]))); }
RVALUE F_TEXTUREGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_TEXTURE_GET_HEIGHT(Int(a[0])));
}
RVALUE F_TEXTUREPRELOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXTURE_PRELOAD(Int(a[0]));
    return None();
}
RVALUE F_TEXTURESETPRIORITY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Both values are rounded to integers on the way, so a fractional priority cannot separate two
    // textures whose priorities round to the same number.
    GR_TEXTURE_SET_PRIORITY(Int(a[0]), Int(a[1]));
    return None();
}

// ---- Font, alignment and measuring (the argument's string part, unconverted) ----------

RVALUE F_DRAWSETFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The text draws below take no font or alignment argument. What these three setters pass on is
    // held outside this unit, and it is not given again with each draw.
    GR_TEXT_SET_FONT(Int(a[0]));
    return None();
}
RVALUE F_DRAWSETHALIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_SET_HALIGN(Int(a[0]));
    return None();
}
RVALUE F_DRAWSETVALIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_SET_VALIGN(Int(a[0]));
    return None();
}
// The two -1 values fill the slots that the _ext form takes from the script, so string_width(s)
// gives the same call as string_width_ext(s, -1, -1). Note the difference from drawing: draw_text
// turns the real 5 into "5", whereas measuring looks only at the argument's string part, so a
// number must be made a string first if both are to agree.
RVALUE F_STRINGWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Real(GR_TEXT_WIDTH(a[0].str, -1, -1)); }
RVALUE F_STRINGHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Real(GR_TEXT_HEIGHT(a[0].str, -1, -1)); }
RVALUE F_STRINGWIDTHEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The second and third arguments are rounded to integers here, while the coordinates of the
    // text draws stay real.
    return Real(GR_TEXT_WIDTH(a[0].str, Int(a[1]), Int(a[2])));
}
RVALUE F_STRINGHEIGHTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_TEXT_HEIGHT(a[0].str, Int(a[1]), Int(a[2])));
}

// ---- Text -------------------------------------------------------------------------------

RVALUE F_DRAWTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // DRAWING_TEXT is applied in every text draw, which is why a script may pass a number where
    // text is expected. The pair of -1 values stands where draw_text_ext supplies its own two
    // integers.
    GR_TEXT_DRAW(a[0].real, a[1].real, DRAWING_TEXT(a[2]), -1, -1);
    return None();
}
RVALUE F_DRAWTEXTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_DRAW(a[0].real, a[1].real, DRAWING_TEXT(a[2]), Int(a[3]), Int(a[4]));
    return None();
}
RVALUE F_DRAWTEXTTRANSFORMED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The script's order and the layer's order differ: the layer expects two integers between the
    // text and the transformation. Here they are fixed at -1, so the transformation starts at the
    // fourth script argument.
    GR_TEXT_DRAW_TRANSFORMED(a[0].real, a[1].real, DRAWING_TEXT(a[2]), -1, -1, a[3].real, a[4].real, a[5].real);
    return None();
}
RVALUE F_DRAWTEXTEXTTRANSFORMED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // With the two integers given by the script, each later argument sits two places further on
    // than in the plain transformed form: the transformation is read from a[5] to a[7] instead of
    // a[3] to a[5].
    GR_TEXT_DRAW_TRANSFORMED(a[0].real, a[1].real, DRAWING_TEXT(a[2]), Int(a[3]), Int(a[4]), a[5].real, a[6].real,
                             a[7].real);
    return None();
}
RVALUE F_DRAWTEXTCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Four separate colours are passed on, followed by one real. The colours go through Colour()
    // while the last value stays a real, so swapping a[6] and a[7] would still compile but would
    // misread both.
    GR_TEXT_DRAW_COLOR(a[0].real, a[1].real, DRAWING_TEXT(a[2]), -1, -1, Colour(a[3]), Colour(a[4]), Colour(a[5]),
                       Colour(a[6]), a[7].real);
    return None();
}
RVALUE F_DRAWTEXTTRANSFORMEDCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_DRAW_TRANSFORMED_COLOR(a[0].real, a[1].real, DRAWING_TEXT(a[2]), -1, -1, a[3].real, a[4].real, a[5].real,
                                   Colour(a[6]), Colour(a[7]), Colour(a[8]), Colour(a[9]), a[10].real);
    return None();
}
RVALUE F_DRAWTEXTEXTCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_DRAW_COLOR(a[0].real, a[1].real, DRAWING_TEXT(a[2]), Int(a[3]), Int(a[4]), Colour(a[5]), Colour(a[6]),
                       Colour(a[7]), Colour(a[8]), a[9].real);
    return None();
}
RVALUE F_DRAWTEXTEXTTRANSFORMEDCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The longest text form combines both extensions: two integers at a[3] and a[4], the
    // transformation at a[5] to a[7], colours at a[8] to a[11] and the closing real at a[12]. That
    // makes thirteen arguments, which its table row must state.
    GR_TEXT_DRAW_TRANSFORMED_COLOR(a[0].real, a[1].real, DRAWING_TEXT(a[2]), Int(a[3]), Int(a[4]), a[5].real,
                                   a[6].real, a[7].real, Colour(a[8]), Colour(a[9]), Colour(a[10]), Colour(a[11]),
                                   a[12].real);
    return None();
}

// ---- Sprites -----------------------------------------------------------------------------

RVALUE F_DRAWSPRITE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The frame is worked out inside the if, so a missing sprite skips it together with the
    // drawing. The calling instance is needed only for a negative frame, and these draws also work
    // without one.
    if (const CSPRITE* s = drawnSprite(a[0])) s->DRAWSIMPLE(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real);
    return None();
}
RVALUE F_DRAWSPRITEEXT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAW(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, Colour(a[7]),
                a[8].real);
    return None();
}
RVALUE F_DRAWSPRITESTRETCHED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The plain form is the _ext form with its last two arguments fixed: kWhite stands for
    // Colour(a[6]) and 1 for a[7]. Keep the two routines in step when the parameters of
    // DRAWSTRETCHED change.
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAWSTRETCHED(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, kWhite, 1);
    return None();
}
RVALUE F_DRAWSPRITESTRETCHEDEXT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAWSTRETCHED(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, Colour(a[6]),
                         a[7].real);
    return None();
}
RVALUE F_DRAWSPRITEPART(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The four fixed values at the end, 1, 1, kWhite and 1, take the places that
    // draw_sprite_part_ext fills from a[8] to a[11]. Everything before them is read from the same
    // positions in both forms.
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAWPART(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, 1, 1,
                    kWhite, 1);
    return None();
}
RVALUE F_DRAWSPRITEPARTEXT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAWPART(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real,
                    a[8].real, a[9].real, Colour(a[10]), a[11].real);
    return None();
}
RVALUE F_DRAWSPRITEGENERAL(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // Here the transformation reals come first and the four colours after them, at a[11] to a[14],
    // with the closing real at a[15].
    if (const CSPRITE* s = drawnSprite(a[0]))
        s->DRAWGENERAL(DRAWING_FRAME(self, a[1]), a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real,
                       a[8].real, a[9].real, a[10].real, Colour(a[11]), Colour(a[12]), Colour(a[13]), Colour(a[14]),
                       a[15].real);
    return None();
}
RVALUE F_DRAWSPRITETILED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CSPRITE* s = drawnSprite(a[0])) {
        double w = 0, h = 0;
        // The region must be fetched before the draw, as w and h are its extent. In a room of 640
        // by 480 the sprite is tiled over a region that starts at 0, 0 and measures 640 by 480,
        // whatever the position arguments are.
        DRAWING_ROOM_REGION(w, h);
        s->DRAWTILED(DRAWING_FRAME(self, a[1]), true, a[2].real, a[3].real, 1, 1, true, 0, 0, w, h, kWhite, 1);
    }
    return None();
}
RVALUE F_DRAWSPRITETILEDEXT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CSPRITE* s = drawnSprite(a[0])) {
        double w = 0, h = 0;
        DRAWING_ROOM_REGION(w, h);
        // Differs from the plain tiled form in four values: a[4] and a[5] replace the two ones,
        // Colour(a[6]) replaces kWhite and a[7] replaces the final 1. The region is still that of
        // the room.
        s->DRAWTILED(DRAWING_FRAME(self, a[1]), true, a[2].real, a[3].real, a[4].real, a[5].real, true, 0, 0, w, h,
                     Colour(a[6]), a[7].real);
    }
    return None();
}

// ---- Backgrounds -------------------------------------------------------------------------

RVALUE F_DRAWBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // With no frame argument, every position is one lower than in the matching sprite draw: x is
    // a[1] here and a[2] there. Watch for this when copying code between the two groups.
    if (const CBACKGROUND* b = drawnBackground(a[0])) b->DRAWSIMPLE(a[1].real, a[2].real);
    return None();
}
RVALUE F_DRAWBACKGROUNDEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAW(a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, Colour(a[6]), a[7].real);
    return None();
}
RVALUE F_DRAWBACKGROUNDSTRETCHED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAWSTRETCHED(a[1].real, a[2].real, a[3].real, a[4].real, kWhite, 1);
    return None();
}
RVALUE F_DRAWBACKGROUNDSTRETCHEDEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAWSTRETCHED(a[1].real, a[2].real, a[3].real, a[4].real, Colour(a[5]), a[6].real);
    return None();
}
RVALUE F_DRAWBACKGROUNDPART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // As with the sprite version, the trailing 1, 1, kWhite and 1 are what the _ext form reads
    // from the script, here from a[7] to a[10].
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAWPART(a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, 1, 1, kWhite, 1);
    return None();
}
RVALUE F_DRAWBACKGROUNDPARTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAWPART(a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real,
                    Colour(a[9]), a[10].real);
    return None();
}
RVALUE F_DRAWBACKGROUNDGENERAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0]))
        b->DRAWGENERAL(a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real,
                       a[9].real, Colour(a[10]), Colour(a[11]), Colour(a[12]), Colour(a[13]), a[14].real);
    return None();
}
RVALUE F_DRAWBACKGROUNDTILED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The region is worked out only once the background is known to exist, and again on each call,
    // so a change of room size is followed by the next draw.
    if (const CBACKGROUND* b = drawnBackground(a[0])) {
        double w = 0, h = 0;
        DRAWING_ROOM_REGION(w, h);
        b->DRAWTILED(true, a[1].real, a[2].real, 1, 1, true, 0, 0, w, h, kWhite, 1);
    }
    return None();
}
RVALUE F_DRAWBACKGROUNDTILEDEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (const CBACKGROUND* b = drawnBackground(a[0])) {
        double w = 0, h = 0;
        DRAWING_ROOM_REGION(w, h);
        b->DRAWTILED(true, a[1].real, a[2].real, a[3].real, a[4].real, true, 0, 0, w, h, Colour(a[5]), a[6].real);
    }
    return None();
}

// Connects script names with routines. The number is the argument count and must be one more than
// the highest index the routine reads: draw_sprite_general reads up to a[15] and has 16. The
// routines leave their own count parameter unnamed and do not check it, so a wrong number here
// goes unnoticed in them.
constexpr FunctionRow kRows[] = {
    {"sprite_get_texture", F_SPRITEGETTEXTURE, 2},
    {"background_get_texture", F_BACKGROUNDGETTEXTURE, 1},
    {"texture_exists", F_TEXTUREEXISTS, 1},
    {"texture_set_interpolation", F_TEXTURESETINTERPOLATION, 1},
    {"texture_set_blending", F_TEXTURESETBLENDING, 1},
    {"texture_set_repeat", F_TEXTURESETREPEAT, 1},
    {"texture_get_width", F_TEXTUREGETWIDTH, 1},
    {"texture_get_height", F_TEXTUREGETHEIGHT, 1},
    {"texture_preload", F_TEXTUREPRELOAD, 1},
    {"texture_set_priority", F_TEXTURESETPRIORITY, 2},
    {"draw_set_font", F_DRAWSETFONT, 1},
    {"draw_set_halign", F_DRAWSETHALIGN, 1},
    {"draw_set_valign", F_DRAWSETVALIGN, 1},
    {"string_width", F_STRINGWIDTH, 1},
    {"string_height", F_STRINGHEIGHT, 1},
    {"string_width_ext", F_STRINGWIDTHEXT, 3},
    {"string_height_ext", F_STRINGHEIGHTEXT, 3},
    {"draw_text", F_DRAWTEXT, 3},
    {"draw_text_ext", F_DRAWTEXTEXT, 5},
    {"draw_text_transformed", F_DRAWTEXTTRANSFORMED, 6},
    {"draw_text_ext_transformed", F_DRAWTEXTEXTTRANSFORMED, 8},
    {"draw_text_color", F_DRAWTEXTCOLOR, 8},
    {"draw_text_transformed_color", F_DRAWTEXTTRANSFORMEDCOLOR, 11},
    {"draw_text_ext_color", F_DRAWTEXTEXTCOLOR, 10},
    {"draw_text_ext_transformed_color", F_DRAWTEXTEXTTRANSFORMEDCOLOR, 13},
    {"draw_sprite", F_DRAWSPRITE, 4},
    {"draw_sprite_ext", F_DRAWSPRITEEXT, 9},
    {"draw_sprite_stretched", F_DRAWSPRITESTRETCHED, 6},
    {"draw_sprite_stretched_ext", F_DRAWSPRITESTRETCHEDEXT, 8},
    {"draw_sprite_part", F_DRAWSPRITEPART, 8},
    {"draw_sprite_part_ext", F_DRAWSPRITEPARTEXT, 12},
    {"draw_sprite_general", F_DRAWSPRITEGENERAL, 16},
    {"draw_sprite_tiled", F_DRAWSPRITETILED, 4},
    {"draw_sprite_tiled_ext", F_DRAWSPRITETILEDEXT, 8},
    {"draw_background", F_DRAWBACKGROUND, 3},
    {"draw_background_ext", F_DRAWBACKGROUNDEXT, 8},
    {"draw_background_stretched", F_DRAWBACKGROUNDSTRETCHED, 5},
    {"draw_background_stretched_ext", F_DRAWBACKGROUNDSTRETCHEDEXT, 7},
    {"draw_background_part", F_DRAWBACKGROUNDPART, 7},
    {"draw_background_part_ext", F_DRAWBACKGROUNDPARTEXT, 11},
    {"draw_background_general", F_DRAWBACKGROUNDGENERAL, 15},
    {"draw_background_tiled", F_DRAWBACKGROUNDTILED, 3},
    {"draw_background_tiled_ext", F_DRAWBACKGROUNDTILEDEXT, 7},
};

}  // namespace

// The routines and their table are local to this source, so this call is their one way into the
// function list. A new built-in needs a row in kRows and nothing else.
void GRAPHIC_ADD_TEXTURE_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
