// Rooms and the room switch: the first room, requests and assignments,
// restarts, persistent rooms, the overlay room, purge rooms, assets and the
// fixed limits; views and the camera; simulation start and restart.
#include <cmath>

#include "World.h"
#include "vrtkit/FakeServices.h"

namespace worldtest {
namespace {

class Rooms_ : public World {
protected:
    Rooms_() {
        game.DefineObject(1);
        game.DefineObject(2).persistent = 1;
        Room(0);                        // first in the room order, table position 0
        Room(1);
        Room(2, true);                  // persistent
        Room(3);
        Room(67);
        Room(68);
        game.tables.PlaceInstance(0, 100001, 1, 10, 10);
        game.tables.PlaceInstance(0, 100002, 1, 20, 20);
        game.tables.PlaceInstance(2, 100200, 1, 5, 5);
        Code().SetCreate(1, Code().Tracer("create"));
        Code().SetDispatched(1, ev_other, ev_animation_end, Code().Tracer("first"));
        Code().SetDispatched(1, ev_other, ev_room_start, Code().Tracer("start"));
        Code().SetDispatched(1, ev_other, ev_room_end, Code().Tracer("end"));
        Code().SetInstanceCreationCode(0, 100001, Code().Tracer("code"));
        Code().SetInstanceCreationCode(0, 100002, Code().Tracer("code"));
        Code().SetRoomCreationCode(0, [this](InstanceVariableTable* self, InstanceVariableTable* other) {
            Trace().push_back(self == nullptr && other == nullptr ? "room code" : "room code with instance");
        });
    }
    void Frame() { vrtkit::RunFrame(); }
    // Trace lines of events only.
    std::vector<std::string> EventLines() {
        std::vector<std::string> out;
        for (const std::string& l : Trace())
            for (const char* p : {"create", "first", "start", "end", "code", "room code"})
                if (l.compare(0, std::string(p).size(), p) == 0) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    void GoTo(int room) {
        Rooms().RequestRoomChange(room);
        Frame();
        ASSERT_EQ(Rooms().CurrentRoomIndex(), room);
    }
};

TEST_F(Rooms_, FirstFrameEntersTheFirstRoomInOrder) {
    EXPECT_EQ(RoomName(), "0");
    EXPECT_EQ(Rooms().Current(), nullptr);
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 0);
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"code 100001", "code 100002", "create 100001", "create 100002",
                                                      "first 100001", "first 100002", "room code", "start 100001",
                                                      "start 100002"}));
    EXPECT_EQ(Builtins().room_width.value->ToInt(), 640);
}

// Every placed instance gets its create event once all creation codes have
// run, even one that an earlier creation code destroyed; it is gone after
// the room is entered.
TEST_F(Rooms_, InstanceDestroyedByAnEarlierCreationCodeStillGetsItsCreateEvent) {
    Code().SetInstanceCreationCode(0, 100001, [this](InstanceVariableTable*, InstanceVariableTable*) {
        Trace().push_back("code 100001");
        Destroy(Objects().FindInstanceById(100002));
    });
    Frame();
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"code 100001", "code 100002", "create 100001", "create 100002",
                                                      "first 100001", "room code", "start 100001"}));
    EXPECT_EQ(StepIds(), std::vector<int32_t>{100001});
}

TEST_F(Rooms_, AssigningRoomSwitchesAtTheNextFrame) {
    Frame();
    Builtins().room.value->AssignRoom(game.GetRoomIndexValue(3));
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 0);
    Trace().clear();
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 3);
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"end 100001", "end 100002"}));
    EXPECT_EQ(Objects().GetInstanceCount(), 0);
}

TEST_F(Rooms_, RoomNamingNoRoomSwitchesNothing) {
    Frame();
    for (int missing : {150, 175}) {  // rooms without a record
        Builtins().room.value->AssignRoom(game.GetRoomIndexValue(missing));
        game.Log().clear();
        Frame();
        EXPECT_EQ(Rooms().CurrentRoomIndex(), 0);
        EXPECT_EQ(Builtins().room.value->ToInt(), 0) << missing;
        EXPECT_EQ(Rooms().PendingRoom(), -1);
        // Ignored without a message, as a request for such a room is.
        EXPECT_TRUE(game.Log().empty()) << missing;
    }
}

TEST_F(Rooms_, SwitchAskedInRoomStartWaitsAFrame) {
    Frame();
    Code().SetDispatched(1, ev_other, ev_room_start, [this](InstanceVariableTable*, InstanceVariableTable*) {
        Rooms().RequestRoomChange(3);
    });
    GoTo(1);
    game.tables.PlaceInstance(1, 100101, 1, 0, 0);
    Rooms().RestartRoom();
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 1);
    EXPECT_EQ(Rooms().PendingRoom(), 3);
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 3);
}

TEST_F(Rooms_, TablePositionZeroAndMissingRoomsCannotBeRequested) {
    Frame();
    for (int room : {0, -1, 176, 99}) {
        Rooms().RequestRoomChange(room);
        EXPECT_EQ(Rooms().PendingRoom(), -1) << room;
        EXPECT_FALSE(Rooms().RoomExists(room)) << room;
    }
    EXPECT_TRUE(Rooms().RoomExists(1));
}

TEST_F(Rooms_, NextAndPreviousWrapAroundTheOrder) {
    // Order: 0, 1, 2, 3, 67, 68 (the order the rooms were defined in).
    Frame();
    struct Case {
        int from;
        bool next;
        int expected;
    } cases[] = {{3, true, 67}, {68, true, 0}, {3, false, 2}, {0, false, 68}};
    for (const Case& c : cases) {
        if (Rooms().CurrentRoomIndex() != c.from) {
            RoomState* state = Rooms().CreateRoomState(c.from);
            Rooms().ReleaseRoomState(Rooms().Current());
            Rooms().SetRoom(state);
        }
        if (c.next) Rooms().GotoNextRoom();
        else Rooms().GotoPreviousRoom();
        EXPECT_EQ(Rooms().PendingRoom(), c.expected) << c.from << (c.next ? " next" : " previous");
    }
    // An empty order has no room after or before: the pending target stays.
    game.tables.SetRoomOrder({});
    Rooms().RequestRoomChange(3);
    Rooms().GotoNextRoom();
    EXPECT_EQ(Rooms().PendingRoom(), 3);
    Rooms().GotoPreviousRoom();
    EXPECT_EQ(Rooms().PendingRoom(), 3);
}

TEST_F(Rooms_, RestartMakesFreshInstancesAndKeepsPersistentOnes) {
    Frame();
    InstanceRecord* keeper = Make(2);
    SetReal(keeper, 300, 9);
    Trace().clear();
    Rooms().RestartRoom();
    Frame();
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"end 100001", "end 100002", "code 100001", "code 100002",
                                                      "create 100001", "create 100002", "room code", "start 100001",
                                                      "start 100002"}));
    EXPECT_EQ(Objects().GetInstanceCount(), 3);
    EXPECT_EQ(Objects().FindInstanceById(keeper->instanceId), keeper);
    EXPECT_EQ(Real(keeper, 300), 9);
    EXPECT_EQ(Rooms().BlocksInUse(), 1);
}

TEST_F(Rooms_, PersistentRoomComesBackAsItWasLeft) {
    Frame();
    GoTo(2);
    InstanceRecord* placed = Objects().FindInstanceById(100200);
    ASSERT_NE(placed, nullptr);
    SetReal(placed, 300, 4.5);
    InstanceRecord* made = Make(1, 1, 2);
    const int32_t madeId = made->instanceId;
    SetViewElementInt(Builtins().view_xview, 0, 77);
    SetViewElementInt(Builtins().view_wview, 0, 99);
    MakeViewArray(Builtins().view_angle);  // one angle per view
    SetViewElementInt(Builtins().view_angle, 0, 5);
    // Copies of the globals' handles share their values: they see the switch.
    ValueHandle angle = CopyHandle(Builtins().view_angle);
    ValueHandle xview = CopyHandle(Builtins().view_xview);
    GoTo(3);
    EXPECT_EQ(angle.value->GetType(), kInteger);  // the whole value, not element 0
    EXPECT_EQ(angle.value->ToInt(), 0);
    EXPECT_NE(Rooms().StoredState(2), nullptr);
    EXPECT_EQ(Objects().FindInstanceById(100200), nullptr);
    Trace().clear();
    GoTo(2);
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"start 100200", "start " + std::to_string(madeId)}));
    InstanceRecord* back = Objects().FindInstanceById(100200);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Real(back, 300), 4.5);
    ASSERT_NE(Objects().FindInstanceById(madeId), nullptr);
    EXPECT_EQ(ViewElementInt(Builtins().view_xview, 0), 77);
    EXPECT_EQ(ViewElementInt(Builtins().view_wview, 0), 640);  // from the room record
    EXPECT_EQ(ViewElementInt(angle, 0), 5);
    EXPECT_EQ(ViewElementInt(xview, 0), 77);
    ReleaseHandle(angle);
    ReleaseHandle(xview);
}

// Restarting a persistent room builds it afresh and lets its old state go.
// Stored in the room's slot while a new state is current, the old state would
// be overwritten when the room is left and its memory block never freed.
TEST_F(Rooms_, RestartingAPersistentRoomBuildsItAfreshAndKeepsOneState) {
    Frame();
    GoTo(2);
    const int32_t madeBefore = Make(1, 1, 2)->instanceId;
    for (int restart = 0; restart < 12; ++restart) {  // more restarts than the ten blocks
        Trace().clear();
        Rooms().RestartRoom();
        Frame();
        ASSERT_EQ(Rooms().CurrentRoomIndex(), 2) << restart;
        EXPECT_EQ(Lines("create"), std::vector<std::string>{"create 100200"}) << restart;
        EXPECT_EQ(Rooms().StoredState(2), nullptr) << restart;
        EXPECT_EQ(Rooms().BlocksInUse(), 1) << restart;
    }
    EXPECT_EQ(Objects().FindInstanceById(madeBefore), nullptr);
    SetReal(Objects().FindInstanceById(100200), 300, 6);
    GoTo(3);
    EXPECT_EQ(Rooms().BlocksInUse(), 2);
    GoTo(2);  // as the last restart left it
    ASSERT_NE(Objects().FindInstanceById(100200), nullptr);
    EXPECT_EQ(Real(Objects().FindInstanceById(100200), 300), 6);
    EXPECT_EQ(Rooms().BlocksInUse(), 1);
}

TEST_F(Rooms_, OverlayRoomAssets) {
    game.tables.AddAssetName(1, "Common");
    game.tables.AddAssetName(1, "AssetScripts/Forest.kvs");
    game.tables.AddAssetName(68, "Common");
    game.tables.AddAssetName(68, "Overlay");
    game.tables.AddAssetName(3, "Common");
    Frame();
    GoTo(1);
    EXPECT_EQ(Lines("acquire"), std::vector<std::string>{"acquire atlas Forest"});
    game.clusters.loaded.insert("AssetScripts/Forest.kvs");
    Trace().clear();
    GoTo(68);
    EXPECT_EQ(Lines("load"), std::vector<std::string>{"load cluster Overlay"});
    EXPECT_TRUE(Lines("unload").empty());
    EXPECT_EQ(Rooms().RoomBeforeOverlay(), 1);
    Trace().clear();
    GoTo(1);  // back to the room left for the overlay: nothing moves
    EXPECT_TRUE(Lines("load").empty());
    EXPECT_TRUE(Lines("unload").empty());
    EXPECT_TRUE(Lines("release atlas").empty());
    GoTo(68);
    Trace().clear();
    GoTo(3);  // elsewhere: what room 1 had beyond the overlay goes, then the overlay's own
    EXPECT_EQ(Lines("release atlas"), std::vector<std::string>{"release atlas Forest"});
    EXPECT_EQ(Lines("unload"), std::vector<std::string>{"unload cluster Overlay"});
}

// The loading sequence loads the first room's assets; the first switch (no
// old room) loads nothing again, so the first room's atlas holds one
// reference, which leaving the room gives back.
TEST_F(Rooms_, TheFirstRoomsAssetsAreLoadedOnceByTheLoadingSequence) {
    game.tables.AddAssetName(0, "Common");
    game.tables.AddAssetName(0, "AssetScripts/Forest.kvs");
    Rooms().SwitchRoomAssets(-1, 0);
    EXPECT_EQ(Lines("acquire"), std::vector<std::string>{"acquire atlas Forest"});
    EXPECT_EQ(Lines("load"), std::vector<std::string>{"load cluster Common"});
    Trace().clear();
    Frame();
    ASSERT_EQ(Rooms().CurrentRoomIndex(), 0);
    EXPECT_TRUE(Lines("acquire").empty());
    EXPECT_TRUE(Lines("load").empty());
    game.clusters.loaded.insert("AssetScripts/Forest.kvs");
    Trace().clear();
    GoTo(3);
    EXPECT_EQ(Lines("release atlas"), std::vector<std::string>{"release atlas Forest"});
}

TEST_F(Rooms_, PurgeRoomReleasesStoredStatesOverlayDoesNot) {
    Frame();
    GoTo(2);
    GoTo(3);
    ASSERT_NE(Rooms().StoredState(2), nullptr);
    GoTo(68);
    EXPECT_NE(Rooms().StoredState(2), nullptr);
    GoTo(67);
    EXPECT_EQ(Rooms().StoredState(2), nullptr);
    EXPECT_EQ(Rooms().BlocksInUse(), 1);
    EXPECT_EQ(Lines("clear dynamic sprites").size(), 1u);
}

TEST_F(Rooms_, EleventhBlockIsRefused) {
    Frame();
    for (int room = 100; room < 110; ++room) Room(room, true);
    for (int room = 100; room < 109; ++room) GoTo(room);  // eight stored + the current one
    GoTo(2);
    EXPECT_EQ(Rooms().BlocksInUse(), 10);
    Rooms().RequestRoomChange(109);
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 2);
    EXPECT_TRUE(game.Logged("no memory block"));
    EXPECT_EQ(RoomName(), "2");
}

TEST_F(Rooms_, PlacedInstancesBeyondTheLimitAreSkipped) {
    Frame();
    for (int i = 0; i < kMaxPlacedInstances + 3; ++i) game.tables.PlaceInstance(3, 110000 + i, 1, 0, 0);
    GoTo(3);
    EXPECT_EQ(Objects().GetInstanceCount(), kMaxPlacedInstances);
    EXPECT_TRUE(game.Logged("are skipped"));
}

TEST_F(Rooms_, PersistentRoomTooLargeToStoreIsReleased) {
    Frame();
    GoTo(2);
    // One instance with a string of 300,000 characters cannot fit 261,120 bytes.
    InstanceRecord* big = Objects().FindInstanceById(100200);
    std::u32string text(300000, U'x');
    Var(big, 301).value->AssignString(text);
    GoTo(3);
    EXPECT_EQ(Rooms().StoredState(2), nullptr);
    EXPECT_TRUE(game.Logged("do not fit"));
    EXPECT_EQ(Rooms().BlocksInUse(), 1);
    Trace().clear();
    GoTo(2);  // entered fresh again
    EXPECT_EQ(Lines("create"), std::vector<std::string>{"create 100200"});
}

// View values that pass the 1,024 bytes of the room's view block are not
// kept: the room is stored with its instances, and its views come from its
// record when it is entered again.
TEST_F(Rooms_, PersistentRoomWhoseViewsDoNotFitKeepsItsInstances) {
    Frame();
    GoTo(2);
    SetReal(Objects().FindInstanceById(100200), 300, 4.5);
    SetViewElementInt(Builtins().view_yview, 0, 77);
    {
        ScopedHandle e(Builtins().view_xview.value->ArrayElement(1));
        e->AssignString(std::u32string(300, U'x'));  // 1,200 bytes and more
    }
    GoTo(3);
    EXPECT_TRUE(game.Logged("view values do not fit"));
    ASSERT_NE(Rooms().StoredState(2), nullptr);
    Trace().clear();
    GoTo(2);
    EXPECT_TRUE(Lines("create").empty());
    ASSERT_NE(Objects().FindInstanceById(100200), nullptr);
    EXPECT_EQ(Real(Objects().FindInstanceById(100200), 300), 4.5);
    EXPECT_EQ(ViewElementInt(Builtins().view_yview, 0), 0);  // the record's, not the 77 left behind
}

// The restart also clears the title's visit flag (628), plays the title
// music with the directory prefix, and leaves no dynamic sprite and no sound
// effect, in that order after the defaults.
TEST_F(Rooms_, RestartRequestRestoresDefaultsAndGoesToRoomOne) {
    vrtkit::FakeServices services;
    Frame();
    Globals().Slot(14).value->AssignString(U"Q");
    Globals().Slot(594).value->AssignInt(7);
    Globals().Slot(kGlobalTitleVisited).value->AssignInt(1);
    Builtins().restart_request.value->AssignInt(1);
    services.sound.calls.clear();
    Trace().clear();
    Frame();
    EXPECT_EQ(*Globals().Slot(14).value->GetString(), U"W");
    EXPECT_EQ(*Globals().Slot(18).value->GetString(), U"R");
    EXPECT_EQ(Globals().Slot(594).value->ToInt(), 1);
    ASSERT_NE(Globals().Slot(kGlobalTitleVisited).value, nullptr);
    EXPECT_EQ(Globals().Slot(kGlobalTitleVisited).value->GetType(), kInteger);
    EXPECT_EQ(Globals().Slot(kGlobalTitleVisited).value->ToInt(), 0);
    EXPECT_EQ(Builtin_CurrentMusicName(), U"\\Track01.mp3");
    const std::vector<std::string> sound = {"gain 0", "music Music/Track01.ogg", "stop all"};
    EXPECT_EQ(services.sound.calls, sound);
    EXPECT_EQ(Lines("clear dynamic sprites").size(), 1u);
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 1);
    EXPECT_GE(game.input.rumbleStops, 1);
}

// ---------------------------------------------------------------- views

TEST(Views, ViewportOfTheFullPort) {
    const ViewportRect v = MakeViewport(0, 0, 1365.3333333333333, 768, 1365, 768);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.width, 1365);
    EXPECT_EQ(v.height, 768);
    const ViewportRect lower = MakeViewport(0, 384, 1365.3333333333333, 384, 1365, 768);
    EXPECT_EQ(lower.y, 0);  // measured from the bottom
    const ViewportRect upper = MakeViewport(0, 0, 1365.3333333333333, 384, 1365, 768);
    EXPECT_EQ(upper.y, 384);
}

TEST(Views, CameraProjectsRoomPoints) {
    struct Case {
        double angle, x, y, clipX, clipY;
    } cases[] = {
        {0, 0, 0, -1, 1},     {0, 200, 100, 1, -1},  {0, 100, 50, 0, 0},
        // Turned a quarter counter-clockwise, the room turns clockwise on
        // screen: right of the centre goes below it, above goes right.
        {90, 150, 50, 0, -1}, {90, 100, 25, 0.25, 0}, {450, 150, 50, 0, -1}, {-270, 150, 50, 0, -1},
    };
    for (const Case& c : cases) {
        const ViewCamera camera = MakeViewCamera(0, 0, 200, 100, c.angle);
        double x = 0, y = 0;
        ProjectRoomPoint(camera, c.x, c.y, x, y);
        EXPECT_NEAR(x, c.clipX, 1e-5) << c.angle << " " << c.x << "," << c.y;
        EXPECT_NEAR(y, c.clipY, 1e-5) << c.angle << " " << c.x << "," << c.y;
    }
    const ViewCamera moved = MakeViewCamera(300, 400, 200, 100, 0);
    EXPECT_DOUBLE_EQ(moved.centreX, 400);
    EXPECT_DOUBLE_EQ(moved.centreY, -450);
}

TEST_F(Rooms_, SetUpViewReadsTheViewGlobals) {
    Frame();
    SetViewElementInt(Builtins().view_xview, 1, 50);
    SetViewElementInt(Builtins().view_yview, 1, 60);
    SetViewElementInt(Builtins().view_wview, 1, 320);
    SetViewElementInt(Builtins().view_hview, 1, 240);
    SetViewElementReal(Builtins().view_wport, 1, 1365.3333333333333);
    SetViewElementReal(Builtins().view_hport, 1, 768);
    Rooms().SetUpView(1);
    EXPECT_EQ(Rooms().LastView(), 1);
    EXPECT_DOUBLE_EQ(game.render.cameras.back().centreX, 210);
    EXPECT_DOUBLE_EQ(game.render.cameras.back().centreY, -180);
    EXPECT_EQ(game.render.viewports.back().width, 1365);
}

TEST_F(Rooms_, LayersInitialiseInOrderUntilExit) {
    Rooms().InitializeLayers();
    EXPECT_EQ(Lines("tile layers init"), std::vector<std::string>{"tile layers init AssetScripts/background.kvs"});
    EXPECT_EQ(Lines("background").size(), 8u);
    EXPECT_EQ(Lines("background").front(), "background 0 init");
    Trace().clear();
    game.app.exitRequested = true;
    Rooms().InitializeLayers();
    EXPECT_TRUE(Lines("background").empty());
}

// ----------------------------------------------------------- start, stop

TEST_F(Rooms_, StartUpGivesDefaultsAndColours) {
    EXPECT_TRUE(SimulationInitialized);
    EXPECT_EQ(Globals().Slot(762).value->ToReal(), 1280);
    EXPECT_EQ(Globals().Slot(763).value->ToReal(), 720);
    EXPECT_EQ(Globals().Slot(781).value->ToReal(), 0.125);
    EXPECT_EQ(Globals().Slot(31).value->GetType(), kArray);
    EXPECT_EQ(*Builtins().working_directory.value->GetString(), U"");
    const ColorValue* orange = Builtins().c_orange.value->GetColor();
    EXPECT_DOUBLE_EQ(orange->green, 160 / 255.0);
    EXPECT_EQ(Builtins().AltPointerX.value->GetType(), kArray);
    EXPECT_EQ(Lines("init"), (std::vector<std::string>{"init sprite constants", "init object constants",
                                                      "init room constants", "init sound constants",
                                                      "init font constants"}));
    EXPECT_FALSE(Builtin_IsNonEnglishLanguage());
    game.app.language = 5;
    EXPECT_TRUE(Builtin_IsNonEnglishLanguage());
}

TEST_F(Rooms_, ShutdownReleasesEverythingAndStartsAgain) {
    Frame();
    GoTo(2);
    GoTo(1);
    Make(1);
    Trace().clear();
    ShutdownSimulation();
    EXPECT_EQ(Lines("release"), (std::vector<std::string>{"release object constants (clear cache)",
                                                         "release sprite constants (clear cache)",
                                                         "release room constants (clear cache)",
                                                         "release sound constants (clear cache)",
                                                         "release font constants (clear cache)"}));
    EXPECT_EQ(InstanceRecordPool().InUse(), 0);
    EXPECT_EQ(InstanceTablePool().InUse(), 0);
    EXPECT_FALSE(SimulationInitialized);
    InitSimulation();
    Frame();
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 0);
}

// The application's exit releases the current room's state: one "Releasing
// room" line, for that room; a stored room's state goes with the manager
// without a line of its own, and every block is free again.
TEST_F(Rooms_, TheExitReleasesTheCurrentRoomStateAlone) {
    Frame();
    GoTo(2);
    GoTo(3);
    ASSERT_NE(Rooms().StoredState(2), nullptr);
    game.Log().clear();
    Rooms().ReleaseAllRooms();
    std::vector<std::string> released;
    for (const vrtkit::LoggedLine& l : game.Log())
        if (l.text.find("Releasing room") != std::string::npos) released.push_back(l.text);
    EXPECT_EQ(released, (std::vector<std::string>{"Releasing room 3\n"}));
    EXPECT_EQ(Rooms().StoredState(2), nullptr);
    EXPECT_EQ(Rooms().Current(), nullptr);
    EXPECT_EQ(Rooms().BlocksInUse(), 0);
}

}  // namespace
}  // namespace worldtest
