// The mask unlock screen: the picture before and during the reveal, the
// notice, the fades and the ways of leaving, and the flags' bad indices.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;

class MaskUnlockDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        ASSERT_TRUE(world.DefineSprite(268, 120, 120, 8));
        Make("u", 163, 0, 0, "");
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {211, "180"}, {64, "180"}, {79, "0"}, {67, "0"}, {258, "0"}, {43, "8.5"}})
            ASSERT_TRUE(world.SetVariable("u", slot, value));
        ASSERT_TRUE(world.SetGlobal(146, "2"));
        ASSERT_TRUE(world.SetGlobal(227, "0"));
        ASSERT_TRUE(world.SetGlobal(574, "room 12"));
    }
    int Posted() { return Lines("achievement post "); }
    void Leaving() {
        ASSERT_TRUE(world.SetVariable("u", 67, "1"));
        ASSERT_TRUE(world.SetVariable("u", 64, "0"));
    }
};

TEST_F(MaskUnlockDraw, PictureBlackBeforeTheRevealThenBrightening) {
    Draw("u");
    auto picture = Drawn(268);
    ASSERT_EQ(picture.size(), 2u);
    EXPECT_FLOAT_EQ(picture[0].alpha, 0.5f);
    // Scale 1.5 (the pulse at 0 with phase 9), not shifted: 55 x 1.5 left of the centre.
    EXPECT_NEAR(picture[1].x, 640 - 55 * 1.5, 1e-6);
    EXPECT_NEAR(picture[1].y, 360 - 65 * 1.5, 1e-6);
    EXPECT_NEAR(picture[0].x, 640 - 55 * 1.5 + 2, 1e-6);
    EXPECT_NEAR(Real("u", 145), 1.5, 1e-9);
    EXPECT_NEAR(Real("u", 313), 0, 1e-12);
    EXPECT_NE(Sprites().at(1).find("colour 000000 alpha 1"), std::string::npos);
    EXPECT_EQ(Lines("draw line"), 32);  // the rays
    EXPECT_EQ(Posted(), 0);
    EXPECT_EQ(world.ShowVariable("u", 211), "int 180");
    // The reveal: 5 a draw; the picture, drawn after the countdown moved, has
    // every corner white at 0, while the shift was taken before (lx(10, 5) + 10).
    ASSERT_TRUE(world.SetVariable("u", 79, "1"));
    ASSERT_TRUE(world.SetVariable("u", 211, "5"));
    Draw("u");
    EXPECT_EQ(world.ShowVariable("u", 211), "int 0");
    EXPECT_EQ(Posted(), 0);  // the notice comes with the draw that finds 0
    EXPECT_EQ(Sprites().at(1).find("colour"), std::string::npos);  // white, opaque
    EXPECT_NEAR(Real("u", 313), 19.96, 0.01);
}

TEST_F(MaskUnlockDraw, NoticeOncePerMaskNotYetUnlocked) {
    ASSERT_TRUE(world.SetVariable("u", 79, "1"));
    ASSERT_TRUE(world.SetVariable("u", 211, "0"));
    Draw("u");
    EXPECT_EQ(Posted(), 1);
    EXPECT_EQ(world.ShowGlobalElement(147, 2), "int 1");
    Draw("u");
    EXPECT_EQ(Posted(), 0);
    // A mask already unlocked is shown without a notice.
    ASSERT_TRUE(world.SetGlobal(146, "3"));
    Tmp flags = Element(Global(147), 3u);
    SetInt(flags, 1);
    Draw("u");
    EXPECT_EQ(Posted(), 0);
}

TEST_F(MaskUnlockDraw, BadMaskIndexWritesNoFlag) {
    for (const char* index : {"-1", "\"two\""}) {
        ASSERT_TRUE(world.SetGlobal(146, index));
        ASSERT_TRUE(world.SetVariable("u", 79, "1"));
        ASSERT_TRUE(world.SetVariable("u", 211, "0"));
        world.ClearLog();
        // Untouched (undefined at first; after the first case's save the
        // array the save read).
        const std::string masksBefore = world.ShowGlobal(147);
        Draw("u");
        EXPECT_EQ(world.ShowGlobal(147), masksBefore) << index;  // nothing read or grown
        Leaving();
        SavesWritten();
        Draw("u");
        // No flag written: the progress saved on leaving has every mask locked.
        std::string masks;
        SavesWritten(&masks);
        EXPECT_EQ(masks.find('1'), std::string::npos) << index << " " << masks;
    }
    int warned = 0;
    for (const std::string& l : world.LogLines()) warned += l.find("no flag written") != std::string::npos ? 1 : 0;
    EXPECT_LE(warned, 1);  // logged once for the whole run
}

TEST_F(MaskUnlockDraw, FadesAndLeaving) {
    // Fade in by 5 up to 180; the fade out by 10 with the music.
    ASSERT_TRUE(world.SetVariable("u", 64, "170"));
    Draw("u");
    EXPECT_EQ(world.ShowVariable("u", 64), "int 175");
    EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), 1);
    ASSERT_TRUE(world.SetGlobal(615, "1.0"));
    ASSERT_TRUE(world.SetVariable("u", 67, "1"));
    ASSERT_TRUE(world.SetVariable("u", 64, "180"));
    int draws = 0;
    while (EqInt(Var(world.Named("u"), 64), 180) || GtInt(Var(world.Named("u"), 64), 0)) {
        Draw("u");
        ++draws;
        ASSERT_LT(draws, 40);
    }
    EXPECT_EQ(draws, 18);
    EXPECT_TRUE(Has("sound gain 0"));
    EXPECT_EQ(world.PendingRoom(), -1);
    // The 19th leaves: flags, music, save files, the room that follows.
    Draw("u");
    EXPECT_EQ(world.ShowGlobalElement(147, 2), "int 1");
    EXPECT_EQ(world.ShowGlobal(587), "int 0");
    std::string masks;
    EXPECT_TRUE(SavesWritten(&masks));
    EXPECT_EQ(masks.substr(2, 1), "1");  // the new mask's flag saved
    EXPECT_TRUE(Has("sound stop music"));
    bool track = false;
    for (const std::string& l : world.Trace()) track |= l.find("Track17") != std::string::npos;
    EXPECT_TRUE(track);
    EXPECT_NE(world.PendingRoom(), -1);
}

TEST_F(MaskUnlockDraw, LeavingByRoom) {
    struct Case {
        const char *played, *mode;
        bool restart, saved;
        int room;
    };
    for (const Case& c : std::vector<Case>{{"room 139", "0", true, true, -1},
                                          {"room 140", "0", true, true, -1},
                                          {"room 139", "1", false, false, 159}}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Make("u", 163, 0, 0, "");
        ASSERT_TRUE(world.SetGlobal(146, "2"));  // as the fixture's: the create picks its own mask
        SetInt(*vrt::Builtins().restart_request.value, 0);
        ASSERT_TRUE(world.SetGlobal(574, c.played));
        ASSERT_TRUE(world.SetGlobal(227, c.mode));
        Leaving();
        SavesWritten();
        Draw("u");
        EXPECT_EQ(Truth(*vrt::Builtins().restart_request.value), c.restart) << c.played << c.mode;
        EXPECT_EQ(SavesWritten(), c.saved) << c.played << c.mode;
        EXPECT_EQ(world.PendingRoom(), c.room) << c.played << c.mode;
        EXPECT_FALSE(Has("sound stop music")) << c.played << c.mode;
        EXPECT_EQ(world.ShowGlobalElement(147, 2), "int 1");
    }
}

}  // namespace
