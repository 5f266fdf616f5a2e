// The set-up steps the creates of the grid-path family share: each is one or
// two statements of a create, named by what it sets.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"

namespace vgame::family {

inline void Alarm0(Self self, double steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetReal(alarm, steps);
}
inline void Alarm0(Self self, int32_t steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, steps);
}
// image_speed := 0, image_index := random(1000) (real).
inline void StillAtRandomFrame(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
}
// speed := 1, image_speed := 0.1.
inline void Walking(Self self) {
    SetInt(Var(self, vrt::kVarSpeed), 1);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
}
// Health 88 := round(random(1)); countdown 97 := floor(random(30)).
inline void SpareHits(Self self) { SetInt(Var(self, 88), vrt::Builtin_round(Random(1))); }
inline void Alertness(Self self) { SetInt(Var(self, 97), vrt::Builtin_floor(Random(30))); }
// Variables 49 := 24, 51 := 0, 13 := `alert`, 77 := 0.
inline void Values(Self self, int32_t alert) {
    SetInt(Var(self, 49), 24);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 13), alert);
    SetInt(Var(self, 77), 0);
}
// The start point: variables 127 and 195 := x and y.
inline void StartPoint(Self self) {
    Set(Var(self, 127), Var(self, vrt::kVarX));
    Set(Var(self, 195), Var(self, vrt::kVarY));
}
inline void Defaults(Self self, int32_t alert) {
    Values(self, alert);
    StartPoint(self);
}
// Variable 169 := a new empty path; `emptyCalls` adds the two calls that do
// nothing here, where the create makes them.
// The same into variable `slot`.
inline void OwnPathIn(Self self, int32_t slot, bool emptyCalls) {
    Tmp path;
    vrt::Builtin_path_add(&path.handle());
    Set(Var(self, slot), path);
    if (!emptyCalls) return;
    vrt::EmptyBuiltin06(path->GetPath(), 1);
    vrt::EmptyBuiltin07(path->GetPath(), 2);
}
inline void OwnPath(Self self, bool emptyCalls = true) { OwnPathIn(self, 169, emptyCalls); }

// A roamer's start (the watchers 451 and 765): frame 0, a random delay in
// variable 13, a random heading, speed budget 24 in variable 49, its own path
// in variable 122, variables 51 and 79 cleared.
inline void RoamerStart(Self self) {
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, 13), vrt::Builtin_floor(Random(10)));
    SetInt(Var(self, 51), 0);
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, 49), 24);
    OwnPathIn(self, 122, false);
    SetInt(Var(self, 79), 0);
}

}  // namespace vgame::family
