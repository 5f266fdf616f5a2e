// The one-line scripts: self as an instance value (one body for every copy
// of it in the registry), two that evaluate and drop values, and the clear
// of global 628.
#include "vgame/Scripts.h"

namespace vgame::scripts {

void GetSelf(ValueHandle& result, Self self, Self /*other*/, const Args& /*args*/) {
    Return(result, InstanceRef(self));
}

void EvaluateSelf(Self self, Self /*other*/, const Args& /*args*/) { Tmp me = InstanceRef(self); }

void EvaluateGlobal628AndSelf(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp held = Share(GlobalHandle(628));
    Tmp me = InstanceRef(self);
}

// Four locals made undefined and self evaluated once, as the script does;
// only the assignment shows.
void ClearGlobal628(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp a = Undefined(), b = Undefined(), c = Undefined(), d = Undefined();
    { Tmp me = InstanceRef(self); }
    SetText(Global(628), U"");
}

}  // namespace vgame::scripts
