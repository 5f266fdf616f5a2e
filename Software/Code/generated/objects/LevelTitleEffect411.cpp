// Object 411's step: the level title effect, painted afresh each step into
// the surface of global 75 (cleared to transparent), which its draw event
// shows: the title in font 3, and the name's letters lit by the sweep,
// streaking from white to aqua, flickering between aqua and teal and
// settling into a wave between mixes of teal with blue and with aqua.
//
// The room's creation code is expected to have made the surface. When global
// 75 holds none, the step draws nothing (never onto the screen, which would
// be the target without it) and warns once until a surface is back; the
// sweep, the letters' states and the random draws advance as ever.
#include "TitleSweep.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Host.h"


namespace vgame {
namespace handlers {
void Object411_Step(Self self, Self other);
}  // namespace handlers

namespace handlers {

void Object411_Step(Self self, Self other) {
    using G = vrt::BuiltinGlobals;
    static const title_sweep::Card kCard{Font<3>(),
                                         {&G::c_teal, &G::c_aqua},
                                         {&G::c_teal, &G::c_blue},
                                         {&G::c_white, &G::c_aqua},
                                         {&G::c_aqua, &G::c_teal}};
    const bool target = slice::SurfaceExists(Global(75));
    if (target) {
        vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
        vrt::Builtin_draw_clear_alpha(slice::Colour(vrt::Builtins().c_black), 0);
    }
    title_sweep::Step(self, kCard, target);
    RunScript(scripts::DoNothing, self, other);
    if (target) vrt::Builtin_surface_reset_target();
}

}  // namespace handlers
}  // namespace vgame
