// The glow sprite draws: the glow's boost and radius, the sprites under the
// body, the masks, the marker walks and the shake.
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vgame/SequenceEntries.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class GlowSpriteDraw : public Draw155World {
protected:
    Self Glowing(const std::string& name, int object, const std::string& sprite = "sprite 22") {
        Self s = Make(name, object, 100, 100, sprite);
        EXPECT_TRUE(world.SetVariable(name, 36, "100"));
        EXPECT_TRUE(world.SetVariable(name, 37, "100"));
        EXPECT_TRUE(world.SetVariable(name, 38, "0"));
        EXPECT_TRUE(world.SetVariable(name, 70, "0"));
        EXPECT_TRUE(world.SetVariable(name, 77, "0"));
        return s;
    }
};

TEST_F(GlowSpriteDraw, BoostIsLoweredBeforeTheGlowAndWidensIt) {
    struct Case {
        int object;
        bool boosted;
    };
    const std::vector<Case> cases{{165, false}, {167, false}, {168, false}, {169, false}, {203, false},
                                  {300, false}, {193, false}, {183, true},  {234, true},  {235, true},
                                  {236, true},  {237, true},  {238, true},  {239, true},  {240, true},
                                  {298, true},  {320, true},  {346, true}};
    for (const Case& c : cases) {
        for (const char* boost : {"0", "5"}) {
            const std::string name = "g" + std::to_string(c.object) + boost;
            Glowing(name, c.object);
            const double base = c.boosted && boost[0] == '5' ? 52 : 48;
            for (double f : {0.0, 0.9999}) {
                ASSERT_TRUE(world.SetVariable(name, 77, boost));
                world.QueueRandom({f});
                Draw(name);
                EXPECT_GE(CircleRadius(), base) << c.object << " boost " << boost;
                EXPECT_LT(CircleRadius(), base + 6) << c.object << " boost " << boost;
                EXPECT_EQ(Lines("draw circle_colored 100 100 "), 1) << c.object;
            }
            const char* after = c.boosted && boost[0] == '5' ? "int 4" : boost[0] == '5' ? "int 5" : "int 0";
            EXPECT_EQ(world.ShowVariable(name, 77), after) << c.object;
        }
    }
    // No sprite: the light is still drawn, the sprite draws nothing.
    Glowing("n", 165, "");
    ASSERT_TRUE(world.SetVariable("n", 7, "-1"));
    Draw("n");
    EXPECT_EQ(Lines("draw circle_colored 100 100 "), 1);
    EXPECT_TRUE(Sprites().empty());
}

TEST_F(GlowSpriteDraw, SpritesUnderTheBodyAtTwiceItsFrame) {
    struct Case {
        int object;
        const char* sprite;  // the body
        int under;           // the sprite drawn under it, 0: none
        int frame;           // its frame with image_index 3
    };
    const std::vector<Case> cases{
        {234, "sprite 22", 277, 6},   {235, "sprite 22", 0, 0},    {236, "sprite 22", 277, 6},
        {237, "sprite 22", 277, 6},   {240, "sprite 22", 277, 6},  {298, "sprite 22", 598, 6},
        {320, "sprite 22", 277, 6},   {320, "sprite 559", 277, 0}, {183, "sprite 22", 1257, 6},
        {183, "sprite 385", 0, 0},    {193, "sprite 1434", 342, 6}, {193, "sprite 22", 0, 0},
        {165, "sprite 22", 0, 0}};
    for (const Case& c : cases) {
        const std::string name = "u" + std::to_string(c.object) + c.sprite;
        Glowing(name, c.object, c.sprite);
        ASSERT_TRUE(world.SetVariable(name, 28, "3"));
        ASSERT_TRUE(world.SetVariable(name, 38, "90"));
        Draw(name);
        std::vector<std::string> drawn = Sprites();
        const std::string body = std::string(c.sprite).substr(7);
        ASSERT_EQ(drawn.size(), c.under != 0 ? 4u : 2u) << name;
        if (c.under != 0) {
            EXPECT_EQ(drawn[0], std::to_string(c.under) + " frame " + std::to_string(c.frame) +
                                    " at 101 101 colour 000000 alpha 0.5")
                << name;
        }
        EXPECT_EQ(drawn.back(), body + " frame 3 at 100 100") << name;
        // Every pair turns with the motion.
        for (const auto& s : world.SpriteShapes()) EXPECT_NEAR(Turn(s.angle), 90, 1e-4) << name;
    }
    // Object 183 under sprite 385 raises its flag and never lowers it.
    EXPECT_EQ(world.ShowVariable("u183sprite 385", 87), "int 1");
    EXPECT_EQ(world.ShowVariable("u320sprite 559", 99), "int 0");
    EXPECT_EQ(world.ShowVariable("u320sprite 22", 99), "real 6");  // image_index is real
    // The turning actors keep a copy of their direction in variable 30.
    EXPECT_EQ(world.ShowVariable("u165sprite 22", 30), "real 90");
    EXPECT_EQ(world.ShowVariable("u234sprite 22", 30), "real 90");
}

TEST_F(GlowSpriteDraw, MasksFollowTheirSwitches) {
    struct Case {
        int object;
        const char* global72;
        const char* own72;
        bool mask;
    };
    for (const Case& c : std::vector<Case>{{169, "1", "0", true},
                                          {169, "2", "1", false},
                                          {203, "1", "0", false},
                                          {203, "0", "1", true},
                                          {300, "0", "0", true}}) {
        const std::string name = "k" + std::to_string(c.object) + c.global72 + c.own72;
        Glowing(name, c.object);
        ASSERT_TRUE(world.SetGlobal(72, c.global72));
        ASSERT_TRUE(world.SetVariable(name, 72, c.own72));
        ASSERT_TRUE(world.SetVariable(name, 43, "7"));
        world.Mouse(100, 200);
        world.Frames(1);
        Draw(name);
        EXPECT_EQ(MaskOverlays(), c.mask ? 1 : 0) << name;
        // 169 and 203 look at the pointer; 300 does not. The worn mask's
        // reset then sets variable 43 to image_angle. The finisher's step
        // (169) moves and tilts view 0, so the pointer's place in the room
        // is read back rather than taken as straight below (270).
        if (c.mask) {
            EXPECT_DOUBLE_EQ(Real(name, 43), Real(name, vrt::kVarImageAngle)) << name;
        } else if (c.object == 300) {
            EXPECT_EQ(world.ShowVariable(name, 43), "int 7");
        } else {
            // The steps of 169 and 203 move view 0 after themselves, so the
            // pointer lies elsewhere in the room: they still look straight at it.
            const double mx = vrt::Builtins().mouse_x.value->ToReal(), my = vrt::Builtins().mouse_y.value->ToReal();
            EXPECT_NEAR(Real(name, 43), vrt::Builtin_point_direction(Real(name, 36), Real(name, 37), mx, my), 1e-9)
                << name;
        }
    }
}

TEST_F(GlowSpriteDraw, MarkerWalksMarkEveryInstanceTheyAccept) {
    ASSERT_TRUE(world.DefineSprite(1, 16, 16, 8));
    Glowing("m", 183);
    Draw("m");
    EXPECT_TRUE(Drawn(184).empty());  // no instance of object 7: no marker
    Make("a", 7, 300, 200);
    Make("b", 7, 400, 200);
    ASSERT_TRUE(world.SetVariable("a", 43, "0"));
    ASSERT_TRUE(world.SetVariable("b", 43, "45"));
    ASSERT_TRUE(world.SetVariable("a", 28, "1"));
    ASSERT_TRUE(world.SetVariable("b", 28, "1.5"));
    Draw("m");
    auto markers = Drawn(184);
    ASSERT_EQ(markers.size(), 2u);
    // 8 above, bobbing by lx(4, twice the phase): +4 at 0, 0 at 45.
    EXPECT_DOUBLE_EQ(markers[0].x, 300);
    EXPECT_NEAR(markers[0].y, 196, 1e-9);
    EXPECT_NEAR(markers[1].y, 192, 1e-9);
    // 193: every instance of object 156, then object 7's at frame 1 or 6 only.
    Glowing("w", 193);
    Make("c", 156, 500, 100, "");
    ASSERT_TRUE(world.SetVariable("c", 43, "0"));
    Draw("w");
    markers = Drawn(184);

    ASSERT_EQ(markers.size(), 2u);
    EXPECT_DOUBLE_EQ(markers[0].x, 500);
    EXPECT_DOUBLE_EQ(markers[1].x, 300);  // "b" at frame 1.5 is skipped
}

TEST_F(GlowSpriteDraw, ShakeJittersBothDrawsAndDecays) {
    // No shake: the body lands exactly on (x + 1, y + 1) and (x, y).
    Glowing("s", 346);
    Draw("s");
    std::vector<std::string> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 4u);  // sprite 639 under the body, then the body
    EXPECT_EQ(drawn[0], "639 frame 0 at 101 101 colour 000000 alpha 0.5");
    EXPECT_EQ(drawn[2], "22 frame 0 at 101 101 colour 000000 alpha 0.5");
    EXPECT_EQ(drawn[3], "22 frame 0 at 100 100");
    // Shake 4 falls to 3.5; random parts below 1.75 taken glow, shadow y,
    // shadow x, sprite y, sprite x.
    ASSERT_TRUE(world.SetVariable("s", 70, "4"));
    world.QueueRandom({0, 0.5, 0, 1.0 / 7, 2.0 / 7});
    Draw("s");
    drawn = Sprites();
    EXPECT_EQ(drawn[2], "22 frame 0 at 97.5 98.375 colour 000000 alpha 0.5");
    EXPECT_EQ(drawn[3], "22 frame 0 at 97 96.75");
    // A shake of 0.25 goes below 0 once and stays there.
    ASSERT_TRUE(world.SetVariable("s", 70, "0.25"));
    Draw("s");
    Draw("s");
    EXPECT_EQ(world.ShowVariable("s", 70), "real -0.25");
}

}  // namespace

namespace {

using namespace drawtest;

class PlayerFigureAimDraw : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        ASSERT_TRUE(world.DefineSprite(75, 16, 16, 8));
        ASSERT_TRUE(world.DefineSprite(1486, 16, 16, 8));
        Make("p", 160, 100, 100);
        for (auto [slot, value] : std::vector<std::pair<int, const char*>>{
                 {36, "100"}, {37, "100"}, {35, "0"}, {43, "0"}, {77, "0"}, {88, "9"}, {343, "1.0"}, {72, "0"}})
            ASSERT_TRUE(world.SetVariable("p", slot, value));
    }
};

TEST_F(PlayerFigureAimDraw, PersistentDrawsNothingAndChangesNothing) {
    ASSERT_TRUE(world.SetVariable("p", 35, "1"));
    ASSERT_TRUE(world.SetVariable("p", 13, "4"));
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw("p");
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 1), "99,99");  // not refilled
    EXPECT_EQ(Calls("TurnAngleTowards"), 0);
    EXPECT_EQ(world.ShowVariable("p", 13), "int 4");
}

TEST_F(PlayerFigureAimDraw, AimTurnsTheBodyAndAnimatesTheAttachment) {
    // The turn asked for: from 0 towards the aim point straight above (90) by 6.
    ASSERT_TRUE(world.SetGlobal(118, "100"));
    ASSERT_TRUE(world.SetGlobal(113, "0"));
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 10));
    Draw("p");  // TurnAngleTowards(0, 90, 6) gives 6
    // Refilled for sprite 22, which has no row: the default row.
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 10), std::string(vgame_test::kDefaultSequenceRow) + " 99,99");
    EXPECT_EQ(world.ShowVariable("p", 524), "int 0");
    EXPECT_NEAR(Real("p", 343), 1.05, 1e-12);
    auto body = Drawn(22);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_NEAR(Turn(body[1].angle), 6, 1e-4);
    EXPECT_EQ(Drawn(75).size(), 4u);  // two shadows and two parts of the attachment
    // The aim holds still (already at the point straight above): 343 stays
    // and 87 is raised; the tables are not refilled.
    ASSERT_TRUE(world.SetVariable("p", 87, "0"));
    ASSERT_TRUE(world.SetVariable("p", 43, "90"));
    ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "p", 1));
    Draw("p");
    EXPECT_EQ(vgame_test::SequenceEntries(world.Named("p"), 0, 1), "99,99");
    EXPECT_NEAR(Real("p", 343), 1.05, 1e-12);
    EXPECT_EQ(world.ShowVariable("p", 87), "int 1");
    // The mask with 0 while variable 72 is 1.
    ASSERT_TRUE(world.SetVariable("p", 72, "1"));
    Draw("p");
    EXPECT_EQ(MaskOverlays(), 1);
}

TEST_F(PlayerFigureAimDraw, BoostReadBeforeItIsLowered) {
    ASSERT_TRUE(world.SetVariable("p", 77, "5"));
    world.QueueRandom({0});
    Draw("p");
    EXPECT_EQ(Lines("draw circle_colored 100 100 53 [0 0 0.156863 1] [0 0 0 1]"), 1);
    EXPECT_EQ(world.ShowVariable("p", 77), "int 2");
    ASSERT_TRUE(world.SetVariable("p", 77, "3"));
    Draw("p");
    EXPECT_EQ(world.ShowVariable("p", 77), "int 3");
}

TEST_F(GlowSpriteDraw, SecondSpriteFloatingSpriteAndShakingActor) {
    struct Case {
        const char* sprite;
        bool under;  // sprite 342 drawn under it
    };
    for (const Case& c : std::vector<Case>{{"sprite 343", false}, {"sprite 619", false}, {"sprite 22", true}}) {
        const std::string name = std::string("s") + c.sprite;
        Glowing(name, 162, c.sprite);
        ASSERT_TRUE(world.SetVariable(name, 87, "0"));
        Draw(name);
        EXPECT_EQ(Drawn(342).size(), c.under ? 2u : 0u) << c.sprite;
        EXPECT_EQ(world.ShowVariable(name, 87), c.under ? "int 0" : "int 1") << c.sprite;
    }
    // 156: the sprite floats along the diagonal under its overlay; +4 a draw.
    ASSERT_TRUE(world.DefineSprite(1486, 16, 16, 8));
    Glowing("f", 156);
    ASSERT_TRUE(world.SetVariable("f", 43, "180"));
    Draw("f");
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"22 frame 0 at 100 100 colour 000000 alpha 0.5",
                                                   "22 frame 0 at 98 98", "1486 frame 0 at 98 98 colour ffffff alpha 0"}));
    EXPECT_EQ(world.ShowVariable("f", 43), "real 184");  // its create's random(360) made it a real
    // 159: the shaking actor with sprite 277 under the body.
    Glowing("a", 159);
    Draw("a");
    EXPECT_EQ(Drawn(277).size(), 2u);
}

}  // namespace
