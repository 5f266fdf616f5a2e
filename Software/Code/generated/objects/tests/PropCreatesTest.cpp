// The props and markers of objects 63-181 whose create sets more than a still
// frame: their starting values by room, frame and angle, the draws they take,
// the room-sized white surface of 177, and the two lone event handlers (164's
// room start, 175's 'E' with and without Shift).
#include "LevelFlowWorld.h"

#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object128_Create(Self self, Self other);
void Object164_Create(Self self, Self other);
void Object180_Create(Self self, Self other);
void Object181_Create(Self self, Self other);
void Object175_KeyPress69(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PropCreates : public LevelFlowWorld {
protected:
    // An instance made with the scripted draws; `taken` counts those used.
    // The create runs again on an instance showing a sprite of 16 frames (a
    // frame is read modulo its sprite's count).
    Self At(const std::string& name, int object, std::vector<double> draws) {
        EXPECT_TRUE(world.DefineSprite(1503, 16, 16, 16));
        Self s = ObjectsZeroWorld::Make(name, object, 100, 100, 1503);
        ScriptedRandom scripted(std::move(draws));
        EXPECT_TRUE(world.FireEvent(name, 0, 0));
        taken = scripted.Taken();
        return s;
    }
    double Real(Self s, int slot) { return Var(s, slot).ToReal(); }
    int taken = 0;
};

TEST_F(PropCreates, TalkerIsSilentInFourRooms) {
    struct Case { int room; const char* talks; };
    for (const Case& c : {Case{110, "int 0"}, Case{112, "int 0"}, Case{113, "int 0"}, Case{149, "int 0"},
                          Case{111, "int 1"}, Case{12, "int 1"}}) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self t = At("talker" + std::to_string(c.room), 66, {});
        EXPECT_EQ(Show(t, 85), c.talks);
        EXPECT_DOUBLE_EQ(Real(t, vrt::kVarImageSpeed), 0.5);
        EXPECT_EQ(taken, 0);
    }
}

TEST_F(PropCreates, StillFramesOneToFour) {
    // 75 and 151 never show frame 0: floor(random(4)) + 1.
    struct Case { double draw; double frame; };
    for (int object : {75, 151})
        for (const Case& c : {Case{0.0, 1}, Case{0.2, 1}, Case{0.5, 3}, Case{0.99, 4}}) {
            SCOPED_TRACE(std::to_string(object) + " at " + std::to_string(c.draw));
            Self s = At("still", object, {c.draw});
            EXPECT_EQ(taken, 1);
            EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageIndex), c.frame);
            EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), 0);
            Destroy(s);
        }
}

TEST_F(PropCreates, BreakableIsNotSolidFromFrame12) {
    for (int frame : {11, 12, 13}) {
        SCOPED_TRACE(frame);
        Self b = At("breakable" + std::to_string(frame), 128, {});
        SetInt(Var(b, vrt::kVarSolid), 1);  // the object's own flag
        SetInt(Var(b, vrt::kVarImageIndex), frame);  // as creation code leaves it
        Object128_Create(b, b);
        EXPECT_DOUBLE_EQ(Real(b, vrt::kVarSolid), frame > 11 ? 0 : 1);
        EXPECT_DOUBLE_EQ(Real(b, vrt::kVarImageSpeed), 0);
    }
}

TEST_F(PropCreates, PlantsDrawInOrder) {
    // 135: angle, frame, then round(random(3)) == 2 swaps the sprite, from 1.5 up to 2.5.
    struct Case { double swap; bool swapped; };
    for (const Case& c : {Case{0.49, false}, Case{0.5, true}, Case{0.83, true}, Case{0.84, false}}) {
        SCOPED_TRACE(c.swap);
        Self p = At("plant", 135, {0.25, 0.5, c.swap});
        EXPECT_EQ(taken, 3);
        EXPECT_DOUBLE_EQ(Real(p, vrt::kVarImageAngle), 90);
        EXPECT_DOUBLE_EQ(Real(p, vrt::kVarImageIndex), 1);
        EXPECT_EQ(Show(p, vrt::kVarSpriteIndex) == "sprite 258", c.swapped);
        EXPECT_DOUBLE_EQ(Real(p, vrt::kVarImageSpeed), c.swapped ? 0.25 : 0);
        Destroy(p);
    }
    // 147: a real frame kept with its fraction, a speed in [0.17, 0.23).
    Self w = At("weed", 147, {0.555, 0.5});
    EXPECT_EQ(taken, 2);
    EXPECT_NEAR(Real(w, vrt::kVarImageIndex), 5.55, 1e-9);
    EXPECT_DOUBLE_EQ(Real(w, vrt::kVarImageSpeed), 0.2);
    Self fast = At("fast", 147, {0.0, 0.999999});
    EXPECT_LT(Real(fast, vrt::kVarImageSpeed), 0.23);
}

TEST_F(PropCreates, SlidingBlockPushByAngle) {
    struct Case { int angle; double across, along; };
    // Variable 91 keeps a real kind, so values are compared as numbers.
    const Case cases[] = {
        {0, 0, 0.5}, {90, 0.5, 0}, {180, 0, -0.5}, {270, -0.5, 0}, {45, 7, 7},  // any other angle: both kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Self b = Make("block" + std::to_string(c.angle), 164);
        SetInt(Var(b, vrt::kVarImageAngle), c.angle);
        SetInt(Var(b, 74), 7);
        SetInt(Var(b, 91), 7);
        Object164_Create(b, b);
        EXPECT_DOUBLE_EQ(Real(b, 74), c.across);
        EXPECT_DOUBLE_EQ(Real(b, 91), c.along);
        for (auto [slot, shown] : std::vector<std::pair<int, const char*>>{
                 {61, "int 80"}, {65, "int 0"}, {303, "int 0"}, {43, "int 0"}, {82, "int 1"}})
            EXPECT_EQ(Show(b, slot), shown) << slot;
    }
    // Its room start sets 61 back to 80.
    SetInt(Var(world.Named("block0"), 61), 3);
    Fire("block0", kOther, 4);
    EXPECT_EQ(Var_("block0", 61), "int 80");
}

TEST_F(PropCreates, NoteHoldsItsText) {
    Self n = Make("note", 174);
    EXPECT_EQ(Show(n, 83), "string \"T1513\"");
    EXPECT_EQ(Show(n, 43), "int 0");
    EXPECT_EQ(Show(n, 157), "int 0");
}

TEST_F(PropCreates, WhiteSurfaceAsLargeAsTheRoom) {
    world.DefineRoom(130, 640, 360);
    ASSERT_TRUE(world.EnterRoom(130));
    vrt::MakeEmptyValue(GlobalHandle(75), vrt::kUndefined);  // never held a surface: nothing freed
    Make("white1", 177);
    ASSERT_EQ(Global(75).GetType(), vrt::kSurface);
    const auto first = Global(75).GetSurface();
    EXPECT_EQ(vrt::Builtin_surface_get_width(first), 640);
    EXPECT_EQ(vrt::Builtin_surface_get_height(first), 360);
    // Each create frees the surface before: forty in a row keep working,
    // where the runtime holds 32 surfaces at most.
    for (int k = 2; k <= 40; ++k) {
        Make("white" + std::to_string(k), 177);
        ASSERT_TRUE(vrt::Builtin_surface_exists(Global(75).GetSurface())) << k;
    }
    vrt::SurfaceHandle* second = Global(75).GetSurface();
    vrt::Builtin_surface_free(second);
    Make("again", 177);  // a slot holding a freed surface: freed again without effect
    EXPECT_TRUE(vrt::Builtin_surface_exists(Global(75).GetSurface()));
}

TEST_F(PropCreates, FrameCountsOfTheirSprites) {
    ASSERT_TRUE(world.DefineSprite(1502, 16, 16, 6));
    struct Case { int object; void (*create)(Self, Self); double alpha; };
    for (const Case& c : {Case{180, Object180_Create, 1}, Case{181, Object181_Create, 0.5}}) {
        SCOPED_TRACE(c.object);
        const std::string name = "counted" + std::to_string(c.object);
        Self s = Make(name, c.object);
        EXPECT_EQ(Show(s, 428), "int 0");  // no sprite: no frames
        ASSERT_TRUE(world.SetVariable(name, vrt::kVarSpriteIndex, "sprite 1502"));
        c.create(s, s);
        EXPECT_EQ(Show(s, 428), "int 6");
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageAlpha), c.alpha);
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), 0);
    }
}

TEST_F(PropCreates, SnapshotsOnlyWithShift) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        Self l = Make(shift ? "withShift" : "alone", 175);
        SetInt(Var(l, 87), 0);
        if (shift) world.KeyDown(16);
        Object175_KeyPress69(l, l);
        if (shift) world.KeyUp(16);
        EXPECT_EQ(Show(l, 87), shift ? "int 1" : "int 0");
    }
}

}  // namespace
}  // namespace vgame_test
