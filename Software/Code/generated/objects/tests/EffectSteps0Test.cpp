// The small effects' steps: the projectiles' flicker, the swinging leaves,
// the splat and the sliding piece, the warm tint, the short effect, the
// debris and shards that are stamped into the stain layer (global 128), the
// bouncing piece that waits on object 16, and the growing effect.
#include "ObjectsZeroWorld.h"

#include <cstdio>

#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Color.h"

namespace vgame::handlers {
// Declared by hand, so parameters and namespace have to match the definitions; a mismatch shows up
// only when linking.
void Object8_Step(Self self, Self other);
void Object25_Step(Self self, Self other);
void Object21_Step(Self self, Self other);
void Object31_Step(Self self, Self other);
void Object14_Step(Self self, Self other);
void Object15_Step(Self self, Self other);
void Object17_Step(Self self, Self other);
void Object18_Step(Self self, Self other);
void Object35_Step(Self self, Self other);
void Object54_Step(Self self, Self other);
void Object61_Step(Self self, Self other);
void Object62_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// A colour as "RRGGBB".
std::string Hex(ScriptValueInterface& v) {
    // A value that holds no colour gives "none", which can never equal a six-digit expectation.
    const vrt::ColorValue* c = v.GetColor();
    if (c == nullptr) return "none";
    char text[8];
    // Red sits in the lowest byte of the packed value, so the low byte is printed first: packed
    // 0x00FFFF comes out as FFFF00, yellow. Six digits and the terminator fit in the 8 characters.
    const uint32_t packed = c->Pack();
    std::snprintf(text, sizeof text, "%02X%02X%02X", packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
    return text;
}

// Fixture for steps that are called by hand with the piece as both self and other. One call is one
// step, and nothing moves or animates by itself in between; only Draws lets the world run a frame,
// and it removes the listed pieces first.
class EffectSteps : public ObjectsZeroWorld {
protected:
    // The counter rises before it is used, so every piece gets its own name: p1, p2 and so on. The
    // default sprite 1 is the one the bouncing piece's draw lines are checked for.
    Self Piece(int object, double x, double y, int sprite = 1) {
        return Make("p" + std::to_string(++made), object, x, y, sprite);
    }
    void StainLayer() { Global(128).AssignSurface(vrt::Builtin_surface_create(1280, 720)); }
    // The type is checked first because the global may already hold -1. The surface is freed
    // before its handle is overwritten, as the handle is needed to free it.
    void NoStainLayer() {
        if (Global(128).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(128).GetSurface());
        SetInt(Global(128), -1);
    }
    // Searches the instances of the piece's own object for the same instance. The piece is read
    // even after its removal, as the tests also do when they check the variables of a piece that
    // has gone.
    bool Alive(Self s) {
        for (Self o : Of(s->GetObjectIndex())) if (o == s) return true;
        return false;
    }
    // The sprite draws made since the last look. The pieces still alive are
    // removed first, so that the frame that collects the draws runs none of
    // their steps.
    std::vector<std::string> Draws() {
        // The list includes 14 and 16, which the steps of 15 and 62 create themselves.
        for (int object : {14, 15, 16, 17, 18, 35, 54, 61, 62})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
        std::vector<std::string> draws;
        for (const std::string& line : world.Trace())
            if (line.rfind("draw sprite", 0) == 0) draws.push_back(line);
        // Emptied so that the next call does not count these draws again.
        world.ClearTrace();
        return draws;
    }
    int made = 0;
};

TEST_F(EffectSteps, ProjectilesFlickerBetweenWhiteAndYellow) {
    // Both steps run on an object 8, since a step works on whatever instance it is given. Each is
    // expected to use one draw: the queued 0.0 gives white, the draw just below 1 gives yellow.
    for (auto step : {Object8_Step, Object25_Step}) {
        Self shot = Piece(8, 100, 100);
        world.QueueRandom({0.0, 0.999999});
        step(shot, shot);
        EXPECT_EQ(Hex(Var(shot, vrt::kVarImageBlend)), "FFFFFF");
        step(shot, shot);
        EXPECT_EQ(Hex(Var(shot, vrt::kVarImageBlend)), "FFFF00");
    }
}

TEST_F(EffectSteps, LeavesSwingByTheFamilyBody) {
    for (auto step : {Object21_Step, Object31_Step}) {
        Self leaf = Piece(21, 400, 400);
        // One step turns the angle by 5, from 130 to 135, and takes variable 57 from 10 to -9.75:
        // the sign flips and the size shrinks by 0.25. These values are exact in binary, so plain
        // equality works.
        SetInt(Var(leaf, 57), 10);
        SetInt(Var(leaf, vrt::kVarImageAngle), 130);
        step(leaf, leaf);
        EXPECT_EQ(Var(leaf, vrt::kVarImageAngle).ToReal(), 135);
        EXPECT_EQ(Var(leaf, 57).ToReal(), -9.75);
    }
}

TEST_F(EffectSteps, SplatPlaysItsFramesThenIsStamped) {
    StainLayer();
    struct Case {
        const char* name;
        double frame, rate;
        bool layer;
        double frameAfter;
        bool stamped;
    };
    // The frame is tested before the rate is added. In the first case 3.9 is below 4, so 0.25 is
    // added and the splat lives on at 4.15; only the following step would stamp it.
    const std::vector<Case> cases = {
        {"below frame 4: the rate is added", 3.9, 0.25, true, 4.15, false},
        {"at frame 4: stamped without a shadow", 4, 0.25, true, 4, true},
        {"no layer: it waits", 4, 0.25, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.layer) StainLayer(); else NoStainLayer();
        Self splat = Piece(14, 200, 200);
        SetReal(Var(splat, vrt::kVarImageIndex), c.frame);
        SetReal(Var(splat, 526), c.rate);
        SetReal(Var(splat, vrt::kVarImageSpeed), 0.5);
        world.ClearTrace();
        Object14_Step(splat, splat);
        EXPECT_NEAR(Var(splat, vrt::kVarImageIndex).ToReal(), c.frameAfter, 1e-9);
        // From frame 4 on the image speed is set to 0 even when there is no layer and the splat
        // has to wait.
        EXPECT_EQ(Var(splat, vrt::kVarImageSpeed).ToReal(), c.frame < 4 ? 0.5 : 0);
        EXPECT_EQ(Alive(splat), !c.stamped);
        // A stamped splat makes one draw, where the debris and the shard make two.
        EXPECT_EQ(Draws().size(), c.stamped ? 1u : 0u);
    }
    // A splat whose rate is 0 never reaches frame 4.
    StainLayer();
    // The layer is there, so only the frame, stuck at 0, keeps this splat alive through the 50
    // steps.
    Self still = Piece(14, 300, 200);
    SetInt(Var(still, vrt::kVarImageIndex), 0);
    SetInt(Var(still, 526), 0);
    for (int i = 0; i < 50; ++i) Object14_Step(still, still);
    EXPECT_TRUE(Alive(still));
}

TEST_F(EffectSteps, SlidingPieceBecomesASplatWithItsScales) {
    // While it still moves, the piece is held on frame 3 and leaves no splat.
    Self moving = Piece(15, 100, 100);
    SetReal(Var(moving, vrt::kVarSpeed), 1.5);
    Object15_Step(moving, moving);
    EXPECT_EQ(Var(moving, vrt::kVarImageIndex).ToReal(), 3);
    EXPECT_EQ(Count(Object<14>()), 0);

    Self stopped = Piece(15, 120, 130);
    SetInt(Var(stopped, vrt::kVarSpeed), 0);
    // The mirrored -1 and the stretched 1.5 differ from each other, so swapped or uncopied scales
    // would be noticed.
    SetInt(Var(stopped, vrt::kVarImageXScale), -1);
    SetReal(Var(stopped, vrt::kVarImageYScale), 1.5);
    Object15_Step(stopped, stopped);
    const std::vector<Self> splats = All(Object<14>());
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(X(splats[0]), 120);
    EXPECT_EQ(Y(splats[0]), 130);
    EXPECT_EQ(Var(splats[0], vrt::kVarImageXScale).ToReal(), -1);
    EXPECT_EQ(Var(splats[0], vrt::kVarImageYScale).ToReal(), 1.5);
    // Variable 42 keeps the instance the piece created, and is read here after the piece itself
    // has gone.
    EXPECT_EQ(Var(stopped, 42).ToInstance(), splats[0]);
    EXPECT_FALSE(Alive(stopped));
}

TEST_F(EffectSteps, WarmTintDrawsTheOuterAmountFirst) {
    Self tint = Piece(17, 100, 100);
    // r1 = 1 (all the warm colour), r2 = 0 (all yellow); the other order
    // would give white.
    world.QueueRandom({0.999999, 0.0});
    Object17_Step(tint, tint);
    EXPECT_EQ(Hex(Var(tint, vrt::kVarImageBlend)), "FFFF00");
    // With the draws swapped the outer amount is 0, so the result is white and the inner amount no
    // longer matters.
    world.QueueRandom({0.0, 0.999999});
    Object17_Step(tint, tint);
    EXPECT_EQ(Hex(Var(tint, vrt::kVarImageBlend)), "FFFFFF");
}

TEST_F(EffectSteps, ShortEffectGoesAboveFrameSevenPointSeven) {
    // The bound is strict: a puff at exactly 7.7 lives on, one at 7.71 goes.
    for (double frame : {7.7, 7.71}) {
        SCOPED_TRACE(frame);
        Self puff = Piece(18, 100, 100);
        SetReal(Var(puff, vrt::kVarImageIndex), frame);
        Object18_Step(puff, puff);
        EXPECT_EQ(Alive(puff), frame <= 7.7);
    }
}

TEST_F(EffectSteps, DebrisFadesSpinsAndIsStampedAtRest) {
    StainLayer();
    struct Case {
        const char* name;
        double launch, speed;
        double launchAfter;
        // May list two colours separated by a bar, because 192 + 63 / 2 = 223.5 can end up as DF
        // or E0.
        const char* blend;
        bool stamped;
    };
    // Variable 234 is the launch speed and the blend runs from light grey to white by speed /
    // launch. Moving at 2 over the starting 0.1 stores 2 first, so 2 / 2 gives white; 1 / 2 is
    // halfway; at rest 0 / 0.1 gives 0, the grey, without dividing by zero.
    const std::vector<Case> cases = {
        {"first moving step keeps its speed: white", 0.1, 2, 2, "FFFFFF", false},
        {"half the launch speed: halfway (192 + 63 / 2)", 2, 1, 2, "DFDFDF|E0E0E0", false},
        {"created at rest: 0.1 kept, light grey, stamped", 0.1, 0, 0.1, "C0C0C0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self piece = Piece(35, 200, 200);
        SetReal(Var(piece, 234), c.launch);
        SetReal(Var(piece, vrt::kVarSpeed), c.speed);
        SetInt(Var(piece, 217), 4);
        SetInt(Var(piece, vrt::kVarImageAngle), 10);
        world.ClearTrace();
        Object35_Step(piece, piece);
        EXPECT_NEAR(Var(piece, 234).ToReal(), c.launchAfter, 1e-9);
        // The shown colour is searched for inside the list, so either alternative passes.
        EXPECT_NE(std::string(c.blend).find(Hex(Var(piece, vrt::kVarImageBlend))), std::string::npos)
            << Hex(Var(piece, vrt::kVarImageBlend));
        // The spin in variable 217 is added in every case, also in the step that stamps the piece:
        // 10 + 4 = 14.
        EXPECT_EQ(Var(piece, vrt::kVarImageAngle).ToReal(), 14);
        EXPECT_EQ(Alive(piece), !c.stamped);
        EXPECT_EQ(Draws().size(), c.stamped ? 2u : 0u) << "shadow and piece";
    }
    // No layer: at rest it waits and keeps turning.
    NoStainLayer();
    Self waiting = Piece(35, 300, 200);
    SetInt(Var(waiting, vrt::kVarSpeed), 0);
    SetInt(Var(waiting, 217), 3);
    // Three steps with spin 3 bring the angle from 0 to 9.
    for (int i = 0; i < 3; ++i) Object35_Step(waiting, waiting);
    EXPECT_TRUE(Alive(waiting));
    EXPECT_EQ(Var(waiting, vrt::kVarImageAngle).ToReal(), 9);
}

TEST_F(EffectSteps, ShardKeepsItsFirstSpeedAndIsStampedTranslucent) {
    StainLayer();
    Self shard = Piece(54, 200, 200);
    // Here 0 means that no speed is stored yet, unlike the debris, which starts from 0.1.
    SetInt(Var(shard, 234), 0);
    SetReal(Var(shard, vrt::kVarSpeed), 3);
    SetInt(Var(shard, 217), -2);
    SetInt(Var(shard, vrt::kVarImageAngle), 0);
    Object54_Step(shard, shard);
    EXPECT_EQ(Var(shard, 234).ToReal(), 3);
    EXPECT_EQ(Var(shard, vrt::kVarImageAngle).ToReal(), -2);
    // Slowing to 1 must not replace the stored 3.
    SetReal(Var(shard, vrt::kVarSpeed), 1);
    Object54_Step(shard, shard);
    EXPECT_EQ(Var(shard, 234).ToReal(), 3) << "stored only while 0";
    world.ClearTrace();
    SetInt(Var(shard, vrt::kVarSpeed), 0);
    Object54_Step(shard, shard);
    EXPECT_NEAR(Var(shard, vrt::kVarImageAlpha).ToReal(), 0.85, 1e-9);
    EXPECT_FALSE(Alive(shard));
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The second draw is the one that carries the shard's alpha of 0.85.
    EXPECT_NE(draws[1].find("alpha 0.85"), std::string::npos) << draws[1];

    // At rest from the first step: 0 stays in variable 234; no layer, it waits.
    NoStainLayer();
    Self resting = Piece(54, 300, 200);
    SetInt(Var(resting, 234), 0);
    SetInt(Var(resting, vrt::kVarSpeed), 0);
    Object54_Step(resting, resting);
    EXPECT_EQ(Var(resting, 234).ToReal(), 0);
    EXPECT_TRUE(Alive(resting));
}

TEST_F(EffectSteps, GrowingEffectLivesUntilItsFirstSizePasses240) {
    struct Case {
        double first, second;
        int steps;
    };
    // The first size grows by 1% a step: 10 x 1.01^319 is still just below 240 and the 320th step
    // passes it; from 5 it takes 390. The second size grows faster and passes 240 earlier, near
    // step 274 when it starts at 8, which must not end the effect.
    for (const Case& c : std::vector<Case>{{10, 8, 320}, {5, 4, 390}}) {
        SCOPED_TRACE(c.first);
        Self grow = Piece(61, 100, 100);
        SetReal(Var(grow, 64), c.first);
        SetReal(Var(grow, 476), c.second);
        Object61_Step(grow, grow);
        EXPECT_NEAR(Var(grow, 64).ToReal(), c.first * 1.01, 1e-9);
        EXPECT_NEAR(Var(grow, 476).ToReal(), c.second * 1.0125, 1e-9);
        // Starts at 1 for the step already made above; the limit of 1000 ends the loop if the
        // effect is never removed.
        int steps = 1;
        while (Alive(grow) && steps < 1000) {
            Object61_Step(grow, grow);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(EffectSteps, BouncingPieceStopsLeavesObject16WaitsAndIsDrawn) {
    StainLayer();
    Self piece = Piece(62, 200, 200);
    SetInt(Var(piece, 217), -1);
    SetInt(Var(piece, vrt::kVarImageAngle), 0);
    SetInt(Var(piece, vrt::kVarSpeed), 0);
    // Variable 112 tells whether the mark, an object 16, has been left, and variable 61 is the
    // delay that runs once the piece rests. The first step at rest does both: it leaves the mark
    // and counts 2 down to 1.
    SetInt(Var(piece, 112), 0);
    SetInt(Var(piece, 61), 2);
    Object62_Step(piece, piece);
    const std::vector<Self> marks = All(Object<16>());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(Var(piece, 42).ToInstance(), marks[0]);
    EXPECT_EQ(Var(marks[0], vrt::kVarImageXScale).ToReal(), 0.5);
    EXPECT_EQ(Var(marks[0], vrt::kVarImageYScale).ToReal(), 0.5);
    EXPECT_EQ(Show(piece, 112), "int 1");
    EXPECT_EQ(Var(piece, 61).ToReal(), 1) << "the delay starts in the same step";
    Object62_Step(piece, piece);
    EXPECT_EQ(Var(piece, 61).ToReal(), 0);
    // Another object 16 on the piece holds it.
    Self other16 = Piece(16, 200, 200);
    world.ClearTrace();
    for (int i = 0; i < 3; ++i) Object62_Step(piece, piece);
    EXPECT_TRUE(Alive(piece));
    EXPECT_EQ(All(Object<16>()).size(), 2u) << "no second mark";
    // The piece's own mark still exists when it goes in the next step, so it was the other object
    // 16 that held it.
    Destroy(other16);
    world.ClearTrace();
    // A non-zero image speed makes it visible that the last step sets it to 0.
    SetReal(Var(piece, vrt::kVarImageSpeed), 0.3);
    Object62_Step(piece, piece);
    EXPECT_FALSE(Alive(piece));
    EXPECT_EQ(Var(piece, vrt::kVarImageSpeed).ToReal(), 0);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The shadow comes first, 3 pixels right and down, so that the piece is drawn over it.
    EXPECT_EQ(draws[0].rfind("draw sprite 1 frame 0 at 203 203", 0), 0u) << draws[0];
    EXPECT_EQ(draws[1].rfind("draw sprite 1 frame 0 at 200 200", 0), 0u) << draws[1];

    // Without a stain layer it still draws and goes.
    NoStainLayer();
    Self late = Piece(62, 500, 200);
    SetInt(Var(late, vrt::kVarSpeed), 0);
    // With the mark flagged as left and the delay spent, a single step is enough. Debris and
    // shards would wait for a layer here.
    SetInt(Var(late, 112), 1);
    SetInt(Var(late, 61), 0);
    Object62_Step(late, late);
    EXPECT_FALSE(Alive(late));
}

TEST_F(EffectSteps, BouncingPieceMovedIntoASolidGoesBackAtHalfSpeed) {
    Self wall = Piece(9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    struct Case {
        int sprite;
        double x;
        bool bounced;
        const char* marked;  // variable 87
    };
    // The piece is placed at 304, as if it had just moved 4 from 300 into the wall. With sprite 1
    // it goes back to 300 and its speed halves from 4 to 2; with sprite 1385 it keeps place and
    // speed, and variable 87 is set instead.
    for (const Case& c : std::vector<Case>{{1, 304, true, "undefined"}, {1385, 304, false, "int 1"}}) {
        SCOPED_TRACE(c.sprite);
        Self piece = Piece(62, c.x, 300, c.sprite);
        SetReal(Var(piece, vrt::kVarHSpeed), 4);
        SetInt(Var(piece, 217), 1);
        SetInt(Var(piece, vrt::kVarImageAngle), 0);
        Object62_Step(piece, piece);
        EXPECT_EQ(Var(piece, vrt::kVarImageAngle).ToReal(), 4) << "turned by speed x spin";
        EXPECT_EQ(X(piece), c.bounced ? c.x - 4 : c.x);
        EXPECT_EQ(Var(piece, vrt::kVarSpeed).ToReal(), c.bounced ? 2 : 4);
        EXPECT_EQ(Show(piece, 87), c.marked);
        // Removed so that the next case has the wall to itself.
        Destroy(piece);
    }
}

}  // namespace
}  // namespace vgame_test
