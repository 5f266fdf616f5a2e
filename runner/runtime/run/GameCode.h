#pragma once
// The game's own code: compiling the actions of objects and time lines and
// the scripts once when the game is prepared, and running a script.
#include <cstdint>

#include "values/Value.h"

namespace tarvo {

class CACTION;
class CEVENT;
class CINSTANCE;
class COBJECT;
class CSCRIPT;
class CTIMELINE;

// Action kinds 6 and 7 become code, argument texts become constants or
// compiled expressions. False after a reported (fatal) compile error.
bool ACTION_COMPILE(CACTION& action);
// Compiles every action (CURRENT_ACTION_INDEX set for each); false at the
// first failure, which was reported.
bool EVENT_COMPILE(CEVENT& event);
// Compiles every event (CURRENT_EVENT_TYPE and _NUMBER set for each); false
// at the first failure, which was reported.
bool OBJECT_COMPILE(COBJECT& object);
// Compiles every moment (CURRENT_EVENT_TYPE 100000, CURRENT_EVENT_NUMBER the
// step); false at the first failure, which was reported.
bool TIMELINE_COMPILE(CTIMELINE& timeline);
// Compiles the script's text as a program; false with the error recorded.
bool SCRIPT_COMPILE(CSCRIPT& script);

// Compiles every object (CURRENT_OBJECT set for each); false at the first
// failure.
bool OBJECT_PREPARE();
// Compiles every time line (CURRENT_OBJECT set for each); false at the
// first failure.
bool TIMELINE_PREPARE();
// Compiles every script; the first failure is logged and shown as a fatal
// error naming the script, and ends the preparation (false).
bool SCRIPT_PREPARE();
// Runs script `index` with args[0..argc-1] (at most 16 used) in the argument
// slots, the others real 0; the caller's slots are restored afterwards.
// False, with result untouched, for a bad index or an empty slot.
bool SCRIPT_PERFORM(int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, const RVALUE* args,
                    RVALUE& result);
// Installs SCRIPT_PERFORM and SCRIPT_FIND as the language's script hooks.
void SCRIPT_INSTALL_HOOKS();

}  // namespace tarvo
