// Walks of the grid-path family on the room's motion grid (global 585): each
// script picks a goal, searches a path from self's position into a path
// value and starts it at a fixed speed; the scripts differ in the goal, the
// speed and what they do when no path is found.
#include "vgame/Constants.h"
#include "vgame/GridWalks.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

constexpr int32_t kOwnPath = 122;

struct Goal {
    double x;
    double y;
};

bool TargetExists() {
    ValueHandle target = Object<44>().handle();
    return vrt::Builtin_instance_exists(&target);
}

void EndWalk(Self self, Self other) { walks::End(self, other); }

// Searches the grid from self's position to the goal into `path` and, when
// found, starts the walk at `speed`.
bool SearchAndStart(Self self, Self other, const ValueHandle& path, const Goal& goal, double speed) {
    const bool found = walks::Search(self, path, goal.x, goal.y);
    if (found) walks::Start(self, other, path, speed);
    return found;
}

// A goal around a point: the y offset is drawn first, then x.
Goal AroundPoint(double x, double y, double half) {
    const double ry = Random(half * 2);
    const double rx = Random(half * 2);
    return Goal{x - half + rx, y - half + ry};
}

void SnapDirection(Self self) {
    const int32_t snapped = vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1) * 10;
    SetInt(Var(self, vrt::kVarDirection), snapped);
}

}  // namespace

namespace scripts {

void StartGridPathToTarget(Self self, Self other, const Args& /*args*/) {
    EndWalk(self, other);
    const Goal goal{Var(self, 127).ToReal(), Var(self, 195).ToReal()};
    if (SearchAndStart(self, other, VarHandle(self, kOwnPath), goal, 1)) SetInt(Var(self, vrt::kVarSpeed), 0);
}

void StartGridPathNearTarget(Self self, Self other, const Args& /*args*/) {
    if (!TargetExists()) return;
    EndWalk(self, other);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    const Goal goal = AroundPoint(tx->ToReal(), ty->ToReal(), 32);
    if (SearchAndStart(self, other, VarHandle(self, kOwnPath), goal, 2)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
    } else {
        SnapDirection(self);
    }
}

void StartGridPathAroundTarget(Self self, Self other, const Args& /*args*/) {
    if (!TargetExists()) return;
    EndWalk(self, other);
    Tmp tx = Field(Object<44>(), vrt::kVarX);
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    const Goal goal = AroundPoint(tx->ToReal(), ty->ToReal(), 64);
    if (SearchAndStart(self, other, VarHandle(self, kOwnPath), goal, 4)) SetInt(Var(self, vrt::kVarSpeed), 0);
}

void StartGridPathToLastSeenPoint(Self self, Self other, const Args& /*args*/) {
    EndWalk(self, other);
    const Goal goal = AroundPoint(Var(self, 264).ToReal(), Var(self, 265).ToReal(), 8);
    if (SearchAndStart(self, other, VarHandle(self, kOwnPath), goal, 2)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
    } else {
        SnapDirection(self);
    }
}

void StartPathToStoredPoint(Self self, Self other, const Args& args) {
    const Goal goal{Var(self, 156).ToReal(), Var(self, 152).ToReal()};
    if (!SearchAndStart(self, other, args.Handle(0), goal, 2)) {
        EndWalk(self, other);
        SetInt(Var(self, 190), 1);
        SetInt(Var(self, 51), 0);
    }
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
}

}  // namespace scripts
}  // namespace vgame
