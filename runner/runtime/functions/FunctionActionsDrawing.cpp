// The actions for drawing, particles and CD, and the retired action names.
#include "functions/FunctionActionsDrawing.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/RunGlobals.h"
#include "functions/ActionSupport.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "run/RoomCommands.h"
#include "sound/CdAudio.h"
#include "resources/Background.h"
#include "resources/Particle.h"
#include "world/ParticleEffect.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {

// Script-callable actions for drawing, particle effects and CD playback are implemented here as
// handlers that read their arguments from the array a, convert them and pass them on to the
// graphics, particle or CD calls. kRows ties each action name to its handler, and
// ACTION_ADD_DRAWING_FUNCTIONS hands that table to the function library. The particle handlers
// share PART_SYST, PART_TYPE and PART_EMIT, which turn the small slot numbers used by actions into
// ids of particle objects, with -1 for none. Handlers that need a particle system go through
// ensureSystem first, then through typeFor or slotNumber, and give up quietly on a number outside
// the slots.
int32_t PART_SYST = -1;
// The slots are filled by hand because plain value initialisation would leave them at 0, and the
// code here takes every id from 0 upward as a real one.
std::array<int32_t, ACTION_PART_SLOTS> PART_TYPE = [] {
    std::array<int32_t, ACTION_PART_SLOTS> slots {};
    slots.fill(-1);
    return slots;
}();
// Starts as a copy of the -1 values and is independent afterwards. It has to stay below PART_TYPE,
// since dynamic initialisation within a file runs in order of definition.
std::array<int32_t, ACTION_PART_SLOTS> PART_EMIT = PART_TYPE;

// Only forgets the ids; no particle object is destroyed here. The next action that calls
// ensureSystem then makes a new system, and typeFor makes new types slot by slot.
void ACTION_PARTICLES_RESET() {
    PART_SYST = -1;
    PART_TYPE.fill(-1);
    PART_EMIT.fill(-1);
}

namespace {



// ---- Drawing ------------------------------------------------------------------------------

RVALUE F_ACTIONDRAWSPRITE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = ACTION_INT(a[0]);
    // The test has to come before SPRITE_DATA(index), whose result is dereferenced without a
    // further check.
    if (!SPRITE_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to draw a non-existing sprite.", false);
        return none();
    }
    double s = a[3].real;
    // A negative subimage asks for the one the instance is showing now; with no instance it falls
    // back to 0.
    if (s < 0) s = self != nullptr ? self->image_index : 0;
    // Flooring before the conversion picks the subimage already reached rather than the nearest
    // one: 2.7 gives 2, where rounding alone would give 3.
    SPRITE_DATA(index)->DRAW(ROUND_INT32(std::floor(s)), ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real), 1, 1, 0,
                             0xFFFFFF, 1);
    return none();
}
RVALUE F_ACTIONDRAWBACKGROUND(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = ACTION_INT(a[0]);
    if (!BACKGROUND_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to draw a non-existing background.", false);
        return none();
    }
    // One flag feeds two parameters of DRAWTILED, so the background is either tiled in both or in
    // neither.
    const bool tiled = ACTION_AT_LEAST_HALF(a[3]);
    // The room size is the extent handed to DRAWTILED. Without a current room both sizes become 0
    // instead of reading through a null pointer.
    const double width = RUN_ROOM != nullptr ? RUN_ROOM->width : 0;
    const double height = RUN_ROOM != nullptr ? RUN_ROOM->height : 0;
    BACKGROUND_DATA(index)->DRAWTILED(tiled, ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real), 1, 1, tiled, 0, 0, width,
                                      height, 0xFFFFFF, 1);
    return none();
}
RVALUE F_ACTIONDRAWTEXT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_DRAW(ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real), ACTION_TEXT(a[0]), -1, -1);
    return none();
}
RVALUE F_ACTIONDRAWTEXTTRANSFORMED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_DRAW_TRANSFORMED(ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real), ACTION_TEXT(a[0]), -1, -1, a[3].real, a[4].real,
                             a[5].real);
    return none();
}

// The four corners of a shape action, each shifted when relative.
struct Corners {
    double x1, y1, x2, y2;
};
// Expects the coordinates in a[0] to a[3] as x1, y1, x2, y2, so it suits only actions whose
// arguments begin with them. The sprite, background and text actions carry their resource or text
// in a[0] and shift their positions themselves.
Corners corners(const CINSTANCE* self, const RVALUE* a) {
    return {ACTION_RELATIVE_X(self, a[0].real), ACTION_RELATIVE_Y(self, a[1].real), ACTION_RELATIVE_X(self, a[2].real), ACTION_RELATIVE_Y(self, a[3].real)};
}

RVALUE F_ACTIONDRAWRECTANGLE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    GR_DRAW_RECTANGLE(c.x1, c.y1, c.x2, c.y2, ACTION_AT_LEAST_HALF(a[4]));
    return none();
}
RVALUE F_ACTIONDRAWGRADIENTHOR(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    const TGRAPHICSCOLOR c1 = ACTION_INT(a[4]), c2 = ACTION_INT(a[5]);
    // The colours are listed going round the corners. The first and last share c1 and the two
    // between share c2, so the colour changes from left to right.
    GR_DRAW_RECTANGLE_EXT(c.x1, c.y1, c.x2, c.y2, c1, c2, c2, c1, false);
    return none();
}
RVALUE F_ACTIONDRAWGRADIENTVERT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    const TGRAPHICSCOLOR c1 = ACTION_INT(a[4]), c2 = ACTION_INT(a[5]);
    // Same call as the horizontal gradient with the second and fourth colours exchanged: c1, c1,
    // c2, c2 makes the change run from top to bottom.
    GR_DRAW_RECTANGLE_EXT(c.x1, c.y1, c.x2, c.y2, c1, c1, c2, c2, false);
    return none();
}
RVALUE F_ACTIONDRAWELLIPSE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    GR_DRAW_ELLIPSE(c.x1, c.y1, c.x2, c.y2, ACTION_AT_LEAST_HALF(a[4]));
    return none();
}
RVALUE F_ACTIONDRAWELLIPSEGRADIENT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    GR_DRAW_ELLIPSE_EXT(c.x1, c.y1, c.x2, c.y2, ACTION_INT(a[4]), ACTION_INT(a[5]), false);
    return none();
}
RVALUE F_ACTIONDRAWLINE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    GR_DRAW_LINE(c.x1, c.y1, c.x2, c.y2);
    return none();
}
RVALUE F_ACTIONDRAWARROW(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const Corners c = corners(self, a);
    GR_DRAW_ARROW(c.x1, c.y1, c.x2, c.y2, a[4].real);
    return none();
}
RVALUE F_ACTIONCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_DRAW_SET_COLOR(ACTION_INT(a[0]));
    return none();
}
RVALUE F_ACTIONFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_TEXT_SET_FONT(ACTION_INT(a[0]));
    GR_TEXT_SET_HALIGN(ACTION_INT(a[1]));
    return none();
}
// 1 window, 2 full screen, anything else switches.
RVALUE F_ACTIONFULLSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t mode = ACTION_INT(a[0]);
    GraphicsLayer& g = GRAPHICS();
    // The current state is read only when switching, so modes 1 and 2 give the same result however
    // often they are repeated, while mode 0 or 3 flips the window on each call.
    g.WindowSetFullscreen(mode == 1 ? false : mode == 2 ? true : !g.WindowGetFullscreen());
    return none();
}
RVALUE F_ACTIONSNAPSHOT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_SCREENSHOT(ACTION_TEXT(a[0]));
    return none();
}
RVALUE F_ACTIONEFFECT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The last argument reaches EFFECT_CREATE inverted and in first place: a[5] of 0 passes true,
    // 1 passes false.
    EFFECT_CREATE(a[5].real < 0.5, ACTION_INT(a[0]), ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real), ACTION_INT(a[3]), ACTION_INT(a[4]));
    return none();
}

// ---- Particles ----------------------------------------------------------------------------

// The actions' system, made when there is none. When the particle tables
// were emptied under the actions (as a restart does), the system is made
// afresh and the emitter numbers, which named emitters of the old one, are
// forgotten.
void ensureSystem() {
    // An id of 0 or more is not enough, because the system may have gone while PART_SYST kept its
    // number; hence the second test.
    if (PART_SYST >= 0 && PARTICLESYSTEM_EXISTS(PART_SYST)) return;
    if (PART_SYST >= 0) PART_EMIT.fill(-1);
    PART_SYST = PARTICLESYSTEM_CREATE();
}
// Accepts 0 up to ACTION_PART_SLOTS - 1. n is written even when the answer is false, so callers
// must test the result before indexing: a negative n cast to size_t would become a huge index.
bool slotNumber(const RVALUE& v, int32_t& n) {
    n = ACTION_INT(v);
    return n >= 0 && n < ACTION_PART_SLOTS;
}
// The type behind a number, made when missing; -1 for a number outside
// the slots (the action then does nothing).
int32_t typeFor(const RVALUE& v) {
    int32_t n = 0;
    if (!slotNumber(v, n)) return -1;
    // A reference, so that a newly made id is stored in the slot. If slot 3 holds -1 and the
    // create call returns 7, later actions naming 3 get 7 for as long as that type exists.
    int32_t& type = PART_TYPE[static_cast<size_t>(n)];
    if (type < 0 || !PARTICLETYPE_EXISTS(type)) type = PARTICLETYPE_CREATE();
    return type;
}
// The type behind a number as it stands (-1 when never made or outside).
int32_t existingType(const RVALUE& v) {
    int32_t n = 0;
    // Unlike typeFor, this creates nothing and does not ask whether the stored id still exists.
    // Callers pass the result on as it is, -1 included.
    return slotNumber(v, n) ? PART_TYPE[static_cast<size_t>(n)] : -1;
}

RVALUE F_ACTIONPARTSYSTCREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // An existing system is reused and emptied rather than joined by a second one, so the actions
    // work with a single system at a time.
    ensureSystem();
    PARTICLESYSTEM_CLEAR(PART_SYST);
    PARTICLESYSTEM_DEPTH(PART_SYST, ACTION_INT(a[0]));
    // With the slots back at -1, the next action that sets up a type number gets a new type, and
    // settings made earlier under that number do not carry over.
    PART_TYPE.fill(-1);
    // Bursts and streams report an error from here on until their emitter is created again.
    PART_EMIT.fill(-1);
    return none();
}
RVALUE F_ACTIONPARTSYSTDESTROY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // ensureSystem is left out on purpose of the task: calling it would make a system just to
    // destroy it.
    if (PART_SYST >= 0) PARTICLESYSTEM_DESTROY(PART_SYST);
    // Marks the system as gone, so a repeated destroy or a clear does nothing and the next
    // particle action that needs a system makes one.
    PART_SYST = -1;
    return none();
}
RVALUE F_ACTIONPARTSYSTCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    if (PART_SYST >= 0) PARTICLESYSTEM_PARTICLES_CLEAR(PART_SYST);
    return none();
}
RVALUE F_ACTIONPARTTYPECREATEOLD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Runs before the slot number is checked, so even a call with a number out of range leaves a
    // system in place. The other type actions follow the same order.
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t < 0) return none();
    PARTICLETYPE_SHAPE(t, ACTION_INT(a[1]));
    // The last two values are fixed at 0 in this form; F_ACTIONPARTTYPECREATE takes the first of
    // them from a[5].
    PARTICLETYPE_SIZE(t, a[2].real, a[3].real, 0, 0);
    PARTICLETYPE_COLOR2(t, ACTION_INT(a[4]), ACTION_INT(a[5]));
    return none();
}
RVALUE F_ACTIONPARTTYPECREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t < 0) return none();
    PARTICLETYPE_SHAPE(t, ACTION_INT(a[1]));
    PARTICLETYPE_SPRITE(t, ACTION_INT(a[2]), true, false, false);
    PARTICLETYPE_SIZE(t, a[3].real, a[4].real, a[5].real, 0);
    return none();
}
RVALUE F_ACTIONPARTTYPECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t < 0) return none();
    // Only 0 selects the mix; every other value takes the two-colour form with the same pair of
    // colours. The alpha pair below applies in both cases.
    if (ACTION_INT(a[1]) == 0)
        PARTICLETYPE_COLOR_MIX(t, ACTION_INT(a[2]), ACTION_INT(a[3]));
    else
        PARTICLETYPE_COLOR2(t, ACTION_INT(a[2]), ACTION_INT(a[3]));
    PARTICLETYPE_ALPHA2(t, a[4].real, a[5].real);
    return none();
}
RVALUE F_ACTIONPARTTYPELIFE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t >= 0) PARTICLETYPE_LIFE(t, ACTION_INT(a[1]), ACTION_INT(a[2]));
    return none();
}
RVALUE F_ACTIONPARTTYPESPEED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t < 0) return none();
    // a[5] belongs to the speed although it follows the directions in the argument list. It is a
    // slowdown, so it is negated to become a change in speed: 0.1 is passed as -0.1.
    PARTICLETYPE_SPEED(t, a[1].real, a[2].real, -a[5].real, 0);
    PARTICLETYPE_DIRECTION(t, a[3].real, a[4].real, 0, 0);
    return none();
}
RVALUE F_ACTIONPARTTYPEGRAVITY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t >= 0) PARTICLETYPE_GRAVITY(t, a[1].real, a[2].real);
    return none();
}
RVALUE F_ACTIONPARTTYPESECONDARY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    const int32_t t = typeFor(a[0]);
    if (t < 0) return none();
    // The action gives the type before the number, while the particle call wants the number first.
    // The secondary type is looked up without being made, so an unused slot passes -1. Since
    // typeFor has already run, a type may name itself here: with a[0] and a[1] both 2, the lookup
    // finds the id just stored.
    PARTICLETYPE_STEP(t, ACTION_INT(a[2]), existingType(a[1]));
    PARTICLETYPE_DEATH(t, ACTION_INT(a[4]), existingType(a[3]));
    return none();
}
RVALUE F_ACTIONPARTEMITCREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    int32_t n = 0;
    if (!slotNumber(a[0], n)) return none();
    int32_t& emitter = PART_EMIT[static_cast<size_t>(n)];
    // An emitter already in the slot is kept, so repeating the action with the same number only
    // gives it a new region.
    if (emitter < 0) emitter = PARTICLESYSTEM_EMITTER_CREATE(PART_SYST);
    // The region is used exactly as given; unlike the drawing actions, this one does not shift
    // coordinates by the instance's position.
    PARTICLESYSTEM_EMITTER_REGION(PART_SYST, emitter, a[2].real, a[3].real, a[4].real, a[5].real, ACTION_INT(a[1]), 0);
    return none();
}
RVALUE F_ACTIONPARTEMITDESTROY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    int32_t n = 0;
    if (!slotNumber(a[0], n)) return none();
    int32_t& emitter = PART_EMIT[static_cast<size_t>(n)];
    if (emitter >= 0) {
        PARTICLESYSTEM_EMITTER_DESTROY(PART_SYST, emitter);
        // Written through the reference into PART_EMIT, so that a second destroy is ignored and a
        // later create makes a new emitter.
        emitter = -1;
    }
    return none();
}
// Burst and stream differ only in the final call. The template parameter gives each its own
// function for kRows while the checks stay in one place.
template <bool Stream>
RVALUE F_ACTIONPARTEMITPRODUCE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ensureSystem();
    int32_t n = 0;
    if (!slotNumber(a[0], n)) return none();
    const int32_t emitter = PART_EMIT[static_cast<size_t>(n)];
    // A number outside the slots was dropped silently above; a valid slot without an emitter is
    // reported instead, as emitters are not made on demand the way types are.
    if (emitter < 0) {
        ERROR_SHOW_ACTION("The particle emitter must first be created.", false);
        return none();
    }
    if (Stream)
        PARTICLESYSTEM_EMITTER_STREAM(PART_SYST, emitter, existingType(a[1]), ACTION_INT(a[2]));
    else
        PARTICLESYSTEM_EMITTER_BURST(PART_SYST, emitter, existingType(a[1]), ACTION_INT(a[2]));
    return none();
}

// ---- CD ------------------------------------------------------------------------------------

RVALUE F_ACTIONCDPLAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CD_PLAY(ACTION_INT(a[0]), ACTION_INT(a[1]));
    return none();
}
// The command is a template argument, so each CD call without arguments or result becomes a
// separate handler with the signature the table needs.
template <void (*Command)()>
RVALUE F_ACTIONCDCOMMAND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    Command();
    return none();
}
// This query and the next are the only handlers here that return a value other than none().
RVALUE F_ACTIONCDPRESENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return ACTION_ANSWER(CD_PRESENT()); }
RVALUE F_ACTIONCDPLAYING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return ACTION_ANSWER(CD_PLAYING()); }

// ---- Retired names ---------------------------------------------------------------------------

RVALUE F_ACTIONUNKNOWN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // Retired names stay in the table so that calling one shows this message. The handler reads no
    // arguments, which lets one function serve rows with different counts.
    ERROR_SHOW_ACTION("This action is no longer valid.", false);
    return none();
}

// Each row holds the action name, its handler and its argument count. Handlers ignore the count
// they are passed and index a directly, so the number in the row must cover the highest index
// read: F_ACTIONEFFECT reads up to a[5] and is listed with 6. Change both together.
constexpr FunctionRow kRows[] = {
    {"action_draw_sprite", F_ACTIONDRAWSPRITE, 4},
    {"action_draw_background", F_ACTIONDRAWBACKGROUND, 4},
    {"action_draw_text", F_ACTIONDRAWTEXT, 3},
    {"action_draw_text_transformed", F_ACTIONDRAWTEXTTRANSFORMED, 6},
    {"action_draw_rectangle", F_ACTIONDRAWRECTANGLE, 5},
    {"action_draw_gradient_hor", F_ACTIONDRAWGRADIENTHOR, 6},
    {"action_draw_gradient_vert", F_ACTIONDRAWGRADIENTVERT, 6},
    {"action_draw_ellipse", F_ACTIONDRAWELLIPSE, 5},
    {"action_draw_ellipse_gradient", F_ACTIONDRAWELLIPSEGRADIENT, 6},
    {"action_draw_line", F_ACTIONDRAWLINE, 4},
    {"action_draw_arrow", F_ACTIONDRAWARROW, 5},
    {"action_color", F_ACTIONCOLOR, 1},
    {"action_font", F_ACTIONFONT, 2},
    {"action_fullscreen", F_ACTIONFULLSCREEN, 1},
    {"action_snapshot", F_ACTIONSNAPSHOT, 1},
    {"action_effect", F_ACTIONEFFECT, 6},
    {"action_partsyst_create", F_ACTIONPARTSYSTCREATE, 1},
    {"action_partsyst_destroy", F_ACTIONPARTSYSTDESTROY, 0},
    {"action_partsyst_clear", F_ACTIONPARTSYSTCLEAR, 0},
    {"action_parttype_create_old", F_ACTIONPARTTYPECREATEOLD, 6},
    {"action_parttype_create", F_ACTIONPARTTYPECREATE, 6},
    {"action_parttype_color", F_ACTIONPARTTYPECOLOR, 6},
    {"action_parttype_life", F_ACTIONPARTTYPELIFE, 3},
    {"action_parttype_speed", F_ACTIONPARTTYPESPEED, 6},
    {"action_parttype_gravity", F_ACTIONPARTTYPEGRAVITY, 3},
    {"action_parttype_secondary", F_ACTIONPARTTYPESECONDARY, 5},
    {"action_partemit_create", F_ACTIONPARTEMITCREATE, 6},
    {"action_partemit_destroy", F_ACTIONPARTEMITDESTROY, 1},
    {"action_partemit_burst", F_ACTIONPARTEMITPRODUCE<false>, 3},
    {"action_partemit_stream", F_ACTIONPARTEMITPRODUCE<true>, 3},
    {"action_cd_play", F_ACTIONCDPLAY, 2},
    {"action_cd_stop", F_ACTIONCDCOMMAND<CD_STOP>, 0},
    {"action_cd_pause", F_ACTIONCDCOMMAND<CD_PAUSE>, 0},
    {"action_cd_resume", F_ACTIONCDCOMMAND<CD_RESUME>, 0},
    {"action_cd_present", F_ACTIONCDPRESENT, 0},
    {"action_cd_playing", F_ACTIONCDPLAYING, 0},
    {"action_path_old", F_ACTIONUNKNOWN, 3},
    {"action_draw_font", F_ACTIONUNKNOWN, 1},
    {"action_draw_font_old", F_ACTIONUNKNOWN, 6},
    {"action_fill_color", F_ACTIONUNKNOWN, 1},
    {"action_line_color", F_ACTIONUNKNOWN, 1},
    {"action_highscore", F_ACTIONUNKNOWN, 0},
};

}  // namespace

// Stands outside the unnamed namespace because the handlers and kRows are visible only within this
// file; this call is how they reach the function library.
void ACTION_ADD_DRAWING_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
