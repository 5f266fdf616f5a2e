// The figure that swaps the player's forms (object 715): once the player has
// been served and no text box is left, the return to the first form; the
// figure one unit up and left of its shadow; its bobbing marker, queued
// while object 426 is present, the player not yet served and the marker
// armed; and, while exactly one instance of object 581 exists, the delay
// (variable 61) and then, once, the takeover by the second form.
#include "vgame/DrawBlocks.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object715_Draw(Self self, Self other);

void Object715_Draw(Self self, Self other) {
    if (!draw::Exists(Object<68>()) && EqInt(Var(self, 107), 1)) draw::ReturnPlayerForms(self);
    draw::InsetPair(self);
    if (draw::Exists(Object<426>()) && EqInt(Var(self, 107), 0) && EqInt(Var(self, 325), 1)) {
        const double bob = vrt::Builtin_lengthdir_x(3, Var(self, 43).ToReal());
        Tmp y = Box(PlusReal(Box(PlusInt(Var(self, vrt::kVarY), 12)).value(), bob));
        Tmp x = Share(VarHandle(self, vrt::kVarX));
        draw::QueueWhiteMarker(self, other, std::move(x), std::move(y), 180);
        AddInt(Var(self, 43), 4);
    }
    if (vrt::Builtin_instance_number(Object<581>().value().ToObjectTable()) == 1)
        draw::TakeOverAfterDelay(self, 79, 60, 150);
    AddInt(Var(self, 43), 4);
}

}  // namespace handlers
}  // namespace vgame
