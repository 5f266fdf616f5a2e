// The player a handler made on the content pack (the last instance of
// object 0): it has a body there, and stands at (x, y) to the runtime's
// sine table.
#pragma once

#include <gtest/gtest.h>

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/InstanceTable.h"

namespace vgame_test {

inline void ExpectPackPlayerAt(double x, double y) {
    using namespace vgame;
    Self player = nullptr;
    WithObject(Object<0>(), nullptr, [&](Self s, Self) { player = s; });
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetRecord()->collisionBody, nullptr);
    EXPECT_NEAR(Var(player, vrt::kVarX).ToReal(), x, 0.05);
    EXPECT_NEAR(Var(player, vrt::kVarY).ToReal(), y, 0.05);
}

}  // namespace vgame_test
