// The content check keeps what a run's content lacks: frames written past a
// sprite's count (not the wrap of an animation played by hand, a frame that
// is not whole or a start phase) or without a sprite, animation ends on a
// sprite of one frame where the object acts on them, and instances of an
// object with a collision handler made without a body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/ContentCheck.h"
#include "vgame/Support.h"
#include "vgame/TestWorld.h"
#include "vrt/InstanceTable.h"

namespace {

using vgame::ContentCheck;
using vgame::TestWorld;

constexpr int kCheckRoom = 174;  // no instances, no creation code
constexpr int kEightFrames = 1400, kOneFrame = 1401;

// The kit's world in the empty room, with a sprite of eight frames and one
// of one frame.
void EnterWithSprites(TestWorld& world) {
    ASSERT_TRUE(world.DefineSprite(kEightFrames, 16, 16, 8));
    ASSERT_TRUE(world.DefineSprite(kOneFrame, 16, 16, 1));
    ASSERT_TRUE(world.EnterRoom(kCheckRoom));
}

void ShowSprite(TestWorld& world, int sprite) {
    ASSERT_TRUE(world.SetVariable("it", vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)));
}

std::vector<std::string> CheckTexts(const ContentCheck& check) {
    std::vector<std::string> out;
    for (const auto& [key, f] : check.Findings()) out.push_back(f.Text());
    return out;
}

TEST(ContentCheck, KeepsTheFramesASpriteLacks) {
    const struct {
        const char* what;
        int sprite;  // -1: none
        std::vector<const char*> frames;
        std::vector<std::string> kept;
    } kCases[] = {
        {"a frame the sprite holds", kEightFrames, {"7"}, {}},
        {"a whole frame past the count", kEightFrames, {"8"},
         {"frames object 2 sprite 1400: frame 8 written, the sprite has 8 frames"}},
        {"the largest of them, once", kEightFrames, {"9", "12", "10"},
         {"frames object 2 sprite 1400: frame 12 written, the sprite has 8 frames"}},
        {"an advance by hand that the wrap takes", kEightFrames, {"7.5", "8.25"}, {}},
        {"an advance of a whole frame that the wrap takes", kEightFrames, {"7", "8"}, {}},
        {"a frame that is not whole", kEightFrames, {"8.5"}, {}},
        {"a start phase", kEightFrames, {"437"}, {}},
        {"an advance past the one frame of a sprite", kOneFrame, {"0.5", "1.25"},
         {"frames object 2 sprite 1401: frame 1.25 written, the sprite has 1 frames"}},
        {"a frame without a sprite", -1, {"0.25"}, {"frames object 2: frame 0.25 written, it shows no sprite"}},
        {"frame 0 without a sprite", -1, {"0"}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        EnterWithSprites(world);
        ASSERT_NE(world.Create("it", 2, 100, 100), nullptr);
        if (c.sprite >= 0) ShowSprite(world, c.sprite);
        ContentCheck check;
        for (const char* frame : c.frames) ASSERT_TRUE(world.SetVariable("it", vrt::kVarImageIndex, frame));
        EXPECT_EQ(CheckTexts(check), c.kept);
    }
}

// A frame the game draws at random below a bound of a hundred or more is a
// start phase whatever value the draw falls on (object 36's create writes
// floor(random(10000)) into its frame); the draw covers the one write that
// takes it, not a frame the code chooses.
TEST(ContentCheck, TakesAFrameDrawnAtRandomAsAStartPhase) {
    const struct {
        const char* what;
        double bound;
        std::vector<const char*> frames;
        std::vector<std::string> kept;
    } kCases[] = {
        {"floor(random(10000)) fell on 55", 10000, {"55"}, {}},
        {"the draw's value rounded", 10000, {"56"}, {}},
        {"a frame other than the draw's", 10000, {"57"},
         {"frames object 2 sprite 1400: frame 57 written, the sprite has 8 frames"}},
        {"a draw below a bound under a hundred", 90, {"55"},
         {"frames object 2 sprite 1400: frame 55 written, the sprite has 8 frames"}},
        {"the same frame written again after another", 10000, {"55", "3", "55"},
         {"frames object 2 sprite 1400: frame 55 written, the sprite has 8 frames"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        EnterWithSprites(world);
        ASSERT_NE(world.Create("it", 2, 100, 100), nullptr);
        ShowSprite(world, kEightFrames);
        ContentCheck check;
        {
            vgame::ScriptedRandom fractions({55.5 / c.bound});
            (void)vgame::Random(c.bound);
        }
        for (const char* frame : c.frames) ASSERT_TRUE(world.SetVariable("it", vrt::kVarImageIndex, frame));
        EXPECT_EQ(CheckTexts(check), c.kept);
    }
}

// The impact flash (17) is removed at its animation's end; the placed
// object (2) has no handler of it. The casing (35) has a collision handler.
TEST(ContentCheck, KeepsEndsOnOneFrameAndInstancesWithoutABody) {
    const struct {
        const char* what;
        int object, sprite;
        std::vector<std::string> kept;
    } kCases[] = {
        {"an end its object acts on, on one frame", 17, kOneFrame,
         {"end object 17 sprite 1401: its animation-end handler runs on a sprite of one frame"}},
        {"an end on eight frames", 17, kEightFrames, {}},
        {"an end nothing acts on", 2, kOneFrame, {}},
        {"a collision handler without a body", 35, -1, {"body object 35: it has a collision handler and no body"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        EnterWithSprites(world);
        ContentCheck check;
        ASSERT_NE(world.Create("it", c.object, 100, 100), nullptr);
        if (c.sprite >= 0) {
            ShowSprite(world, c.sprite);
            ASSERT_TRUE(world.SetVariable("it", vrt::kVarImageIndex, "0"));
            ASSERT_TRUE(world.SetVariable("it", vrt::kVarImageSpeed, "1"));
            world.Frames(1);
        }
        std::vector<std::string> kept;
        for (const std::string& t : CheckTexts(check))
            if (t.rfind("frames ", 0) != 0) kept.push_back(t);  // only ends and bodies here
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
