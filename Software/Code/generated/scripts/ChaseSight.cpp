// Sight checks of the chasing members of the grid-path family: every 31st
// call an instance measures its distance to the target (the first instance
// of object 44) and traces the line to it; the result becomes its sight
// state (51), and a lost sight starts a grid path near the target or to the
// place where it was last seen.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

constexpr int32_t kCountdown = 97;
constexpr int32_t kSight = 51;
constexpr int32_t kDelay = 13;
constexpr double kSightDistance = 220;

double TargetX() {
    Tmp v = Field(Object<44>(), vrt::kVarX);
    return v->ToReal();
}
double TargetY() {
    Tmp v = Field(Object<44>(), vrt::kVarY);
    return v->ToReal();
}

// TraceLineForObjects(x, y, target x, target y, 3, a, b, c) as a truth value;
// the arguments are made last to first.
template <typename A, typename B, typename C>
bool LineMeets(Self self, Self other, const A& a, const B& b, const C& c) {
    Tmp third = Share(c);
    Tmp second = Share(b);
    Tmp first = Share(a);
    Tmp step = Int(3);
    Tmp ty = Real(TargetY());
    Tmp tx = Real(TargetX());
    Tmp y = Share(VarHandle(self, vrt::kVarY));
    Tmp x = Share(VarHandle(self, vrt::kVarX));
    Tmp met = CallScript(scripts::TraceLineForObjects, self, other, x, y, tx, ty, step, first, second, third);
    return Truth(met);
}

bool TargetFar(Self self) {
    const double distance = vrt::Builtin_point_distance(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                                        TargetX(), TargetY());
    return distance >= kSightDistance;
}

void EndWalk(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_path_end(&me.handle(), &caller.handle());
}

// Sight lost: a grid path near the target (state 1) or to the last seen
// point (state 2).
void StartSearchBySight(Self self, Self other) {
    SetInt(Var(self, kCountdown), 30);
    if (EqInt(Var(self, kSight), 1)) RunScript(scripts::StartGridPathNearTarget, self, other);
    if (EqInt(Var(self, kSight), 2)) RunScript(scripts::StartGridPathToLastSeenPoint, self, other);
}

}  // namespace

namespace scripts {

void ChaseTargetStep(Self self, Self other, const Args& /*args*/) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    SetInt(Var(self, kCountdown), 30);
    if (TargetFar(self)) return;
    if (LineMeets(self, other, Object<9>(), Object<21>(), Object<39>())) {
        SetInt(Var(self, kDelay), 20);
        if (GtInt(Var(self, kSight), 0)) {
            StartSearchBySight(self, other);
            const int32_t snapped = vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1) * 10;
            SetInt(Var(self, vrt::kVarDirection), snapped);
        }
        SetInt(Var(self, kSight), 0);
        return;
    }
    EndWalk(self, other);
    if (LineMeets(self, other, Object<55>(), Object<57>(), Object<50>())) {
        SetInt(Var(self, kDelay), 10);
        SetInt(Var(self, kCountdown), 30);
        Tmp tx = Field(Object<44>(), vrt::kVarX);
        Set(Var(self, 264), tx);
        Tmp ty = Field(Object<44>(), vrt::kVarY);
        Set(Var(self, 265), ty);
        SetInt(Var(self, kSight), 2);
    } else {
        SetInt(Var(self, kSight), 1);
    }
}

void ChaseTargetStepSimple(Self self, Self other, const Args& /*args*/) {
    if (GtInt(Var(self, kCountdown), 0)) {
        SubInt(Var(self, kCountdown), 1);
        return;
    }
    if (!TargetFar(self)) {
        if (LineMeets(self, other, Object<9>(), Object<21>(), Object<39>())) {
            SetInt(Var(self, kDelay), 20);
            if (GtInt(Var(self, kSight), 0)) StartSearchBySight(self, other);
            SetInt(Var(self, kSight), 0);
        } else {
            EndWalk(self, other);
            SetInt(Var(self, kSight), 1);
        }
    }
    SetInt(Var(self, kCountdown), 30);
}

}  // namespace scripts
}  // namespace vgame
