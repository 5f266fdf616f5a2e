// The small set pieces: the thrown body (63) with its bursts, rebounds and
// broken walls, the figures set up from their sequence tables (112, 169),
// the converter of the player figures (94), the piece falling into object
// 92 (93, 92) and the decoration creates (97, 139, 121, 156, 178).
#include "LevelFlowWorld.h"

#include <cmath>

#include "vgame/SequenceEntries.h"

namespace vgame::handlers {
// Checks the collision, mouse, animation and create handlers of small set pieces, mostly by
// placing two instances and calling the handler with them as self and other. No movement or
// collision search has to take place, so the partners may stand far apart. For the thrown body,
// its frame and the kind of object it meets decide between bursting, rebounding and breaking the
// wall. Results are read from the instances left, their variables and the sounds played, which are
// compared with an earlier count where sounds may have gone before. Scripted draws make random
// directions and speeds exact.
void Object63_Collision9(Self self, Self other);
void Object63_Collision21(Self self, Self other);
void Object63_Collision59(Self self, Self other);
void Object94_Mouse54(Self self, Self other);
void Object93_AnimationEnd(Self self, Self other);
void Object92_Collision8(Self self, Self other);
void Object92_Collision29(Self self, Self other);
void Object156_Create(Self self, Self other);
void Object178_Create(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class SetPieces : public LevelFlowWorld {
protected:
    // Names ObjectsZeroWorld's Make explicitly, so that this one runs whatever Make the nearer
    // base class offers.
    Self Body(const std::string& name, int object, double x, double y) { return ObjectsZeroWorld::Make(name, object, x, y); }
    // A thrown body at frame `frame` (a sprite with two frames keeps it).
    Self Thrown(const std::string& name, int frame, double speed) {
        Self b = Make(name, 63, 200, 200);
        EXPECT_TRUE(world.DefineSprite(1501, 16, 16, 2));
        EXPECT_TRUE(world.SetVariable(name, vrt::kVarSpriteIndex, "sprite 1501"));
        SetInt(Var(b, vrt::kVarImageIndex), frame);
        SetReal(Var(b, vrt::kVarSpeed), speed);
        return b;
    }
    std::vector<double> Directions(const ConstantRef& object) {
        std::vector<double> out;
        for (Self s : All(object)) out.push_back(Var(s, vrt::kVarDirection).ToReal());
        return out;
    }
};

TEST_F(SetPieces, ThrownBodyCreate) {
    // A draw below one half gives -1 in both variables, 126 and 84, any other gives 1. The same
    // draw scaled to a full turn gives 90 or 270 in variable 30.
    for (double draw : {0.25, 0.75}) {
        ScriptedRandom draws(std::vector<double>(10, draw));
        Self b = Make("b", 63, 100, 100);
        const char* sense = draw < 0.5 ? "int -1" : "int 1";
        EXPECT_EQ(Show(b, 126), sense);
        EXPECT_EQ(Show(b, 84), sense);
        EXPECT_DOUBLE_EQ(Var(b, 30).ToReal(), 360 * draw);
        EXPECT_DOUBLE_EQ(Var(b, vrt::kVarFriction).ToReal(), 0.1);
        EXPECT_EQ(Show(b, 281), "int 0");
    }
}

TEST_F(SetPieces, ThrownBodyBurstsAtFrame1) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int other;
    };
    // The last two rows share one handler, which serves several wall objects. Object 55 is the
    // telling one: a body at frame 0 breaks it, while one at frame 1 bursts and leaves it whole.
    const Case cases[] = {
        {"a wall of object 9", Object63_Collision9, 9},
        {"a swinging leaf", Object63_Collision21, 21},
        {"a wall that would break", Object63_Collision59, 55},
        {"an obstacle", Object63_Collision59, 38},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(k++);
        Self b = Thrown("b" + tag, 1, 4);
        Self o = Make("o" + tag, c.other, 300, 300);
        // The sound log runs through all cases, so each case looks only at what it has added.
        const long before = Played(22);
        c.handler(b, o);
        EXPECT_EQ(Instances(63), 0);
        EXPECT_EQ(Instances(762), 1);
        EXPECT_EQ(Played(22) - before, 1);
        EXPECT_EQ(Played(15), 0);
        EXPECT_EQ(Instances(54), 0);
        EXPECT_EQ(Instances(c.other), 1);
        // The burst's object 762 has to go before the next case, which again expects exactly one.
        for (Self s : All(Object<762>())) Destroy(s);
        Destroy(o);
        Instances(c.other);
    }
}

TEST_F(SetPieces, ThrownBodyReboundsAtFrame0) {
    Self b = Thrown("b", 0, 10);
    Self wall = Make("wall", 9, 300, 300);
    Object63_Collision9(b, wall);
    // A rebound keeps three tenths of the speed. The three in this test take it from 10 to 3, then
    // 0.9, then 0.27, each with one sound 15.
    EXPECT_NEAR(Var(b, vrt::kVarSpeed).ToReal(), 3, 1e-9);
    EXPECT_EQ(Show(b, 281), "int 1");
    EXPECT_EQ(Played(15), 1);
    Self leaf = Make("leaf", 21, 300, 300);
    Object63_Collision21(b, leaf);
    EXPECT_NEAR(Var(b, vrt::kVarSpeed).ToReal(), 0.9, 1e-9);
    Self rock = Make("rock", 39, 300, 300);
    Object63_Collision59(b, rock);
    EXPECT_NEAR(Var(b, vrt::kVarSpeed).ToReal(), 0.27, 1e-9);
    EXPECT_EQ(Played(15), 3);
    // Another member of the wall family at frame 0: nothing.
    Self other = Make("other", 60, 300, 300);
    Object63_Collision59(b, other);
    EXPECT_NEAR(Var(b, vrt::kVarSpeed).ToReal(), 0.27, 1e-9);
    EXPECT_EQ(Played(15), 3);
    EXPECT_EQ(Instances(63), 1);
}

TEST_F(SetPieces, ThrownBodyBreaksWalls) {
    struct Case {
        const char* name;
        int wall;
        double hspeed, vspeed;
        int sense;       // the wall's variable 93
        double around;   // the pieces' direction
        int rest;
        bool sound11;
    };
    // Directions are in degrees with 90 pointing up, while a positive vspeed moves down. A body
    // moving down therefore throws the pieces towards -90, and one without vertical speed throws
    // them up.
    const Case cases[] = {
        {"55, still vertically: thrown up", 55, 3, 0, 1, 90, 56, true},
        {"55, moving down: thrown down", 55, 0, 2, -1, -90, 56, true},
        {"57, moving right: thrown right", 57, 2, 0, -1, 0, 58, false},
        {"57, moving left: thrown left", 57, -2, 0, 1, 180, 58, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(k++);
        // The body starts with speed 0, and the two components written next give it its motion.
        Self b = Thrown("b" + tag, 0, 0);
        SetReal(Var(b, vrt::kVarHSpeed), c.hspeed);
        SetReal(Var(b, vrt::kVarVSpeed), c.vspeed);
        Self w = Make("w" + tag, c.wall, 400, 300);
        const long s22 = Played(22), s23 = Played(23), s11 = Played(11);
        ScriptedRandom draws(std::vector<double>(2000, 0.75));  // the pieces' own creates draw too
        Object63_Collision59(b, w);
        EXPECT_EQ(Show(w, 93), "int " + std::to_string(c.sense));
        std::vector<Self> pieces = All(Object<54>());
        ASSERT_EQ(pieces.size(), 24u);
        double lo = 1e9, hi = -1e9;
        for (Self p : pieces) {
            // The pieces are laid out along the wall: in x for object 55, in y for object 57. The
            // other coordinate stays that of the wall.
            const double along = c.wall == 55 ? X(p) - 400 : Y(p) - 300;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            EXPECT_DOUBLE_EQ(c.wall == 55 ? Y(p) : X(p), c.wall == 55 ? 300 : 400);
            // The difference is taken modulo a full turn, because -86 and 274 are the same
            // direction and either may be stored.
            EXPECT_DOUBLE_EQ(std::remainder(Var(p, vrt::kVarDirection).ToReal() - (c.around + 4), 360.0), 0);  // -8 + 16 x 0.75
            EXPECT_DOUBLE_EQ(Var(p, vrt::kVarSpeed).ToReal(), 3.75);
        }
        EXPECT_DOUBLE_EQ(lo, 0);
        // 24 pieces at a spacing of 1.5 put the last one at 23 x 1.5 = 34.5.
        EXPECT_DOUBLE_EQ(hi, 34.5);
        EXPECT_EQ(Instances(c.wall), 0);
        // The broken wall is replaced by its remains at the same x: object 56 for 55, object 58
        // for 57.
        std::vector<Self> rest = Of(c.rest);
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_EQ(X(rest[0]), 400);
        EXPECT_EQ(Played(22) - s22, 1);
        EXPECT_EQ(Played(23) - s23, 1);
        EXPECT_EQ(Played(11) - s11, c.sound11 ? 1 : 0);
        EXPECT_EQ(Instances(63), 1);  // the body passes on
        // Pieces, remains and body are removed, since the next case counts exactly 24 pieces and
        // one body again.
        for (Self s : All(Object<54>())) Destroy(s);
        for (Self s : rest) Destroy(s);
        Destroy(b);
        Instances(63);
    }
}

TEST_F(SetPieces, FiguresFromTheirSequenceTables) {
    StubTrace().clear();
    const long before = Played(15);
    Make("one", 169, 100, 100);
    // Global 70 is put back to 0 between the two creates, so that the 4 read next must come from
    // the second.
    ASSERT_TRUE(world.SetGlobal(70, "0"));
    Self two = Make("two", 169, 120, 100);
    EXPECT_EQ(G(70), "int 4");
    EXPECT_EQ(Played(15) - before, 2);
    EXPECT_EQ(Show(two, 344), "int 400");
    EXPECT_EQ(Show(two, 259), "int 200");
    // Cleared, then filled for its sprite (none with a row): the default row.
    EXPECT_EQ(vgame_test::SequenceEntries(two, 0, 32), vgame_test::ClearedDefaultRow());
    // The same reset shows the contrast: object 112 leaves the global at 0 and plays no sound 15.
    ASSERT_TRUE(world.SetGlobal(70, "0"));
    Self still = Make("still", 112, 100, 100);
    EXPECT_EQ(G(70), "int 0");
    EXPECT_EQ(Played(15) - before, 2);
    EXPECT_EQ(Number(Show(still, vrt::kVarImageSpeed)), "0");
    EXPECT_EQ(Show(still, 112), "int 0");
}

TEST_F(SetPieces, ConverterActsOnEveryFigureOnceOneTouches) {
    ItemsKeepTheirFrame();
    Self converter = Body("conv", 94, 200, 200);
    // No draws are scripted yet, so either sign is accepted.
    EXPECT_TRUE(Show(converter, 267) == "int 1" || Show(converter, 267) == "int -1");
    Self far = Body("far", 67, 900, 600);
    world.SetVariable("far", vrt::kVarSpriteIndex, "sprite 100");
    // A value to recognise: the item made from this figure must carry the 5 on.
    SetInt(Var(far, 49), 5);
    // Nothing touches: nothing happens.
    Object94_Mouse54(converter, converter);
    EXPECT_EQ(Instances(29), 0);
    EXPECT_EQ(Show(far, vrt::kVarSpriteIndex), "sprite 100");
    // This figure overlaps the converter and so sets it off, but its sprite is exempt and it
    // yields no item itself.
    Body("near", 43, 204, 204);
    world.SetVariable("near", vrt::kVarSpriteIndex, "sprite 133");  // exempt
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    StubTrace().clear();
    // One touching figure is enough for the converter to act on the others too, including the one
    // at 900, 600 that it never touches.
    Object94_Mouse54(converter, converter);
    std::vector<Self> items = All(Object<29>());
    ASSERT_EQ(items.size(), 1u);  // from the far figure only
    EXPECT_EQ(Show(items[0], 49), "int 5");
    EXPECT_DOUBLE_EQ(Var(items[0], vrt::kVarSpeed).ToReal(), 2.5);
    // Half of a full turn, from the draws of 0.5.
    EXPECT_DOUBLE_EQ(Var(items[0], vrt::kVarDirection).ToReal(), 180);
    EXPECT_EQ(Var(items[0], vrt::kVarImageIndex).ToReal(), 6);  // the item code of sprite 100
    for (Self p : All(Object<44>())) EXPECT_EQ(Show(p, vrt::kVarSpriteIndex), "sprite 364");
    std::vector<Self> texts = All(Object<174>());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Show(texts[0], 83).rfind("string \"", 0), 0u);
    EXPECT_EQ(G(69), "int 1");
    // The converter is used up, and an object 303 stands at its position.
    EXPECT_EQ(Instances(94), 0);
    std::vector<Self> marks = Of(303);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(X(marks[0]), 200);
    EXPECT_EQ(Y(marks[0]), 200);
}

TEST_F(SetPieces, FallingPieceBecomesObject92) {
    Self f = Make("falling", 93, 200, 200);
    EXPECT_DOUBLE_EQ(Var(f, vrt::kVarFriction).ToReal(), 0.1);
    // The draw is not scripted here, so only the range is checked: from 100 up to, but not
    // including, 220.
    EXPECT_GE(Var(f, 13).ToReal(), 100);
    EXPECT_LT(Var(f, 13).ToReal(), 220);
    // A known angle of 0 makes the result exact: half a turn less is -180, and it is not brought
    // back to 180.
    SetInt(Var(f, vrt::kVarImageAngle), 0);
    Object93_AnimationEnd(f, f);
    EXPECT_EQ(Instances(93), 0);
    std::vector<Self> made = All(Object<92>());
    ASSERT_EQ(made.size(), 1u);
    Self p = made[0];
    EXPECT_EQ(Number(Show(p, 30)), "-180");  // left unwrapped
    EXPECT_EQ(Show(p, 51), "int 1");
    EXPECT_EQ(Show(p, 431), "int 0");
    // The second call shows that the handler sets the variable to 1 and neither toggles nor
    // counts. The other instance is null, so the handler must do without it.
    for (int twice = 0; twice < 2; ++twice) {
        Object92_Collision8(p, nullptr);
        EXPECT_EQ(Show(p, 431), "int 1");
    }
    // Set back to 0, or the 1 left by the first handler would hide whether the second does
    // anything.
    SetInt(Var(p, 431), 0);
    Object92_Collision29(p, nullptr);
    EXPECT_EQ(Show(p, 431), "int 1");
}

TEST_F(SetPieces, DriftingSilhouettes) {
    struct Case {
        int object, room;
        double k;  // the speed over scale cubed (0: not set)
    };
    // Object and room together choose the factor. Room 12 sets no speed for object 97 but gives 3
    // for object 139.
    const Case cases[] = {{97, 18, -3},  {97, 85, -3}, {97, 76, -1}, {97, 116, -4.5}, {97, 156, -7},
                          {97, 12, 0},   {139, 12, 3}, {139, 115, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " in room " + std::to_string(c.room));
        // The room has to be entered before the instance is made, because the create takes its
        // factor from the current room.
        ASSERT_TRUE(world.EnterRoom(c.room));
        ScriptedRandom draws({0.96});
        Self s = Make("s", c.object, 100, 300);
        // The draw of 0.96 gives a scale of 0.99. The height is then 80 - 31.68 = 48.32, whatever
        // y was passed in, and a factor of -3 gives a speed of about -2.911.
        const double scale = 0.75 + 0.25 * 0.96;
        EXPECT_DOUBLE_EQ(Var(s, 145).ToReal(), scale);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageXScale).ToReal(), scale);
        EXPECT_DOUBLE_EQ(Y(s), 80 - scale * 32);
        EXPECT_NEAR(Var(s, vrt::kVarSpeed).ToReal(), c.k * scale * scale * scale, 1e-12);
        EXPECT_EQ(Show(s, vrt::kVarImageBlend), TestWorld::Show(*vrt::Builtins().c_black.value));
    }
}

TEST_F(SetPieces, StillPieces) {
    for (double draw : {0.25, 0.75}) {
        ScriptedRandom draws(std::vector<double>(3, draw));
        Self s = Make("piece", 121, 100, 100);
        // The one draw value serves twice: 0.25 gives sprite 193 and angle 90, 0.75 gives sprite
        // 194 and angle 270.
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), draw < 0.5 ? "sprite 193" : "sprite 194");
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 360 * draw);
    }
    // Object 156: the value of its frame.
    Self t = Make("frames", 156, 100, 100);
    // Fourteen frames are needed so that each index from 0 to 13 is a real frame of the sprite.
    ASSERT_TRUE(world.DefineSprite(1502, 16, 16, 14));
    ASSERT_TRUE(world.SetVariable("frames", vrt::kVarSpriteIndex, "sprite 1502"));
    // The position in the table is the frame: frame 7 must give 13, and frame 12 must give 32.
    const int values[14] = {24, 6, 0, 0, 0, 0, 2, 13, 0, 30, 6, 20, 32, 0};
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(frame);
        SetInt(Var(t, vrt::kVarImageIndex), frame);
        // The create is run again on the same instance for each frame, and must overwrite the
        // value left by the frame before.
        Object156_Create(t, t);
        EXPECT_EQ(Show(t, 49), "int " + std::to_string(values[frame]));
    }
}

TEST_F(SetPieces, ColourCyclerStartsAtTheMeanOf54And200) {
    Self c = Make("cycler", 178, 100, 100);
    Var(c, 54).AssignColor(vrt::ColorValue(1, 0, 0));
    // Green serves as the check: if variable 55 entered the mixture, the green part below would
    // not be 0.
    Var(c, 55).AssignColor(vrt::ColorValue(0, 1, 0));
    Var(c, 200).AssignColor(vrt::ColorValue(0, 0, 1));
    // Make has already run the create, but before these colours were set, so it is repeated by
    // hand. The mean of (1, 0, 0) and (0, 0, 1) is (0.5, 0, 0.5).
    Object178_Create(c, c);
    const vrt::ColorValue* mixed = Var(c, 102).GetColor();
    ASSERT_NE(mixed, nullptr);
    EXPECT_NEAR(mixed->red, 0.5, 1e-9);
    EXPECT_NEAR(mixed->green, 0, 1e-9);
    EXPECT_NEAR(mixed->blue, 0.5, 1e-9);
    EXPECT_EQ(Show(c, 43), "int 0");
}

}  // namespace
}  // namespace vgame_test
