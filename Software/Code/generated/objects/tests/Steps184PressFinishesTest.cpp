// The press-driven finishing moves of objects 202 and 204: the ending needs
// the body's final frame and the strike at rest in one step; then the player
// character (its sprite by the move), the splat 11 ahead, the corpse and the
// kill booked.
#include "Objects182World.h"

namespace vgame::handlers {
// Declared here so that a test can run one step directly; the calls below pass the move itself as
// both self and other.
void Object202_Step(Self self, Self other);
void Object204_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PressFinishes : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        // Twenty frames leave room for the corpse frames checked below: 15 for object 202's sprite
        // 423 and 11 for object 204's sprite 648.
        for (int sprite : {422, 423, 648}) ASSERT_TRUE(world.DefineSprite(sprite, 32, 32, 20));
        Fresh(19, 0);
        // The new player is expected to carry these two values in its own variables 72 and 58,
        // read back as "int 1 int 3".
        Fresh(72, 1);
        Fresh(58, 3);
    }
    // Makes a finishing move at (400, 300) under a new name, facing angle 0, so that a distance
    // ahead simply adds to x. The body's frame goes to variable 101 and the strike's frame to the
    // image index; the ending reads the two separately.
    Self Move(int object, int body, double frame, const std::string& sprite = "sprite 1400") {
        const std::string name = Next("move");
        Self m = world.Create(name, object, 400, 300);
        // ASSERT macros return without a value, so a helper that returns an instance has to use
        // EXPECT.
        EXPECT_NE(m, nullptr);
        EXPECT_TRUE(world.SetVariable(name, 7, sprite));
        SetInt(Var(m, 101), body);
        SetReal(Var(m, vrt::kVarImageIndex), frame);
        SetReal(Var(m, vrt::kVarImageAngle), 0.0);
        // The new player is expected to hold this 6 in its variable 43.
        SetInt(Var(m, 150), 6);
        return m;
    }
};

TEST_F(PressFinishes, TheEndingNeedsTheFinalFrameAtRest) {
    struct Case {
        int object, body;
        double frame;
        bool ends;
    };
    // For both objects, one condition fails at a time before both hold. Object 202 at body 15 with
    // the strike on frame 3 goes on, as does body 14 on frame 0; only 15 with 0 ends it. Object
    // 204's final body frame is 11.
    const Case cases[] = {{202, 15, 3, false}, {202, 14, 0, false}, {202, 15, 0, true},
                          {204, 11, 2, false}, {204, 10, 0, false}, {204, 11, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at body " + std::to_string(c.body));
        Clear({0, 12, 16, 24, c.object});
        Self m = Move(c.object, c.body, c.frame);
        (c.object == 202 ? Object202_Step : Object204_Step)(m, m);
        EXPECT_EQ(Count(Object<0>()), c.ends ? 1 : 0);
        EXPECT_EQ(world.CountInstances(c.object), c.ends ? 0 : 1);
    }
}

TEST_F(PressFinishes, TheEndsRemainsPlayerAndAward) {
    struct Case {
        int object;
        // The score is the sum of base and bonus: 200 + 1200 = 1400 for object 202, 600 + 400 =
        // 1000 for object 204.
        const char *popup, *score, *base, *bonus;
        const char *corpse, *frame, *player, *variant;  // 178 of 204's player: its create's
    };
    const Case cases[] = {
        {202, "+1400", "1400", "200", "1200", "sprite 423", "real 15", "sprite 162", "int 3"},
        {204, "+1000", "1000", "600", "400", "sprite 648", "real 11", "sprite 19", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Clear({0, 12, 16, 24, c.object});
        ZeroScore();
        FreshMessages();
        // Starts away from the expected 240, so that value can only come from the step.
        Fresh(576, 5);
        Self m = Move(c.object, c.object == 202 ? 15 : 11, 0, c.object == 204 ? "sprite 427" : "sprite 1400");
        // With sprite 422 here object 204 would leave a corpse of sprite 422, as the last test
        // shows, not the 648 expected in this one.
        Set(Var(m, 241), Sprite<1>());  // not sprite 422
        (c.object == 202 ? Object202_Step : Object204_Step)(m, m);
        ASSERT_EQ(Count(Object<16>()), 1);
        // 400 + 11 at angle 0. The count is asserted first because indexing an empty list would be
        // undefined.
        EXPECT_NEAR(X(All(Object<16>())[0]), 411, 0.05);
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), c.corpse);
        EXPECT_EQ(Show(corpse, vrt::kVarImageIndex), c.frame);
        ASSERT_EQ(Count(Object<0>()), 1);
        Self player = All(Object<0>())[0];
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), c.player);
        EXPECT_EQ(Show(player, 178), c.variant);
        EXPECT_EQ(Show(player, 43), "int 6");
        EXPECT_EQ(Show(player, 13), "int 10");
        EXPECT_EQ(Show(player, 72) + " " + Show(player, 58), "int 1 int 3");
        EXPECT_EQ(Global(30).ToReal(), -180);
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Show(popup, 83), std::string("string \"") + c.popup + "T1474\"");
        // 12 above the move's y of 300; the kill's own y, checked last, stays at 300.
        EXPECT_EQ(Y(popup), 288);
        EXPECT_EQ(Number(G(105)), c.score);
        EXPECT_EQ(Number(G(582)), c.base);
        EXPECT_EQ(Number(G(578)), c.bonus);
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        EXPECT_EQ(Number(KillY(0)), "300");
    }
}

TEST_F(PressFinishes, Object204sPlayerSpriteAndCorpseByItsSprites) {
    Self plain = world.Create("plain", 0, 0, 0);
    // The last case expects the sprite a player has straight from its creation, so it is read from
    // an untouched one. The string must outlive the table, which keeps only its c_str() pointer.
    const std::string created = Show(plain, vrt::kVarSpriteIndex);
    Clear({0});
    struct Case {
        const char *shown, *body, *player, *corpse;
    };
    // The player's sprite follows the sprite the move shows, while the corpse follows variable 241
    // alone: 422 gives 422, 1400 gives 648. Shown sprite 1400 has no player sprite of its own, so
    // the created one stays.
    const Case cases[] = {
        {"sprite 431", "sprite 1400", "sprite 15", "sprite 648"},
        {"sprite 1412", "sprite 422", "sprite 1411", "sprite 422"},
        {"sprite 644", "sprite 1400", "sprite 640", "sprite 648"},
        {"sprite 1400", "sprite 422", created.c_str(), "sprite 422"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Clear({0, 12, 16, 24, 204});
        Self m = Move(204, 11, 0, c.shown);
        ValueHandle body;
        ASSERT_TRUE(world.MakeValue(c.body, body));
        Set(Var(m, 241), *body.value);
        // Released only after Set has read through the handle, and before the assertions below,
        // which could leave the test early.
        vrt::ReleaseHandle(body);
        Object204_Step(m, m);
        ASSERT_EQ(Count(Object<0>()), 1);
        EXPECT_EQ(Show(All(Object<0>())[0], vrt::kVarSpriteIndex), c.player);
        EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), c.corpse);
    }
}

}  // namespace
}  // namespace vgame_test
