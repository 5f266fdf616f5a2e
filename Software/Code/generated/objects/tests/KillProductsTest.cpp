// What a kill leaves: the small objects' create handlers, the score popup's
// life, the body's step into the stain layer and the shadowed sprite drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/CollisionManager.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/DrawingServices.h"
#include "vrt/Handles.h"
#include "vrt/InstanceTable.h"
#include "vrtkit/FakeServices.h"

namespace vgame_test::kill_products {
namespace {

using namespace vgame;

// The event types given to FireEvent as its second argument. The third argument narrows them, and
// the create, step and draw events fired here pass 0 for it.
constexpr int kCreate = 0, kStep = 3, kOther = 7, kDraw = 8;
// The third argument that goes with kOther. It has the same value as kOther but another role, so
// the two must not be swapped for one another when either changes.
constexpr int kAnimationEnd = 7;

// The fixture gives each test its own world in room 12. The helpers judge a handler by what it
// leaves behind: instances counted by object number, variables read by number, and lines in the
// world's trace. Drawing checks rest on the trace's order, because a "state" line names the target
// for the "draw" lines that follow it.
class KillProducts : public ::testing::Test {
protected:
    // The traces are emptied after the room is entered, so that whatever the entry logged cannot
    // be counted as the work of a handler under test.
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        StubTrace().clear();
        world.Trace().clear();
    }
    // Counts by walking the linked instance list of the object's variable table. Tests that make
    // several instances compare the count before and after a step, since earlier instances may
    // still be there.
    int Count(int object) {
        int n = 0;
        vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
        for (auto* node = table->Instances().Begin(); node != table->Instances().End(); node = node->next) ++n;
        return n;
    }
    // The lines that begin with the prefix, in trace order. Searching backwards from position 0
    // can match at the start only, so a prefix found later in a line does not count.
    std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // A layer surface in a global (the world's surfaces exist once made).
    void MakeLayer(int global) { Global(global).AssignSurface(vrt::Builtin_surface_create(1280, 720)); }
    // The drawing calls made with a layer's surface as the target: what was
    // stamped into that layer, in order.
    std::vector<std::string> DrawnInto(int global) {
        // An empty result has two causes: nothing was drawn into the layer, or the global holds no
        // surface yet. A test that must tell them apart has to make the layer first.
        std::vector<std::string> out;
        const vrt::SurfaceHandle* surface = Global(global).GetSurface();
        if (surface == nullptr) return out;
        // The spaces on both sides keep surface 1 from matching a state line for surface 12.
        const std::string target = " target " + std::to_string(surface->Get()) + " ";
        bool into = false;
        for (const std::string& l : world.Trace()) {
            // Each state line decides afresh whether the following draws belong to the layer.
            // Draws before the first state line are not counted, because the flag starts false.
            if (l.rfind("state ", 0) == 0) into = l.find(target) != std::string::npos;
            else if (into && l.rfind("draw ", 0) == 0) out.push_back(l);
        }
        return out;
    }
    // One stamp: the picture, after its black half-alpha shadow 3 pixels
    // down-right when asked for.
    bool StampedWithShadow(int global) {
        // Exactly two draws are asked for and the shadow must be the first of them, so a shadow
        // painted over its picture fails too.
        const std::vector<std::string> d = DrawnInto(global);
        return d.size() == 2 && d[0].find("colour 000000 alpha 0.5") != std::string::npos;
    }
    bool StampedWithoutShadow(int global) {
        // This is not the opposite of StampedWithShadow: with no draw at all, both return false. A
        // test for "not stamped" therefore checks that DrawnInto is empty.
        const std::vector<std::string> d = DrawnInto(global);
        return d.size() == 1 && d[0].find("colour 000000 alpha 0.5") == std::string::npos;
    }
    // Concerns random numbers, not pictures. Tests queue 0.625 behind the numbers a handler should
    // take. If the handler took one too few, a leftover comes out here; if it took one too many,
    // the 0.625 is already gone. The value is exact in binary, so == works, and the call uses it
    // up, so it can be asked once per queue.
    bool NothingDrawn() { return Random(1) == 0.625; }

    TestWorld world;
};

// Each create handler runs on a queued list of random numbers, so both the values and the order in
// which they are drawn are pinned. The debris case shows why order counts: its four numbers differ
// in purpose, and swapping the first two would change the sign and the size.
TEST_F(KillProducts, CreateHandlersGiveTheirFirstValuesInDrawOrder) {
    struct Case {
        const char* what;
        int object;
        std::vector<double> draws;
        std::vector<std::pair<int, std::string>> expected;  // variable, shown value
    };
    // The expected text includes the type, so "int 0" and "real 0" are different results. Reals
    // show 17 significant digits, which is why 0.1 reads 0.10000000000000001. The two body cases
    // give the ends of a trace: a second draw of 0.0 leaves variable 245 at 100, and 0.5 leaves it
    // at 130.
    const Case cases[] = {
        {"body", 12, {0.7, 0.5}, {{12, "real 1"}, {27, "real 0.10000000000000001"}, {112, "int 0"}, {61, "int 500"}, {245, "real 130"}}},
        {"body mirrored", 12, {0.2, 0.0}, {{12, "real -1"}, {245, "real 100"}}},
        {"popup", 24, {0.25}, {{145, "real 0.59999999999999998"}, {69, "int 0"}, {26, "real -0.5"}, {43, "real 250"}}},
        {"debris: sign before size", 36, {0.2, 0.5, 0.25, 0.5},
         {{27, "real 0.14999999999999999"}, {217, "real -4"}, {234, "int 0"}, {10, "real 90"}}},
        {"fragment", 35, {0.7, 0.5}, {{27, "real 0.10000000000000001"}, {217, "real 2.5"}, {234, "real 0.10000000000000001"}}},
        {"impact flash", 18, {0.0}, {{29, "real 0.25"}}},
        {"player's body", 26, {0.2}, {{12, "real -1"}, {112, "int 0"}}},
        {"other body", 62, {0.7, 0.2}, {{217, "int -1"}, {61, "int 100"}}},
        {"streak", 61, {0.5}, {{64, "int 10"}, {476, "int 8"}, {29, "real 0"}}},
        {"still frame", 60, {0.7}, {{29, "real 0"}}},
        {"splat", 14, {0.5, 0.5, 0.0}, {{10, "real 180"}, {69, "int 0"}, {9, "real 1"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "i" + std::to_string(n++);
        std::vector<double> draws = c.draws;
        draws.push_back(0.625);
        // Queued before Create, because creating the instance already runs the create handler that
        // takes the numbers.
        world.QueueRandom(draws);
        ASSERT_NE(world.Create(name, c.object, 100, 100), nullptr) << c.what;
        for (const auto& [variable, shown] : c.expected)
            EXPECT_EQ(world.ShowVariable(name, variable), shown) << c.what << " variable " << variable;
        EXPECT_TRUE(NothingDrawn()) << c.what;
    }
    EXPECT_EQ(world.ShowGlobal(663), "int 0");
    // Each count reaches the achievement service, and the progress is saved.
    EXPECT_EQ(Lines("achievement progress"),
              (std::vector<std::string>{"achievement progress Kills 1", "achievement progress Kills 1",
                                        "achievement progress Deaths 1"}));  // two bodies of the kills, the player's
    // One save for each of the three progress lines above; the other objects in the table add
    // none.
    EXPECT_EQ(Lines("achievement save").size(), 3u);
}

// The choice of look depends on position and on the sprite the instance has when its create
// handler runs. The cases sit on both sides of the middle of a 1280 by 720 view: y 360 keeps the
// sprite and 361 changes it, x 639 changes it and 640 does not.
TEST_F(KillProducts, LookChoosingDecorationsAndRoomDependentStreaks) {
    struct Case {
        int object;
        double x, y;
        const char* sprite;
        const char* after;
    };
    const Case cases[] = {
        {10, 100, 360, "sprite 1", "sprite 1"},   // on the middle line: its own sprite
        {10, 100, 361, "sprite 1", "sprite 79"},  // lower half
        {11, 639, 100, "sprite 76", "sprite 77"}, // left of the middle with sprite 76
        {11, 640, 100, "sprite 76", "sprite 76"},
        {11, 100, 100, "sprite 1", "sprite 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "d" + std::to_string(n++);
        world.Create(name, c.object, c.x, c.y);
        world.SetVariable(name, 7, c.sprite);
        // Create has already run the handler once, but before the case's sprite was set. Firing
        // the event again lets the handler see that sprite.
        ASSERT_TRUE(world.FireEvent(name, kCreate, 0));
        EXPECT_EQ(world.ShowVariable(name, 7), c.after) << c.object << " " << c.x << " " << c.y;
        EXPECT_EQ(world.ShowVariable(name, 28), "real 1");
    }
    // The same streak object gets half its room 12 values here: 5 instead of 10 in variable 64,
    // and 4 instead of 8 in variable 476.
    ASSERT_TRUE(world.EnterRoom(76));
    world.Create("streak", 61, 0, 0);
    EXPECT_EQ(world.ShowVariable("streak", 64), "int 5");
    EXPECT_EQ(world.ShowVariable("streak", 476), "int 4");
}

// The trace is not cleared between the three pool events, so their order matters: no layer, then
// an aqua pool, then a red one. A stamp from the red pool, had it come earlier, would still be in
// the trace and break the check that aqua leaves the layer empty.
TEST_F(KillProducts, AnimationEndsOfPoolsAndThePlayersBody) {
    // A pool: frozen; stamped into layer 111 only when it exists and the
    // pool is not aqua.
    world.Create("pool", 16, 100, 100);
    world.SetVariable("pool", 7, "sprite 5");
    ASSERT_TRUE(world.FireEvent("pool", kOther, kAnimationEnd));
    EXPECT_TRUE(DrawnInto(111).empty());
    // Variable 29 is the animation speed; the pool is frozen even though there was no layer to
    // stamp it into.
    EXPECT_EQ(Var(world.Named("pool"), 29).ToReal(), 0.0);
    MakeLayer(111);
    Tmp aqua = Share(vrt::Builtins().c_aqua);
    // Variable 8 holds the colour that the handler compares with aqua.
    Set(Var(world.Named("pool"), 8), aqua);
    ASSERT_TRUE(world.FireEvent("pool", kOther, kAnimationEnd));
    EXPECT_EQ(world.ShowVariable("pool", 87), "int 1");
    EXPECT_TRUE(DrawnInto(111).empty());
    Tmp red = Share(vrt::Builtins().c_red);
    Set(Var(world.Named("pool"), 8), red);
    ASSERT_TRUE(world.FireEvent("pool", kOther, kAnimationEnd));
    EXPECT_TRUE(StampedWithoutShadow(111)) << testing::PrintToString(DrawnInto(111));
    // The player's body stops its animation one time in twenty, on sprite 722 only.
    struct Case {
        const char* sprite;
        double draw;
        double speedAfter;
        bool drew;
    };
    const Case cases[] = {{"sprite 722", 0.1, 0, true}, {"sprite 722", 0.05, 0.5, true}, {"sprite 1", 0.1, 0.5, false}};
    world.Create("dead", 26, 0, 0);
    for (const Case& c : cases) {
        world.SetVariable("dead", 7, c.sprite);
        // The speed is set back to 0.5 for each case, since the first case leaves it at 0.
        world.SetVariable("dead", 29, "0.5");
        world.QueueRandom({c.draw});
        ASSERT_TRUE(world.FireEvent("dead", kOther, kAnimationEnd));
        EXPECT_EQ(Var(world.Named("dead"), 29).ToReal(), c.speedAfter) << c.sprite << " " << c.draw;
        if (!c.drew) {
            // On another sprite the handler takes no random number, so the queued one must still
            // be next. Reading it also empties the queue again.
            EXPECT_EQ(Random(1), c.draw);
        }
    }
}

// Follows one popup through its whole life by firing draw events by hand. The draw handler does
// the ageing, while the step handler makes the popup visible. Variable 145 is the growing size,
// and variable 69 leaves 0 when growth ends.
TEST_F(KillProducts, PopupStaysVisibleGrowsShrinksFallsAndGoes) {
    world.Create("p", 24, 200, 200);
    world.SetVariable("p", 83, "\"+100T1474\"");
    world.SetVariable("p", 34, "0");
    ASSERT_TRUE(world.FireEvent("p", kDraw, 0));  // invisible: neither drawn nor aged
    EXPECT_EQ(world.ShowVariable("p", 145), "real 0.59999999999999998");
    ASSERT_TRUE(world.FireEvent("p", kStep, 0));
    EXPECT_EQ(world.ShowVariable("p", 34), "int 1");
    int draws = 0;
    // The limit of 200 ends the loop if variable 69 never changes, so a broken handler gives a
    // failed count instead of a hanging test.
    while (EqInt(Var(world.Named("p"), 69), 0) && draws < 200) {
        ASSERT_TRUE(world.FireEvent("p", kDraw, 0));
        ++draws;
    }
    // After 48 growing frames the size is 0.6 + 48 * 0.006125 = 0.894, still under 0.9; after 49
    // it is 0.900125, which the fiftieth draw finds and switches on.
    EXPECT_EQ(draws, 50);  // 49 growing frames from 0.6 by 0.006125, the 50th switches
    EXPECT_GE(Var(world.Named("p"), 145).ToReal(), 0.9);
    int shrinking = 0;
    // The name stops resolving once the popup is destroyed, and that ends the loop without a frame
    // having to run.
    while (world.Named("p") != nullptr && shrinking < 200) {
        ASSERT_TRUE(world.FireEvent("p", kDraw, 0));
        ++shrinking;
    }
    // From 0.900125, nine steps leave 0.000125, which is still above 0. The tenth gives -0.099875,
    // and the next draw destroys the popup.
    EXPECT_EQ(shrinking, 11);  // ten steps of 0.1 to below 0, destroyed on the eleventh
    // The popup with an empty text ages the same way.
    world.Create("q", 24, 200, 200);
    world.SetVariable("q", 83, "\"\"");
    // 61 is the 50 growing draws plus the 11 shrinking ones counted above. No step is fired first,
    // as this popup was not hidden.
    for (int i = 0; i < 61; ++i) ASSERT_TRUE(world.FireEvent("q", kDraw, 0));
    EXPECT_EQ(world.Named("q"), nullptr);
}

// The body passes through three stages: sliding, at rest with its pools made, and stamped into
// layer 128. Variable 39 is its speed, variable 112 records that the pools were made, and variable
// 61 is set to 2 so that the rest is over after a few steps instead of the 500 given at creation.
TEST_F(KillProducts, BodyMakesItsPoolsOnceAtRestAndStampsAfterItsRest) {
    world.Create("b", 12, 300, 300);
    world.SetVariable("b", 7, "sprite 12");
    world.SetVariable("b", 39, "2.0");
    world.SetVariable("b", 61, "2");
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    EXPECT_EQ(world.ShowVariable("b", 112), "int 0");  // still sliding: nothing
    EXPECT_EQ(Count(16), 0);
    world.SetVariable("b", 39, "0.0");
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    EXPECT_EQ(world.ShowVariable("b", 112), "int 1");
    const int pools = Count(16);
    // No random numbers are queued here, so the test accepts either number of pools and keeps the
    // actual count for the next check.
    EXPECT_GE(pools, 2);
    EXPECT_LE(pools, 3);
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));  // rested: no stain layer, so it stays
    EXPECT_EQ(Count(16), pools);                   // the pools come once only
    EXPECT_TRUE(DrawnInto(128).empty());
    MakeLayer(128);
    // This step also shows that the body outlived the step without a layer: a body removed then
    // could not be stamped now.
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    EXPECT_TRUE(StampedWithShadow(128)) << testing::PrintToString(DrawnInto(128));
}

// Runs a single step per case from a prepared state and compares pools, sprays, frame and stamp.
// The "bleeding" text goes into variable 245 and "spawned" into variable 112.
TEST_F(KillProducts, BodySpritesWithTheirOwnRules) {
    MakeLayer(128);
    ASSERT_TRUE(world.DefineSprite(424, 16, 16, 14));
    struct Case {
        const char* what;
        const char* sprite;
        const char* frame;
        const char* bleeding;
        const char* spawned;
        int pools, sprays;  // made in one step
        double frameAfter;
        bool stamped;
    };
    // The neighbouring cases mark the limits. Sprite 424 at 12.9 moves on by 0.15 to 13.05, while
    // at 13.0 it counts as played out and is stamped. At 7.3 with bleeding left it goes back to
    // frame 0. Sprite 493 also moves by 0.15, from 19 to 19.15, and sprite 1372 by 0.2. Frame 6.5
    // shows that the frame is not cut to a whole number before it is compared.
    const Case cases[] = {
        {"347 first step: a pool", "sprite 347", "0.0", "50", "0", 1, 0, 0, false},
        {"424 bleeding loops", "sprite 424", "7.3", "5", "0", 0, 0, 0, false},
        {"424 plays out", "sprite 424", "12.9", "0", "0", 0, 0, 13.05, false},
        {"424 played out", "sprite 424", "13.0", "0", "0", 0, 0, 13, true},
        {"493 at 19: pool and five sprays", "sprite 493", "19.0", "0", "0", 1, 5, 19.15, false},
        {"1372 at 13", "sprite 1372", "13.0", "0", "0", 1, 5, 13.2, false},
        {"1298 never stamps", "sprite 1298", "13.0", "0", "0", 0, 0, 13, false},
        {"frame 6.5 of sprite 10 is not 6", "sprite 10", "6.5", "0", "1", 0, 0, 6.5, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "b" + std::to_string(n++);
        world.Create(name, 12, 300, 300);
        world.SetVariable(name, 7, c.sprite);
        world.SetVariable(name, 28, c.frame);
        world.SetVariable(name, 245, c.bleeding);
        world.SetVariable(name, 112, c.spawned);
        world.SetVariable(name, 39, "0.0");
        // With 5 left, the ordinary rest is not over after one step, so a stamp here comes from
        // the sprite's own rule.
        world.SetVariable(name, 61, "5");
        // Pools and sprays made by earlier cases stay in the room, so the step is judged by the
        // difference.
        const int pools = Count(16), sprays = Count(32);
        StubTrace().clear();
        // Without this, a stamp from an earlier case would count as this one's.
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent(name, kStep, 0));
        EXPECT_EQ(Count(16) - pools, c.pools) << c.what;
        EXPECT_EQ(Count(32) - sprays, c.sprays) << c.what;
        EXPECT_EQ(StampedWithShadow(128), c.stamped) << c.what;
        // Checked besides the line above, because a single draw without a shadow would also make
        // StampedWithShadow false.
        EXPECT_EQ(DrawnInto(128).empty(), !c.stamped) << c.what;
        if (c.stamped) {  // removed with the stamp: its frame shows in the picture
            const std::string frame = " frame " + std::to_string(static_cast<int>(c.frameAfter)) + " ";
            for (const std::string& l : DrawnInto(128)) EXPECT_NE(l.find(frame), std::string::npos) << c.what << l;
        } else {
            // Compared with a tolerance, as 12.9 + 0.15 need not equal the literal 13.05 bit for
            // bit.
            EXPECT_DOUBLE_EQ(Var(world.Named(name), 28).ToReal(), c.frameAfter) << c.what;
        }
    }
}

// The whole list of draws is compared, so the shadow must come first and nothing extra may be
// drawn. The offset depends on the object: 1 right and 1 down for objects 12 and 424, 2 right and
// 3 down for 21 and 57. Object 22 without a sprite draws nothing.
TEST_F(KillProducts, ShadowedSpritesDrawTheShadowAtTheirOffsetThenTheSprite) {
    struct Case {
        int object;
        const char* sprite;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {12, "sprite 5", {"draw sprite 5 frame 0 at 101 51 colour 000000 alpha 0.5", "draw sprite 5 frame 0 at 100 50"}},
        // Object 21's create moves the leaf 5 pixels right of where it is made.
        {21, "sprite 5", {"draw sprite 5 frame 0 at 107 53 colour 000000 alpha 0.5", "draw sprite 5 frame 0 at 105 50"}},
        {57, "sprite 5", {"draw sprite 5 frame 0 at 102 53 colour 000000 alpha 0.5", "draw sprite 5 frame 0 at 100 50"}},
        {424, "sprite 5", {"draw sprite 5 frame 0 at 101 51 colour 000000 alpha 0.5", "draw sprite 5 frame 0 at 100 50"}},
        {22, "-1", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "s" + std::to_string(n++);
        world.Create(name, c.object, 100, 50);
        world.SetVariable(name, 7, c.sprite);
        // Emptied after the sprite is set, so the list holds the draw event's lines and none from
        // the creation.
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent(name, kDraw, 0));
        EXPECT_EQ(Lines("draw "), c.draws) << c.object;
    }
}

// The spray sheds at most one drop a step once past frame 4, drawing its
// chance only for its own two sprites; a drop's scale is one draw below 1.
TEST_F(KillProducts, SprayShedsDropsPastFrameFourOnly) {
    // One spray serves all the cases, so its sprite, frame and angle are set again before each
    // step.
    world.Create("spray", 32, 300, 300);
    struct Case {
        const char* what;
        const char* sprite;
        const char* frame;
        std::vector<double> draws;  // what the step takes
        int drops;
    };
    // A chance of 0.7 passes and 0.1 misses. Frame 4.0 itself already sheds a drop, so the limit
    // is inclusive. The successful case takes seven numbers, the chance and six for the drop; the
    // others stop at the chance or before it.
    const Case cases[] = {
        {"another sprite: no draw", "sprite 1", "5.0", {}, 0},
        {"before frame 4: the chance only", "sprite 105", "3.0", {0.7}, 0},
        {"chance missed", "sprite 106", "5.0", {0.1}, 0},
        {"one drop", "sprite 105", "4.0", {0.7, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0}, 1},
    };
    for (const Case& c : cases) {
        world.SetVariable("spray", 7, c.sprite);
        world.SetVariable("spray", 28, c.frame);
        world.SetVariable("spray", 10, "0");
        std::vector<double> draws = c.draws;
        draws.push_back(0.625);
        world.QueueRandom(draws);
        const int before = Count(14);
        ASSERT_TRUE(world.FireEvent("spray", kStep, 0));
        EXPECT_EQ(Count(14) - before, c.drops) << c.what;
        EXPECT_TRUE(NothingDrawn()) << c.what;
    }
    // The drop: 38 px along angle 0, jitter 0 (draws 0.5), scale 0.25 on both axes.
    Self drop = Var(world.Named("spray"), 42).ToInstance();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(Var(drop, vrt::kVarX).ToReal(), 338.0);
    EXPECT_EQ(Var(drop, vrt::kVarY).ToReal(), 300.0);
    EXPECT_EQ(Var(drop, vrt::kVarImageXScale).ToReal(), 0.25);
    EXPECT_EQ(Var(drop, vrt::kVarImageYScale).ToReal(), 0.25);
}

// A body lying on a pool is not stamped until the pool is gone; a body
// that overlaps a solid blocker stops at once.
TEST_F(KillProducts, BodyWaitsForItsPoolAndStopsOnSolidThings) {
    // These rules need real overlap tests, so a collision manager local to this test replaces the
    // installed service. The previous service and manager are kept and put back at the end,
    // because the local one ceases to exist when the test returns.
    vrt::CollisionManager manager;
    manager.SetUpRoomGrid(1280, 720, 64, 64);
    vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(&manager));
    vrt::CollisionManager* previousManager = vrt::SetCollisionManager(&manager);
    std::vector<std::pair<Self, int32_t>> bodies;
    // Makes an instance with sprite 1 and registers it with the manager. The pointer is stored
    // together with the id, so that the clean-up can tell whether the instance still exists.
    auto boxed = [&](const std::string& name, int object, double x, double y) {
        Self t = world.Create(name, object, x, y);
        Set(Var(t, vrt::kVarSpriteIndex), Sprite<1>());
        manager.RegisterBody(t->GetRecord());
        bodies.emplace_back(t, t->GetId());
        return t;
    };
    MakeLayer(128);
    Self body = boxed("b", 12, 300, 300);
    world.SetVariable("b", 7, "sprite 1");
    // The body is marked as having made its pools, and its rest is over. The pool placed 8 pixels
    // to its right is then the one thing that can hold the stamp back.
    world.SetVariable("b", 112, "1");
    world.SetVariable("b", 61, "0");
    world.SetVariable("b", 39, "0.0");
    Self pool = boxed("pool", 16, 308, 300);
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    EXPECT_TRUE(DrawnInto(128).empty());
    // Moving the pool 300 pixels down ends the overlap just as its removal would.
    SetInt(Var(pool, vrt::kVarY), 600);
    ASSERT_TRUE(world.FireEvent("b", kStep, 0));
    EXPECT_TRUE(StampedWithShadow(128)) << testing::PrintToString(DrawnInto(128));
    // A blocker (object 39) made solid for the test stops a sliding body.
    Self slider = boxed("s", 12, 500, 300);
    world.SetVariable("s", 7, "sprite 1");
    world.SetVariable("s", 39, "2.0");
    boxed("blocker", 39, 508, 300);
    ASSERT_TRUE(world.FireEvent("s", kStep, 0));
    EXPECT_EQ(Var(slider, vrt::kVarSpeed).ToReal(), 0.0);
    (void)body;
    for (auto [t, id] : bodies) {
        // A stamped body has been removed by now, so its stored pointer may be stale. It is only
        // compared with the table found under the id, and is used when the two agree.
        if (vrt::Host().FindInstanceTable(id) != t) continue;
        manager.ReleaseBody(static_cast<vrt::CollisionBody*>(t->GetRecord()->collisionBody));
        // Cleared so that the record does not keep pointing at a body the manager has released.
        t->GetRecord()->collisionBody = nullptr;
    }
    vrt::SetCollisionManager(previousManager);
    vrt::Install(previousService);
}

}  // namespace
}  // namespace vgame_test::kill_products
