// The steps of the figures that act once their talk is over: 271 (every step
// without a text box after its talk: objects 771 and 772 marked, 840, 842,
// 843 and 845 removed, 844 in sprite 1443) and 292 (its sprite-1277
// animation once, object 770 beside it from frame 21); both run their talk
// script afterwards while the controller is the scheme (271's talks from
// above, 292's from below).
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object271_Step(Self self, Self other);
void Object292_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kTalked = 107, kConsequence = 406;

bool TalkOver(Self self) { return EqInt(Var(self, kTalked), 1) && !Exists(Object<68>()); }

void RemoveAll(Self self, const ConstantRef& object) {
    WithObject(object, self, [](Self s, Self) { Destroy(s); });
}

}  // namespace

namespace handlers {

void Object271_Step(Self self, Self other) {
    if (TalkOver(self)) {
        WithObject(Object<771>(), self, [](Self s, Self) { SetInt(Var(s, 79), 1); });
        WithObject(Object<772>(), self, [](Self s, Self) { SetInt(Var(s, 79), 1); });
        RemoveAll(self, Object<843>());
        RemoveAll(self, Object<840>());
        RemoveAll(self, Object<842>());
        RemoveAll(self, Object<845>());
        WithObject(Object<844>(), self, [](Self s, Self) {
            Set(Var(s, vrt::kVarSpriteIndex), Sprite<1443>());
            vrt::EmptyBuiltin09();  // called with 1001; it does nothing
        });
    }
    // Talks from above (its mouse events' side), as its own talk script.
    if (EqInt(Global(19), 1)) RunScript(scripts::StartDialogueOnButtonG, self, other);
}

void Object292_Step(Self self, Self other) {
    if (TalkOver(self) && EqInt(Var(self, kConsequence), 0)) {
        SetInt(Var(self, kConsequence), 1);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1277>());
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1277>()) && GeInt(Var(self, vrt::kVarImageIndex), 21) &&
        EqInt(Var(self, kConsequence), 1)) {
        Tmp made = CreateAt(X(self) - 10, Y(self) + 14, Object<770>());  // not kept
        SetInt(Var(self, kConsequence), 2);
    }
    // Talks from below; object 654's talk (E) alone sets global 107.
    if (EqInt(Global(19), 1)) RunScript(scripts::StartDialogueOnButtonF, self, other);
}

}  // namespace handlers
}  // namespace vgame
