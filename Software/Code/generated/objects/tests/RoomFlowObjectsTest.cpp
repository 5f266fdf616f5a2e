// The exit markers, the paired-room keeper, the scatter sets with the
// right-button exit, the activation fixture and the video capture.
#include <filesystem>
#include <map>
#include <vector>

#include "LevelFlowWorld.h"

namespace vgame::handlers {
// Declared here by hand so that the tests can call a handler directly, with a chosen self and
// other, instead of through the event dispatch that Fire uses. The parameters must match the
// definitions, or the test does not link.
void Object81_Collision44(Self self, Self other);
void Object170_Collision44(Self self, Self other);
void Object152_Mouse51(Self self, Self other);
void Object152_Mouse57(Self self, Self other);
void Object133_Alarm0(Self self, Self other);
void Object133_Mouse50(Self self, Self other);
void Object136_GameEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// ------------------------------------------------------------ exit markers

class ExitMarkers : public LevelFlowWorld {
protected:
    // The base SetUp runs first because Make needs its world. Both players start with persistent
    // at 0, so a later "int 1" can only have been written by the collision.
    void SetUp() override {
        LevelFlowWorld::SetUp();
        control = Make("control", 1, 0, 0);
        first = Make("player", 0, 300, 300);
        second = Make("twin", 67, 500, 500);
        for (Self p : {first, second}) SetInt(Var(p, vrt::kVarPersistent), 0);
    }
    // A marker of `object` leading to `room` in direction (1, -1).
    Self Marker(int object, int room, const std::string& name) {
        // The odd values 7 and 8 in variables 137 and 138 make a copy of them onto a player
        // recognisable.
        Self m = Make(name, object, 50, 50);
        // The destination is given as text, "room 14" for instance, so that variable 78 holds a
        // value of the room kind, not a plain int.
        world.SetVariable(name, 78, "room " + std::to_string(room));
        SetInt(Var(m, 74), 1);
        SetInt(Var(m, 91), -1);
        SetInt(Var(m, 137), 7);
        SetInt(Var(m, 138), 8);
        return m;
    }
    // `first` is created before `second`, which makes it the one that a lookup of only the
    // family's first instance would find.
    Self control = nullptr, first = nullptr, second = nullptr;
};

// The two exit markers and their collision with the player.
struct MarkerKind {
    int object;
    void (*collide)(Self, Self);
};
// Both kinds run through the same test bodies; where they differ, the expectation tests for object
// 170.
const MarkerKind kMarkerKinds[] = {{81, Object81_Collision44}, {170, Object170_Collision44}};

TEST_F(ExitMarkers, TakingAMarkerHandsOnTheRoomAndTheDirection) {
    for (const MarkerKind& c : kMarkerKinds) {
        SCOPED_TRACE("object " + std::to_string(c.object));
        // Object 170 ignores a contact while the control's variable 67 is set, and the round
        // before left it at 1.
        SetInt(Var(control, 67), 0);
        // Three markers lead to room 14 and one to room 15, which separates what is done to the
        // taken marker, to those sharing its destination and to the rest.
        Self taken = Marker(c.object, 14, "taken");
        Self same81 = Marker(81, 14, "same81");
        Self same170 = Marker(170, 14, "same170");
        Self elsewhere = Marker(81, 15, "elsewhere");
        EXPECT_EQ(Show(taken, 50), "sprite 420");
        EXPECT_EQ(Show(taken, 43), "int 0");
        std::map<Self, std::vector<std::string>> before;  // 137, 138, 143 of each
        // Taken before the contact, because 81 must leave these three variables alone while 170
        // overwrites them with 7, 8 and 1.
        for (Self p : {first, second}) before[p] = {Show(p, 137), Show(p, 138), Show(p, 143)};
        c.collide(taken, second);
        // Every instance of object 44's family, not only its first, is carried
        // on: the one that took the exit is the second here.
        for (Self p : {first, second}) {
            SCOPED_TRACE(p == first ? "first of the family" : "the one that took it");
            // The marker's direction arrives multiplied by three: 1 becomes 3 here, and -1 becomes
            // -3 in variable 91.
            EXPECT_EQ(Show(p, 74), "int 3");
            EXPECT_EQ(Show(p, 91), "int -3");
            EXPECT_EQ(Show(p, vrt::kVarPersistent), "int 1");
            EXPECT_EQ(Show(p, 137), c.object == 170 ? "int 7" : before[p][0]);
            EXPECT_EQ(Show(p, 138), c.object == 170 ? "int 8" : before[p][1]);
            EXPECT_EQ(Show(p, 143), c.object == 170 ? "int 1" : before[p][2]);
        }
        EXPECT_EQ(Show(control, 151), "int 1");
        EXPECT_EQ(Show(control, 67), "int 1");
        EXPECT_EQ(Show(control, 78), "room 14");
        // The sprite change goes by destination, not by object: markers of both kinds that lead to
        // room 14 change, though only one was touched.
        for (Self m : {taken, same81, same170}) EXPECT_EQ(Show(m, 50), "sprite 411");
        EXPECT_EQ(Show(elsewhere, 50), "sprite 420");
        // Only the marker that was taken is hidden; one sharing its destination stays visible.
        EXPECT_EQ(Show(taken, vrt::kVarVisible), "int 0");
        EXPECT_EQ(Show(same81, vrt::kVarVisible), "int 1");
        for (Self m : {taken, same81, same170, elsewhere}) Destroy(m);
        Instances(81);
        // Cleared again so that the next kind has to set persistent itself.
        for (Self p : {first, second}) SetInt(Var(p, vrt::kVarPersistent), 0);
    }
}

TEST_F(ExitMarkers, GuardsOfTheTwoKinds) {
    // Not solid, 81 reacts after another marker was taken; 170 does not.
    SetInt(Var(control, 67), 1);
    Self late81 = Marker(81, 20, "late81");
    Object81_Collision44(late81, first);
    EXPECT_EQ(Show(control, 78), "room 20");
    Self late170 = Marker(170, 21, "late170");
    Object170_Collision44(late170, first);
    // Still 81's room 20: the refused 170 did not pass on its own room 21, and its sprite stays at
    // 420.
    EXPECT_EQ(Show(control, 78), "room 20");
    EXPECT_EQ(Show(late170, 50), "sprite 420");
    // A solid 81 ignores contacts; so do both kinds for a relative of the
    // player that is none of the four player objects.
    SetInt(Var(control, 67), 0);
    // Kept as text to compare with after all the refused contacts; the markers below lead to rooms
    // 22, 23 and 24, so a contact let through would show.
    const std::string destination = Show(control, 78);
    Self solid = Marker(81, 22, "solid");
    SetInt(Var(solid, vrt::kVarSolid), 1);
    Object81_Collision44(solid, first);
    Self carrier = Make("carrier", 112, 600, 600);
    Self open81 = Marker(81, 23, "open81");
    Self open170 = Marker(170, 24, "open170");
    Object81_Collision44(open81, carrier);
    Object170_Collision44(open170, carrier);
    // A null other must be refused as well, without being read.
    Object170_Collision44(open170, nullptr);
    EXPECT_EQ(Show(control, 78), destination);
    // Zeroed above, so this would read 1 if even one of these contacts had started a leave.
    EXPECT_EQ(Show(control, 67), "int 0");
    EXPECT_EQ(Show(first, 74), "int 3");  // from the first contact only
}

TEST_F(ExitMarkers, OnlyTheFirstLevelControlTakesTheDestination) {
    // A second level control in the room (object 98 descends from object 1)
    // keeps its values: one contact starts one leave, not one per control.
    Self variant = Make("variant", 98, 0, 0);
    // `control` comes from SetUp and is therefore older than `variant`, which makes it the first
    // level control for both handlers.
    for (const MarkerKind& c : kMarkerKinds) {
        SCOPED_TRACE("object " + std::to_string(c.object));
        SetInt(Var(control, 67), 0);
        // Known values in the variant before each contact: 0, 0 and room 3 differ from the 1, 1
        // and room 14 that a contact hands to a control.
        for (int slot : {151, 67}) SetInt(Var(variant, slot), 0);
        world.SetVariable("variant", 78, "room 3");
        Self m = Marker(c.object, 14, "marker");
        c.collide(m, first);
        EXPECT_EQ(Show(control, 78), "room 14");
        EXPECT_EQ(Show(variant, 151), "int 0");
        EXPECT_EQ(Show(variant, 67), "int 0");
        EXPECT_EQ(Show(variant, 78), "room 3");
        Destroy(m);
        Instances(81);
    }
}

// ------------------------------------------------------------ paired rooms

class PairedRooms : public LevelFlowWorld {
protected:
    // The room is entered before anything is made, so that the instances belong to it. The check
    // is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    Self Keeper(int room, bool player) {
        EXPECT_TRUE(world.EnterRoom(room));
        if (player) Make("walker", 67, 300, 300);
        return Make("keeper", 95, 40, 40);
    }
};

TEST_F(PairedRooms, RoomStartChoosesTheDestination) {
    struct Case {
        const char* name;
        int room;
        bool player;
        int flag69;
        const char *paired, *marked;
    };
    // `paired` is what global 760 must show afterwards and `marked` the keeper's variable 165.
    // From room 13 the pair is room 81; in a paired room it is whatever global 574 holds, here
    // room 40, and the mark is set.
    const Case cases[] = {
        {"no player", 13, false, 0, "int 5", "int 0"},
        {"global 69 set", 13, true, 1, "int 5", "int 0"},
        {"a source room", 13, true, 0, "room 81", "int 0"},
        {"a paired room", 81, true, 0, "room 40", "int 1"},
        {"a paired room of the last pairs", 127, true, 0, "room 40", "int 1"},
        {"unpaired", 131, true, 0, "undefined", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self keeper = Keeper(c.room, c.player);
        // Seeded after the keeper's create, so nothing but the room start can change it: "int 5"
        // afterwards means the event never chose a pair.
        ASSERT_TRUE(world.SetGlobal(760, "5"));
        ASSERT_TRUE(world.SetGlobal(574, "room 40"));
        SetInt(Global(69), c.flag69);
        // Subevent 4 of the "other" events is the room start; 5, in the next test, is the room
        // end.
        Fire("keeper", kOther, 4);
        // Either condition alone sends the keeper to room 18 and leaves global 760 untouched.
        // Without them the destination is room 85, even in the unpaired room 131, where 760
        // becomes undefined.
        const bool ends = !c.player || c.flag69 == 1;
        EXPECT_EQ(Show(keeper, 78), ends ? "room 18" : "room 85");
        EXPECT_EQ(G(760), c.paired);
        EXPECT_EQ(Show(keeper, 165), c.marked);
    }
}

TEST_F(PairedRooms, RoomEndSavesTheMarkAndClearsGlobal69InTenRooms) {
    for (int room : {81, 99, 127, 143, 131}) {
        SCOPED_TRACE("room " + std::to_string(room));
        Self keeper = Keeper(room, true);
        // Set by hand, since no room start has run here to decide the mark. The event copies it to
        // the global of the same number, which is a separate variable.
        SetInt(Var(keeper, 165), 1);
        ASSERT_TRUE(world.SetGlobal(69, "1"));
        Fire("keeper", kOther, 5);
        EXPECT_EQ(G(165), "int 1");
        // Of the rooms tried, only 81 and 99 clear the flag, while the mark above is saved in all
        // five.
        EXPECT_EQ(G(69), room == 81 || room == 99 ? "int 0" : "int 1");
    }
}

TEST_F(PairedRooms, CompanionOnlyForSprite738) {
    Self plain = Make("plain", 95, 10, 10);
    // The zero shows that the first create made no companion, so the one counted below comes from
    // the second run.
    EXPECT_EQ(Instances(412), 0);
    EXPECT_EQ(Show(plain, vrt::kVarImageSpeed), "real 0");
    // The sprite comes from creation code in a room: the create run again.
    world.SetVariable("plain", vrt::kVarSpriteIndex, "sprite 738");
    // Turned before the create runs again, because the companion takes its angle from the keeper
    // at that moment.
    SetReal(Var(plain, vrt::kVarImageAngle), 90.0);
    ASSERT_TRUE(world.FireEvent("plain", 0, 0));
    ASSERT_EQ(Instances(412), 1);
    Self companion = All(Object<412>())[0];
    EXPECT_EQ(Show(companion, vrt::kVarImageAngle), "real 90");
    EXPECT_EQ(X(companion), 10);
}

// ------------------------------------------------------------ scatter sets

class ScatterSets : public LevelFlowWorld {
protected:
    void SetUp() override {
        LevelFlowWorld::SetUp();
        control = Make("control", 1, 0, 0);
    }
    Self control = nullptr;
};

TEST_F(ScatterSets, TablesOverTheRoomAndOverTheView) {
    // Entry 100 lies just past the table of 100 entries (0 to 99); its 7 must survive the fill.
    SetGElem(31, 100, 7);
    std::vector<double> draws(600, 0.5);
    draws[0] = 0.25;  // entry 0 of variable 256
    draws[1] = 0.75;  // its x
    {
        // The script has to be in place before Make, since the create event does the drawing. The
        // inner scope ends it before the next script starts.
        ScriptedRandom queued(draws);
        Self scene = Make("scene", 152);
        EXPECT_EQ(Show(scene, 46), "int 100");
        EXPECT_EQ(Elem("scene", 256, 0), "real 1.5");
        EXPECT_EQ(GElem(31, 0), "real 960");  // 0.75 of the 1280-pixel room
        EXPECT_EQ(GElem(32, 0), "real 360");
        EXPECT_EQ(Elem("scene", 150, 0), "real 180");
        EXPECT_EQ(Elem("scene", 126, 99), "real 0");
        EXPECT_EQ(GElem(31, 99), "real 640");
        EXPECT_EQ(GElem(31, 100), "int 7");
        // 100 entries of six draws each; a draw added or dropped would shift every later value.
        EXPECT_EQ(queued.Taken(), 600);
        EXPECT_EQ(Show(scene, 79), "int 1");
        ASSERT_EQ(Global(75).GetType(), vrt::kSurface);
    }
    SetGElem(31, 30, 7);
    ScriptedRandom queued(std::vector<double>(181, 0.5));
    Self view = Make("view", 155);
    EXPECT_EQ(queued.Taken(), 181);  // variable 43, then 30 entries of six
    // With a draw of 0.5, x is half the width of the view, where the first scene used half of the
    // room's 1280 pixels.
    EXPECT_DOUBLE_EQ(std::stod(Number(GElem(31, 29))), View0Of(vrt::Builtins().view_wview) / 2);
    EXPECT_EQ(GElem(31, 30), "real 7");  // the kind of the element it replaced
    // Both objects fill the same global table. The second writes entries 0 to 29 only, so the
    // first scene's 640 remains here.
    EXPECT_EQ(GElem(31, 99), "real 640");
    EXPECT_EQ(Elem("view", 64, 0), "int 10");
    EXPECT_EQ(Elem("view", 64, 14), "int 0");
    EXPECT_EQ(Show(view, 123), "int -1");
    EXPECT_EQ(Show(view, 48), "int 1");
    EXPECT_EQ(Show(view, 46), "int 30");
}

TEST_F(ScatterSets, RightButtonExitFiresFromThe31stHeldStep) {
    struct Case {
        int room;
        const char *destination, *music;
    };
    const Case cases[] = {
        {131, "room 42", "int 0"},
        {42, "room 12", "string \"\\Track13.mp3\""},
        {96, "room 103", "string \"\\Track13.mp3\""},
        {12, "room 13", "string \"\\Track13.mp3\""},  // object 1's own next room kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        ASSERT_TRUE(world.EnterRoom(c.room));
        // Made anew in the room just entered; the instance from SetUp or from the case before is
        // no longer the one to look at.
        control = Make("control", 1, 0, 0);
        Self scene = Make("scene", 152);
        // Zeroed so that "int 0" in room 131 proves that the exit left the music alone there.
        SetInt(Var(control, 114), 0);
        // Each held step adds one to variable 218. At 30 nothing has happened yet; the exit needs
        // a count above 30, so the next call is the first to fire.
        for (int step = 0; step < 30; ++step) Object152_Mouse51(scene, scene);
        EXPECT_EQ(Show(scene, 218), "int 30");
        EXPECT_EQ(Show(control, 67), "int 0");
        Object152_Mouse51(scene, scene);
        EXPECT_EQ(Show(control, 67), "int 1");
        EXPECT_EQ(Show(control, 151), "int 1");
        EXPECT_EQ(Show(control, 78), c.destination);
        EXPECT_EQ(Show(control, 114), c.music);
        EXPECT_EQ(Show(control, 168), c.room == 131 ? "int 0" : "int 1");
        EXPECT_EQ(Show(scene, 79), "int 0");
        // Every further held step fires again.
        SetInt(Var(control, 67), 0);
        Object152_Mouse51(scene, scene);
        EXPECT_EQ(Show(control, 67), "int 1");
    }
    // A release before then starts the count again.
    Self scene = Make("again", 152);
    // Twenty steps stay below the limit, so the release finds a count that is running but has not
    // fired.
    for (int step = 0; step < 20; ++step) Object152_Mouse51(scene, scene);
    Object152_Mouse57(scene, scene);
    EXPECT_EQ(Show(scene, 218), "int 0");
}

// --------------------------------------------------------- the activation

class Activation : public LevelFlowWorld {
protected:
    Self Body(const std::string& name, int object, double x, double y) {
        // The qualified name picks this base's own Make, whatever a class in between declares
        // under the same name.
        return ObjectsZeroWorld::Make(name, object, x, y);
    }
};

TEST_F(Activation, CreateAndCheckpoint) {
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    Self player = Body("player", 0, 100, 100);
    // Set to 1 first, so that the 0 seen after the alarm is the alarm's own doing.
    SetInt(Var(player, vrt::kVarPersistent), 1);
    Self fixture = Make("fixture", 133, 300, 300);
    EXPECT_EQ(G(69), "int 0");
    EXPECT_EQ(Alarm0(fixture), "int 2");
    EXPECT_EQ(Show(fixture, 79), "int 0");
    // Called directly instead of waiting out the two steps that the create put on the alarm.
    Object133_Alarm0(fixture, fixture);
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 0");  // not restored
    EXPECT_EQ(G(584), "int 0");
    // "none" is what the store shows for an absent file, so any other answer means the checkpoint
    // was written.
    EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
}

TEST_F(Activation, HoldingTheButtonAtTheFixture) {
    struct Case {
        const char* name;
        double x;
        double facing;
        bool activates;
    };
    // The fixture stands at x 200 and contact is sought 12 pixels ahead. From 188, facing 0
    // reaches 200 and facing 180 reaches 176; from 240, facing 180 reaches only 228, which does
    // not touch.
    const Case cases[] = {
        {"left of it, facing it", 188, 0, true},
        {"left of it, facing away", 188, 180, false},
        {"at x + 40", 240, 180, false},
    };
    vrt::BuiltinGlobals& g = vrt::Builtins();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.EnterRoom(12));
        Self fixture = Body("fixture", 133, 200, 200);
        Self player = Body("player", 0, c.x, 200);
        SetReal(Var(player, 43), c.facing);
        {
            Tmp vx = View0(g.view_xview), a = View0(g.view_angle);
            // Uncommon values for the view's x and angle, so that they are recognised when the
            // activation stores them in variables 205 and 30.
            SetReal(vx, 11);
            SetReal(a, 2);
        }
        ScriptedRandom queued(std::vector<double>(40, 0.5));  // object 298's create draws too
        Object133_Mouse50(fixture, fixture);
        EXPECT_EQ(Show(fixture, 79), c.activates ? "int 1" : "int 0");
        EXPECT_EQ(G(56), c.activates ? "int 1" : "int 0");
        EXPECT_EQ(Instances(298), c.activates ? 1 : 0);
        // The refused cases released no object 298, so the list read below would be empty.
        if (!c.activates) continue;
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 365");
        EXPECT_EQ(Show(player, vrt::kVarImageIndex), "real 1");
        EXPECT_EQ(Show(fixture, 205), "real 11");
        EXPECT_EQ(Show(fixture, 30), "real 2");
        EXPECT_NE(View0Of(g.view_angle), 2);  // the view turned on the player
        Self released = All(Object<298>())[0];
        EXPECT_EQ(X(released), 52);
        EXPECT_EQ(Y(released), 304);
        EXPECT_EQ(Show(released, vrt::kVarDirection), "real 270");
        EXPECT_EQ(Show(released, 92), "int 0");
        // Held on: nothing more is released.
        for (int step = 0; step < 5; ++step) Object133_Mouse50(fixture, fixture);
        EXPECT_EQ(Instances(298), 1);
    }
}

// With the instance pool full object 298 is not released, yet its heading
// is drawn as in play: the activation's one draw.
TEST_F(Activation, AtTheInstanceLimitTheReleaseStillDrawsItsHeading) {
    Self fixture = Body("fixture", 133, 200, 200);
    Self player = Body("player", 0, 188, 200);
    SetReal(Var(player, 43), 0);
    // Filled only after the fixture and the player exist, as they need places themselves. The
    // check makes sure that the pool was really filled up.
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom queued(std::vector<double>(10, 0.5));
    Object133_Mouse50(fixture, fixture);
    EXPECT_EQ(queued.Taken(), 1);
    EXPECT_EQ(Show(fixture, 79), "int 1");
    world.FreeInstancePool();
    EXPECT_EQ(Instances(298), 0);
}

TEST_F(Activation, EveryTouchingPlayerChangesSpriteFirst) {
    Self fixture = Body("fixture", 133, 200, 200);
    // `a` stands to the left facing right and `b` above facing down, so both touch through their
    // own facing. One call of the handler must change both.
    Self a = Body("a", 0, 188, 200);
    Self b = Body("b", 0, 200, 188);
    SetReal(Var(a, 43), 0.0);
    SetReal(Var(b, 43), 270.0);  // facing down: 12 pixels lower touches
    SetInt(Var(fixture, 79), 0);
    Object133_Mouse50(fixture, fixture);
    EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 365");
    EXPECT_EQ(Show(b, vrt::kVarSpriteIndex), "sprite 365");
    EXPECT_EQ(Var(b, vrt::kVarImageSpeed).ToReal(), 0.5);
}

// ----------------------------------------------------------- video capture

class VideoCapture : public LevelFlowWorld {};

TEST_F(VideoCapture, NamesTheFirstFreeTrailerAndOnlyLogs) {
    // Emptied so that the lines counted at the end come from this test alone.
    world.ClearLog();
    SetInt(Global(749), 5);  // the video capture's first receiving global
    Self first = Make("capture", 136);
    EXPECT_EQ(Show(first, 46), "int 0");
    EXPECT_EQ(Show(first, 86), "string \"c:\\program1\\trailer0.avi\"");
    EXPECT_EQ(G(749), "undefined");  // bound: nothing, the result undefined
    // Both files are put there by hand, since the first capture created none. With numbers 0 and 1
    // taken, the next free name is trailer2.
    PutFile("c:\\program1\\trailer0.avi");
    PutFile("c:\\program1\\trailer1.avi");
    Self second = Make("capture2", 136);
    EXPECT_EQ(Show(second, 86), "string \"c:\\program1\\trailer2.avi\"");
    // Only the second capture is ended, hence two begins but a single save in the log.
    Object136_GameEnd(second, second);
    int begins = 0, saves = 0;
    for (const std::string& l : world.LogLines()) {
        // The comparison adds 0 or 1, so this counts lines that hold the name, not occurrences.
        begins += l.find("ext_vcapture_begin") != std::string::npos;
        saves += l.find("ext_vcapture_save") != std::string::npos;
    }
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(saves, 1);
    // The name reaches the store's lookup and the stub only: no file anywhere.
    EXPECT_EQ(world.ShowFile("c:\\program1\\trailer2.avi"), "none");
    // This looks at the real disk, not the world's store. Where a backslash is no separator the
    // whole string is one file name, so the folder is checked with a forward slash too.
    EXPECT_FALSE(std::filesystem::exists("c:\\program1\\trailer2.avi"));
    EXPECT_FALSE(std::filesystem::exists("c:/program1"));
}

}  // namespace
}  // namespace vgame_test
