// The level control's overlay of the characters: which instances it draws,
// the glow, the layers and their sprites, the aim, the counters per drawing,
// the sequence-table refresh, the held item and mask of the player objects,
// and the move by the view's position and back.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include <algorithm>
#include <cmath>

#include "vgame/Scripts.h"
#include "vgame/SequenceEntries.h"
#include "vrt/Simulation.h"

namespace families {
namespace {

using namespace vgame;

// Writes through the element for view 0, so the built-in array itself changes.
void SetView0(ValueHandle& array, double v) {
    Tmp e = Element(*array.value, 0u);
    SetReal(e, v);
}

// Draws the overlay through the level instance and compares what was recorded: sprite shapes,
// trace lines and the variables the script changed on the figures. The set-up puts view 0 at the
// origin and the aim point at (500, 300), so a figure at the default (300, 300) aims at angle 0.
// Both records grow from drawing to drawing, so a test that counts entries has to start from a
// cleared record.
class Overlay : public vgame_test::ObjectsZeroWorld {
protected:
    Overlay() = default;
    // Lets a derived fixture change which object descends from which before the world is built.
    explicit Overlay(const std::vector<std::pair<int, int>>& parents) : ObjectsZeroWorld(parents) {}
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        for (int s : {75, 455, 737, 562, 1257, 1258, 561, 667, 162, 163, 237, 40})
            ASSERT_TRUE(world.DefineSprite(s, 16, 16, 8));
        // The name has to match the one Draw passes to CallScript.
        level = Make("level", 1, 20, 20);
        View(0, 0);
        // Global 118 holds the aim point's x and global 113 its y.
        ASSERT_TRUE(world.SetGlobal(118, "500.0"));
        ASSERT_TRUE(world.SetGlobal(113, "300.0"));
        world.TraceDraws(true);
        // Cleared last, so that nothing recorded during set-up is counted as part of a drawing.
        world.Trace().clear();
        world.SpriteShapes().clear();
    }
    // The built-in arrays are reached through a global accessor and not through the fixture, so
    // SetUp puts the view back to (0, 0) before every test.
    static void View(double x, double y) {
        SetView0(vrt::Builtins().view_xview, x);
        SetView0(vrt::Builtins().view_yview, y);
    }
    // A character of `object` marked for drawing, showing sprite 40.
    Self Figure(const std::string& name, int object, double x = 300, double y = 300, int sprite = 40) {
        Self s = Make(name, object, x, y, sprite);
        // This is the mark for drawing; the script compares it with one, as the flag cases below
        // show.
        SetInt(Var(s, vrt::kVarPersistent), 1);
        SetInt(Var(s, vrt::kVarImageXScale), 1);
        SetInt(Var(s, vrt::kVarImageYScale), 1);
        SetInt(Var(s, vrt::kVarImageAlpha), 1);
        SetInt(Var(s, 84), 1);
        StubTrace().clear();  // what its create recorded
        world.Trace().clear();
        return s;
    }
    // The player objects are drawn while an instance of object 67 is there
    // (not drawn itself). Objects 589 and 656 descend from object 44 too, so
    // they are then walked by that group as well.
    void PlayersShown(bool on = true) {
        // Calling it again with the same state does nothing, so loops can call it on each pass.
        // The counter gives every new instance a name of its own, and the pointer goes back to
        // null after the destroy so that a later call can make another.
        if (on && shown == nullptr) shown = Make("shown" + std::to_string(++made), 67, 900, 600);
        if (!on && shown != nullptr) {
            Destroy(shown);
            world.CountInstances(0);
            shown = nullptr;
        }
    }
    // A failed assertion here returns from this helper only, so the calling test carries on with
    // its own checks after reporting the script's error.
    void Draw() {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("level", "DrawLevelOverlay", {}, shown, error)) << error;
    }
    // Keeps the order of drawing, which the tests rely on: for a figure drawn once, index 0 is the
    // shadow and index 1 the layer itself.
    std::vector<TestWorld::SpriteShape> Drawn(int sprite) {
        std::vector<TestWorld::SpriteShape> out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes())
            if (s.sprite == sprite) out.push_back(s);
        return out;
    }
    long Lines(const std::string& prefix) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        return std::count_if(world.Trace().begin(), world.Trace().end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    double Real(Self s, int slot) { return Var(s, slot).ToReal(); }
    Self level = nullptr;
    Self shown = nullptr;
    int made = 0;
};

TEST_F(Overlay, CountersGoDownOncePerDrawing) {
    struct Case { const char* what; int object; };
    const Case kinds[] = {{"a player object", 53}, {"object 310", 310}, {"object 589", 589}};
    for (const Case& k : kinds) {
        SCOPED_TRACE(k.what);
        // Object 589 is tested with the players hidden, because the group of object 44 would
        // otherwise draw it a second time and lower its counters twice.
        PlayersShown(k.object != 589);
        Self a = Figure("a", k.object), b = Figure("b", k.object);
        SetInt(Var(a, 77), 10);
        SetInt(Var(a, 13), 2);
        SetInt(Var(b, 77), 3);
        // The flash drops by 3 while it is above 3: 10, 7, 4, 1, and then it stays at 1. The
        // cooldown drops by 1 and stops at 0.
        const double flash[] = {7, 4, 1, 1}, cooldown[] = {1, 0, 0, 0};
        for (int n = 0; n < 4; ++n) {
            Draw();
            EXPECT_EQ(Real(a, 77), flash[n]) << "drawing " << n + 1;
            EXPECT_EQ(Real(a, 13), cooldown[n]) << "drawing " << n + 1;
            EXPECT_EQ(Real(b, 77), 3) << "a flash of 3 is not changed";
        }
        Destroy(a);
        Destroy(b);
        world.CountInstances(0);
    }
}

TEST_F(Overlay, OnlyFlaggedInstancesAndThePlayersOnlyWhileShown) {
    Self player = Figure("player", 53), other = Figure("other", 589);
    SetInt(Var(player, 77), 10);
    SetInt(Var(other, 77), 10);
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "player", 1));
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "other", 1));
    Draw();  // neither object 0 nor 67: the players are skipped
    EXPECT_EQ(Real(player, 77), 10);
    for (Self f : {player, other}) EXPECT_EQ(vgame_test::SequenceEntries(f, 0, 1), "99,99");  // no refill
    // Drawn by its own group alone: 10 - 3 = 7, and its sequence table keeps the marks.
    EXPECT_EQ(Real(other, 77), 7);
    EXPECT_EQ(Lines("draw circle_colored"), 1);

    PlayersShown();
    struct Case { const char* flag; bool drawn; };
    // The flag has to equal one, as an integer or a real. Being nonzero is not enough, as 2 shows.
    const Case flags[] = {{"0", false}, {"2", false}, {"1.0", true}, {"1", true}};
    for (const Case& c : flags) {
        SCOPED_TRACE(c.flag);
        ASSERT_TRUE(world.SetVariable("player", vrt::kVarPersistent, c.flag));
        ASSERT_TRUE(world.SetVariable("other", vrt::kVarPersistent, c.flag));
        SetInt(Var(player, 77), 10);
        SetInt(Var(other, 77), 10);
        world.Trace().clear();
        Draw();
        EXPECT_EQ(Real(player, 77), c.drawn ? 7 : 10);
        // Object 589 descends from 44: drawn by both groups, counted down twice.
        EXPECT_EQ(Real(other, 77), c.drawn ? 4 : 10);
        // One circle for the player and two for object 589.
        EXPECT_EQ(Lines("draw circle_colored"), c.drawn ? 3 : 0);
    }
}

TEST_F(Overlay, GlowFlickersFromItsFlash) {
    struct Case { int flash; double random, radius; const char* grey; };
    // The radius is 48 plus the flash plus up to 6 at random: 48 + 0.999 x 6 = 53.994, and 48 + 10
    // + 3 = 61. The last case shows that the glow uses the flash before this drawing lowers it to
    // 7.
    const Case cases[] = {
        {0, 0.0, 48, "0.117647 0.117647 0.117647"},    // 30 / 255
        {0, 0.999, 53.994, "0.117647 0.117647 0.117647"},
        {10, 0.5, 61, "0.196078 0.196078 0.196078"},   // 50 / 255
    };
    Self s = Figure("s", 589, 120, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flash);
        SetInt(Var(s, 77), c.flash);
        world.QueueRandom({c.random});
        world.Trace().clear();
        Draw();
        char line[160];
        // The %g format drops trailing zeros, so a radius of 48 is written as 48.
        std::snprintf(line, sizeof line, "draw circle_colored 120 80 %g [%s 1] [0 0 0 1]", c.radius, c.grey);
        EXPECT_EQ(Lines(line), 1) << line;
        EXPECT_EQ(Lines("state view 0 target -1 blend additive"), 1);
    }
}

TEST_F(Overlay, LayersTheirSpritesAndAngles) {
    // The aim point (500, 300) lies due east of (300, 300): angle 0.
    struct Case { const char* what; int object, sprite; double choice; int lower; double angle; };
    // Variable 103 chooses between two lower layers, and the object and shown sprite decide which
    // pair applies: 2.25 gives 455 for a plain player but 737 for one showing 561.
    const Case cases[] = {
        {"player, plain", 53, 40, 0, 75, 0},
        {"player, second lower layer", 53, 40, 2.25, 455, 0},
        {"player showing 561", 53, 561, 2.25, 737, 0},
        {"player showing 667: straight up whatever the aim", 53, 667, 0, 75, 90},
        {"object 589", 589, 40, 0, 1257, 0},
        {"object 589, second lower layer", 589, 40, 2.25, 1258, 0},
        {"object 310", 310, 40, 0, 562, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayersShown(c.object != 589);
        Self s = Figure("s", c.object, 300, 300, c.sprite);
        SetReal(Var(s, 103), c.choice);
        // A start angle of 33 tells an aimed figure from one left alone: object 310 on sprite 40
        // keeps it.
        SetInt(Var(s, 43), 33);
        // The lower layer turns by variable 121, independently of the aim in variable 43.
        SetInt(Var(s, 121), 15);
        world.SpriteShapes().clear();
        Draw();
        EXPECT_EQ(Show(s, 166), "sprite " + std::to_string(c.lower));
        EXPECT_DOUBLE_EQ(Real(s, 43), c.angle);
        const auto lower = Drawn(c.lower), upper = Drawn(c.sprite);
        ASSERT_EQ(lower.size(), 2u);  // shadow, layer
        ASSERT_EQ(upper.size(), 2u);
        // The shadow lies one pixel to the right at half opacity.
        EXPECT_EQ(lower[0].x, 301);
        EXPECT_FLOAT_EQ(lower[0].alpha, 0.5f);
        EXPECT_EQ(lower[1].x, 300);
        // Adding a full turn before taking the remainder makes -5 and 355 compare as the same
        // angle.
        EXPECT_NEAR(std::fmod(lower[1].angle + 360, 360), 15, 1e-4);
        EXPECT_NEAR(std::fmod(upper[1].angle + 360, 360), c.angle, 1e-4);
        Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Overlay, TheUpperShadowKeepsTheLastAngleWhereTheAimComesAfterIt) {
    struct Case { const char* what; int object, sprite; double shadow; };
    const Case cases[] = {
        {"object 589", 589, 40, 33},
        {"object 310 showing 561", 310, 561, 33},
        {"a player object: aimed first", 53, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayersShown(c.object != 589);
        Self s = Figure("s", c.object, 300, 300, c.sprite);
        // A leftover angle of 33 differs from the aimed 0, so the shadow's angle shows whether it
        // was drawn before or after the aiming.
        SetInt(Var(s, 43), 33);
        world.SpriteShapes().clear();
        Draw();
        const auto upper = Drawn(c.sprite);
        ASSERT_EQ(upper.size(), 2u);
        EXPECT_NEAR(std::fmod(upper[0].angle + 360, 360), c.shadow, 1e-4);
        EXPECT_NEAR(std::fmod(upper[1].angle + 360, 360), 0, 1e-4);
        Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Overlay, ViewRelativeDrawingAndTheWayBack) {
    View(100.1, 200.3);
    struct Case { const char* what; int object; bool shifted; };
    const Case cases[] = {{"player object", 53, true}, {"object 589", 589, true}, {"object 310", 310, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayersShown(c.object != 589);
        // Object 310 has to show sprite 561 here, since on sprite 40 it is not aimed and the angle
        // check below would not hold.
        Self s = Figure("s", c.object, 400.5, 400.7, c.object == 310 ? 561 : 40);
        world.SpriteShapes().clear();
        Draw();
        // The position is moved by the view and moved back, so fractional coordinates may return
        // with a small rounding difference.
        EXPECT_NEAR(Real(s, vrt::kVarX), 400.5, 1e-4);
        EXPECT_NEAR(Real(s, vrt::kVarY), 400.7, 1e-4);
        const auto upper = Drawn(c.object == 310 ? 561 : 40);
        ASSERT_EQ(upper.size(), 2u);
        // Shifted figures are drawn at 400.5 - 100.1 = 300.4 and 400.7 - 200.3 = 200.4.
        EXPECT_NEAR(upper[1].x, c.shifted ? 300.4 : 400.5, 1e-4);
        EXPECT_NEAR(upper[1].y, c.shifted ? 200.4 : 400.7, 1e-4);
        // Aimed from the room position, not the drawn one.
        const double expected = std::atan2(400.7 - 300, 500 - 400.5) * 180 / M_PI;
        // The y difference is figure minus aim because y grows downwards: 100.7 over 99.5 gives
        // about 45.3 degrees. Aiming from the drawn position would give about -26.5.
        EXPECT_NEAR(Real(s, 43), expected, 1e-6);
        Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Overlay, SequenceTablesFollowTheSprite) {
    PlayersShown();
    Self s = Figure("s", 53);
    SetInt(Var(s, 87), 0);
    // Entries 0-2 after the drawing, marked 99 before it: sprite 40 writes
    // two entries, sprite 561 (no row) the default row; a mark kept means no
    // refill.
    struct Step { int sprite; const char* tables; const char* unchanged; };
    const char* const kept = "99,99 99,99 99,99";
    // 87 is cleared before each drawing: only an unchanged sprite sets it.
    const Step steps[] = {{40, "0,-1 0,0 99,99", "int 0"}, {40, kept, "int 1"}, {40, kept, "int 1"},
                          {561, "0,0 0,-1 0,-1", "int 0"}, {561, kept, "int 1"}};
    for (const Step& st : steps) {
        world.SetVariable("s", vrt::kVarSpriteIndex, "sprite " + std::to_string(st.sprite));
        SetInt(Var(s, 87), 0);
        ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "s", 3));
        Draw();
        EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 3), st.tables);
        EXPECT_EQ(Show(s, 87), st.unchanged);
        // Variable 226 remembers the sprite of the last drawing, against which the next one is
        // compared.
        EXPECT_EQ(Show(s, 226), "sprite " + std::to_string(st.sprite));
    }
}

TEST_F(Overlay, EveryGroupThatHoldsAnInstanceDrawsIt) {
    // Each group walks its object and the objects descending from it: 656
    // descends from 589, and both from 44.
    struct Case { const char* what; int object; bool players; int drawings; };
    // Object 656 is drawn by its own group and that of 589, and by that of 44 once the players are
    // shown, which makes 3.
    const Case cases[] = {
        {"object 589, players hidden", 589, false, 1},
        {"object 589, players shown", 589, true, 2},
        {"object 656, players hidden", 656, false, 2},
        {"object 656, players shown", 656, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayersShown(c.players);
        Self s = Figure("s", c.object);
        // High enough that no pass reaches the limit: three passes leave 30 - 9 = 21, still above
        // 3.
        SetInt(Var(s, 77), 30);
        Draw();
        EXPECT_EQ(Real(s, 77), 30 - 3 * c.drawings);
        EXPECT_EQ(Lines("draw circle_colored"), c.drawings);
        Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(Overlay, HeldItemAndMaskOfThePlayerObjects) {
    PlayersShown();
    struct Case { const char* what; int sprite, mask; size_t items, masks; };
    const Case cases[] = {
        {"plain", 40, 0, 0, 0},
        {"showing 162: the held item", 162, 0, 2, 0},
        {"mask flag set", 40, 1, 0, 2},
        {"both", 162, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self s = Figure("s", 53, 300, 300, c.sprite);
        SetInt(Var(s, 72), c.mask);
        SetReal(Var(s, 84), 0.5);
        SetReal(Var(s, vrt::kVarImageIndex), 2);
        // The index matches the frame set above, and the value matches the ten pixels behind the
        // figure checked below.
        ASSERT_TRUE(world.SetElement("s", 189, 2, "10"));
        world.SpriteShapes().clear();
        Draw();
        const auto items = Drawn(163);
        EXPECT_EQ(items.size(), c.items);
        EXPECT_EQ(Drawn(237).size(), c.masks);
        // Showing sprite 162 sets variable 84 to 1; with any other sprite here the 0.5 stays.
        EXPECT_EQ(Real(s, 84), c.sprite == 162 ? 1 : 0.5);
        // Guards the indexing, since cases without a held item record no such shapes.
        if (items.size() == 2) {
            // Facing east (angle 0): 10 pixels behind, 8 to the right (down).
            EXPECT_NEAR(items[1].x, 290, 1e-4);
            EXPECT_NEAR(items[1].y, 308, 1e-4);
            EXPECT_NEAR(items[0].x, 291, 1e-4);
            EXPECT_NEAR(items[0].y, 309, 1e-4);
            EXPECT_NEAR(std::fmod(items[0].angle + 360, 360), 355, 1e-6);  // (2 - 3) x 5
            // The cosine of 90 degrees is zero up to rounding, so the item itself is expected at
            // angle 0 while its shadow is at 355.
            EXPECT_NEAR(items[1].angle, 20 * std::cos(90 * M_PI / 180), 1e-2);
            EXPECT_FLOAT_EQ(items[0].alpha, 0.5f);
        }
        Destroy(s);
        world.CountInstances(0);
    }
}

// A world where object 656 stands apart from 44 and 589, as a content pack's
// records may put it, so that only its own group draws it.
class OwnGroupOverlay : public Overlay {
protected:
    // Object 656 becomes a child of object 1 here.
    OwnGroupOverlay() : Overlay({{656, 1}}) {}
};

TEST_F(OwnGroupOverlay, Object656IsAimedOnlyByItsFlag) {
    struct Case { const char* flag; double angle; };
    const Case cases[] = {{"0", 33}, {"2", 33}, {"1.0", 0}, {"1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Self s = Figure("s", 656, 300, 300);
        // Set as text so that "1" and "1.0" reach the script as different kinds of number.
        ASSERT_TRUE(world.SetVariable("s", 290, c.flag));
        SetInt(Var(s, 43), 33);
        SetInt(Var(s, 77), 10);
        Draw();
        EXPECT_DOUBLE_EQ(Real(s, 43), c.angle);
        // A single pass of 3, whatever the flag: it governs the aiming, not the drawing. With the
        // usual parents two groups would leave 4.
        EXPECT_EQ(Real(s, 77), 7);
        EXPECT_EQ(Show(s, 166), "sprite 1257");
        Destroy(s);
        world.CountInstances(0);
    }
}

}  // namespace
}  // namespace families
