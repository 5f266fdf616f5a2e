#include "functions/Registration.h"

#include "functions/FunctionDataStructures.h"
#include "functions/FunctionFile.h"
#include "functions/FunctionGame.h"
#include "functions/FunctionInteraction.h"
#include "functions/FunctionMath.h"
#include "functions/FunctionMisc.h"
#include "functions/FunctionSound.h"
#include "functions/FunctionParticles.h"

namespace tarvo {

void REGISTER_RUNNER_FUNCTIONS() {
    // Libraries are appended below in the runner's start-up order as they
    // are added; never reordered, since the order fixes the ids.
    INITDSFUNCTIONS();    // data structures
    INITFILEFUNCTIONS();  // secure mode, then registry and ini files
    INITMATHFUNCTIONS();   // maths and strings
    INITSOUNDFUNCTIONS();  // sounds and CD audio
    INITMISCFUNCTIONS();   // events, code execution, variables
    INITPARTICLEFUNCTIONS();  // particle types, systems, emitters, modifiers, effects
    INITGAMEFUNCTIONS();         // motion, collisions, instances, rooms, game control
    INITINTERACTIONFUNCTIONS();  // keyboard, mouse, joystick
}

}  // namespace tarvo
