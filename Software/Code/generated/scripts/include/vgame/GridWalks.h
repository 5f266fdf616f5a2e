// The walks of the grid-path family on the room's motion grid (global 585):
// ending a walk, searching a path from an instance's position into a path
// value, and starting a walk along it. Each wraps one runtime call.
#pragma once

#include "vgame/Support.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame::walks {

inline void End(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_path_end(&me.handle(), &caller.handle());
}

// The path a value holds, or null.
inline vrt::PathValue* PathOf(const ValueHandle& path) {
    return path.value != nullptr ? path.value->GetPath() : nullptr;
}

// mp_grid_path(global 585, path, self's x, y, goal, diagonal moves allowed).
inline bool Search(Self self, const ValueHandle& path, double goalX, double goalY) {
    vrt::MotionGrid* grid = Global(585).GetMotionGrid();
    return vrt::Builtin_mp_grid_path(grid, PathOf(path), Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                                     goalX, goalY, 1);
}

// path_start(path, speed, end action 0, absolute 1).
inline void Start(Self self, Self other, const ValueHandle& path, double speed) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    ValueHandle walk = path;  // borrowed
    vrt::Builtin_path_start(&me.handle(), &caller.handle(), &walk, speed, 0, 1);
}

}  // namespace vgame::walks
