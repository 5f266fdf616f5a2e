// The player figures' target lock (middle button) and their hit by a
// hostile shot (object 25): the wall test, the sweep, the sprays and the
// death test, for the moving player (object 0) and the stationary one (43).
#include "ObjectsZeroWorld.h"

#include <cmath>

namespace vgame::handlers {
void Object0_Mouse55(Self self, Self other);
void Object0_Collision25(Self self, Self other);
void Object43_Collision25(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class TargetLock : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        player = Make("player", 0, 100, 100);
        ASSERT_TRUE(world.SetGlobal(118, "400.0"));
        ASSERT_TRUE(world.SetGlobal(113, "300.0"));
        ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    }
    void Press() {
        StubTrace().clear();
        Object0_Mouse55(player, nullptr);
    }
    Self player = nullptr;
};

TEST_F(TargetLock, LiveDeadAndAbsentLocks) {
    Self near = Make("near", 6, 420, 300);  // touched only at double scale
    Self later = Make("later", 6, 404, 310);
    // No lock: the search finds the last touching actor of the list, and the
    // lock sound (71, played while the lock names a live instance) sounds.
    Press();
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(later->GetId()));
    EXPECT_EQ(Played(71), 1);
    EXPECT_EQ(Played(72), 0);
    // A live lock: released with the release sound (72), no search.
    Press();
    EXPECT_EQ(TestWorld::Show(Global(20)), "int -1234");
    EXPECT_EQ(Played(72), 1);
    EXPECT_EQ(Played(71), 1);
    // A lock on an instance that is gone counts as absent: searched at once.
    Set(Global(20), Var(near, vrt::kVarId));
    Destroy(near);
    Destroy(later);
    Self only = Make("only", 6, 410, 300);
    Press();
    EXPECT_EQ(Global(20).ToReal(), static_cast<double>(only->GetId()));
    // An aim point touching no target leaves the slot as it is.
    SetInt(Global(20), -1234);
    ASSERT_TRUE(world.SetGlobal(118, "900.0"));
    Press();
    EXPECT_EQ(TestWorld::Show(Global(20)), "int -1234");
    EXPECT_EQ(Played(71), 2);  // the one after the search on a gone lock; none without a find
}

TEST_F(TargetLock, PositionAndScaleRestored) {
    Make("actor", 6, 410, 300);
    const std::vector<std::string> xs = {"400.0", "900.0"};  // found and not found
    for (const std::string& aim : xs) {
        SCOPED_TRACE(aim);
        ASSERT_TRUE(world.SetGlobal(118, aim));
        SetInt(Global(20), -1234);
        Press();
        EXPECT_EQ(X(player), 100);
        EXPECT_EQ(Y(player), 100);
        EXPECT_EQ(Show(player, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(Show(player, vrt::kVarImageYScale), "real 1");
    }
    // The figure's own position is not searched: an actor beside it is not locked.
    Make("beside", 6, 104, 104);
    ASSERT_TRUE(world.SetGlobal(118, "900.0"));
    SetInt(Global(20), -1234);
    Press();
    EXPECT_EQ(TestWorld::Show(Global(20)), "int -1234");
}

class ShotHit : public ObjectsZeroWorld {
protected:
    Self Shot(const std::string& name, double x, double y, double direction) {
        Self s = Make(name, 25, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, vrt::kVarSpeed), 6.0);
        return s;
    }
};

TEST_F(ShotHit, WallStopsAShotThatNoLongerTouchesAPlayer) {
    for (int object : {0, 43}) {
        SCOPED_TRACE(object);
        TestWorld::Show(Global(70));
        SetInt(Global(70), 0);
        Self p = Make("p" + std::to_string(object), object, 100, 100);
        SetInt(Var(p, 88), 1);
        Self wall = Make("wall" + std::to_string(object), 9, 300, 300);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        Self shot = Shot("s" + std::to_string(object), 306, 300, 0);
        if (object == 0) Object0_Collision25(p, shot); else Object43_Collision25(p, shot);
        EXPECT_EQ(TestWorld::Show(Global(70)), object == 0 ? "int 10" : "int 0");
        EXPECT_EQ(Show(p, 88), "int 1");
        EXPECT_EQ(Count(Object<13>()), 0);
        EXPECT_EQ(Count(Object<15>()), 0);
        EXPECT_EQ(Count(Object<25>()), 1);
        Destroy(shot);
        Destroy(wall);
        Destroy(p);
    }
}

TEST_F(ShotHit, SprayCountsAndDeathTest) {
    struct Case {
        const char* name;
        int object;
        int shots;       // touching the figure (the colliding one among them)
        bool away;       // the colliding shot touches nothing
        int spare;       // variable 88 before
        double draw;     // every draw
        bool dies;
        int sprays15, pieces13;
    };
    const std::vector<Case> cases = {
        {"no shot taken in: one second-spray piece, survives", 0, 0, true, 2, 0.25, false, 1, 0},
        {"no shot taken in, no spare hit left", 0, 0, true, 0, 0.25, true, 1, 0},
        {"one shot, a spare hit, a low draw", 0, 1, false, 1, 0.25, false, 2 + 2, 1 + 1},
        {"one shot, a spare hit, a high draw", 0, 1, false, 1, 0.75, true, 2 + 2, 1 + 1},
        {"one shot, the last spare hit gone", 43, 1, false, 0, 0.25, true, 2 + 2, 1 + 1},
        {"two shots always kill", 0, 2, false, 5, 0.25, true, 4 + 2, 2 + 2},
        {"two shots kill the stationary figure", 43, 2, false, 5, 0.25, true, 4 + 2, 2 + 2},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(k++);
        Self p = Make("p" + tag, c.object, 100, 100);
        SetInt(Var(p, 88), c.spare);
        Self colliding = Shot("c" + tag, c.away ? 600 : 104, 100, 30);
        for (int i = 1; i < c.shots; ++i) Shot("s" + tag + std::to_string(i), 96, 96 + i, 90);
        Self far = Shot("far" + tag, 900, 600, 0);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        if (c.object == 0) Object0_Collision25(p, colliding); else Object43_Collision25(p, colliding);
        EXPECT_EQ(Show(p, 68), "int " + std::to_string(c.shots));
        EXPECT_EQ(Show(p, 88), "int " + std::to_string(c.spare - 1));
        EXPECT_EQ(Show(p, 47), "real 30");
        EXPECT_EQ(X(p), 100);
        EXPECT_EQ(Show(p, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(Count(Object<15>()), c.sprays15);
        EXPECT_EQ(Count(Object<13>()), c.pieces13);
        EXPECT_EQ(Count(Object<25>()), c.away ? 2 : 1);  // only the far shot (and an untouched colliding one) left
        EXPECT_EQ(Count(Object<26>()), c.dies ? 1 : 0);
        EXPECT_EQ(Count(Object<211>()), c.dies && c.object == 0 ? 1 : 0);
        EXPECT_EQ(Count(c.object == 0 ? Object<0>() : Object<43>()), c.dies ? 0 : 1);
        if (c.dies) {
            Self body = All(Object<26>())[0];
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.shots > 1 ? "sprite 49" : "sprite 124");
            EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), c.draw + 1.5 + c.shots * 0.15);
            EXPECT_EQ(Show(body, vrt::kVarDirection), "real 30");
            EXPECT_EQ(Var(body, vrt::kVarImageIndex).ToReal(), std::floor(c.draw * 4));
        }
        for (const ConstantRef& o : {Object<0>(), Object<43>(), Object<13>(), Object<15>(), Object<25>(), Object<26>(), Object<211>()})
            for (Self s : All(o)) Destroy(s);
        (void)far;
    }
}

}  // namespace
}  // namespace vgame_test
