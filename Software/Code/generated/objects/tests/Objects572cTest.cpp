// The handlers of objects 572-783, part c: the crackable shells 610 and 680,
// the sequence-table objects, the room-event and spawner objects, the random
// looks and set-ups, the spinning debris and the bending scenery, the debris
// pieces and the ambient objects, with the two gamesim scenarios.
#include "ObjectsZeroWorld.h"
#include "ScenarioTraces.h"
#include "vgame/SequenceEntries.h"

#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"
#include <cstdio>
#include <map>

namespace vgame::handlers {
// Declared by hand with the signature the definitions use, so a mismatch shows up as a link error.
// Calling a handler directly skips the runtime's event lookup, which lets a test run a create a
// second time on an instance that already has its sprite, its box or scripted draws.
void Object610_Create(Self self, Self other);
void Object610_Mouse53(Self self, Self other);
void Object680_Create(Self self, Self other);
void Object680_Mouse53(Self self, Self other);
void Object639_Create(Self self, Self other);
void Object774_Create(Self self, Self other);
void Object678_Create(Self self, Self other);
void Object679_Create(Self self, Self other);
void Object650_RoomEnd(Self self, Self other);
void Object651_Alarm0(Self self, Self other);
void Object652_RoomEnd(Self self, Self other);
void Object739_Create(Self self, Self other);
void Object741_RoomStart(Self self, Self other);
void Object573_Create(Self self, Self other);
void Object585_Create(Self self, Self other);
void Object689_Create(Self self, Self other);
void Object766_Create(Self self, Self other);
void Object638_Create(Self self, Self other);
void Object648_Create(Self self, Self other);
void Object673_Create(Self self, Self other);
void Object746_Create(Self self, Self other);
void Object758_Create(Self self, Self other);
void Object591_Create(Self self, Self other);
void Object602_Create(Self self, Self other);
void Object602_Collision6(Self self, Self other);
void Object602_Collision589(Self self, Self other);
void Object780_Create(Self self, Self other);
void Object780_AnimationEnd(Self self, Self other);
void Object781_Create(Self self, Self other);
void Object782_Create(Self self, Self other);
void Object783_Create(Self self, Self other);
void Object582_AnimationEnd(Self self, Self other);
void Object756_Create(Self self, Self other);
void Object763_Alarm0(Self self, Self other);
void Object764_Alarm0(Self self, Self other);
void Object764_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Event kinds, passed to `Fire` as its second argument. `kAnimationEnd` below is a number within
// the kind `kOther`; both are 7, so swapping the two arguments would go unnoticed for that event.
constexpr int kAlarm = 2, kCollision = 4, kOther = 7;
constexpr int kAnimationEnd = 7;

// The fixture keeps two handles on each instance: the pointer the handlers take, and the name that
// `FireEvent` and `SetVariable` of the world take. `New` and `Box16` record the pair in `names`,
// so an instance made in another way has no name to fire events by.
class Objects572c : public ObjectsZeroWorld {
protected:
    // The counter is raised first, so the names run i1, i2 and on. `Clear` does not reset it, so a
    // name is not used twice within one test.
    std::string Name() { return "i" + std::to_string(++made); }
    // The create event runs inside `world.Create`, before the sprite below is assigned. A frame or
    // a sequence table that depends on the sprite is therefore not settled by this create; tests
    // that check one call the create handler again or give the object a sprite beforehand.
    Self New(int object, double x = 0, double y = 0) {
        const std::string name = Name();
        Self s = world.Create(name, object, x, y);
        // Assignment replaces an older entry, so an instance that reuses the address of a
        // destroyed one gets its own name.
        names[s] = name;
        // A sprite, so that image_index keeps what is written (without one
        // it reads 0); the kit's object records give none.
        if (s != nullptr) Set(Var(s, vrt::kVarSpriteIndex), Sprite<1>());
        return s;
    }
    // Goes through `Make`, which gives the instance a collision body, for tests where something
    // must bump into it or be measured by its box. Unlike `New` it assigns no sprite here.
    Self Box16(int object, double x, double y) {
        const std::string name = Name();
        Self s = Make(name, object, x, y);
        names[s] = name;
        return s;
    }
    // Returns whether the lookup found a handler, not whether the handler did anything: an empty
    // handler still gives true.
    bool Fire(Self s, int kind, int number) { return world.FireEvent(names[s], kind, number); }
    int CountOf(int object) { return world.CountInstances(object); }
    // Turns any number into a double, so an integer 4 and a real 4.0 look alike. Tests that care
    // about the kind compare the text of `Show` instead, as in "int 4".
    double Real(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Counts over the whole record of sound calls, so callers take the count before the step under
    // test and compare the difference.
    long Stopped(int sound) {
        const std::string call = "stop " + std::to_string(sound);
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    // Adds two records, since a handler called directly leaves its calls in `StubTrace` and one
    // run by the world leaves them in the world's trace with "script " in front. `rfind(..., 0) ==
    // 0` means "starts with", and the " self=" after the name keeps a script with a longer name of
    // the same beginning from being counted.
    int StubCalls(const std::string& script) {
        int n = 0;
        for (const std::string& l : StubTrace()) n += l.rfind(script + " self=", 0) == 0;
        for (const std::string& l : world.Trace()) n += l.rfind("script " + script + " self=", 0) == 0;
        return n;
    }
    // The last record of a directly called handler's stubbed script.
    std::string StubLine(const std::string& script) {
        std::string last;
        for (const std::string& l : StubTrace())
            if (l.rfind(script + " self=", 0) == 0) last = l;
        return last;
    }
    // Every instance of every object destroyed and flushed.
    void Clear() {
        // `Destroy` only requests the removal; the count after the loop flushes the requests, so
        // the next case starts with none of these instances left. Globals are not touched, which
        // is why the cases set again the ones they depend on.
        for (int object = 0; object < 876; ++object)
            for (Self s : Of(object)) Destroy(s);
        world.CountInstances(0);
        world.SoundCalls();
    }
    // The tint a variable holds, as "R G B" in bytes, against the one the
    // runtime makes from the stated components.
    static std::string Tint(Self s) {
        // A variable without a colour gives "none", which fails the comparison as readable text
        // instead of dereferencing null.
        const vrt::ColorValue* c = Var(s, vrt::kVarImageBlend).GetColor();
        return c == nullptr ? "none" : Bytes(*c);
    }
    // The expected tint goes through the runtime's own constructor, so the tests need not know how
    // it scales a component from 0 to 255.
    static std::string Colour(int red, int green, int blue) {
        return Bytes(vrt::Builtin_make_color_rgb(red, green, blue));
    }
    // Both sides are printed with six decimals, so two colours count as equal when they agree to
    // that precision.
    static std::string Bytes(const vrt::ColorValue& c) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f", c.red, c.green, c.blue);
        return text;
    }
    int made = 0;
    std::map<Self, std::string> names;
};

// ------------------------------------------------------------ crackable shells

struct ShellState {
    // 610 or 680. The two shells share the stages but differ in their guards: 610 refuses the
    // mouse when global 19 is 1, and 680 alone obeys mask 2 in global 58.
    int object;
    int global19, global58;
    // Kept as text so that a case can choose the kind of the value: "4.0" makes a real where "4"
    // makes an integer.
    const char* presses;  // variable 101, as a value
    int stage;            // variable 95
    // A counted press sets frame 7, and a shell at frame 7 refuses presses, so a case that should
    // count starts at 0.
    int frame;            // image_index
};

// Each case trips a single guard while the rest of its state would let the press through, so a
// guard that goes missing shows up as one failing case. In the third, variable 101 is 3.5 and
// still below the stage 4, so the press is ignored.
TEST_F(Objects572c, PressesThatDoNotCountChangeNothing) {
    const ShellState cases[] = {
        {610, 1, 0, "0", 0, 0},    // the pad in use: object 610 ignores the mouse
        {680, 0, 0, "0", 0, 7},    // still shaking
        {610, 0, 0, "3.5", 4, 0},  // the crack not yet drawn up to its stage
        {680, 0, 2, "11", 11, 0},  // cracked open: final, even under mask 2
    };
    for (const ShellState& c : cases) {
        SCOPED_TRACE(c.object);
        Clear();
        // Taken before `New`, so the comparison at the end also requires the create to add nothing
        // to the record.
        const long sounds = world.SoundCalls().size();
        Self shell = New(c.object, 200, 100);
        SetInt(Global(19), c.global19);
        SetInt(Global(58), c.global58);
        // Zero before the press, so that the shake of a counted press, which writes 4 or 6 here,
        // would be seen.
        SetInt(Global(70), 0);
        world.SetVariable(names[shell], 101, c.presses);
        SetInt(Var(shell, 95), c.stage);
        SetInt(Var(shell, vrt::kVarImageIndex), c.frame);
        // Compared as text, so a real 3.5 that became an integer would fail as well as a changed
        // number.
        const std::string before = Show(shell, 101);
        if (c.object == 610) Object610_Mouse53(shell, shell);
        else Object680_Mouse53(shell, shell);
        EXPECT_EQ(Show(shell, 101), before);
        EXPECT_EQ(Number(Show(shell, 95)), std::to_string(c.stage));
        // Object 13 is the puff and object 32 the piece thrown by a counted press; an ignored one
        // makes neither.
        EXPECT_EQ(CountOf(13) + CountOf(32), 0);
        EXPECT_EQ(static_cast<long>(world.SoundCalls().size()), sounds);
        EXPECT_EQ(world.ShowGlobal(70), "int 0");
    }
}

// One press moves the stage along 0, 4, 8, 11 and normally adds one to variable 101: stage 8 with
// 8 presses becomes stage 11 with 9. Under mask 2 object 680 lands on 11 and 9 from any earlier
// stage, so there the 9 is not the start plus one. A stage outside the sequence, such as 6, stays
// while the press is still counted.
TEST_F(Objects572c, ACountedPressRaisesTheStageByOne) {
    struct Case {
        ShellState start;
        // The expected results: variables 95 and 101, the number of objects 13, and global 70.
        // Reaching stage 11 adds the opening burst, which makes 8 puffs instead of 4 and a shake
        // of 6 instead of 4.
        int stage, presses, puffs, shake;
    };
    const Case cases[] = {
        {{610, 0, 0, "0", 0, 0}, 4, 1, 4, 4},
        {{610, 0, 0, "4.0", 4, 0}, 8, 5, 4, 4},  // a real 4.0 equals the stage 4
        {{610, 0, 0, "8", 8, 0}, 11, 9, 8, 6},   // the opening burst as well
        {{680, 1, 0, "0", 0, 0}, 4, 1, 4, 4},    // object 680 answers in pad mode too
        {{680, 0, 2, "0", 0, 0}, 11, 9, 8, 6},   // mask 2: the last stage at once
        {{680, 0, 2, "4", 4, 0}, 11, 9, 8, 6},
        {{610, 0, 2, "0", 0, 0}, 4, 1, 4, 4},    // object 610 has no mask shortcut
        {{610, 0, 0, "6", 6, 0}, 6, 7, 4, 4},    // a stage of other code still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.object) + " stage " + std::to_string(c.start.stage) + " mask " +
                     std::to_string(c.start.global58));
        Clear();
        // `Played` counts since the start, so only the difference belongs to this case. Both
        // sounds must be played once per counted press.
        const long six = Played(6), seventeen = Played(17);
        Self shell = New(c.start.object, 200, 100);
        SetInt(Global(19), c.start.global19);
        SetInt(Global(58), c.start.global58);
        // Starts below both expected shakes, so a 4 or 6 at the end must have been written by the
        // press.
        SetInt(Global(70), 1);
        world.SetVariable(names[shell], 101, c.start.presses);
        SetInt(Var(shell, 95), c.start.stage);
        // Put in place after `New`, so the draws of the shell's own create do not use up the queue
        // meant for the press.
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        if (c.start.object == 610) Object610_Mouse53(shell, shell);
        else Object680_Mouse53(shell, shell);
        EXPECT_EQ(Number(Show(shell, 95)), std::to_string(c.stage));
        // `Number` drops the kind from the shown text, because a start of "4.0" may leave a real
        // where "4" leaves an integer.
        EXPECT_EQ(Number(Show(shell, 101)), std::to_string(c.presses));
        EXPECT_EQ(Number(Show(shell, vrt::kVarImageIndex)), "7");
        EXPECT_EQ(CountOf(13), c.puffs);
        // Every draw 0.5: random(3) + 1 = 2.5 lets three passes run.
        EXPECT_EQ(CountOf(32), 3);
        EXPECT_EQ(world.ShowGlobal(70), "int " + std::to_string(c.shake));
        EXPECT_EQ(Played(6) - six, 1);
        EXPECT_EQ(Played(17) - seventeen, 1);
    }
}

TEST_F(Objects572c, TheObject32PiecesAreCountedPassByPass) {
    // Draws in order: the bound of a pass, its two spreads, then the new
    // piece's own create (three draws of the game's source), then the next
    // bound. A high first bound does not decide the count.
    struct Case {
        // The fraction behind each pass's bound, random(3) + 1, which is drawn anew before every
        // pass and compared with the passes already made. The last case gives 2.5 > 0, 2.5 > 1 and
        // 2.5 > 2, then fails at 2.5 > 3, so three pieces come out.
        std::vector<double> bounds;
        int pieces;
    };
    const Case cases[] = {
        {{0.99, 0.0}, 1},       // 3.97 > 0, then 1 > 1 fails
        {{0.0, 0.4, 0.3}, 2},   // 1 > 0, 2.2 > 1, 1.9 > 2 fails
        {{0.5, 0.5, 0.5, 0.5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        Clear();
        std::vector<double> queue;
        for (size_t k = 0; k < c.bounds.size(); ++k) {
            queue.push_back(c.bounds[k]);
            // Five fillers stand for the draws of a pass that runs: two spreads and three in the
            // piece's create. The last bound gets none because its pass fails. If a piece's create
            // drew more or fewer numbers, every later bound would read the wrong place in the
            // queue.
            if (k + 1 < c.bounds.size()) queue.insert(queue.end(), {0.5, 0.5, 0.5, 0.5, 0.5});
        }
        // The padding feeds whatever is drawn after the loop, such as the directions and speeds of
        // the puffs. The queue itself opens with a bound, so a draw added before the loop would
        // upset the counts.
        queue.resize(queue.size() + 100, 0.5);
        Self shell = New(680, 200, 100);
        ScriptedRandom draws(queue);
        Object680_Mouse53(shell, shell);
        EXPECT_EQ(CountOf(32), c.pieces);
        EXPECT_EQ(CountOf(13), 4);
    }
}

TEST_F(Objects572c, PuffsComeOutAheadAndTheOpeningBurstFliesAwayFromTheOrigin) {
    Self shell = New(680, 200, 100);
    // Stage 8 with 8 presses is the state just before opening, so one press gives both the
    // ordinary puffs and the burst.
    SetInt(Var(shell, 95), 8);
    SetInt(Var(shell, 101), 8);
    SetInt(Var(shell, vrt::kVarImageAngle), 90);  // facing up: y decreases
    // With 0.25 everywhere, random(360) is 90, random(2) is 0.5 and -2 + random(4) is -1, the
    // numbers checked below.
    ScriptedRandom draws(std::vector<double>(300, 0.25));
    Object680_Mouse53(shell, shell);
    int ahead = 0, burst = 0;
    for (Self puff : Of(13)) {
        // Height tells the groups apart: an ordinary puff lies at 100 - 18 = 82, a burst puff at
        // 100 - 22 - 1 = 77.
        if (std::abs(Y(puff) - 82) < 1e-9) {
            // 18 pixels ahead; direction random(360), image_angle its copy, speed random(2).
            ++ahead;
            EXPECT_NEAR(X(puff), 200, 1e-9);
            EXPECT_DOUBLE_EQ(Real(puff, vrt::kVarDirection), 90);
            EXPECT_DOUBLE_EQ(Real(puff, vrt::kVarImageAngle), 90);
            EXPECT_DOUBLE_EQ(Real(puff, vrt::kVarSpeed), 0.5);
        } else {
            // 22 ahead, spread -2 + random(4): (199, 77); flies from (200, 100).
            ++burst;
            EXPECT_NEAR(X(puff), 199, 1e-9);
            EXPECT_NEAR(Y(puff), 77, 1e-9);
            // The line from the shell to the puff points about 92.5 degrees, not 90, because the
            // spread moved the puff one pixel left. Using the shell's angle as the direction would
            // fail here.
            EXPECT_NEAR(Real(puff, vrt::kVarDirection), vrt::Builtin_point_direction(200, 100, 199, 77), 1e-9);
            // Still 90 while the direction is about 92.5: in the burst the image angle is not a
            // copy of the direction, as it is for the ordinary puffs.
            EXPECT_DOUBLE_EQ(Real(puff, vrt::kVarImageAngle), 90);
            EXPECT_DOUBLE_EQ(Real(puff, vrt::kVarSpeed), 0.25);
        }
    }
    EXPECT_EQ(ahead, 4);
    EXPECT_EQ(burst, 4);
}

TEST_F(Objects572c, ShellCreatesSetTheirStagesOverlaysAndTables) {
    // Must be set before `New`, because the create reads its surroundings while `New` runs.
    SetInt(Global(19), 1);
    Self a = New(610, 10, 10);
    EXPECT_EQ(Show(a, 241), "sprite 1071");
    EXPECT_EQ(Number(Show(a, 95)), "0");
    EXPECT_EQ(Number(Show(a, 101)), "0");
    EXPECT_EQ(Number(Show(a, vrt::kVarImageSpeed)), "0");
    EXPECT_EQ(Show(a, 49), "int 0");
    EXPECT_EQ(vgame_test::SequenceEntries(a, 0, 32), vgame_test::ClearedDefaultRow());  // no sprite with a row
    EXPECT_EQ(Show(a, 154), "int 1");  // no right trigger held
    SetInt(Global(19), 0);
    Self b = New(680, 10, 10);
    EXPECT_EQ(Show(b, 241), "sprite 422");
    EXPECT_EQ(Show(b, 49), "int 0");
    EXPECT_EQ(vgame_test::SequenceEntries(b, 0, 1), "undefined,undefined");  // none for object 680
    EXPECT_EQ(Show(b, 154), "undefined");
}

// ------------------------------------------------------------ sequence-table objects

TEST_F(Objects572c, SequenceTableCreatesKeepTheirOwnSteps) {
    // Creates that look alike but differ in a step or two. Each row says which steps an object
    // has, and the checks also demand that the other steps are absent.
    struct Case {
        int object;
        bool stagesCleared;  // variables 101 and 95 := 0
        bool tables;         // cleared and filled for sprite_index
        int sound;           // -1 none
    };
    const Case cases[] = {
        {639, true, true, 61}, {774, false, true, -1}, {775, false, true, -1}, {776, false, true, -1},
        {678, false, true, -1}, {679, false, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Clear();
        StubTrace().clear();
        const long sound = c.sound >= 0 ? Played(c.sound) : 0;
        // 9 lies above the 4 that object 679 writes, so code that kept the greater of the two
        // would leave 9 and fail. For the others it proves the global is left alone.
        SetInt(Global(70), 9);
        Self s = New(c.object, 50, 50);
        EXPECT_EQ(Show(s, 49), "int 0");
        EXPECT_EQ(Number(Show(s, vrt::kVarImageSpeed)), "0");
        EXPECT_EQ(Show(s, 112), "int 0");
        // "undefined" and "int 0" are different results: an object that does not clear its stages
        // must not create the variables either.
        EXPECT_EQ(Show(s, 101), c.stagesCleared ? "int 0" : "undefined");
        EXPECT_EQ(Show(s, 95), c.stagesCleared ? "int 0" : "undefined");
        // The create ran before `New` assigned a sprite, so a table that is made holds only its
        // cleared entries. Object 679 makes none, and all 32 entries read as undefined.
        EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 32),
                  c.tables ? vgame_test::ClearedDefaultRow() : vgame_test::RepeatedEntries("undefined,undefined", 32));
        if (c.sound >= 0) {
            EXPECT_EQ(Played(c.sound) - sound, 1);
        }
        if (c.object == 678) {
            EXPECT_EQ(Show(s, 61), "int 0");
        }
        if (c.object == 679) {
            EXPECT_EQ(Show(s, 344), "int 400");
            EXPECT_EQ(Show(s, 259), "int 200");
            EXPECT_EQ(world.ShowGlobal(70), "int 4");  // a plain assignment, lower than before
        } else {
            EXPECT_EQ(world.ShowGlobal(70), "int 9");
        }
    }
}

// The first create finds no sprite, so the table is only cleared; the direct call repeats it once
// sprite 802 is in place. The ranges given to `SequenceEntries` leave out their end: 8 to 12 shows
// entries 8, 9, 10 and 11. Entry 20 is the last of the sprite's 21, and from 21 on the cleared
// ones follow.
TEST_F(Objects572c, TablesAreFilledForTheSpriteTheInstanceHas) {
    Self s = New(774, 0, 0);
    Set(Var(s, vrt::kVarSpriteIndex), Sprite<802>());
    Object774_Create(s, s);
    // Sprite 802's 21 entries (nine at (0,0), then (2,0) and on to (19,0)),
    // then the cleared ones.
    EXPECT_EQ(vgame_test::SequenceEntries(s, 8, 12), "0,0 2,0 4,0 7,0");
    EXPECT_EQ(vgame_test::SequenceEntries(s, 20, 23), "19,0 0,0 0,0");
}

TEST_F(Objects572c, CollisionsWithTheShotOf678And679) {
    // A missing handler and an empty one both do nothing, and only the result of `Fire` tells them
    // apart. The stub count then shows that neither event reached the collision script.
    Self plain = New(678, 0, 0), quiet = New(679, 0, 0);
    EXPECT_FALSE(Fire(plain, kCollision, 25));  // no handler at all
    EXPECT_TRUE(Fire(quiet, kCollision, 25));   // found, and empty
    EXPECT_EQ(StubCalls("HandleCollisionWithObject25"), 0);
}

// ------------------------------------------------------------ spawners and room events

// Object 649's record with a sprite and a collision body while a test runs,
// so a new instance has a box to move (the kit's records have neither).
class BoxedPairMembers {
public:
    // Edits the record in the runtime's tables, which new instances of object 649 are made from,
    // so it has to be alive before the spawner releases anything. The whole record is copied
    // first, so the destructor can restore it without knowing which fields were changed.
    BoxedPairMembers() : record(const_cast<vrt::ObjectRecord*>(vrt::Tables().GetObjectRecord(649))) {
        saved = *record;
        record->spriteIndex = 1;
        record->collision = 1;
        record->solid = 0;
    }
    // Runs also when an ASSERT leaves the test early, so the changed record does not leak into
    // later tests.
    ~BoxedPairMembers() { *record = saved; }
    vrt::ObjectRecord* record;
    vrt::ObjectRecord saved;
};

// Variable 497 counts the pairs still to come, from 4 down to 0. The handler is called five times
// by hand, and the fifth call must neither add a pair nor take the counter below zero.
TEST_F(Objects572c, TheSpawnerReleasesFourPairsThenStops) {
    BoxedPairMembers boxed;
    Self spawner = New(651, 400, 300);
    EXPECT_EQ(Show(spawner, 497), "int 4");
    EXPECT_EQ(Alarm0(spawner), "none");  // nothing arms it here
    for (int pair = 1; pair <= 5; ++pair) {
        SCOPED_TRACE(pair);
        Object651_Alarm0(spawner, spawner);
        // After the fifth call this stays 4: eight members and a counter of 0.
        const int released = std::min(pair, 4);
        EXPECT_EQ(CountOf(649), 2 * released);
        EXPECT_EQ(Show(spawner, 497), "int " + std::to_string(4 - released));
    }
    // No step is run between the calls, so the alarm has not counted down from its 180.
    EXPECT_EQ(Alarm0(spawner), "int 180");
    // No solid within reach: 200 pixels out, then 8 back; both facing down,
    // the first marked 1, the second -1.
    int left = 0, right = 0;
    // From the spawner at x 400 the first member ends at 400 - 200 + 8 = 208 and the second at 400
    // + 200 - 8 = 592. Position and mark are tested together, so a pair with swapped marks would
    // count on neither side.
    for (Self member : Of(649)) {
        EXPECT_DOUBLE_EQ(Real(member, vrt::kVarDirection), 270);
        EXPECT_DOUBLE_EQ(Y(member), 300);
        if (std::abs(X(member) - 208) < 1e-9 && Show(member, 126) == "int 1") ++left;
        if (std::abs(X(member) - 592) < 1e-9 && Show(member, 126) == "int -1") ++right;
    }
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 4);
    // Ids and bodies of the released instances go with them.
    for (Self member : Of(649)) bodies.push_back(member->GetId());
}

TEST_F(Objects572c, APairOnASolidEndsSixteenApartTheFirstOnTheRight) {
    BoxedPairMembers boxed;
    // The wall overlaps the spawner's place, so neither member can make its 200-pixel move and
    // only the 8 pixels back remain. The first, sent left, ends at 400 + 8 = 408 and the second at
    // 400 - 8 = 392, which crosses their sides.
    Self wall = Box16(3, 396, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self spawner = New(651, 400, 300);
    Object651_Alarm0(spawner, spawner);
    std::vector<Self> members = Of(649);
    ASSERT_EQ(members.size(), 2u);
    for (Self member : members) bodies.push_back(member->GetId());
    // The members are told apart by the mark in variable 126, not by their order in the list.
    Self first = Show(members[0], 126) == "int 1" ? members[0] : members[1];
    Self second = first == members[0] ? members[1] : members[0];
    EXPECT_DOUBLE_EQ(X(first), 408);
    EXPECT_DOUBLE_EQ(X(second), 392);
}

// Two similar handlers with different conditions: object 650 stops sound 64 when an object 26
// exists, object 652 when variable 168 of object 1 is 1. The row of 652 with object 26 present and
// the flag at 0 makes sure the first condition has not slipped into the second handler.
TEST_F(Objects572c, RoomEndsStopTheLoopOnlyUnderTheirConditions) {
    struct Case {
        int object;
        bool with26;
        // -1 creates no object 1 at all, so the handler must also cope with the flag's owner being
        // absent.
        int flag168;  // -1: no object 1
        long stops;
    };
    const Case cases[] = {
        {650, true, -1, 1}, {650, false, -1, 0}, {652, false, 1, 1}, {652, true, 0, 0}, {652, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + (c.with26 ? " with 26" : "") + " flag " + std::to_string(c.flag168));
        Clear();
        if (c.with26) New(26, 600, 600);
        if (c.flag168 >= 0) {
            Self control = New(1, 0, 0);
            SetInt(Var(control, 168), c.flag168);
        }
        Self s = New(c.object, 10, 10);
        const long before = Stopped(64);
        if (c.object == 650) Object650_RoomEnd(s, s);
        else Object652_RoomEnd(s, s);
        EXPECT_EQ(Stopped(64) - before, c.stops);
    }
}

TEST_F(Objects572c, ThePlacerAddsAPlayerOnlyWithoutOne) {
    // The placer stands at (0, 0), so the player's (288, 400) cannot be the placer's own position.
    Self placer = New(741, 0, 0);
    Object741_RoomStart(placer, placer);
    ASSERT_EQ(CountOf(656), 1);
    Self player = Of(656)[0];
    EXPECT_DOUBLE_EQ(X(player), 288);
    EXPECT_DOUBLE_EQ(Y(player), 400);
    Object741_RoomStart(placer, placer);  // object 44 present now (656 descends from it)
    EXPECT_EQ(CountOf(656), 1);
}

// The direction is set in the create, so object 655 has to exist before the watcher does. From
// (100, 100) towards (0, 0) it is 135 degrees; from (200, 50) towards (300, 100) it is about
// 333.4, as y grows downwards.
TEST_F(Objects572c, TheWatcherFacesObject655AndRecordsWhereItStarted) {
    Self first = New(739, 100, 100);  // no object 655: its x and y read as 0
    EXPECT_NEAR(Real(first, vrt::kVarDirection), vrt::Builtin_point_direction(100, 100, 0, 0), 1e-9);
    EXPECT_EQ(Number(world.ShowGlobal(612)), "100");
    EXPECT_EQ(Number(world.ShowGlobal(613)), "100");
    New(655, 300, 100);
    Self second = New(739, 200, 50);
    EXPECT_NEAR(Real(second, vrt::kVarDirection), vrt::Builtin_point_direction(200, 50, 300, 100), 1e-9);
    EXPECT_EQ(Number(world.ShowGlobal(612)), "200");  // every new one overwrites them
    EXPECT_EQ(Number(world.ShowGlobal(613)), "50");
    EXPECT_EQ(Show(second, 63), "int 0");
    EXPECT_EQ(Show(second, 99), "int 0");
}

// ------------------------------------------------------------ random looks and set-ups

TEST_F(Objects572c, TheDecorationDrawsItsSpriteOnlyInRoom53) {
    // In room 53 the expected sprites follow 1008 + floor(11 f): 0.5 gives 5.5, so 1013, and 0.99
    // gives 10.89, so 1018. Speed and frame are drawn in every room.
    struct Case {
        int room;
        double f;
        std::string sprite;  // empty: the object's own (none in the kit's world)
    };
    const Case cases[] = {{12, 0.5, ""}, {53, 0.0, "sprite 1008"}, {53, 0.5, "sprite 1013"}, {53, 0.99, "sprite 1018"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.f));
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self s = New(585, 0, 0);
        // `New` has just assigned sprite 1, so that is the sprite the create must leave in place
        // outside room 53.
        const std::string own = Show(s, vrt::kVarSpriteIndex);
        ScriptedRandom draws(std::vector<double>(4, c.f));
        Object585_Create(s, s);
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), 0.5 + 0.1 * c.f);
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageIndex), 3 * c.f);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.sprite.empty() ? own : c.sprite);
    }
}

TEST_F(Objects572c, TheMoteStartsAnywhereInTheRoomAtARealPlace) {
    world.DefineRoom(60, 640, 480);
    ASSERT_TRUE(world.EnterRoom(60));
    Self s = New(573, 0, 0);
    ScriptedRandom draws(std::vector<double>(20, 0.75));
    Object573_Create(s, s);
    // A draw of 0.75 over 640 by 480 gives 480 and 360. The text is compared because these whole
    // numbers must still be reals; `Real` would accept integers too.
    EXPECT_EQ(Show(s, vrt::kVarX), "real 480");
    EXPECT_EQ(Show(s, vrt::kVarY), "real 360");
    EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageXScale), 1.0);
    EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageYScale), 1.0);
    EXPECT_DOUBLE_EQ(Real(s, 494), 0.275);
    EXPECT_DOUBLE_EQ(Real(s, 495), 0.015);
    EXPECT_DOUBLE_EQ(Real(s, vrt::kVarSpeed), 0.2);
    // The fraction shows that the starting frame is not rounded to a whole one.
    EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageIndex), 20.25);
}

TEST_F(Objects572c, ChoicesGiveOnlyTheirCandidates) {
    struct Case {
        double f;
        int angle, xscale;
        int side;  // object 766's variable 383
    };
    // 0.49 and 0.5 sit on either side of the middle, where a choice between two candidates
    // changes; 0.0 and 0.99 test the ends. Object 689 makes three such choices and object 766 one.
    for (const Case& c : {Case{0.0, 0, -1, -1}, Case{0.49, 0, -1, -1}, Case{0.5, 180, 1, 1}, Case{0.99, 180, 1, 1}}) {
        SCOPED_TRACE(c.f);
        Self turned = New(689, 0, 0);
        {
            // The block ends the scripted draws before the next `New`, whose create draws as well
            // and would otherwise take from this queue.
            ScriptedRandom draws(std::vector<double>(3, c.f));
            Object689_Create(turned, turned);
        }
        EXPECT_EQ(Number(Show(turned, vrt::kVarImageAngle)), std::to_string(c.angle));
        EXPECT_EQ(Number(Show(turned, vrt::kVarImageXScale)), std::to_string(c.xscale));
        EXPECT_EQ(Number(Show(turned, vrt::kVarImageYScale)), std::to_string(c.xscale));
        Self tilter = New(766, 0, 0);
        {
            ScriptedRandom draws(std::vector<double>(1, c.f));
            Object766_Create(tilter, tilter);
        }
        EXPECT_EQ(Show(tilter, 383), "int " + std::to_string(c.side));
        EXPECT_DOUBLE_EQ(Real(tilter, vrt::kVarFriction), 0.2);
    }
}

TEST_F(Objects572c, TheTakenItemGoesOnlyWhenItsEntryIsOne) {
    struct Case {
        const char* entry;  // nullptr: global 123 undefined
        bool removed;
    };
    const Case cases[] = {{nullptr, false}, {"2", false}, {"1.5", false}, {"1.0", true}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry == nullptr ? "undefined" : c.entry);
        Clear();
        Self item = New(638, 0, 0);
        {
            // Assigning undefined drops the array left by the previous case, so each case starts
            // without entries.
            Tmp none = Undefined();
            Set(Global(123), none);
        }
        if (c.entry != nullptr) {
            // Asking for the element makes global 123 an array long enough for entry 5, and the
            // handle refers to that entry, so the `Set` below writes into the array.
            Tmp entry = Element(Global(123), 5u);
            world.SetGlobal(124, c.entry);  // the value made from its text, then copied in
            Set(entry, Global(124));
        }
        // Slot 123 of the instance is not global 123: the variable holds the index, the global
        // holds the array it points into.
        SetInt(Var(item, 123), 5);
        // Any value but 0 would do; it shows that the direct call, not the earlier create, wrote
        // the 0.
        SetInt(Var(item, 43), 9);
        Object638_Create(item, item);
        EXPECT_EQ(Show(item, 43), "int 0");  // set in every case
        EXPECT_EQ(CountOf(638), c.removed ? 0 : 1);
        if (c.entry == nullptr) {
            // Reading the entry made an array of six undefined entries.
            EXPECT_EQ(world.ShowGlobalElement(123, 5), "undefined");
            EXPECT_NE(world.ShowGlobal(123), "undefined");
        }
    }
}

TEST_F(Objects572c, TheBlockMarksItsCellsOnTheRoomsMotionGrid) {
    {
        Tmp grid;
        // 80 columns by 45 rows of 16-pixel cells. The block at (96, 48) falls on column 96 / 16 =
        // 6 and row 48 / 16 = 3.
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 80, 45, 16, 16);
        Set(Global(585), grid);
    }
    const vrt::MotionGrid* grid = Global(585).GetMotionGrid();
    ASSERT_NE(grid, nullptr);
    Self block = Box16(648, 96, 48);  // one 16 x 16 cell: column 6, row 3
    Object648_Create(block, block);     // again, now that it has its box
    // The cells are stored row by row, so (6, 3) is index 3 * 80 + 6 = 246. Multiplying by the
    // number of rows instead would read another cell.
    auto blocked = [&](int column, int row) { return grid->cells[static_cast<size_t>(row * grid->columns + column)] != 0; };
    EXPECT_TRUE(blocked(6, 3));
    // The cells that must stay free lie two columns or two rows away from the block.
    EXPECT_FALSE(blocked(8, 3));
    EXPECT_FALSE(blocked(6, 5));
}

// The counterpart of the undefined case above: there, reading entry 5 turned the global into an
// array, while an index of -1 must leave it undefined and the item in place.
TEST_F(Objects572c, ATakenItemWithANegativeIndexReadsNoEntry) {
    Self item = New(638, 0, 0);
    Tmp none = Undefined();
    Set(Global(123), none);
    SetInt(Var(item, 123), -1);
    Object638_Create(item, item);
    EXPECT_EQ(world.ShowGlobal(123), "undefined");  // not grown to an index past the end
    EXPECT_EQ(CountOf(638), 1);
    EXPECT_EQ(Show(item, 43), "int 0");
}

TEST_F(Objects572c, TheBlockThrowsSixteenPiecesEvenWithoutAMotionGrid) {
    Tmp none = Undefined();
    // With no grid in global 585 the create has nothing to mark, but it must still go on to throw
    // its pieces.
    Set(Global(585), none);
    Self block = New(648, 100, 50);
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object648_Create(block, block);
    EXPECT_EQ(Number(Show(block, 46)), "16");
    std::vector<Self> pieces = Of(54);
    ASSERT_EQ(pieces.size(), 32u);  // the create as the world made it, then the call
    std::vector<double> xs;
    // Only the second sixteen are checked, as the first came from the create inside `New`, before
    // the scripted draws. This relies on `Of` listing the instances in the order they were made.
    for (size_t k = 16; k < 32; ++k) {
        xs.push_back(X(pieces[k]));
        EXPECT_DOUBLE_EQ(Y(pieces[k]), 51);
        EXPECT_DOUBLE_EQ(Real(pieces[k], vrt::kVarDirection), 90);
        EXPECT_DOUBLE_EQ(Real(pieces[k], vrt::kVarSpeed), 1.5);
    }
    // The pieces stand two pixels apart, from 100 for the first to 130 for the sixteenth.
    for (size_t k = 0; k < xs.size(); ++k) EXPECT_DOUBLE_EQ(xs[k], 100 + 2.0 * k);
}

TEST_F(Objects572c, FlaggedRoomsRemoveTheTwinsAtOnce) {
    struct Case {
        int object;
        int flag165;
        bool stays;
    };
    for (const Case& c : {Case{746, 0, true}, Case{746, 1, false}, Case{758, 0, true}, Case{758, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.object) + " flag " + std::to_string(c.flag165));
        Clear();
        // Both globals are set before `New`, since the create reads the flag and, for object 746,
        // resets global 636. The 7 shows whether that reset took place.
        SetInt(Global(165), c.flag165);
        SetInt(Global(636), 7);
        Self s = New(c.object, 0, 0);
        EXPECT_EQ(Show(s, 177), "int 1");  // still set after the destroy request
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), 0.085);
        EXPECT_EQ(world.ShowGlobal(636), c.object == 746 ? "int 0" : "int 7");
        EXPECT_EQ(Show(s, 61), c.object == 758 ? "int 20" : "undefined");
        // Kept last on purpose: `CountOf` flushes the destroy request, and after that the
        // variables of `s` may no longer be read.
        EXPECT_EQ(CountOf(c.object), c.stays ? 1 : 0);
    }
}

TEST_F(Objects572c, TheMakerOfObject675AndTheHeightKeeper) {
    Self maker = New(673, 30, 40);
    ASSERT_EQ(CountOf(675), 1);
    EXPECT_DOUBLE_EQ(X(Of(675)[0]), 30);
    EXPECT_EQ(Show(maker, 42), "undefined");  // the new instance is not kept
    // A height with a fraction, compared as text, so variable 195 has to keep the value of y
    // unrounded and of the same kind.
    Self keeper = New(647, 5, 12.5);
    EXPECT_EQ(Show(keeper, 195), Show(keeper, vrt::kVarY));
}

TEST_F(Objects572c, CreatesOfStraightStepsSetTheStatedValues) {
    // Every draw 0.5. A value written with a fraction is a real; choose over
    // N integers gives the (N * 0.5)th; an own variable keeps an integer.
    struct Case {
        int object;
        // A text starting with "int " is compared with its kind; a bare number is compared by
        // value only, so there an integer and a real both pass.
        std::vector<std::pair<int, std::string>> values;  // slot, shown (built-ins by their number)
    };
    const Case cases[] = {
        {650, {{26, "0"}, {29, "0"}, {63, "int 0"}, {10, "270"}, {38, "270"}, {496, "int 0"}}},
        {651, {{497, "int 4"}}},
        {652, {{29, "0"}, {498, "int 0"}, {34, "0"}}},
        {698, {{29, "0.25"}}},
        {741, {{29, "0"}, {43, "int 0"}, {345, "int 0"}}},
        {751, {{29, "0"}, {61, "int 5"}}},
        {754, {{29, "0"}, {61, "int 5"}}},
        {729, {{29, "0"}, {27, "0.1"}, {63, "int 0"}, {107, "int 0"}}},
        {747, {{29, "0.2"}, {61, "int 60"}}},
        {634, {{65, "int 0"}, {43, "int 0"}, {28, "50"}, {29, "0"}}},
        {618, {{29, "0"}, {28, "1"}, {10, "180"}}},
        {692, {{29, "0"}, {28, "2"}}},
        {757, {{10, "180"}}},
        {582, {{29, "0"}}},
        {602, {{29, "0"}, {28, "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // Given to the object rather than the instance, because the create runs inside `New`
        // before that assigns its sprite, and a frame written without one would read back as 0.
        world.SetObjectSprite(c.object, 1);  // a frame written is kept
        // Placed before `New`, since here the create under test is the one the world runs.
        ScriptedRandom draws(std::vector<double>(8, 0.5));
        Self s = New(c.object, 0, 0);
        for (const auto& [slot, shown] : c.values) {
            SCOPED_TRACE(slot);
            if (shown.rfind("int ", 0) == 0) {
                EXPECT_EQ(Show(s, slot), shown);
            } else {
                EXPECT_DOUBLE_EQ(Real(s, slot), std::stod(shown));
            }
        }
    }
}

// ------------------------------------------------------------ debris and bending scenery

TEST_F(Objects572c, TheSpinTakesItsSignBeforeItsSize) {
    // The first draw picks the sign, negative for 0.2 and 0.3 and positive for 0.7, and the second
    // the size, 8 times the draw: 0.3 then 0.25 gives -2. Taken in the other order, 0.2 and 0.5
    // would give a size of 1.6 instead of 4. The third draw, 0.5, turns the image to 180 degrees.
    struct Case {
        double sense, size;
        double spin;
    };
    for (const Case& c : {Case{0.2, 0.5, -4}, Case{0.7, 0.5, 4}, Case{0.7, 0.0, 0}, Case{0.3, 0.25, -2}}) {
        SCOPED_TRACE(c.spin);
        Self s = New(591, 0, 0);
        ScriptedRandom draws({c.sense, c.size, 0.5, 0.75});
        Object591_Create(s, s);
        EXPECT_DOUBLE_EQ(Real(s, 217), c.spin);
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarFriction), 0.1);
        EXPECT_EQ(Show(s, 234), "int 0");
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageAngle), 180);
        EXPECT_EQ(Number(Show(s, vrt::kVarImageIndex)), "1");
    }
}

// A passer moving right lowers the frame by 0.35 and one moving left raises it, but only from
// above 0.3 or below 5.7, limits excluded. The limit is tested on the old frame, so the result may
// pass it: 0.31 becomes -0.04, and 5.69 becomes 6.04. A speed of 0 changes nothing.
TEST_F(Objects572c, TheSceneryBendsAwayFromThePasserTestedBeforeTheChange) {
    struct Case {
        // The number of the collision handler called, not always the object made: for 6 the passer
        // is an object 9.
        int passer;
        const char* speed;
        double lean, expected;
    };
    const Case cases[] = {
        {6, "2", 0.31, 0.31 - 0.35},  {6, "2", 0.3, 0.3},   {589, "-1.5", 5.69, 5.69 + 0.35},
        {589, "-1", 5.7, 5.7},        {6, "0", 3, 3},       {589, "1", 3, 2.65},
        {6, "-0.5", 3, 3.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passer) + " " + c.speed + " at " + std::to_string(c.lean));
        Self scenery = New(602, 0, 0);
        Object602_Create(scenery, scenery);  // again, now that it has a sprite
        EXPECT_EQ(Number(Show(scenery, vrt::kVarImageIndex)), "3");
        SetReal(Var(scenery, vrt::kVarImageIndex), c.lean);
        Self passer = New(c.passer == 6 ? 9 : 589, 0, 0);
        // The two handlers read the speed from different places: the built-in hspeed for 6,
        // variable 89 for 589.
        world.SetVariable(names[passer], c.passer == 6 ? vrt::kVarHSpeed : 89, c.speed);
        ScriptedRandom draws({0.5, 0.5});
        if (c.passer == 6) Object602_Collision6(scenery, passer);
        else Object602_Collision589(scenery, passer);
        EXPECT_NEAR(Real(scenery, vrt::kVarImageIndex), c.expected, 1e-12);
    }
}

// ------------------------------------------------------------ debris pieces

TEST_F(Objects572c, DebrisPiecesTakeTheirLooksInTheStatedOrder) {
    // Every draw of a case returns the same f, so each expected number follows from f alone. At
    // 0.5 the scale is 0.8 + 0.2 * 0.5 = 0.9 and the tint 255 - 55 * 0.5 = 227.5, cut to 227. The
    // vertical scale is negative at f = 0 and positive from 0.5 on, while the horizontal one stays
    // positive.
    struct Case {
        int object;
        double f;
        double speed;
        int tint;  // green and blue
        double friction;
        double xscale, yscale;
        // For object 781 the frame is a still one out of 0 to 8: at 0.5, 9 * 0.5 = 4.5 gives 4.
        // `rest` is its variable 541, 0.5 + 2 f. Both fields are left unchecked for the other
        // objects.
        int frame;  // object 781
        double rest;
    };
    const Case cases[] = {
        {780, 0.0, 0.5, 255, 0, 0.8, -0.8, 0, 0},
        {783, 0.0, 0.5, 255, 0, 0.8, -0.8, 0, 0},
        {780, 0.999, 0.5 - 0.0999, 200, 0, 0.9998, 0.9998, 0, 0},
        {782, 0.5, 0.45, 227, 0.15, 0.9, 0.9, 0, 0},
        {781, 0.0, 0, 255, 0.1, 0.8, -0.8, 0, 0.5},
        {781, 0.999, 0, 200, 0.2998, 0.9998, 0.9998, 8, 2.498},
        {781, 0.5, 0, 227, 0.2, 0.9, 0.9, 4, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " " + std::to_string(c.f));
        Self s = New(c.object, 0, 0);
        ScriptedRandom draws(std::vector<double>(10, c.f));
        switch (c.object) {
            case 780: Object780_Create(s, s); break;
            case 781: Object781_Create(s, s); break;
            case 782: Object782_Create(s, s); break;
            default: Object783_Create(s, s); break;
        }
        EXPECT_EQ(Tint(s), Colour(0, c.tint, c.tint));
        EXPECT_NEAR(Real(s, vrt::kVarImageXScale), c.xscale, 1e-12);
        EXPECT_NEAR(Real(s, vrt::kVarImageYScale), c.yscale, 1e-12);
        if (c.object == 781) {
            EXPECT_EQ(Number(Show(s, vrt::kVarImageSpeed)), "0");
            EXPECT_EQ(Number(Show(s, vrt::kVarImageIndex)), std::to_string(c.frame));
            EXPECT_NEAR(Real(s, 541), c.rest, 1e-12);
            EXPECT_EQ(Show(s, 61), "int 2");
        } else {
            EXPECT_NEAR(Real(s, vrt::kVarImageSpeed), c.speed, 1e-12);
        }
        EXPECT_NEAR(Real(s, vrt::kVarFriction), c.friction, 1e-12);
    }
}

TEST_F(Objects572c, ASparkGoesOnceAtItsAnimationEnd) {
    for (int object : {780, 782, 783, 756}) {
        SCOPED_TRACE(object);
        Self s = New(object, 0, 0);
        EXPECT_TRUE(Fire(s, kOther, kAnimationEnd));
        EXPECT_EQ(CountOf(object), 0);
    }
    // Two requests in one step (the handler run twice before the flush): one destroy.
    New(780, 0, 0);
    // A second spark stands by, so the count of 1 shows that asking twice removes this one and
    // leaves its neighbour alone.
    Self spark = New(780, 0, 0);
    Object780_AnimationEnd(spark, spark);
    Object780_AnimationEnd(spark, spark);
    EXPECT_EQ(CountOf(780), 1);
    Self fragment = New(781, 0, 0);
    // Object 781 has no handler for this event, so the end of an animation does not remove it.
    EXPECT_FALSE(Fire(fragment, kOther, kAnimationEnd));
}

// ------------------------------------------------------------ ambient objects

TEST_F(Objects572c, TheTurningPieceBecomesObject550AtAnAngleInTens) {
    // Halves go upwards, not away from zero: 275 becomes 280 and -15 becomes -10, where rounding
    // away from zero would give -20. The result is not wrapped, so 355 becomes 360 and not 0.
    struct Case {
        double angle;
        int expected;
    };
    for (const Case& c : {Case{274.9, 270}, Case{275, 280}, Case{355, 360}, Case{-15, -10}, Case{14.9, 10}}) {
        SCOPED_TRACE(c.angle);
        // Removes the object 550 left by the previous case, which would otherwise make the count
        // below 2.
        Clear();
        Self s = New(582, 64, 32);
        EXPECT_EQ(Number(Show(s, vrt::kVarImageSpeed)), "0");
        SetReal(Var(s, vrt::kVarImageAngle), c.angle);
        Object582_AnimationEnd(s, s);
        ASSERT_EQ(CountOf(550), 1);
        Self turned = Of(550)[0];
        EXPECT_DOUBLE_EQ(Real(turned, vrt::kVarImageAngle), c.expected);
        EXPECT_DOUBLE_EQ(X(turned), 64);
        EXPECT_DOUBLE_EQ(Y(turned), 32);
        EXPECT_EQ(CountOf(582), 0);
    }
}

TEST_F(Objects572c, IdleObjectsArmTheirAlarms) {
    // (object, event) -> image_speed and the whole steps of alarm 0, every draw 0.5.
    struct Case {
        int object;
        int kind, number;  // kind 0: the create, made anew
        double speed;
        std::string alarm;
    };
    const Case cases[] = {
        {583, 0, 0, 0, "int 101"},       {583, kAlarm, 0, 0.125, "int 175"},
        {760, 0, 0, 0.15, "int 301"},    {760, kAlarm, 0, 0.15, "int 600"},
        {764, 0, 0, 0.15, "int 300"},    {763, 0, 0, 0, "int 300"},
        {763, kAlarm, 0, 0, "int 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " kind " + std::to_string(c.kind));
        // In force before `New`, because for kind 0 the create itself is under test. For the other
        // rows the create draws from the same queue first, which does no harm while all values are
        // equal.
        ScriptedRandom draws(std::vector<double>(4, 0.5));
        Self s = New(c.object, 0, 0);
        if (c.kind != 0) {
            // Cleared first, so the speed read afterwards must come from the alarm's handler and
            // not from the create.
            SetInt(Var(s, vrt::kVarImageSpeed), 0);
            ASSERT_TRUE(Fire(s, c.kind, c.number));
        }
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), c.speed);
        EXPECT_EQ(Alarm0(s), c.alarm);
    }
    for (int object : {583, 760}) {
        Self s = New(object, 0, 0);
        // Started with a running speed, so the 0 after the animation's end is the handler's doing.
        SetReal(Var(s, vrt::kVarImageSpeed), 0.15);
        ASSERT_TRUE(Fire(s, kOther, kAnimationEnd));
        EXPECT_EQ(Number(Show(s, vrt::kVarImageSpeed)), "0");
    }
}

TEST_F(Objects572c, TheTargetFrameIsZeroOrThree) {
    for (double f : {0.0, 0.49, 0.5, 0.99}) {
        SCOPED_TRACE(f);
        Self s = New(763, 0, 0);
        // The first draw chooses between the two frames, switching at 0.5, and the second sets the
        // next alarm. At 0.0 the alarm is at its shortest, 100, where the test above gets 150 from
        // 0.5.
        ScriptedRandom draws({f, 0.0});
        Object763_Alarm0(s, s);
        EXPECT_EQ(Show(s, 452), f < 0.5 ? "int 0" : "int 3");
        EXPECT_EQ(Alarm0(s), "int 100");
    }
}

TEST_F(Objects572c, TheSwapperPlaysItsSecondSpriteOnceFromFrameZero) {
    Self s = New(764, 0, 0);
    Set(Var(s, vrt::kVarSpriteIndex), Sprite<1261>());
    Object764_AnimationEnd(s, s);  // on sprite 1261: nothing
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 1261");
    // A frame other than 0, so the check below proves that the swap restarts the animation.
    SetReal(Var(s, vrt::kVarImageIndex), 0.6);
    Object764_Alarm0(s, s);
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 1262");
    EXPECT_EQ(Number(Show(s, vrt::kVarImageIndex)), "0");
    EXPECT_EQ(Alarm0(s), "int 600");
    // The same handler that did nothing on sprite 1261 now changes 1262 back, so the second sprite
    // plays once until the alarm swaps again.
    Object764_AnimationEnd(s, s);
    EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 1261");
}

TEST_F(Objects572c, EveryPuffHasTheSameTint) {
    for (double f : {0.0, 0.5}) {
        Self s = New(756, 0, 0);
        // One draw is enough: it only turns the image, 0.5 giving 180 degrees, while the tint and
        // the speed stay the same for both values.
        ScriptedRandom draws({f});
        Object756_Create(s, s);
        EXPECT_EQ(Tint(s), Colour(25, 100, 150));
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageAngle), 360 * f);
        EXPECT_DOUBLE_EQ(Real(s, vrt::kVarImageSpeed), 0.25);
    }
}

// ------------------------------------------------------------ scenarios

TEST(Objects572cScenarios, TracesAsKept) {
    // Whole runs in gamesim, where events come in the game's own order; the tests above mostly
    // call single handlers by hand.
    for (const char* scenario : {"shell-cracked", "spawner-pairs"})
        ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
}  // namespace vgame_test
