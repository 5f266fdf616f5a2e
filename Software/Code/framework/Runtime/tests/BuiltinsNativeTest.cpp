// Native game routines: solidity around sight tests, target choice, queued
// shadowed draws, the effect drawers and the stamping of stopped instances.
#include <gtest/gtest.h>

#include <cmath>

#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::FakeServices;

namespace {

// Reads the solid flag from the instance's record, which is stored apart from the kVarSolid
// variable. The tests check the two separately, because a routine could update one and leave the
// other stale.
int Solid(InstanceVariableTable* t) { return t->GetRecord()->solid; }
// Assigns straight into the variable's value, not through SetBuiltin as SetSprite does. A test
// that needs the record to agree writes the record itself.
void SetVar(InstanceVariableTable* t, int32_t v, double value) { GetInstanceVariable(t, v)->value->AssignReal(value); }
void SetSprite(InstanceVariableTable* t, SpriteHandle* sprite) {
    ScriptValue v(sprite);
    t->SetBuiltin(kVarSpriteIndex, v);
}

// Counts the points the sight test was asked about, and casts.
class SightCounting : public vrtkit::FakeCompiledGame {
public:
    // Stands in for the compiled game's sight service. The trace is shared with the FakeGame so
    // that both write to one log.
    explicit SightCounting(vrtkit::Trace& trace) : FakeCompiledGame(trace) {}
    int points = 0;
    // Answering false means no point ever blocks, so a walk is not cut short and points ends up as
    // the number of steps taken.
    bool IsSightPointBlocked(InstanceVariableTable*, InstanceVariableTable*, double, double) override {
        ++points;
        return false;
    }
};

// Gives each test its own game with real managers. The object numbers are defined first because
// the tests create instances of them, and the native routines' kept state is reset so that no test
// depends on the ones run before it.
class NativeRoutines : public ::testing::Test {
protected:
    NativeRoutines() : game(FakeGame::Managers::Real) {
        for (int o : {21, 36, 38, 39, 50, 55, 56, 57, 58, 457, 458, 498, 6, 166, 92}) game.DefineObject(o);
        ResetNativeRoutineState();
    }
    ~NativeRoutines() override {
        // Global slots are shared between tests, so the ones used here go back to 0. This body
        // runs before the members are destroyed, so the game still exists while the slots are
        // written.
        for (int slot : {19, 20, 600, 627}) Globals().Slot(slot).value->AssignInt(0);
    }
    FakeGame game;
    FakeServices services;
};

// The check switches groups of objects while it looks and must leave a known state behind. Objects
// 457 and 458 end non-solid and 50 and 38 end solid, in each case the opposite of what they start
// with here, while each instance of 21 gets back its own earlier value.
TEST_F(NativeRoutines, LineOfSightRestoresSolidity) {
    InstanceVariableTable* self = game.Create(6);
    InstanceVariableTable* b457 = game.Create(457);
    InstanceVariableTable* b458 = game.Create(458);
    InstanceVariableTable* b50 = game.Create(50);
    InstanceVariableTable* own = game.Create(21);
    InstanceVariableTable* ownOff = game.Create(21);
    InstanceVariableTable* b38 = game.Create(38);
    SetObjectSolid(457, 1);
    SetObjectSolid(458, 1);
    SetObjectSolid(50, 0);
    SetObjectSolid(38, 0);
    const int ownSolid[] = {1, 0};
    // The two instances of 21 start with different flags, so restoring one shared value for the
    // whole object would fail one of the two checks below.
    SetVar(own, kVarSolid, 1);
    own->GetRecord()->solid = 1;
    ownOff->GetRecord()->solid = 0;
    ScopedHandle x(NewRealValue(100)), y(NewRealValue(0)), step(NewRealValue(4)), result;
    LineOfSightCheck(result.get(), self, self, &x.get(), &y.get(), &step.get());
    EXPECT_EQ(Solid(b457), 0);  // whatever it was before
    EXPECT_EQ(Solid(b458), 0);
    EXPECT_EQ(Solid(b50), 1);
    EXPECT_EQ(Solid(own), ownSolid[0]);
    EXPECT_EQ(Solid(ownOff), ownSolid[1]);
    EXPECT_EQ(Solid(b38), 1);
    EXPECT_EQ(GetInstanceVariable(b457, kVarSolid)->value->ToInt(), 0);  // the variable follows the record
    EXPECT_EQ(result->ToInt(), 0);
}

TEST_F(NativeRoutines, SwitchingAnObjectSolidWritesEveryInstancesVariableAndRecord) {
    InstanceVariableTable* a = game.Create(38);
    InstanceVariableTable* b = game.Create(38);
    InstanceVariableTable* other = game.Create(39);
    SetObjectSolid(39, 0);
    // The sequence 1, 0, 1 covers both directions and a return to a value used before. Object 39
    // was set to 0 beforehand, so a write that reached the wrong object would show up at once.
    for (int value : {1, 0, 1}) {
        SetObjectSolid(38, value);
        for (InstanceVariableTable* t : {a, b}) {
            EXPECT_EQ(GetInstanceVariable(t, kVarSolid)->value->ToInt(), value);
            EXPECT_EQ(t->GetRecord()->solid, value);
        }
        EXPECT_EQ(GetInstanceVariable(other, kVarSolid)->value->ToInt(), 0);
        EXPECT_EQ(other->GetRecord()->solid, 0);
    }
    // The blocker switches take null for both instances and cover 38 and 39 together. The last
    // loop pass left 38 solid, so reading 0 from a afterwards proves that the second call reached
    // it.
    SetBlockersSolid(nullptr, nullptr);
    EXPECT_EQ(GetInstanceVariable(other, kVarSolid)->value->ToInt(), 1);
    SetBlockersNonSolid(nullptr, nullptr);
    EXPECT_EQ(GetInstanceVariable(a, kVarSolid)->value->ToInt(), 0);
    EXPECT_EQ(other->GetRecord()->solid, 0);
}

TEST_F(NativeRoutines, StepLineOfSightNearTargetTestsNoPoint) {
    SightCounting sight(game.trace);
    // The replacement service needs the game's object table, since it is installed in place of the
    // service that held it.
    sight.objectTable = game.compiled.objectTable;
    CompiledGameService* previous = Install(&sight);
    InstanceVariableTable* self = game.Create(6, 0, 0);
    ScopedHandle step(NewRealValue(2)), result, far, farResult;
    ScopedHandle nx(NewRealValue(6)), ny(NewRealValue(0));
    // At distance 6 the step formula gives (6 - 8) / 2 = -1, so the walk has no steps and the
    // result stays 0.
    StepLineOfSight(result.get(), self, self, &nx.get(), &ny.get(), &step.get());
    EXPECT_EQ(result->ToInt(), 0);
    EXPECT_EQ(sight.points, 0);
    ScopedHandle fx(NewRealValue(48)), fy(NewRealValue(0));
    StepLineOfSight(farResult.get(), self, self, &fx.get(), &fy.get(), &step.get());
    EXPECT_EQ(sight.points, 20);  // round((48 - 8) / 2)
    // sight is a local object, so the previous service has to be put back before it goes out of
    // scope.
    Install(previous);
}

TEST_F(NativeRoutines, NearestTargetAheadTable) {
    InstanceVariableTable* current = game.Create(6, 100, 100);
    InstanceVariableTable* sideways = game.Create(166, 100, 50);  // straight up the screen from the current one
    InstanceVariableTable* behind = game.Create(92, 150, 100);
    // Slot 20 holds the id of the current target. The routine reads it as the starting point and
    // overwrites it with its choice, so it is set again before the next search.
    Globals().Slot(20).value->AssignInt(current->GetId());
    // Seen from (100, 100), the offset to sideways is (0, -50), at right angles to left, and the
    // offset to behind is (50, 0), directly opposite. Only the first qualifies.
    FindNearestTargetInDirection(-1, 0);  // left: nothing there (the others are right of or beside it)
    EXPECT_EQ(Globals().Slot(20).value->ToInt(), sideways->GetId());  // a = 0 counts
    Globals().Slot(20).value->AssignInt(current->GetId());
    game.Destroy(sideways);
    FindNearestTargetInDirection(-1, 0);
    EXPECT_EQ(Globals().Slot(20).value->ToInt(), current->GetId());  // every candidate behind
    FindNearestTargetInDirection(1, 0);
    EXPECT_EQ(Globals().Slot(20).value->ToInt(), behind->GetId());
}

TEST(NativeQueue, ShadowedDrawQueuesUnderSpriteWithTheQuadrant) {
    FakeGame game(FakeGame::Managers::Real);
    game.sprites.traceDraws = false;
    for (int s : {184, 1477, 1479, 1482}) game.sprites.DefineSprite(s, 8, 8, 4);
    ScopedHandle frame(NewIntValue(2)), x(NewRealValue(1)), y(NewRealValue(2)), one(NewRealValue(1)),
        angle(NewRealValue(-90)), colour, alpha(NewRealValue(1)), result;
    MakeColorValue(colour.get(), ColorValue(1, 1, 1));
    // Draws are listed in order, so the shadow comes before the sprite it lies under. The angle
    // -90 is the same as 270, which is quadrant 3 and gives the shadow's frame, while the sprite
    // keeps frame 2.
    struct Row {
        int scheme;
        std::vector<std::pair<int, int>> drawn;  // (sprite, frame)
    } rows[] = {{1, {{1479, 3}, {184, 2}}}, {0, {{184, 2}}}};
    for (const Row& r : rows) {
        game.sprites.Drawn().clear();
        Globals().Slot(19).value->AssignInt(r.scheme);
        QueueShadowedSpriteDraw(result.get(), nullptr, nullptr, &frame.get(), &x.get(), &y.get(), &one.get(),
                                &one.get(), &angle.get(), &colour.get(), &alpha.get(), nullptr);
        // The routine only queues its draws, so the queue has to be run before Drawn() has
        // anything to compare.
        Objects()->DrawQueuedSprites();
        std::vector<std::pair<int, int>> drawn;
        for (const vrtkit::DrawnSprite& d : game.sprites.Drawn()) drawn.emplace_back(d.spriteIndex, d.item.frame);
        EXPECT_EQ(drawn, r.drawn) << "scheme " << r.scheme;
        // The same result handle serves the next row, so its value is let go first.
        ReleaseHandle(result.get());
    }
    // This test does not use the fixture, so it has to reset the slot itself.
    Globals().Slot(19).value->AssignInt(0);
}

TEST_F(NativeRoutines, FlickerDrawsEveryCallAndMovesEveryFourth) {
    game.sprites.DefineSprite(1485, 400, 300);
    game.tables.DefineRoom(1, 100, 100);
    InstanceVariableTable* self = game.Create(6);
    BuiltinGlobals& g = Builtins();
    const ValueHandle savedWidth = g.view_wview, savedHeight = g.view_hview;
    // The globals are emptied before new values are made, so that the saved handles keep their own
    // values untouched until they are put back.
    g.view_wview = ValueHandle{};
    g.view_hview = ValueHandle{};
    MakeRealValue(g.view_wview, 800);
    MakeRealValue(g.view_hview, 600);
    std::vector<double> offsets;
    for (int call = 0; call < 8; ++call) {
        const size_t before = game.render.cameras.size();
        DrawFlickerOverlay(self);
        EXPECT_EQ(game.render.cameras.size(), before + 1);  // the overlay's view, every call
        offsets.push_back(GetInstanceVariable(self, 389)->value->ToReal());
    }
    // Eight calls contain two fourth calls, and those two moves bring both variables to 2.
    EXPECT_DOUBLE_EQ(offsets.back(), 2.0);
    EXPECT_DOUBLE_EQ(GetInstanceVariable(self, 531)->value->ToReal(), 2.0);
    ReleaseHandle(g.view_wview);
    ReleaseHandle(g.view_hview);
    g.view_wview = savedWidth;
    g.view_hview = savedHeight;
}

TEST_F(NativeRoutines, StampingTable) {
    game.sprites.DefineSprite(3, 8, 8);
    InstanceVariableTable* moving = game.Create(36);
    InstanceVariableTable* stopped = game.Create(36);
    for (InstanceVariableTable* t : {moving, stopped}) {
        SetSprite(t, game.GetSpriteHandle(3));
        SetVar(t, 217, 5);
        SetVar(t, kVarImageAlpha, 1);
    }
    moving->SetSpeed(2);
    SetVar(moving, 234, 4);
    // The id is taken beforehand so that the check after stamping looks the instance up and does
    // not rely on the old pointer.
    const int movingId = moving->GetId();
    StampStoppedInstances();
    // The moving one: colour half-way, angle turned, neither stamped nor destroyed.
    const ColorValue half = *GetInstanceVariable(moving, kVarImageBlend)->value->GetColor();
    EXPECT_TRUE(half.Equals(StampColorValue().Lerp(OverlayColorValue(), 0.5)));
    EXPECT_EQ(GetInstanceVariable(moving, kVarImageAngle)->value->ToReal(), 5.0);
    EXPECT_NE(FindInstanceTable(movingId), nullptr);
    // The stopped one (speed and variable 234 both 0): amount 0, the stamp colour, drawn twice (shadow, self).
    const ColorValue stamp = *GetInstanceVariable(stopped, kVarImageBlend)->value->GetColor();
    EXPECT_TRUE(stamp.Equals(StampColorValue()));
    // Speed and variable 234 are both 0 here, and 0.0 / 0.0 is NaN, so the colour is checked to be
    // a real number.
    EXPECT_FALSE(std::isnan(stamp.red));
    EXPECT_EQ(game.sprites.Drawn().size(), 2u);
    // The target must be reset last, or later draws would still land on the stamped surface.
    EXPECT_EQ(services.surfaces.calls.back(), "reset target");
    EXPECT_EQ(PendingDestroyCount(), 1u);  // only the stopped one
    // Stamping only queues the destruction; this carries it out while the game still exists.
    FlushPendingDestroys();
}

TEST_F(NativeRoutines, ShimmerPhaseBeyondTheTableTakesTheLastSprite) {
    for (int s : {866, 878, 879, 880, 881, 3}) game.sprites.DefineSprite(s, 8, 8);
    game.sprites.traceDraws = false;
    InstanceVariableTable* t = game.Create(498);
    SetSprite(t, game.GetSpriteHandle(3));
    SetVar(t, 65, 9);  // phase 9: no entry of its own
    DrawShimmerEffect(nullptr, nullptr);
    ASSERT_EQ(game.sprites.Drawn().size(), 3u);
    // The first two draws belong to the instance itself, and the third is the additive pass, whose
    // sprite follows the phase.
    EXPECT_EQ(game.sprites.Drawn()[2].spriteIndex, 881);
    EXPECT_EQ(GetInstanceVariable(t, 393)->value->ToInt(), 1);
    EXPECT_EQ(services.shapes.calls, (std::vector<std::string>{"blend additive", "blend normal"}));
}

TEST_F(NativeRoutines, ShimmerRecordNumbersOutsideTheRingTakeItsNearestRecord) {
    for (int s : {866, 878, 879, 880, 881, 3}) game.sprites.DefineSprite(s, 8, 8);
    game.sprites.traceDraws = false;
    // Numbers the game may have written itself: past the 200 records, and below the first.
    for (const double number : {500.0, -5.0}) {
        InstanceVariableTable* t = game.Create(498);
        SetSprite(t, game.GetSpriteHandle(3));
        // 500 is taken as the last record and -5 as the first, so the two instances do not share
        // one.
        SetVar(t, 393, number);
    }
    DrawShimmerEffect(nullptr, nullptr);
    // Two draws each, then the additive pass with each record's sprite: both records start at phase 0.
    ASSERT_EQ(game.sprites.Drawn().size(), 6u);
    EXPECT_EQ(game.sprites.Drawn()[4].spriteIndex, 880);
    EXPECT_EQ(game.sprites.Drawn()[5].spriteIndex, 880);
}

TEST_F(NativeRoutines, ResetForMenuStopsAndPlaysMusic) {
    Globals().Slot(666).value->AssignString(U"\\Menu.ogg");
    Globals().Slot(kGlobalMusicVolume).value->AssignReal(0.5);
    Globals().Slot(656).value->AssignInt(3);
    ResetGameForMenu(nullptr, nullptr);
    EXPECT_EQ(Globals().Slot(656).value->ToInt(), 0);
    // The order matters: old sounds stop before the new track starts. The leading backslash of the
    // stored name is replaced by the music folder in the path, yet the current music name keeps
    // it.
    EXPECT_EQ(services.sound.calls,
              (std::vector<std::string>{"stop all", "gain 0.5", "music Music/Menu.ogg", "gain 0.25"}));
    EXPECT_EQ(Builtin_CurrentMusicName(), U"\\Menu.ogg");
    // These two slots are not among those the fixture clears.
    for (int slot : {666, kGlobalMusicVolume}) Globals().Slot(slot).value->AssignInt(0);
}

}  // namespace
