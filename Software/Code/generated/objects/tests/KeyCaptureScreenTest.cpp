// Object 198, the controls-instruction screen: page turns by 'A', 'D' and
// the arrows (through the input manager, so a key's own press comes before
// the any-key press), the key capture of pages 0 and 16 into globals 14-18
// and "keyboard.dat", Escape, the demonstration alarm, the streaks and the
// room end's marker file.
#include "Objects182bWorld.h"

#include "vrt/BuiltinsFiles.h"

namespace vgame::handlers {
void Object198_Alarm0(Self self, Self other);
void Object198_Alarm1(Self self, Self other);
void Object198_RoomEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The page titles' localisation ids, pages 0 to 16.
constexpr int kTitles[17] = {1411, 1835, 1836, 1412, 1413, 1414, 1416, 1415, 1417,
                             1418, 1419, 1420, 1421, 1422, 1423, 1424, 1425};

class KeyCapture : public Objects182bWorld {
protected:
    Self screen = nullptr;
    void SetUp() override {
        Objects182bWorld::SetUp();
        for (int slot = 14; slot <= 18; ++slot) ASSERT_TRUE(world.SetGlobal(slot, "\"-\""));
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        world.Frames(1);  // the input manager's first frame
        Fresh(19, 0);     // the keyboard scheme again
        screen = world.Create("screen", 198, 0, 0);
        ASSERT_NE(screen, nullptr);
        names[screen] = "screen";
        // The page texts the instruction-text script fills (a recording stub here).
        for (int page = 0; page < 17; ++page) {
            ASSERT_TRUE(world.SetElement("screen", 50, page, "sprite " + std::to_string(300 + page)));
            ASSERT_TRUE(world.SetElement("screen", 143, page, "\"T" + std::to_string(kTitles[page]) + "\""));
        }
    }
    // A key pressed for one frame through the input manager; the delay is
    // cleared before each key as the steps between two presses would, and
    // the screen's step counts the delay a press sets down once in the
    // release frame.
    void Key(int key) {
        SetInt(Var(screen, 61), 0);
        world.Press(key);
        world.Frames(2);  // the second frame releases it
    }
    void OnPage(int page) {
        SetInt(Var(screen, 62), page);
        SetInt(Var(screen, 61), 0);
    }
    std::string Page() { return Show(screen, 62); }
};

TEST_F(KeyCapture, ItsCreate) {
    EXPECT_EQ(Show(screen, 62), "int 0");
    EXPECT_EQ(Show(screen, 43), "int 90");
    for (int slot : {266, 185, 297, 98, 67, 66, 393, 61}) EXPECT_EQ(Show(screen, slot), "int 0") << slot;
    EXPECT_EQ(N(screen, vrt::kVarImageSpeed), 0.2);
    // The control texts built for the input mode of the create.
    EXPECT_EQ(Show(screen, 175), world.ShowGlobal(19));
    Tmp label = Element(Var(screen, 143), 0u);
    EXPECT_EQ(TestWorld::Show(label), "string \"T1411\"");
    // Self at the view's middle, the ten streaks at 0.57 of its height.
    EXPECT_EQ(N(screen, vrt::kVarX), 640);
    EXPECT_EQ(N(screen, vrt::kVarY), 360);
    EXPECT_EQ(AlarmAt(screen, 0), 45);
    EXPECT_EQ(AlarmAt(screen, 1), 90);
    EXPECT_EQ(Number(G(46)), "10");
    const std::vector<Self> streaks = Of(61);
    ASSERT_EQ(streaks.size(), 10u);
    const double first = N(streaks[0], 64);
    for (size_t k = 0; k < streaks.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(N(streaks[k], vrt::kVarY), 720 * 0.57, 1e-9);
        EXPECT_NEAR(N(streaks[k], 64), first * std::pow(1.01, 45.0 * k), 1e-9 * N(streaks[k], 64));
    }
}

TEST_F(KeyCapture, PagesTurnAndWrap) {
    struct Case {
        int from, key, to;
    };
    const std::vector<Case> cases = {{0, 68, 1}, {5, 68, 6}, {16, 68, 0}, {16, 39, 0}, {5, 65, 4},
                                     {0, 65, 16}, {0, 37, 16}, {7, 37, 6}, {2, 39, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        OnPage(c.from);
        Key(c.key);
        EXPECT_EQ(Page(), "int " + std::to_string(c.to));
        EXPECT_EQ(Show(screen, vrt::kVarSpriteIndex), "sprite " + std::to_string(300 + c.to));
        EXPECT_EQ(Show(screen, 61), "int 2");  // 3, counted down once
    }
}

// Page 3 (text 1412) gets its object 66, page 5 (text 1414) its walker 7;
// the page left loses every demonstration instance.
TEST_F(KeyCapture, APageTurnPlacesItsDemonstration) {
    FramesKept({7});
    Put(29, 10, 10);
    Put(22, 10, 10);
    OnPage(2);
    Key(68);
    EXPECT_EQ(CountOf(29), 0);
    EXPECT_EQ(CountOf(22), 0);
    ASSERT_EQ(CountOf(66), 1);
    Self pointer = Of(66).front();
    EXPECT_EQ(N(pointer, vrt::kVarX), 672);
    EXPECT_EQ(N(pointer, vrt::kVarY), 360);
    EXPECT_EQ(N(pointer, vrt::kVarImageAngle), -90);
    EXPECT_EQ(Show(pointer, vrt::kVarVisible), "int 0");
    EXPECT_EQ(Show(pointer, 30), "int 0");
    Key(68);
    Key(68);  // to page 5
    EXPECT_EQ(CountOf(66), 0);
    ASSERT_EQ(CountOf(7), 1);
    Self walker = Of(7).front();
    EXPECT_EQ(N(walker, vrt::kVarX), 656);
    EXPECT_EQ(N(walker, vrt::kVarY), 376);
    EXPECT_EQ(N(walker, vrt::kVarImageIndex), 4);
    EXPECT_EQ(Show(walker, vrt::kVarVisible), "int 0");
}

TEST_F(KeyCapture, APageKeyIsRefused) {
    enum class Spoil { Capture, Pad, Delay, Leaving };
    struct Case {
        const char* name;
        Spoil spoil;
        bool clears;
    };
    for (const Case& c : {Case{"while a capture runs", Spoil::Capture, false}, Case{"on the pad", Spoil::Pad, false},
                          Case{"during the key delay", Spoil::Delay, false},
                          Case{"while leaving: only the demonstration goes", Spoil::Leaving, true}}) {
        SCOPED_TRACE(c.name);
        Clear({7});
        OnPage(5);
        SetInt(Var(screen, 297), c.spoil == Spoil::Capture ? 1 : 0);
        SetInt(Var(screen, 67), c.spoil == Spoil::Leaving ? 1 : 0);
        if (c.spoil == Spoil::Delay) SetInt(Var(screen, 61), 2);
        Fresh(19, c.spoil == Spoil::Pad ? 1 : 0);
        Put(7, 10, 10);
        // Fired straight at the handler: a key through the input manager sets global 19 to 0.
        ASSERT_TRUE(Fire(screen, kKeyPress, 68));
        EXPECT_EQ(Page(), "int 5");
        EXPECT_EQ(CountOf(7), c.clears ? 0 : 1);
    }
}

// Enter on page 0 starts a capture of four keys: the page keys, the arrows
// and Escape are captured as any other key, upper-case characters of their
// codes; the fourth writes the five bindings out.
TEST_F(KeyCapture, PageZeroCapturesFourKeys) {
    Key(13);
    EXPECT_EQ(Show(screen, 297), "int 1");
    EXPECT_EQ(Show(screen, 61), "int 9");  // 10, counted down once
    EXPECT_EQ(G(14), "string \"-\"");  // Enter is never captured itself
    struct Step {
        int key;
        int global;
        const char* stored;
    };
    const std::vector<Step> steps = {{65, 14, "A"}, {39, 16, "'"}, {27, 15, "\\x1b"}, {68, 17, "D"}};
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(world.ShowFile("keyboard.dat"), "none");
        Key(steps[k].key);
        EXPECT_EQ(Page(), "int 0");
        EXPECT_EQ(Show(screen, 185), "int 0");
        EXPECT_EQ(G(steps[k].global).substr(0, 7), "string ");
        EXPECT_EQ(Show(screen, 98), k + 1 < steps.size() ? "int " + std::to_string(k + 1) : "int 0");
    }
    EXPECT_EQ(G(14), "string \"A\"");
    EXPECT_EQ(G(16), "string \"'\"");
    EXPECT_EQ(G(17), "string \"D\"");
    EXPECT_EQ(Show(screen, 297), "int 0");
    EXPECT_EQ(world.ShowFile("keyboard.dat"), "\"A'\\x1bD-\"");
    // The capture over, 'D' turns the page again.
    Key(68);
    EXPECT_EQ(Page(), "int 1");
}

TEST_F(KeyCapture, PageSixteenCapturesOneKey) {
    OnPage(16);
    Key(13);
    EXPECT_EQ(Show(screen, 297), "int 1");
    Key(87);
    EXPECT_EQ(G(18), "string \"W\"");
    EXPECT_EQ(G(14), "string \"-\"");
    EXPECT_EQ(Show(screen, 297), "int 0");
    EXPECT_EQ(Show(screen, 98), "int 0");
    EXPECT_EQ(world.ShowFile("keyboard.dat"), "\"----W\"");
    // Enter on any other page starts nothing (the any-key press still sets its delay).
    OnPage(5);
    Key(13);
    EXPECT_EQ(Show(screen, 297), "int 0");
    EXPECT_EQ(Show(screen, 61), "int 2");
}

TEST_F(KeyCapture, EscapeLeaves) {
    struct Case {
        const char* name;
        int capture, pad;
        bool leaves;
    };
    for (const Case& c : {Case{"plain", 0, 0, true}, Case{"during a capture", 1, 0, false},
                          Case{"on the pad", 0, 1, false}}) {
        SCOPED_TRACE(c.name);
        SetInt(Var(screen, 185), 0);
        SetInt(Var(screen, 67), 0);
        SetInt(Var(screen, 297), c.capture);
        Fresh(19, c.pad);
        ASSERT_TRUE(Fire(screen, kKeyPress, 27));
        EXPECT_EQ(Show(screen, 185), c.leaves ? "int 1" : "int 0");
        EXPECT_EQ(Show(screen, 67), c.leaves ? "int 1" : "int 0");
    }
}

// The demonstration: on each of six pages the sprite switches by its test;
// one side places an instance (hidden, variable 30 := 0).
TEST_F(KeyCapture, TheDemonstrationCycle) {
    struct Case {
        int page, sprite, after;
        int placed;  // object placed, -1 none
        double dx, dy;
        int frame;
        double speed, direction;
    };
    const std::vector<Case> cases = {
        {5, 1, 19, -1, 0, 0, 0, 0, 0},     {5, 19, 1, 7, 16, 16, 4, 0, 0},
        {3, 1, 439, -1, 0, 0, 0, 0, 0},    {3, 439, 1, -1, 0, 0, 0, 0, 0},
        {8, 109, 1, 29, 16, 0, 5, 9, 0},   {8, 1, 109, -1, 0, 0, 0, 0, 0},
        {12, 100, 330, -1, 0, 0, 0, 0, 0}, {12, 1, 100, 22, 0, 0, 0, 0, 0},
        {9, 19, 1, 29, 0, 0, 4, 2, 290},   {9, 1, 19, -1, 0, 0, 0, 0, 0},
        {10, 1, 145, -1, 0, 0, 0, 0, 0},   {10, 145, 1, 22, 0, 0, 0, 0, 0},
        {0, 1, 1, -1, 0, 0, 0, 0, 0},
    };
    FramesKept({7, 29});
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " sprite " + std::to_string(c.sprite));
        Clear({7, 29, 22, 66});
        for (int object : {7, 29, 22}) Put(object, 5, 5);
        OnPage(c.page);
        SetSprite(screen, c.sprite);
        SetInt(Var(screen, vrt::kVarImageIndex), 3);
        Object198_Alarm1(screen, nullptr);
        EXPECT_EQ(Show(screen, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.after));
        EXPECT_EQ(AlarmAt(screen, 1), 90);
        for (int object : {7, 29, 22}) EXPECT_EQ(CountOf(object), object == c.placed ? 1 : 0) << object;
        EXPECT_EQ(CountOf(66), 0);  // never made by the alarm
        if (c.placed < 0) continue;
        Self made = Of(c.placed).front();
        EXPECT_EQ(N(made, vrt::kVarX), 640 + c.dx);
        EXPECT_EQ(N(made, vrt::kVarY), 360 + c.dy);
        EXPECT_EQ(Show(made, vrt::kVarVisible), "int 0");
        EXPECT_EQ(Number(Show(made, 30)), "0");
        if (c.placed == 22) continue;
        EXPECT_EQ(N(made, vrt::kVarImageIndex), c.frame);
        EXPECT_EQ(N(made, vrt::kVarSpeed), c.speed);
        if (c.page == 9) {
            EXPECT_EQ(Angle(made, vrt::kVarDirection), c.direction);
            EXPECT_EQ(Show(made, 49), "int 0");
        }
    }
}

// Page 3 switches the sprites of the object-66 instances; self's frame goes
// to 0 only on the sprite-439 side.
TEST_F(KeyCapture, TheDemonstrationOfPageThreeSwitchesItsPointers) {
    OnPage(3);
    Self a = Put(66, 10, 10), b = Put(66, 20, 10);
    SetSprite(screen, 1);
    SetInt(Var(screen, vrt::kVarImageIndex), 3);
    Object198_Alarm1(screen, nullptr);
    EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 182");
    EXPECT_EQ(Show(b, vrt::kVarSpriteIndex), "sprite 182");
    EXPECT_EQ(N(screen, vrt::kVarImageIndex), 0);
    SetInt(Var(screen, vrt::kVarImageIndex), 3);
    Object198_Alarm1(screen, nullptr);
    EXPECT_EQ(Show(screen, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 180");
    EXPECT_EQ(N(screen, vrt::kVarImageIndex), 3);
}

TEST_F(KeyCapture, StreaksAndTheMarkerFile) {
    const int streaks = CountOf(61);
    Object198_Alarm0(screen, nullptr);
    EXPECT_EQ(CountOf(61), streaks + 1);
    EXPECT_EQ(AlarmAt(screen, 0), 45);
    // The marker is emptied whatever it held.
    {
        Tmp old = Undefined();  // the value owns the file handle, as a game variable does
        old->AssignFile(vrt::Builtin_file_text_open_write(U"open_options"));
        vrt::Builtin_file_text_write_string(old->GetFile(), U"stale");
        vrt::Builtin_file_text_close(old->GetFile());
    }
    ASSERT_EQ(world.ShowFile("open_options"), "\"stale\"");
    Object198_RoomEnd(screen, nullptr);
    EXPECT_EQ(world.ShowFile("open_options"), "\"\"");
}

}  // namespace
}  // namespace vgame_test
