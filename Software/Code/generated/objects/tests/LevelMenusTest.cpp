// The menus around a level: the dialogue text box, the level select, the
// pause menu and the mask selection, driven through their handlers and the
// runtime's event lookup.
#include <cmath>

#include "LevelFlowWorld.h"
#include "vrt/Simulation.h"

namespace vgame::handlers {
// These handlers are declared by hand so that the tests can call them directly, with the instance
// as both self and other. That skips the event lookup which Fire and world.Press go through.
// Parameter types that differ from the definitions leave the calls unresolved at link time.
void Object68_Mouse51(Self self, Self other);
void Object68_Mouse53(Self self, Self other);
void Object68_Mouse57(Self self, Self other);
void Object176_Alarm0(Self self, Self other);
void Object176_Mouse53(Self self, Self other);
void Object137_Create(Self self, Self other);
void Object137_Alarm0(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// ---------------------------------------------------------------- text box

class TextBox : public LevelFlowWorld {
protected:
    // A box of `lastPage` + 1 pages whose speaker sprite is `sprite`, with
    // two object-66 speakers whose flag is up.
    Self Box(int lastPage, int sprite) {
        // The counter goes up before the name is built, so the first box is "box1" and the
        // SetVariable call below finds the same instance by that name. A test that makes several
        // boxes gets a new name for each.
        Self box = Make("box" + std::to_string(++made), 68);
        SetInt(Var(box, 73), lastPage);
        // The sprite goes in as the text "sprite N" and not through SetInt, so the slot holds a
        // sprite reference rather than a plain integer.
        world.SetVariable("box" + std::to_string(made), 50, "sprite " + std::to_string(sprite));
        // The flags are raised again with each box, since an earlier case of the same test may
        // have closed its box and cleared them.
        for (Self speaker : {first, second}) SetInt(Var(speaker, 85), 1);
        return box;
    }
    void SetUp() override {
        // The base set-up comes first: it prepares the world the speakers are made in and puts
        // global 19 at 0, the keyboard scheme. The two speakers are kept apart because the
        // left-press test expects the flag of `first` to drop and that of `second` to stay up.
        LevelFlowWorld::SetUp();
        first = Make("speaker1", 66);
        second = Make("speaker2", 66);
    }
    // A closed box is a box whose instance is gone, so openness is read as a count of object 68. A
    // box left over from an earlier case would also make this true, which is why the hold test
    // destroys the one that stays open.
    bool Open() { return Instances(68) > 0; }
    int made = 0;
    Self first = nullptr, second = nullptr;
};

// Slot 13 is the cooldown before a left press counts, slot 98 the current page and slot 218 the
// number of steps the right button has been held. The tests below drive them.
TEST_F(TextBox, CreateValues) {
    Self box = Make("fresh", 68);
    EXPECT_EQ(Show(box, 13), "int 10");
    EXPECT_EQ(Show(box, 98), "int 0");
    EXPECT_EQ(Show(box, 218), "int 0");
    EXPECT_EQ(Var(box, 248).ToReal(), 0.15);
    EXPECT_EQ(Show(box, 153), "undefined");  // keyboard scheme: no pad latch
    // The scheme has to change before the second box is made, because slot 153 is settled in the
    // create.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    EXPECT_EQ(Show(Make("padbox", 68), 153), "int 1");
}

TEST_F(TextBox, RightButtonHeldClosesOnThe31stStep) {
    struct Case {
        const char* name;
        int held;
        int releaseAfter;  // a release after this many held steps, or -1
        bool open;
        const char* count;
    };
    // The limit is strict: a count of 30 keeps the box and the next step closes it. In the third
    // case the release at step 20 puts the count back to 0, so steps 21 to 50 bring it to 30 and
    // not to 50. The count is left empty where no box remains to read it from.
    const Case cases[] = {
        {"30 steps: still open at 30", 30, -1, true, "int 30"},
        {"31 steps: closed", 31, -1, false, ""},
        {"released at 20, then 30 more", 50, 20, true, "int 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sprite 172 is the speaker whose box lowers the flags on closing. With sprite 5, in
        // OnePageAndOtherSpeakers, the flag stays up.
        Self box = Box(2, 172);
        for (int step = 1; step <= c.held; ++step) {
            // The closing case stops at its 31st call, so the handler is not called again with a
            // box that has already closed.
            Object68_Mouse51(box, box);
            if (step == c.releaseAfter) {
                Object68_Mouse57(box, box);
                EXPECT_EQ(Show(box, 218), "int 0");
            }
        }
        EXPECT_EQ(Open(), c.open);
        if (c.open) {
            EXPECT_EQ(Show(box, 218), c.count);
            Destroy(box);
            Instances(68);
        } else {
            // Closing by holding clears the flag of every speaker.
            EXPECT_EQ(Show(first, 85), "int 0");
            EXPECT_EQ(Show(second, 85), "int 0");
        }
    }
}

TEST_F(TextBox, LeftPressTurnsPagesAndClosesOnTheLast) {
    Self box = Box(1, 172);
    Object68_Mouse53(box, box);  // within the 10 steps after creation
    EXPECT_EQ(Show(box, 98), "int 0");
    // No frames run in this test, so nothing counts the cooldown down. Writing 0 stands for the
    // ten steps having passed.
    SetInt(Var(box, 13), 0);
    Object68_Mouse53(box, box);
    EXPECT_EQ(Show(box, 98), "int 1");
    EXPECT_EQ(Show(box, 13), "int 10");
    // The box is already on its last page, so without the cooldown that the page turn armed this
    // press would close it.
    Object68_Mouse53(box, box);  // again within the cooldown
    EXPECT_TRUE(Open());
    SetInt(Var(box, 13), 0);
    Object68_Mouse53(box, box);  // the last page: closed
    EXPECT_FALSE(Open());
    // Only the first speaker's flag is cleared by the left press.
    EXPECT_EQ(Show(first, 85), "int 0");
    EXPECT_EQ(Show(second, 85), "int 1");
}

TEST_F(TextBox, OnePageAndOtherSpeakers) {
    Self box = Box(0, 5);  // another speaker sprite: no flag changes
    SetInt(Var(box, 13), 0);
    // Page 0 is already the last page, so the first accepted press closes the box without turning
    // anything.
    Object68_Mouse53(box, box);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Show(first, 85), "int 1");
}

TEST_F(TextBox, PadSchemeIgnoresTheMouse) {
    Self box = Box(0, 172);
    SetInt(Var(box, 13), 0);
    // The scheme changes after the box was made under the keyboard scheme, so what is tested is
    // that the handlers look at global 19 when they run, not at what the create saw.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    // Forty steps are well past the 31 that close a box under the keyboard scheme, so a box still
    // open shows that the steps were not counted.
    for (int step = 0; step < 40; ++step) Object68_Mouse51(box, box);
    Object68_Mouse53(box, box);
    // A non-zero count is planted so that a release which wrongly acted would show as 0.
    SetInt(Var(box, 218), 7);
    Object68_Mouse57(box, box);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Show(box, 218), "int 7");
    EXPECT_EQ(Show(first, 85), "int 1");
}

// ------------------------------------------------------------ level select

class LevelSelect : public LevelFlowWorld {
protected:
    void Unlock(std::initializer_list<int> entries) {
        // The flags keep what the previous case left in them, so the whole table is zeroed before
        // the listed entries are raised. Whatever is written here, entries 20 and 21 read 1 once a
        // menu has been created.
        for (uint32_t e = 0; e < 22; ++e) SetGElem(197, e, 0);
        for (int e : entries) SetGElem(197, static_cast<uint32_t>(e), 1);
    }
    // The position passed here does not last, as the create centres the menu by the view. Name()
    // and Key() address the menu made last, because they follow the counter raised here.
    Self Menu() { return Make("menu" + std::to_string(++made), 176, 0, 0); }
    std::string Name() { return "menu" + std::to_string(made); }
    // A letter key of the menu, through the runtime's event lookup.
    void Key(int key) { Fire(Name(), kKeyPress, key); }
    int made = 0;
};

TEST_F(LevelSelect, LocksAndTheStartingCursor) {
    struct Case {
        const char* name;
        std::vector<int> unlocked;
        int cursor;
        const char* preview;
    };
    std::vector<int> all;
    // The list stops at 19 because the create opens entries 20 and 21 by itself; these twenty are
    // the ones that can be locked.
    for (int e = 0; e < 20; ++e) all.push_back(e);
    // The second case leaves a gap at 6 and still expects the cursor on 7, so the search does not
    // stop at the first locked entry, which would give 5. With 0 to 19 open the cursor goes to 0
    // and not to 19.
    const std::vector<Case> cases = {
        {"nothing unlocked", {}, 0, "sprite 362"},
        {"0-5 and 7", {0, 1, 2, 3, 4, 5, 7}, 7, "sprite 356"},
        {"0-19", all, 0, "sprite 362"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlock takes an initializer list, which cannot be built from a vector at run time, so it
        // only clears here and the loop below raises the flags.
        Unlock({});
        for (int e : c.unlocked) SetGElem(197, static_cast<uint32_t>(e), 1);
        Self menu = Menu();
        EXPECT_EQ(Show(menu, 62), "int " + std::to_string(c.cursor));
        EXPECT_EQ(Show(menu, vrt::kVarSpriteIndex), c.preview);
        for (uint32_t e = 0; e < 22; ++e) {
            // A locked entry shows T1314 in place of its own title. In the second case entry 6
            // reads T1314, entry 7 reads T1277 and entry 20 reads T1290. The text in slot 219 is
            // T1292 + e whether the entry is locked or not.
            const bool locked = e < 20 && std::find(c.unlocked.begin(), c.unlocked.end(), int(e)) == c.unlocked.end();
            EXPECT_EQ(Elem(Name(), 100, e), "string \"T" + std::to_string(locked ? 1314 : 1270 + e) + "\"") << e;
            EXPECT_EQ(Elem(Name(), 219, e), "string \"T" + std::to_string(1292 + e) + "\"") << e;
        }
        // Entries 20 and 21 are always open.
        EXPECT_EQ(GElem(197, 20), "int 1");
        EXPECT_EQ(GElem(197, 21), "int 1");
    }
}

TEST_F(LevelSelect, HighestReachableEntry) {
    struct Case {
        const char* name;
        int fifteenth;
        bool exposed;
        const char* highest;
    };
    // Entry 15 is the gate to the last ones. While it is locked the highest entry is 15 even with
    // the file present; once open it is 20, and the file adds one more, 21.
    const Case cases[] = {
        {"entry 15 open, no file", 1, false, "int 20"},
        {"entry 15 open, file", 1, true, "int 21"},
        {"entry 15 locked, file", 0, true, "int 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unlock({});
        SetGElem(197, 15, c.fifteenth);
        // Each case settles the file both ways, written or removed, because one left in the store
        // by an earlier case would raise the result from 20 to 21. This has to happen before the
        // menu is made, as its create works out the limit.
        if (c.exposed) PutFile("exposed.lvl");
        else if (vrt::Builtin_file_exists(U"\\exposed.lvl")) vrt::Builtin_file_delete(U"\\exposed.lvl");
        // Slot 197 of the menu is the highest entry the cursor can reach. It is not global 197,
        // which holds the open flags.
        EXPECT_EQ(Show(Menu(), 197), c.highest);
    }
}

TEST_F(LevelSelect, CreateLeavesTheMenuOnPageZeroWithTenPulses) {
    Unlock({0});
    Self menu = Menu();
    // Among these are the page (63), the mode (273), the leaving flag (67) and the repeat guard
    // (61), which the tests below change one at a time.
    for (int slot : {63, 273, 67, 185, 66, 61, 74, 266}) EXPECT_EQ(Show(menu, slot), "int 0") << slot;
    EXPECT_EQ(Show(menu, 168), "int 1");
    // 16 is the middle of the values that PreviewLayers steps through, 8, 16 and 24.
    EXPECT_EQ(Show(menu, 204), "int 16");
    EXPECT_EQ(Show(menu, 339), "int 1");
    EXPECT_EQ(Show(menu, 43), "int 90");
    EXPECT_EQ(Alarm0(menu), "int 45");
    EXPECT_EQ(Show(menu, 46), "int 20");
    EXPECT_EQ(G(46), "int 10");
    EXPECT_DOUBLE_EQ(X(menu), View0Of(vrt::Builtins().view_wview) / 2);
    EXPECT_DOUBLE_EQ(Y(menu), View0Of(vrt::Builtins().view_hview) * 0.53);
    // Pulse k starts as if 45 k steps old: 10 x 1.01^(45 k).
    const std::vector<Self> pulses = All(Object<61>());
    // An assertion that stops the test, because the checks below index the list up to 9.
    ASSERT_EQ(pulses.size(), 10u);
    // Pulse 1 gives 10 x 1.01^45 = 15.6 and pulse 9 gives 10 x 1.01^405 = 562.5. The figures are
    // rounded to one decimal, hence the tolerance of 0.1. The comparison by index relies on the
    // list being in order of creation.
    const double expected[10] = {10, 15.6, 24.5, 38.3, 60.0, 93.8, 146.8, 229.7, 359.5, 562.5};
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(Var(pulses[k], 64).ToReal(), expected[k], 0.1) << k;
        EXPECT_EQ(X(pulses[k]), X(menu));
    }
    EXPECT_GT(Var(pulses[8], 64).ToReal(), 240);
    EXPECT_LT(Var(pulses[7], 64).ToReal(), 240);
    EXPECT_EQ(Show(menu, 42), "int " + std::to_string(pulses[9]->GetId()));  // the id of the last pulse
    // The emitter adds one pulse and re-arms.
    Object176_Alarm0(menu, menu);
    EXPECT_EQ(Count(Object<61>()), 11);
    // 45 steps is also the age difference between the first ten pulses, so the alarm carries on
    // the spacing that the create laid out.
    EXPECT_EQ(Alarm0(menu), "int 45");
}

TEST_F(LevelSelect, LettersMoveThroughEveryEntryAndWrap) {
    Unlock({0});
    Self menu = Menu();
    // This is the entry the cursor wraps to. Had the limit been another one, the moves below would
    // fail for a reason that has nothing to do with the keys.
    ASSERT_EQ(Show(menu, 197), "int 15");
    Key(65);  // 'A' on entry 0
    // Only entry 0 was unlocked besides the two that the create opens, yet the cursor lands on 15:
    // locked entries can be visited, and the lock matters at the confirm.
    EXPECT_EQ(Show(menu, 62), "int 15");
    EXPECT_EQ(Show(menu, 266), "int 180");
    EXPECT_EQ(Show(menu, vrt::kVarSpriteIndex), "sprite 1341");
    EXPECT_EQ(Played(75), 1);
    // A move sets the guard to 3, and letters are ignored until it is back at 0. No frames run
    // here, so the test clears it by hand before the next move.
    EXPECT_EQ(Show(menu, 61), "int 3");
    Key(68);  // the repeat guard holds
    EXPECT_EQ(Show(menu, 62), "int 15");
    SetInt(Var(menu, 61), 0);
    Key(68);  // 'D' on entry 15: back to 0
    EXPECT_EQ(Show(menu, 62), "int 0");
    EXPECT_EQ(Played(74), 1);
    // The arrows perform the letters: left is 'A'.
    SetInt(Var(menu, 61), 0);
    Key(37);
    EXPECT_EQ(Show(menu, 62), "int 15");
}

TEST_F(LevelSelect, TwoPressesInOneStepActOnce) {
    Unlock({0});
    Self menu = Menu();
    world.Press(68);
    world.Press(39);
    world.Frames(1);
    // D and the right arrow both mean one entry forward. The guard set by the first drops the
    // second; without it the cursor would be on 2.
    EXPECT_EQ(Show(menu, 62), "int 1");
}

TEST_F(LevelSelect, PreviewLayers) {
    ASSERT_TRUE(world.DefineSprite(1341, 16, 16, 20));
    struct Case {
        int key, before;
        const char* after;
    };
    // S (83) lowers the layer by 8 and W (87) raises it by 8. With the sprite of twenty frames, S
    // leaves 8 where it is and W leaves 24 where it is.
    const Case cases[] = {{83, 8, "int 8"}, {83, 16, "int 8"}, {87, 16, "int 24"}, {87, 24, "int 24"}};
    Unlock({0});
    Self menu = Menu();
    // This is set after the create, which picks sprite 362 for cursor 0, so that the keys work on
    // the sprite whose frame count the test has defined.
    world.SetVariable(Name(), vrt::kVarSpriteIndex, "sprite 1341");
    for (const Case& c : cases) {
        SetInt(Var(menu, 61), 0);
        SetInt(Var(menu, 204), c.before);
        Key(c.key);
        EXPECT_EQ(Show(menu, 204), c.after) << c.key << " from " << c.before;
    }
}

TEST_F(LevelSelect, PageOneTogglesTheModeAndEscapeGoesBack) {
    Unlock({0});
    Self menu = Menu();
    // The page is set directly instead of through a confirm, so that no sound or guard from the
    // confirm mixes with the checks.
    SetInt(Var(menu, 63), 1);
    Key(68);
    EXPECT_EQ(Show(menu, 273), "int 1");
    EXPECT_EQ(Show(menu, 62), "int 0");  // no move on page 1
    SetInt(Var(menu, 61), 0);
    Key(65);
    EXPECT_EQ(Show(menu, 273), "int 0");
    // Sounds 74 and 75 belong to cursor moves, so a sum of 0 shows that changing the mode did not
    // pass through a move.
    EXPECT_EQ(Played(74) + Played(75), 0);
    Key(27);
    EXPECT_EQ(Show(menu, 63), "int 0");
    EXPECT_EQ(Show(menu, 67), "int 0");
    // Escape goes back one level at a time: from page 1 to page 0 with the leaving flag still 0,
    // and then from page 0 out of the menu, which raises slots 67 and 185.
    Key(27);
    EXPECT_EQ(Show(menu, 185), "int 1");
    EXPECT_EQ(Show(menu, 67), "int 1");
}

TEST_F(LevelSelect, DeadLettersWhileLeavingOrOnThePad) {
    Unlock({0});
    Self menu = Menu();
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    for (int key : {65, 68, 83, 87, 37, 38, 39, 40}) Key(key);
    EXPECT_EQ(Show(menu, 62), "int 0");
    EXPECT_EQ(Show(menu, 204), "int 16");
    // The guard is still 0, so the eight presses were dropped before they could arm it, and no key
    // was refused merely because the one before it had set the guard.
    EXPECT_EQ(Show(menu, 61), "int 0");
    Key(13);  // Return still confirms
    EXPECT_EQ(Show(menu, 63), "int 1");
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    SetInt(Var(menu, 67), 1);
    Key(65);
    EXPECT_EQ(Show(menu, 62), "int 0");
    Key(27);  // Escape acts: back to page 0
    EXPECT_EQ(Show(menu, 63), "int 0");
}

// After controller use the first keyboard press reaches the menu before the
// input manager switches global 19, so only the second acts.
TEST_F(LevelSelect, FirstKeyAfterThePadIsIgnored) {
    Unlock({0});
    Self menu = Menu();
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    world.Press(68);
    world.Frames(1);
    // Both checks look at the same frame: the press did not move the cursor, but it was enough to
    // switch the scheme back to the keyboard.
    EXPECT_EQ(Show(menu, 62), "int 0");
    EXPECT_EQ(G(19), "int 0");
    world.Frames(1);
    world.Press(68);
    world.Frames(1);
    EXPECT_EQ(Show(menu, 62), "int 1");
}

TEST_F(LevelSelect, ConfirmOpensPageOneThenStartsOnlyOpenEntries) {
    Unlock({0});
    Self menu = Menu();
    // Global 574 is kept as text so that the end of the test can show that a refused confirm left
    // the chosen room alone.
    const std::string level = G(574);
    SetInt(Var(menu, 62), 3);  // locked
    Object176_Mouse53(menu, menu);
    // The first confirm opens page 1 even though entry 3 is locked. The lock is looked at by the
    // second one, which plays sound 78 and does not leave.
    EXPECT_EQ(Show(menu, 63), "int 1");
    EXPECT_EQ(Played(76), 1);
    Object176_Mouse53(menu, menu);
    EXPECT_EQ(Played(78), 1);
    EXPECT_EQ(Show(menu, 67), "int 0");
    EXPECT_EQ(G(574), level);
}

TEST_F(LevelSelect, StartsByEntryAndMode) {
    struct Case {
        int entry, mode;
        const char *level, *second, *music, *direct, *playMusic;
    };
    // In the mode 0 rows slot 486 stays undefined; in mode 1 it names a room, which is not tied to
    // one of the two globals: entry 12 takes the second room (116) and entry 15 the first (18).
    // The mode can also change the first room, as entry 13 shows with 113 and 109. Entry 16 in
    // mode 1 is the row where slot 168 drops to 0.
    const Case cases[] = {
        {0, 0, "room 12", "room 14", "\\Track03.mp3", "undefined", "int 1"},
        {13, 0, "room 113", "room 52", "\\Track08.mp3", "undefined", "int 1"},
        {16, 0, "room 146", "room 3", "\\Track11.mp3", "undefined", "int 1"},
        {0, 1, "room 12", "room 12", "\\Track13.mp3", "room 12", "int 1"},
        {12, 1, "room 111", "room 116", "\\Track02.mp3", "room 116", "int 1"},
        {13, 1, "room 109", "room 109", "\\Track13.mp3", "room 109", "int 1"},
        {15, 1, "room 18", "room 123", "\\Track10.mp3", "room 18", "int 1"},
        {16, 1, "room 146", "room 151", "\\Track11.mp3", "room 151", "int 0"},
        {19, 1, "room 134", "room 134", "\\Track14.mp3", "room 134", "int 1"},
    };
    std::vector<int> all;
    for (int e = 0; e < 22; ++e) all.push_back(e);
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + " mode " + std::to_string(c.mode));
        Unlock({});
        // Each entry is opened so that the confirm gets past the lock, whichever row is being run.
        for (uint32_t e = 0; e < 22; ++e) SetGElem(197, e, 1);
        Self menu = Menu();
        // With page 1 already set, the first confirm starts the entry instead of opening the page.
        SetInt(Var(menu, 63), 1);
        SetInt(Var(menu, 62), c.entry);
        SetInt(Var(menu, 273), c.mode);
        // The number of plays grows over the cases, so each one is measured from its own starting
        // count.
        const long before = Played(76);
        Object176_Mouse53(menu, menu);
        EXPECT_EQ(Show(menu, 67), "int 1");
        EXPECT_EQ(Played(76), before + 1);
        EXPECT_EQ(G(574), c.level);
        EXPECT_EQ(G(94), c.second);
        // The two texts come from the menu's two tables: for entry 13, global 577 gets T1305 and
        // global 100 gets T1283.
        EXPECT_EQ(G(577), "string \"T" + std::to_string(1292 + c.entry) + "\"");
        EXPECT_EQ(G(100), "string \"T" + std::to_string(1270 + c.entry) + "\"");
        EXPECT_EQ(Show(menu, 114), std::string("string \"") + c.music + "\"");
        EXPECT_EQ(Show(menu, 486), c.direct);
        EXPECT_EQ(Show(menu, 168), c.playMusic);
        // A press after leaving stores the same again and plays 76 again.
        Object176_Mouse53(menu, menu);
        EXPECT_EQ(Played(76), before + 2);
        EXPECT_EQ(G(574), c.level);
        Destroy(menu);
    }
}

// -------------------------------------------------------------- pause menu

class PauseMenu : public LevelFlowWorld {
protected:
    void SetUp() override {
        LevelFlowWorld::SetUp();
        // The create looks through these 16 flags. With none of them at 1 it sets slot 56, and
        // that makes the cursor skip entry 1.
        for (uint32_t i = 0; i < 16; ++i) SetGElem(123, i, 0);
        ASSERT_TRUE(world.SetGlobal(618, "room 12"));
        ASSERT_TRUE(world.SetGlobal(622, "0"));
    }
    Self Menu() { return Make("pause", 171); }
};

TEST_F(PauseMenu, CreateValues) {
    Self menu = Menu();
    EXPECT_EQ(Show(menu, 56), "int 1");  // no element of global 123 is 1
    // Its count of 16 entries in variable 46, then the achievements file's
    // writer counts there too (21 entries on its last line).
    EXPECT_EQ(Show(menu, 46), "int 21");
    for (uint32_t i = 0; i < 4; ++i) {
        // The four captions are not consecutive numbers, since T1882 stands between T1515 and
        // T1516, so they are listed instead of computed.
        const int ids[] = {1514, 1515, 1882, 1516};
        EXPECT_EQ(Elem("pause", 368, i), "string \"T" + std::to_string(ids[i]) + "\"");
    }
    EXPECT_EQ(Show(menu, 79), "int 1");
    EXPECT_EQ(Show(menu, 66), "int 180");
    EXPECT_EQ(Show(menu, 563), "int 1");
    // This is 4/9 written out to the precision of a double, as the comparison is exact.
    EXPECT_EQ(Var(menu, 409).ToReal(), 0.4444444444444444);
    EXPECT_NE(world.ShowFile("achievements.dat"), "none");  // the flags saved
    Destroy(menu);
    // The last of the 16 flags is the one raised, so a scan that stopped early would miss it. The
    // menu has to be made again because slot 56 is decided in the create.
    SetGElem(123, 15, 1);
    EXPECT_EQ(Show(Make("pause2", 171), 56), "int 0");
}

TEST_F(PauseMenu, CursorKeysWithTheRepeatGuard) {
    Self menu = Menu();
    Fire("pause", kKeyPress, 83);  // S: entry 1 skipped (variable 56 is 1)
    EXPECT_EQ(Show(menu, 62), "int 2");
    EXPECT_EQ(Show(menu, 61), "int 3");
    Fire("pause", kKeyPress, 40);  // Down is S, within the guard
    EXPECT_EQ(Show(menu, 62), "int 2");
    SetInt(Var(menu, 61), 0);
    Fire("pause", kKeyPress, 38);  // Up is W
    EXPECT_EQ(Show(menu, 62), "int 0");
    // The two moves sounded and the press within the guard was silent. W from 2 skipped entry 1
    // just as S did.
    EXPECT_EQ(Played(74), 2);
    // With the pad scheme W and S still move.
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    SetInt(Var(menu, 61), 0);
    Fire("pause", kKeyPress, 87);
    // W on entry 0 wraps to 3, the last of the four. Unlike the level select, this menu keeps its
    // letter keys under the pad scheme.
    EXPECT_EQ(Show(menu, 62), "int 3");
    // Once quitting, nothing moves.
    SetInt(Var(menu, 61), 0);
    SetInt(Var(menu, 67), 1);
    Fire("pause", kKeyPress, 83);
    EXPECT_EQ(Show(menu, 62), "int 3");
}

TEST_F(PauseMenu, ConfirmAndEscapeGuards) {
    struct Case {
        const char* name;
        int pad, lock, opening;
        const char *resume, *state;
        bool confirms;
    };
    // Escape resumes (global 622 becomes 1) in the first two cases, but slot 79 drops to 0 only
    // where the opening is over. The pad scheme and the lock each stop both. The lock also
    // silences the confirm, although `confirms` is true in that row.
    const Case cases[] = {
        {"opening not over", 0, 0, 0, "int 1", "int 1", true},
        {"open", 0, 0, 1, "int 1", "int 0", true},
        {"pad scheme", 1, 0, 1, "int 0", "int 1", false},
        {"locked after entry 1", 0, 1, 1, "int 0", "int 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the pad scheme on, so each menu is created under the
        // keyboard scheme and the case's own values are written afterwards, where the create
        // cannot overwrite them.
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        Self menu = Menu();
        SetInt(Var(menu, 63), c.lock);
        SetInt(Var(menu, 257), c.opening);
        SetInt(Global(622), 0);
        SetInt(Global(19), c.pad);
        Fire("pause", kKeyPress, 27);
        EXPECT_EQ(G(622), c.resume);
        EXPECT_EQ(Show(menu, 79), c.state);
        // Enter, Space and the click reach the confirm script only off the pad.
        // The confirm sounds 76 each time, unless its lock (variable 63) is set.
        const size_t before = world.SoundCalls().size();
        for (int key : {13, 32}) Fire("pause", kKeyPress, key);
        Fire("pause", kMouse, 53);
        int confirms = 0;
        // The list of sounds keeps growing, so only entries added since `before` are looked at;
        // each match adds 1.
        for (size_t i = before; i < world.SoundCalls().size(); ++i) confirms += world.SoundCalls()[i] == "play 76";
        EXPECT_EQ(confirms, c.confirms && c.lock == 0 ? 3 : 0);
        Destroy(menu);
        Instances(171);
    }
}

// ---------------------------------------------------------- mask selection

class MaskSelection : public LevelFlowWorld {
protected:
    void SetUp() override {
        LevelFlowWorld::SetUp();
        // The frame count of the menu's sprite gives the number of selectable masks, so this
        // five-frame sprite makes masks 0 to 4 selectable.
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 5));
        ASSERT_TRUE(world.SetGlobal(627, "0"));
        for (uint32_t i = 0; i < 27; ++i) SetGElem(147, i, 1);
    }
    Self Menu() {
        Self menu = Make("masks", 137);
        return menu;
    }
};

TEST_F(MaskSelection, CreateTablesLocksAndTheHighlight) {
    SetGElem(147, 1, 0);
    SetGElem(147, 5, 0);  // one past the selectable entries, still marked
    // The kit's object 137 has no sprite: the menu made, its sprite of five
    // frames given, then its create run as the game runs it.
    Self menu = Menu();
    world.SetVariable("masks", vrt::kVarSpriteIndex, "sprite 1");
    // Global 58 carries the highlight into the create: the 1 set here ends up in slot 62, and the
    // global reads 0 afterwards.
    ASSERT_TRUE(world.SetGlobal(58, "1"));
    Object137_Create(menu, menu);
    EXPECT_EQ(Show(menu, 147), "int 5");
    EXPECT_EQ(Show(menu, 62), "int 1");  // the locked mask stays highlighted
    EXPECT_EQ(G(58), "int 0");
    // The marking runs one entry past the selectable ones, 0 to 5 for five masks, and leaves its
    // counter at 6. That is why the locked entry 5 gets T1269 as well.
    EXPECT_EQ(Show(menu, 46), "int 6");
    EXPECT_EQ(Elem("masks", 144, 0), "string \"T1217\"");
    EXPECT_EQ(Elem("masks", 144, 1), "string \"T1269\"");
    EXPECT_EQ(Elem("masks", 144, 5), "string \"T1269\"");
    // The texts of entry 26 leave the run: after T1268 the next number, T1269, is already the mark
    // of a locked mask, so this entry uses T1883 and T1884.
    EXPECT_EQ(Elem("masks", 144, 26), "string \"T1883\"");
    EXPECT_EQ(Elem("masks", 191, 25), "string \"T1268\"");
    EXPECT_EQ(Elem("masks", 191, 26), "string \"T1884\"");
    EXPECT_EQ(G(656), "int 1");
    EXPECT_EQ(G(648), "int 1");
    EXPECT_EQ(G(691), "int 0");
    EXPECT_EQ(G(618), "room 12");
    EXPECT_EQ(Alarm0(menu), "int 1");
    EXPECT_DOUBLE_EQ(Var(menu, 321).ToReal(), 720 + 40);
    // With global 627 the last entry is not selectable, yet still marked.
    ASSERT_TRUE(world.SetGlobal(627, "1"));
    // The create runs a second time on the same instance, which keeps its five-frame sprite.
    // Global 627 takes one mask off, so 5 becomes 4 and the marking counter ends at 5.
    Object137_Create(menu, menu);
    EXPECT_EQ(Show(menu, 147), "int 4");
    EXPECT_EQ(Show(menu, 46), "int 5");
}

TEST_F(MaskSelection, ViewTiltsTowardsTheRoomCentre) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double w = View0Of(g.view_wview), h = View0Of(g.view_hview);
    {
        // The values 3, 4 and 5 are recognisable, so a view the create leaves alone can be told
        // from one it has computed.
        Tmp x = View0(g.view_xview), y = View0(g.view_yview), a = View0(g.view_angle);
        SetReal(x, 3);
        SetReal(y, 4);
        SetReal(a, 5);
    }
    Menu();  // no player: the view stays
    EXPECT_EQ(View0Of(g.view_xview), 3);
    EXPECT_EQ(View0Of(g.view_angle), 5);
    // A player 100 right of and 100 above the centre of the 1280 x 720 room.
    Self player = Make("player", 0, 740, 260);
    // A second menu is needed because the view is set in the create, and the first one ran while
    // there was no player.
    Make("masks2", 137);
    EXPECT_NEAR(Var(player, 59).ToReal(), std::sqrt(20000.0), 1e-9);
    EXPECT_NEAR(Var(player, 60).ToReal(), 45, 1e-9);
    // The centre of the view lands on (720, 280), which is 20 nearer to the room's centre (640,
    // 360) than the player on both axes. The tilt is the distance, 141.4, times 0.00625, about
    // 0.88 degrees, with a negative sign.
    EXPECT_NEAR(View0Of(g.view_xview), 740 - 20 - w * 0.5, 1e-9);
    EXPECT_NEAR(View0Of(g.view_yview), 260 + 20 - h * 0.5, 1e-9);
    EXPECT_NEAR(View0Of(g.view_angle), -std::sqrt(20000.0) * 0.00625, 1e-9);
}

TEST_F(MaskSelection, MovesWrapAndWait) {
    Self menu = Menu();
    // The menu has no sprite here, so the number of selectable masks is written by hand. With
    // five, S goes from 4 to 0 and W from 0 to 4.
    SetInt(Var(menu, 147), 5);
    struct Case {
        int key, from;
        const char* to;
    };
    const Case cases[] = {{83, 4, "int 0"}, {83, 1, "int 2"}, {87, 0, "int 4"}, {87, 3, "int 2"}};
    for (const Case& c : cases) {
        SetInt(Var(menu, 61), 0);
        SetInt(Var(menu, 62), c.from);
        Fire("masks", kKeyPress, c.key);
        EXPECT_EQ(Show(menu, 62), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(Show(menu, 61), "int 3");
        Fire("masks", kKeyPress, c.key);  // waits for the step's countdown
        EXPECT_EQ(Show(menu, 62), c.to);
    }
    // No selectable entry: 'S' stays on 0, 'W' gives -1.
    SetInt(Var(menu, 147), 0);
    SetInt(Var(menu, 62), 0);
    SetInt(Var(menu, 61), 0);
    Fire("masks", kKeyPress, 83);
    EXPECT_EQ(Show(menu, 62), "int 0");
    SetInt(Var(menu, 61), 0);
    Fire("masks", kKeyPress, 87);
    // W on entry 0 goes to the count minus 1: 5 - 1 = 4 in the table above, and 0 - 1 = -1 here.
    EXPECT_EQ(Show(menu, 62), "int -1");
    // A confirmed choice or the pad stops the moves; the click is Enter.
    SetInt(Var(menu, 147), 5);
    SetInt(Var(menu, 62), 2);
    for (int pad : {0, 1}) {
        // Each round leaves one reason for the move to be ignored: first slot 79 at 0 under the
        // keyboard scheme, then the pad scheme with slot 79 at 1.
        SetInt(Var(menu, 79), pad == 0 ? 0 : 1);
        SetInt(Global(19), pad);
        SetInt(Var(menu, 61), 0);
        Fire("masks", kKeyPress, 83);
        EXPECT_EQ(Show(menu, 62), "int 2");
        // The click confirms off the pad: mask 2 not collected and the screen
        // ready, the confirm buzzes (sound 78).
        SetInt(Var(menu, 79), 1);
        // The set-up marks each mask as collected, so this flag has to be lowered for the confirm
        // to buzz instead of accepting the mask.
        Tmp collected = Element(Global(147), 2u);
        SetInt(collected, 0);
        const size_t before = world.SoundCalls().size();
        Fire("masks", kMouse, 53);
        int buzzes = 0;
        for (size_t i = before; i < world.SoundCalls().size(); ++i) buzzes += world.SoundCalls()[i] == "play 78";
        EXPECT_EQ(buzzes, pad == 0 ? 1 : 0);
    }
}

TEST_F(MaskSelection, AlarmStoresTheCheckpointWithTheMenuOpen) {
    Self player = Make("player", 0, 300, 300);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    Self menu = Menu();
    Object137_Alarm0(menu, menu);
    EXPECT_EQ(Show(player, vrt::kVarPersistent), "int 1");
    EXPECT_EQ(Show(menu, 56), "int 1");
    // Globals 584 and 656 are 0 in the running game after the alarm, while the loaded checkpoint
    // has them at 1. The alarm therefore stores them raised and lowers them afterwards; saving
    // after lowering them would lose the open menu from the checkpoint.
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(G(656), "int 0");
    ASSERT_NE(world.ShowFile("tempsave.sav"), "none");
    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    // Only globals are read after the load, because `player` and `menu` were obtained before the
    // saved state replaced the running one.
    EXPECT_EQ(Global(584).ToReal(), 1);
    EXPECT_EQ(Global(656).ToReal(), 1);
}

}  // namespace
}  // namespace vgame_test
