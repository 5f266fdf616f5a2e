// The menu screens: the animated backdrop's rows, the menu fade's levels,
// the options menu's row icons, beams and departures, the timed screen's
// countdown, silhouettes and departure.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;

class MenuScreenDraw : public Draw155World {
protected:
    Self Screen(const std::string& name, int object) {
        Self s = Make(name, object, 0, 0, "");
        for (int slot : {66, 67, 185, 273}) EXPECT_TRUE(world.SetVariable(name, slot, "0"));
        EXPECT_TRUE(world.SetVariable(name, 62, "0"));
        EXPECT_TRUE(world.SetVariable(name, 74, "0"));
        EXPECT_TRUE(world.SetVariable(name, 66, "180"));  // faded in
        return s;
    }
    std::string First(const std::string& prefix) {
        for (const std::string& l : world.Trace())
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
    int Sound(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : world.Trace()) n += l.rfind("sound " + prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(MenuScreenDraw, BackdropRowsAtPhaseZero) {
    // Phase -0.25 grows to 0: every X wave is its amplitude, every Y wave 0.
    struct Case {
        int object;
        const char* rectangle;  // the first gradient, corners and colours
    };
    const std::vector<Case> cases{
        // (The trace gives x, y, width, height.) A = fuchsia * 0.75,
        // B = M(yellow, maroon, 0.125) * 0.35; B on top; 44 and 43 left open.
        {176, "draw rect_colored 0 44 1280 633 [0.328211 0.30625 0 1] [0.328211 0.30625 0 1] [0.75 0 0.75 1] "
              "[0.75 0 0.75 1]"},
        // A = navy * 0.05 on top, B = purple / 2 + red * 0.1875 below.
        {293, "draw rect_colored 0 60 1280 600 [0 0 0.025098 1] [0 0 0.025098 1] [0.43848 0 0.25098 1]"},
        // A = yellow; B = M(white, M(fuchsia, aqua, 0.125), 0.75); 60 beyond every edge.
        {313, "draw rect_colored -60 -60 1400 840 [0.90625 0.34375 1 1] [0.90625 0.34375 1 1] [1 1 0 1] [1 1 0 1]"},
    };
    for (const Case& c : cases) {
        const std::string name = "b" + std::to_string(c.object);
        Screen(name, c.object);
        ASSERT_TRUE(world.SetVariable(name, 43, "-0.25"));
        Draw(name);
        EXPECT_EQ(First("draw rect_colored").substr(0, std::string(c.rectangle).size()), c.rectangle) << name;
        EXPECT_NEAR(Real(name, 43), 0, 1e-12);
    }
    // Object 313 draws nothing else and leaves no room or music behind.
    EXPECT_EQ(Lines("draw "), 1);
    EXPECT_EQ(world.PendingRoom(), -1);
}

TEST_F(MenuScreenDraw, MenuFadeLevels) {
    struct Case {
        const char *level, *phase;
        const char* after;
        bool rectangle;
    };
    for (const Case& c : std::vector<Case>{{"0", "0", "int 10", true},
                                          {"175", "0", "int 185", true},
                                          {"180", "0", "int 180", false},
                                          {"3", "1", "int -2", true},
                                          {"0", "1", "int 0", false}}) {
        const std::string name = std::string("f") + c.level + c.phase;
        Screen(name, 176);
        ASSERT_TRUE(world.SetVariable(name, 66, c.level));
        ASSERT_TRUE(world.SetVariable(name, 67, c.phase));
        ASSERT_TRUE(world.SetVariable(name, 185, "1"));  // leaving through `room`, no music
        Draw(name);
        EXPECT_EQ(world.ShowVariable(name, 66), c.after) << name;
        EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), c.rectangle ? 1 : 0) << name;
    }
    // A zero-size view still gets a 20 x 20 rectangle around its position.
    SetView0(draw::B().view_wview, 0);
    SetView0(draw::B().view_hview, 0);
    Screen("z", 176);
    ASSERT_TRUE(world.SetVariable("z", 66, "0"));
    Draw("z");
    EXPECT_EQ(Lines("draw rect_colored -10 -10 20 20"), 1);
}

TEST_F(MenuScreenDraw, OptionsRowIconsAndDepartures) {
    struct Case {
        const char* row;
        bool slotIcon;  // sprite 440, else the empty-row icon 1307
        bool flag;      // sprite 1088
        int room;       // where leaving goes
    };
    const std::vector<Case> cases{{"0", true, true, 18},     {"12", false, true, 18}, {"15", false, true, 18},
                                  {"16", true, false, 156}, {"19", false, false, 156}, {"20", false, false, 18}};
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(12));
        const std::string name = std::string("o") + c.row;
        Screen(name, 176);
        ASSERT_TRUE(world.SetVariable(name, 62, c.row));
        ASSERT_TRUE(world.SetVariable(name, 102, "7"));
        ASSERT_TRUE(world.SetVariable(name, 66, "0"));
        ASSERT_TRUE(world.SetVariable(name, 67, "1"));
        Draw(name);
        EXPECT_EQ(Drawn(440).size(), c.slotIcon ? 1u : 0u) << c.row;
        EXPECT_EQ(Drawn(1307).size(), c.slotIcon ? 0u : 1u) << c.row;
        EXPECT_EQ(Drawn(1088).size(), c.flag ? 1u : 0u) << c.row;
        if (!c.slotIcon) {
            EXPECT_EQ(world.ShowVariable(name, 102), "int 7") << c.row;
        }
        EXPECT_EQ(world.PendingRoom(), c.room) << c.row;
        EXPECT_EQ(Sound("stop"), 1) << c.row;
    }
    // Global 94 on room 116 wins; then the room of 486 with 273 set.
    ASSERT_TRUE(world.EnterRoom(12));
    Screen("g", 176);
    ASSERT_TRUE(world.SetVariable("g", 62, "16"));
    ASSERT_TRUE(world.SetVariable("g", 66, "0"));
    ASSERT_TRUE(world.SetVariable("g", 67, "1"));
    ASSERT_TRUE(world.SetVariable("g", 273, "1"));
    ASSERT_TRUE(world.SetVariable("g", 486, "room 13"));
    ASSERT_TRUE(world.SetGlobal(94, "room 116"));
    Draw("g");
    EXPECT_EQ(world.PendingRoom(), 116);
    ASSERT_TRUE(world.EnterRoom(12));
    Screen("h", 176);
    ASSERT_TRUE(world.SetGlobal(94, "0"));
    ASSERT_TRUE(world.SetVariable("h", 66, "0"));
    ASSERT_TRUE(world.SetVariable("h", 67, "1"));
    ASSERT_TRUE(world.SetVariable("h", 273, "1"));
    ASSERT_TRUE(world.SetVariable("h", 486, "room 13"));
    Draw("h");
    EXPECT_EQ(world.PendingRoom(), 13);
    // 185 set: room 1 through `room`, the music untouched.
    ASSERT_TRUE(world.EnterRoom(12));
    Screen("r", 176);
    ASSERT_TRUE(world.SetVariable("r", 66, "0"));
    ASSERT_TRUE(world.SetVariable("r", 67, "1"));
    ASSERT_TRUE(world.SetVariable("r", 185, "1"));
    Draw("r");
    EXPECT_EQ(world.PendingRoom(), 1);
    EXPECT_EQ(Sound(""), 0);
}

TEST_F(MenuScreenDraw, OptionsBeams) {
    Screen("m", 176);
    // The level select's create makes its pulses (object 61): they go, so
    // only the beam made here draws.
    WithValue(Object<61>().handle(), nullptr, [](Self pulse, Self) {
        Tmp me = InstanceRef(pulse);
        vrt::Builtin_instance_destroy(me.handle());
        return Flow::Next;
    });
    vrt::FlushPendingDestroys();
    Draw("m");
    EXPECT_EQ(Lines("draw sprite 161"), 0);
    Make("beam", 61, 0, 0, "");
    ASSERT_TRUE(world.SetVariable("beam", 64, "240"));
    Draw("m");
    auto beams = Drawn(161);
    ASSERT_EQ(beams.size(), 2u);
    // Half the view right of the centre plus 240, and the mirror 240 left of it.
    EXPECT_DOUBLE_EQ(beams[0].x, 640 + 240);
    EXPECT_DOUBLE_EQ(beams[1].x, (640 - 240) - 82);
    ASSERT_TRUE(world.SetVariable("beam", 64, "0"));
    Draw("m");
    EXPECT_EQ(Drawn(161).size(), 2u);
}

TEST_F(MenuScreenDraw, TimedScreenCountsDownScrollsAndLeaves) {
    Screen("t", 293);
    // The positions compared as numbers: the screen's create may leave them reals.
    auto at = [&](uint32_t k) {
        Tmp e = Element(Var(world.Named("t"), 183), k);
        return e->ToReal();
    };
    ASSERT_TRUE(world.SetVariable("t", 61, "2"));
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(world.SetElement("t", 183, k, std::to_string(k * 320)));
        ASSERT_TRUE(world.SetElement("t", 239, k, "1"));
    }
    ASSERT_TRUE(world.SetGlobal(165, "0"));
    Draw("t");
    EXPECT_EQ(world.ShowVariable("t", 61), "int 1");
    // Leftwards by 8; the first, at 0, is not yet past -60.
    EXPECT_EQ(at(0), -8);
    EXPECT_EQ(at(1), 312);
    Draw("t");
    Draw("t");  // the countdown is over: the fade out begins
    EXPECT_EQ(world.ShowVariable("t", 67), "int 1");
    EXPECT_EQ(world.ShowVariable("t", 66), "int 175");
    // Wrapping: at -60 or below to vw + 60 with a new frame.
    ASSERT_TRUE(world.SetElement("t", 183, 0, "-56"));
    world.QueueRandom({0.5});
    Draw("t");
    EXPECT_EQ(world.ShowElement("t", 183, 0), "real 1340");
    EXPECT_EQ(world.ShowElement("t", 239, 0), "int 3");
    // Rightwards while 165 is 1, wrapping at vw + 60 to -60.
    ASSERT_TRUE(world.SetGlobal(165, "1"));
    ASSERT_TRUE(world.SetElement("t", 183, 1, "1336"));
    Draw("t");
    EXPECT_EQ(at(1), -60);
    EXPECT_EQ(Sound("gain"), 1);  // the fade lowers the music while 165 is 1
    // The departure: room of global 760; 254 on room 111 raises 87 instead of music.
    ASSERT_TRUE(world.SetVariable("t", 66, "0"));
    ASSERT_TRUE(world.SetGlobal(760, "room 13"));
    ASSERT_TRUE(world.SetGlobal(114, "\"music.mp3\""));
    ASSERT_TRUE(world.SetGlobal(254, "room 111"));
    Draw("t");
    EXPECT_EQ(world.PendingRoom(), 13);
    EXPECT_EQ(world.ShowVariable("t", 87), "int 1");
    EXPECT_EQ(Sound("play"), 0);
}

}  // namespace
