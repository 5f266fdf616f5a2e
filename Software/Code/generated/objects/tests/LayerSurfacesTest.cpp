// The layer surfaces: the stamp, the layer scripts and the keeper object's
// create, room start and end, key, step and draw handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Simulation.h"
#include "vrt/ValueList.h"

namespace vgame::handlers {
// Declared here so that a test can call the step handler directly and decide exactly how many
// steps the delayed stamp gets.
void Object641_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;

// Event types for FireEvent. With kOther the next argument is 4 for the room start and 5 for the
// room end; with kKeyPress it is the key code.
constexpr int kStep = 3, kOther = 7, kDraw = 8, kKeyPress = 9;

// Tests the two stain layers, the surfaces in globals 111 and 128, together with object 5, the
// keeper. The keeper has variables with the same numbers 111 and 128, which hold whether each
// layer is shown, so a global and a keeper variable of one number must not be confused.
class LayerSurfaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        world.Trace().clear();
    }
    // The position and frame remain for comparison; a line without a colour is kept whole, as the
    // search then finds no end. Draws of whole surfaces do not match the prefix and are left out.
    std::vector<std::string> Draws() {
        std::vector<std::string> draws;
        // Sprite draws without their colour and alpha.
        for (const std::string& line : world.Trace())
            if (line.rfind("draw sprite", 0) == 0) draws.push_back(line.substr(0, line.find(" colour")));
        return draws;
    }
    // The type is tested first, since a test may have set the global to 0. A freed surface keeps
    // its surface type, so the second test is needed as well.
    bool Exists(int global) {
        ScriptValueInterface& v = Global(global);
        return v.GetType() == vrt::kSurface && vrt::Builtin_surface_exists(v.GetSurface());
    }
    // Counts by running an empty visit over the instances that a with-statement on the object
    // would reach.
    int Instances(ScriptValueInterface& object) {
        int n = 0;
        WithObject(object, nullptr, [&](Self, Self) { ++n; });
        return n;
    }
    // Replaces both globals with new surfaces, so a test can call it again to start from existing
    // layers.
    void MakeLayers() {
        Global(111).AssignSurface(vrt::Builtin_surface_create(1280, 720));
        Global(128).AssignSurface(vrt::Builtin_surface_create(1280, 720));
    }

    TestWorld world;
};

// Each case stamps one mark of object 16 and checks four effects: the draws, their target, the
// mark's removal and the keeper's variable 320. The flag asks for a shadow, drawn first and 3
// pixels right and down: a mark at 100, 50 gives 103, 53 and then 100, 50.
TEST_F(LayerSurfaces, StampDrawsTheInstanceIntoTheLayerAndRemovesIt) {
    struct Case {
        int flag;
        std::string sprite, frame;
        bool keeper;
        std::vector<std::string> draws;
    };
    const std::vector<Case> cases = {
        {0, "sprite 589", "2.7", true, {"draw sprite 589 frame 0 at 100 50"}},
        {1, "sprite 589", "0", true, {"draw sprite 589 frame 0 at 103 53", "draw sprite 589 frame 0 at 100 50"}},
        {1, "-1", "0", true, {}},            // no sprite: nothing drawn, still removed and flagged
        {0, "sprite 589", "0", false, {"draw sprite 589 frame 0 at 100 50"}},  // no keeper in the room
    };
    MakeLayers();
    int n = 0;
    for (const Case& c : cases) {
        const std::string which = "case " + std::to_string(n);
        Self keeper = c.keeper ? world.Create("keeper" + std::to_string(n), 5, 0, 0) : nullptr;
        Self mark = world.Create("mark" + std::to_string(n), 16, 100, 50);
        ASSERT_NE(mark, nullptr);
        ASSERT_TRUE(world.SetVariable("mark" + std::to_string(n), 7, c.sprite));
        ASSERT_TRUE(world.SetVariable("mark" + std::to_string(n), 28, c.frame));
        // Cleared last before the script, so that making the keeper and the mark leaves no lines
        // among the stamp's.
        world.Trace().clear();
        Tmp shadow = Int(c.flag);
        Tmp layer = Share(GlobalHandle(111));
        RunScript(scripts::StampOntoSurfaceAndRemove, mark, mark, layer, shadow);
        // One frame is run before the mark is looked up, so that its removal has been carried out.
        world.Frames(1);
        EXPECT_EQ(Draws(), c.draws) << which;
        EXPECT_EQ(world.Named("mark" + std::to_string(n)), nullptr) << which;
        // Variable 320 tells the room end that something was stamped; it is set even when the mark
        // had no sprite to draw.
        if (keeper != nullptr) {
            EXPECT_EQ(world.ShowVariable("keeper" + std::to_string(n), 320), "int 1") << which;
        }
        // Drawn into the layer: its surface is the target of the draws.
        const std::string target = " target " + std::to_string(Global(111).GetSurface()->Get()) + " ";
        bool intoLayer = false;
        for (const std::string& line : world.Trace())
            intoLayer |= line.rfind("state ", 0) == 0 && line.find(target) != std::string::npos;
        // With nothing to draw, the layer must not even be made the target.
        EXPECT_EQ(intoLayer, !c.draws.empty()) << which;
        // Removes this case's keeper, so that the last case really runs in a room without one.
        WithObject(Object<5>(), nullptr, [](Self k, Self) {
            Tmp it = InstanceRef(k);
            vrt::Builtin_instance_destroy(it.handle());
        });
        world.Frames(1);
        ++n;
    }
}

// The delayed stamp (641) stamps itself into the layer of global 111 in the
// second step with global 72 at 1.
TEST_F(LayerSurfaces, TheDelayedStampGoesIntoTheLayer) {
    MakeLayers();
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    Self stamp = world.Create("stamp", 641, 100, 50);
    ASSERT_NE(stamp, nullptr);
    ASSERT_TRUE(world.SetVariable("stamp", 7, "sprite 589"));
    // The wait starts from 0, so the stamp must fall on the second of the two calls below.
    SetInt(Var(stamp, 56), 0);
    const std::string target = " target " + std::to_string(Global(111).GetSurface()->Get()) + " ";
    world.Trace().clear();
    // Called directly and not through frames, so no other object acts between the two steps.
    handlers::Object641_Step(stamp, stamp);
    handlers::Object641_Step(stamp, stamp);
    world.Frames(1);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw sprite 589 frame 0 at 100 50"}));
    bool intoLayer = false;
    for (const std::string& line : world.Trace())
        intoLayer |= line.rfind("state ", 0) == 0 && line.find(target) != std::string::npos;
    EXPECT_TRUE(intoLayer);
    EXPECT_EQ(world.Named("stamp"), nullptr);
}

// Global 644 counts the composites and also gives the index for the next one in the list of global
// 662. Starting from 0, two calls fill elements 0 and 1 and leave the count at 2. Freeing sets the
// count back, and the next composite reuses element 0.
TEST_F(LayerSurfaces, CompositesFillTheSpriteListAndFreeingEmptiesIt) {
    MakeLayers();
    Self caller = world.Create("caller", 3, 0, 0);
    ASSERT_NE(caller, nullptr);
    ASSERT_TRUE(world.SetGlobal(644, "0"));
    Tmp first = CallScript(scripts::CompositeLayerSurfaces, caller, caller);
    Tmp second = CallScript(scripts::CompositeLayerSurfaces, caller, caller);
    EXPECT_EQ(world.ShowGlobal(644), "int 2");
    EXPECT_EQ(first->GetType(), vrt::kSprite);
    // Each call must make a sprite of its own; a shared handle would let a later composite replace
    // an earlier picture.
    EXPECT_NE(first->ToSpriteHandle(), second->ToSpriteHandle());
    Tmp element1 = Element(Global(662), 1u);
    EXPECT_EQ(element1->ToSpriteHandle(), second->ToSpriteHandle());
    Tmp third = CallScript(scripts::CompositeLayerSurfaces, caller, caller);

    RunScript(scripts::FreeLayerSurfaces, caller, caller);
    // The freeing loop leaves its counter in the caller's variable 46: 3 for the three composites
    // made above.
    EXPECT_EQ(world.ShowVariable("caller", 46), "int 3");
    EXPECT_EQ(world.ShowGlobal(644), "int 0");
    // What is emptied is the sprite list; the surfaces themselves exist after the script,
    // including global 75, which MakeLayers does not make.
    for (int slot : {75, 111, 128}) EXPECT_TRUE(Exists(slot)) << "global " << slot;
    Tmp again = CallScript(scripts::CompositeLayerSurfaces, caller, caller);
    EXPECT_EQ(world.ShowGlobal(644), "int 1");  // element 0 written again

    // An empty list is the edge case: the loop does not run, so variable 46 ends at 0 and not at
    // the 3 of the earlier call.
    ASSERT_TRUE(world.SetGlobal(644, "0"));
    RunScript(scripts::FreeLayerSurfaces, caller, caller);
    EXPECT_EQ(world.ShowVariable("caller", 46), "int 0");
}

TEST_F(LayerSurfaces, ResetScriptsClearTheLayerAndFreeTheScratchSurface) {
    MakeLayers();
    Self keeper = world.Create("keeper", 5, 0, 0);
    // Starts with a text, so that the int 1 checked at the end can only have been written later.
    ASSERT_TRUE(world.SetVariable("keeper", 87, "\"before\""));
    RunScript(scripts::ResetLayerSurface, keeper, keeper);
    // The keeper's own variable 75, not the global of that number, held the scratch surface. It
    // still has the surface type after the surface is freed, so code that reads it must ask
    // whether the surface exists.
    EXPECT_EQ(Var(keeper, 75).GetType(), vrt::kSurface);
    EXPECT_FALSE(vrt::Builtin_surface_exists(Var(keeper, 75).GetSurface()));
    EXPECT_TRUE(Exists(111));
    RunScript(scripts::ResetLayerSurfaceOnce, keeper, keeper);
    EXPECT_EQ(world.ShowVariable("keeper", 87), "int 1");
}

// With both globals at 0 the create handler leaves the layers unmade, yet it still marks them as
// shown and clears variable 320. With surfaces present, both globals hold existing surfaces
// afterwards.
TEST_F(LayerSurfaces, CreateRecreatesOnlyLayersThatExist) {
    ASSERT_TRUE(world.SetGlobal(111, "0"));
    ASSERT_TRUE(world.SetGlobal(128, "0"));
    world.Create("keeper", 5, 0, 0);
    EXPECT_FALSE(Exists(111));
    EXPECT_FALSE(Exists(128));
    for (int slot : {128, 111}) EXPECT_EQ(world.ShowVariable("keeper", slot), "int 1");
    EXPECT_EQ(world.ShowVariable("keeper", 320), "int 0");
    MakeLayers();
    world.Create("second", 5, 0, 0);
    EXPECT_TRUE(Exists(111));
    EXPECT_TRUE(Exists(128));
}

TEST_F(LayerSurfaces, RoomEndSavesMarksOnlyWhenOneWasStamped) {
    for (const std::string& stamped : {std::string("0"), std::string("1")}) {
        // The room is entered anew for each round, as the names and the instance counts are used
        // again.
        ASSERT_TRUE(world.EnterRoom(12));
        MakeLayers();
        Self keeper = world.Create("keeper", 5, 0, 0);
        world.Create("pending", 16, 30, 40);
        ASSERT_TRUE(world.SetVariable("pending", 7, "sprite 589"));
        // The flag is set by hand, which separates the room end's decision from the stamping that
        // normally raises it.
        ASSERT_TRUE(world.SetVariable("keeper", 320, stamped));
        const int before = Instances(Object<99>());
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("keeper", kOther, 5));
        // With no stamp made, the handler does nothing: no snapshot of object 99 appears and the
        // pending mark stays.
        if (stamped == "0") {
            EXPECT_EQ(Instances(Object<99>()), before);
            EXPECT_NE(world.Named("pending"), nullptr);
        } else {
            EXPECT_EQ(Instances(Object<99>()), before + 1);
            EXPECT_EQ(world.Named("pending"), nullptr);  // stamped before the snapshot
            EXPECT_EQ(Draws(), std::vector<std::string>{"draw sprite 589 frame 0 at 30 40"});
            // Variable 42 of the keeper refers to the snapshot just made. Its variable 7 must hold
            // a sprite, since the next room start paints that back.
            Tmp sprite = Field(Var(keeper, 42), 7);
            EXPECT_EQ(sprite->GetType(), vrt::kSprite);
        }
    }
}

// Three room starts in one: with no snapshot, with one, and in the room-sequence mode of global
// 586. A snapshot is painted at its own position, here 0, 0, and is removed in the same event, so
// it cannot be painted twice.
TEST_F(LayerSurfaces, RoomStartPaintsSnapshotsBackAndFollowsTheRoomSequence) {
    MakeLayers();
    Self keeper = world.Create("keeper", 5, 0, 0);
    ASSERT_TRUE(world.FireEvent("keeper", kOther, 4));
    EXPECT_TRUE(Exists(111));  // made anew, nothing painted
    EXPECT_TRUE(Draws().empty());

    world.Create("snapshot", 99, 0, 0);
    ASSERT_TRUE(world.SetVariable("snapshot", 7, "sprite 589"));
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("keeper", kOther, 4));
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw sprite 589 frame 0 at 0 0"});
    EXPECT_EQ(world.Named("snapshot"), nullptr);

    // Room-sequence mode: the list's first room is taken out and entered.
    ASSERT_TRUE(world.SetGlobal(586, "1"));
    vrt::ValueList* rooms = vrt::ValueList::Create();
    // The global takes the list, while the local pointer stays in use to watch its size.
    Global(614).AssignList(rooms);
    {
        Tmp next = Share(Room<14>());
        vrt::ValueList::PushBack(rooms, next.handle());
    }
    ASSERT_TRUE(world.FireEvent("keeper", kOther, 4));
    EXPECT_EQ(world.ShowVariable("keeper", 530), "room 14");
    EXPECT_EQ(vrt::ValueList::Size(rooms), 0);
    // Taking the last room out does not end the mode. That happens at the next room start, when
    // the list is found empty.
    EXPECT_EQ(world.ShowGlobal(586), "int 1");
    // With the list empty: room 18 next, and the mode ends.
    ASSERT_TRUE(world.SetGlobal(783, "room 16"));
    ASSERT_TRUE(world.FireEvent("keeper", kOther, 4));
    EXPECT_EQ(world.ShowGlobal(586), "int 0");
    EXPECT_EQ(world.ShowGlobal(94), "room 16");
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room.value), "room 18");
    (void)keeper;
}

TEST_F(LayerSurfaces, ShiftEExportsOnlyWithShiftHeld) {
    world.Create("keeper", 5, 0, 0);
    ASSERT_TRUE(world.FireEvent("keeper", kKeyPress, 69));
    // Variable 87 shows whether the export ran. The create handler does not set it, so it still
    // reads undefined after E alone.
    EXPECT_EQ(world.ShowVariable("keeper", 87), "undefined");
    // Key 16 is Shift; it is held and not pressed as an event, since the handler for E asks for
    // its state.
    world.KeyDown(16);
    ASSERT_TRUE(world.FireEvent("keeper", kKeyPress, 69));
    EXPECT_EQ(world.ShowVariable("keeper", 87), "int 1");
}

TEST_F(LayerSurfaces, StepKeepsTheLayersAliveAndResetsTheMultiplier) {
    Self keeper = world.Create("keeper", 5, 0, 0);
    // Set after the keeper is made, so that the values the step has to repair are not touched by
    // the create handler.
    ASSERT_TRUE(world.SetGlobal(48, "4"));
    ASSERT_TRUE(world.SetGlobal(111, "0"));
    ASSERT_TRUE(world.SetGlobal(128, "0"));
    ASSERT_TRUE(world.FireEvent("keeper", kStep, 0));
    EXPECT_EQ(world.ShowGlobal(48), "int 1");
    EXPECT_TRUE(Exists(111));
    EXPECT_TRUE(Exists(128));
    // Remembers the layer, so that its surface number can be compared after another step. A layer
    // made anew each step would lose the stains already in it.
    Tmp kept = Share(GlobalHandle(128));
    ASSERT_TRUE(world.SetVariable("keeper", 435, "1"));
    ASSERT_TRUE(world.FireEvent("keeper", kStep, 0));
    EXPECT_EQ(Global(128).GetSurface()->Get(), kept->GetSurface()->Get());  // an existing layer is kept
    EXPECT_EQ(world.ShowVariable("keeper", 435), "int 0");
    (void)keeper;
}

// A layer is drawn when its surface exists and the keeper's variable of the same number is not 0.
// The three cases give 2 draws with both conditions met, 1 with layer 111 hidden and 1 with its
// surface freed.
TEST_F(LayerSurfaces, DrawShowsEachLayerThatExistsAndIsShown) {
    struct Case {
        bool layer111;
        std::string show111;
        int expected;
    };
    const std::vector<Case> cases = {{true, "1", 2}, {true, "0", 1}, {false, "1", 1}};
    for (const Case& c : cases) {
        MakeLayers();
        // The surface is freed but the global still holds its handle, so the handler has to test
        // for existence. The keeper made next does not bring the layer back, because its create
        // handler skips layers that do not exist.
        if (!c.layer111) vrt::Builtin_surface_free(Global(111).GetSurface());
        world.Create("keeper", 5, 0, 0);
        ASSERT_TRUE(world.SetVariable("keeper", 111, c.show111));
        world.Trace().clear();
        ASSERT_TRUE(world.FireEvent("keeper", kDraw, 0));
        std::vector<std::string> drawn;
        // The prefix "draw surface_ext " is 17 characters long, so the surface number starts at
        // position 17 and ends at the next space.
        for (const std::string& line : world.Trace())
            if (line.rfind("draw surface_ext ", 0) == 0) drawn.push_back(line.substr(17, line.find(' ', 17) - 17));
        EXPECT_EQ(static_cast<int>(drawn.size()), c.expected) << c.layer111 << " " << c.show111;
        // Layer 111 goes below layer 128.
        EXPECT_EQ(drawn.back(), std::to_string(Global(128).GetSurface()->Get()));
        // Trace order is drawing order, so the first entry lies underneath the last.
        if (c.expected == 2) {
            EXPECT_EQ(drawn.front(), std::to_string(Global(111).GetSurface()->Get()));
        }
    }
}

}  // namespace
