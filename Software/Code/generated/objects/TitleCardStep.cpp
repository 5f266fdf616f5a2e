// The level title card's step (object 96): the level's title (global 577)
// pulsing between white and black, and its name (global 100) revealed letter
// by letter by a sweep moving 3 pixels a step, painted afresh each step into
// the layer surface of global 75.
#include "MenuStep.h"
#include "TitleSweep.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {
void Object96_Step(Self self, Self other);
}  // namespace handlers

namespace handlers {

void Object96_Step(Self self, Self other) {
    using G = vrt::BuiltinGlobals;
    const title_sweep::Card card{Font<49>(),
                                 {&G::c_red, &G::c_orange},
                                 {&G::c_black, &G::c_maroon},
                                 {&G::c_orange, &G::c_white},
                                 {&G::c_orange, &G::c_maroon}};
    menu_step::PrepareLayer();
    title_sweep::Step(self, card, true);
    vrt::Builtin_surface_reset_target();
    (void)other;
}

}  // namespace handlers
}  // namespace vgame
