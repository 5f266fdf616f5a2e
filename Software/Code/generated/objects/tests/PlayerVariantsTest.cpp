// The player variants: the figure of the talking rooms (object 67) and the
// figure carrying an item (object 160): creation, room start, hits by shots,
// the action press, the drop alarm, the walking keys and the toggles.
#include "LevelFlowWorld.h"

#include <cmath>

#include "vgame/SequenceEntries.h"
#include "vrt/BuiltinsInput.h"

namespace vgame::handlers {
// Each test sets up a room, the numbered globals and one figure, runs a handler of that figure and
// compares the resulting variables, counts and traces with expected text such as "int 1". The
// handlers are declared here so that a test can call one directly with chosen self and other; Fire
// and Frames go through the event dispatch instead. A ScriptedRandom holding one repeated draw
// fixes the coins and spreads, so the expected speeds and angles can be worked out by hand. Tables
// run their rows in one world, so a row has to reset or clear whatever the row before it changed.
void Object67_RoomStart(Self self, Self other);
void Object67_Collision8(Self self, Self other);
void Object67_Collision25(Self self, Self other);
void Object67_Mouse54(Self self, Self other);
void Object160_RoomStart(Self self, Self other);
void Object160_Alarm1(Self self, Self other);
void Object160_Collision25(Self self, Self other);
void Object160_Keyboard65(Self self, Self other);
void Object160_Keyboard83(Self self, Self other);
void Object160_Keyboard87(Self self, Self other);
void Object160_Mouse50(Self self, Self other);
void Object160_Mouse54(Self self, Self other);
void Object160_KeyPress16(Self self, Self other);
void Object160_KeyPress17(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The fixture shared by the tests of both figures. Body gives an instance a known box, which the
// tests of hits, presses and walking need because their positions are chosen to overlap, or just
// miss, by a few pixels.
class Variants : public LevelFlowWorld {
protected:
    // An instance with a 16 x 16 collision box.
    Self Body(const std::string& name, int object, double x, double y) { return ObjectsZeroWorld::Make(name, object, x, y); }
    // A moving object 25. The direction matters most to the callers: it decides whether the shield
    // of object 160 catches the shot, and it is handed on to the body left by a death.
    Self Shot(const std::string& name, double x, double y, double direction) {
        Self s = Body(name, 25, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, vrt::kVarSpeed), 6.0);
        return s;
    }
    // An alarm's counter, or "none".
    static std::string AlarmOf(Self self, int index) {
        // Find gives null for an alarm with no counter, so an alarm that was not set reads "none"
        // and cannot be mistaken for a counter standing at 0.
        const vrt::AlarmCounter* counter = Var(self, vrt::kVarAlarm).GetAlarmArray()->Find(index);
        return counter != nullptr ? "int " + std::to_string(counter->Get()) : "none";
    }
    static double ViewReal(ValueHandle& array) { return View0Of(array); }
    // The inner loop walks the list that All has already built, so destroying an instance does not
    // disturb the walk.
    void ClearAll(std::initializer_list<ConstantRef> objects) {
        for (const ConstantRef& o : objects)
            for (Self s : All(o)) Destroy(s);
    }
};

// ------------------------------------------------------------ object 67

TEST_F(Variants, Figure67CreateByRoomAndReplacement) {
    // The expected values are the text Show and G return: v85, v72 and v58 are variables of the
    // figure, g72 is global 72. Type and value are compared together, so "int 1" would not match
    // "real 1".
    struct Case {
        const char* name;
        int room;
        int global175;
        const char *v85, *v72, *v58, *g72;
        bool replaced;
    };
    const Case cases[] = {
        {"an ordinary room", 12, 0, "int 1", "int 0", "int 0", "int 0", false},
        {"room 109: variable 85 is 0", 109, 0, "int 0", "int 0", "int 0", "int 0", false},
        {"room 166: the current mask worn", 166, 0, "int 1", "int 1", "int 7", "int 1", false},
        {"global 175: object 43 in its place, the rest still runs", 109, 1, "int 0", "int 0", "int 0", "int 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room and the globals have to stand before Make, because creation reads them: room
        // 109 turns variable 85 to 0, room 166 copies global 58 (7 here) into the figure, and
        // global 175 puts object 43 in its place.
        ASSERT_TRUE(world.EnterRoom(c.room));
        ASSERT_TRUE(world.SetGlobal(58, "7"));
        ASSERT_TRUE(world.SetGlobal(72, "0"));
        ASSERT_TRUE(world.SetGlobal(175, std::to_string(c.global175)));
        Self f = Make("figure", 67, 120, 80);
        EXPECT_EQ(Show(f, 85), c.v85);
        EXPECT_EQ(Show(f, 72), c.v72);
        EXPECT_EQ(Show(f, 58), c.v58);
        EXPECT_EQ(G(72), c.g72);
        // These values are expected in the replaced row as well: creation goes on after object 43
        // is made, so its later writes must still be found on f.
        EXPECT_EQ(Show(f, 88), "int 1");
        EXPECT_EQ(Show(f, 290), "int 1");
        EXPECT_EQ(AlarmOf(f, 0), "int 18");
        EXPECT_EQ(Number(Show(f, 426)), "120");
        EXPECT_EQ(Number(Show(f, 427)), "80");
        EXPECT_EQ(Show(f, 226), Show(f, vrt::kVarSpriteIndex));
        std::vector<Self> stand = All(Object<43>());
        ASSERT_EQ(stand.size(), c.replaced ? 1u : 0u);
        if (c.replaced) {
            EXPECT_EQ(X(stand[0]), 120);
            EXPECT_EQ(Y(stand[0]), 80);
        }
        // The counts are absolute, so a figure left over from an earlier row would break them.
        EXPECT_EQ(Instances(67), c.replaced ? 0 : 1);
        // Back to 0 so that a row added after the replaced one does not run EnterRoom with the
        // replacement still switched on.
        ASSERT_TRUE(world.SetGlobal(175, "0"));
    }
}

// Variable 205 and 206 hold a view position to restore. A persistent figure gets it back (33, 44)
// and alarm 0 at 36; a new one gets the view centred on itself and keeps alarm 0 at 18.
TEST_F(Variants, Figure67RoomStartCentresOrRestoresTheView) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    for (int room : {12, 166}) {
        for (int carried : {0, 1}) {
            SCOPED_TRACE("room " + std::to_string(room) + (carried ? " carried" : " new"));
            ASSERT_TRUE(world.EnterRoom(room));
            Self f = Make("figure", 67, 400, 300);
            ASSERT_TRUE(world.SetGlobal(58, "4"));
            ASSERT_TRUE(world.SetGlobal(72, "1"));
            // In room 166 creation has already set this variable to 1. Clearing it means the 1
            // expected below can only come from the room start.
            SetInt(Var(f, 72), 0);
            SetInt(Var(f, vrt::kVarPersistent), carried);
            SetInt(Var(f, 205), 33);
            SetInt(Var(f, 206), 44);
            {
                // The angle starts at 0, so a 1 afterwards shows that the room start wrote it, and
                // a 0 that a carried figure's view was left as it was. The block ends the
                // temporary before the handler runs.
                Tmp angle = View0(g.view_angle);
                SetInt(angle, 0);
            }
            // Half the view's size is taken off the figure's place: with a view 200 wide, the
            // figure at x 400 would put the left edge at 300.
            const double w = ViewReal(g.view_wview), h = ViewReal(g.view_hview);
            Object67_RoomStart(f, f);
            EXPECT_EQ(ViewReal(g.view_angle), carried ? 0 : 1);
            EXPECT_EQ(ViewReal(g.view_xview), carried ? 33 : 400 - w / 2);
            EXPECT_EQ(ViewReal(g.view_yview), carried ? 44 : 300 - h / 2);
            EXPECT_EQ(AlarmOf(f, 0), carried ? "int 36" : "int 18");
            // Room 166 keeps the mask on, so global 72 stays 1 and is copied to the figure; in
            // room 12 both end at 0.
            EXPECT_EQ(G(72), room == 166 ? "int 1" : "int 0");
            EXPECT_EQ(Show(f, 72), room == 166 ? "int 1" : "int 0");
            if (room == 166) {
                EXPECT_EQ(Show(f, 58), "int 4");
            }
        }
    }
}

TEST_F(Variants, Figure67HitOnlyInRoom110ByTheFirstShot) {
    Self f = Body("figure", 67, 100, 100);
    Self shot = Body("shot", 8, 104, 100);
    ASSERT_TRUE(world.SetGlobal(42, "-5"));
    // A draw of 0.75 is the high coin that kills in room 110, as the table in the next test shows.
    // Surviving it here, with global 42 untouched, proves that the room stops the hit and not a
    // lucky draw.
    ScriptedRandom draws(std::vector<double>(50, 0.75));
    Object67_Collision8(f, shot);
    EXPECT_EQ(Show(f, 88), "int 1");
    EXPECT_EQ(G(42), "int -5");
    EXPECT_EQ(Count(Object<15>()) + Count(Object<26>()), 0);
    EXPECT_EQ(Instances(67), 1);
}

TEST_F(Variants, Figure67HitsTable) {
    struct Case {
        const char* name;
        bool byFirstShot;  // collision with object 8 (room 110), else 25
        int touching;      // hostile shots touching the figure
        double draw;
        bool dies;
        int sprays15, pieces13;
        const char* sprite;
        double frame;
    };
    const Case cases[] = {
        // No hostile shot taken in: one second-spray piece; a high coin kills.
        {"first shot, low coin", true, 0, 0.25, false, 1, 0, "", 0},
        {"first shot, high coin: frame 4", true, 0, 0.75, true, 1, 0, "sprite 124", 4},
        // Two shots: four first-spray pieces, 1 + random(2) more, two third
        // and the two turned-back pieces; always a death with sprite 49.
        {"two hostile shots", false, 2, 0.25, true, 4 + 2, 2 + 2, "sprite 49", 2},
        {"one hostile shot, high coin", false, 1, 0.75, true, 2 + 2, 1 + 1, "sprite 124", 4},
    };
    ASSERT_TRUE(world.EnterRoom(110));
    // The running number gives the instances of each row names of their own.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(k++);
        Self f = Body("f" + tag, 67, 100, 100);
        // Object 8 does not count among the hostile shots, so its rows expect 0 in variable 68.
        // Its direction is set to 30 as well, which lets one direction check serve both kinds of
        // collision.
        Self colliding = c.byFirstShot ? Body("c" + tag, 8, 104, 100) : Shot("c" + tag, 104, 100, 30);
        if (c.byFirstShot) SetReal(Var(colliding, vrt::kVarDirection), 30.0);
        // With object 25 the colliding shot is already the first of those touching, so the loop
        // starts at 1: for two shots it adds one, at (96, 97). The extras fly at 90, so they can
        // be told from the colliding shot at 30.
        for (int i = c.byFirstShot ? 0 : 1; i < c.touching; ++i) Shot("s" + tag + std::to_string(i), 96, 96 + i, 90);
        ScriptedRandom draws(std::vector<double>(200, c.draw));
        if (c.byFirstShot) Object67_Collision8(f, colliding); else Object67_Collision25(f, colliding);
        EXPECT_EQ(Show(f, 68), "int " + std::to_string(c.touching));
        EXPECT_EQ(Show(f, 88), "int 0");
        EXPECT_EQ(Show(f, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(Count(Object<15>()), c.sprays15);
        EXPECT_EQ(Count(Object<13>()), c.pieces13);
        // The hostile shots that touched the figure are used up by the hit.
        EXPECT_EQ(Count(Object<25>()), 0);
        ASSERT_EQ(Count(Object<26>()), c.dies ? 1 : 0);
        EXPECT_EQ(Count(Object<67>()), c.dies ? 0 : 1);
        if (c.dies) {
            Self body = All(Object<26>())[0];
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.sprite);
            EXPECT_EQ(Var(body, vrt::kVarImageIndex).ToReal(), c.frame);
            // Each shot taken in adds 0.15 to the body's speed. Two shots with draw 0.25 give 1.5
            // + 0.25 + 0.3 = 2.05; one shot with draw 0.75 gives 1.5 + 0.75 + 0.15 = 2.4.
            EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), 1.5 + c.draw + c.touching * 0.15);
            // The body flies on in the direction of the colliding shot, not at the 90 of the extra
            // one.
            EXPECT_EQ(Number(Show(body, vrt::kVarDirection)), "30");
        }
        ClearAll({Object<67>(), Object<8>(), Object<13>(), Object<15>(), Object<26>()});
    }
}

TEST_F(Variants, Figure67HitByAShotStuckInAWall) {
    ASSERT_TRUE(world.EnterRoom(110));
    Self f = Body("figure", 67, 100, 100);
    Self wall = Body("wall", 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    // The shot is 6 pixels from the wall's position, so the two 16-pixel boxes overlap. It is
    // nowhere near the figure, but the handlers are called directly and must turn the hit down
    // before they touch variable 88 or spray anything.
    Self shot = Shot("shot", 306, 300, 0);
    for (bool first : {true, false}) {
        if (first) Object67_Collision8(f, shot); else Object67_Collision25(f, shot);
        EXPECT_EQ(Show(f, 88), "int 1");
        EXPECT_EQ(Count(Object<13>()) + Count(Object<15>()), 0);
    }
}

// One figure at (200, 200) and the press that acts on what is around it. The base SetUp has to run
// first, since Body needs the world to be there.
class Figure67Press : public Variants {
protected:
    void SetUp() override {
        Variants::SetUp();
        figure = Body("figure", 67, 200, 200);
        SetInt(Var(figure, 43), 0);  // facing right: the probes at x + 10, x + 12
    }
    void Press() { Object67_Mouse54(figure, figure); }
    Self figure = nullptr;
};

TEST_F(Figure67Press, EveryMaskIsTakenAndNothingElseActs) {
    Self under = Body("under", 813, 210, 200);  // under the figure, not at the probe behind it
    Self far = Body("far", 813, 900, 600);
    SetInt(Var(under, vrt::kVarImageIndex), 3);
    SetInt(Var(far, vrt::kVarImageIndex), 5);
    // Object 66 and object 83 at the probe 12 pixels ahead (facing left).
    Self talker = Body("talker", 66, 188, 200);
    // The talker is made ready and stands at the probe, so it would answer the press if the masks
    // did not come first.
    SetInt(Var(talker, 85), 1);
    Body("door", 83, 188, 200);
    SetInt(Global(587), 0);
    SetInt(Var(figure, 43), 180);
    Press();
    // The mask's frame is the index into array 147, and global 587 counts the masks and gives the
    // slot in array 607. Frame 3 goes to slot 0 and frame 5 to slot 1, which leaves the count at
    // 2. The second mask is 700 pixels away, so distance plays no part.
    EXPECT_EQ(GElem(147, 3), "int 1");
    EXPECT_EQ(GElem(147, 5), "int 1");
    EXPECT_EQ(GElem(607, 0), "real 3");  // the frames are reals
    EXPECT_EQ(GElem(607, 1), "real 5");
    EXPECT_EQ(G(587), "int 2");
    EXPECT_EQ(Played(58), 2);
    std::vector<Self> names = All(Object<802>());
    ASSERT_EQ(names.size(), 2u);
    for (Self n : names) {
        const std::string shown = Show(n, 83);
        // Shown without escapes: string "", the name, "".
        EXPECT_EQ(shown.rfind("string \"\"T", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 2), "\"\"") << shown;
    }
    EXPECT_EQ(Instances(813), 0);
    // Neither object 66 nor object 83 was acted on.
    EXPECT_EQ(Instances(68), 0);
    EXPECT_EQ(Instances(84), 0);
    EXPECT_EQ(Played(30) + Played(9) + Played(49), 0);
}

TEST_F(Figure67Press, GuardsAndTheLeftPressAlias) {
    Self mask = Body("mask", 813, 205, 200);
    SetInt(Var(mask, vrt::kVarImageIndex), 2);
    SetInt(Global(587), 0);
    // The two guards are tried one at a time: first global 19 at 1 with no box, then object 68
    // present with global 19 back at 0. A single check after both is enough, because either press
    // getting through would have raised global 587 and removed the mask.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Press();
    Self box = Make("box", 68, 0, 0);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Press();
    EXPECT_EQ(G(587), "int 0");
    EXPECT_EQ(Instances(813), 1);
    Destroy(box);
    // The left press goes through the dispatcher, and with both guards lifted it must take the
    // mask just as the right press does.
    Fire("figure", kMouse, 53);
    EXPECT_EQ(G(587), "int 1");
    EXPECT_EQ(Instances(813), 0);
}

TEST_F(Figure67Press, DialogueThenObject83FirstSwitchesThenTurnsInto84) {
    // The talker and the door share x 212, the figure's 200 plus the probe's 12, so a single press
    // finds both.
    Self talker = Body("talker", 66, 212, 200);
    SetInt(Var(talker, 85), 1);
    Self door = Body("door", 83, 212, 200);
    Self other83 = Body("other83", 83, 700, 500);
    // Sprite 201 is the state before the switch. The first press turns it into sprite 202 at frame
    // 1; the second finds it switched and replaces objects 83 by objects 84.
    Set(Var(door, vrt::kVarSpriteIndex), Sprite<201>());
    SetReal(Var(door, vrt::kVarImageAngle), 90.0);
    // Differing angles show that each object 84 takes over the angle and place of the object 83 it
    // replaces, including the one far from the figure.
    SetReal(Var(other83, vrt::kVarImageAngle), 45.0);
    SetInt(Global(597), 0);
    SetInt(Global(69), 0);
    Press();
    // Both act in one press: the dialogue (sprite 439, sound 30) and the switch.
    EXPECT_EQ(Show(figure, vrt::kVarSpriteIndex), "sprite 439");
    EXPECT_EQ(Played(30), 1);
    EXPECT_EQ(Show(door, vrt::kVarSpriteIndex), "sprite 202");
    EXPECT_EQ(Number(Show(door, vrt::kVarImageIndex)), "1");
    EXPECT_EQ(Played(49), 1);
    EXPECT_EQ(Instances(84), 0);
    // The next press (no text box, object 66 no longer ready) replaces every 83.
    for (Self b : All(Object<68>())) Destroy(b);
    SetInt(Var(talker, 85), 0);
    Press();
    EXPECT_EQ(Played(30), 1);
    // One sound 9 for each of the two objects replaced.
    EXPECT_EQ(Played(9), 2);
    EXPECT_EQ(Instances(83), 0);
    std::vector<std::string> turned;
    for (Self n : All(Object<84>())) turned.push_back(Number(Show(n, vrt::kVarImageAngle)) + " at " + std::to_string(static_cast<int>(X(n))));
    // Sorting takes the order in which instances are listed out of the comparison; as text, "45 at
    // 700" comes before "90 at 212".
    std::sort(turned.begin(), turned.end());
    EXPECT_EQ(turned, (std::vector<std::string>{"45 at 700", "90 at 212"}));
    EXPECT_EQ(G(597), "int 1");
    EXPECT_EQ(G(69), "int 1");
}

// ------------------------------------------------------------ object 160

TEST_F(Variants, CarrierCreate) {
    // Both globals are set before creation, which copies them into variables 58 and 72 of the
    // carrier. The trace is emptied just before Make so that the unlock found later belongs to
    // this creation.
    ASSERT_TRUE(world.SetGlobal(58, "6"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    StubTrace().clear();
    Self c = Make("carrier", 160, 100, 100);
    EXPECT_EQ(Show(c, 88), "int 10");
    EXPECT_EQ(Show(c, 149), "int -1");
    EXPECT_EQ(Show(c, 58), "int 6");
    EXPECT_EQ(Show(c, 72), "int 1");
    EXPECT_EQ(Show(c, 456), "int 0");
    for (int v : {13, 68, 121, 143, 233, 274, 343, 467}) EXPECT_EQ(Show(c, v), "int 0") << v;
    EXPECT_EQ(Show(c, 226), Show(c, vrt::kVarSpriteIndex));
    EXPECT_TRUE(Traced("achievement unlock ACH_OSRIC_VANTEL"));
    EXPECT_EQ(vgame_test::SequenceEntries(c, 0, 32), vgame_test::ClearedDefaultRow());  // no sprite with a row
    // Global 175: the stationary figure in its place, never no player.
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    Make("replaced", 160, 300, 200);
    // The carrier made first still stands, so a count of 1 means that the second one is gone; the
    // object 43 at x 300 marks where it was.
    EXPECT_EQ(Instances(160), 1);
    std::vector<Self> stand = All(Object<43>());
    ASSERT_EQ(stand.size(), 1u);
    EXPECT_EQ(X(stand[0]), 300);
}

TEST_F(Variants, CarrierRoomStartAppliesTheOffsetOnce) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Self c = Make("carrier", 160, 100, 100);
    SetInt(Var(c, vrt::kVarPersistent), 1);
    // Variable 143 says that an offset is waiting in 137 and 138. The first pass moves the carrier
    // from (100, 100) to (110, 80) and the view from (50, 60) to (60, 40), then clears the flag.
    // The second pass must find the same numbers, or the offset was added twice.
    SetInt(Var(c, 143), 1);
    SetInt(Var(c, 137), 10);
    SetInt(Var(c, 138), -20);
    SetInt(Var(c, 205), 50);
    SetInt(Var(c, 206), 60);
    for (int pass = 0; pass < 2; ++pass) {
        Object160_RoomStart(c, c);
        EXPECT_EQ(X(c), 110);
        EXPECT_EQ(Y(c), 80);
        EXPECT_EQ(ViewReal(g.view_xview), 60);
        EXPECT_EQ(ViewReal(g.view_yview), 40);
        EXPECT_EQ(AlarmOf(c, 0), "int 36");
        EXPECT_EQ(Show(c, 143), "int 0");
    }
    // Alarm 0 ends the persistence, so the next room start treats the carrier as new and centres
    // the view on (110, 80) instead of restoring it.
    Fire("carrier", kAlarm, 0);
    EXPECT_EQ(Show(c, vrt::kVarPersistent), "int 0");
    Object160_RoomStart(c, c);
    EXPECT_EQ(ViewReal(g.view_angle), 1);
    EXPECT_EQ(ViewReal(g.view_xview), 110 - ViewReal(g.view_wview) / 2);
    EXPECT_EQ(ViewReal(g.view_yview), 80 - ViewReal(g.view_hview) / 2);
}

TEST_F(Variants, CarrierAlarm1DropsThePieceAndHandsOverToObject0) {
    // A fresh object 0 supplies the value variable 50 has when nothing is handed over, which the
    // last row compares with. It is destroyed at once because the rows expect exactly one object
    // 0.
    Self plain = Make("plain", 0, 10, 10);
    const std::string untouched = Show(plain, 50);
    Destroy(plain);
    struct Case {
        const char* name;
        int overrun;
        int sprite;
        int taken;
        double draw;
        const char *pieceSprite, *pieceFrame, *item;
    };
    // Overrun chooses between sprites 265 and 267 for the dropped piece, the light drop between
    // 264 and 266, with the higher number on a high draw. The carrier's own sprite decides the
    // item put in variable 50 of the new object 0.
    const Case cases[] = {
        {"overrun, high draws", 1, 330, 6, 0.9, "sprite 267", "1", "sprite 100"},
        {"overrun, low draws", 1, 328, 0, 0.1, "sprite 265", "0", "sprite 175"},
        {"light, high draws", 0, 325, 0, 0.9, "sprite 266", "2", "sprite 137"},
        {"light, low draws", 0, 331, 2, 0.1, "sprite 264", "0", "sprite 323"},
        {"a firing sprite leaves variable 50", 0, 332, 0, 0.5, "sprite 264", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self carrier = Make("carrier", 160, 400, 300);
        SetInt(Var(carrier, 274), c.overrun);
        SetInt(Var(carrier, 43), 90);
        SetInt(Var(carrier, 49), 3);
        SetInt(Var(carrier, 68), c.taken);
        ASSERT_TRUE(world.SetVariable("carrier", vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite)));
        ScriptedRandom draws(std::vector<double>(50, c.draw));
        Object160_Alarm1(carrier, carrier);
        std::vector<Self> pieces = All(Object<12>());
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(Show(pieces[0], vrt::kVarSpriteIndex), c.pieceSprite);
        EXPECT_EQ(Number(Show(pieces[0], vrt::kVarImageIndex)), c.pieceFrame);
        EXPECT_EQ(Number(Show(pieces[0], vrt::kVarDirection)), "270");  // 90 - 180, kept in [0, 360)
        // The shots counted in variable 68 push the piece: six with draw 0.9 give 0.9 + 0.9 = 1.8,
        // none with draw 0.1 give just 0.1.
        EXPECT_DOUBLE_EQ(Var(pieces[0], vrt::kVarSpeed).ToReal(), c.draw + c.taken * 0.15);
        // The facing is passed on through global 43, while variable 49 is written to the new
        // object 0 itself.
        EXPECT_EQ(G(43), "int 90");
        EXPECT_EQ(Instances(160), 0);
        std::vector<Self> players = All(Object<0>());
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(Show(players[0], 49), "int 3");
        EXPECT_EQ(Show(players[0], 50), *c.item ? std::string(c.item) : untouched);
        ClearAll({Object<0>(), Object<12>()});
        Instances(0);
    }
}

// A carrier at (100, 100) that takes hits through direct calls. No frames run in these tests, so
// an alarm that a hit sets stays readable and does not go off.
class CarrierHit : public Variants {
protected:
    void SetUp() override {
        Variants::SetUp();
        carrier = Body("carrier", 160, 100, 100);
    }
    Self carrier = nullptr;
};

TEST_F(CarrierHit, ShieldCone) {
    struct Case {
        const char* name;
        int facing;
        double shot;
        bool shielded;
    };
    // The shield covers 60 degrees to either side of the facing, measured against the shot's
    // direction turned by 180. Shot 240 turns into 60, just inside for facing 0, and 241 into 61,
    // outside. Shot 340 turns into 160, 40 degrees from facing 200. Shot 0 with facing 0 is 180
    // degrees off.
    const Case cases[] = {
        {"exactly 60 degrees off the opposite", 0, 240, true},
        {"61 degrees off", 0, 241, false},
        {"facing 90, shot 250", 90, 250, true},
        {"facing 200, shot 340 across 0", 200, 340, true},
        {"head on", 0, 0, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each row, since a hit takes one off even when it is shielded.
        SetInt(Var(carrier, 88), 10);
        SetInt(Var(carrier, 43), c.facing);
        Self shot = Shot("shot" + std::to_string(k++), 104, 100, c.shot);
        ScriptedRandom draws(std::vector<double>(50, 0.25));  // the coin spares
        Object160_Collision25(carrier, shot);
        EXPECT_EQ(Show(carrier, 68), "int 1");
        EXPECT_EQ(Show(carrier, 88), "int 9");
        EXPECT_EQ(Count(Object<25>()), 0);
        // A shielded hit leaves a single object 13 and no object 15.
        EXPECT_EQ(Count(Object<13>()), c.shielded ? 1 : 1 + 1);
        EXPECT_EQ(Count(Object<15>()), c.shielded ? 0 : 2 + 2);  // the second spray's bound 1.25 lets two by
        EXPECT_EQ(Show(carrier, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(Instances(160), 1);
        ClearAll({Object<13>(), Object<15>()});
    }
}

TEST_F(CarrierHit, CounterOverrunAndDeath) {
    // No shot taken in (the colliding one away), unshielded, a low coin:
    // one second-spray piece, no death.
    Self away = Shot("away", 600, 100, 0);
    ScriptedRandom low(std::vector<double>(400, 0.25));
    Object160_Collision25(carrier, away);
    EXPECT_EQ(Show(carrier, 68), "int 0");
    EXPECT_EQ(Count(Object<15>()), 1);
    EXPECT_EQ(Count(Object<13>()), 0);
    EXPECT_EQ(AlarmOf(carrier, 1), "none");
    ClearAll({Object<15>(), Object<25>()});
    // The hit that brings the counter to 0 sets alarm 1 five steps ahead;
    // with five shots at once the one-step alarm wins. The scale is 1 after
    // that hit, 1.5 after the next.
    SetInt(Var(carrier, 88), 1);
    SetInt(Var(carrier, 43), 180);  // shots travelling at 0 are shielded
    Self first = Shot("first", 104, 100, 0);
    for (int i = 1; i < 5; ++i) Shot("s" + std::to_string(i), 96, 96 + i, 0);
    Object160_Collision25(carrier, first);
    EXPECT_EQ(Show(carrier, 68), "int 5");
    EXPECT_EQ(Show(carrier, 274), "int 1");
    EXPECT_EQ(AlarmOf(carrier, 1), "int 1");
    EXPECT_EQ(Show(carrier, vrt::kVarImageXScale), "real 1");
    EXPECT_EQ(Count(Object<13>()), 5);
    // Direction 90 turned by 180 is 270, which is 90 degrees from the facing of 180 and so outside
    // the shield. The missing object 15 is therefore due to the counter being below 0, not to the
    // shield.
    Self next = Shot("next", 104, 100, 90);
    Object160_Collision25(carrier, next);
    EXPECT_EQ(Show(carrier, 88), "int -1");
    EXPECT_EQ(Show(carrier, vrt::kVarImageXScale), "real 1.5");
    EXPECT_EQ(Count(Object<15>()), 0);
    EXPECT_EQ(Instances(160), 1);
}

TEST_F(CarrierHit, TwoUnshieldedShotsKill) {
    SetInt(Var(carrier, 88), 5);
    SetInt(Var(carrier, 43), 0);
    // Direction 30 turned by 180 is 210, far outside the shield for facing 0. The draw of 0.25 is
    // a coin that spares, so it is the second shot that makes this hit deadly.
    Self colliding = Shot("c", 104, 100, 30);
    Shot("s", 96, 98, 30);
    ScriptedRandom draws(std::vector<double>(400, 0.25));
    Object160_Collision25(carrier, colliding);
    EXPECT_EQ(Instances(160), 0);
    std::vector<Self> pieces = All(Object<12>());
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Show(pieces[0], vrt::kVarSpriteIndex), "sprite 265");
    EXPECT_EQ(Number(Show(pieces[0], vrt::kVarDirection)), "26");  // 30 - 8 + 16 x 0.25
    std::vector<Self> bodies = All(Object<26>());
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 49");
    EXPECT_EQ(Number(Show(bodies[0], vrt::kVarImageIndex)), "2");
    // The two shots taken in add 2 x 0.15 to the base 1.5 and the draw 0.25, giving 2.05.
    EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 1.5 + 0.25 + 0.3);
    std::vector<Self> effects = All(Object<211>());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(Number(Show(effects[0], vrt::kVarDirection)), "10");  // 30 - 40 + 80 x 0.25
}

class CarrierWalk : public Variants {
protected:
    void SetUp() override {
        Variants::SetUp();
        carrier = Body("carrier", 160, 100, 100);
        // With the sprite's own animation stopped, a step moves the frame on itself, which is how
        // the tests see the 0.1 added by a walking key.
        SetInt(Var(carrier, vrt::kVarImageSpeed), 0);
    }
    Self carrier = nullptr;
};

TEST_F(CarrierWalk, RefusalsOnlyMarkVariable87) {
    struct Case {
        const char* name;
        // A counter of 8 refuses the step, and the 9 tried after the table allows it, which pins
        // the limit from both sides.
        int counter;
        int sprite;
        bool menu;
    };
    const Case cases[] = {
        {"counter at 8", 8, 330, false},
        {"a drop sprite", 10, 1375, false},
        {"another drop sprite", 10, 1380, false},
        {"the mask menu open", 10, 330, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Var(carrier, 88), c.counter);
        SetInt(Var(carrier, 87), 0);
        ASSERT_TRUE(world.SetVariable("carrier", vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite)));
        Self menu = c.menu ? Make("menu", 137, 900, 600) : nullptr;
        Object160_Keyboard65(carrier, carrier);
        EXPECT_EQ(Show(carrier, 87), "int 1");
        EXPECT_EQ(X(carrier), 100);
        if (menu != nullptr) {
            // An open menu would refuse the step expected after the table, so it has to be gone by
            // then.
            Destroy(menu);
            Instances(137);
        }
    }
    // Counter 9, nothing else: the step is taken.
    SetInt(Var(carrier, 88), 9);
    Set(Var(carrier, vrt::kVarSpriteIndex), Sprite<330>());
    SetInt(Var(carrier, 87), 0);
    Object160_Keyboard65(carrier, carrier);
    // One step is 2 pixels, and left is direction 180 in variable 121.
    EXPECT_EQ(X(carrier), 98);
    EXPECT_EQ(Show(carrier, 87), "int 0");
    EXPECT_EQ(Show(carrier, 121), "int 180");
    EXPECT_DOUBLE_EQ(Var(carrier, vrt::kVarImageIndex).ToReal(), 0.1);
    EXPECT_EQ(Show(carrier, 99), "real 0.25");
    EXPECT_EQ(Show(carrier, 343), "real 0.25");
}

TEST_F(CarrierWalk, CornerSlides) {
    struct Case {
        const char* name;
        double wallX, wallY;
        bool down;  // 'S' (else 'A')
        double x, y;
    };
    // The boxes are 16 wide. For key A, x 98 is only 14 from the wall's 84, so the straight step
    // is blocked and the wall's height decides the slide. For S, y 102 is 14 from 116. A slide is
    // 2 pixels, like a step.
    const Case cases[] = {
        {"A, way up-left free: up", 84, 108, false, 100, 98},
        {"A, only down-left free: down", 84, 92, false, 100, 102},
        {"A, blocked all round: stays", 84, 100, false, 100, 100},
        {"S, way down-left free: left", 108, 116, true, 98, 100},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self wall = Body("wall" + std::to_string(k++), 9, c.wallX, c.wallY);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        // The row before may have slid the carrier, and the walls are placed for a start at
        // exactly (100, 100).
        SetInt(Var(carrier, vrt::kVarX), 100);
        SetInt(Var(carrier, vrt::kVarY), 100);
        if (c.down) Object160_Keyboard83(carrier, carrier); else Object160_Keyboard65(carrier, carrier);
        EXPECT_EQ(X(carrier), c.x);
        EXPECT_EQ(Y(carrier), c.y);
        Destroy(wall);
        Instances(9);
    }
    // An animating sprite keeps its frame.
    SetReal(Var(carrier, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(carrier, vrt::kVarImageIndex), 0);
    Object160_Keyboard65(carrier, carrier);
    EXPECT_EQ(Number(Show(carrier, vrt::kVarImageIndex)), "0");
}

TEST_F(CarrierWalk, TwoKeysHeldRunBothAndTheLastDirectionStays) {
    Destroy(carrier);
    Instances(160);
    Make("walker", 160, 300, 300);
    Self w = world.Named("walker");
    // The codes are those of the letters W and D. One frame runs both handlers, so the walker goes
    // 2 up and 2 right, and variable 121 ends at the diagonal 45.
    world.KeyDown(87);
    world.KeyDown(68);
    world.Frames(1);
    EXPECT_EQ(X(w), 302);
    EXPECT_EQ(Y(w), 298);
    EXPECT_EQ(Show(w, 121), "int 45");
    // Global 19 is not tested: the keys walk under the pad scheme too.
    world.KeyUp(68);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Object160_Keyboard87(w, w);
    EXPECT_EQ(Y(w), 296);
}

TEST_F(Variants, CarrierMouseAndToggles) {
    Self c = Make("carrier", 160, 100, 100);
    for (int scheme : {1, 0}) {
        SCOPED_TRACE("global 19 = " + std::to_string(scheme));
        ASSERT_TRUE(world.SetGlobal(19, std::to_string(scheme)));
        StubTrace().clear();
        // The fire action shows by its shot: one of ten taken.
        ASSERT_TRUE(world.SetVariable("carrier", vrt::kVarSpriteIndex, "sprite 327"));
        SetInt(Var(c, 49), 10);
        SetInt(Var(c, 13), 0);
        Object160_Mouse50(c, c);
        Object160_Mouse54(c, c);
        // Both mouse handlers have run, yet one shot is missing under scheme 0, so just one of
        // them fires. Under scheme 1 neither does, and the trace stays empty.
        EXPECT_EQ(Show(c, 49), scheme == 0 ? "int 9" : "int 10");
        if (scheme == 1) {
            EXPECT_TRUE(StubTrace().empty());
        }
        SetInt(Var(c, 233), 0);
        // Key 16 flips variable 233 only under scheme 0, while key 17 flips it under both. From 0
        // that gives 1 then 0 under scheme 0, and 0 then 1 under scheme 1.
        Object160_KeyPress16(c, c);
        EXPECT_EQ(Show(c, 233), scheme == 0 ? "int 1" : "int 0");
        Object160_KeyPress17(c, c);
        EXPECT_EQ(Show(c, 233), scheme == 0 ? "int 0" : "int 1");
    }
    // A value that is no number counts as false.
    SetText(Var(c, 233), U"x");
    Object160_KeyPress17(c, c);
    EXPECT_EQ(Show(c, 233), "int 1");
    // The animation end hands over to the sprite switch, which stops the animation.
    SetReal(Var(c, vrt::kVarImageSpeed), 0.5);
    Fire("carrier", kOther, 7);
    EXPECT_EQ(Var(c, vrt::kVarImageSpeed).ToReal(), 0);
    // Key 13 must leave the toggle as it was.
    Fire("carrier", kKeyPress, 13);
    EXPECT_EQ(Show(c, 233), "int 1");
}

}  // namespace
}  // namespace vgame_test
