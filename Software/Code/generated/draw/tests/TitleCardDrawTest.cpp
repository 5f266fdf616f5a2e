// The typed title card: nothing typed during the fade-in, the clicks and
// the space, the next line's first letter, the departures by room, and the
// vignette centred on the card.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;

class TitleCardDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        Make("t", 155, 640, 360, "");
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {123, "-1.0"}, {172, "1"}, {98, "0"}, {48, "1"}, {66, "0"}, {67, "0"}, {43, "0"}, {87, "0"}})
            ASSERT_TRUE(world.SetVariable("t", slot, value));
        ASSERT_TRUE(world.SetElement("t", 64, 0, "10"));
        for (uint32_t k = 1; k < 15; ++k) ASSERT_TRUE(world.SetElement("t", 64, k, "0"));
        Tmp first = Element(Global(601), 0u);
        SetText(first, U"A B");
        Tmp second = Element(Global(601), 1u);
        SetText(second, U"CD");
    }
    int Clicks() { return Lines("sound play 50"); }
};

TEST_F(TitleCardDraw, NothingTypedDuringTheFadeIn) {
    for (int k = 0; k < 17; ++k) {
        Draw("t");
        EXPECT_EQ(Lines("draw text_transformed"), 0);
    }
    EXPECT_NEAR(Real("t", 123), -1, 1e-12);
    Draw("t");
    EXPECT_EQ(world.ShowVariable("t", 66), "int 180");
}

TEST_F(TitleCardDraw, ClicksForLettersNotForTheSpace) {
    ASSERT_TRUE(world.SetVariable("t", 66, "180"));
    std::vector<int> clicks;
    for (int k = 1; k <= 31; ++k) {
        Draw("t");
        if (Clicks() > 0) clicks.push_back(k);
        if (k == 21) {
            EXPECT_EQ(world.ShowVariable("t", 87), "int 1");  // the space
        }
    }
    // From -1: the first letter on the 11th typing draw, the space (silent)
    // on the 21st, the third letter on the 30th.
    EXPECT_EQ(clicks, (std::vector<int>{11, 30}));
}

TEST_F(TitleCardDraw, NextLineShowsItsFirstLetterAtOnceAndTheCardLeaves) {
    // The first line complete and settled, faded: the next line from 0.
    ASSERT_TRUE(world.SetVariable("t", 66, "180"));
    ASSERT_TRUE(world.SetVariable("t", 123, "3.0"));
    ASSERT_TRUE(world.SetVariable("t", 48, "0"));
    ASSERT_TRUE(world.SetElement("t", 64, 0, "0"));
    Draw("t");
    EXPECT_EQ(world.ShowVariable("t", 98), "int 1");
    EXPECT_DOUBLE_EQ(Real("t", 123), 0);
    Draw("t");  // 0.1: the first letter drawn, shaking, without a click
    EXPECT_EQ(Clicks(), 0);
    EXPECT_GE(Lines("draw text_transformed"), 5 + 9);
    // After the last line: leaving, 36 fade-out draws, then the room.
    struct Case {
        const char* room;
        const char* track;  // "" none
        bool flag;
    };
    for (const Case& c : std::vector<Case>{{"room 151", "", true}, {"room 111", "Track21", true},
                                          {"room 13", "Track15", false}}) {
        ASSERT_TRUE(world.EnterRoom(12));
        Make("t", 155, 640, 360, "");
        ASSERT_TRUE(world.SetVariable("t", 67, "1"));
        ASSERT_TRUE(world.SetVariable("t", 66, "0"));
        ASSERT_TRUE(world.SetVariable("t", 87, "0"));
        ASSERT_TRUE(world.SetGlobal(254, c.room));
        Draw("t");
        EXPECT_EQ(world.PendingRoom(), std::stoi(std::string(c.room).substr(5))) << c.room;
        bool played = false;
        for (const std::string& l : world.Trace()) played |= l.rfind("sound music", 0) == 0;
        EXPECT_EQ(played, *c.track != 0) << c.room;
        if (*c.track != 0) {
            bool named = false;
            for (const std::string& l : world.Trace()) named |= l.find(c.track) != std::string::npos;
            EXPECT_TRUE(named) << c.room;
        }
        EXPECT_EQ(world.ShowVariable("t", 87), c.flag ? "int 1" : "int 0") << c.room;
    }
}

TEST_F(TitleCardDraw, VignetteCentredOnTheCard) {
    ASSERT_TRUE(world.SetVariable("t", 36, "100"));
    ASSERT_TRUE(world.SetVariable("t", 37, "50"));
    Draw("t");
    EXPECT_EQ(Lines("draw circle_colored 100 50 "), 1);
}

}  // namespace
