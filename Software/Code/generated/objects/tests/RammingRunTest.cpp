// The ramming run: the ramming object's start (hand-over, checkpoint), the
// door leaves knocked off into flung doors, the blockers smashed by it and
// by the flung doors, the restart key, the hazard patch and its victims, the
// burst and its particles, and the scatter spawners.
#include "Objects361aWorld.h"

namespace vgame::handlers {
// The handlers are declared here by hand, so these signatures have to match the definitions
// exactly, or the program will not link. The tests call them directly with self and other and run
// no collision or key detection.
void Object481_Create(Self self, Self other);
void Object481_Collision31(Self self, Self other);
void Object481_Collision173(Self self, Self other);
void Object481_Collision55(Self self, Self other);
void Object481_Collision56(Self self, Self other);
void Object481_Collision57(Self self, Self other);
void Object481_Collision58(Self self, Self other);
void Object481_KeyPress82(Self self, Self other);
void Object484_Collision55(Self self, Self other);
void Object484_Collision57(Self self, Self other);
void Object486_Collision0(Self self, Self other);
void Object486_Collision6(Self self, Self other);
void Object490_Alarm0(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class RammingRun : public Objects361aWorld {
protected:
    // Places an instance for a test. Create already runs the object's create code, so whatever
    // that code reads must be set up before this call. Writing x and y afterwards puts the
    // instance at the requested spot even if its create code moved it.
    Self At(int object, double x, double y) {
        Self s = world.Create(Name(), object, x, y);
        SetReal(Var(s, vrt::kVarX), x);
        SetReal(Var(s, vrt::kVarY), y);
        return s;
    }
    // Every instance of the object with its position.
    std::vector<std::pair<double, double>> Positions(const ConstantRef& object) {
        // The list keeps the order in which All returns the instances, so a comparison with it
        // checks order as well as places.
        std::vector<std::pair<double, double>> out;
        for (Self s : All(object)) out.emplace_back(X(s), Y(s));
        return out;
    }
};

TEST_F(RammingRun, TheStartHandsTheLevelOverAndSavesACheckpoint) {
    // Both leaves start turned, by 40 and -20 degrees, so the zero angles expected below can only
    // come from the start resetting them.
    Self leaf = At(31, 10, 10);
    SetReal(Var(leaf, vrt::kVarImageAngle), 40.0);
    Self other = At(173, 20, 10);
    SetReal(Var(other, vrt::kVarImageAngle), -20.0);
    At(1, 50, 60);
    At(1, 70, 80);
    Self player = At(44, 0, 0);
    // The flag is set before the start and must still read 1 after it, checkpoint included.
    SetInt(Var(player, vrt::kVarPersistent), 1);
    {
        // The view's left edge gets a value other than zero to show that the start leaves it at
        // 64. The braces end the temporary before the object is created.
        Tmp vx = Element(*vrt::Builtins().view_xview.value, 0u);
        SetInt(vx, 64);
    }
    // Global 69 starts at 1 so that the 0 expected below proves a write.
    Fresh(69, 1);
    // This creation is the step under test. The leaves, the two object 1 instances, the player and
    // the view must all exist by now, because the create code acts on them at once.
    Self r = At(481, 352, -160);
    EXPECT_EQ(Show(r, vrt::kVarVSpeed), "real 12");
    EXPECT_EQ(Show(r, vrt::kVarImageAngle), "real 270");
    EXPECT_EQ(Show(r, vrt::kVarImageYScale), "real 2");
    EXPECT_EQ(Show(r, vrt::kVarImageSpeed), "real 0");
    EXPECT_EQ(Show(leaf, vrt::kVarImageAngle), "real 0");
    EXPECT_EQ(Show(other, vrt::kVarImageAngle), "real 0");
    EXPECT_EQ(G(69), "int 0");
    EXPECT_EQ(CountOf(69), 2);
    EXPECT_EQ(world.CountInstances(1), 2);  // object 69 descends from object 1: no object 1 of its own is left
    // Each object 69 stands where an object 1 stood, in the same order: (50, 60), then (70, 80).
    EXPECT_EQ(Positions(Object<69>()), (std::vector<std::pair<double, double>>{{50, 60}, {70, 80}}));
    {
        Tmp vx = Element(*vrt::Builtins().view_xview.value, 0u);
        EXPECT_EQ(vx->ToReal(), 64);
    }
    std::string bytes;
    // Only the checkpoint file's presence is checked, not its contents.
    EXPECT_TRUE(world.ReadFile("tempsave.sav", bytes));
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(Show(All(Object<69>())[0], 64), "int 180");
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
    EXPECT_TRUE(Played(54) >= 1);
}

TEST_F(RammingRun, DoorLeavesAreKnockedOffIntoFlungDoors) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int leaf;
        double x, direction;
        const char* angle;
        // Decides three expectations together: global 70 rising from 3 to 16, the image index
        // going from 0 to 1, and one play of sound 53. Without it all three stay as they were.
        bool shakes;
    };
    // The leaf at (100, 50), the ramming object at (116, 10).
    const std::vector<Case> cases = {
        {"31: made at the leaf, heading 270", Object481_Collision31, 31, 100, 270, "real -35", true},
        {"173: made 32 left, heading for (84, 50)", Object481_Collision173, 173, 68,
         vrt::Builtin_point_direction(116, 10, 84, 50), "real 35", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since the first one leaves 16 behind.
        Fresh(70, 3);
        Self r = At(481, 116, 10);
        Set(Var(r, vrt::kVarSpriteIndex), Sprite<1>());  // a frame is kept only with a sprite
        SetInt(Var(r, vrt::kVarImageIndex), 0);
        // Plays add up over the cases, so the count before the handler is subtracted later.
        const long crash = Played(53);
        Self leaf = At(c.leaf, 100, 50);
        c.handler(r, leaf);
        // An assertion rather than an expectation, because the next line takes the first element.
        ASSERT_EQ(CountOf(484), 1);
        Self door = All(Object<484>())[0];
        EXPECT_EQ(X(door), c.x);
        EXPECT_EQ(Y(door), 50);
        EXPECT_NEAR(Var(door, vrt::kVarDirection).ToReal(), c.direction, 1e-9);
        EXPECT_EQ(Show(door, vrt::kVarSpeed), "real 2");
        EXPECT_EQ(Show(door, vrt::kVarImageAngle), c.angle);
        EXPECT_DOUBLE_EQ(Var(door, vrt::kVarFriction).ToReal(), 0.15);
        EXPECT_EQ(world.CountInstances(c.leaf), 0);
        EXPECT_EQ(G(70), c.shakes ? "int 16" : "int 3");
        EXPECT_EQ(Var(r, vrt::kVarImageIndex).ToReal(), c.shakes ? 1 : 0);
        EXPECT_EQ(Played(53) - crash, c.shakes ? 1 : 0);
        // The next case again expects exactly one object 484, so this one's door must go.
        Clear({481, 484, 1, 69});
    }
}

TEST_F(RammingRun, TheRammingObjectSmashesBlockers) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int blocker;
        int pieces;
        int wreck;
        long sounds;
    };
    const std::vector<Case> cases = {
        {"55: 32 pieces, wreck 482", Object481_Collision55, 55, 32, 482, 1},
        {"56: 16 pieces, no sound", Object481_Collision56, 56, 16, 482, 0},
        {"57: 32 pieces, wreck 483", Object481_Collision57, 57, 32, 483, 1},
        {"58: 16 pieces, no sound", Object481_Collision58, 58, 16, 483, 0},
    };
    for (const Case& c : cases) {
        // The two start values show that global 70 is raised to at least 8 and never lowered: 3
        // becomes 8, while 10 stays 10.
        for (int shake : {3, 10}) {
            SCOPED_TRACE(std::string(c.name) + " shake " + std::to_string(shake));
            Fresh(70, shake);
            Self r = At(481, 300, 200);
            Self b = At(c.blocker, 100, 200);
            // Sounds 22 and 23 are counted together, so the test accepts either of them as the one
            // that is played.
            const long sounds = Played(22) + Played(23);
            // Scripted after both instances exist, so their create code uses up none of these
            // draws. 200 values leave room for the largest case of 32 pieces.
            ScriptedRandom draws(std::vector<double>(200, 0.25));
            c.handler(r, b);
            // A piece may be object 54, 36 or 422. The test fixes the total and not the mix.
            const int pieces = CountOf(54) + CountOf(36) + CountOf(422);
            EXPECT_EQ(pieces, c.pieces);
            EXPECT_EQ(Played(22) + Played(23) - sounds, c.sounds);
            EXPECT_EQ(world.CountInstances(c.blocker), 0);
            EXPECT_EQ(CountOf(c.wreck), 1);
            EXPECT_EQ(G(70), shake < 8 ? "int 8" : "int 10");
            // With the blocker at (100, 200), the pieces lie along y 204 from x 100 to 130 and fly
            // away from (116, 192), a point above them. The leftmost one is 16 left and 12 down
            // from there, so it heads for about 216.9 degrees.
            if (c.blocker == 55) {
                std::vector<double> xs;
                for (const ConstantRef& o : {Object<54>(), Object<36>(), Object<422>()})
                    for (Self p : All(o)) {
                        xs.push_back(X(p));
                        EXPECT_EQ(Y(p), 204);
                        EXPECT_NEAR(Var(p, vrt::kVarDirection).ToReal(),
                                    vrt::Builtin_point_direction(116, 192, X(p), Y(p)), 1e-9);
                        EXPECT_LT(Var(p, vrt::kVarSpeed).ToReal(), 4);
                    }
                // The positions were gathered object by object, so they must be sorted before the
                // first and last can serve as the extremes.
                std::sort(xs.begin(), xs.end());
                EXPECT_EQ(xs.front(), 100);
                EXPECT_EQ(xs.back(), 130);
            }
            if (c.blocker == 57) {
                // The blocker is left of the ramming object: the pieces fly from (108, 216).
                for (Self p : All(Object<54>()))
                    EXPECT_NEAR(Var(p, vrt::kVarDirection).ToReal(), vrt::Builtin_point_direction(108, 216, X(p), Y(p)), 1e-9);
                EXPECT_EQ(Show(r, 46), "int 16");
            }
            // Wrecks and pieces are counted exactly in the next round, so none may be left over.
            Clear({481, 54, 36, 422, 482, 483, c.blocker});
        }
    }
}

TEST_F(RammingRun, AFlungDoorDamagesBlockers) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int blocker;
        double doorX;
        int damaged;
        // The range is half open: low is allowed, high is not.
        double low, high;  // the pieces' directions
    };
    // The ranges are centred on 270 (down), 180 (left) and 0 (right). For object 57 the side
    // decides: a door at x 300 drives the pieces left from the blocker at 100, and a door at x 50
    // drives them right.
    const std::vector<Case> cases = {
        {"55: object 56 first, pieces between 260 and 280", Object484_Collision55, 55, 300, 56, 260, 280},
        {"57 left of the door: 170 to 190", Object484_Collision57, 57, 300, 58, 170, 190},
        {"57 right of the door: -10 to 10", Object484_Collision57, 57, 50, 58, -10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(70, 3);
        Self d = At(484, c.doorX, 200);
        Self b = At(c.blocker, 100, 200);
        // Draws of 0.999 push directions and speeds close to the top of their ranges, which tests
        // the exclusive upper bounds near the edge.
        ScriptedRandom draws(std::vector<double>(200, 0.999));
        c.handler(d, b);
        EXPECT_EQ(CountOf(c.damaged), 1);
        EXPECT_EQ(world.CountInstances(c.blocker), 0);
        // Stops the test here if the number is wrong, since the loop below would pass without
        // checking anything if there were no pieces.
        ASSERT_EQ(CountOf(54), 16);
        for (Self p : All(Object<54>())) {
            const double dir = Var(p, vrt::kVarDirection).ToReal();
            EXPECT_GE(dir, c.low);
            EXPECT_LT(dir, c.high);
            EXPECT_GE(Var(p, vrt::kVarSpeed).ToReal(), 1);
            EXPECT_LT(Var(p, vrt::kVarSpeed).ToReal(), 4);
            // For object 55 the pieces share y 202, and for object 57 they share x 102; both are
            // the blocker's own coordinate plus 2.
            EXPECT_EQ(c.blocker == 55 ? Y(p) : X(p), 102 + (c.blocker == 55 ? 100 : 0));
        }
        // Unlike a hit by the ramming object, a hit by a flung door leaves global 70 alone.
        EXPECT_EQ(G(70), "int 3");
        Clear({484, 54, 56, 58, c.blocker});
    }
}

TEST_F(RammingRun, TheRestartKeyWaitsForThePlayerToBeGone) {
    Self r = At(481, 0, 0);
    Self level = At(1, 0, 0);
    // Variable 67 of the level object is where the key's effect shows. It stays 0 while object 44
    // exists and becomes 1 on the press after that object is destroyed.
    SetInt(Var(level, 67), 0);
    Self player = At(44, 0, 0);
    Object481_KeyPress82(r, r);
    EXPECT_EQ(Show(level, 67), "int 0");
    Destroy(player);
    world.CountInstances(44);
    Object481_KeyPress82(r, r);
    EXPECT_EQ(Show(level, 67), "int 1");
}

TEST_F(RammingRun, TheHazardPatchConsumesItsVictims) {
    Self patch = At(486, 200, 120);
    // The patch releases its first particle as it is created, with no step or alarm needed.
    ASSERT_EQ(CountOf(487), 1);
    Self particle = All(Object<487>())[0];
    EXPECT_EQ(X(particle), 200);
    EXPECT_GE(Var(particle, vrt::kVarSpeed).ToReal(), 2);
    EXPECT_LT(Var(particle, vrt::kVarSpeed).ToReal(), 5);
    EXPECT_DOUBLE_EQ(Var(particle, vrt::kVarFriction).ToReal(), 0.15);
    Clear({487});

    Self player = At(0, 200, 120);
    // For object 0 the burst's heading comes from variable 43, so the integer 45 set here comes
    // back as the real 45.
    SetInt(Var(player, 43), 45);
    Object486_Collision0(patch, player);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(CountOf(490), 1);
    Self burst = All(Object<490>())[0];
    EXPECT_EQ(X(burst), 200);
    EXPECT_EQ(Y(burst), 120);
    EXPECT_EQ(Show(burst, vrt::kVarDirection), "real 45");
    Clear({490, 487});

    // Object 162 descends from object 6, so this handler applies to it too, but it must survive
    // and cause no burst.
    Self spared = At(162, 200, 120);
    Object486_Collision6(patch, spared);
    EXPECT_EQ(world.CountInstances(162), 1);
    EXPECT_EQ(CountOf(490), 0);
    Self actor = At(6, 210, 130);
    SetReal(Var(actor, vrt::kVarDirection), 135.0);
    // Two victims in a row show that the patch is not used up: each leaves its own burst and the
    // patch is still there at the end.
    Self second = At(6, 190, 110);
    SetReal(Var(second, vrt::kVarDirection), 10.0);
    Object486_Collision6(patch, actor);
    Object486_Collision6(patch, second);
    EXPECT_EQ(world.CountInstances(6), 1);  // object 162 is left
    EXPECT_EQ(CountOf(490), 2);
    EXPECT_EQ(world.CountInstances(486), 1);
}

TEST_F(RammingRun, TheBurstAndItsParticles) {
    Self burst = At(490, 40, 50);
    EXPECT_EQ(CountOf(487), 30);
    for (Self p : All(Object<487>())) {
        EXPECT_EQ(X(p), 40);
        EXPECT_DOUBLE_EQ(Var(p, vrt::kVarFriction).ToReal(), 0.15);
        // The two scales are checked separately, each from 1 up to but not including 2. Nothing
        // here requires them to be equal.
        for (int scale : {vrt::kVarImageXScale, vrt::kVarImageYScale}) {
            EXPECT_GE(Var(p, scale).ToReal(), 1);
            EXPECT_LT(Var(p, scale).ToReal(), 2);
        }
        const std::string sprite = Show(p, vrt::kVarSpriteIndex);
        EXPECT_TRUE(sprite == "sprite 847" || sprite == "sprite 848" || sprite == "sprite 849") << sprite;
        EXPECT_EQ(Show(p, 399), "int 1");  // the kit's sprites have one frame
    }
    EXPECT_EQ(Show(burst, vrt::kVarSpeed), "real 2");
    EXPECT_EQ(Played(56), 1);
    // The heading is changed after creation, so the 123 found on object 494 shows that the alarm
    // hands over the current value as the image angle. The burst itself is destroyed.
    SetReal(Var(burst, vrt::kVarDirection), 123.0);
    Object490_Alarm0(burst, burst);
    ASSERT_EQ(CountOf(494), 1);
    EXPECT_EQ(Show(All(Object<494>())[0], vrt::kVarImageAngle), "real 123");
    EXPECT_EQ(world.CountInstances(490), 0);
}

TEST_F(RammingRun, ScatterSpawnersPlaceBelowAndRight) {
    struct Case {
        const char* name;
        int object;
        std::vector<double> draws;
        int placed;
    };
    // Each placement draws the test, then y, then x, then the two draws of
    // object 568's own create (its angle and phase); the test passes while
    // random(N) is greater than the count so far.
    const std::vector<Case> cases = {
        {"531, first test 0: none", 531, {0.0}, 0},
        {"531, all high: three", 531,
         {0.99, 0.5, 0.5, 0.5, 0.5, 0.99, 0.5, 0.5, 0.5, 0.5, 0.99, 0.5, 0.5, 0.5, 0.5, 0.99}, 3},
        {"531, the second test fails", 531, {0.99, 0.9, 0.1, 0.5, 0.5, 0.3}, 1},
        {"532, all high: seven", 532, std::vector<double>(40, 0.99), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script must be in place before the spawner is created, because the placing happens
        // during creation.
        ScriptedRandom draws(c.draws);
        At(c.object, 100, 100);
        EXPECT_EQ(CountOf(568), c.placed);
        for (Self s : All(Object<568>())) {
            EXPECT_GE(X(s), 100);
            EXPECT_GE(Y(s), 100);
        }
        // The unequal draws 0.9 and 0.1 would expose swapped axes: y is 100 + 28.8 and x is 100 +
        // 3.2.
        if (c.placed == 1) {
            EXPECT_EQ(Y(All(Object<568>())[0]), 100 + 0.9 * 32);
            EXPECT_EQ(X(All(Object<568>())[0]), 100 + 0.1 * 32);
        }
        Clear({568, c.object});
    }
}

}  // namespace
}  // namespace vgame_test
