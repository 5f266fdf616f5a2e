// The two create handlers of the still props that take more than a list of
// constants: the spinning piece 422 (a real frame and a spin of -1, 0 or 1)
// and the drifting light 501 (its start kept, a colour from cyan to white).
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object422_Create(Self self, Self other);
void Object501_Create(Self self, Self other);

void Object422_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageIndex), Random(8));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 383), vrt::Builtin_round(Random(2)) - 1);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, vrt::kVarFriction), 0.1);
}

void Object501_Create(Self self, Self) {
    if (self == nullptr) return;
    Set(Var(self, 156), Var(self, vrt::kVarX));
    Set(Var(self, 152), Var(self, vrt::kVarY));
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, vrt::kVarSpeed), 4);
    SetReal(Var(self, 215), Random(255));
    Var(self, 102).AssignColor(vrt::Builtin_make_color_rgb(Var(self, 215).ToInt(), 255, 255));
}

}  // namespace handlers
}  // namespace vgame
