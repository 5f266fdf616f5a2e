// The weapon unlock screen (object 778): the fades, the carousel, the
// reveal with its flash and sound, and leaving with the save and the room
// of the level table.
#include <string>
#include <vector>

#include "Draw635World.h"
#include "vrt/BuiltinsSurfaces.h"

namespace {

using namespace drawtest;

class WeaponUnlockDraw : public Draw635World {
protected:
    // As the create event leaves it, on a sprite of 12 weapons, newest 7,
    // in a 640 x 360 view.
    void SetUp() override {
        Draw635World::SetUp();
        ASSERT_TRUE(world.DefineSprite(600, 16, 16, 12));
        ASSERT_TRUE(world.DefineSprite(1487, 16, 16, 12));
        SetView0(draw::B().view_wview, 640);
        SetView0(draw::B().view_hview, 360);
        screen = Make("u", 778, 0, 0, "sprite 600");
        for (int slot : {43, 48, 79, 499, 87, 258, 66, 67}) ASSERT_TRUE(world.SetVariable("u", slot, "0"));
        ASSERT_TRUE(world.SetVariable("u", 98, "7"));
        ASSERT_TRUE(world.SetVariable("u", 127, "680"));
        ASSERT_TRUE(world.SetGlobal(574, "room 12"));
        ASSERT_TRUE(world.SetGlobal(615, "1.0"));  // the music setting at full
    }
    int FadeRectangles() { return Lines("draw rect_colored -10 -10 660 380"); }
    // The frames of sprite 600 drawn, with their x and scale.
    struct Weapon {
        int frame;
        double x, scale;
        bool operator==(const Weapon&) const = default;
    };
    std::vector<Weapon> Weapons() {
        std::vector<Weapon> out;
        for (const TestWorld::SpriteShape& s : Drawn(600)) out.push_back({s.frame, s.x, s.width / 16});
        return out;
    }
    Self screen = nullptr;
};

// Nothing waiting: the fade in over 36 draws, the fade out over 36 with the
// music level falling 5/180 a draw, then the leave: save, music, room.
TEST_F(WeaponUnlockDraw, LeavesWithNothingWaiting) {
    int draws = 0;
    for (Draw("u"); FadeRectangles() == 1 && draws < 50; Draw("u")) ++draws;
    EXPECT_EQ(draws, 36);
    EXPECT_EQ(world.ShowVariable("u", 66), "int 180");
    ASSERT_TRUE(world.SetVariable("u", 67, "1"));
    std::vector<double> gains;
    draws = 0;
    for (Draw("u"); FadeRectangles() == 1 && draws < 50; Draw("u")) {
        ++draws;
        ASSERT_EQ(Gains().size(), 1u);
        gains.push_back(std::stod(Gains()[0]));
        EXPECT_FALSE(SavesWritten());
    }
    EXPECT_EQ(draws, 36);
    ASSERT_EQ(gains.size(), 36u);
    EXPECT_NEAR(gains.front(), 175.0 / 180, 1e-5);
    EXPECT_NEAR(gains[1], 170.0 / 180, 1e-5);
    EXPECT_NEAR(gains.back(), 0, 1e-6);
    // The 37th: the leave action once.
    EXPECT_TRUE(SavesWritten());
    EXPECT_TRUE(Has("sound stop music"));
    EXPECT_NE(world.PendingRoom(), -1);
    EXPECT_EQ(world.ShowVariable("u", 79), "int 0");
    // The newest weapon stayed a black silhouette at scale 2.
    ASSERT_FALSE(Weapons().empty());
    EXPECT_EQ(Weapons().back().frame, 7);
    EXPECT_NEAR(Weapons().back().scale, 2, 1e-6);
    EXPECT_NE(SpritesOf(600).back().find("colour 000000"), std::string::npos);
}

// No room follows the level played: the leave runs once, then the next room.
TEST_F(WeaponUnlockDraw, LeaveWithoutALevelRoomGoesToTheNextRoom) {
    ASSERT_TRUE(world.SetGlobal(574, "room 2"));
    ASSERT_TRUE(world.SetVariable("u", 67, "1"));
    Draw("u");
    EXPECT_TRUE(SavesWritten());
    EXPECT_EQ(world.PendingRoom(), 13);  // the room after the kit's room 12
    int warned = 0;
    for (const std::string& l : world.LogLines()) warned += l.find("no room follows") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warned, 1);
}

TEST_F(WeaponUnlockDraw, CarouselEasesTheNewestToTwoHundred) {
    ASSERT_TRUE(world.SetVariable("u", 66, "180"));
    Draw("u");
    // 680 + ((200 - 680) - 700) 0.05 = 621.
    EXPECT_EQ(Real("u", 127), 621);
    for (int i = 0; i < 400; ++i) Draw("u");
    std::vector<Weapon> w = Weapons();
    ASSERT_EQ(w.size(), 12u);
    // Frames 0-11 but the newest in order, then the newest last.
    EXPECT_EQ(w.back().frame, 7);
    EXPECT_NEAR(w.back().x, 200, 1e-3);
    EXPECT_NEAR(w.back().scale, 2, 1e-6);
    EXPECT_NEAR(w[6].x, 100, 1e-3);
    EXPECT_NEAR(w[7].x, 300, 1e-3);  // frame 8
    EXPECT_EQ(Real("u", 46), 7);
    // Leaving: once the phase is below 180, 10 to the left a draw, no easing.
    ASSERT_TRUE(world.SetVariable("u", 67, "1"));
    Draw("u");
    const double before = Real("u", 127);
    Draw("u");
    EXPECT_NEAR(Real("u", 127), before - 10, 1e-9);
}

// A reveal: twenty draws to 1, then the flash and sound once; later frames
// announced again; the weapons before the newest 20 % toward black.
TEST_F(WeaponUnlockDraw, RevealFlashesAndSoundsOncePerWeapon) {
    ASSERT_TRUE(world.SetVariable("u", 66, "180"));
    ASSERT_TRUE(world.SetVariable("u", 79, "1"));
    int draws = 0;
    while (Real("u", 48) < 1 && draws < 30) {
        Draw("u");
        ++draws;
    }
    EXPECT_EQ(draws, 20);
    Draw("u");
    EXPECT_EQ(Lines("sound play 45"), 1);
    EXPECT_EQ(Real("u", 258), 1);
    EXPECT_EQ(Real("u", 499), 7);
    Draw("u");
    EXPECT_EQ(Drawn(1487).size(), 1u);
    EXPECT_EQ(Lines("sound play 45"), 0);
    EXPECT_EQ(Real("u", 87), 1);
    const std::vector<Weapon> w = Weapons();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_NEAR(w.back().scale, 3, 1e-6);
    EXPECT_NEAR(w.front().scale, 1.5, 1e-6);
    // The next weapon: at once at scale 3, announced again.
    ASSERT_TRUE(world.SetVariable("u", 98, "8"));
    Draw("u");
    EXPECT_EQ(Lines("sound play 45"), 1);
}

TEST_F(WeaponUnlockDraw, TextLayerOutlinedOrNothingWithoutASurface) {
    ASSERT_TRUE(world.SetGlobal(75, "-1"));
    Draw("u");
    EXPECT_EQ(Lines("draw surface"), 0);
    EXPECT_EQ(FadeRectangles(), 1);
    Global(75).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Draw("u");
    EXPECT_EQ(Lines("draw surface"), 5);
}

}  // namespace
