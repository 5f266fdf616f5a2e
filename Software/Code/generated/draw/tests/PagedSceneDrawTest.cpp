// The paged scene: the page-driven animation, the turned room, the marker
// pages, the departure, and a page index far past the pages.
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;

// Each case writes one page text and a few variables, draws the scene "s" once and reads back its
// animation, its sprites or the room it asks for. SetUp puts "s" at (300, 200) with page index 0
// and no departure under way.
class PagedSceneDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        for (int sprite : {1, 5, 100, 165, 180, 439}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 10));
        Make("s", 198, 300, 200);
        // Its create makes ten streaks (object 61): the cases place their own.
        for (Self streak : Own(61)) {
            Tmp it = InstanceRef(streak);
            vrt::Builtin_instance_destroy(it.handle());
        }
        // The destroys above are only requests until this call; without it the streaks would still
        // exist when a case draws.
        vrt::FlushPendingDestroys();
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {36, "300"}, {37, "200"}, {62, "0"}, {66, "180"}, {67, "0"}, {185, "0"}, {266, "0"}, {28, "2"}})
            ASSERT_TRUE(world.SetVariable("s", slot, value));
    }
    // Writes entry 0 of array 143, the page shown while variable 62 is 0. The text is a literal
    // with its own quotes, as in "\"T1836\"".
    void Page(const std::string& text) { ASSERT_TRUE(world.SetElement("s", 143, 0, text)); }
};

TEST_F(PagedSceneDraw, PagesDriveTheSpritesAnimation) {
    struct Case {
        const char* page;
        const char* sprite;
        const char *speed, *frame;
    };
    // Each row starts at frame 2. Speed 0.2 leaves the frame to the engine, so it stays 2; with
    // speed 0 the draw either holds frame 0 or steps by itself, by 0.25 for sprite 439 (2.25) and
    // by 0.2 for sprite 5 (2.2).
    const std::vector<Case> cases{
        {"\"T1420\"", "sprite 22", "real 0", "real 0"},   {"\"T1836\"", "sprite 22", "real 0", "real 0"},
        {"\"other\"", "sprite 22", "real 0.20000000000000001", "real 2"}, {"\"T1419\"", "sprite 1", "real 0", "real 0"},
        {"\"T1419\"", "sprite 22", "real 0.20000000000000001", "real 2"}, {"\"T1421\"", "sprite 100", "real 0", "real 0"},
        {"\"T1412\"", "sprite 439", "real 0", "real 2.25"}, {"\"T1412\"", "sprite 22", "real 0", "real 0"},
        {"\"other\"", "sprite 5", "real 0", "real 2.2"},
    };
    for (const Case& c : cases) {
        Page(c.page);
        ASSERT_TRUE(world.SetVariable("s", 7, c.sprite));
        ASSERT_TRUE(world.SetVariable("s", 28, "2"));
        Draw("s");
        EXPECT_EQ(world.ShowVariable("s", 29), c.speed) << c.page << " " << c.sprite;
        // substr(5) drops the leading "real ", so "real 2.25" is compared as 2.25; the column must
        // keep that prefix.
        EXPECT_NEAR(Real("s", 28), std::stod(std::string(c.frame).substr(5)), 1e-9) << c.page << " " << c.sprite;
    }
    // Sprite 5 past 8.4: turned upside down and back to frame 1.
    ASSERT_TRUE(world.SetVariable("s", 7, "sprite 5"));
    // The expected frame is exactly 1, so the turn replaces the usual 0.2 step and does not add to
    // it.
    ASSERT_TRUE(world.SetVariable("s", 28, "8.5"));
    ASSERT_TRUE(world.SetVariable("s", 12, "1"));
    Draw("s");
    EXPECT_NEAR(Real("s", 12), -1, 1e-12);
    EXPECT_NEAR(Real("s", 28), 1, 1e-12);
    // An index far past the pages matches nothing.
    ASSERT_TRUE(world.SetVariable("s", 7, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("s", 62, "1000000000"));
    Draw("s");
    EXPECT_EQ(world.ShowVariable("s", 29), "real 0.20000000000000001");
    EXPECT_EQ(Drawn(165).size(), 0u);
}

TEST_F(PagedSceneDraw, RoomTurnedAboutTheSceneAndMarkerPages) {
    Make("o", 173, 310, 200);
    ASSERT_TRUE(world.SetVariable("o", 36, "310"));
    ASSERT_TRUE(world.SetVariable("o", 37, "200"));
    ASSERT_TRUE(world.SetVariable("s", 266, "90"));
    Page("\"T1836\"");
    Draw("s");
    // The other instance 10 right of the centre turns to 10 above it.
    auto turned = Drawn(22);
    ASSERT_GE(turned.size(), 1u);
    bool found = false;
    // Several instances may show sprite 22 in one frame, so a match anywhere in the list counts;
    // the tolerance absorbs the rounding of the rotation.
    for (const auto& t : turned) found |= std::abs(t.x - 300) < 1e-6 && std::abs(t.y - 190) < 1e-6;
    EXPECT_TRUE(found);
    EXPECT_NEAR(Real("o", 410), 0, 1e-9);
    EXPECT_EQ(world.ShowVariable("s", 87), "int 1");
    // Page 1836: the marker (sprite 165) over its shadow in the centre.
    EXPECT_EQ(Drawn(165).size(), 2u);
    EXPECT_EQ(Drawn(161).size(), 0u);  // no object 61: no streaks
}

TEST_F(PagedSceneDraw, LeavingToTheLevelOrRoomOne) {
    ASSERT_TRUE(world.SetGlobal(574, "room 13"));
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    ASSERT_TRUE(world.SetVariable("s", 66, "0"));
    Draw("s");
    EXPECT_EQ(world.PendingRoom(), 13);
    bool track = false;
    for (const std::string& l : world.Trace()) track |= l.find("Track13") != std::string::npos;
    EXPECT_TRUE(track);
    ASSERT_TRUE(world.EnterRoom(12));
    // Entering room 12 calls for a new "s", which has none of SetUp's values, so the departure
    // variables are set again.
    Make("s", 198, 300, 200);
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    ASSERT_TRUE(world.SetVariable("s", 66, "0"));
    // Variable 185 at 1 sends the scene to room 1 without starting a track, where 0 led to the
    // room in global 574.
    ASSERT_TRUE(world.SetVariable("s", 185, "1"));
    Draw("s");
    EXPECT_EQ(world.PendingRoom(), 1);
    EXPECT_EQ(Lines("sound "), 0);
}

}  // namespace
