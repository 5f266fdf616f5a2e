// Membership and placement tests of the enemy families and the player
// objects: an object in a fixed set (one of them turning global 42's
// instance), and whether self placed at a point would touch one of a fixed
// list of objects (the sight tracer's test of one point among them). Each
// answers a new integer 1 or 0; the tests stop at the first that holds.
#include <initializer_list>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/SightPoint.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

constexpr int32_t kSightResult = 108;
constexpr int32_t kSightBlocked = 271;

// Self placed at (x, y) against the listed objects, in order: self and
// other made into values once for all the tests of one call.
class Placement {
public:
    Placement(Self self, Self other, double x, double y)
        : me_(InstanceRef(self)), them_(other != nullptr ? InstanceRef(other) : Undefined()), x_(x), y_(y) {}
    bool Touches(std::initializer_list<ConstantRef> objects) {
        for (const ConstantRef& object : objects) {
            ValueHandle target = object.handle();
            if (vrt::Builtin_place_meeting(&me_.handle(), &them_.handle(), x_, y_, &target)) return true;
        }
        return false;
    }

private:
    Tmp me_, them_;
    double x_, y_;
};

void ReturnBool(ValueHandle& result, bool yes) { Return(result, Int(yes ? 1 : 0)); }

bool IsObject(ScriptValueInterface& value, std::initializer_list<ConstantRef> objects) {
    for (const ConstantRef& object : objects) {
        if (Equal(value, object)) return true;
    }
    return false;
}

// The index of an object constant, -1 when it names no object table (a
// place test against it answers false).
int32_t IndexOf(const ConstantRef& object) {
    ScriptValueInterface& value = object;
    vrt::ObjectVariableTable* table = value.GetType() == vrt::kObject ? value.ToObjectTable() : nullptr;
    return table != nullptr ? table->ObjectIndex() : -1;
}

}  // namespace

// The five place tests in one query of the collision grid: 55 and 57 first,
// then 56, 58 and 50, answered as place tests with each in turn would. The
// objects' indices are read from their constants again only when those were
// built or released since.
bool SightPointBlocked(Self self, Self /*other*/, double x, double y) {
    if (self == nullptr) return false;
    static unsigned version = ObjectConstantsVersion() - 1;
    static int32_t objects[5];
    if (version != ObjectConstantsVersion()) {
        version = ObjectConstantsVersion();
        const ConstantRef constants[] = {Object<55>(), Object<57>(), Object<56>(), Object<58>(), Object<50>()};
        for (int i = 0; i < 5; ++i) objects[i] = IndexOf(constants[i]);
    }
    const int32_t first = vrt::PlaceMeetingFirst(self, x, y, objects, 5);
    if (first < 2) {
        SetInt(Var(self, kSightResult), 1);
        SetInt(Var(self, kSightBlocked), 1);
        return false;
    }
    return first < 5;
}

namespace scripts {

void IsInConstantSetA(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnBool(result, IsObject(args[0], {Object<346>(), Object<347>(), Object<348>(), Object<349>(), Object<350>(),
                                          Object<392>()}));
}

// G is the instance global 42 names; with none, the writes reach nothing.
void GetDirectionForTarget(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    if (Equal(args[0], Object<41>())) {
        ReturnBool(result, true);
        return;
    }
    if (IsObject(args[0], {Object<193>(), Object<183>()})) {
        Tmp gy = Field(Global(42), vrt::kVarY);
        Tmp gx = Field(Global(42), vrt::kVarX);
        const double towards = vrt::Builtin_point_direction(Var(self, vrt::kVarX).ToReal(),
                                                            Var(self, vrt::kVarY).ToReal(), gx->ToReal(), gy->ToReal());
        Tmp direction = Field(Global(42), vrt::kVarDirection);
        SetReal(direction, towards);
        Tmp speed = Field(Global(42), vrt::kVarSpeed);
        MulReal(speed, 0.8);
        ReturnBool(result, true);
        return;
    }
    ReturnBool(result, IsObject(args[0], {Object<354>(), Object<162>(), Object<392>(), Object<826>()}));
}

// Objects 55 and 57 mark the sight as seen through and answer "not blocked";
// 56, 58 and 50 block. A native caller without an instance gets 0 and
// nothing is written.
void IsSightPointBlocked(ValueHandle& result, Self self, Self other, const Args& args) {
    ReturnBool(result, SightPointBlocked(self, other, args[0].ToReal(), args[1].ToReal()));
}

void IsPointOnSightBlocker(ValueHandle& result, Self self, Self other, const Args& args) {
    Placement at(self, other, args[0].ToReal(), args[1].ToReal());
    ReturnBool(result, at.Touches({Object<55>(), Object<57>(), Object<56>(), Object<58>(), Object<50>()}));
}

// Object 329 shares object 21's handlers but is not tested.
void IsPointOnSwingingObject(ValueHandle& result, Self self, Self other, const Args& args) {
    Placement at(self, other, args[0].ToReal(), args[1].ToReal());
    ReturnBool(result, at.Touches({Object<21>(), Object<420>(), Object<31>(), Object<173>()}));
}

}  // namespace scripts
}  // namespace vgame
