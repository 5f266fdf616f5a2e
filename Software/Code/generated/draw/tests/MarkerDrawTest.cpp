// The marker draws: the queued marker and its underlay, the members' marker
// places, switches and phases, the flags set on other instances, the player
// figure's markers and aim, and the markers and pointers drawn at once.
#include <string>
#include <vector>

#include "Draw155World.h"

namespace {

using namespace drawtest;
using List = std::vector<std::string>;

class MarkerDraw : public Draw155World {
protected:
    Self Marker(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Self s = Make(name, object, 100, 100, sprite);
        for (int slot : {43, 63, 79, 85, 107}) EXPECT_TRUE(world.SetVariable(name, slot, "0"));
        EXPECT_TRUE(world.SetVariable(name, 36, "100"));
        EXPECT_TRUE(world.SetVariable(name, 37, "100"));
        EXPECT_TRUE(world.SetVariable(name, 10, "0"));
        return s;
    }
    void Underlays(const char* pad, const char* g600, const char* g627) {
        ASSERT_TRUE(world.SetGlobal(19, pad));
        ASSERT_TRUE(world.SetGlobal(600, g600));
        ASSERT_TRUE(world.SetGlobal(627, g627));
    }
};

TEST_F(MarkerDraw, QueuedMarkerGetsItsUnderlayInControllerPlay) {
    struct Case {
        int object;
        const char *pad, *g600, *g627;
        List queued;
    };
    const std::vector<Case> cases{
        // 328: above the wobbling sprite at phase 0 (y - 12 + 4), angle 0.
        {328, "0", "11", "0", {"184 frame 0 at 100 92"}},
        {328, "1", "11", "0", {"1477 frame 0 at 100 92", "184 frame 0 at 100 92"}},
        {328, "1", "3", "0", {"1479 frame 0 at 100 92", "184 frame 0 at 100 92"}},
        {328, "1", "3", "1", {"1482 frame 0 at 100 92", "184 frame 0 at 100 92"}},
        // 299 selects 1477 whatever global 600 holds; angle 180 is frame 2.
        {299, "1", "3", "0", {"1477 frame 2 at 100 95", "184 frame 0 at 100 95"}},
        {299, "1", "3", "1", {"1482 frame 2 at 100 95", "184 frame 0 at 100 95"}},
    };
    for (const Case& c : cases) {
        const std::string name = "q" + std::to_string(c.object) + c.pad + c.g600 + c.g627;
        Marker(name, c.object);
        Underlays(c.pad, c.g600, c.g627);
        Draw(name);
        EXPECT_EQ(Queued(), c.queued) << name;
        // Compared as a number: the marker's create may leave variable 43 a real.
        EXPECT_EQ(Var(world.Named(name), 43).ToReal(), c.object == 328 ? 4 : 8) << name;
    }
}

TEST_F(MarkerDraw, SwitchesAndPhases) {
    Underlays("0", "0", "0");
    // 215: the phase moves by 8 on every draw; the marker only while 63 is 2.
    Marker("s", 215);
    Draw("s");
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(world.ShowVariable("s", 85), "int 0");
    Make("p", 195);
    ASSERT_TRUE(world.SetVariable("s", 63, "2"));
    Draw("s");
    EXPECT_EQ(Sprites().at(0), "22 frame 0 at 100 100 colour 000000 alpha 0.5");  // shadow under the sprite
    EXPECT_EQ(world.ShowVariable("s", 85), "int 1");
    EXPECT_EQ(world.ShowVariable("s", 43), "int 16");
    // At phase 8: 20 left and lx(4, 8) back.
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].rfind("184 frame 0 at 83.96", 0), 0u) << queued[0];

    // 260 freezes while variable 79 is false: the wobble alone.
    Marker("w", 260);
    ASSERT_TRUE(world.SetVariable("w", 43, "180"));
    Draw("w");
    EXPECT_EQ(Sprites(), (List{"22 frame 0 at 100 100 colour 000000 alpha 0.5", "22 frame 0 at 98 98"}));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(world.ShowVariable("w", 43), "int 180");
    ASSERT_TRUE(world.SetVariable("w", 79, "1"));
    Draw("w");
    EXPECT_EQ(Drawn(1494).size(), 1u);
    EXPECT_EQ(Queued(), (List{"184 frame 0 at 100 116"}));  // 12 below, lx(4, 360) = 4
    EXPECT_EQ(world.ShowVariable("w", 43), "int 184");
}

TEST_F(MarkerDraw, TurnedMarkersOfTheInsetPairs) {
    Underlays("1", "0", "0");
    struct Case {
        int object;
        List queued;  // underlay, marker at distance 13 (phase 0)
    };
    for (const Case& c : std::vector<Case>{{271, {"1479 frame 0 at 100 87", "184 frame 0 at 100 87"}},
                                          {277, {"1479 frame 2 at 100 113", "184 frame 0 at 100 113"}},
                                          {283, {"1479 frame 3 at 113 100", "184 frame 0 at 113 100"}},
                                          {292, {"1479 frame 2 at 100 113", "184 frame 0 at 100 113"}}}) {
        const std::string name = "t" + std::to_string(c.object);
        Marker(name, c.object);
        Draw(name);
        EXPECT_EQ(Sprites(), (List{"22 frame 0 at 100 100 colour 000000 alpha 0.5", "22 frame 0 at 99 99"})) << name;
        List queued = Queued();
        ASSERT_EQ(queued.size(), 2u) << name;
        // Positions to the nearest unit (lengthdir's rounding).
        for (size_t i = 0; i < 2; ++i) {
            double x = 0, y = 0;
            int sprite = 0, frame = 0;
            std::sscanf(queued[i].c_str(), "%d frame %d at %lf %lf", &sprite, &frame, &x, &y);
            char text[64];
            std::snprintf(text, sizeof text, "%d frame %d at %.0f %.0f", sprite, frame, x, y);
            EXPECT_EQ(text, c.queued[i]) << name;
        }
        EXPECT_DOUBLE_EQ(Real(name, 43), 8) << name;
        ASSERT_TRUE(world.SetVariable(name, 107, "2"));
        Draw(name);
        EXPECT_TRUE(Queued().empty()) << name;
        EXPECT_DOUBLE_EQ(Real(name, 43), 8) << name;
    }
    // The marker takes the instance's blend and alpha.
    Marker("a", 271);
    ASSERT_TRUE(world.SetVariable("a", 9, "0.5"));
    Draw("a");
    EXPECT_NE(Queued().at(1).find("alpha 0.5"), std::string::npos);
}

TEST_F(MarkerDraw, FlagsOnOtherInstancesNeedAnInstanceOfObject67) {
    for (int object : {271, 277, 283, 292}) {
        for (bool player : {false, true}) {
            ASSERT_TRUE(world.EnterRoom(12));
            const std::string name = "f" + std::to_string(object);
            Marker(name, object);
            ASSERT_TRUE(world.SetVariable(name, 107, "1"));
            Make("l427", 427, 300, 300);
            Make("l428", 428, 300, 300);
            for (const char* l : {"l427", "l428"}) ASSERT_TRUE(world.SetVariable(l, 79, "0"));
            if (player) {
                Make("p", 67, 400, 400);
                ASSERT_TRUE(world.SetVariable("p", 85, "0"));
            }
            Draw(name);
            EXPECT_TRUE(Queued().empty());
            EXPECT_EQ(world.ShowVariable("l428", 79), player && object == 277 ? "int 1" : "int 0") << object;
            EXPECT_EQ(world.ShowVariable("l427", 79), player && object == 283 ? "int 1" : "int 0") << object;
            // A text box holds the flags back.
            if (player) {
                EXPECT_EQ(world.ShowVariable("p", 85), "int 1") << object;
                ASSERT_TRUE(world.SetVariable("p", 85, "0"));
                Make("box", 68, 0, 0);
                Draw(name);
                EXPECT_EQ(world.ShowVariable("p", 85), "int 0") << object;
            }
        }
    }
}

TEST_F(MarkerDraw, PlayerFigureMarksAndAims) {
    Underlays("0", "0", "0");
    ASSERT_TRUE(world.SetGlobal(43, "0"));
    ASSERT_TRUE(world.SetGlobal(609, "0"));
    Make("door", 11, 32, 352);
    Make("other", 11, 40, 352);
    Make("box", 329, 200, 200);
    ASSERT_TRUE(world.SetVariable("box", 36, "200"));  // its create event moves it
    ASSERT_TRUE(world.SetVariable("box", 33, "1"));
    Marker("me", 310, "sprite 561");
    ASSERT_TRUE(world.SetVariable("me", 77, "5"));
    ASSERT_TRUE(world.SetVariable("me", 43, "45"));
    ASSERT_TRUE(world.SetVariable("me", 84, "1"));
    ASSERT_TRUE(world.SetGlobal(118, "100"));
    ASSERT_TRUE(world.SetGlobal(113, "200"));
    world.QueueRandom({0});
    Draw("me");
    // The glow: radius from 53, blue 40; the boost is 2 afterwards.
    EXPECT_EQ(Lines("draw circle_colored 100 100 53 [0 0 0.156863 1] [0 0 0 1]"), 1);
    EXPECT_EQ(world.ShowVariable("me", 77), "int 2");
    EXPECT_EQ(world.ShowVariable("me", 166), "sprite 562");
    // The shadow turned by the aim from before, the body by the new one (down: 270).
    auto body = Drawn(561);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_NEAR(Turn(body[0].angle), 45, 1e-4);
    EXPECT_NEAR(Turn(body[1].angle), 270, 1e-4);
    EXPECT_EQ(Drawn(562).size(), 2u);
    // Markers: 12 right (+3) of the door at (32, 352), 12 left (+3) of the box.
    EXPECT_EQ(Queued(), (List{"184 frame 0 at 47 368", "184 frame 0 at 191 216"}));
    // With global 609 set the box is not marked; a boost of 3 stays.
    ASSERT_TRUE(world.SetGlobal(609, "1"));
    ASSERT_TRUE(world.SetVariable("me", 77, "3"));
    ASSERT_TRUE(world.SetVariable("me", 7, "sprite 22"));
    Draw("me");
    EXPECT_EQ(Queued(), (List{"184 frame 0 at 47 368"}));
    EXPECT_EQ(world.ShowVariable("me", 77), "int 3");
    EXPECT_NEAR(Real("me", 43), 270, 1e-9);  // another sprite keeps the aim
}

TEST_F(MarkerDraw, InheritedDrawAndRoomGuard) {
    Underlays("0", "0", "0");
    Marker("i", 190);
    ASSERT_TRUE(world.SetVariable("i", 85, "1"));
    Draw("i");
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(world.ShowVariable("i", 43), "int 0");
    ASSERT_TRUE(world.EnterRoom(133));
    Marker("j", 190);
    ASSERT_TRUE(world.SetVariable("j", 85, "1"));
    Draw("j");
    EXPECT_EQ(Queued(), (List{"184 frame 0 at 112 83"}));
    EXPECT_EQ(world.ShowVariable("j", 43), "int 3");
    Make("hold", 595, 0, 0);
    Draw("j");
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(world.ShowVariable("j", 43), "int 3");
}

TEST_F(MarkerDraw, BaseMarkerHiddenByListedObjectsAndRoomSprites) {
    Marker("b", 164);
    Draw("b");
    EXPECT_EQ(Sprites().at(0), "349 frame 0 at 100 100");
    EXPECT_EQ(Drawn(184).size(), 1u);  // phase 0: on the position
    EXPECT_EQ(world.ShowVariable("b", 43), "int 8");
    Make("hide", 95, 0, 0);
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    Draw("b");
    EXPECT_EQ(Drawn(184).size(), 0u);
    EXPECT_EQ(world.ShowVariable("b", 43), "int 8");  // hidden: the phase waits
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    Draw("b");
    EXPECT_EQ(Drawn(184).size(), 1u);
    // Room 118: object 457 showing sprite 796 hides it.
    ASSERT_TRUE(world.EnterRoom(118));
    Marker("r", 164);
    Make("sign", 457, 0, 0, "sprite 796");
    Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 56), "int 0");
    EXPECT_EQ(Drawn(184).size(), 0u);
    ASSERT_TRUE(world.SetVariable("sign", 7, "sprite 22"));
    Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 56), "int 1");
    EXPECT_EQ(Drawn(184).size(), 1u);
}

TEST_F(MarkerDraw, PointersBySide) {
    struct Case {
        const char *sprite, *h, *v;
        List drawn;  // at phase 8 after the advance from 0: lx(3, 8), ly(3, 8) and lx(4, 8)
    };
    const std::vector<Case> cases{
        {"sprite 420", "-1", "1", {"420 frame 3 at 102.97 99.58"}},
        {"sprite 420", "0", "0", {"420 frame 0 at 100.00 100.00"}},
        {"sprite 22", "1", "-1", {"22 frame 0 at 103.96 100.00", "22 frame 0 at 100.00 103.96"}},
        {"sprite 22", "0", "0", {}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("p") + c.sprite + c.h + c.v;
        Marker(name, 170);
        ASSERT_TRUE(world.SetVariable(name, 50, c.sprite));
        ASSERT_TRUE(world.SetVariable(name, 74, c.h));
        ASSERT_TRUE(world.SetVariable(name, 91, c.v));
        Draw(name);
        List drawn;
        for (const auto& s : world.SpriteShapes()) {
            char text[64];
            std::snprintf(text, sizeof text, "%d frame %d at %.2f %.2f", s.sprite, s.frame, s.x, s.y);
            drawn.push_back(text);
        }
        EXPECT_EQ(drawn, c.drawn) << name;
    }
    auto turns = world.SpriteShapes();  // the last two-pointer case drew none; redo the pair
    Marker("two", 170);
    ASSERT_TRUE(world.SetVariable("two", 50, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("two", 74, "1"));
    ASSERT_TRUE(world.SetVariable("two", 91, "-1"));
    Draw("two");
    turns = world.SpriteShapes();
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(Turn(turns[0].angle), 90, 1e-4);
    EXPECT_NEAR(Turn(turns[1].angle), 180, 1e-4);
    // A player object present: nothing, the phase kept.
    Make("pl", 67, 500, 500);
    Draw("two");
    EXPECT_TRUE(world.SpriteShapes().empty());
    EXPECT_EQ(world.ShowVariable("two", 43), "int 8");
}

TEST_F(MarkerDraw, WobbleOverlayAndMarkerInTheirRoom) {
    Marker("o", 231);
    Draw("o");
    EXPECT_EQ(Sprites(), (List{"22 frame 0 at 100 100 colour 000000 alpha 0.5", "22 frame 0 at 100 100"}));
    EXPECT_EQ(world.ShowVariable("o", 43), "int 0");
    ASSERT_TRUE(world.EnterRoom(78));
    Marker("r", 231);
    Draw("r");
    EXPECT_EQ(Drawn(1500).size(), 1u);
    EXPECT_EQ(Sprites().back(), "184 frame 0 at 100 92");
    EXPECT_EQ(world.ShowVariable("r", 43), "int 4");
    ASSERT_TRUE(world.SetVariable("r", 28, "1"));
    Draw("r");
    EXPECT_EQ(Sprites(), (List{"22 frame 1 at 101 101 colour 000000 alpha 0.5", "22 frame 1 at 100 100"}));
    EXPECT_EQ(world.ShowVariable("r", 43), "int 8");
}

}  // namespace

namespace {

using namespace drawtest;

// Handlers run once per enabled view: with two views every per-draw counter
// moves twice a frame.
TEST_F(MarkerDraw, TwoViewsAdvanceTheCountersTwiceAFrame) {
    vrt::RoomRecord& room = world.DefineRoom(3);
    room.header.views[1] = room.header.views[0];
    room.header.views[1].visible = 1;
    ASSERT_TRUE(world.EnterRoom(3));
    Marker("s", 215);
    Make("l", 188, 100, 100);
    ASSERT_TRUE(world.SetVariable("l", 101, "0"));
    ASSERT_TRUE(world.SetVariable("l", 95, "9"));
    world.Frames(2);
    EXPECT_EQ(world.ShowVariable("s", 43), "int 32");  // 8 per draw, 2 views, 2 frames
    EXPECT_NEAR(Real("l", 101), 1, 1e-12);            // 0.25 per draw
}

}  // namespace
