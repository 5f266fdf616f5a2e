// The shadowed sprites wearing the mask overlay: the black copies' offset,
// the extra sprites and their frames, the mask by global 72 or always, and
// object 839's counter.
#include <string>
#include <vector>

#include "Draw635World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class MaskedSpriteDraw : public Draw635World {
protected:
    void SetUp() override {
        Draw635World::SetUp();
        for (int sprite : {1070, 1299, 1304}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    // At (100, 100), frame 2.5, variable 101 at 5.7.
    void Member(const std::string& name, int object) {
        Make(name, object);
        ASSERT_TRUE(world.SetVariable(name, 28, "2.5"));
        ASSERT_TRUE(world.SetVariable(name, 101, "5.7"));
        ASSERT_TRUE(world.SetVariable(name, 95, "0"));
    }
};

TEST_F(MaskedSpriteDraw, CopiesExtrasAndTheMaskByGlobal72) {
    struct Case {
        int object;
        const char* copyAt;
        List extra;  // sprite lines before the own pair
        bool maskAt0;
    };
    const std::string own = "22 frame 2 at ";
    const Case cases[] = {
        {639, "101 101", {}, false},
        {821, "101 101", {}, false},
        {822, "101 101", {}, false},
        {825, "101 101", {}, false},
        {839, "101 101", {}, false},
        {678, "101 101", {}, true},
        {774, "100 100", {}, false},
        {775, "100 100", {}, false},
        {776, "100 100", {"1299 frame 2 at 100 100 colour 000000 alpha 0.5", "1299 frame 2 at 100 100"}, false},
        {777, "101 101", {"1304 frame 5 at 101 101 colour 000000 alpha 0.5", "1304 frame 5 at 100 100"}, false},
        {773, "101 101", {"1070 frame 2 at 101 101 colour 000000 alpha 0.5", "1070 frame 2 at 100 100"}, true},
    };
    for (const Case& c : cases) {
        for (const char* g72 : {"0", "0.5", "1"}) {
            const std::string name = "m" + std::to_string(c.object) + g72;
            Member(name, c.object);
            ASSERT_TRUE(world.SetGlobal(72, g72));
            Draw(name);
            List expected = c.extra;
            expected.push_back(own + c.copyAt + " colour 000000 alpha 0.5");
            expected.push_back(own + "100 100");
            const bool mask = c.maskAt0 || std::string(g72) != "0";
            // The worn mask at frame 2's offset: (0,-1) of the default row that
            // the create filled (the kit's objects show no sprite with a row of
            // its own), none for 821, whose create fills no tables. Its shadow
            // one pixel off, then the mask.
            if (mask) {
                const bool filled = c.object != 821;
                expected.push_back(filled ? "237 frame 0 at 101 100 colour 000000 alpha 0.25"
                                          : "237 frame 0 at 101 101 colour 000000 alpha 0.25");
                expected.push_back(filled ? "237 frame 0 at 100 99" : "237 frame 0 at 100 100");
            }
            EXPECT_EQ(Sprites(), expected) << name;
            EXPECT_EQ(MaskOverlays(), mask ? 1 : 0) << name;
        }
    }
}

// From 1 with a limit of 3: ten draws, ending just above 3, then still.
TEST_F(MaskedSpriteDraw, CounterOf839StopsAtItsLimit) {
    Member("c", 839);
    ASSERT_TRUE(world.SetVariable("c", 101, "1"));
    ASSERT_TRUE(world.SetVariable("c", 95, "3"));
    int moves = 0;
    for (int i = 0; i < 15; ++i) {
        const double before = Real("c", 101);
        Draw("c");
        moves += Real("c", 101) != before ? 1 : 0;
    }
    EXPECT_EQ(moves, 10);
    EXPECT_EQ(Real("c", 101), 3.0000000000000004);
}

}  // namespace
