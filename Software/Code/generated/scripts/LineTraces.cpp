// Line traces: is the straight line from self towards a point blocked by an
// instance of one of a few objects? Self's own position walks the line in
// steps of the given length and the collision test is asked at every step;
// the position is put back before the script returns. When every obstacle is
// an object (or undefined) the collision manager walks the line itself
// (vrt::PlaceMeetingAlongLine), with the same answers and the same grid.
#include "vgame/Scripts.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectTable.h"

namespace vgame {
namespace {

// The number of steps comes from the caller's numbers (a tiny step over a
// long line asks for very many); the walk stops there and says so.
constexpr int32_t kTraceStepBound = 100000;
constexpr int kMostObstacles = 3;

// The obstacles' object indices (-1 for an undefined one or an object value
// without a table: its test answers false and touches nothing); false when
// one is another kind of value, which only the place test itself handles.
bool ObstacleObjects(const Args& args, int obstacles, int32_t (&objects)[kMostObstacles]) {
    for (int k = 0; k < obstacles; ++k) {
        ScriptValueInterface& obstacle = args[5 + k];
        const int32_t type = obstacle.GetType();
        if (type == vrt::kUndefined) {
            objects[k] = -1;
        } else if (type == vrt::kObject) {
            vrt::ObjectVariableTable* table = obstacle.ToObjectTable();
            objects[k] = table != nullptr ? table->ObjectIndex() : -1;
        } else {
            return false;
        }
    }
    return true;
}

// The walk with a place test per obstacle at every point, for obstacles of
// any kind: 1 when one was met.
int32_t WalkAndTest(Self self, Self other, const Args& args, int obstacles, int32_t steps, double dx, double dy) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    for (int32_t counter = 0; counter < steps; ++counter) {
        AddReal(Var(self, vrt::kVarX), dx);
        AddReal(Var(self, vrt::kVarY), dy);
        const double px = Var(self, vrt::kVarX).ToReal();
        const double py = Var(self, vrt::kVarY).ToReal();
        for (int k = 0; k < obstacles; ++k) {
            ValueHandle obstacle = args.Handle(5 + k);  // borrowed from the caller
            if (vrt::Builtin_place_meeting(&me.handle(), &caller.handle(), px, py, &obstacle)) return 1;
        }
    }
    return 0;
}

void TraceLine(ValueHandle& result, Self self, Self other, const Args& args, int obstacles) {
    Tmp savedX = Box(Var(self, vrt::kVarX));
    Tmp savedY = Box(Var(self, vrt::kVarY));
    const double x0 = args[0].ToReal();
    const double y0 = args[1].ToReal();
    const double x1 = args[2].ToReal();
    const double y1 = args[3].ToReal();
    const double stepLength = args[4].ToReal();
    const double distance = vrt::Builtin_point_distance(x0, y0, x1, y1);
    const double direction = vrt::Builtin_point_direction(x0, y0, x1, y1);
    int32_t steps = 0;
    // A step of 0 or less walks nothing (the quotient would be infinite or
    // negative).
    if (distance > 0 && stepLength > 0) steps = vrt::Builtin_round(distance / stepLength);
    if (steps > kTraceStepBound) {
        vrt::RuntimeLog(vrt::kLogWarning, "Line trace: %d steps asked, walked %d\n", steps, kTraceStepBound);
        steps = kTraceStepBound;
    }
    const double dx = vrt::Builtin_lengthdir_x(stepLength, direction);
    const double dy = vrt::Builtin_lengthdir_y(stepLength, direction);
    int32_t objects[kMostObstacles];
    int32_t hit = 0;
    if (ObstacleObjects(args, obstacles, objects)) {
        hit = vrt::PlaceMeetingAlongLine(self, savedX->ToReal(), savedY->ToReal(), dx, dy, steps, objects,
                                         obstacles) > 0 ? 1 : 0;
    } else {
        hit = WalkAndTest(self, other, args, obstacles, steps, dx, dy);
    }
    Set(Var(self, vrt::kVarX), savedX);
    Set(Var(self, vrt::kVarY), savedY);
    Return(result, Int(hit));
}

}  // namespace

namespace scripts {

void TraceLineForObjects(ValueHandle& result, Self self, Self other, const Args& args) {
    TraceLine(result, self, other, args, 3);
}
void TraceLineForTwoObjects(ValueHandle& result, Self self, Self other, const Args& args) {
    TraceLine(result, self, other, args, 2);
}
void TraceLineForObject(ValueHandle& result, Self self, Self other, const Args& args) {
    TraceLine(result, self, other, args, 1);
}

}  // namespace scripts
}  // namespace vgame
