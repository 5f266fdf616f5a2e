#include "functions/Registration.h"

#include "functions/FunctionDataStructures.h"
#include "functions/FunctionFile.h"
#include "functions/FunctionGame.h"
#include "functions/FunctionInteraction.h"
#include "functions/FunctionLibraries.h"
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
    INITINTERACTIONFUNCTIONS();  // keyboard, mouse, joystick, then dialogs and high scores
    INITGRAPHICFUNCTIONS();      // display, colours and shapes, textures and text, tiles, surfaces
    INIT3DFUNCTIONS();           // 3D mode, primitives, shapes, lights, models
    INITACTIONFUNCTIONS();       // the actions
    INITRESOURCEFUNCTIONS();     // sprites, backgrounds, sounds, fonts, scripts, time lines, paths, objects, rooms
}

}  // namespace tarvo
