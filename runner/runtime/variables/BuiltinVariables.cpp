/*
 * Gives scripts their built-in variables by pairing each variable name with a routine that reads
 * it and, where writing is allowed, one that writes it. Macros generate most routines from a
 * conversion and an expression; a few are written by hand where they must refuse a value or copy a
 * whole one. A read ends in one of the put helpers or in a plain copy, and a write turns the
 * stored number into an integer, flag or real before it reaches the instance, the running room or
 * a run-wide global. The routines hold no state of their own, so a read reflects the moment it is
 * made. VARIABLE_BUILTIN_INIT hands the name tables to the registry and has to run before scripts
 * can find these names.
 */
#include "variables/BuiltinVariables.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include <kxplat/BundlePaths.h>

#include "core/RunGlobals.h"
#include "core/Support.h"
#include "graphics/Region.h"
#include "graphics/Transition.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "lang/VariableAccess.h"
#include "run/EventWalk.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {

namespace {

// Conversions of a stored value (never by its kind).
int32_t asInt(const RVALUE& v) { return ROUND_INT32(v.real); }
// Negative numbers are false, not true: 1 gives true, while 0 and -1 give false. A string written
// by putString carries the number 0 and so also counts as false.
bool asBool(const RVALUE& v) { return asInt(v) > 0; }  // the rounded value above 0.5

// A plain function around SetReal, so that the getter macros can take any of the put helpers by
// name and call them in the same way.
void putReal(RVALUE& v, double d) { v.SetReal(d); }
// Every 32-bit integer fits a double exactly, so nothing is lost here. The sign is kept, which is
// why image_blend goes through uint32_t and putReal instead: a stored -1 reads as 4294967295
// there.
void putInt(RVALUE& v, int32_t i) { v.SetReal(static_cast<double>(i)); }
// Flags reach scripts as the numbers 1 and 0; there is no separate boolean kind.
void putBool(RVALUE& v, bool b) { v.SetReal(b ? 1.0 : 0.0); }
// Takes the text by value so that a getter's temporary can be moved in without another copy.
void putString(RVALUE& v, std::string s) {
    v.kind = VALUE_STRING;
    // The conversions above read the number without looking at the kind, so the old number must
    // not stay behind: a text value converts to 0.
    v.real = 0.0;
    v.str = std::move(s);
}

// An array index outside 0..last means index 0.
size_t slot(int32_t index, int32_t last) {
    // Falls back to the first slot and does not clamp to the nearest one: with last = 7, index 7
    // stays 7, but 8 and -1 both give 0. An alarm index of 12 with last = 11 likewise reaches
    // alarm 0. The negative test comes first, so the cast to size_t never sees a negative number.
    return index < 0 || index > last ? 0u : static_cast<size_t>(index);
}

// Null means that no room is running, never that the index was bad, because slot turns a bad index
// into 0. The result points into the running room, so fetch it anew for each access and do not
// keep it. The room must hold at least eight background slots.
CBACK* background(int32_t index) { return RUN_ROOM ? &RUN_ROOM->backgrounds[slot(index, 7)] : nullptr; }
// Works as background does, for the room's views: index 7 is the last valid one, and view 9 means
// view 0.
CVIEW* view(int32_t index) { return RUN_ROOM ? &RUN_ROOM->views[slot(index, 7)] : nullptr; }

// Gives null when the instance's sprite_index names no existing sprite. The sprite size and offset
// getters depend on that test and then report 0.
const CSPRITE* spriteOf(const CINSTANCE& self) {
    // The existence test has to come first, since sprite_index can be set to any number by a
    // script.
    return SPRITE_EXISTS(self.sprite_index) ? SPRITE_DATA(self.sprite_index) : nullptr;
}

// Reads the clock at each call, so two date variables read one after the other come from two
// separate moments. A script that reads the hour just before 13:00 and the minute just after gets
// 12 and 0.
struct tm localNow() {
    const std::time_t now = std::time(nullptr);
    // Zeroed first, so that the fields have defined values even if the conversion fills in
    // nothing.
    struct tm parts {};
    // The _r form writes into the caller's struct and not into a buffer shared by the whole
    // process, so a call elsewhere cannot overwrite the result.
    localtime_r(&now, &parts);
    return parts;
}

// Routines. Getters are GV_ + the name in upper case without underscores,
// setters SV_ likewise. Instance routines refuse a missing instance (the
// access routines never pass one); global ones ignore the instance.
#define GETTER_INST(NAME, PUT, EXPR)                                        \
    bool GV_##NAME(CINSTANCE* self, int32_t index, RVALUE& value) {     \
        (void)index;                                                    \
        if (self == nullptr) return false;                              \
        PUT(value, EXPR);                                               \
        return true;                                                    \
    }
// STMT is pasted in as a whole statement and can be an if with blocks, as for image_single. A
// comma outside parentheses would split the macro argument, so a statement must not declare two
// variables at once. Fields with dependent state go through the instance's own SET routines;
// writing x, for example, calls SETPOSITION with the present y, so that the other coordinate is
// kept.
#define SETTER_INST(NAME, STMT)                                                 \
    bool SV_##NAME(CINSTANCE* self, int32_t index, const RVALUE& value) {   \
        (void)index;                                                        \
        if (self == nullptr) return false;                                  \
        STMT;                                                               \
        return true;                                                        \
    }
// The instance is ignored, so these variables read the same whichever instance runs the code. EXPR
// may use index, which is how the array variables of the room reach their slot.
#define GETTER_GLOB(NAME, PUT, EXPR)                                        \
    bool GV_##NAME(CINSTANCE* self, int32_t index, RVALUE& value) {     \
        (void)self, (void)index;                                        \
        PUT(value, EXPR);                                               \
        return true;                                                    \
    }
// Reports success whatever STMT does, so a variable that must refuse a value needs a routine
// written by hand, as room_speed has. STMT may be a braced block: lives and health keep the old
// value in one, so that their event runs only on the step from above 0 to 0 or below. Lives going
// from 1 to 0 performs the event; going on from 0 to -1 does not.
#define SETTER_GLOB(NAME, STMT)                                                 \
    bool SV_##NAME(CINSTANCE* self, int32_t index, const RVALUE& value) {   \
        (void)self, (void)index, (void)value;                               \
        STMT;                                                               \
        return true;                                                        \
    }
// A field of the running room, of background slot `index` or of view
// `index`: reads 0 and ignores writes while no room runs.
#define GETTER_ROOM(NAME, PUT, FIELD) GETTER_GLOB(NAME, PUT, RUN_ROOM ? RUN_ROOM->FIELD : decltype(RUN_ROOM->FIELD) {})
// The empty value is made from the field's declared type, so both arms of the choice agree and one
// macro serves flags, integers and reals. The slot is looked up twice, which is harmless because
// background only computes a pointer.
#define GETTER_BACK(NAME, PUT, FIELD) GETTER_GLOB(NAME, PUT, background(index) ? background(index)->FIELD : decltype(CBACK::FIELD) {})
// CONV must suit the field: asInt rounds, asBool tests for above 0 and asReal keeps the fraction.
// With no room running, the pointer is null and the write is dropped, yet it still counts as done.
#define SETTER_BACK(NAME, FIELD, CONV) SETTER_GLOB(NAME, if (CBACK* b = background(index)) b->FIELD = CONV(value))
// The view counterpart of GETTER_BACK, with the same fallback to view 0 for a bad index and to an
// empty value without a room.
#define GETTER_VIEW(NAME, PUT, FIELD) GETTER_GLOB(NAME, PUT, view(index) ? view(index)->FIELD : decltype(CVIEW::FIELD) {})
// View positions, sizes, borders and speeds are written through asInt, so a script that stores
// 10.7 in view_xview reads back 11. Only view_angle keeps its fraction.
#define SETTER_VIEW(NAME, FIELD, CONV) SETTER_GLOB(NAME, if (CVIEW* w = view(index)) w->FIELD = CONV(value))

// Changes nothing; it exists so that real fields have a conversion to name where the setter macros
// expect one.
double asReal(const RVALUE& v) { return v.real; }

// Instance variables.
GETTER_INST(X, putReal, self->x)
SETTER_INST(X, self->SETPOSITION(value.real, self->y))
GETTER_INST(Y, putReal, self->y)
SETTER_INST(Y, self->SETPOSITION(self->x, value.real))
GETTER_INST(XPREVIOUS, putReal, self->xprevious)
SETTER_INST(XPREVIOUS, self->xprevious = value.real)
GETTER_INST(YPREVIOUS, putReal, self->yprevious)
SETTER_INST(YPREVIOUS, self->yprevious = value.real)
GETTER_INST(XSTART, putReal, self->xstart)
SETTER_INST(XSTART, self->xstart = value.real)
GETTER_INST(YSTART, putReal, self->ystart)
SETTER_INST(YSTART, self->ystart = value.real)
GETTER_INST(HSPEED, putReal, self->hspeed)
SETTER_INST(HSPEED, self->SET_HSPEED(value.real))
GETTER_INST(VSPEED, putReal, self->vspeed)
SETTER_INST(VSPEED, self->SET_VSPEED(value.real))
GETTER_INST(DIRECTION, putReal, self->direction)
SETTER_INST(DIRECTION, self->SET_DIRECTION(value.real))
GETTER_INST(SPEED, putReal, self->speed)
SETTER_INST(SPEED, self->SET_SPEED(value.real))
GETTER_INST(FRICTION, putReal, self->friction)
SETTER_INST(FRICTION, self->friction = value.real)
GETTER_INST(GRAVITY, putReal, self->gravity)
SETTER_INST(GRAVITY, self->gravity = value.real)
GETTER_INST(GRAVITYDIR, putReal, self->gravity_direction)
SETTER_INST(GRAVITYDIR, self->gravity_direction = value.real)
GETTER_INST(OBJECTINDEX, putInt, self->object_index)
GETTER_INST(ID, putInt, self->id)
GETTER_INST(ALARM, putInt, self->GET_TIMER(static_cast<int32_t>(slot(index, 11))))
SETTER_INST(ALARM, self->SET_TIMER(static_cast<int32_t>(slot(index, 11)), asInt(value)))
GETTER_INST(SOLID, putBool, self->solid)
SETTER_INST(SOLID, self->solid = asBool(value))
GETTER_INST(VISIBLE, putBool, self->visible)
SETTER_INST(VISIBLE, self->visible = asBool(value))
GETTER_INST(PERSISTENT, putBool, self->persistent)
SETTER_INST(PERSISTENT, self->persistent = asBool(value))
GETTER_INST(DEPTH, putReal, self->depth)
SETTER_INST(DEPTH, self->depth = value.real)
GETTER_INST(BBL, putInt, self->bbox_left)
GETTER_INST(BBR, putInt, self->bbox_right)
GETTER_INST(BBT, putInt, self->bbox_top)
GETTER_INST(BBB, putInt, self->bbox_bottom)
GETTER_INST(SPRITEINDEX, putInt, self->sprite_index)
SETTER_INST(SPRITEINDEX, self->SET_SPRITEINDEX(asInt(value)))
GETTER_INST(IMAGEINDEX, putReal, self->image_index)
SETTER_INST(IMAGEINDEX, self->image_index = value.real)
GETTER_INST(IMAGESINGLE, putReal, self->image_speed == 0.0 ? self->image_index : -1.0)
SETTER_INST(IMAGESINGLE, if (value.real < 0) {
    // A negative number means "animate again": the speed returns to 1, whatever it was before, and
    // image_index stays where it is.
    self->image_speed = 1;
} else {
    // Zero belongs to this branch, so image_single = 0 holds the first image.
    self->image_index = value.real;
    // The zero speed is also what the getter tests: after image_single = 3 it reads 3, and once
    // image_speed is anything but 0 it reads -1.
    self->image_speed = 0;
})
GETTER_INST(IMAGENUMBER, putInt, self->GET_IMAGENUMBER())
GETTER_INST(SPRITEWIDTH, putReal, spriteOf(*self) ? spriteOf(*self)->width * self->image_xscale : 0.0)
GETTER_INST(SPRITEHEIGHT, putReal, spriteOf(*self) ? spriteOf(*self)->height * self->image_yscale : 0.0)
GETTER_INST(SPRITEXOFFSET, putReal, spriteOf(*self) ? spriteOf(*self)->xorigin * self->image_xscale : 0.0)
GETTER_INST(SPRITEYOFFSET, putReal, spriteOf(*self) ? spriteOf(*self)->yorigin * self->image_yscale : 0.0)
GETTER_INST(IMAGEXSCALE, putReal, self->image_xscale)
SETTER_INST(IMAGEXSCALE, self->SET_IMAGESCALEX(value.real))
GETTER_INST(IMAGEYSCALE, putReal, self->image_yscale)
SETTER_INST(IMAGEYSCALE, self->SET_IMAGESCALEY(value.real))
GETTER_INST(IMAGEANGLE, putReal, self->image_angle)
SETTER_INST(IMAGEANGLE, self->SET_IMAGEANGLE(value.real))
GETTER_INST(IMAGEALPHA, putReal, self->image_alpha)
SETTER_INST(IMAGEALPHA, self->image_alpha = value.real)
GETTER_INST(IMAGEBLEND, putReal, static_cast<double>(static_cast<uint32_t>(self->image_blend)))
SETTER_INST(IMAGEBLEND, self->image_blend = asInt(value))
GETTER_INST(IMAGESPEED, putReal, self->image_speed)
SETTER_INST(IMAGESPEED, self->image_speed = value.real)
GETTER_INST(MASKINDEX, putInt, self->mask_index)
SETTER_INST(MASKINDEX, self->SET_MASKINDEX(asInt(value)))
GETTER_INST(PATHINDEX, putInt, self->path_index)
GETTER_INST(PATHPOSITION, putReal, self->path_position)
SETTER_INST(PATHPOSITION, self->SET_PATHPOSITION(value.real))
GETTER_INST(PATHPOSITIONPREVIOUS, putReal, self->path_positionprevious)
SETTER_INST(PATHPOSITIONPREVIOUS, self->SET_PATHPOSITIONPREVIOUS(value.real))
GETTER_INST(PATHSPEED, putReal, self->path_speed)
SETTER_INST(PATHSPEED, self->SET_PATHSPEED(value.real))
GETTER_INST(PATHSCALE, putReal, self->path_scale)
SETTER_INST(PATHSCALE, self->path_scale = value.real)
GETTER_INST(PATHORIENTATION, putReal, self->path_orientation)
SETTER_INST(PATHORIENTATION, self->path_orientation = value.real)
GETTER_INST(PATHENDACTION, putInt, self->path_endaction)
SETTER_INST(PATHENDACTION, self->path_endaction = asInt(value))
GETTER_INST(TIMELINEINDEX, putInt, self->timeline_index)
SETTER_INST(TIMELINEINDEX, self->timeline_index = asInt(value))
GETTER_INST(TIMELINEPOSITION, putReal, self->timeline_position)
SETTER_INST(TIMELINEPOSITION, self->timeline_position = value.real)
GETTER_INST(TIMELINESPEED, putReal, self->timeline_speed)
SETTER_INST(TIMELINESPEED, self->timeline_speed = value.real)

// Script arguments.
GETTER_GLOB(ARGUMENTRELATIVE, putBool, ARGUMENT_RELATIVE)
bool GV_ARGUMENT(CINSTANCE*, int32_t index, RVALUE& value) {
    // Copies the whole value, kind and text included, so a string argument stays a string; the put
    // helpers would force one kind. The index goes through slot, so argument[16] reads argument 0.
    value = ARGUMENT[slot(index, 15)];
    return true;
}
bool SV_ARGUMENT(CINSTANCE*, int32_t index, const RVALUE& value) {
    // Writes the same storage that argument0 to argument15 use, so a change through either form
    // shows in the other.
    ARGUMENT[slot(index, 15)] = value;
    return true;
}
// Defines the pair for one fixed argument. N is both pasted into the routine names and used as the
// array index, and a script's own index is ignored: argument3[5] is still argument 3.
#define ARGUMENT_N(N)                                                   \
    bool GV_ARGUMENT##N(CINSTANCE*, int32_t, RVALUE& value) {           \
        value = ARGUMENT[N];                                            \
        return true;                                                    \
    }                                                                   \
    bool SV_ARGUMENT##N(CINSTANCE*, int32_t, const RVALUE& value) {     \
        ARGUMENT[N] = value;                                            \
        return true;                                                    \
    }
// These numbers must stay within 0 to 15, the range slot allows for the array form, and each needs
// its entry in the table of INITGLOBALVARIABLES.
ARGUMENT_N(0)
ARGUMENT_N(1)
ARGUMENT_N(2)
ARGUMENT_N(3)
ARGUMENT_N(4)
ARGUMENT_N(5)
ARGUMENT_N(6)
ARGUMENT_N(7)
ARGUMENT_N(8)
ARGUMENT_N(9)
ARGUMENT_N(10)
ARGUMENT_N(11)
ARGUMENT_N(12)
ARGUMENT_N(13)
ARGUMENT_N(14)
ARGUMENT_N(15)

// The game.
GETTER_GLOB(ROOM, putInt, CURRENT_ROOM)
SETTER_GLOB(ROOM, COMMAND_GOTOROOM(asInt(value), TRANSITION_KIND))
GETTER_GLOB(ROOMFIRST, putInt, ROOM_FIRST())
GETTER_GLOB(ROOMLAST, putInt, ROOM_LAST())
GETTER_GLOB(TRANSITIONKIND, putInt, TRANSITION_KIND)
SETTER_GLOB(TRANSITIONKIND, TRANSITION_KIND = asInt(value))
GETTER_GLOB(TRANSITIONSTEPS, putInt, GR_TRANSITION_GETSTEPS())
SETTER_GLOB(TRANSITIONSTEPS, GR_TRANSITION_SETSTEPS(asInt(value)))
GETTER_GLOB(SCORE, putInt, SCORE)
SETTER_GLOB(SCORE, SCORE = asInt(value))
GETTER_GLOB(LIVES, putInt, LIVES)
SETTER_GLOB(LIVES, {
    const int32_t old = LIVES;
    LIVES = asInt(value);
    if (old > 0 && LIVES <= 0) PERFORM_EVENT_ALL(event_kind::kOther, other_event::kNoMoreLives);
})
GETTER_GLOB(HEALTH, putReal, HEALTH)
SETTER_GLOB(HEALTH, {
    const double old = HEALTH;
    HEALTH = value.real;
    if (old > 0 && HEALTH <= 0) PERFORM_EVENT_ALL(event_kind::kOther, other_event::kNoMoreHealth);
})
GETTER_GLOB(GAMEID, putInt, GAME_ID)

std::string workingDirectory() {
    // PATH_MAX is only the first guess, since a real path can be longer; the loop grows the buffer
    // when it does not fit.
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE, a buffer that is too small, is worth another try; other errors, such as a
        // removed folder, give an empty string. The size is tested before doubling: from 4096
        // bytes the buffer doubles up to 1048576, passes the test once more and is tried at
        // 2097152 before the loop gives up.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    // Built from the pointer, so the string ends at the terminating zero and leaves out the unused
    // rest of the buffer.
    return std::string(buffer.data());
}

// Drops one trailing separator, so "/opt/game/" becomes "/opt/game" and scripts can add their own
// separator before a file name.
std::string programDirectory() {
    std::string folder = kxplat::ExecutableFolder();
    // The emptiness test must come first, because back() on an empty string is undefined.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

// The function runs at each read, so the variable follows a change of the process's working
// directory.
GETTER_GLOB(WORKINGDIRECTORY, putString, workingDirectory())
GETTER_GLOB(TEMPDIRECTORY, putString, FILE_TEMPDIR())
GETTER_GLOB(PROGRAMDIRECTORY, putString, programDirectory())

// The running room.
GETTER_GLOB(INSTANCECOUNT, putInt, RUN_ROOM ? RUN_ROOM->INSTANCECOUNT() : 0)
bool GV_INSTANCEID(CINSTANCE*, int32_t index, RVALUE& value) {
    // The index goes to the room as it stands, not through slot, so a bad index does not turn into
    // instance 0.
    const CINSTANCE* instance = RUN_ROOM ? RUN_ROOM->GETINSTANCE(index) : nullptr;
    // A position without an instance, or no running room, is not an error: the script gets -4 in
    // place of an id.
    putInt(value, instance ? instance->id : -4);
    return true;
}
// The room's size has getters only and is registered as read-only; the caption can also be
// written, and is taken from the value's text alone.
GETTER_ROOM(ROOMWIDTH, putInt, width)
GETTER_ROOM(ROOMHEIGHT, putInt, height)
GETTER_ROOM(ROOMCAPTION, putString, caption)
SETTER_GLOB(ROOMCAPTION, if (RUN_ROOM) RUN_ROOM->caption = value.str)
GETTER_ROOM(ROOMSPEED, putInt, speed)
bool SV_ROOMSPEED(CINSTANCE*, int32_t, const RVALUE& value) {
    // Rounding comes before the test, so 0.3 becomes 0 and is refused although it is above zero.
    const int32_t speed = asInt(value);
    // Checked before looking for a room, so a bad speed is reported even when none is running.
    if (speed <= 0) {
        ERROR_SHOW("Trying to set the room speed to a value <= 0.", false);
        // False tells the caller that the write failed; the room keeps its former speed.
        return false;
    }
    // Without a room the valid speed is dropped, and the write still counts as done, as for the
    // other room variables.
    if (RUN_ROOM) RUN_ROOM->speed = speed;
    return true;
}
GETTER_ROOM(ROOMPERSISTENT, putBool, persistent)
SETTER_GLOB(ROOMPERSISTENT, if (RUN_ROOM) RUN_ROOM->persistent = asBool(value))
GETTER_ROOM(BACKGROUNDCOLOR, putInt, color)
SETTER_GLOB(BACKGROUNDCOLOR, if (RUN_ROOM) RUN_ROOM->color = asInt(value))
GETTER_ROOM(BACKGROUNDSHOWCOLOR, putBool, show_color)
SETTER_GLOB(BACKGROUNDSHOWCOLOR, if (RUN_ROOM) RUN_ROOM->show_color = asBool(value))

GETTER_BACK(BACKGROUNDVISIBLE, putBool, visible)
SETTER_BACK(BACKGROUNDVISIBLE, visible, asBool)
GETTER_BACK(BACKGROUNDFOREGROUND, putBool, foreground)
SETTER_BACK(BACKGROUNDFOREGROUND, foreground, asBool)
GETTER_BACK(BACKGROUNDINDEX, putInt, index)
SETTER_BACK(BACKGROUNDINDEX, index, asInt)
GETTER_BACK(BACKGROUNDX, putReal, x)
SETTER_BACK(BACKGROUNDX, x, asReal)
GETTER_BACK(BACKGROUNDY, putReal, y)
SETTER_BACK(BACKGROUNDY, y, asReal)

int32_t backgroundSize(int32_t index, bool width) {
    // The parameter is the slot in the room, while b->index is the number of the background
    // resource shown in that slot; the two must not be mixed up.
    const CBACK* b = background(index);
    // A slot can name a resource that does not exist, so this test has to stand before the data is
    // fetched and read.
    if (b == nullptr || !BACKGROUND_EXISTS(b->index)) return 0;
    const CBACKGROUND* data = BACKGROUND_DATA(b->index);
    // This is the size of the resource itself, without the slot's xscale or yscale. The sprite
    // size variables differ: they multiply by the instance's scale.
    return width ? data->width : data->height;
}
GETTER_GLOB(BACKGROUNDWIDTH, putInt, backgroundSize(index, true))
GETTER_GLOB(BACKGROUNDHEIGHT, putInt, backgroundSize(index, false))

GETTER_BACK(BACKGROUNDHTILED, putBool, htiled)
SETTER_BACK(BACKGROUNDHTILED, htiled, asBool)
GETTER_BACK(BACKGROUNDVTILED, putBool, vtiled)
SETTER_BACK(BACKGROUNDVTILED, vtiled, asBool)
GETTER_BACK(BACKGROUNDXSCALE, putReal, xscale)
SETTER_BACK(BACKGROUNDXSCALE, xscale, asReal)
GETTER_BACK(BACKGROUNDYSCALE, putReal, yscale)
SETTER_BACK(BACKGROUNDYSCALE, yscale, asReal)
GETTER_BACK(BACKGROUNDHSPEED, putReal, hspeed)
SETTER_BACK(BACKGROUNDHSPEED, hspeed, asReal)
GETTER_BACK(BACKGROUNDVSPEED, putReal, vspeed)
SETTER_BACK(BACKGROUNDVSPEED, vspeed, asReal)
GETTER_BACK(BACKGROUNDBLEND, putInt, blend)
SETTER_BACK(BACKGROUNDBLEND, blend, asInt)
GETTER_BACK(BACKGROUNDALPHA, putReal, alpha)
SETTER_BACK(BACKGROUNDALPHA, alpha, asReal)

GETTER_ROOM(VIEWENABLED, putBool, views_enabled)
SETTER_GLOB(VIEWENABLED, if (RUN_ROOM) RUN_ROOM->views_enabled = asBool(value))
GETTER_GLOB(VIEWCURRENT, putInt, CURRENT_VIEW)
GETTER_VIEW(VIEWVISIBLE, putBool, visible)
SETTER_VIEW(VIEWVISIBLE, visible, asBool)
GETTER_VIEW(VIEWXVIEW, putInt, xview)
SETTER_VIEW(VIEWXVIEW, xview, asInt)
GETTER_VIEW(VIEWYVIEW, putInt, yview)
SETTER_VIEW(VIEWYVIEW, yview, asInt)
GETTER_VIEW(VIEWWVIEW, putInt, wview)
SETTER_VIEW(VIEWWVIEW, wview, asInt)
GETTER_VIEW(VIEWHVIEW, putInt, hview)
SETTER_VIEW(VIEWHVIEW, hview, asInt)
GETTER_VIEW(VIEWXPORT, putInt, xport)
SETTER_VIEW(VIEWXPORT, xport, asInt)
GETTER_VIEW(VIEWYPORT, putInt, yport)
SETTER_VIEW(VIEWYPORT, yport, asInt)
GETTER_VIEW(VIEWWPORT, putInt, wport)
SETTER_VIEW(VIEWWPORT, wport, asInt)
GETTER_VIEW(VIEWHPORT, putInt, hport)
SETTER_VIEW(VIEWHPORT, hport, asInt)
GETTER_VIEW(VIEWANGLE, putReal, angle)
SETTER_VIEW(VIEWANGLE, angle, asReal)
GETTER_VIEW(VIEWHBORDER, putInt, hborder)
SETTER_VIEW(VIEWHBORDER, hborder, asInt)
GETTER_VIEW(VIEWVBORDER, putInt, vborder)
SETTER_VIEW(VIEWVBORDER, vborder, asInt)
GETTER_VIEW(VIEWHSPEED, putInt, hspeed)
SETTER_VIEW(VIEWHSPEED, hspeed, asInt)
GETTER_VIEW(VIEWVSPEED, putInt, vspeed)
SETTER_VIEW(VIEWVSPEED, vspeed, asInt)
GETTER_VIEW(VIEWOBJECT, putInt, object)
SETTER_VIEW(VIEWOBJECT, object, asInt)

// Input.
GETTER_GLOB(MOUSEX, putInt, GR_WINDOW_VIEWS_MOUSE_GET_X())
GETTER_GLOB(MOUSEY, putInt, GR_WINDOW_VIEWS_MOUSE_GET_Y())
GETTER_GLOB(MOUSEBUTTON, putInt, IO_BUTTON_CURRENT_GET())
SETTER_GLOB(MOUSEBUTTON, IO_BUTTON_CURRENT_SET(asInt(value)))
GETTER_GLOB(MOUSELASTBUTTON, putInt, IO_BUTTON_LAST_GET())
SETTER_GLOB(MOUSELASTBUTTON, IO_BUTTON_LAST_SET(asInt(value)))
GETTER_GLOB(KEYBOARDKEY, putInt, IO_KEY_CURRENT_GET())
SETTER_GLOB(KEYBOARDKEY, IO_KEY_CURRENT_SET(asInt(value)))
GETTER_GLOB(KEYBOARDLASTKEY, putInt, IO_KEY_LAST_GET())
SETTER_GLOB(KEYBOARDLASTKEY, IO_KEY_LAST_SET(asInt(value)))
// One character, the byte 0 included when none was typed.
GETTER_GLOB(KEYBOARDLASTCHAR, putString, std::string(1, IO_CHAR_LAST_GET()))
SETTER_GLOB(KEYBOARDLASTCHAR, if (!value.str.empty()) IO_CHAR_LAST_SET(value.str[0]))
GETTER_GLOB(KEYBOARDSTRING, putString, IO_STRING_GET())
SETTER_GLOB(KEYBOARDSTRING, IO_STRING_SET(value.str))

// Cursor, captions, frame rate.
GETTER_GLOB(CURSORSPRITE, putInt, CURSOR_SPRITE)
SETTER_GLOB(CURSORSPRITE, CURSOR_SPRITE = asInt(value))
GETTER_GLOB(SHOWSCORE, putBool, SCORE_SHOWCAPTION)
SETTER_GLOB(SHOWSCORE, {
    SCORE_SHOWCAPTION = asBool(value);
    SCORE_SHOWCAPTIONSET = true;
})
GETTER_GLOB(SHOWLIVES, putBool, LIVES_SHOWCAPTION)
SETTER_GLOB(SHOWLIVES, LIVES_SHOWCAPTION = asBool(value))
GETTER_GLOB(SHOWHEALTH, putBool, HEALTH_SHOWCAPTION)
SETTER_GLOB(SHOWHEALTH, HEALTH_SHOWCAPTION = asBool(value))
GETTER_GLOB(CAPTIONSCORE, putString, SCORE_CAPTION)
SETTER_GLOB(CAPTIONSCORE, SCORE_CAPTION = value.str)
GETTER_GLOB(CAPTIONLIVES, putString, LIVES_CAPTION)
SETTER_GLOB(CAPTIONLIVES, LIVES_CAPTION = value.str)
GETTER_GLOB(CAPTIONHEALTH, putString, HEALTH_CAPTION)
SETTER_GLOB(CAPTIONHEALTH, HEALTH_CAPTION = value.str)
GETTER_GLOB(FPS, putInt, FPS)

// Clock and date: milliseconds of the run's clock as an unsigned 32-bit
// count (a clock before its start reads 0), and the local date and time,
// each decoded on its own.
double currentTime() { return static_cast<double>(RUN_CLOCK().Milliseconds()); }
// Passed on as a real because the count can go beyond a signed 32-bit integer: 3000000000 ms,
// about 34.7 days, would not fit putInt. The date getters below adjust the C library's fields,
// which count years from 1900 and months and weekdays from 0: tm_year 124 reads 2024, January
// reads 1 and Sunday reads 1.
GETTER_GLOB(CURRENTTIME, putReal, currentTime())
GETTER_GLOB(CURRENTYEAR, putInt, localNow().tm_year + 1900)
GETTER_GLOB(CURRENTMONTH, putInt, localNow().tm_mon + 1)
GETTER_GLOB(CURRENTDAY, putInt, localNow().tm_mday)
GETTER_GLOB(CURRENTWEEKDAY, putInt, localNow().tm_wday + 1)
GETTER_GLOB(CURRENTHOUR, putInt, localNow().tm_hour)
GETTER_GLOB(CURRENTMINUTE, putInt, localNow().tm_min)
GETTER_GLOB(CURRENTSECOND, putInt, localNow().tm_sec)

// The event being performed, and constants.
GETTER_GLOB(EVENTTYPE, putInt, CURRENT_EVENT_TYPE)
GETTER_GLOB(EVENTNUMBER, putInt, CURRENT_EVENT_NUMBER)
GETTER_GLOB(EVENTOBJECT, putInt, CURRENT_OBJECT)
GETTER_GLOB(EVENTACTION, putInt, CURRENT_ACTION_INDEX)
GETTER_GLOB(SECUREMODE, putBool, SECURE_MODE)
// Errors are never caught for the game to inspect: nothing has occurred, and
// writes are accepted and change nothing.
GETTER_GLOB(ERROROCCURRED, putReal, 0.0)
SETTER_GLOB(ERROROCCURRED, (void)0)
GETTER_GLOB(ERRORLAST, putString, std::string())
SETTER_GLOB(ERRORLAST, (void)0)
GETTER_GLOB(LUDOMATVERSION, putReal, 701.0)
GETTER_GLOB(OSTYPE, putReal, 2.0)

struct Entry {
    // The name exactly as scripts spell it. The entries point at string literals, which live as
    // long as the program, so the pointer outlasts the temporary table.
    const char* name;
    // Required for each entry; even variables that ignore writes have something to read.
    TGETVARROUTINE getter;
    TSETVARROUTINE setter;  // none: read-only
};

void registerAll(const std::vector<Entry>& entries) {
    // Whether a variable may be written follows from the presence of a setter, so the flag and the
    // routine cannot disagree.
    for (const Entry& e : entries) VARIABLE_BUILTIN_ADD(e.name, e.getter, e.setter, e.setter != nullptr);
}

// Pastes the routine names together: RW("alarm", ALARM) becomes {"alarm", GV_ALARM, SV_ALARM}.
// Both routines must be defined above, or the table does not compile. The second word need not
// match the variable's name, as with "gravity_direction" and GRAVITYDIR.
#define RW(NAME, ROUTINE) {NAME, GV_##ROUTINE, SV_##ROUTINE}
// For variables without an SV_ routine; the null setter is what makes registerAll mark them as not
// writable.
#define RO(NAME, ROUTINE) {NAME, GV_##ROUTINE, nullptr}

}  // namespace

// Registers the variables that belong to an instance. Their routines return false when no instance
// is given, so a variable that must work without one belongs in INITGLOBALVARIABLES.
void INITLOCALVARIABLES() {
    registerAll({
        RW("x", X), RW("y", Y), RW("xprevious", XPREVIOUS), RW("yprevious", YPREVIOUS),
        RW("xstart", XSTART), RW("ystart", YSTART), RW("hspeed", HSPEED), RW("vspeed", VSPEED),
        RW("direction", DIRECTION), RW("speed", SPEED), RW("friction", FRICTION), RW("gravity", GRAVITY),
        RW("gravity_direction", GRAVITYDIR), RO("object_index", OBJECTINDEX), RO("id", ID),
        RW("alarm", ALARM), RW("solid", SOLID), RW("visible", VISIBLE), RW("persistent", PERSISTENT),
        RW("depth", DEPTH), RO("bbox_left", BBL), RO("bbox_right", BBR), RO("bbox_top", BBT),
        RO("bbox_bottom", BBB), RW("sprite_index", SPRITEINDEX), RW("image_index", IMAGEINDEX),
        RW("image_single", IMAGESINGLE), RO("image_number", IMAGENUMBER), RO("sprite_width", SPRITEWIDTH),
        RO("sprite_height", SPRITEHEIGHT), RO("sprite_xoffset", SPRITEXOFFSET),
        RO("sprite_yoffset", SPRITEYOFFSET), RW("image_xscale", IMAGEXSCALE), RW("image_yscale", IMAGEYSCALE),
        RW("image_angle", IMAGEANGLE), RW("image_alpha", IMAGEALPHA), RW("image_blend", IMAGEBLEND),
        RW("image_speed", IMAGESPEED), RW("mask_index", MASKINDEX), RO("path_index", PATHINDEX),
        RW("path_position", PATHPOSITION), RW("path_positionprevious", PATHPOSITIONPREVIOUS),
        RW("path_speed", PATHSPEED), RW("path_scale", PATHSCALE), RW("path_orientation", PATHORIENTATION),
        RW("path_endaction", PATHENDACTION), RW("timeline_index", TIMELINEINDEX),
        RW("timeline_position", TIMELINEPOSITION), RW("timeline_speed", TIMELINESPEED),
    });
}

// Registers the variables whose routines ignore the instance: script arguments, game, room,
// backgrounds, views, input, captions, clock and event. A new one needs its routine above and an
// entry here; without the entry scripts cannot find it.
void INITGLOBALVARIABLES() {
    // Some writes here do more than store a value. Setting room asks for a room change with the
    // transition kind of that moment, so a script must set transition_kind first. Setting
    // show_score also records that the choice was made, which show_lives and show_health do not.
    // The error variables use RW although their setters do nothing, so that assigning to them is
    // accepted.
    registerAll({
        RO("argument_relative", ARGUMENTRELATIVE), RW("argument", ARGUMENT),
        RW("argument0", ARGUMENT0), RW("argument1", ARGUMENT1), RW("argument2", ARGUMENT2),
        RW("argument3", ARGUMENT3), RW("argument4", ARGUMENT4), RW("argument5", ARGUMENT5),
        RW("argument6", ARGUMENT6), RW("argument7", ARGUMENT7), RW("argument8", ARGUMENT8),
        RW("argument9", ARGUMENT9), RW("argument10", ARGUMENT10), RW("argument11", ARGUMENT11),
        RW("argument12", ARGUMENT12), RW("argument13", ARGUMENT13), RW("argument14", ARGUMENT14),
        RW("argument15", ARGUMENT15),
        RW("room", ROOM), RO("room_first", ROOMFIRST), RO("room_last", ROOMLAST),
        RW("transition_kind", TRANSITIONKIND), RW("transition_steps", TRANSITIONSTEPS),
        RW("score", SCORE), RW("lives", LIVES), RW("health", HEALTH), RO("game_id", GAMEID),
        RO("working_directory", WORKINGDIRECTORY), RO("temp_directory", TEMPDIRECTORY),
        RO("program_directory", PROGRAMDIRECTORY), RO("instance_count", INSTANCECOUNT),
        RO("instance_id", INSTANCEID), RO("room_width", ROOMWIDTH), RO("room_height", ROOMHEIGHT),
        RW("room_caption", ROOMCAPTION), RW("room_speed", ROOMSPEED), RW("room_persistent", ROOMPERSISTENT),
        RW("background_color", BACKGROUNDCOLOR), RW("background_showcolor", BACKGROUNDSHOWCOLOR),
        RW("background_visible", BACKGROUNDVISIBLE), RW("background_foreground", BACKGROUNDFOREGROUND),
        RW("background_index", BACKGROUNDINDEX), RW("background_x", BACKGROUNDX),
        RW("background_y", BACKGROUNDY), RO("background_width", BACKGROUNDWIDTH),
        RO("background_height", BACKGROUNDHEIGHT), RW("background_htiled", BACKGROUNDHTILED),
        RW("background_vtiled", BACKGROUNDVTILED), RW("background_xscale", BACKGROUNDXSCALE),
        RW("background_yscale", BACKGROUNDYSCALE), RW("background_hspeed", BACKGROUNDHSPEED),
        RW("background_vspeed", BACKGROUNDVSPEED), RW("background_blend", BACKGROUNDBLEND),
        RW("background_alpha", BACKGROUNDALPHA),
        RW("view_enabled", VIEWENABLED), RO("view_current", VIEWCURRENT), RW("view_visible", VIEWVISIBLE),
        RW("view_xview", VIEWXVIEW), RW("view_yview", VIEWYVIEW), RW("view_wview", VIEWWVIEW),
        RW("view_hview", VIEWHVIEW), RW("view_xport", VIEWXPORT), RW("view_yport", VIEWYPORT),
        RW("view_wport", VIEWWPORT), RW("view_hport", VIEWHPORT), RW("view_angle", VIEWANGLE),
        RW("view_hborder", VIEWHBORDER), RW("view_vborder", VIEWVBORDER), RW("view_hspeed", VIEWHSPEED),
        RW("view_vspeed", VIEWVSPEED), RW("view_object", VIEWOBJECT),
        RO("mouse_x", MOUSEX), RO("mouse_y", MOUSEY), RW("mouse_button", MOUSEBUTTON),
        RW("mouse_lastbutton", MOUSELASTBUTTON), RW("keyboard_key", KEYBOARDKEY),
        RW("keyboard_lastkey", KEYBOARDLASTKEY), RW("keyboard_lastchar", KEYBOARDLASTCHAR),
        RW("keyboard_string", KEYBOARDSTRING), RW("cursor_sprite", CURSORSPRITE),
        RW("show_score", SHOWSCORE), RW("show_lives", SHOWLIVES), RW("show_health", SHOWHEALTH),
        RW("caption_score", CAPTIONSCORE), RW("caption_lives", CAPTIONLIVES),
        RW("caption_health", CAPTIONHEALTH), RO("fps", FPS),
        RO("current_time", CURRENTTIME), RO("current_year", CURRENTYEAR), RO("current_month", CURRENTMONTH),
        RO("current_day", CURRENTDAY), RO("current_weekday", CURRENTWEEKDAY), RO("current_hour", CURRENTHOUR),
        RO("current_minute", CURRENTMINUTE), RO("current_second", CURRENTSECOND),
        RO("event_type", EVENTTYPE), RO("event_number", EVENTNUMBER), RO("event_object", EVENTOBJECT),
        RO("event_action", EVENTACTION), RO("secure_mode", SECUREMODE),
        RW("error_occurred", ERROROCCURRED), RW("error_last", ERRORLAST),
        RO("ludomat_version", LUDOMATVERSION), RO("os_type", OSTYPE),
    });
}

void VARIABLE_BUILTIN_INIT() {
    // Makes repeated calls harmless: once the registry holds any variable, nothing is added a
    // second time. Neither of the two functions below has such a test of its own, so start-up code
    // should come through here.
    if (BUILTIN_NUMB() > 0) return;
    INITLOCALVARIABLES();
    INITGLOBALVARIABLES();
}

}  // namespace tarvo
