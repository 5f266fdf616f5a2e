// The effect steps: glows, settling drops, the triple-scale canvas, the
// sliding debris, the trail emitter and its puffs, the debris baker and the
// lethal shot.
#include "Steps773World.h"

#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object781_Step(Self self, Self other);
void Object784_Step(Self self, Self other);
void Object785_Step(Self self, Self other);
void Object786_Step(Self self, Self other);
void Object788_Step(Self self, Self other);
void Object789_Step(Self self, Self other);
void Object790_Step(Self self, Self other);
void Object796_Step(Self self, Self other);
void Object826_Step(Self self, Self other);
void Object848_Step(Self self, Self other);
void Object849_Step(Self self, Self other);
void Object874_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Fixture for the effects of the 780s and their relatives. Steps are called directly, so speeds,
// frames and counters change only through the step under test or the test's own writes. Removal is
// checked by counting the instances of an object.
class Effects : public Steps773World {
protected:
    double Speed(Self s) { return Var(s, vrt::kVarSpeed).ToReal(); }
    double Frame(Self s) { return Var(s, vrt::kVarImageIndex).ToReal(); }
    // A surface in global `slot`.
    void LayerSurface(int slot) {
        // The tests use global 111 for the drops and the animated stamp, and global 128 for the
        // debris and its baker.
        Global(slot).AssignSurface(vrt::Builtin_surface_create(64, 64));
    }
};

// ---------------------------------------------------------- glows, drops

TEST_F(Effects, GlowSlowsTo025AndStaysThereWithABlueBetween200And255) {
    Self glow = New(784, 10, 10);
    SetReal(Var(glow, vrt::kVarImageSpeed), 0.3);
    // One draw per step: 55 x 0.99 = 54.45, and 255 - 54.45 = 200.55 is cut to 200; a draw of 0
    // leaves 255.
    ScriptedRandom draws({0.99, 0.0});
    Object784_Step(glow, glow);
    EXPECT_NEAR(Var(glow, vrt::kVarImageSpeed).ToReal(), 0.25, 1e-12);
    // Copied by value, because the next step writes a new blend into the same variable.
    const vrt::ColorValue low = *Var(glow, vrt::kVarImageBlend).GetColor();
    Object784_Step(glow, glow);
    EXPECT_NEAR(Var(glow, vrt::kVarImageSpeed).ToReal(), 0.25, 1e-12) << "0.25 is not above 0.25";
    const vrt::ColorValue high = *Var(glow, vrt::kVarImageBlend).GetColor();
    // 255 - random(55) truncated: 200 for a draw near 1, 255 for 0.
    EXPECT_EQ(vrt::Builtin_make_color_rgb(0, 255, 200).Pack(), low.Pack());
    EXPECT_EQ(vrt::Builtin_make_color_rgb(0, 255, 255).Pack(), high.Pack());
}

TEST_F(Effects, SettlingDropAdvancesTwoFramesEveryThirdStepAndRestsBelowItsThreshold) {
    LayerSurface(111);
    Self drop = New(781, 10, 10);
    SetReal(Var(drop, vrt::kVarSpeed), 0.5);
    SetReal(Var(drop, 541), 0.1);
    // Variable 61 counts the steps between advances. At 0 the first step advances at once, the
    // next two wait and the fourth advances again, hence 2, 2, 2, 4.
    SetInt(Var(drop, 61), 0);
    SetInt(Var(drop, vrt::kVarImageIndex), 0);
    std::vector<double> frames;
    for (int i = 0; i < 4; ++i) {
        Object781_Step(drop, drop);
        frames.push_back(Frame(drop));
    }
    EXPECT_EQ(frames, (std::vector<double>{2, 2, 2, 4}));
    // Speed 0.1 against a threshold of 0.1 does not rest.
    SetReal(Var(drop, vrt::kVarSpeed), 0.1);
    // The comparison is strict, so a speed equal to the threshold in variable 541 keeps the drop
    // alive.
    Object781_Step(drop, drop);
    EXPECT_EQ(CountOf(781), 1);
    SetReal(Var(drop, vrt::kVarSpeed), 0.05);
    // The counter is not yet 0, which shows that coming to rest does not wait for it: the same
    // step stops the drop, sets frame 5 and the red blend, and stamps it.
    SetInt(Var(drop, 61), 1);
    Object781_Step(drop, drop);
    EXPECT_EQ(Speed(drop), 0);
    EXPECT_EQ(Frame(drop), 5);
    EXPECT_EQ(Show(drop, vrt::kVarImageBlend), TestWorld::Show(*vrt::Builtins().c_red.value));
    EXPECT_EQ(CountOf(781), 0) << "stamped and removed";
}

TEST_F(Effects, StampAfterAnimationAtFrame2) {
    LayerSurface(111);
    Self piece = New(786, 10, 10);
    SetInt(Var(piece, vrt::kVarImageIndex), 0);
    // Variable 542 is added to the frame on each step: 0, 1.5, 3. Frame 2 is tested before the
    // addition, so the step that reaches 3 leaves the piece alive and the third one stamps it.
    SetReal(Var(piece, 542), 1.5);
    Object786_Step(piece, piece);
    Object786_Step(piece, piece);
    EXPECT_EQ(Frame(piece), 3);
    EXPECT_EQ(CountOf(786), 1);
    Object786_Step(piece, piece);
    EXPECT_EQ(CountOf(786), 0);
}

TEST_F(Effects, CanvasBakesRestingSparksAtThreeTimesTheirPlaceAndTheTruncatedFrame) {
    Self canvas = New(785, 0, 0);
    // The canvas draws to a surface of its own, kept in variable 237, not to one of the global
    // layers.
    Var(canvas, 237).AssignSurface(vrt::Builtin_surface_create(64, 64));
    world.DefineSprite(90, 8, 8, 4);
    struct Case {
        int object;
        double speed, frame;
        bool baked;
    };
    // The two objects are ready by different rules: object 15 when its speed is 0, whatever its
    // frame, and object 14 from frame 2 on, whatever its speed. Frame 1.7 is baked as frame 1,
    // while 1.99 is not rounded up to 2.
    const Case cases[] = {{15, 0, 1.7, true}, {15, 0.5, 0, false}, {14, 1, 2.0, true}, {14, 0, 1.99, false}};
    std::vector<Self> sparks;
    for (const Case& c : cases) {
        Self s = New(c.object, 10, 20);
        SetSprite(s, 90);
        SetReal(Var(s, vrt::kVarSpeed), c.speed);
        SetReal(Var(s, vrt::kVarImageIndex), c.frame);
        sparks.push_back(s);
    }
    // Shapes recorded earlier are dropped so that only those of the canvas step are counted.
    world.SpriteShapes().clear();
    Object785_Step(canvas, canvas);
    int baked = 0;
    for (const Case& c : cases) baked += c.baked;
    ASSERT_EQ(world.SpriteShapes().size(), static_cast<size_t>(baked));
    for (const TestWorld::SpriteShape& shape : world.SpriteShapes()) {
        // Each spark stands at 10, 20, so three times its place is 30, 60.
        EXPECT_EQ(shape.x, 30);
        EXPECT_EQ(shape.y, 60);
        EXPECT_TRUE(shape.frame == 1 || shape.frame == 2);
    }
    // Baked sparks are removed; the one that is not ready stays, for each object.
    EXPECT_EQ(CountOf(15), 1);
    EXPECT_EQ(CountOf(14), 1);
}

// --------------------------------------------------------- sliding debris

TEST_F(Effects, DebrisSpendsItsBudgetLeavesADropRestsAndWaitsForSplashes) {
    LayerSurface(128);
    Self piece = New(788, 50, 50);
    SetReal(Var(piece, vrt::kVarSpeed), 2);
    SetInt(Var(piece, vrt::kVarDirection), 30);
    // Variable 129 is the distance left to travel and each step takes the speed off it: 4 - 2 - 2
    // = 0, so the piece arrives on the second step. Variable 61 is the delay that follows.
    SetInt(Var(piece, 129), 4);
    SetInt(Var(piece, 61), 1);
    Object788_Step(piece, piece);
    EXPECT_EQ(CountOf(781), 0);
    Object788_Step(piece, piece);  // spent exactly: arrives
    EXPECT_EQ(Speed(piece), 0);
    ASSERT_EQ(CountOf(781), 1);
    // The drop takes over the direction of the piece but creeps on at a speed of only 0.1.
    EXPECT_EQ(Var(Of(781)[0], vrt::kVarDirection).ToReal(), 30);
    EXPECT_NEAR(Speed(Of(781)[0]), 0.1, 1e-12);
    // The first drop is taken away so that the later count of 0 proves that no second one was
    // made.
    for (Self d : Of(781)) Destroy(d);
    Object788_Step(piece, piece);  // the rest delay
    EXPECT_EQ(Var(piece, 61).ToReal(), 0);
    // The splash is nowhere near the piece: its mere existence holds the piece back.
    Self splash = New(16, 0, 0);
    for (int i = 0; i < 3; ++i) Object788_Step(piece, piece);
    EXPECT_EQ(CountOf(788), 1) << "waits while a splash exists";
    EXPECT_EQ(CountOf(781), 0) << "only one drop";
    Destroy(splash);
    CountOf(16);
    Object788_Step(piece, piece);
    EXPECT_EQ(CountOf(788), 0);
}

TEST_F(Effects, DebrisAtRestWithBudgetLeftIsNeverStampedAndSpentAtRestLeavesNoDrop) {
    LayerSurface(128);
    Self resting = New(790, 50, 50);
    SetInt(Var(resting, vrt::kVarSpeed), 0);
    // At speed 0 nothing is taken off the budget, so the 3 stays and the piece never arrives, even
    // with its delay already at 0.
    SetInt(Var(resting, 129), 3);
    SetInt(Var(resting, 61), 0);
    for (int i = 0; i < 5; ++i) Object790_Step(resting, resting);
    EXPECT_EQ(CountOf(790), 1);
    EXPECT_EQ(Var(resting, 129).ToReal(), 3);
    // Once the budget is 0 the piece is stamped in the next step. The drop belongs to the arrival
    // of a moving piece, so none is left here.
    SetInt(Var(resting, 129), 0);
    Object790_Step(resting, resting);
    EXPECT_EQ(CountOf(781), 0);
    EXPECT_EQ(CountOf(790), 0);
}

TEST_F(Effects, ShatteringDebrisThrowsPiecesWhileTheCounterIsBelowAFreshBoundAndCountsItsDelayOnArrival) {
    struct Case {
        double draw;
        int pieces;  // while k < random(4) + 2 with every draw `draw`
    };
    // The bound lies in [2, 6): a draw near 1 gives a sixth piece.
    for (const Case& c : {Case{0.0, 2}, Case{0.5, 4}, Case{0.99, 6}}) {
        SCOPED_TRACE(c.draw);
        Clear();
        Self piece = New(789, 50, 50);
        SetReal(Var(piece, vrt::kVarSpeed), 1);
        // A budget of 1 at speed 1 is spent in a single step, so one call covers the arrival, the
        // shattering and the first count of the delay.
        SetInt(Var(piece, 129), 1);
        SetInt(Var(piece, 61), 3);
        const int before = CountOf(788);
        // Every draw is the same, so the draws that each piece takes for itself cannot shift the
        // bound.
        ScriptedRandom draws(std::vector<double>(200, c.draw));
        Object789_Step(piece, piece);
        EXPECT_EQ(CountOf(788) - before, c.pieces);
        EXPECT_EQ(Speed(piece), 0);
        EXPECT_EQ(Var(piece, 61).ToReal(), 2) << "the delay counts on the arrival step";
        for (Self s : Of(788)) EXPECT_EQ(Speed(s), 3);
    }
}

// With the instance pool full the drop and the pieces are not made, yet
// they draw as in play: the drop's offsets and direction, the 5 bound draws
// of 4 pieces at 0.5 and each piece's turn and budget: 16 draws.
TEST_F(Effects, AtTheInstanceLimitShatteringDebrisStillDrawsForTheDropAndPieces) {
    Self piece = New(789, 50, 50);
    SetReal(Var(piece, vrt::kVarSpeed), 1);
    SetInt(Var(piece, 129), 1);
    SetInt(Var(piece, 61), 3);
    // The pool is filled only after the debris has been made, as the debris needs a place in it
    // too.
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(40, 0.5));
    Object789_Step(piece, piece);
    // 3 for the drop, 5 for the bound and 2 for each of the 4 pieces: 3 + 5 + 8 = 16. The script
    // holds 40, so a step that drew too often would show up as a higher count.
    EXPECT_EQ(draws.Taken(), 16);
    EXPECT_EQ(Speed(piece), 0);
    world.CountInstances(2);
    for (Self s : Of(2)) Destroy(s);
    EXPECT_EQ(CountOf(781) + CountOf(788), 0);
}

// ----------------------------------------------------------- trail, puffs

TEST_F(Effects, TrailEmitterSpendsItsRangeAndEndsWithABurst) {
    Self emitter = New(848, 40, 40);
    // The range in variable 129 loses the speed on each step, 10, 6, 2, -2. At 2 the emitter still
    // lives; the step that takes it below 0 makes the burst of one object 242 and four puffs and
    // removes it.
    SetInt(Var(emitter, 129), 10);
    SetInt(Var(emitter, vrt::kVarSpeed), 4);
    ScriptedRandom draws(std::vector<double>(30, 0.0));  // round(0) is not 2: no trail puff
    std::vector<std::string> left;
    for (int i = 0; i < 3; ++i) {
        Object848_Step(emitter, emitter);
        left.push_back(Number(Show(emitter, 129)));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"6", "2", "-2"}));
    EXPECT_EQ(CountOf(242), 1);
    EXPECT_EQ(CountOf(849), 4);
    EXPECT_EQ(CountOf(848), 0);
}

TEST_F(Effects, TrailPuffOnADrawFrom15UpTo25AndTheEmitterAtSpeed0NeverEnds) {
    struct Case {
        double fraction;  // random(6) = 6 x fraction
        int puffs;
    };
    // A puff appears when the rounded draw is 2: 6 x 0.24 = 1.44 gives 1, 1.5 and 2.4 give 2, and
    // 2.52 gives 3.
    for (const Case& c : {Case{0.24, 0}, Case{0.25, 1}, Case{0.4, 1}, Case{0.42, 0}}) {
        SCOPED_TRACE(c.fraction);
        Clear();
        Self emitter = New(848, 40, 40);
        SetInt(Var(emitter, 129), 10);
        // Speed 0 takes nothing off the range, which leaves the trail draw as the only thing under
        // test.
        SetInt(Var(emitter, vrt::kVarSpeed), 0);
        ScriptedRandom draws({c.fraction});
        Object848_Step(emitter, emitter);
        EXPECT_EQ(CountOf(849), c.puffs);
        EXPECT_EQ(CountOf(848), 1);
    }
}

TEST_F(Effects, PuffStaysAt83AndGoesAbove) {
    Self puff = New(849, 0, 0);
    // The limit is strict: frame 8.3 itself stays, 8.31 goes.
    SetReal(Var(puff, vrt::kVarImageIndex), 8.3);
    Object849_Step(puff, puff);
    EXPECT_EQ(CountOf(849), 1);
    SetReal(Var(puff, vrt::kVarImageIndex), 8.31);
    Object849_Step(puff, puff);
    EXPECT_EQ(CountOf(849), 0);
}

TEST_F(Effects, EffectAnimationStopsAtTheFirstFrameOf5OrMore) {
    Self effect = New(826, 0, 0);
    SetInt(Var(effect, vrt::kVarImageIndex), 0);
    int steps = 0;
    // The limit of 60 ends the loop if the frame never reaches 5. Reaching it in exactly 34 even
    // steps means a rate of about 0.15: 33 steps give 4.95, 34 give 5.1.
    for (; steps < 60 && Frame(effect) < 5; ++steps) Object826_Step(effect, effect);
    EXPECT_EQ(steps, 34);
    const double stopped = Frame(effect);
    Object826_Step(effect, effect);
    EXPECT_EQ(Frame(effect), stopped);
}

// ---------------------------------------------------------- debris baker

TEST_F(Effects, BakerStampsAStoppedPieceWithSpeedAndVariable234BothZeroAtAmount0) {
    LayerSurface(128);
    Self baker = New(874, 0, 0);
    // A single baker step handles both pieces of object 36, which are never stepped themselves.
    Self stopped = New(36, 20, 20);
    SetInt(Var(stopped, vrt::kVarSpeed), 0);
    SetInt(Var(stopped, 234), 0);
    SetInt(Var(stopped, 217), 5);
    SetInt(Var(stopped, vrt::kVarImageAngle), 10);
    Self moving = New(36, 30, 30);
    // Speed 2 over the 4 in variable 234 is the amount 0.5.
    SetInt(Var(moving, vrt::kVarSpeed), 2);
    SetInt(Var(moving, 234), 4);
    Object874_Step(baker, baker);
    // Amount 0 (no division by zero): c_ltgray; the moving piece half way.
    EXPECT_EQ(Var(stopped, vrt::kVarImageBlend).GetColor()->Pack(),
              vrt::Builtins().c_ltgray.value->GetColor()->Pack());
    EXPECT_EQ(Var(stopped, vrt::kVarImageAngle).ToReal(), 15);
    // The expected colour comes from the same merge function, so its rounding need not be known
    // here.
    const vrt::ColorValue half = vrt::Builtin_merge_color(*vrt::Builtins().c_ltgray.value->GetColor(),
                                                           *vrt::Builtins().c_white.value->GetColor(), 0.5);
    EXPECT_EQ(Var(moving, vrt::kVarImageBlend).GetColor()->Pack(), half.Pack());
    // The stopped piece is stamped and removed; the moving one and the baker stay.
    EXPECT_EQ(CountOf(36), 1);
    EXPECT_EQ(CountOf(874), 1);
}

// ------------------------------------------------------------ lethal shot

TEST_F(Effects, LethalShotReplacesEveryPlayerFigureWhenItTouchesOne) {
    Self shot = Body(796, 100, 100);
    SetInt(Var(shot, vrt::kVarSpeed), 0);
    SetInt(Var(shot, vrt::kVarDirection), 200);
    // Only the figure at 104 is within reach. The one at 400, 400 is far away and must be replaced
    // all the same.
    Body(0, 104, 100);
    Body(67, 400, 400);
    Object796_Step(shot, shot);
    EXPECT_EQ(CountOf(26), 0) << "a stopped shot is harmless";
    SetInt(Var(shot, vrt::kVarSpeed), 3);
    // Plays are counted as a difference, since the counter may already hold earlier ones; the two
    // expected plays match the two figures.
    const long before = Played(7);
    Object796_Step(shot, shot);
    EXPECT_EQ(Played(7) - before, 2);
    EXPECT_EQ(CountOf(44), 0);
    EXPECT_EQ(CountOf(796), 0);
    ASSERT_EQ(CountOf(26), 2);
    for (Self body : Of(26)) {
        EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 1324");
        // The body is turned to the direction of the shot, 200, and slides off at speed 1.
        EXPECT_EQ(Var(body, vrt::kVarImageAngle).ToReal(), 200);
        EXPECT_EQ(Var(body, vrt::kVarSpeed).ToReal(), 1);
    }
    // 104 + 400 = 504: the sum shows that each body lies where its figure stood, without relying
    // on the order of the list.
    EXPECT_EQ(X(Of(26)[1]) + X(Of(26)[0]), 504);
}

TEST_F(Effects, LethalShotAwayFromEveryFigureDoesNothing) {
    Self shot = Body(796, 100, 100);
    // The shot is moving, so only the distance of 100 to the figure keeps it from striking.
    SetInt(Var(shot, vrt::kVarSpeed), 3);
    Body(0, 200, 100);
    Object796_Step(shot, shot);
    EXPECT_EQ(CountOf(26), 0);
    EXPECT_EQ(CountOf(796), 1);
}

}  // namespace
}  // namespace vgame_test
