// The actions for motion, objects, sprites, sounds, rooms and timing. Each
// is called by the action performer once per instance the action applies to
// (self), and may be called from code by name with the same arguments.
// Argument reading, truth tests and the relative box: ActionSupport.h.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "commands/Commands.h"
#include "core/Options.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "core/Support.h"
#include "functions/ActionSupport.h"
#include "functions/FunctionGame.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "graphics/GraphicsLayer.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "objects/Object.h"
#include "run/EventWalk.h"
#include "run/RoomCommands.h"
#include "run/RunClock.h"
#include "support/MessageBox.h"
#include "resources/Background.h"
#include "resources/Help.h"
#include "commands/MotionPotential.h"
#include "resources/Picture.h"
#include "world/Room.h"
#include "run/RoomDraw.h"
#include "world/RunRoom.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

// ---- Motion -----------------------------------------------------------------------------

// The nine characters are a numeric keypad read from its bottom row: a "1"
// at place k allows that direction, 5 being "stop". One allowed place is
// drawn at random; none leaves everything alone, the speed included.
constexpr std::array<double, 9> kKeypadDirection = {225, 270, 315, 180, 0, 0, 135, 90, 45};

// Picks one of the allowed directions by drawing places until an allowed one comes up, so each
// place marked "1" is equally likely. With "100000001" the result is 225 or 45 degrees. A text
// that is not nine characters long is reported and changes nothing.
RVALUE F_ACTIONMOVE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string& keys = ACTION_TEXT(a[0]);
    if (keys.size() != 9) {
        ACTION_ERROR("Wrong argument to action_move().");
        return ACTION_NONE();
    }
    // This test also protects the loop below: without a "1" somewhere in the text the drawing
    // would go on forever.
    if (self == nullptr || keys.find('1') == std::string::npos) return ACTION_NONE();
    // Relative mode applies to the speed alone; the direction is replaced in either mode.
    self->SET_SPEED(ACTION_RELATIVE_TO(self->speed, ACTION_NUM(a[1])));
    uint32_t k = 0;
    // The draw gives 0 to 8, so k runs from 1 to 9 like the keypad digits; the text and the
    // direction table are both read at k - 1.
    do k = RANDOM_BELOW(9) + 1;
    while (keys[k - 1] != '1');
    self->SET_DIRECTION(kKeypadDirection[k - 1]);
    // Must come after the speed was set above: place 5 overrides the requested speed, also in
    // relative mode. Place 6 shares direction 0 with place 5 but keeps the speed.
    if (k == 5) self->SET_SPEED(0);
    return ACTION_NONE();
}
// The arguments are direction, then speed. In relative mode the pair goes to ADDTO_SPEED as one
// motion to add, instead of adding to the direction and the speed separately.
RVALUE F_ACTIONSETMOTION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    if (ACTION_RELATIVE()) {
        self->ADDTO_SPEED(ACTION_NUM(a[0]), ACTION_NUM(a[1]));
    } else {
        self->SET_DIRECTION(ACTION_NUM(a[0]));
        self->SET_SPEED(ACTION_NUM(a[1]));
    }
    return ACTION_NONE();
}
// Goes through the setter and not the field, because hspeed, vspeed, speed and direction describe
// one motion and have to agree. The vertical action and the two reversals below do the same.
RVALUE F_ACTIONSETHSPEED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->SET_HSPEED(ACTION_RELATIVE_TO(self->hspeed, ACTION_NUM(a[0])));
    return ACTION_NONE();
}
RVALUE F_ACTIONSETVSPEED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->SET_VSPEED(ACTION_RELATIVE_TO(self->vspeed, ACTION_NUM(a[0])));
    return ACTION_NONE();
}
// Relative mode adds to the direction as well as to the strength. The sum is stored without
// bringing it back into 0..360: direction 270 with a relative 180 becomes 450.
RVALUE F_ACTIONSETGRAVITY(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    self->gravity_direction = ACTION_RELATIVE_TO(self->gravity_direction, ACTION_NUM(a[0]));
    self->gravity = ACTION_RELATIVE_TO(self->gravity, ACTION_NUM(a[1]));
    return ACTION_NONE();
}
// Friction is a plain field with no other value derived from it here, so it is assigned directly.
// Nothing limits the sign of the result.
RVALUE F_ACTIONSETFRICTION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->friction = ACTION_RELATIVE_TO(self->friction, ACTION_NUM(a[0]));
    return ACTION_NONE();
}
// In relative mode the target point is an offset from self, but the speed in the third argument is
// taken as given. With self at (100, 50), a relative (10, 0) aims at (110, 50).
RVALUE F_ACTIONMOVEPOINT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    COMMAND_MOVETOWARDS(self, ACTION_RELATIVE_TO(self->x, ACTION_NUM(a[0])),
                        ACTION_RELATIVE_TO(self->y, ACTION_NUM(a[1])), ACTION_NUM(a[2]));
    return ACTION_NONE();
}
RVALUE F_ACTIONMOVETO(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    self->SETPOSITION(ACTION_RELATIVE_TO(self->x, ACTION_NUM(a[0])), ACTION_RELATIVE_TO(self->y, ACTION_NUM(a[1])));
    return ACTION_NONE();
}
// Ignores relative mode: the start position is absolute and there are no arguments to add.
RVALUE F_ACTIONMOVESTART(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    if (self != nullptr) self->SETPOSITION(self->xstart, self->ystart);
    return ACTION_NONE();
}
RVALUE F_ACTIONMOVERANDOM(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    MOVE_RANDOM_FREE(self, ACTION_INT(a[0]), ACTION_INT(a[1]));
    return ACTION_NONE();
}
RVALUE F_ACTIONSNAP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_SNAP(self, ACTION_NUM(a[0]), ACTION_NUM(a[1]));
    return ACTION_NONE();
}
// The rounded argument chooses the axes: 0 sets the first flag, 1 the second, 2 both. Another
// value sets neither, so the command is called with nothing to wrap.
RVALUE F_ACTIONWRAP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t k = ACTION_INT(a[0]);
    if (self != nullptr) COMMAND_WRAP(self, k == 0 || k == 2, k == 1 || k == 2);
    return ACTION_NONE();
}
// Negates the current component, so calling it twice in one event restores the old motion. An
// hspeed of 0 stays 0.
RVALUE F_ACTIONREVERSEXDIR(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    if (self != nullptr) self->SET_HSPEED(-self->hspeed);
    return ACTION_NONE();
}
RVALUE F_ACTIONREVERSEYDIR(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    if (self != nullptr) self->SET_VSPEED(-self->vspeed);
    return ACTION_NONE();
}
// The third argument counts as true from 0.5 upward, unlike the second argument of the bounce
// action below, which must be exactly 1.
RVALUE F_ACTIONMOVECONTACT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr)
        COMMAND_MOVECONTACT(self, ACTION_NUM(a[0]), ACTION_NUM(a[1]), ACTION_AT_LEAST_HALF(a[2]));
    return ACTION_NONE();
}
// Only exactly 1 bounces against every instance.
RVALUE F_ACTIONBOUNCE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_BOUNCE(self, ACTION_AT_LEAST_HALF(a[0]), ACTION_EXACTLY_ONE(a[1]));
    return ACTION_NONE();
}

// ---- Paths and motion planning ------------------------------------------------------------

RVALUE F_ACTIONPATH(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The arguments are reordered on the way: a[2] goes last, and a[3] is turned round, so a value
    // below 0.5 passes true and 0.5 or more passes false. The action's general relative setting
    // plays no part.
    if (self != nullptr)
        self->ASSIGN_PATH(ACTION_INT(a[0]), ACTION_NUM(a[1]), 1, 0, ACTION_NUM(a[3]) < 0.5, ACTION_INT(a[2]));
    return ACTION_NONE();
}
// Ends path following by assigning path number -1 with speed 0, through the same routine that
// starts a path.
RVALUE F_ACTIONPATHEND(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    if (self != nullptr) self->ASSIGN_PATH(-1, 0, 1, 0, false, 0);
    return ACTION_NONE();
}
// Relative mode adds to the present position: 0.25 with a relative 0.5 asks for 0.75. Limits, if
// wanted, are left to the setter, as nothing is clamped here.
RVALUE F_ACTIONPATHPOSITION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->SET_PATHPOSITION(ACTION_RELATIVE_TO(self->path_position, ACTION_NUM(a[0])));
    return ACTION_NONE();
}
RVALUE F_ACTIONPATHSPEED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) self->SET_PATHSPEED(ACTION_RELATIVE_TO(self->path_speed, ACTION_NUM(a[0])));
    return ACTION_NONE();
}
// One step toward the goal; obstacles are every instance or the solid ones.
template <bool Potential>
RVALUE F_ACTIONPLANNERSTEP(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // One body serves both planners; the template flag is fixed per table row, false for
    // action_linear_step and true for action_potential_step. Both branches are compiled in either
    // version, so the two step routines must keep accepting the same arguments.
    if (self == nullptr) return ACTION_NONE();
    // The goal is worked out from self's position at this call. In relative mode an action
    // repeated each step therefore has a goal that moves along with self.
    const double x = ACTION_RELATIVE_TO(self->x, ACTION_NUM(a[0]));
    const double y = ACTION_RELATIVE_TO(self->y, ACTION_NUM(a[1]));
    if (Potential)
        MOTION_POTENTIAL_STEP(self, x, y, ACTION_NUM(a[2]), COMMAND_ALL, ACTION_AT_LEAST_HALF(a[3]));
    else
        MOTION_LINEAR_STEP(self, x, y, ACTION_NUM(a[2]), COMMAND_ALL, ACTION_AT_LEAST_HALF(a[3]));
    return ACTION_NONE();
}

// ---- Objects ------------------------------------------------------------------------------

RVALUE F_ACTIONKILLOBJECT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_DESTROY(self);
    return ACTION_NONE();
}
// A new instance of `object` at (x, y) (relative: from self), its motion set
// before its create event runs.
void createInstance(CINSTANCE* self, int32_t object, double x, double y, const RVALUE* speed,
                    const RVALUE* direction) {
    // A missing object is reported, while a missing room or a failed creation further down returns
    // without a message.
    if (!OBJECT_EXISTS(object)) {
        ACTION_ERROR("Creating instance for non-existing object: " + std::to_string(object));
        return;
    }
    // Without a self there is nothing to be relative to, so the coordinates are then used as
    // absolute. With self at (100, 50), a relative (16, -8) creates at (116, 42).
    if (ACTION_RELATIVE() && self != nullptr) {
        x += self->x;
        y += self->y;
    }
    if (RUN_ROOM == nullptr) return;
    CINSTANCE* inst = RUN_ROOM->ADDINSTANCE(x, y, object);
    if (inst == nullptr) return;
    // A null pointer means the caller gave no motion, and the new instance keeps what ADDINSTANCE
    // gave it. Setting the motion after the create event would overwrite whatever that event
    // chose.
    if (speed != nullptr) inst->SET_SPEED(ACTION_NUM(*speed));
    if (direction != nullptr) inst->SET_DIRECTION(ACTION_NUM(*direction));
    // The new instance is both self and other in its create event, so the creating instance cannot
    // be reached there through other.
    PERFORM_EVENT(inst, inst, event_kind::kCreate, 0);
}
RVALUE F_ACTIONCREATEOBJECT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    createInstance(self, ACTION_INT(a[0]), ACTION_NUM(a[1]), ACTION_NUM(a[2]), nullptr, nullptr);
    return ACTION_NONE();
}
// Passes the speed and direction by address, which is how createInstance tells "given" from "not
// given"; a speed of 0 is still a given speed.
RVALUE F_ACTIONCREATEOBJECTMOTION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    createInstance(self, ACTION_INT(a[0]), ACTION_NUM(a[1]), ACTION_NUM(a[2]), &a[3], &a[4]);
    return ACTION_NONE();
}
// Draws among the four until one names an object; none quietly does nothing.
RVALUE F_ACTIONCREATEOBJECTRANDOM(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    bool any = false;
    // Makes sure at least one of the four slots can be chosen, since the loop below ends only on
    // an existing object.
    for (int i = 0; i < 4; ++i) any = any || OBJECT_EXISTS(ACTION_INT(a[i]));
    if (!any) return ACTION_NONE();
    uint32_t k = 0;
    // Slots are drawn evenly and missing objects are drawn again, so an object named twice is
    // twice as likely. With objects 3, 3 and 5 and one missing, 3 comes up two times in three.
    do k = RANDOM_BELOW(4);
    while (!OBJECT_EXISTS(ACTION_INT(a[k])));
    createInstance(self, ACTION_INT(a[k]), ACTION_NUM(a[4]), ACTION_NUM(a[5]), nullptr, nullptr);
    return ACTION_NONE();
}
// The events run when the rounded value is 1 or more (0.5 rounds to 0).
RVALUE F_ACTIONCHANGEOBJECT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) COMMAND_CHANGE(self, ACTION_INT(a[0]), ACTION_INT(a[1]) > 0);
    return ACTION_NONE();
}
// Destroys by place, not by self: self merely supplies the offset in relative mode. With no self
// the coordinates are used as they stand, and the command is still carried out.
RVALUE F_ACTIONKILLPOSITION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    double x = ACTION_NUM(a[0]), y = ACTION_NUM(a[1]);
    if (ACTION_RELATIVE() && self != nullptr) {
        x += self->x;
        y += self->y;
    }
    COMMAND_DESTROYAT(x, y);
    return ACTION_NONE();
}

// ---- Sprites ------------------------------------------------------------------------------

RVALUE F_ACTIONSETSPRITE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    COMMAND_SETSPRITE(self, ACTION_INT(a[0]));
    // One factor is used for both axes. Zero or a negative value leaves the present scales alone,
    // so this action cannot mirror a sprite.
    if (ACTION_NUM(a[1]) > 0) {
        self->SET_IMAGESCALEX(ACTION_NUM(a[1]));
        self->SET_IMAGESCALEY(ACTION_NUM(a[1]));
    }
    return ACTION_NONE();
}
// A negative subimage keeps the current image; the speed is always set.
RVALUE F_ACTIONSPRITESET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    COMMAND_SETSPRITE(self, ACTION_INT(a[0]));
    // The subimage is stored unrounded, fractions included. Zero counts as a real choice here and
    // restarts at the first image, while the scale test in the action above skips zero.
    if (ACTION_NUM(a[1]) >= 0) self->image_index = ACTION_NUM(a[1]);
    self->image_speed = ACTION_NUM(a[2]);
    return ACTION_NONE();
}
// Mirror 1 flips horizontally, 2 vertically, 3 both (exact values only).
RVALUE F_ACTIONSPRITETRANSFORM(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    self->SET_IMAGESCALEX(ACTION_NUM(a[0]));
    self->SET_IMAGESCALEY(ACTION_NUM(a[1]));
    self->SET_IMAGEANGLE(ACTION_NUM(a[2]));
    // Flipping negates the scales just set, so it has to follow them. A scale of 2 with mirror 1
    // asks for -2, and a scale that is already negative is turned back to positive.
    const double mirror = ACTION_NUM(a[3]);
    if (mirror == 1 || mirror == 3) self->SET_IMAGESCALEX(-self->image_xscale);
    if (mirror == 2 || mirror == 3) self->SET_IMAGESCALEY(-self->image_yscale);
    return ACTION_NONE();
}
// The colour is rounded to a whole number and the alpha kept as a real, without limiting it to
// 0..1. Relative mode has no effect on either.
RVALUE F_ACTIONSPRITECOLOR(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    self->image_blend = ACTION_INT(a[0]);
    self->image_alpha = ACTION_NUM(a[1]);
    return ACTION_NONE();
}

// ---- Sounds -------------------------------------------------------------------------------

RVALUE F_ACTIONSOUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The lookup doubles as the existence test: a null result is reported and nothing is played.
    // Asking whether a missing sound is playing, by contrast, answers no without an error.
    CSOUND* sound = SOUND_DATA(ACTION_INT(a[0]));
    if (sound == nullptr) {
        ACTION_ERROR("Trying to play non-existing sound.");
        return ACTION_NONE();
    }
    // PLAY gets -1 when the second argument is 0.5 or more and 0 otherwise.
    sound->PLAY(ACTION_AT_LEAST_HALF(a[1]) ? -1 : 0);
    return ACTION_NONE();
}
RVALUE F_ACTIONENDSOUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CSOUND* sound = SOUND_DATA(ACTION_INT(a[0]));
    if (sound == nullptr) {
        ACTION_ERROR("Trying to stop non-existing sound.");
        return ACTION_NONE();
    }
    sound->STOP();
    return ACTION_NONE();
}

// ---- Rooms (requests carried out after the step) --------------------------------------------

RVALUE F_ACTIONANOTHERROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Code after this action in the same event still runs in the old room, because the change
    // waits for the end of the step. The same holds for the other three room actions.
    COMMAND_GOTOROOM(ACTION_INT(a[0]), ACTION_INT(a[1]));
    return ACTION_NONE();
}
RVALUE F_ACTIONCURRENTROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_CURRENTROOM(ACTION_INT(a[0]));
    return ACTION_NONE();
}
RVALUE F_ACTIONPREVIOUSROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_PREVIOUSROOM(ACTION_INT(a[0]));
    return ACTION_NONE();
}
RVALUE F_ACTIONNEXTROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_NEXTROOM(ACTION_INT(a[0]));
    return ACTION_NONE();
}

// ---- Timing and time lines ------------------------------------------------------------------

// Relative adds only to a running alarm; a stopped one (-1) starts afresh.
RVALUE F_ACTIONSETALARM(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    // The arguments come as steps first, alarm number second, while GET_TIMER and SET_TIMER take
    // the alarm first.
    const int32_t alarm = ACTION_INT(a[1]), steps = ACTION_INT(a[0]);
    const int32_t current = self->GET_TIMER(alarm);
    // An alarm at 10 with a relative 5 goes to 15; a stopped one is set to 5, not to -1 + 5 = 4. A
    // value of 0 still counts as running. The sum is made on unsigned numbers because signed
    // overflow is undefined in C++.
    if (ACTION_RELATIVE() && current >= 0)
        self->SET_TIMER(alarm, static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(steps)));
    else
        self->SET_TIMER(alarm, steps);
    return ACTION_NONE();
}
// Input and window events wait until the sleep is over.
RVALUE F_ACTIONSLEEP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Draws the room as it is now, so the player sees the latest state during the pause. The frame
    // must be finished for that, and a new one started so that later drawing again has an open
    // frame.
    if (ACTION_AT_LEAST_HALF(a[1])) {
        DRAW_ROOM();
        GR_D3D_FINISH_FRAME();
        GR_D3D_START_FRAME();
    }
    // The argument is in seconds and the clock takes milliseconds: 0.25 becomes 250. The call
    // blocks, so the rest of the event runs after the pause.
    RUN_CLOCK().Sleep(ROUND_INT32(1000 * ACTION_NUM(a[0])));
    return ACTION_NONE();
}
// Neither checks that the time line exists.
RVALUE F_ACTIONSETTIMELINE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    // Index and position are both replaced; relative mode is ignored here and honoured by the
    // position action below.
    self->timeline_index = ACTION_INT(a[0]);
    self->timeline_position = ACTION_INT(a[1]);
    return ACTION_NONE();
}
RVALUE F_ACTIONSETTIMELINEPOSITION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_NONE();
    // The argument is rounded before it is added, so a relative 0.4 leaves the position where it
    // was. A fraction already in the position survives.
    self->timeline_position = ACTION_RELATIVE_TO(self->timeline_position, ACTION_INT(a[0]));
    return ACTION_NONE();
}

// ---- Dialogs, game control, resources -------------------------------------------------------

RVALUE F_ACTIONMESSAGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Shows the text after STRING_REPLACE_HASH has gone over it and waits for the player, with a
    // single OK button.
    MESSAGE_SHOWMESSAGE(STRING_REPLACE_HASH(ACTION_TEXT(a[0])), "", "OK", "");
    // Input gathered around the dialog is dropped, so the key or click that closed it is not taken
    // for game input. The other actions here that open a window do the same.
    IO_CLEAR();
    return ACTION_NONE();
}
RVALUE F_ACTIONSHOWINFO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    HELP_SHOW();
    IO_CLEAR();
    return ACTION_NONE();
}
// Videos are not played; only the input is cleared as after one.
RVALUE F_ACTIONSHOWVIDEO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    IO_CLEAR();
    return ACTION_NONE();
}
RVALUE F_ACTIONENDGAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_ENDGAME();
    return ACTION_NONE();
}
RVALUE F_ACTIONRESTARTGAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    COMMAND_RESTARTGAME();
    return ACTION_NONE();
}
RVALUE F_ACTIONSAVEGAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COMMAND_SAVEGAME(ACTION_TEXT(a[0]));
    return ACTION_NONE();
}
// A request: the main loop loads the file after the step.
RVALUE F_ACTIONLOADGAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The name is kept in a global until the main loop acts on the special room number in
    // NEW_ROOM. The rest of the event still runs first, and a later write to NEW_ROOM in the same
    // step would replace the request. The file is not checked here.
    LOAD_GAMENAME = ACTION_TEXT(a[0]);
    NEW_ROOM = NEW_ROOM_LOAD;
    return ACTION_NONE();
}

// The checks shared by the three replacements; true when the replacement
// may go ahead. The file is looked for as the resource loaders look for it.
bool replaceable(bool exists, const std::string& file) {
    // The existence test comes first because the callers look up the resource and use the pointer
    // straight after a true result. A caller that skipped this check could follow a null pointer.
    if (!exists) {
        ACTION_ERROR("Trying to replace non-existing resource.");
        return false;
    }
    if (!RESOURCE_FILE_EXISTS(RESOURCE_FILE_PATH(file))) {
        ACTION_ERROR("File does not exist.");
        return false;
    }
    return true;
}
// Each keeps the resource's own settings; a file that cannot be read leaves
// what the replace routine leaves.
RVALUE F_ACTIONREPLACESPRITE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = ACTION_INT(a[0]);
    if (!replaceable(SPRITE_EXISTS(index), ACTION_TEXT(a[1]))) return ACTION_NONE();
    // The settings are read from the present sprite so that replacing the picture does not alter
    // its transparency, origin or loading options. The third argument is the one value the action
    // itself adds.
    const CSPRITE& s = *SPRITE_DATA(index);
    SPRITE_REPLACE(index, ACTION_TEXT(a[1]), ACTION_INT(a[2]), s.precise, s.transparent, s.smooth, s.preload,
                   s.xorigin, s.yorigin);
    return ACTION_NONE();
}
RVALUE F_ACTIONREPLACESOUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = ACTION_INT(a[0]);
    if (!replaceable(SOUND_EXISTS(index), ACTION_TEXT(a[1]))) return ACTION_NONE();
    // Kind and preload setting carry over from the present sound; the action supplies just the
    // file.
    const CSOUND& s = *SOUND_DATA(index);
    SOUND_REPLACE(index, ACTION_TEXT(a[1]), s.kind, s.preload);
    return ACTION_NONE();
}
RVALUE F_ACTIONREPLACEBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = ACTION_INT(a[0]);
    if (!replaceable(BACKGROUND_EXISTS(index), ACTION_TEXT(a[1]))) return ACTION_NONE();
    // Works like the sprite replacement, but a background has neither an origin nor a precise flag
    // to carry over.
    const CBACKGROUND& b = *BACKGROUND_DATA(index);
    BACKGROUND_REPLACE(index, ACTION_TEXT(a[1]), b.transparent, b.smooth, b.preload);
    return ACTION_NONE();
}
// The cursor sprite is drawn by the room drawing; the system cursor is shown
// (0) or hidden (-1).
RVALUE F_ACTIONSETCURSOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The sprite number is stored without checking that it exists. The choice for the system
    // cursor goes into the option as well as to the window, so both must be changed together.
    CURSOR_SPRITE = ACTION_INT(a[0]);
    OPTION_SHOWCURSOR = ACTION_AT_LEAST_HALF(a[1]);
    GRAPHICS().WindowSetCursor(OPTION_SHOWCURSOR ? 0 : -1);
    return ACTION_NONE();
}
RVALUE F_ACTIONWEBPAGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Checked before anything is started, so in secure mode the action ends with an error message
    // and no program is launched.
    if (SECURE_MODE) {
        ACTION_ERROR("In secure mode you cannot open webpages.");
        return ACTION_NONE();
    }
    std::error_code ec;
    // The error_code form does not throw; if the current folder cannot be read, the path is empty
    // and the call still goes ahead.
    const std::string folder = std::filesystem::current_path(ec).string();
    if (!FILE_SHELLEXECUTE(ACTION_TEXT(a[0]), "", folder, false)) ACTION_ERROR("Failed to open the webpage.");
    return ACTION_NONE();
}

// Ties each name usable from code to its function and argument count. The functions read a[0],
// a[1] and so on without looking at the count they are given, so a row's number must cover the
// highest index used: action_create_object_random reads a[0] to a[5] and has 6. It may be larger,
// as for action_show_video, which has 3 and reads none.
constexpr FunctionRow kRows[] = {
    {"action_move", F_ACTIONMOVE, 2},
    {"action_set_motion", F_ACTIONSETMOTION, 2},
    {"action_set_hspeed", F_ACTIONSETHSPEED, 1},
    {"action_set_vspeed", F_ACTIONSETVSPEED, 1},
    {"action_set_gravity", F_ACTIONSETGRAVITY, 2},
    {"action_set_friction", F_ACTIONSETFRICTION, 1},
    {"action_move_point", F_ACTIONMOVEPOINT, 3},
    {"action_move_to", F_ACTIONMOVETO, 2},
    {"action_move_start", F_ACTIONMOVESTART, 0},
    {"action_move_random", F_ACTIONMOVERANDOM, 2},
    {"action_snap", F_ACTIONSNAP, 2},
    {"action_wrap", F_ACTIONWRAP, 1},
    {"action_reverse_xdir", F_ACTIONREVERSEXDIR, 0},
    {"action_reverse_ydir", F_ACTIONREVERSEYDIR, 0},
    {"action_move_contact", F_ACTIONMOVECONTACT, 3},
    {"action_bounce", F_ACTIONBOUNCE, 2},
    {"action_path", F_ACTIONPATH, 4},
    {"action_path_end", F_ACTIONPATHEND, 0},
    {"action_path_position", F_ACTIONPATHPOSITION, 1},
    {"action_path_speed", F_ACTIONPATHSPEED, 1},
    {"action_linear_step", F_ACTIONPLANNERSTEP<false>, 4},
    {"action_potential_step", F_ACTIONPLANNERSTEP<true>, 4},
    {"action_kill_object", F_ACTIONKILLOBJECT, 0},
    {"action_create_object", F_ACTIONCREATEOBJECT, 3},
    {"action_create_object_motion", F_ACTIONCREATEOBJECTMOTION, 5},
    {"action_create_object_random", F_ACTIONCREATEOBJECTRANDOM, 6},
    {"action_change_object", F_ACTIONCHANGEOBJECT, 2},
    {"action_kill_position", F_ACTIONKILLPOSITION, 2},
    {"action_set_sprite", F_ACTIONSETSPRITE, 2},
    {"action_sprite_set", F_ACTIONSPRITESET, 3},
    {"action_sprite_transform", F_ACTIONSPRITETRANSFORM, 4},
    {"action_sprite_color", F_ACTIONSPRITECOLOR, 2},
    {"action_sound", F_ACTIONSOUND, 2},
    {"action_end_sound", F_ACTIONENDSOUND, 2},
    {"action_another_room", F_ACTIONANOTHERROOM, 2},
    {"action_current_room", F_ACTIONCURRENTROOM, 1},
    {"action_previous_room", F_ACTIONPREVIOUSROOM, 1},
    {"action_next_room", F_ACTIONNEXTROOM, 1},
    {"action_set_alarm", F_ACTIONSETALARM, 2},
    {"action_sleep", F_ACTIONSLEEP, 2},
    {"action_set_timeline", F_ACTIONSETTIMELINE, 2},
    {"action_set_timeline_position", F_ACTIONSETTIMELINEPOSITION, 1},
    {"action_message", F_ACTIONMESSAGE, 1},
    {"action_show_info", F_ACTIONSHOWINFO, 0},
    {"action_show_video", F_ACTIONSHOWVIDEO, 3},
    {"action_end_game", F_ACTIONENDGAME, 0},
    {"action_restart_game", F_ACTIONRESTARTGAME, 0},
    {"action_save_game", F_ACTIONSAVEGAME, 1},
    {"action_load_game", F_ACTIONLOADGAME, 1},
    {"action_replace_sprite", F_ACTIONREPLACESPRITE, 3},
    {"action_replace_sound", F_ACTIONREPLACESOUND, 2},
    {"action_replace_background", F_ACTIONREPLACEBACKGROUND, 2},
    {"action_set_cursor", F_ACTIONSETCURSOR, 2},
    {"action_webpage", F_ACTIONWEBPAGE, 1},
};

}  // namespace

// The handlers above are local to this source file and are reached through the table, so none of
// their names is known to game code until this has run. A new action needs a row there and no
// change here.
void ACTION_ADD_MOTION_FUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
