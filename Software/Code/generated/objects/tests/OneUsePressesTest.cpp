// Objects 241-301: the pictures' creates, the replaceable 260, the one-use
// presses 271, 277, 283 and 292, object 293's drops and tables, the
// decorations 296 and 297, the knock-down cycle of 298 and 299 and the
// figure 301's press.
#include "Objects182bWorld.h"
#include "vgame/SequenceEntries.h"

namespace vgame::handlers {
// Handlers declared here are called straight from a test, which then chooses self and other itself
// and may pass null for other. The presses of 260, 271, 277, 283 and 292 go through Fire instead,
// and need no declaration. These signatures must match the definitions, or the link fails.
void Object242_Create(Self self, Self other);
void Object244_Create(Self self, Self other);
void Object258_Create(Self self, Self other);
void Object260_Create(Self self, Self other);
void Object262_Create(Self self, Self other);
void Object278_Create(Self self, Self other);
void Object289_Create(Self self, Self other);
void Object292_Create(Self self, Self other);
void Object292_AnimationEnd(Self self, Self other);
void Object296_Create(Self self, Self other);
void Object297_Create(Self self, Self other);
void Object298_Collision29(Self self, Self other);
void Object298_AnimationEnd(Self self, Self other);
void Object299_AnimationEnd(Self self, Self other);
void Object301_Mouse53(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Sprite 5 is defined anew for each test, since gtest builds a fresh fixture each time. Its 200
// frames leave room for the largest frame expected below, 100 for object 262.
class OneUsePresses : public Objects182bWorld {
protected:
    void SetUp() override {
        Objects182bWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(5, 16, 16, 200));  // frames read back as set
    }
};

// Each create run again on an instance showing a sprite of 200 frames.
TEST_F(OneUsePresses, ThePicturesCreates) {
    // The draws are listed in the order the handler takes them; frame, angle and speed are the
    // values expected afterwards. An angle of 7 means that the handler leaves the angle alone,
    // because 7 is what the loop puts there first.
    struct Case {
        int object;
        void (*create)(Self, Self);
        std::vector<double> draws;
        double frame, angle, speed;
    };
    // The two rows of 278 show the range of its angle, -3 + 6 * draw: a draw of 0.0 gives -3 and
    // 0.999 gives 2.994.
    const std::vector<Case> cases = {
        {242, Object242_Create, {0.99}, 11, 7, 0},
        {244, Object244_Create, {0.8, 0.4}, 3, 7, 0},      // round(0.4) is 0: the frame kept
        {244, Object244_Create, {0.8, 0.5}, 0, 7, 0},      // round(0.5) is not 0: frame 0
        {258, Object258_Create, {0.5}, 2, 7, 0},
        {262, Object262_Create, {}, 100, 7, 0},
        {278, Object278_Create, {0.5, 0.0}, 6, -3, 0},
        {278, Object278_Create, {0.0, 0.999}, 0, 2.994, 0},
        {289, Object289_Create, {}, 0, 7, 0.2},
        {292, Object292_Create, {0.25}, 0, 7, 0.1},
        {260, Object260_Create, {0.25, 0.6}, 0, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Self s = Put(c.object, 100, 100, 5);
        // Frame and angle are set after Put, so nothing the creation left in them can pass for a
        // result of the handler. The speed is not reset.
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        SetInt(Var(s, vrt::kVarImageAngle), 7);
        // The scripted draws start only after Put, so that the creation cannot use up numbers
        // meant for the direct call.
        ScriptedRandom draws(c.draws);
        c.create(s, nullptr);
        EXPECT_EQ(N(s, vrt::kVarImageIndex), c.frame);
        EXPECT_NEAR(N(s, vrt::kVarImageAngle), c.angle, 1e-9);
        EXPECT_NEAR(N(s, vrt::kVarImageSpeed), c.speed, 1e-12);
        if (c.object == 242) {
            EXPECT_EQ(N(s, vrt::kVarImageAlpha), 0.5);
        }
        if (c.object == 289) {
            EXPECT_EQ(Show(s, 215), "int 0");
        }
        if (c.object == 292) {
            EXPECT_NEAR(N(s, 43), 90, 1e-9);
            EXPECT_EQ(Show(s, 107), "int 0");
            EXPECT_EQ(Show(s, 406), "int 0");
        }
        if (c.object == 260) {
            EXPECT_EQ(Show(s, 43), "int 45");
            EXPECT_EQ(Show(s, 267), "int 1");
            EXPECT_EQ(Show(s, 79), "int 0");
        }
    }
}

// The carrier 12 pixels from the object against the first carrier's
// variable 43: the object goes, an object 542 stands in its place.
TEST_F(OneUsePresses, TheReplaceable260) {
    // The object stands at x 500, so a carrierX of 476 is to its left and 524 to its right. The
    // facing has to point from the carrier to the object: 0 (right) from 476, 180 (left) from 524.
    struct Case {
        const char* name;
        double facing, carrierX;
        bool flag79, carrier;
        int button;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"facing 0: the carrier 12 to the left", 0, 476, true, true, kLeftPress, true},
        {"facing 180: 12 to the right", 180, 524, true, true, kRightPress, true},
        {"facing 0 but the carrier to the right", 0, 524, true, true, kRightPress, false},
        {"variable 79 still 0", 0, 476, false, true, kLeftPress, false},
        {"no carrier at all", 0, 476, true, false, kRightPress, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing all three objects lets the counts below be absolute, with nothing left over
        // from the case before.
        Clear({44, 260, 542});
        Fresh(680, 0);
        if (c.carrier) {
            Self carrier = Put(44, c.carrierX, 300);
            SetInt(Var(carrier, 43), static_cast<int>(c.facing));
        }
        Self s = Put(260, 500, 300);
        SetInt(Var(s, vrt::kVarImageAngle), 0);
        // Set after Put, because 260's create handler puts 0 into variable 79 and would undo it.
        SetInt(Var(s, 79), c.flag79 ? 1 : 0);
        // Played counts from the start of the world, so a case has to compare with the number
        // before its own press.
        const long nine = Played(9);
        ASSERT_TRUE(Fire(s, kMouse, c.button));
        EXPECT_EQ(CountOf(260), c.replaced ? 0 : 1);
        // This must be an ASSERT: front() below is undefined on an empty list.
        ASSERT_EQ(CountOf(542), c.replaced ? 1 : 0);
        EXPECT_EQ(G(680), c.replaced ? "int 1" : "int 0");
        EXPECT_EQ(Played(9) - nine, c.replaced ? 1 : 0);
        if (c.replaced) {
            Self made = Of(542).front();
            EXPECT_EQ(N(made, vrt::kVarX), 500);
            EXPECT_EQ(N(made, vrt::kVarY), 300);
        }
    }
}

// The use needs a figure 67 and a carrier 32 pixels away in the object's
// own direction (90, 270, 0, 270); it acts once.
TEST_F(OneUsePresses, TheOneUsePresses) {
    // dx and dy lead from the object to the carrier that makes the use possible. y grows
    // downwards, so direction 90 is (0, -32) and 270 is (0, 32).
    struct Case {
        int object;
        double dx, dy;
    };
    for (const Case& c : {Case{271, 0, -32}, Case{277, 0, 32}, Case{283, 32, 0}, Case{292, 0, 32}}) {
        SCOPED_TRACE(c.object);
        Clear({44, 67, 68, 271, 277, 283, 292});
        // The figure stands far from the object at (500, 300): it has to exist, not to be near.
        Put(67, 1100, 650);
        // Taken before the carriers beside the object are placed, so it is neither of them. Its
        // variable 85 starts at 1, which makes the 0 read after the press a change made by that
        // press.
        Self first = Of(44).front();
        SetInt(Var(first, 85), 1);
        Put(44, 500 + c.dx, 300 + c.dy);
        Self s = Put(c.object, 500, 300, 5);
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        // A carrier on the opposite side is no use.
        Self wrong = Put(44, 500 - c.dx, 300 - c.dy);
        (void)wrong;
        ASSERT_TRUE(Fire(s, kMouse, kLeftPress));
        EXPECT_EQ(N(s, vrt::kVarImageIndex), 1);
        EXPECT_EQ(Show(s, 107), "int 1");
        EXPECT_EQ(Show(first, 85), "int 0");
        EXPECT_EQ(CountOf(68), 1);
        // Used: a second press opens no second dialogue.
        Clear({68});
        // The dialogue is removed and the frame put back to 0 while variable 107 stays 1. If the
        // second press acted, the frame would be 1 again and a new object 68 would exist.
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        ASSERT_TRUE(Fire(s, kMouse, kRightPress));
        EXPECT_EQ(CountOf(68), 0);
        EXPECT_EQ(N(s, vrt::kVarImageIndex), 0);
    }
}

// Each case spoils one condition for object 271, whose direction is 90, and keeps the other. The
// good place for the carrier is y 268, 32 above the object at y 300.
TEST_F(OneUsePresses, TheUseIsRefused) {
    enum class Spoil { NoFigure, OppositeOnly, OwnPlace };
    for (Spoil spoil : {Spoil::NoFigure, Spoil::OppositeOnly, Spoil::OwnPlace}) {
        SCOPED_TRACE(static_cast<int>(spoil));
        Clear({44, 67, 68, 271});
        if (spoil != Spoil::NoFigure) Put(67, 1100, 650);
        // Without a figure the carrier still gets the good place, 268, so the missing figure alone
        // explains the refusal. 332 is the same distance on the wrong side, and 304 practically
        // the object's own place.
        Put(44, 500, spoil == Spoil::OppositeOnly ? 332 : (spoil == Spoil::OwnPlace ? 304 : 268));
        Self s = Put(271, 500, 300, 5);
        ASSERT_TRUE(Fire(s, kMouse, kRightPress));
        EXPECT_EQ(Show(s, 107), "int 0");
        EXPECT_EQ(CountOf(68), 0);
    }
}

TEST_F(OneUsePresses, TheSpriteChangeOf292) {
    // Only 1277 is exchanged, for 533. The row 533 shows that the new sprite is not changed again
    // at the next animation end, and 5 stands for a sprite the handler does not know.
    for (int sprite : {1277, 533, 5}) {
        SCOPED_TRACE(sprite);
        Self s = Put(292, 100, 100, sprite);
        Object292_AnimationEnd(s, nullptr);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite " + std::to_string(sprite == 1277 ? 533 : sprite));
    }
}

// Five drops along the view's top edge (object 97, or 139 while global 165
// is set; unset counts as 0) and the quarter-width table.
TEST_F(OneUsePresses, TheDropsOf293) {
    struct Case {
        const char* flag;
        double draw;
    };
    // Every draw the same (the drops' own creates draw too).
    for (const Case& c : {Case{"", 0.5}, Case{"0", 0.0}, Case{"1", 0.999}}) {
        SCOPED_TRACE(c.flag);
        Clear({97, 139, 293});
        if (*c.flag == 0) Unset(165);
        else ASSERT_TRUE(world.SetGlobal(165, c.flag));
        const bool plain = std::string(c.flag) != "1";
        // The list is far longer than the handler's own needs, because the creates of the five
        // drops take numbers from it too. It has to be in place before Create, which runs the
        // handler under test.
        ScriptedRandom draws(std::vector<double>(200, c.draw));
        const std::string name = Next("drops");
        // Created by name and not through Put, since ShowElement below looks up the array elements
        // by the instance's name.
        Self drops = world.Create(name, 293, 10, 10);
        ASSERT_NE(drops, nullptr);
        EXPECT_EQ(CountOf(97), plain ? 5 : 0);
        EXPECT_EQ(CountOf(139), plain ? 0 : 5);
        for (Self made : Of(plain ? 97 : 139)) {
            // All five drops share one x because every draw is equal: 0.5 gives 640 and 0.999
            // gives 1278.72, still inside the view.
            EXPECT_NEAR(N(made, vrt::kVarX), 1280 * c.draw, 1e-9);
            EXPECT_LT(N(made, vrt::kVarX), 1280);  // (y 0: the drops' own creates move on from there)
        }
        const char* widths[] = {"real 0", "real 320", "real 640", "real 960", "real 1280"};
        // The pick is 6 * draw cut to a whole number, so it runs from 0 to 5: 0.5 gives 3, 0.0
        // gives 0 and 0.999 (5.994) gives 5.
        const std::string pick = "int " + std::to_string(static_cast<int>(6 * c.draw));
        for (uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(world.ShowElement(name, 183, i), widths[i]) << i;
            EXPECT_EQ(world.ShowElement(name, 239, i), pick) << i;
        }
        EXPECT_EQ(Show(drops, 46), "int 5");
        EXPECT_EQ(Show(drops, 61), "int 240");
        EXPECT_NEAR(N(drops, 43), 360 * c.draw, 1e-9);
    }
}

TEST_F(OneUsePresses, TheDecorations) {
    // The create handlers switch to one of these sprites, so these need the nine frames, not
    // sprite 5. The expected frame is 9 * draw cut down: 0.999 gives 8 and 0.5 gives 4.
    for (int sprite = 537; sprite <= 540; ++sprite) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 9));
    struct Case {
        int object;
        void (*create)(Self, Self);
        double frameDraw, pick;
        int frame, sprite;
    };
    for (const Case& c : {Case{296, Object296_Create, 0.999, 0.2, 8, 538}, Case{296, Object296_Create, 0.0, 0.7, 0, 537},
                          Case{297, Object297_Create, 0.5, 0.2, 4, 540}, Case{297, Object297_Create, 0.5, 0.7, 4, 539}}) {
        SCOPED_TRACE(std::to_string(c.object) + " pick " + std::to_string(c.pick));
        Self s = Put(c.object, 100, 100, 5);
        // The order matters: the first draw picks the frame, the second the sprite. A second draw
        // of 0.2 gives 538 or 540, one of 0.7 gives 537 or 539.
        ScriptedRandom draws({c.frameDraw, c.pick});
        c.create(s, nullptr);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(N(s, vrt::kVarImageIndex), c.frame);
        EXPECT_EQ(N(s, vrt::kVarImageSpeed), 0.1);
    }
}

// The carrier at (200, 400) is level with the figures placed at (400, 400), so the direction from
// one to the other is exactly 0.
class KnockDown : public OneUsePresses {
protected:
    Self carrier = nullptr;
    void SetUp() override {
        OneUsePresses::SetUp();
        carrier = Put(44, 200, 400);
    }
    // The four variables get four different values after the creation, so that a value lost or
    // swapped on the way from the 298 to the 299 shows up.
    Self Figure(int sprite) {
        Self f = Put(298, 400, 400, sprite);
        SetInt(Var(f, 156), 123);
        SetInt(Var(f, 152), 456);
        SetInt(Var(f, 92), 7);
        SetInt(Var(f, 106), 8);
        return f;
    }
};

TEST_F(KnockDown, TheFiguresCreate) {
    // Here the draws must come before Put, because the creation itself is under test; a constant
    // 0.5 fixes whatever it draws.
    ScriptedRandom draws(std::vector<double>(50, 0.5));
    Self f = Put(298, 400, 400);
    EXPECT_EQ(Show(f, 13), "int 13");
    EXPECT_EQ(Show(f, 51), "int 0");
    EXPECT_EQ(Show(f, 49), "int 24");
    EXPECT_EQ(Show(f, 61), "int 5");
    EXPECT_EQ(Show(f, 63), "int 0");
    EXPECT_EQ(Number(Show(f, 97)), "15");
    EXPECT_EQ(Show(f, 88), "int 1");
    EXPECT_EQ(N(f, vrt::kVarDirection), 45);
    EXPECT_EQ(N(f, 127), 400);
    EXPECT_EQ(N(f, 195), 400);
    EXPECT_EQ(Var(f, 169).GetType(), vrt::kPath);
}

// Met by an item while a carrier exists: an object 299 slides away from the
// carrier; sprites 542 and 546 also drop an item, 544 (and any other) not.
TEST_F(KnockDown, AnItemKnocksTheFigureDown) {
    struct Case {
        int sprite;
        bool drops;
    };
    // The checks below read frame 1 on the 299 and frame 4 on the dropped item, which works only
    // if the sprites shown have enough frames to hold them.
    FramesKept({29, 299});
    for (const Case& c : {Case{542, true}, Case{546, true}, Case{544, false}, Case{5, false}}) {
        SCOPED_TRACE(c.sprite);
        Clear({298, 299, 29});
        Self f = Figure(c.sprite);
        Self item = Put(29, 404, 404);
        // A speed of 3 tells the item that was met from a dropped one, which gets 2 * 0.5 = 1
        // here.
        SetReal(Var(item, vrt::kVarSpeed), 3.0);
        const long thud = Played(12);
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        Object298_Collision29(f, item);
        EXPECT_EQ(Played(12) - thud, 1);
        EXPECT_EQ(CountOf(298), 0);
        ASSERT_EQ(CountOf(299), 1);
        Self down = Of(299).front();
        EXPECT_NEAR(Angle(down, vrt::kVarDirection), 0, 1e-9);  // from the carrier at (200, 400) through self
        EXPECT_NEAR(Angle(down, vrt::kVarImageAngle), 0, 1e-9);
        EXPECT_EQ(N(down, vrt::kVarSpeed), 2);
        EXPECT_EQ(N(down, vrt::kVarFriction), 0.1);
        EXPECT_EQ(Number(Show(down, 156)), "123");
        EXPECT_EQ(Number(Show(down, 152)), "456");
        EXPECT_EQ(Show(down, 92), "int 7");
        EXPECT_EQ(Show(down, 106), "int 8");
        EXPECT_EQ(Show(down, 43), "int 0");
        EXPECT_EQ(N(down, vrt::kVarImageIndex), 1);
        EXPECT_NEAR(N(down, 13), 160, 1e-9);
        // The item met is left alone; a dropped one holds 0 in variable 49 and moves below 2.
        EXPECT_EQ(N(item, vrt::kVarSpeed), 3);
        ASSERT_EQ(CountOf(29), c.drops ? 2 : 1);
        if (c.drops) {
            // Instances are listed in the order they were made, so the dropped item comes last,
            // after the one that was met. The ASSERT on the count above makes sure that it is
            // there.
            Self dropped = Of(29).back();
            EXPECT_EQ(N(dropped, vrt::kVarImageIndex), 4);
            EXPECT_EQ(Show(dropped, 49), "int 0");
            EXPECT_EQ(N(dropped, vrt::kVarSpeed), 1);
            EXPECT_EQ(N(dropped, vrt::kVarDirection), 180);
        }
    }
}

// Sprite 542 is one that drops an item when knocked down, so the single item left at the end also
// shows that the handler stopped before the drop.
TEST_F(KnockDown, NoCarrierNoKnockDown) {
    Clear({44});
    Self f = Figure(542);
    Self item = Put(29, 404, 404);
    const long thud = Played(12);
    Object298_Collision29(f, item);
    EXPECT_EQ(Played(12), thud);
    EXPECT_EQ(CountOf(298), 1);
    EXPECT_EQ(CountOf(299), 0);
    EXPECT_EQ(CountOf(29), 1);
}

TEST_F(KnockDown, TheFiguresAnimationEnd) {
    struct Case {
        int sprite;
        bool turns;
    };
    for (const Case& c : {Case{546, true}, Case{542, false}, Case{544, false}}) {
        SCOPED_TRACE(c.sprite);
        Self f = Figure(c.sprite);
        // Speed 0.3 and scale 1 are starting values that the turn must change, to 0 and -1, and
        // that the other sprites must keep.
        SetReal(Var(f, vrt::kVarImageSpeed), 0.3);
        SetReal(Var(f, vrt::kVarImageYScale), 1.0);
        Object298_AnimationEnd(f, nullptr);
        EXPECT_EQ(Show(f, 148), c.turns ? "int 1" : "int 0");
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.turns ? 542 : c.sprite));
        EXPECT_EQ(N(f, vrt::kVarImageSpeed), c.turns ? 0 : 0.3);
        EXPECT_EQ(N(f, vrt::kVarImageYScale), c.turns ? -1 : 1);
        // Once turned, a later end leaves the sprite and the scale alone.
        Object298_AnimationEnd(f, nullptr);
        // Flipping the scale a second time would bring it back to 1, so -1 shows that the turn
        // happened once.
        EXPECT_EQ(N(f, vrt::kVarImageYScale), c.turns ? -1 : 1);
    }
}

// The cycle: 298 (sprite 542) knocked down into a 299, back on its feet as a
// 298 with sprite 544, variable 63 = -1 and the first position, moved along
// the angle its own creation left (0), not the 299's; met again it drops nothing.
TEST_F(KnockDown, TheWholeCycle) {
    Self f = Figure(542);
    Self item = Put(29, 404, 404);
    Object298_Collision29(f, item);
    ASSERT_EQ(CountOf(299), 1);
    Self down = Of(299).front();
    // An angle of 90 differs from the 0 of the new 298, so the angle check below would notice if
    // the 299's angle were carried over.
    SetInt(Var(down, vrt::kVarImageAngle), 90);
    SetReal(Var(down, vrt::kVarX), 600.0);
    SetReal(Var(down, vrt::kVarY), 200.0);
    Object299_AnimationEnd(down, nullptr);
    EXPECT_EQ(CountOf(299), 0);
    ASSERT_EQ(CountOf(298), 1);
    Self up = Of(298).front();
    EXPECT_EQ(Show(up, 63), "int -1");
    EXPECT_EQ(Show(up, vrt::kVarSpriteIndex), "sprite 544");
    EXPECT_EQ(Number(Show(up, 30)), "-90");
    EXPECT_EQ(Number(Show(up, 156)), "123");
    EXPECT_EQ(Number(Show(up, 152)), "456");
    EXPECT_EQ(N(up, vrt::kVarImageAngle), 0);
    // (Its contact move needs a collision body, which the kit's world gives only to the
    // instances a test registers; the move is the runtime's move_contact_solid.)
    const int items = CountOf(29);
    // The same item serves again, since the first meeting left it in place. The figure now shows
    // sprite 544, so the item count must stay the same.
    Object298_Collision29(up, item);
    EXPECT_EQ(CountOf(29), items);
    ASSERT_EQ(CountOf(299), 1);
    // By now 123 has been handed on three times: from the 298 to a 299, to the new 298 and to a
    // second 299.
    EXPECT_EQ(Number(Show(Of(299).front(), 156)), "123");
}

// The figure gets sprite 5 so that frame 7, set by an accepted press, can be read back. Frame 0 is
// set after Put because a press is accepted on that frame only.
class Figure301 : public OneUsePresses {
protected:
    Self figure = nullptr;
    void SetUp() override {
        OneUsePresses::SetUp();
        StubTrace().clear();
        figure = Put(301, 400, 300, 5);
        SetInt(Var(figure, vrt::kVarImageAngle), 0);
        SetInt(Var(figure, vrt::kVarImageIndex), 0);
    }
};

TEST_F(Figure301, ItsCreate) {
    // Global 58 has to be set before Put, because the creation copies it into variable 58.
    Fresh(58, 6);
    StubTrace().clear();
    Self f = Put(301, 100, 100);
    EXPECT_EQ(Show(f, 95), "int 0");
    EXPECT_EQ(Show(f, 101), "int 0");
    EXPECT_EQ(Show(f, 49), "int 0");
    EXPECT_EQ(Show(f, 58), "int 6");
    EXPECT_EQ(Show(f, 154), "int 1");
    // Filled for sprite 381, which has no row: the default row, the rest
    // cleared.
    EXPECT_EQ(vgame_test::SequenceEntries(f, 0, 32), vgame_test::ClearedDefaultRow());
}

// The first accepted press: target 4, press count 1, frame 7, sounds 6 and
// 17, global 70 ending at 6 and eight object-13 pieces; the next is refused.
TEST_F(Figure301, TheFirstPressAndTheNext) {
    Fresh(70, 0);
    const long six = Played(6), seventeen = Played(17);
    // With every draw 0.0 the press makes a single shard, object 32: 1 + 0 is not greater than 1.
    ScriptedRandom draws(std::vector<double>(200, 0.0));
    Object301_Mouse53(figure, figure);
    EXPECT_EQ(Show(figure, 95), "int 4");
    EXPECT_EQ(Show(figure, 101), "int 1");
    EXPECT_EQ(N(figure, vrt::kVarImageIndex), 7);
    EXPECT_EQ(G(70), "int 6");
    EXPECT_EQ(CountOf(13), 8);
    EXPECT_EQ(CountOf(32), 1);
    EXPECT_EQ(Played(6) - six, 1);
    EXPECT_EQ(Played(17) - seventeen, 1);
    // Back on frame 0, the second press cannot be refused because of the frame; what the first
    // press left behind has to stop it.
    SetInt(Var(figure, vrt::kVarImageIndex), 0);
    Object301_Mouse53(figure, figure);
    EXPECT_EQ(Show(figure, 101), "int 1");
    EXPECT_EQ(CountOf(13), 8);
    EXPECT_EQ(Played(6) - six, 1);
}

// Each case breaks one condition: global 19 is 1 in the first, the frame is not 0 in the second.
// One figure serves both, because a refused press leaves variable 95 at 0 and makes no pieces.
TEST_F(Figure301, APressIsRefused) {
    struct Case {
        const char* name;
        int pad, frame;
    };
    for (const Case& c : {Case{"on the pad", 1, 0}, Case{"not on frame 0", 0, 3}}) {
        SCOPED_TRACE(c.name);
        Fresh(19, c.pad);
        Fresh(70, 0);
        SetInt(Var(figure, vrt::kVarImageIndex), c.frame);
        const long six = Played(6);
        Object301_Mouse53(figure, figure);
        EXPECT_EQ(Played(6), six);
        EXPECT_EQ(Show(figure, 95), "int 0");
        EXPECT_EQ(G(70), "int 0");
        EXPECT_EQ(CountOf(13), 0);
    }
}

// One shard always; after the n-th another only while 1 + random(3) > n.
TEST_F(Figure301, ItsShards) {
    struct Case {
        double draw;
        int shards;
    };
    // For a draw of 0.34 the limit is 1 + 1.02 = 2.02, which is above 1 and 2 but not 3, so three
    // shards come. For 0.99 it is 3.97, giving four, the most possible because random(3) stays
    // below 3.
    for (const Case& c : {Case{0.0, 1}, Case{0.2, 2}, Case{0.34, 3}, Case{0.5, 3}, Case{0.99, 4}}) {
        SCOPED_TRACE(c.draw);
        // This also removes the figure made in SetUp, so the member has to be given a new one
        // before it is used again.
        Clear({301, 32, 13});
        figure = Put(301, 400, 300, 5);
        SetInt(Var(figure, vrt::kVarImageIndex), 0);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object301_Mouse53(figure, figure);
        EXPECT_EQ(CountOf(32), c.shards);
    }
}

}  // namespace
}  // namespace vgame_test
