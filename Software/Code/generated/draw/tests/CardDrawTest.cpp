// The level title and results cards (objects 96, 138) and the level control
// object B (object 98).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class CardDraw : public DrawWorld {
protected:
    void Make(const std::string& name, int object) {
        ASSERT_NE(world.Create(name, object, 0, 0), nullptr);
        for (const auto& [slot, value] :
             std::vector<std::pair<int, std::string>>{{43, "0"}, {66, "0"}, {64, "0"}, {67, "0"}, {48, "0"}})
            ASSERT_TRUE(world.SetVariable(name, slot, value));
        Self s = world.Named(name);
        for (uint32_t i = 0; i < 5; ++i) {
            Tmp x = Element(Var(s, 183), i);
            SetInt(x, 100 * static_cast<int32_t>(i));
            Tmp f = Element(Var(s, 239), i);
            SetInt(f, 0);
        }
    }
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("sound ", 0) == 0) out.push_back(l.substr(6));
        return out;
    }
};

TEST_F(CardDraw, TitleCardFadesSwaysAndMovesOn) {
    Make("c", 96);
    ASSERT_TRUE(world.SetGlobal(94, "room 13"));
    // No surface in global 75 (the one the card's create made is freed): the
    // text layer draws nothing, the rest is drawn.
    vrt::Builtin_surface_free(Global(75).GetSurface());
    Draw("c");
    EXPECT_EQ(Lines("draw surface"), 0);
    EXPECT_EQ(Drawn(161).size(), 5u);
    EXPECT_EQ(world.ShowVariable("c", 66), "int 10");
    EXPECT_NEAR(View0(vrt::Builtins().view_angle), vrt::Builtin_lengthdir_y(3, 3.33 * 0.25), 1e-9);
    EXPECT_EQ(world.ShowVariable("c", 46), "int 5");
    for (int i = 0; i < 17; ++i) Draw("c");
    EXPECT_EQ(world.ShowVariable("c", 66), "int 180");
    EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), 1);
    Draw("c");
    EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), 0);
    EXPECT_EQ(world.ShowVariable("c", 66), "int 180");

    // A silhouette that reaches -60 wraps to W + 60 with a new frame.
    Self card = world.Named("c");
    for (uint32_t i = 0; i < 5; ++i) {
        Tmp x = Element(Var(card, 183), i);
        SetInt(x, i == 2 ? -52 : 500);
    }
    world.QueueRandom({0.999, 0.5});  // the vignette draws later
    Draw("c");
    Tmp wrapped = Element(Var(card, 183), 2u);
    EXPECT_EQ(TestWorld::Show(wrapped), "real 1340");
    Tmp frame = Element(Var(card, 239), 2u);
    EXPECT_EQ(TestWorld::Show(frame), "int 5");

    // The closing fade from where the opening got to, by 5; at 0 the room
    // of global 94 is asked for.
    ASSERT_TRUE(world.SetVariable("c", 66, "60"));
    ASSERT_TRUE(world.SetVariable("c", 67, "1"));
    Draw("c");
    EXPECT_EQ(world.ShowVariable("c", 66), "int 55");
    for (int i = 0; i < 11; ++i) Draw("c");
    EXPECT_EQ(world.ShowVariable("c", 66), "int 0");
    EXPECT_EQ(world.PendingRoom(), -1);
    Draw("c");
    EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), 0);
    EXPECT_EQ(world.PendingRoom(), 13);
}

TEST_F(CardDraw, ResultsCardScoreText) {
    Make("r", 138);
    ASSERT_TRUE(world.SetVariable("r", 48, "1"));
    struct Case {
        const char* have;
        const char* lost;
        const char* flag227;
        const char* flag477;
        const char* text;
        int texts;
    };
    for (const Case& c : std::vector<Case>{{"7", "7", "0", "0", "string \"0 T1612\"", 2},
                                          {"9", "2", "0", "0", "string \"7 T1612\"", 2},
                                          {"9", "2", "1", "0", "string \"T1613\"", 2},
                                          {"9", "2", "1", "1", "string \"\"", 0}}) {
        ASSERT_TRUE(world.SetVariable("r", 528, c.have));
        ASSERT_TRUE(world.SetVariable("r", 529, c.lost));
        ASSERT_TRUE(world.SetGlobal(227, c.flag227));
        ASSERT_TRUE(world.SetVariable("r", 477, c.flag477));
        Draw("r");
        EXPECT_EQ(world.ShowVariable("r", 83), c.text) << c.have << " " << c.lost;
        EXPECT_EQ(Lines("draw text "), c.texts);
    }
    // Nine stripes, then the band from H - 39 to Y + H - 50 (11 high).
    EXPECT_EQ(world.ShowVariable("r", 46), "int 9");
    EXPECT_EQ(Lines("draw rect_colored 0 670 1280 11"), 1);
    // The silhouettes run rightwards and wrap at W + 60 to -60.
    Self card = world.Named("r");
    {
        Tmp x = Element(Var(card, 183), 0u);
        SetInt(x, 1335);
    }
    Draw("r");
    Tmp x = Element(Var(card, 183), 0u);
    EXPECT_EQ(TestWorld::Show(x), "real -60");  // the create's stripe positions are reals
    // The closing fade ends in room 126.
    ASSERT_TRUE(world.SetVariable("r", 66, "0"));
    ASSERT_TRUE(world.SetVariable("r", 67, "1"));
    Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 151), "room 126");
    EXPECT_EQ(world.PendingRoom(), 126);
}

TEST_F(CardDraw, LevelControlBAimsFadesAndEnds) {
    Make("b", 98);
    ASSERT_TRUE(world.SetVariable("b", 7, "sprite 1"));
    ASSERT_TRUE(world.SetVariable("b", 238, "0"));
    ASSERT_TRUE(world.SetVariable("b", 8, "sprite 1"));  // not a colour: left alone without the ring
    ASSERT_TRUE(world.SetGlobal(118, "5.0"));
    ASSERT_TRUE(world.SetVariable("b", 36, "7"));
    ASSERT_TRUE(world.SetGlobal(591, "12"));
    Draw("b");
    EXPECT_EQ(world.ShowGlobal(118), "real 5");  // no object 44
    EXPECT_EQ(world.ShowVariable("b", 36), "real 7");
    EXPECT_EQ(world.ShowVariable("b", 8), "sprite 1");
    EXPECT_EQ(Drawn(166).size(), 0u);
    // The head-up display ran: its score line.
    EXPECT_EQ(world.ShowVariable("b", 230), "string \"12T1474\"");
    EXPECT_EQ(world.ShowVariable("b", 64), "int 5");

    // Escape during the opening (at 60): by 10, the music silent each
    // frame, then the title music and room 1.
    world.Create("p", 44, 200, 100);
    ASSERT_TRUE(world.SetVariable("b", 64, "60"));
    ASSERT_TRUE(world.SetVariable("b", 67, "1"));
    ASSERT_TRUE(world.SetVariable("b", 185, "1"));
    for (int i = 0; i < 6; ++i) {
        Draw("b");
        EXPECT_EQ(Sounds().size(), 1u) << i;
    }
    EXPECT_EQ(world.ShowVariable("b", 64), "int 0");
    Draw("b");
    const std::vector<std::string> sounds = Sounds();
    ASSERT_GE(sounds.size(), 3u) << testing::PrintToString(sounds);
    EXPECT_EQ(sounds.front(), "stop music");
    EXPECT_EQ(sounds[1], "gain 0");
    EXPECT_EQ(sounds.back(), "music Music/Track01.ogg");
    EXPECT_EQ(world.ShowVariable("b", 67), "int 0");
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room.value), "room 1");
    EXPECT_DOUBLE_EQ(Real("b", 36), GlobalReal(118));  // on the aim point now

    // 'R': neither 151 nor 185, the room restarts.
    ASSERT_TRUE(world.EnterRoom(12));
    Make("b2", 98);
    ASSERT_TRUE(world.SetVariable("b2", 67, "1"));
    ASSERT_TRUE(world.SetVariable("b2", 151, "0"));
    ASSERT_TRUE(world.SetVariable("b2", 185, "0"));
    Draw("b2");
    EXPECT_EQ(world.PendingRoom(), 12);

    // Mask 26 in mask mode: no grain tiles, yet a new offset.
    ASSERT_TRUE(world.SetGlobal(58, "26"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    ASSERT_TRUE(world.SetVariable("b2", 134, "0"));
    world.QueueRandom({0.5});
    Draw("b2");
    EXPECT_EQ(Drawn(74).size(), 0u);
    EXPECT_EQ(world.ShowVariable("b2", 134), "real 16");
}

}  // namespace
