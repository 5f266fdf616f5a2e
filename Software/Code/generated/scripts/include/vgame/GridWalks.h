// The walks of the grid-path family on the room's motion grid (global 585):
// ending a walk, searching a path from an instance's position into a path
// value, and starting a walk along it. Each wraps one runtime call. Beside
// them the family's unstick search, which frees a member caught in a wall.
#pragma once

#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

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

// The unstick search of a member that overlaps a solid instance (nothing
// happens when `place_free(x, y)`): from variable 136 := `direction` and
// variable 46 := 1, it probes at distance d = 46 / 20 + 4 along 136, turning
// 136 by 18 (never wrapped) and counting 46 up while the probe is blocked and
// 46 < 100 (the probe before the bound); when a free probe was found before
// 46 reached 100, self moves out of the solid along 136, at most that d. So
// at most 99 turns at distances 4.05 to 8.95; boxed in, nothing moves and 136
// ends 1,782 degrees past `direction`, 46 at 100.
inline void UnstickSearch(Self self, Self other) {
    constexpr int32_t kProbeDirection = 136, kProbes = 46, kLastProbe = 100;
    if (PlaceFree(self, other, X(self), Y(self))) return;
    Set(Var(self, kProbeDirection), Var(self, vrt::kVarDirection));
    SetInt(Var(self, kProbes), 1);
    auto distance = [&] {
        Tmp part = Box(OverInt(Var(self, kProbes), 20));  // a real division
        return Box(PlusInt(part, 4));
    };
    for (;;) {
        Tmp d = distance();
        const double direction = Var(self, kProbeDirection).ToReal();
        const double py = Y(self) + vrt::Builtin_lengthdir_y(d->ToReal(), direction);
        const double px = X(self) + vrt::Builtin_lengthdir_x(d->ToReal(), direction);
        if (PlaceFree(self, other, px, py) || !LtInt(Var(self, kProbes), kLastProbe)) break;
        AddInt(Var(self, kProbeDirection), 18);
        AddInt(Var(self, kProbes), 1);
    }
    if (LtInt(Var(self, kProbes), kLastProbe)) {
        Tmp d = distance();
        MoveOutsideSolid(self, other, Var(self, kProbeDirection).ToReal(), d->ToReal());
    }
}

}  // namespace vgame::walks
