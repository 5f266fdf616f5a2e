// The game's angle turn (one bounded step towards a target angle, shared by
// its twin) and the armed sprite with its shot count that the direct
// children of object 166 get by room.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Operators.h"

namespace vgame {
namespace {

// Integers stay integers: every step works on the copies in the value model.
void TurnTowards(ValueHandle& result, const Args& args) {
    Tmp a = Box(args[0]);
    Tmp t = Box(args[1]);
    Tmp s = Box(args[2]);
    if (GtInt(a, 359)) SetInt(a, 0);
    if (LtInt(a, 0)) SetInt(a, 359);
    Tmp d = Box(Minus(t, a));
    if (GtInt(d, 180)) {
        Tmp rest = Box(Minus(Int(360), d));
        Set(d, Negate(rest));
    }
    if (LtInt(d, -180)) {
        Tmp turned = Box(Plus(Int(360), d));
        Set(d, turned);
    }
    const double m = vrt::Builtin_sqrt(vrt::Builtin_sqr(d->ToReal()));
    if (vrt::RealLessEqualValue(m, s)) {
        Add(a, d);
    } else {
        // sign(d) keeps d's kind, so a real difference turns by a real step.
        const int32_t sign = vrt::Builtin_sign(d->ToReal());
        Tmp sg = d->GetType() == vrt::kReal ? Real(sign) : Int(sign);
        Tmp by = Box(Times(sg, s));
        Add(a, by);
    }
    Return(result, std::move(a));
}

// A mode flag is set when it holds a non-zero integer or real.
bool FlagSet(ScriptValueInterface& v) {
    const int32_t type = v.GetType();
    return (type == vrt::kInteger || type == vrt::kReal) && v.ToReal() != 0;
}

}  // namespace

namespace scripts {

void TurnAngleTowards(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) { TurnTowards(result, args); }
void TurnAngleTowardsTwin(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    TurnTowards(result, args);
}

void SelectSpriteByObjectAndRoom(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &VarHandle(self, vrt::kVarObjectIndex));
    if (parent.handle().IsEmpty() || !Equal(parent, Object<166>())) return;
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    for (int pass = 0; pass < 2; ++pass) {  // the same selection twice; the second stays
        if (InRoom(Room<14>())) Set(sprite, Sprite<60>());
        else Set(sprite, Choose(2) == 0 ? Sprite<114>() : Sprite<43>());
    }
    SetInt(Var(self, 49), Equal(sprite, Sprite<114>()) ? 6 : 24);
    if (EqInt(Global(58), 10) && FlagSet(Global(72)))
        SetInt(Var(self, 49), vrt::Builtin_ceil(Var(self, 49).ToReal() * 1.33));
}

}  // namespace scripts
}  // namespace vgame
