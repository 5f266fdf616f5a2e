// Object 300 (create, the hostile shots' hit with its remains, the click
// sequence) and object 360 (the touch of object 44, the strike on the walking
// actors, the opening click).
#include "Objects182World.h"
#include "vgame/SequenceEntries.h"

namespace vgame::handlers {
// Calls the collision and mouse handlers of objects 300 and 360 directly and compares the
// instances, globals and sounds they leave with tables of cases. A case builds its instances,
// scripts the random draws, makes one call and reads the result, then clears the world because the
// counts cover all of it. The fixtures build on each other: ClickFigures supplies the helpers,
// Swing360 adds a ready-made swing, and Swing360Under166 adds a parent for object 28. Mouse
// handlers are given a null other, as no second instance takes part in a click.
void Object300_Collision25(Self self, Self other);
void Object300_Mouse53(Self self, Self other);
void Object360_Collision6(Self self, Self other);
void Object360_Collision44(Self self, Self other);
void Object360_Mouse53(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test::click_figures {
namespace {

using namespace vgame::handlers;

// What the cases and the handlers may leave behind. Objects 28, 41, 44, 162 and 360 are not in the
// list, so tests that make them clear them separately.
const std::initializer_list<int> kLeftovers = {0, 6, 8, 12, 13, 15, 16, 22, 24, 25, 26, 29, 43, 67, 182, 211, 300, 392};

// The inherited constructors let a derived fixture pass object parents down to the base, as
// Swing360Under166 does.
class ClickFigures : public Objects182World {
protected:
    using Objects182World::Objects182World;
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));  // the kit's world starts on the controller
    }
    // Reads a variable as a number whatever its kind; checks that care about int or real use Show
    // instead.
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Counts over the whole life of the world, so a test takes one count before the action and
    // compares the difference.
    long Music(const std::string& name) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), "music Music/" + name + ".ogg");
    }
};

TEST_F(ClickFigures, TheFigureIsMade) {
    // Set before the figure is made, since creation copies global 58 into the figure's own
    // variable 58.
    ASSERT_TRUE(world.SetGlobal(58, "7"));
    StubTrace().clear();
    ScriptedRandom draws({0.6});
    Self f = world.Create("figure", 300, 100, 100);
    EXPECT_EQ(Show(f, 88), "int 2");
    EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0);  // (frame 3 reads 0: the kit's object has no sprite)
    EXPECT_EQ(Show(f, 49), "int 0");
    EXPECT_EQ(Show(f, 58), "int 7");
    EXPECT_EQ(Show(f, 154), "int 1");  // no right trigger held
    // Filled for sprite 145, not its own: that row's four entries, then the
    // cleared ones.
    EXPECT_EQ(vgame_test::SequenceEntries(f, 0, 6), "12,0 11,0 10,0 10,0 0,0 0,0");
}

TEST_F(ClickFigures, TheHostileShotsHit) {
    // The field spare is variable 88 before the hit; piece26 is the sprite expected on the single
    // large piece.
    struct Case {
        const char* name;
        bool touching, second;
        int spare;
        const char* piece26;  // nullptr: no large pieces
        int drops15;
    };
    const std::vector<Case> cases = {
        {"one shot, a low draw: only the remains", true, false, 2, nullptr, 4},
        {"one shot on no spare click: sprite 124", true, false, 0, "sprite 124", 4},
        {"two shots: sprite 49", true, true, 2, "sprite 49", 6},
        {"no shot touching: one drop, still replaced", false, false, 2, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Make(Next("figure"), 300, 200, 200);
        SetInt(Var(f, 88), c.spare);
        SetReal(Var(f, vrt::kVarImageAngle), 30.0);
        // At 204 the shot overlaps the figure at 200; at 600 it touches nothing, although the
        // handler is still called with it.
        Self p = Make(Next("shot"), 25, c.touching ? 204 : 600, 200);
        SetReal(Var(p, vrt::kVarDirection), 10.0);
        if (c.second) Make(Next("shot"), 25, 196, 204);
        // One constant draw fixes every random choice, so the cases differ only through their
        // shots and variable 88.
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object300_Collision25(f, p);
        // The hit costs one from variable 88 even when no shot touches, and even from 0, which
        // becomes -1.
        EXPECT_EQ(Show(f, 88), "int " + std::to_string(c.spare - 1));
        EXPECT_EQ(Count(Object<15>()), c.drops15);
        EXPECT_EQ(Count(Object<26>()), c.piece26 != nullptr ? 1 : 0);
        EXPECT_EQ(Count(Object<211>()), c.piece26 != nullptr ? 1 : 0);
        if (c.piece26 != nullptr) {
            EXPECT_EQ(Show(All(Object<26>())[0], vrt::kVarSpriteIndex), c.piece26);
        }
        ASSERT_EQ(Count(Object<22>()), 1);
        Self rest = All(Object<22>())[0];
        // The remains keep the figure's angle of 30 in variable 30 and are recorded as object 6,
        // not 300.
        EXPECT_EQ(N(rest, 30), 30);
        EXPECT_EQ(Show(rest, 119), "object 6");
        EXPECT_EQ(world.CountInstances(300), 0);
        // Touching shots are used up, both of them in the two-shot case; the distant one survives.
        EXPECT_EQ(world.CountInstances(25), c.touching ? 0 : 1);
        Clear(kLeftovers);
    }
    // A shot in a wall that touches no object-44 instance once pulled back.
    Self f = Make("guarded", 300, 200, 200);
    SetInt(Var(f, 88), 2);
    Self wall = Make("wall", 9, 400, 400);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self p = Make("walled", 25, 404, 404);
    // The figure at (200, 200) is far from the shot, so the handler must stop before any effect:
    // variable 88 keeps its 2, and neither remains nor replacement appear.
    Object300_Collision25(f, p);
    EXPECT_EQ(Show(f, 88), "int 2");
    EXPECT_EQ(world.CountInstances(300), 1);
    EXPECT_EQ(Count(Object<22>()), 0);
    EXPECT_EQ(Count(Object<13>()), 0);
}

TEST_F(ClickFigures, TheClicks) {
    // With variable 88 at 2: two presses restart the animation, the third
    // replaces the figure.
    Self f = Make("figure", 300, 300, 200);
    // The presses take this from 2 to 1 to 0; a press that finds 0 replaces the figure.
    SetInt(Var(f, 88), 2);
    SetInt(Var(f, vrt::kVarImageAngle), 0);
    const long before11 = Played(11);
    for (int press = 0; press < 2; ++press) {
        // A press counts only on frame 3, and each accepted press sets the frame back to 0, so it
        // has to be raised again every time.
        SetInt(Var(f, vrt::kVarImageIndex), 3);
        Object300_Mouse53(f, nullptr);
        EXPECT_EQ(N(f, vrt::kVarImageIndex), 0);
        EXPECT_EQ(G(70), "int 3");
    }
    EXPECT_EQ(Played(11) - before11, 2);
    EXPECT_EQ(Show(f, 88), "int 0");
    // Not on frame 3 (or while global 19 is 1) nothing happens.
    Object300_Mouse53(f, nullptr);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    SetInt(Var(f, vrt::kVarImageIndex), 3);
    Object300_Mouse53(f, nullptr);
    EXPECT_EQ(Played(11) - before11, 2);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // The counts are taken right before the third press, so the earlier restarts do not enter the
    // differences.
    const long before6 = Played(6), before17 = Played(17), music = Music("Track22");
    Object300_Mouse53(f, nullptr);
    EXPECT_EQ(Played(11) - before11, 3);
    EXPECT_EQ(Played(6) - before6, 1);
    EXPECT_EQ(Played(17) - before17, 1);
    // Once for the click, once more by the music object it makes.
    EXPECT_EQ(Music("Track22") - music, 2);
    EXPECT_EQ(G(70), "int 5");
    // The 600 is made up of the 200 in global 582 and the 400 in global 578.
    EXPECT_EQ(G(105), "int 600");
    EXPECT_EQ(G(582), "int 200");
    EXPECT_EQ(G(578), "int 400");
    EXPECT_EQ(G(576), "int 240");
    EXPECT_EQ(G(130), "int 1");
    EXPECT_EQ(G(76), "int 1");
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(KillX(0), "real 300");
    EXPECT_EQ(Show(All(Object<24>())[0], 83), "string \"+600T1474\"");
    EXPECT_EQ(Count(Object<182>()), 1);
    // Object 16 at 20 across and 24 down along the angle (0: 20 to the right).
    Self mark = All(Object<16>())[0];
    EXPECT_EQ(N(mark, vrt::kVarX), 320);
    EXPECT_EQ(N(mark, vrt::kVarY), 200);
    Self floor = All(Object<12>())[0];
    EXPECT_EQ(Show(floor, vrt::kVarSpriteIndex), "sprite 547");
    EXPECT_EQ(Number(G(43)), "-180");
    EXPECT_EQ(world.CountInstances(300), 0);
    // The figure gives way to a player of object 0 that starts with variable 13 at 30 and alarm 2
    // at 180.
    ASSERT_EQ(world.CountInstances(0), 1);
    Self player = All(Object<0>())[0];
    EXPECT_EQ(Show(player, 13), "int 30");
    EXPECT_EQ(AlarmAt(player, 2), 180);
}

TEST_F(ClickFigures, TheFinalClickByMultiplierAndFigure) {
    struct Case {
        const char* multiplier;  // "unset": global 48 left undefined
        const char* stationary;
        const char* points;
        int figure;
    };
    // The points fit 200 plus 400 for each unit of global 48: 1 gives 600, 2 gives 1000, and an
    // undefined global leaves the 200 alone. Global 175 at 1 yields object 43; 0 and undefined
    // both yield object 0.
    for (const Case& c : std::vector<Case>{{"1", "1", "600", 43}, {"unset", "unset", "200", 0}, {"2", "0", "1000", 0}}) {
        SCOPED_TRACE(c.multiplier);
        // The totals are compared as they stand, so each case has to start from zero.
        ZeroScore();
        if (std::string(c.multiplier) == "unset") Unset(48);
        else ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        if (std::string(c.stationary) == "unset") Unset(175);
        else ASSERT_TRUE(world.SetGlobal(175, c.stationary));
        Self f = Make(Next("figure"), 300, 300, 200);
        // Variable 88 at 0 together with frame 3 leads straight to the final click, without the
        // restarts.
        SetInt(Var(f, 88), 0);
        SetInt(Var(f, vrt::kVarImageIndex), 3);
        Object300_Mouse53(f, nullptr);
        EXPECT_EQ(Number(G(105)), c.points);
        EXPECT_EQ(Show(All(Object<24>())[0], 83), std::string("string \"+") + c.points + "T1474\"");
        EXPECT_EQ(world.CountInstances(c.figure), 1);
        Clear(kLeftovers);
    }
}

// ---------------------------------------------------------------- object 360

class Swing360 : public ClickFigures {
protected:
    using ClickFigures::ClickFigures;
    // Makes a swing with its speed in variable 57 and its contact state in variable 141: 0 is
    // untouched, 1 follows a touch by object 44, 2 a push by an actor. It starts not solid because
    // a solid swing ignores object 44; the tests of the opening click set solid themselves.
    Self Swing(double speed, int contact = 0, double x = 300, double y = 300) {
        Self s = Make(Next("swing"), 360, x, y);
        SetReal(Var(s, 57), speed);
        SetInt(Var(s, 141), contact);
        SetInt(Var(s, vrt::kVarSolid), 0);
        return s;
    }
};

TEST_F(Swing360, ATouchOfThePlayer) {
    struct Case {
        const char* name;
        double speed;
        int solid;
        double ox, oy;
        double after;
        int contact;
        bool sound;
    };
    // A touch always sets the flag unless the swing is solid, but only a slow swing gets a new
    // speed: 1 and 2.5 become 7 or -7, while 5 is kept. The sound has a lower limit of its own, as
    // 2.5 turns silently and 1 does not.
    const std::vector<Case> cases = {
        {"solid: nothing", 1, 1, 290, 290, 1, 0, false},
        {"fast: flag only", 5, 0, 290, 290, 5, 1, false},
        {"slow, left and above: -7 with the sound", 1, 0, 290, 290, -7, 1, true},
        {"left and below: 7", 2.5, 0, 290, 310, 7, 1, false},
        {"level x, above the arm's end: -7", 1, 0, 300, 290, -7, 1, true},
        {"level x, below it: 7", 1, 0, 300, 340, 7, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self s = Swing(c.speed);
        SetInt(Var(s, vrt::kVarSolid), c.solid);
        // When both stand at the same x, the height of the arm's end decides the direction, so the
        // angle is fixed: at 0, y 290 counts as above the end and y 340 as below it.
        SetInt(Var(s, vrt::kVarImageAngle), 0);
        Self p = Make(Next("player"), 44, c.ox, c.oy);
        const long before = Played(13);
        Object360_Collision44(s, p);
        EXPECT_EQ(N(s, 57), c.after);
        EXPECT_EQ(Show(s, 141), "int " + std::to_string(c.contact));
        EXPECT_EQ(Played(13) - before, c.sound ? 1 : 0);
        Clear({44, 360});
    }
}

TEST_F(Swing360, TheStrike) {
    // The fields scores and item are separate because an actor can drop its item without giving
    // points.
    struct Case {
        const char* name;
        int object, sprite;
        double speed;
        int contact, bitsHeld;
        bool replaced, scores, item;
        double throwBase;
    };
    // The two base angles lie 180 apart (75 and 255), since a negative speed throws the other way.
    // The last case is as fast as the first, so it is variable 141 at 2 alone that prevents the
    // strike.
    const std::vector<Case> cases = {
        {"fast, armed: replaced, scored, its item", 6, 114, 5, 0, 0, true, true, true, 75},
        {"fast, negative: thrown the other way", 6, 114, -5, 1, 0, true, true, true, 255},
        {"object 392 is struck too", 392, 114, 5, 0, 0, true, true, true, 75},
        {"sprite 34: no points, no item", 6, 34, 5, 0, 0, true, false, false, 75},
        {"the bit already held: the item only", 6, 114, 5, 0, 4, true, false, true, 75},
        {"after a push of the family (141 = 2): nothing", 6, 114, 5, 2, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZeroScore();
        // Global 623 supplies the bit that a scoring strike adds to variable 92. An actor that
        // already holds 4 gives no points, so the same blow is not scored twice.
        ASSERT_TRUE(world.SetGlobal(623, "4"));
        Self s = Swing(c.speed, c.contact);
        Self a = Make(Next("actor"), c.object, 320, 320, c.sprite);
        SetInt(Var(a, 92), c.bitsHeld);
        SetInt(Var(a, 49), 12);
        const long before = Played(12);
        // At 0.5 the random part of the throw is 15: the body flies at 75 + 15 = 90 and the item
        // at 75 + 25 + 15 = 115. With the base 255 they fly at 270 and 295.
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object360_Collision6(s, a);
        EXPECT_EQ(world.CountInstances(c.object), c.replaced ? 0 : 1);
        ASSERT_EQ(Count(Object<22>()), c.replaced ? 1 : 0);
        EXPECT_EQ(Played(12) - before, c.replaced ? 1 : 0);
        EXPECT_EQ(Count(Object<24>()), c.scores ? 1 : 0);
        EXPECT_EQ(G(105), c.scores ? "int 480" : "int 0");
        EXPECT_EQ(G(576), c.scores ? "int 100" : "int 0");
        EXPECT_EQ(Count(Object<29>()), c.item ? 1 : 0);
        if (c.replaced) {
            Self body = All(Object<22>())[0];
            EXPECT_EQ(Show(body, 119), "object " + std::to_string(c.object));
            EXPECT_EQ(N(body, vrt::kVarDirection), c.throwBase + 15);
            EXPECT_EQ(N(body, vrt::kVarSpeed), 2.5);
            EXPECT_EQ(G(70), "int 6");
        }
        if (c.scores) {
            EXPECT_EQ(Show(All(Object<24>())[0], 83), "string \"+480T1474\"");
            EXPECT_EQ(Show(All(Object<22>())[0], 92), "int 4");
            EXPECT_EQ(KillX(0), "real 300");
        }
        if (c.item) {
            Self item = All(Object<29>())[0];
            EXPECT_EQ(N(item, vrt::kVarDirection), c.throwBase + 25 + 15);
            // The item carries on the count of 12 that the actor held in variable 49.
            EXPECT_EQ(Show(item, 49), "int 12");
        }
        Clear(kLeftovers);
        Clear({360});
    }
}

// The dropped items show the item code of the sprite they were taken from
// as their frame: a struck actor's (114 gives 1, 625 gives 0, a sprite
// without an item gives -123) and, at the opening click, each armed
// player's (15 gives 3; sprite 145 shows no item yet is not exempt from the
// drop: -123).
TEST_F(Swing360, TheDroppedItemsShowTheirSpritesCodes) {
    // Called before any item is made, so the frame read later is the one the drop gave it.
    ItemsKeepTheirFrame();
    const struct {
        int sprite;
        double frame;
    } struck[] = {{114, 1}, {625, 0}, {1, -123}};
    for (const auto& c : struck) {
        SCOPED_TRACE(c.sprite);
        ZeroScore();
        ASSERT_TRUE(world.SetGlobal(623, "4"));
        Self s = Swing(5, 0);
        Self a = Make(Next("actor"), 6, 320, 320, c.sprite);
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object360_Collision6(s, a);
        ASSERT_EQ(Count(Object<29>()), 1);
        EXPECT_EQ(N(All(Object<29>())[0], vrt::kVarImageIndex), c.frame);
        Clear(kLeftovers);
        Clear({360});
    }
    const struct {
        int sprite;
        double frame;
    } players[] = {{15, 3}, {145, -123}};
    for (const auto& c : players) {
        SCOPED_TRACE(c.sprite);
        // An opening click sets global 72 to 1, so it is put back to 0 for every case, and 609 at
        // 0 leaves the click unlocked.
        Fresh(72, 0);
        ASSERT_TRUE(world.SetGlobal(609, "0"));
        Self s = Swing(0);
        // The click opens only a solid swing, while Swing makes one that is not.
        SetInt(Var(s, vrt::kVarSolid), 1);
        // At y 310 the player stands just below the swing at y 300, which the opening requires.
        Self p = Make(Next("player"), 0, 300, 310, c.sprite);
        SetInt(Var(p, 43), 0);
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object360_Mouse53(s, nullptr);
        ASSERT_EQ(Count(Object<29>()), 1);
        EXPECT_EQ(N(All(Object<29>())[0], vrt::kVarImageIndex), c.frame);
        Clear(kLeftovers);
        Clear({360});
    }
}

// An actor whose object record names 166 as its parent is armed anew before
// the strike: sprite 60 with no count in rooms 14 and 33, else one of six
// sprites drawn (114 counts 6, 43 counts 24; 8 and 32 under mask 10 with
// global 72 set); the item dropped is the new sprite's (its item code: 60
// gives 5, 111 gives 2, 43 gives 0, 114 gives 1), with the new count.
class Swing360Under166 : public Swing360 {
protected:
    // The pair names the child first and then its parent: object 28 gets parent 166.
    Swing360Under166() : Swing360({{28, 166}}) {}
};

TEST_F(Swing360Under166, TheStruckActorIsArmedFirst) {
    ItemsKeepTheirFrame();
    // Room 33 is tried with mask 10 to show that the mask changes nothing there. In room 12 the
    // draw alone selects the sprite, and the mask changes only the counts of the sprites that have
    // one.
    const std::vector<ArmingCase> cases = {
        {14, 0, 0.9, "sprite 60", "int 0", 5},    {33, 10, 0.9, "sprite 60", "int 0", 5},
        {12, 0, 0.05, "sprite 111", "int 0", 2},  {12, 0, 0.75, "sprite 43", "int 24", 0},
        {12, 0, 0.9, "sprite 114", "int 6", 1},   {12, 10, 0.75, "sprite 43", "int 32", 0},
        {12, 10, 0.9, "sprite 114", "int 8", 1},  {12, 10, 0.05, "sprite 111", "int 0", 2},
    };
    for (const ArmingCase& c : cases) {
        SCOPED_TRACE(c.Name());
        // The room comes first, because its number decides the arming and the instances have to be
        // made inside it.
        ASSERT_TRUE(world.EnterRoom(c.room));
        ZeroScore();
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        // Set in every case, so the rows with mask 0 also show that global 72 alone does not raise
        // 6 to 8 or 24 to 32.
        ASSERT_TRUE(world.SetGlobal(72, "1"));
        ASSERT_TRUE(world.SetGlobal(623, "4"));
        Self s = Swing(5, 0);
        // Sprite 1 has no item of its own, so an item frame other than -123 proves that the arming
        // came before the drop.
        Self a = Make(Next("actor"), 28, 320, 320, 1);
        // The old count of 12 must give way to the count of the new sprite.
        SetInt(Var(a, 49), 12);
        ScriptedRandom draws(std::vector<double>(100, c.draw));
        Object360_Collision6(s, a);
        ExpectArmedAndDropped(a, 28, c);
        Clear(kLeftovers);
        Clear({28, 360});
    }
}

TEST_F(Swing360, PushedByTheFamily) {
    for (int object : {41, 162, 6}) {
        SCOPED_TRACE(object);
        // Objects 41 and 162 push even a fast swing; any actor pushes a slow one.
        Self s = Swing(object == 6 ? 3.5 : 5, 0);
        Self a = Make(Next("actor"), object, 290, 290, 114);
        Object360_Collision6(s, a);
        // The push replaces the speed outright: 3.5 and 5 both end at -8 with the actor above and
        // to the left. State 2 then keeps this swing from striking.
        EXPECT_EQ(N(s, 57), -8);
        EXPECT_EQ(Show(s, 141), "int 2");
        // Pushing costs the actor nothing; it stays in the world.
        EXPECT_EQ(world.CountInstances(object), 1);
        Clear(kLeftovers);
        Clear({41, 162, 360});
    }
}

TEST_F(Swing360, TheOpeningClick) {
    struct Case {
        const char* name;
        int solid;
        bool actorLeft, lock, playerBelow;
        bool opens;
    };
    // Each of the first four cases breaks a single condition, so a refusal can be traced to that
    // condition; the last meets them all.
    const std::vector<Case> cases = {
        {"not solid", 0, false, false, true, false},
        {"an actor left", 1, true, false, true, false},
        {"global 609 set", 1, false, true, true, false},
        {"no player below", 1, false, false, false, false},
        {"opens", 1, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared at the top of the loop, because the refused cases leave it early through
        // continue.
        Clear(kLeftovers);
        Clear({360});
        Fresh(72, 0);
        ASSERT_TRUE(world.SetGlobal(609, c.lock ? "1" : "0"));
        Self s = Swing(0);
        SetInt(Var(s, vrt::kVarSolid), c.solid);
        // Far from the swing on purpose: an actor left anywhere in the world keeps it shut.
        if (c.actorLeft) Make(Next("actor"), 6, 800, 100);
        // When nobody is to stand below, this player moves to x 900. The other player is there in
        // every case and does not count as below either.
        Self armed = Make(Next("player"), 0, c.playerBelow ? 300 : 900, c.playerBelow ? 310 : 600, 114);
        SetInt(Var(armed, 49), 9);
        SetInt(Var(armed, 43), 0);
        Self bare = Make(Next("player"), 0, 900, 100, 133);
        const long before = Played(9);
        ScriptedRandom draws(std::vector<double>(100, 0.5));
        Object360_Mouse53(s, nullptr);
        EXPECT_EQ(Played(9) - before, c.opens ? 1 : 0);
        // Opening takes the solid flag away; a refused click leaves it as it was.
        EXPECT_EQ(Var(s, vrt::kVarSolid).ToReal(), c.opens ? 0 : c.solid);
        if (!c.opens) {
            EXPECT_EQ(world.CountInstances(67), 0);
            continue;
        }
        EXPECT_EQ(Show(bare, 87), "int 1");
        EXPECT_EQ(world.CountInstances(0), 0);
        // Both players are replaced, the distant one as well as the one below the swing.
        ASSERT_EQ(Count(Object<67>()), 2);
        for (Self r : All(Object<67>())) {
            EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), "sprite 667");
            EXPECT_EQ(N(r, vrt::kVarImageSpeed), 0.15);
            EXPECT_EQ(Show(r, 72), "int 1");
            // The armed player held 9, but its replacement starts with 0, as the count goes with
            // the dropped item.
            EXPECT_EQ(Show(r, 49), "int 0");
        }
        EXPECT_EQ(G(72), "int 1");
        // Only the armed player drops an item: its direction 0 + 70 + 20.
        ASSERT_EQ(Count(Object<29>()), 1);
        Self item = All(Object<29>())[0];
        EXPECT_EQ(N(item, vrt::kVarDirection), 90);
        EXPECT_EQ(Show(item, 49), "int 9");
    }
}

}  // namespace
}  // namespace vgame_test::click_figures
