// The create and event handlers of objects 784-875: the click bursts, the
// particles and scenery, the talking figures, the letter puzzle, the portrait
// box, the knockdown enemy, the mask pickup and spawners, the pellet, the
// ambient figures, the store-service prompt, the leaderboard screen and the
// small key handlers.
#include "ObjectsZeroWorld.h"
#include "ScenarioTraces.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Services.h"
#include "vrt/StandIns.h"

namespace vgame::handlers {
// The handlers declared here are called directly, so a test picks self and other and no event
// dispatch stands between. The remaining events are reached through Fire, and a few, such as
// Object814_Mouse53, are exercised both ways.
void Object785_Mouse53(Self self, Self other);
void Object785_Mouse54(Self self, Self other);
void Object792_Alarm0(Self self, Self other);
void Object796_Collision3(Self self, Self other);
void Object799_Alarm0(Self self, Self other);
void Object799_Mouse53(Self self, Self other);
void Object799_Mouse56(Self self, Self other);
void Object813_Create(Self self, Self other);
void Object814_Mouse53(Self self, Self other);
void Object819_RoomStart(Self self, Self other);
void Object822_RoomEnd(Self self, Self other);
void Object823_RoomStart(Self self, Self other);
void Object827_AnimationEnd(Self self, Self other);
void Object844_Alarm0(Self self, Self other);
void Object848_Collision6(Self self, Self other);
void Object848_Collision9(Self self, Self other);
void Object862_Alarm1(Self self, Self other);
void Object870_KeyRelease27(Self self, Self other);
void Object834_Collision25(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Event kinds for Fire. The number that goes with them is a button code for kMouse (53 is the
// event Object785_Mouse53 handles), a key code for the two key kinds, and 7 under kOther for the
// end of an animation.
constexpr int kMouse = 6, kKeyPress = 9, kKeyRelease = 10, kOther = 7;

// The fixture gives each instance it makes a generated name. Several world functions take names
// while the handlers take Self, so the helpers below translate between the two.
class Objects784 : public ObjectsZeroWorld {
protected:
    // The increment comes first, so names start at i1 and `made` is the highest number in use.
    // NameOf therefore has to count up to and including it.
    std::string Name() { return "i" + std::to_string(++made); }
    // New runs the object's Create event, so globals or scripted draws that Create reads must be
    // set before the call. Body is the variant for tests where overlap matters: it also gives the
    // instance a sprite.
    Self New(int object, double x = 0, double y = 0) { return world.Create(Name(), object, x, y); }
    Self Body(int object, double x, double y, int sprite = 1) { return Make(Name(), object, x, y, sprite); }
    // Looks the instance up by trying every name handed out so far. An instance made by a handler
    // has no such name and gives "", so Elem and Fire suit instances from New and Body; Show and
    // Var take the Self itself.
    std::string NameOf(Self s) {
        for (int i = 1; i <= made; ++i)
            if (world.Named("i" + std::to_string(i)) == s) return "i" + std::to_string(i);
        return "";
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    std::string Elem(Self s, int slot, uint32_t i) { return world.ShowElement(NameOf(s), slot, i); }
    bool Fire(Self s, int kind, int number) { return world.FireEvent(NameOf(s), kind, number); }
    int CountOf(int object) { return world.CountInstances(object); }
    int StubCalls(const std::string& script) {
        int n = 0;
        for (const std::string& l : StubTrace()) n += l.rfind(script + " self=", 0) == 0;
        for (const std::string& l : world.Trace()) n += l.rfind("script " + script + " self=", 0) == 0;
        return n;
    }
    // Writes the built-in pointer position and fires no event. A test must still call or fire the
    // press handler after it.
    void SetMouse(double x, double y) {
        vrt::Builtins().mouse_x.value->AssignReal(x);
        vrt::Builtins().mouse_y.value->AssignReal(y);
    }
    // The last record of a stubbed script, or "".
    std::string StubLine(const std::string& script) {
        std::string last;
        for (const std::string& l : world.Trace())
            if (l.find(script + " self=") != std::string::npos) last = l;
        for (const std::string& l : StubTrace())
            if (l.rfind(script + " self=", 0) == 0) last = l;
        return last;
    }
    // Counts lines, not occurrences: a line that holds the words twice still adds one.
    int LogLinesWith(const std::string& words) {
        int n = 0;
        for (const std::string& l : world.LogLines()) n += l.find(words) != std::string::npos;
        return n;
    }
    // An empty marker file written the way the game writes one.
    void WriteMarker(const char32_t* name) {
        // The name goes through StoreName so that the handlers find the file under the same path.
        // Closing does not free the handle object, hence the separate delete.
        vrt::FileIndexHandle* file = vrt::Builtin_file_text_open_write(slice::StoreName(name));
        vrt::Builtin_file_text_close(file);
        delete file;
    }
    // Every instance of every object destroyed and flushed.
    void Clear() {
        // Covers object numbers 0 to 875. The closing CountInstances call is there for its side
        // effect of flushing the destroys. `made` is left alone, so names stay unique across the
        // cases of one test, and a Self from before the call must not be used again.
        for (int object = 0; object < 876; ++object)
            for (Self s : Of(object)) Destroy(s);
        world.CountInstances(0);
    }
    int made = 0;
};

// ------------------------------------------------------------ click bursts

TEST_F(Objects784, LeftBurstMakesItsFixedCountsAndOneVariant) {
    // Every draw the same fraction f: choose(0, 1, 2, 3) gives floor(4f); the
    // object-14 bound round(2f) + 2; variant 1's bound round(f) + 1.
    struct Case {
        double f;
        int variant;
        int sparks14;
    };
    // Worked through for f = 0.6: floor(2.4) picks variant 2, and the object-14 bound is
    // round(1.2) + 2 = 3. For f = 0.9 it is variant 3 and round(1.8) + 2 = 4.
    for (const Case& c : {Case{0.1, 0, 2}, Case{0.3, 1, 3}, Case{0.6, 2, 3}, Case{0.9, 3, 4}}) {
        SCOPED_TRACE(c.f);
        // The counts below are taken over the whole world, so pieces from the previous case must
        // go first. The canvas is made afterwards because Clear would destroy it too.
        Clear();
        Self canvas = New(785);
        SetMouse(200, 100);
        // With one fraction repeated, the outcome does not depend on the order in which the
        // handler draws its numbers.
        ScriptedRandom draws(std::vector<double>(600, c.f));
        Object785_Mouse53(canvas, canvas);
        EXPECT_EQ(CountOf(15), 18);
        EXPECT_EQ(CountOf(13), 6);
        EXPECT_EQ(CountOf(783), 12);
        EXPECT_EQ(CountOf(14), c.sparks14);
        EXPECT_EQ(Show(canvas, 119), "int " + std::to_string(c.variant));
        // Object 216 belongs to variant 0 alone; its six pieces are the visible sign that this
        // branch ran.
        EXPECT_EQ(CountOf(216), c.variant == 0 ? 6 : 0);
        // Variants 1-3 create an object constant that names no object:
        // nothing is made and variable 42 holds no instance.
        if (c.variant != 0) {
            EXPECT_EQ(Show(canvas, 42), "undefined");
        }
    }
    // The log is not cleared between cases, so the three variants that name a missing object may
    // together leave no more than one such message.
    EXPECT_LE(LogLinesWith("names no object"), 1);
}

// The fraction 0.1 selects variant 0. The expected angle is worked out from where each piece ended
// up, so the test holds whatever offset the piece was given at creation.
TEST_F(Objects784, PiecesThrownFromThePointerPointAwayFromIt) {
    Self canvas = New(785);
    SetMouse(200, 100);
    ScriptedRandom draws(std::vector<double>(600, 0.1));
    Object785_Mouse53(canvas, canvas);
    for (Self piece : Of(13)) {
        const double expected = vrt::Builtin_point_direction(200, 100, X(piece), Y(piece));
        EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarDirection).ToReal(), expected);
        // The sprite is turned to the same angle as the movement, so the piece points along its
        // flight.
        EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarImageAngle).ToReal(), expected);
        EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 2.1);
    }
}

TEST_F(Objects784, RightBurstAndItsLastBlock) {
    struct Case {
        double f;
        int sparks14;
        bool lastBlock;  // round(3f) == 2
    };
    // For f = 0.1, 0.6 and 0.9, round(3f) is 0, 2 and 3, so the middle case alone enters the last
    // block. The object-14 bounds follow round(2f) + 2 as in the left burst.
    for (const Case& c : {Case{0.1, 2, false}, Case{0.6, 3, true}, Case{0.9, 4, false}}) {
        SCOPED_TRACE(c.f);
        Clear();
        Self canvas = New(785);
        SetMouse(300, 200);
        world.ClearLog();
        ScriptedRandom draws(std::vector<double>(600, c.f));
        Object785_Mouse54(canvas, canvas);
        EXPECT_EQ(CountOf(15), 22);
        EXPECT_EQ(CountOf(782), 3);
        EXPECT_EQ(CountOf(14), c.sparks14);
        // The last block's creations make nothing and fail nowhere.
        EXPECT_EQ(InstanceOf(Var(canvas, 42)) == nullptr, c.lastBlock);
    }
}

TEST_F(Objects784, TheSparkBoundIsDrawnAgainBeforeEveryPass) {
    // The right press draws 114 numbers before the object-14 block (variable
    // 43, 22 pieces of 5 draws with object 15's own, 3 speeds); the block's
    // first bound is 4, every later one 2: two passes, not four.
    Self canvas = New(785);
    std::vector<double> fractions(600, 0.1);
    // The draws before the block number 1 + 22 * 5 + 3 = 114, so index 114 is the first bound:
    // round(1.8) + 2 = 4. The later bounds use 0.1 and give 2, which ends the loop after indexes 0
    // and 1. An extra draw anywhere earlier in the handler shifts this index and the test must
    // follow.
    fractions[114] = 0.9;
    ScriptedRandom draws(fractions);
    Object785_Mouse54(canvas, canvas);
    EXPECT_EQ(CountOf(14), 2);
}

// ------------------------------------------------------------ particles and scenery

TEST_F(Objects784, ParticlesAndSceneryAtCreation) {
    {
        // r1 = 0 gives blue 255, r2 = 54.45 green 200; choose(-1, 1) by the
        // last draw.
        ScriptedRandom draws({0.5, 0.0, 0.99, 0.5, 0.5, 0.9, 0.5, 0.99, 0.0, 0.0, 0.5, 0.2});
        // The twelve draws serve two particles, six each. For the first, 0.99 of 55 is 54.45, and
        // 255 less that is 200.55, which ends as 200 and not 201. Its last draw, 0.9, picks the
        // second choice, +1.
        Self p = New(784);
        const vrt::ColorValue* blend = Var(p, vrt::kVarImageBlend).GetColor();
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->Pack(), (255u << 16) | (200u << 8));
        EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageXScale).ToReal(), 0.9);
        EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageYScale).ToReal(), 0.9);
        // The second particle swaps the two colour draws, so blue becomes 200 and green 255. Its
        // last draw, 0.2, picks -1, which shows as a negative vertical scale.
        Self mirrored = New(784);
        EXPECT_EQ(Var(mirrored, vrt::kVarImageBlend).GetColor()->Pack(), (200u << 16) | (255u << 8));
        EXPECT_DOUBLE_EQ(Var(mirrored, vrt::kVarImageYScale).ToReal(), -0.9);
    }
    {
        ScriptedRandom draws({0.5, 0.5, 0.2});
        Self red = New(786);
        EXPECT_DOUBLE_EQ(Var(red, 542).ToReal(), 0.25);
        EXPECT_EQ(Var(red, vrt::kVarImageBlend).GetColor()->Pack(), 0x0000ffu);  // red, packed blue-green-red
        EXPECT_DOUBLE_EQ(Var(red, vrt::kVarImageXScale).ToReal(), 0.85);
        EXPECT_DOUBLE_EQ(Var(red, vrt::kVarImageYScale).ToReal(), 0.85);
    }
    Self field = New(793);
    EXPECT_EQ(Show(field, 46), "int 99");
    // Variable 46 is a count, not a last index: 99 entries occupy 0 to 98, and index 99 must stay
    // unset.
    EXPECT_NE(Elem(field, 224, 98), "undefined");
    EXPECT_EQ(Elem(field, 224, 99), "undefined");
    EXPECT_EQ(Elem(field, 103, 42), Elem(field, 256, 42));
    Self caption = New(802);
    EXPECT_EQ(Show(caption, 83), "string \"T1513\"");
}

TEST_F(Objects784, TheBurstParticleGoesAtItsAnimationEnd) {
    Self p = New(784);
    ASSERT_TRUE(Fire(p, kOther, 7));
    // CountOf flushes pending destroys before it counts, so a destroy requested inside the event
    // already shows here.
    EXPECT_EQ(CountOf(784), 0);
}

TEST_F(Objects784, TheIdleFigureFlipsOnEachAlarm) {
    // One draw goes to each arming of the alarm. The results fit 100 + 100f: 0.5 gives 150 at
    // creation, then 0.25 gives 125 and 0.75 gives 175.
    ScriptedRandom draws({0.5, 0.25, 0.75});
    Self f = New(792);
    EXPECT_EQ(Alarm0(f), "int 150");
    // A frame other than 0 is set first, so the check below shows that stopping also rewinds the
    // animation.
    SetInt(Var(f, vrt::kVarImageIndex), 3);
    Object792_Alarm0(f, f);
    EXPECT_EQ(Var(f, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_EQ(Var(f, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(Alarm0(f), "int 125");
    Object792_Alarm0(f, f);
    EXPECT_DOUBLE_EQ(Var(f, vrt::kVarImageSpeed).ToReal(), 0.1);
    EXPECT_EQ(Alarm0(f), "int 175");
}

TEST_F(Objects784, TheFlyerStopsOnASolidOnlyWhileMoving) {
    Self wall = Body(3, 100, 100);
    // The wall is marked solid by hand because the handler's movement has to come to rest against
    // something solid.
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self flyer = Body(796, 110, 100);
    SetInt(Var(flyer, vrt::kVarDirection), 0);
    SetInt(Var(flyer, vrt::kVarSpeed), 8);
    Object796_Collision3(flyer, wall);
    EXPECT_EQ(Var(flyer, vrt::kVarSpeed).ToReal(), 0);
    // The flyer first moves on along its direction and then stops. It must have left 110, but by
    // no more than its speed of 8, hence the upper limit of 118.
    EXPECT_GT(X(flyer), 110);
    EXPECT_LE(X(flyer), 118);
    // Puts the flyer at another spot while its speed is 0. A handler that did not look at the
    // speed would move it away from 105.
    SetInt(Var(flyer, vrt::kVarX), 105);
    Object796_Collision3(flyer, wall);  // standing still: nothing happens
    EXPECT_EQ(X(flyer), 105);
}

// ------------------------------------------------------------ talking figures

TEST_F(Objects784, AFigureTalksOnceWhileTheButtonIsHeld) {
    Self figure = Body(801, 100, 100);
    ASSERT_TRUE(Fire(figure, kMouse, 50));  // nobody of object 44 there
    EXPECT_EQ(CountOf(68), 0);
    EXPECT_EQ(Show(figure, 158), "int 0");
    // Object 0 belongs to object 44's family, so it counts as the partner the figure looks for.
    Body(0, 108, 104);
    ASSERT_TRUE(Fire(figure, kMouse, 50));  // the left button as the right one
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Show(figure, 158), "int 1");
    // The button event repeats while the button is held. Variable 158, set by the first talk,
    // keeps a second box from opening on top of the first.
    ASSERT_TRUE(Fire(figure, kMouse, 51));
    EXPECT_EQ(CountOf(68), 1);
}

TEST_F(Objects784, AFacingFigureTalksOnlyWhenFaced) {
    struct Case {
        int facing;  // object 44's variable 43
        bool talks;
    };
    // The player stands to the right of the figure, at x 112 against 100. Heading 180 therefore
    // looks at the figure and heading 0 looks away from it.
    for (const Case& c : {Case{180, true}, Case{0, false}}) {
        SCOPED_TRACE(c.facing);
        Clear();
        Self figure = Body(803, 100, 100);
        Self player = Body(0, 112, 100);
        SetInt(Var(player, 43), c.facing);
        ASSERT_TRUE(Fire(figure, kMouse, 51));
        EXPECT_EQ(CountOf(68), c.talks ? 1 : 0);
        EXPECT_EQ(Show(figure, 158), c.talks ? "int 1" : "int 0");
    }
}

TEST_F(Objects784, FiguresSevenAndNineSpeakAsTheSecondSpeaker) {
    // Room 145's rows: speaker 1 gets a box whose last page is 2, speaker 2 one
    // whose last page is 7.
    ASSERT_TRUE(world.EnterRoom(145));
    struct Case {
        int object;
        const char* lastPage;
    };
    // Objects 801 and 803 are included as a contrast: the same room and the same position give
    // them the other speaker's box, so the difference comes from the figure's object alone.
    for (const Case& c : {Case{807, "int 7"}, Case{809, "int 7"}, Case{803, "int 2"}, Case{801, "int 2"}}) {
        SCOPED_TRACE(c.object);
        Clear();
        Self figure = Body(c.object, 100, 100);
        Self player = Body(0, 100, 100);
        SetInt(Var(player, 43), 90);
        ASSERT_TRUE(Fire(figure, kMouse, 51));
        // The figure keeps the box it created in variable 42. The assertion after it matters,
        // since a figure that did not talk leaves no box to read.
        Self box = InstanceOf(Var(figure, 42));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Show(box, 73), c.lastPage);
    }
}

// ------------------------------------------------------------ letter puzzle

class LetterPuzzle : public Objects784 {
protected:
    // The globals come before Body because the puzzle reads them in its Create event. Mode 1 gives
    // the reveal and mode 0 the play mode; globals 19 and 581 at 0 mean that neither the
    // controller nor the second pointer is on.
    Self Puzzle(int mode) {
        SetInt(Global(632), mode);
        SetInt(Global(19), 0);
        SetInt(Global(581), 0);
        return Body(799, 700, 400);
    }
};

TEST_F(LetterPuzzle, TheRowAndTheRevealEveryFiveSteps) {
    Self puzzle = Puzzle(1);
    EXPECT_EQ(CountOf(798), 0);
    const std::vector<Self> slots = Of(797);
    ASSERT_EQ(slots.size(), 16u);
    // The row: x from half of view 0's width minus 170, at y 118.
    const int offsets[16] = {0, 24, 46, 68, 92, 114, 136, 158, 182, 204, 228, 250, 272, 296, 318, 340};
    // Slots that show the same letter share an index: slots 0 and 8 both use 0, and slots 2 and 15
    // both use 2. Sixteen slots thus need twelve different letters.
    const int letters[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 7, 8, 9, 10, 11, 3, 2};
    const double first = Var(puzzle, 208).ToReal();
    EXPECT_EQ(first, 640 - 170);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(X(slots[i]), first + offsets[i]) << i;
        EXPECT_EQ(Y(slots[i]), 118) << i;
        EXPECT_EQ(Show(slots[i], 109), "int " + std::to_string(letters[i])) << i;
    }
    // The first wait is 30 steps; the waits between letters are 5, as the Escape test checks. The
    // loop below calls the alarm handler directly and does not wait for either.
    EXPECT_EQ(Alarm0(puzzle), "int 30");
    const long before = Played(50);
    // Each alarm makes exactly one letter and plays sound 50 once, so both counts are checked
    // against the step number and not just at the end.
    for (int step = 1; step <= 16; ++step) {
        Object799_Alarm0(puzzle, puzzle);
        EXPECT_EQ(CountOf(800), step);
        EXPECT_EQ(Played(50), before + step);
    }
    EXPECT_EQ(Show(puzzle, 454), "int 16");
    // The last letter is the sixteenth: the alarm is not armed again.
    Self last = InstanceOf(Var(slots[15], 42));
    ASSERT_NE(last, nullptr);
    // Each slot refers to its revealed letter through variable 42, and the letter stands at the
    // slot's own x.
    EXPECT_EQ(X(last), X(slots[15]));
    std::string expected, error;
    // The argument 2 is the letter index of the sixteenth slot, the last entry of `letters`.
    // Asking the script itself for the sprite keeps this test independent of the table's contents.
    ASSERT_TRUE(world.CallScript("none", "PickConstantOfTableB", {"2"}, expected, error)) << error;
    EXPECT_EQ(Show(last, vrt::kVarSpriteIndex), expected);
}

TEST_F(LetterPuzzle, EscapeStopsTheReveal) {
    Self puzzle = Puzzle(1);
    Object799_Alarm0(puzzle, puzzle);
    Object799_Alarm0(puzzle, puzzle);
    EXPECT_EQ(Alarm0(puzzle), "int 5");
    ASSERT_TRUE(Fire(puzzle, kKeyPress, 27));
    EXPECT_EQ(Show(puzzle, 361), "int 1");
    // The alarm is set to 0 by hand so that a new arming would be visible. With variable 361 set,
    // the handler must leave the alarm at 0, make no letter and not advance variable 454.
    Tmp alarm = Element(Var(puzzle, vrt::kVarAlarm), 0u);
    SetInt(alarm, 0);
    Object799_Alarm0(puzzle, puzzle);
    EXPECT_EQ(CountOf(800), 2);
    EXPECT_EQ(Show(puzzle, 454), "int 2");
    EXPECT_EQ(Alarm0(puzzle), "int 0");
}

TEST_F(LetterPuzzle, TheCollectedLettersAreScatteredInPlayMode) {
    // The flags are set before the puzzle exists because Create reads them. Three flags give three
    // loose letters of object 798, and none of the revealed kind, object 800.
    for (uint32_t i : {0u, 5u, 9u}) {
        Tmp flag = Element(Global(123), i);
        SetInt(flag, 1);
    }
    Puzzle(0);
    EXPECT_EQ(CountOf(798), 3);
    EXPECT_EQ(CountOf(800), 0);
}

TEST_F(LetterPuzzle, PickingUpAndDropping) {
    Self puzzle = Puzzle(0);
    // The first two letters are 4 pixels apart, so a single pointer position can touch both. The
    // third is far enough away to be picked on its own.
    Self a = Body(798, 300, 300);
    Self b = Body(798, 304, 302);
    Self far = Body(798, 600, 600);
    // An empty spot: nothing held.
    SetMouse(900, 500);
    Object799_Mouse53(puzzle, puzzle);
    for (Self l : {a, b, far}) EXPECT_EQ(Show(l, 244), "int 0");
    EXPECT_EQ(G(56), "int -12323");
    // Two overlapping letters: the later one in the list.
    SetMouse(302, 301);
    Object799_Mouse53(puzzle, puzzle);
    // The puzzle moves itself to the pointer on a press that looks for a letter. Its position
    // therefore tells which branch the press took.
    EXPECT_EQ(X(puzzle), 302);
    EXPECT_EQ(Show(a, 244), "int 0");
    EXPECT_EQ(Show(b, 244), "int 1");
    // A second press while one is held lets go of every letter.
    SetMouse(600, 600);
    // The pointer is over the far letter, yet nothing is picked up: while a letter is held, a
    // press lets go and returns before the puzzle moves, which is why x stays 302.
    Object799_Mouse53(puzzle, puzzle);
    for (Self l : {a, b, far}) EXPECT_EQ(Show(l, 244), "int 0");
    EXPECT_EQ(X(puzzle), 302);  // not moved
    // The release copies the held flag, even once the puzzle closes.
    Object799_Mouse53(puzzle, puzzle);
    EXPECT_EQ(Show(far, 244), "int 1");
    // Sets the closing flag between press and release. The release must still copy variable 244
    // into 108 and clear it, or the letter would remain held.
    SetInt(Var(puzzle, 361), 1);
    Object799_Mouse56(puzzle, puzzle);
    EXPECT_EQ(Show(far, 108), "int 1");
    EXPECT_EQ(Show(far, 244), "int 0");
    EXPECT_EQ(Show(a, 108), "int 0");
}

TEST_F(LetterPuzzle, InputModes) {
    Self puzzle = Puzzle(0);
    Self corner = Body(798, 0, 0);
    SetMouse(500, 500);
    // Controller on, second pointer off: neither press nor release acts.
    SetInt(Global(19), 1);
    SetInt(Global(581), 0);
    // The held flag is set by hand, since a release that did act would clear it. It is set back to
    // 0 afterwards so that the later press can be seen to set it.
    SetInt(Var(corner, 244), 1);
    Object799_Mouse56(puzzle, puzzle);
    EXPECT_EQ(Show(corner, 244), "int 1");
    SetInt(Var(corner, 244), 0);
    Object799_Mouse53(puzzle, puzzle);
    // The puzzle was made at x 700 and the pointer is at 500, so an unchanged 700 shows that the
    // press was ignored.
    EXPECT_EQ(X(puzzle), 700);
    // The second pointer, which nothing fills: its undefined element is 0,
    // so the press acts at (0, 0) and picks the letter there.
    SetInt(Global(581), 1);
    Object799_Mouse53(puzzle, puzzle);
    EXPECT_EQ(X(puzzle), 0);
    EXPECT_EQ(Y(puzzle), 0);
    EXPECT_EQ(Show(corner, 244), "int 1");
}

// ------------------------------------------------------------ portrait box

TEST_F(Objects784, ThePortraitBoxFillsItsFortyPages) {
    Self box = New(814);
    // Variable 73 is the index of the last page, so 39 stands for forty pages. Variable 98 is the
    // current page.
    EXPECT_EQ(Show(box, 73), "int 39");
    EXPECT_EQ(Show(box, 98), "int 0");
    // Arrays 44 and 45 hold the two texts of a page. The text numbers run on in pairs: page 0 has
    // 1127 and 1128, and page 39 has 1127 + 2 * 39 = 1205 and 1206.
    EXPECT_EQ(Elem(box, 44, 0), "string \"T1127\"");
    EXPECT_EQ(Elem(box, 45, 0), "string \"T1128\"");
    EXPECT_EQ(Elem(box, 44, 39), "string \"T1205\"");
    EXPECT_EQ(Elem(box, 45, 39), "string \"T1206\"");
    EXPECT_EQ(Elem(box, 44, 40), "undefined");
    struct Page {
        uint32_t page;
        int sprite;
    };
    for (const Page& p : {Page{0, 374}, Page{2, 823}, Page{3, 741}, Page{10, 1398}, Page{16, 1397}, Page{29, 1397},
                          Page{36, 1398}, Page{39, 374}}) {
        EXPECT_EQ(Elem(box, 124, p.page), "sprite " + std::to_string(p.sprite)) << p.page;
    }
    EXPECT_EQ(Show(box, 50), "sprite 1236");
    // The portrait shown at the start equals the entry for page 0 in array 124, so the box is
    // right before any click.
    EXPECT_EQ(Show(box, 65), "sprite 374");
    EXPECT_EQ(Show(box, 62), "int -1");
    EXPECT_DOUBLE_EQ(Var(box, vrt::kVarImageXScale).ToReal(), 1.5);
}

TEST_F(Objects784, ClicksTurnThePages) {
    Self box = New(814);
    SetInt(Global(19), 0);
    ASSERT_TRUE(Fire(box, kMouse, 53));
    EXPECT_EQ(Show(box, 98), "int 1");
    // A click that turns the page sets the cooldown in variable 13 to 2. No steps run in this
    // test, so it stays there and blocks the next click until the test clears it.
    EXPECT_EQ(Show(box, 13), "int 2");
    ASSERT_TRUE(Fire(box, kMouse, 53));  // cooldown still above 0
    EXPECT_EQ(Show(box, 98), "int 1");
    struct Case {
        int from;
        const char* flag;  // 223 after the click, from 0
    };
    // The page to start from is set directly, so the cases need no particular order. Flag 223 is
    // put back to 0 each time, which shows whether this very click raised it.
    for (const Case& c : {Case{1, "int 1"}, Case{4, "int 0"}, Case{2, "int 1"}, Case{12, "int 0"}}) {
        SCOPED_TRACE(c.from);
        SetInt(Var(box, 98), c.from);
        SetInt(Var(box, 223), 0);
        SetInt(Var(box, 13), 0);
        Object814_Mouse53(box, box);
        EXPECT_EQ(Show(box, 98), "int " + std::to_string(c.from + 1));
        EXPECT_EQ(Show(box, 223), c.flag);
    }
    // The last page: finished, the page stays.
    SetInt(Var(box, 98), 39);
    SetInt(Var(box, 13), 0);
    Object814_Mouse53(box, box);
    EXPECT_EQ(Show(box, 98), "int 39");
    // On the last page there is nothing to turn to, so the click raises variable 271 and leaves
    // the page index inside its range.
    EXPECT_EQ(Show(box, 271), "int 1");
    // With the controller on a click changes nothing, not even the cooldown.
    SetInt(Global(19), 1);
    // The cooldown is cleared first, so it cannot be what stops the click; the controller setting
    // is the one remaining reason.
    SetInt(Var(box, 13), 0);
    SetInt(Var(box, 98), 5);
    Object814_Mouse53(box, box);
    EXPECT_EQ(Show(box, 98), "int 5");
    EXPECT_EQ(Show(box, 13), "int 0");
}

// ------------------------------------------------------------ knockdown enemy

class Knockdown : public Objects784 {
protected:
    Self Enemy(double x, double y, int sprite = 1) {
        Self e = Body(834, x, y, sprite);
        return e;
    }
};

TEST_F(Knockdown, WithMaskTwoTheBurstAlwaysComes) {
    SetInt(Global(58), 2);
    Self enemy = Enemy(200, 200);
    EXPECT_EQ(Show(enemy, 88), "int 0");
    // The value 7 is just a marker. A handler that reset variable 56 would replace it.
    SetInt(Var(enemy, 56), 7);
    Self shot = Body(25, 204, 200);
    SetInt(Var(shot, vrt::kVarDirection), 90);
    // round(random(1)) would say no burst: only the hit points decide it.
    ScriptedRandom draws(std::vector<double>(100, 0.1));
    Object834_Collision25(enemy, shot);
    // Read before the destroys are flushed.
    EXPECT_EQ(Show(enemy, 88), "int -1");
    EXPECT_EQ(Show(enemy, 68), "int 1");
    // No scale pulse and no reset of variable 56 for this enemy.
    EXPECT_EQ(Show(enemy, 56), "int 7");
    EXPECT_EQ(Var(enemy, vrt::kVarImageXScale).ToReal(), 1);
    // The first CountOf flushes the destroys. All reads through `enemy` have to stay above this
    // line.
    EXPECT_EQ(CountOf(26), 1);
    EXPECT_EQ(CountOf(211), 1);
    EXPECT_EQ(CountOf(25), 0);
    EXPECT_EQ(CountOf(834), 0);
    ASSERT_EQ(Of(22).size(), 1u);
    EXPECT_EQ(Show(Of(22)[0], 119), "object 6");
    EXPECT_EQ(Show(Of(26)[0], vrt::kVarSpriteIndex), "sprite 124");
}

TEST_F(Knockdown, TheFallenBodyBySprite) {
    SetInt(Global(58), 0);
    struct Case {
        int sprite;
        const char* bodySprite;  // "" keeps the body's own
        const char* names;
    };
    // Sprite 645 has a fallen body and object of its own. Any other case is represented by sprite
    // 1, for which only the recorded object is checked and the body's sprite is left open.
    for (const Case& c : {Case{645, "sprite 628", "object 347"}, Case{1, "", "object 6"}}) {
        SCOPED_TRACE(c.sprite);
        Clear();
        Self enemy = Enemy(200, 200, c.sprite);
        Self shot = Body(25, 204, 200);
        Object834_Collision25(enemy, shot);
        // Checked as an assertion, because the next line indexes the list and must not run on an
        // empty one.
        ASSERT_EQ(Of(22).size(), 1u);
        Self body = Of(22)[0];
        if (*c.bodySprite != '\0') {
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), c.bodySprite);
        }
        EXPECT_EQ(Show(body, 119), c.names);
    }
}

// ------------------------------------------------------------ pickup, spawners, room-bound

TEST_F(Objects784, AMaskPickupOfAnUnlockedMaskGoes) {
    // Frames run from 0 to 26, so 27 are needed for mask 26 to be a valid image index.
    ASSERT_TRUE(world.DefineSprite(1, 16, 16, 27));  // a frame for every mask
    struct Case {
        int mask;
        int unlocked;
        int flag617, flag581;
        bool survives;
    };
    // An unlocked mask's pickup goes whatever the flags say. A locked mask 26 goes as well unless
    // global 617 or 581 is set; a locked mask 3 stays without either.
    for (const Case& c : {Case{3, 1, 0, 0, false}, Case{3, 0, 0, 0, true}, Case{26, 0, 0, 0, false},
                          Case{26, 0, 1, 0, true}, Case{26, 0, 0, 1, true}, Case{26, 1, 1, 1, false}}) {
        SCOPED_TRACE(c.mask);
        Clear();
        Tmp entry = Element(Global(147), static_cast<uint32_t>(c.mask));
        SetInt(entry, c.unlocked);
        SetInt(Global(617), c.flag617);
        SetInt(Global(581), c.flag581);
        Self pickup = New(813);
        ASSERT_TRUE(world.SetVariable(NameOf(pickup), vrt::kVarSpriteIndex, "sprite 1"));
        SetInt(Var(pickup, vrt::kVarImageIndex), c.mask);
        // Create already ran inside New, before the pickup had its frame. It runs a second time
        // here, now that the image index names the mask under test.
        Object813_Create(pickup, pickup);
        EXPECT_EQ(CountOf(813), c.survives ? 1 : 0);
        // The unlock entry is global and would outlast Clear, so it is put back for the next case.
        SetInt(entry, 0);
    }
}

TEST_F(Objects784, SpawnersMakeThePlayerOnlyWhenNoneIsThere) {
    Self a = New(819);
    Self b = New(823);
    // An instance of object 26 also blocks the first spawner, even though no player exists.
    Self guard = New(26);
    Object819_RoomStart(a, a);
    EXPECT_EQ(CountOf(0), 0);
    Destroy(guard);
    // The count is ignored; the call flushes the destroy so that the guard is really gone before
    // the next room start.
    CountOf(26);
    Object819_RoomStart(a, a);
    ASSERT_EQ(Of(0).size(), 1u);
    EXPECT_EQ(X(Of(0)[0]), 590);
    EXPECT_EQ(Y(Of(0)[0]), 528);
    Object823_RoomStart(b, b);  // object 0 is of object 44's family
    EXPECT_EQ(CountOf(67), 0);
    // Removes the player that blocked the second spawner. The spawners go too, so a new one is
    // made for the positive case.
    Clear();
    Self c = New(823);
    Object823_RoomStart(c, c);
    ASSERT_EQ(Of(67).size(), 1u);
    EXPECT_EQ(X(Of(67)[0]), 190);
    EXPECT_EQ(Y(Of(67)[0]), 48);
}

TEST_F(Objects784, TheSecondSpawnerGrantsItsAchievementAtEveryCreation) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));  // the achievement service is on
    // Counts the unlock records since the last call and then empties the trace, so each check sees
    // only what happened in between. The first call below just discards earlier records.
    auto unlocks = [this] {
        int n = 0;
        for (const std::string& l : world.Trace()) n += l == "achievement unlock ACH_SEWER_ALLIGATOR";
        world.Trace().clear();
        return n;
    };
    unlocks();
    New(823);
    EXPECT_EQ(unlocks(), 0);
    Tmp mask22 = Element(Global(147), 22u);
    SetInt(mask22, 1);
    // Two creations must give two unlocks: the object keeps no note of having granted the
    // achievement, and the condition is simply that mask 22 is unlocked.
    New(823);
    New(823);
    EXPECT_EQ(unlocks(), 2);
    SetInt(mask22, 0);
}

TEST_F(Objects784, TheRoomBoundObjectDropsAndClears) {
    // The first body shows sprite 1411 and gets a drop; the second, with sprite 5, must not. Both
    // have to exist before object 822 is made, since it drops in its Create event.
    Self shows = Body(0, 50, 60, 1411);
    Body(0, 70, 80, 5);
    Self keeper = New(822);
    ASSERT_EQ(Of(29).size(), 1u);
    Self drop = Of(29)[0];
    EXPECT_EQ(InstanceOf(Var(shows, 42)), drop);
    EXPECT_EQ(X(drop), 50);
    EXPECT_DOUBLE_EQ(Var(drop, vrt::kVarSpeed).ToReal(), 2.5);
    EXPECT_EQ(Var(drop, vrt::kVarDirection).ToReal(), 315);  // -45, as the runtime keeps a direction
    EXPECT_EQ(Show(drop, 49), "int 0");
    Self spawner = New(819);
    // A value other than 0, so that the reset at the end of the room can be seen on another
    // object's variable.
    SetInt(Var(spawner, 345), 4);
    Object822_RoomEnd(keeper, keeper);
    EXPECT_EQ(Show(spawner, 345), "int 0");
    EXPECT_EQ(CountOf(822), 0);
}

TEST_F(Objects784, TheFallenBodyTurnsIntoObject649) {
    struct Case {
        int heading;
        const char* reversed;
    };
    // The result is a half turn back from the heading, in quarter turns: 270 - 180 = 90. Heading
    // 45 does not give -135 but -90, the same as 90 would.
    for (const Case& c : {Case{0, "int -180"}, Case{45, "int -90"}, Case{270, "int 90"}}) {
        SCOPED_TRACE(c.heading);
        Clear();
        Self fallen = New(827, 300, 300);
        SetInt(Var(fallen, 30), c.heading);
        Object827_AnimationEnd(fallen, fallen);
        ASSERT_EQ(Of(649).size(), 1u);
        EXPECT_EQ(Show(Of(649)[0], 30), c.reversed);
        EXPECT_EQ(Show(Of(649)[0], 51), "int 1");
        EXPECT_EQ(CountOf(827), 0);
    }
}

TEST_F(Objects784, TheSpinFactorTakesTheSignDrawFirst) {
    struct Case {
        double sign;
        double magnitude;
        double spin;
    };
    // A sign draw below 0.5 gives -1 and one above gives +1; a magnitude draw of 0.5 gives 4. With
    // the two draws swapped, the first case would come out positive. In the third a magnitude of 0
    // leaves no spin, whatever the sign.
    for (const Case& c : {Case{0.2, 0.5, -4}, Case{0.7, 0.5, 4}, Case{0.49, 0.0, 0}}) {
        ScriptedRandom draws({c.sign, c.magnitude});
        Self piece = New(820);
        EXPECT_DOUBLE_EQ(Var(piece, 217).ToReal(), c.spin) << c.sign;
    }
}

// ------------------------------------------------------------ pellet

TEST_F(Objects784, APelletKillsAnActor) {
    struct Case {
        int sprite;
        int items;
    };
    // The first three sprites leave no item and set variable 96; sprite 114 drops one item and
    // leaves the variable at 0.
    for (const Case& c : {Case{34, 0}, Case{1408, 0}, Case{627, 0}, Case{114, 1}}) {
        SCOPED_TRACE(c.sprite);
        Clear();
        Self actor = Body(6, 200, 200, c.sprite);
        Self pellet = Body(848, 205, 200);
        SetInt(Var(pellet, vrt::kVarDirection), 135);
        // The play count carries over from earlier cases, because Clear removes instances and not
        // sounds.
        const long sounds = Played(62);
        Object848_Collision6(pellet, actor);
        // Read before the first CountOf, whose flush removes the actor.
        EXPECT_EQ(Show(actor, 96), c.items == 0 ? "int 1" : "int 0");
        EXPECT_EQ(CountOf(29), c.items);
        EXPECT_EQ(CountOf(849), 5);
        EXPECT_EQ(CountOf(242), 1);
        ASSERT_EQ(Of(12).size(), 1u);
        Self effect = Of(12)[0];
        // The effect takes over the pellet's heading both as its angle and as its direction, so it
        // drifts on the way the pellet was flying.
        EXPECT_EQ(Var(effect, vrt::kVarImageAngle).ToReal(), 135);
        EXPECT_EQ(Var(effect, vrt::kVarDirection).ToReal(), 135);
        EXPECT_EQ(Var(effect, vrt::kVarSpeed).ToReal(), 1);
        // Sound 62 starts on the first hit; later hits find it playing.
        EXPECT_EQ(Played(62), sounds == 0 ? 1 : sounds);
        EXPECT_EQ(CountOf(6), 0);
        EXPECT_EQ(CountOf(848), 0);
    }
}

TEST_F(Objects784, APelletBreaksOnAWall) {
    Self pellet = Body(848, 120, 140);
    Self wall = Body(9, 128, 140);
    Object848_Collision9(pellet, wall);
    EXPECT_EQ(CountOf(848), 0);
    ASSERT_EQ(Of(242).size(), 1u);
    EXPECT_EQ(X(Of(242)[0]), 120);
    // A wall gives four fragments where an actor gives five, and they start at the pellet's
    // height.
    ASSERT_EQ(Of(849).size(), 4u);
    for (Self p : Of(849)) EXPECT_EQ(Y(p), 140);
}

// ------------------------------------------------------------ ambient figures

TEST_F(Objects784, TheGroupRoll) {
    struct Case {
        double roll;
        bool stays;
    };
    // round(random(2)) of 1 or less keeps the group: below 1.5.
    for (const Case& c : {Case{0.7, true}, Case{0.74, true}, Case{0.76, false}}) {
        SCOPED_TRACE(c.roll);
        Clear();
        // Object 843 is made twice to show that every instance of a member object is removed, not
        // just the first. The members must exist before the leader, which rolls in its Create
        // event.
        for (int object : {840, 842, 843, 845, 843}) New(object);
        ScriptedRandom draws({0.5, c.roll});
        Self leader = New(844);
        // Even a leader that destroys itself can be read here, because the flush comes with the
        // first CountOf below.
        EXPECT_EQ(Alarm0(leader), "int 101");
        for (int object : {840, 842, 843, 845}) EXPECT_EQ(CountOf(object), c.stays ? (object == 843 ? 2 : 1) : 0);
        EXPECT_EQ(CountOf(844), c.stays ? 1 : 0);
        if (c.stays) {
            EXPECT_EQ(Show(leader, 87), "int 1");
        }
    }
}

TEST_F(Objects784, TheLeaderChangesSpriteUnlessStill) {
    // The roll of 0.1 keeps the leader alive: 2 * 0.1 = 0.2 rounds to 0.
    ScriptedRandom draws({0.5, 0.1});
    Self leader = New(844);
    Set(Var(leader, vrt::kVarSpriteIndex), Sprite<1443>());
    Tmp alarm = Element(Var(leader, vrt::kVarAlarm), 0u);
    // With the alarm cleared, a new arming would show. Sprite 1443 is the still one: the handler
    // must neither change it nor arm the alarm again.
    SetInt(alarm, 0);
    Object844_Alarm0(leader, leader);
    EXPECT_EQ(Show(leader, vrt::kVarSpriteIndex), "sprite 1443");
    EXPECT_EQ(Alarm0(leader), "int 0");
    ScriptedRandom next({0.5, 0.75});
    Set(Var(leader, vrt::kVarSpriteIndex), Sprite<1441>());
    Object844_Alarm0(leader, leader);
    EXPECT_EQ(Alarm0(leader), "int 350");
    EXPECT_EQ(Show(leader, vrt::kVarSpriteIndex), "sprite 1442");
}

TEST_F(Objects784, PuffsForwardAndBackward) {
    Self forward = New(845, 100, 100);
    SetInt(Var(forward, vrt::kVarImageAngle), 0);
    ASSERT_TRUE(Fire(forward, kOther, 7));
    ASSERT_EQ(Of(18).size(), 1u);
    Self puff = Of(18)[0];
    // At angle 0 the puff appears 6 pixels ahead, so x is 106 and y does not change.
    EXPECT_DOUBLE_EQ(X(puff), 106);
    EXPECT_DOUBLE_EQ(Y(puff), 100);
    EXPECT_DOUBLE_EQ(Var(puff, vrt::kVarImageAlpha).ToReal(), 0.5);
    EXPECT_EQ(Show(puff, vrt::kVarDepth), "int -1");
    Clear();
    Self back = New(862, 100, 100);
    SetInt(Var(back, vrt::kVarDirection), 0);
    Object862_Alarm1(back, back);
    ASSERT_EQ(Of(18).size(), 1u);
    puff = Of(18)[0];
    // This puff appears 7 pixels behind, at 100 - 7 = 93, and is turned by a half turn. The sine
    // and cosine of that turn are not exact, so the position is compared with a tolerance.
    EXPECT_NEAR(X(puff), 93, 1e-9);
    EXPECT_NEAR(Y(puff), 100, 1e-9);
    EXPECT_EQ(Var(puff, vrt::kVarImageAngle).ToReal(), -180);
    EXPECT_DOUBLE_EQ(Var(puff, vrt::kVarImageAlpha).ToReal(), 0.7);
}

// ------------------------------------------------------------ store-service prompt

TEST_F(Objects784, TheStorePromptByItsMarkers) {
    struct Case {
        bool on, off;
        const char* flag;
        int binds;
        int pending;
    };
    // The first marker binds the store whether or not the second is there. The flag stays 1 with
    // the first marker alone, and either marker is enough to move on to room 13; with neither, no
    // room change is pending.
    for (const Case& c : {Case{true, false, "int 1", 1, 13}, Case{true, true, "int 0", 1, 13},
                          Case{false, false, "int 0", 0, -1}, Case{false, true, "int 0", 0, 13}}) {
        SCOPED_TRACE(std::to_string(c.on) + std::to_string(c.off));
        ASSERT_TRUE(world.EnterRoom(12));
        // The files outlast a case, so both are removed before the ones this case needs are
        // written.
        vrt::Builtin_file_delete(slice::StoreName(U"\\steamon"));
        vrt::Builtin_file_delete(slice::StoreName(U"\\steamoff"));
        if (c.on) WriteMarker(U"\\steamon");
        if (c.off) WriteMarker(U"\\steamoff");
        // The flag starts at 1 and the counter at 37, so a 0 afterwards is the prompt's own doing,
        // and an untouched 37 shows that nothing was bound.
        SetInt(Global(594), 1);
        SetInt(Global(664), 37);
        world.ClearTrace();
        world.ClearLog();
        Self prompt = New(837);
        EXPECT_EQ(G(594), c.flag);
        // The store bound (the pump due at once) and started (its stub's log line).
        EXPECT_EQ(G(664), c.binds ? "int 0" : "int 37");
        int started = 0;
        for (const std::string& line : world.LogLines()) started += line.find("ext_SteamInit") != std::string::npos;
        EXPECT_EQ(started, c.binds);
        EXPECT_EQ(world.PendingRoom(), c.pending);
        EXPECT_EQ(Show(prompt, 501), "string \"T1645\"");
    }
}

TEST_F(Objects784, TheStorePromptsChoice) {
    Self prompt = New(837);
    ASSERT_TRUE(Fire(prompt, kKeyPress, 37));
    EXPECT_EQ(Show(prompt, 62), "int 1");
    // There are two choices and the left key wraps, so pressing it twice comes back to the start.
    ASSERT_TRUE(Fire(prompt, kKeyPress, 37));
    EXPECT_EQ(Show(prompt, 62), "int 0");
    ASSERT_TRUE(Fire(prompt, kKeyPress, 68));  // 'D' as right
    EXPECT_EQ(Show(prompt, 62), "int 1");
    ASSERT_TRUE(Fire(prompt, kMouse, 53));  // a left press as Enter
    EXPECT_EQ(Show(prompt, 67), "int 1");
    // Once variable 67 marks the choice as made, neither the arrows nor the letter keys may change
    // it.
    for (int key : {37, 39, 65, 68}) {
        ASSERT_TRUE(Fire(prompt, kKeyPress, key));
        EXPECT_EQ(Show(prompt, 62), "int 1") << key;
    }
}

// ------------------------------------------------------------ leaderboard screen

class RefusingStore : public vrt::StandInTextFiles {};

TEST_F(Objects784, TheLeaderboardScreensControls) {
    Self board = New(870);
    EXPECT_EQ(Show(board, 465), "int -1");
    EXPECT_EQ(Show(board, 466), "int 10");
    EXPECT_EQ(Elem(board, 94, 0), "string \"T1270\"");
    // Twenty-two boards, 0 to 21, take consecutive titles: 1270 + 21 = 1291. Index 21 is also
    // where the board number wraps below.
    EXPECT_EQ(Elem(board, 94, 21), "string \"T1291\"");
    EXPECT_EQ(Elem(board, 326, 0), "string \"T1653\"");
    EXPECT_EQ(Elem(board, 326, 1), "string \"T1655\"");
    EXPECT_EQ(Elem(board, 326, 2), "string \"T1656\"");
    EXPECT_TRUE(slice::SurfaceExists(Global(75)));
    // Scores not available: no control acts (no board, mode or sound).
    const long before74 = Played(74), before75 = Played(75), before76 = Played(76);
    // The keys are the space bar, the letters A, D, S and W and the four arrows. Each must be
    // handled without effect while variable 341 is 0.
    for (int key : {32, 65, 68, 83, 87, 37, 38, 39, 40}) ASSERT_TRUE(Fire(board, kKeyRelease, key)) << key;
    EXPECT_EQ(Show(board, 308), "int 0");
    EXPECT_EQ(Show(board, 214), "int 0");
    EXPECT_EQ(Show(board, 342), "int 0");
    // Play counts never go down, so equal sums mean that none of the three sounds was started.
    EXPECT_EQ(Played(74) + Played(75) + Played(76), before74 + before75 + before76);
    // Available: the left arrow is 'A', the previous board (0 wraps to 21).
    SetInt(Var(board, 341), 1);
    ASSERT_TRUE(Fire(board, kKeyRelease, 37));
    EXPECT_EQ(Show(board, 308), "int 1");
    EXPECT_EQ(Show(board, 214), "int 21");
    // Up: the previous page (sound 74); right: the next board (21 wraps to 0);
    // down: the next page (sound 75); space: the next mode.
    ASSERT_TRUE(Fire(board, kKeyRelease, 38));
    EXPECT_EQ(Played(74), before74 + 1);
    ASSERT_TRUE(Fire(board, kKeyRelease, 39));
    EXPECT_EQ(Show(board, 214), "int 0");
    // Taken afresh, since the left and right keys pressed before this may have played sound 75
    // themselves.
    const long next75 = Played(75);
    ASSERT_TRUE(Fire(board, kKeyRelease, 40));
    EXPECT_EQ(Played(75), next75 + 1);
    ASSERT_TRUE(Fire(board, kKeyRelease, 32));
    EXPECT_EQ(Show(board, 342), "int 1");
}

TEST_F(Objects784, LeavingTheLeaderboardScreen) {
    Self board = New(870);
    // The file is made and then given the text "old", so finding it empty later proves that
    // leaving the screen wrote it anew.
    WriteMarker(U"\\skip");
    {
        vrt::FileIndexHandle* f = vrt::Builtin_file_text_open_write(slice::StoreName(U"\\skip"));
        vrt::Builtin_file_text_write_string(f, U"old");
        vrt::Builtin_file_text_close(f);
        delete f;
    }
    const long sounds = Played(77);
    ASSERT_TRUE(Fire(board, kKeyRelease, 27));
    EXPECT_EQ(world.ShowFile("skip"), "\"\"");
    EXPECT_EQ(Played(77), sounds + 1);
    EXPECT_EQ(world.PendingRoom(), 1);
    // A store that refuses the file: the leave still plays, cancels and goes.
    ASSERT_TRUE(world.EnterRoom(12));
    Self again = New(870);
    RefusingStore refusing;
    // The replacement is a local object, so the previous service must be back before the test
    // ends. It is swapped in just around the one handler call, after the screen has been created
    // normally.
    vrt::TextFileService* previous = vrt::SetTextFileService(&refusing);
    Object870_KeyRelease27(again, again);
    vrt::SetTextFileService(previous);
    EXPECT_EQ(Played(77), sounds + 2);
    EXPECT_EQ(world.PendingRoom(), 1);
}

// ------------------------------------------------------------ small key handlers

TEST_F(Objects784, TheDisplayScaleSteps) {
    struct Case {
        int key;
        double from, to;
        int sound;  // -1: none
    };
    // One step is 0.01, between the limits 0.86 and 1.0. At a limit the value stays and no sound
    // plays; otherwise up plays sound 74 and down sound 75.
    for (const Case& c : {Case{38, 1.0, 1.0, -1}, Case{38, 0.95, 0.96, 74}, Case{40, 0.86, 0.86, -1},
                          Case{40, 0.9, 0.89, 75}}) {
        SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.from));
        SetReal(Global(631), c.from);
        // Made after the global is set, because the adjuster copies the scale into variable 522
        // when it is created.
        Self adjuster = New(873);
        EXPECT_EQ(Var(adjuster, 522).ToReal(), c.from);
        const long up = Played(74), down = Played(75);
        ASSERT_TRUE(Fire(adjuster, kKeyPress, c.key));
        // Adding 0.01 to 0.95 is not exact in binary, hence the tolerance.
        EXPECT_NEAR(Global(631).ToReal(), c.to, 1e-12);
        EXPECT_EQ(Played(74) - up, c.sound == 74 ? 1 : 0);
        EXPECT_EQ(Played(75) - down, c.sound == 75 ? 1 : 0);
    }
}

TEST_F(Objects784, TheRestartKeyNeedsBothObjects) {
    Self key = New(863);
    Self overlay = New(69);
    SetInt(Var(overlay, 67), 0);
    // The 5 is there to be cleared: the first press, with object 26 absent, must leave the overlay
    // alone, and the second must set variable 67 and reset this one to 0.
    SetInt(Var(overlay, 151), 5);
    ASSERT_TRUE(Fire(key, kKeyPress, 82));
    EXPECT_EQ(Show(overlay, 67), "int 0");
    Self guard = New(26);
    ASSERT_TRUE(Fire(key, kKeyPress, 82));
    EXPECT_EQ(Show(overlay, 67), "int 1");
    EXPECT_EQ(Show(overlay, 151), "int 0");
    (void)guard;
}

// ------------------------------------------------------------ scenarios

// The gamesim scenarios of tools/gamesim/scenarios/objects784 on the kit's
// rooms.
TEST(Objects784Scenarios, TracesAsKept) {
    // A plain TEST without the fixture: each scenario is run by the gamesim program and its trace
    // compared with the stored one, so nothing set up by the tests above reaches it.
    for (const char* scenario : {"letter-reveal", "portrait-pages"})
        ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
}  // namespace vgame_test
