// The darkness overlay 590 and its hold-to-skip, the credits 572, the ending
// credits 755, the level title card 730, the answer choice 750, the
// new-friends screen 778 and the date card 716. Texts are "T<id>"; the
// credit names are placeholders, so the texts are checked by their shape
// (line breaks counted, headings in order).
#include "Objects361aWorld.h"
#include "ScenarioTraces.h"

#include <algorithm>

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Utf8.h"

namespace vgame::handlers {
// Two tests call these alarm handlers directly, so they need not run the world for the hundreds of
// steps an alarm such as the credits' 320 would take.
void Object572_Alarm0(Self self, Self other);
void Object716_Alarm2(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Fixture shared by the screen tests. Creating a screen runs its set-up at once, so a test first
// puts the globals in place, then makes the instance with Screen, and reads its variables or fires
// events at it. No frame passes unless a test asks for one, so counters and cooldowns keep their
// values between fired events.
class EndScreens : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        // The base set-up comes first because these writes need its world. The globals get a known
        // number here, and a test that depends on another value overwrites it before it makes its
        // screen.
        for (int slot : {19, 617, 581, 227, 636, 367, 586, 587}) Fresh(slot, 0);
        Fresh(687, 1);
        Fresh(594, 1);  // achievements are recorded
    }
    // A global emptied, what it held released (an array, a surface).
    void Undefine(int slot) {
        // The release has to precede the overwrite: once the slot is marked undefined, the
        // reference to the array or surface it held would be lost.
        vrt::ReleaseHandle(GlobalHandle(slot));
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
    }
    void Fresh(int slot, int value) {
        // Going through Undefine lets a test put a plain number over a global that holds a surface
        // or an array without leaking it.
        Undefine(slot);
        SetInt(Global(slot), value);
    }
    std::string Text(Self s, int slot) { return vrt::ToUtf8(vrt::StringOf(Var(s, slot))); }
    std::string El(Self s, int slot, uint32_t i) { return world.ShowElement(NameOf(s), slot, i); }
    // Texts mark a line break with '#', so this counts breaks rather than lines: a text with 117
    // breaks has 118 lines.
    static long Breaks(const std::string& text) { return std::count(text.begin(), text.end(), '#'); }
    // The position of each piece in the text, in order; -1 where one is missing
    // or comes before the one it should follow.
    static bool InOrder(const std::string& text, const std::vector<std::string>& pieces) {
        size_t at = 0;
        for (const std::string& p : pieces) {
            const size_t found = text.find(p, at);
            if (found == std::string::npos) return false;
            // The next search starts behind the whole piece, so two pieces cannot share
            // characters. With the text "a#b", the pieces "a#" and "#b" fail, because the first
            // has already used up the '#'.
            at = found + p.size();
        }
        return true;
    }
    // Searches the trace gathered so far, so a test that runs several cases has to clear the trace
    // between them or an earlier unlock would still count.
    bool Unlocked(const std::string& name) { return Traced("achievement unlock " + name); }
    // ASSERT_TRUE inside a helper leaves the helper alone: the test is marked as failed, but its
    // following lines still run.
    void FireKey(Self s, int key) { ASSERT_TRUE(world.FireEvent(NameOf(s), 9, key)); }
    // The tests below use 51 for the right button held during a step, 57 for its release and 53
    // for a press.
    void FireMouse(Self s, int number) { ASSERT_TRUE(world.FireEvent(NameOf(s), 6, number)); }
    // The surface a second reference holds is gone once the frame has
    // carried out the removals queued by a free.
    bool Freed(ScriptValueInterface& copy) {
        world.Frames(1);
        return !vrt::Builtin_surface_exists(slice::SurfaceOf(copy));
    }
    // 32 by 32 differs from the sizes the screens make, so a later width check also tells a
    // renewed surface from one left in place.
    void NewSurface(int global) { Global(global).AssignSurface(vrt::Builtin_surface_create(32, 32)); }
    Self Screen(int object) { return world.Create(Name(), object, 0, 0); }
    void ShowSprite(Self s, int sprite) { world.SetVariable(NameOf(s), vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)); }
};

// ---------------------------------------------------- darkness overlay

TEST_F(EndScreens, TheOverlayMakesASurfaceLargerThanTheViewAnd29Motes) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "a surface held" : "none held");
        // The round before leaves its overlay and its 793 behind; without this the count of 793
        // below would be 2 in the second round.
        Clear({590, 793});
        if (held) {
            NewSurface(75);
            Set(Global(700), Global(75));  // a second reference keeps the old handle readable
        } else {
            Fresh(75, 0);
        }
        Self overlay = Screen(590);
        if (held) {
            EXPECT_TRUE(Freed(Global(700)));
            // Dropped after the check above, which needs this second reference to ask about the
            // old surface.
            Undefine(700);
        }
        ASSERT_TRUE(slice::SurfaceExists(Global(75)));
        EXPECT_EQ(vrt::Builtin_surface_get_width(Global(75).GetSurface()), 1280 + 33);
        EXPECT_EQ(vrt::Builtin_surface_get_height(Global(75).GetSurface()), 720 + 33);
        EXPECT_EQ(CountOf(793), 1);
        EXPECT_EQ(Show(overlay, 46), "int 29");
        for (int v : {298, 13, 218}) EXPECT_EQ(Show(overlay, v), "int 0") << v;
        EXPECT_EQ(Show(overlay, 79), "int 1");
        // The motes are kept in five parallel arrays sharing one index. Position, turn and radius
        // are checked against half-open ranges, since their exact values are not fixed by the
        // test.
        for (uint32_t i = 0; i < 29; ++i) {
            Tmp mx = Element(Var(overlay, 224), i);
            Tmp my = Element(Var(overlay, 134), i);
            Tmp turn = Element(Var(overlay, 126), i);
            Tmp radius = Element(Var(overlay, 256), i);
            Tmp speed = Element(Var(overlay, 103), i);
            EXPECT_TRUE(mx->ToReal() >= 0 && mx->ToReal() < 1280) << i;
            EXPECT_TRUE(my->ToReal() >= 0 && my->ToReal() < 720) << i;
            EXPECT_TRUE(turn->ToReal() >= -4 && turn->ToReal() < 4) << i;
            EXPECT_TRUE(radius->ToReal() >= 1 && radius->ToReal() < 4) << i;
            // An exact match is wanted: the speed is the mote's own radius, so a larger mote also
            // moves faster, and a speed drawn separately would hardly ever pass.
            EXPECT_EQ(speed->ToReal(), radius->ToReal()) << i;
        }
        // One past the last mote: the loop shows that indices 0 to 28 exist, and this shows that
        // the array stops there.
        EXPECT_EQ(El(overlay, 224, 29), "undefined");
    }
}

TEST_F(EndScreens, HoldingTheRightButton30StepsSkipsOnTheNext) {
    // Object 1 has to exist before the skip, which writes to it, and its 67 starts at 0 so that
    // the change to 1 can be seen.
    Self control = Make(Name(), 1, 0, 0);
    SetInt(Var(control, 67), 0);
    Self overlay = Screen(590);
    for (int i = 0; i < 10; ++i) FireMouse(overlay, 51);
    FireMouse(overlay, 57);  // released early: the count starts again
    EXPECT_EQ(Show(overlay, 218), "int 0");
    // Had the release not cleared the count, the 10 steps from before would bring it to 30 after
    // 20 of these, and the 21st would already skip. The checks for 0 and undefined below would
    // then fail.
    for (int i = 0; i < 30; ++i) FireMouse(overlay, 51);
    EXPECT_EQ(Show(overlay, 218), "int 30");
    EXPECT_EQ(Show(control, 67), "int 0");
    EXPECT_EQ(G(254), "undefined");
    FireMouse(overlay, 51);  // the 31st held step
    EXPECT_EQ(Show(control, 67), "int 1");
    EXPECT_EQ(Show(control, 78), "room 44");
    EXPECT_EQ(Show(control, 151), "int 1");
    EXPECT_EQ(Show(control, 168), "int 0");
    EXPECT_EQ(G(254), "room 42");
    EXPECT_EQ(G(574), "room 12");
    // The step that skips does not add itself to the count: the handler compares first, finds 30
    // and acts.
    EXPECT_EQ(Show(overlay, 218), "int 30");
}

TEST_F(EndScreens, TheSkipWithoutObject1StillSetsTheGlobals) {
    Self overlay = Screen(590);
    // Puts the count at its threshold directly, so the single held step that follows is the one
    // that skips.
    SetInt(Var(overlay, 218), 30);
    FireMouse(overlay, 51);
    EXPECT_EQ(G(254), "room 42");
    EXPECT_EQ(G(574), "room 12");
    // The skip must not bring object 1 into being when there is none to write to.
    EXPECT_EQ(CountOf(1), 0);
}

// ------------------------------------------------------------- credits

TEST_F(EndScreens, TheCreditsRecordTheEndAndBuildTheirPages) {
    Self credits = Screen(572);
    EXPECT_EQ(world.ShowGlobalElement(197, 15), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(182, 15), "int 15");
    EXPECT_NE(world.ShowFile("saves.dat"), "none");  // the save files written
    // Pages 0 to 5 have a heading each, while the nine pages from 6 to 14 share T1625. The alarm
    // test further down relies on this split.
    const int headings[15] = {1626, 1627, 1628, 1629, 1630, 1631, 1625, 1625, 1625, 1625, 1625, 1625, 1625, 1625, 1625};
    for (uint32_t k = 0; k < 15; ++k) {
        EXPECT_EQ(El(credits, 240, k), "string \"T" + std::to_string(headings[k]) + "\"") << k;
        EXPECT_NE(El(credits, 262, k), "undefined") << k;
    }
    EXPECT_EQ(El(credits, 240, 15), "undefined");
    const std::string first = El(credits, 262, 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), '#'), 1);
    EXPECT_NE(first.find("#& "), std::string::npos);
    // Pages 2 and 3 carry the same body under different headings.
    EXPECT_EQ(El(credits, 262, 3), El(credits, 262, 2));
    // Compares neighbours, 6 with 7 up to 13 with 14. Under a shared heading the body is what
    // tells one page from the next.
    for (uint32_t k = 6; k < 14; ++k) EXPECT_NE(El(credits, 262, k), El(credits, 262, k + 1)) << k;
    for (int v : {98, 67, 395, 376, 352, 43, 414, 380, 66}) EXPECT_EQ(Show(credits, v), "int 0") << v;
    EXPECT_EQ(Show(credits, 302), "int 58");
    EXPECT_EQ(Alarm0(credits), "int 320");
    EXPECT_EQ(CountOf(573), 24);
    EXPECT_TRUE(Unlocked("ACH_THE_END"));

    const std::string closing = Text(credits, 415);
    // The names are placeholders, so the count of breaks stands in for the layout: a line added to
    // or dropped from the closing text changes it.
    EXPECT_EQ(Breaks(closing), 117);
    // A search backwards from position 0 can match nowhere but at the start, which makes this a
    // prefix test.
    EXPECT_EQ(closing.rfind("T1633#", 0), 0u);
    // T1889 is the heading that the flags from SetUp select: 617 and 581 at 0 and 687 at 1.
    EXPECT_TRUE(InOrder(closing, {"T1633#", "#####T1889#", "##T1874#", "##T1875#", "##T1876#T1881##T1877#",
                                  "#####T1634##", "######T1635##", "########T1636"}))
        << closing;
    // InOrder accepts further text behind its last piece, so the end of the text is checked
    // separately.
    EXPECT_EQ(closing.substr(closing.size() - 5), "T1636");
}

TEST_F(EndScreens, ThePortHeadingFollowsItsThreeFlags) {
    struct Case {
        int g617, g581, g687;
        const char* heading;
    };
    // In these cases T1873 appears as soon as 617 or 581 is 1, whatever 687 holds. With both at 0,
    // 687 decides: 1 gives T1889 and 0 gives T1890.
    for (const Case& c : {Case{0, 0, 1, "T1889"}, Case{0, 0, 0, "T1890"}, Case{1, 0, 1, "T1873"}, Case{0, 1, 0, "T1873"},
                          Case{1, 1, 0, "T1873"}}) {
        SCOPED_TRACE(std::string(c.heading) + " " + std::to_string(c.g617) + std::to_string(c.g581) +
                     std::to_string(c.g687));
        Fresh(617, c.g617);
        Fresh(581, c.g581);
        Fresh(687, c.g687);
        Clear({572, 573, 755});
        // Both screens are made under the same flags because they must agree on the heading,
        // though each surrounds it with a different number of breaks.
        Self credits = Screen(572);
        Self ending = Screen(755);
        EXPECT_NE(Text(credits, 415).find(std::string("#####") + c.heading + "#"), std::string::npos);
        EXPECT_NE(Text(ending, 451).find(std::string("####") + c.heading + "##"), std::string::npos);
    }
}

TEST_F(EndScreens, TheCreditsRenewEachLayerSurfaceEvenAMissingOne) {
    for (int missing : {75, 128, 111}) {
        SCOPED_TRACE(missing);
        Clear({572, 573});
        for (int g : {75, 128, 111}) {
            NewSurface(g);
            // The spare references sit 600 slots higher, in 675, 728 and 711, and let the test ask
            // whether each old surface was freed after the credits replaced it.
            Set(Global(g + 600), Global(g));  // kept readable
        }
        // This takes away the global's reference while the spare one remains. The credits have no
        // way to reach that surface, so the check below leaves it out.
        Fresh(missing, 0);  // holds no surface
        Screen(572);
        for (int g : {75, 128, 111}) {
            if (g != missing) {
                EXPECT_TRUE(Freed(Global(g + 600))) << g;
            }
            Undefine(g + 600);
        }
        for (int g : {75, 128, 111}) {
            // An assertion rather than an expectation, since reading the width makes no sense
            // without a surface.
            ASSERT_TRUE(slice::SurfaceExists(Global(g))) << g;
            EXPECT_EQ(vrt::Builtin_surface_get_width(Global(g).GetSurface()), 1280) << g;
        }
    }
}

TEST_F(EndScreens, TheCreditsAlarmAsksForTheNextPageAndThenTheClosingText) {
    Self credits = Screen(572);
    struct Case {
        int page;
        const char* fadeHeading;
        const char* closing;
    };
    // The heading fades when the next page has another one: page 0 to 1 goes from T1626 to T1627
    // and page 5 to 6 from T1631 to T1625, while 6 to 7 and 13 to 14 stay on T1625. Page 14 is the
    // last, so it and the out-of-range 20 fade the heading and ask for the closing text.
    for (const Case& c : {Case{0, "int 1", "int 0"}, Case{5, "int 1", "int 0"}, Case{6, "int 0", "int 0"},
                          Case{13, "int 0", "int 0"}, Case{14, "int 1", "int 1"}, Case{20, "int 1", "int 1"}}) {
        SCOPED_TRACE(c.page);
        SetInt(Var(credits, 98), c.page);
        SetInt(Var(credits, 67), 0);
        SetInt(Var(credits, 414), 0);
        Tmp counter = Element(Var(credits, vrt::kVarAlarm), 0u);
        // With the counter at -1 beforehand, the 320 read below can come from nothing but the
        // handler arming it again.
        SetInt(counter, -1);
        Object572_Alarm0(credits, credits);
        // Variable 395 is not reset between the cases, so the 0 for page 6 after the 1 for page 5
        // shows that the handler also clears it.
        EXPECT_EQ(Show(credits, 395), c.fadeHeading);
        EXPECT_EQ(Show(credits, 67), "int 1");
        EXPECT_EQ(Show(credits, 414), c.closing);
        EXPECT_EQ(Alarm0(credits), "int 320");
    }
}

TEST_F(EndScreens, TheCreditsLeaveOnEscapeOrAPressOnceTheTextHasScrolledOut) {
    Self credits = Screen(572);
    // The text counts as scrolled out once 302 reaches its height plus 128. The height depends on
    // the text and font, so it is measured here instead of written as a number.
    const double end = vrt::Builtin_string_height(vrt::StringOf(Var(credits, 415))) + 128.0;
    Fresh(19, 1);  // controller mode: nothing
    SetReal(Var(credits, 302), end);
    FireMouse(credits, 53);
    FireKey(credits, 27);
    EXPECT_EQ(Show(credits, 380), "int 0");
    // Still undefined, so in controller mode the press is not even noted, although 302 already
    // stands at the end.
    EXPECT_EQ(Show(credits, 87), "undefined");
    Fresh(19, 0);
    SetInt(Var(credits, 302), 58);  // the page phase
    FireMouse(credits, 53);
    // Before the text has scrolled out, a press is recorded in 87 and does not leave the screen.
    EXPECT_EQ(Show(credits, 87), "int 1");
    EXPECT_EQ(Show(credits, 380), "int 0");
    // Half a pixel short of the end still counts as not finished, which together with the next
    // case fixes the comparison at the exact boundary.
    SetReal(Var(credits, 302), end - 0.5);
    FireMouse(credits, 53);
    EXPECT_EQ(Show(credits, 380), "int 0");
    SetReal(Var(credits, 302), end);  // exactly the end: not less
    FireMouse(credits, 53);
    EXPECT_EQ(Show(credits, 380), "int 1");
    SetInt(Var(credits, 380), 0);
    // Escape does not look at the scroll position: it leaves from the page phase, where a press
    // has just been shown not to.
    SetInt(Var(credits, 302), 58);
    FireKey(credits, 27);
    EXPECT_EQ(Show(credits, 380), "int 1");
}

// ------------------------------------------------------ ending credits

TEST_F(EndScreens, TheEndingCreditsTellTheEndingsApart) {
    struct Case {
        int ending, entry18, entry20;
        const char* unlocked;
        const char* room;
        int appended;  // -1: nothing appended
        const char* g367;
    };
    // Ending 0 looks at entry 18 of global 147 and leads to room 139; ending 1 looks at entry 20
    // and leads to room 140. If that entry is already set, the achievement is still unlocked but
    // 574 keeps its 5 and nothing is appended. Ending 2 does none of this and also leaves 367 at
    // 7.
    for (const Case& c : {Case{0, 0, 0, "ACH_THATS_IT", "room 139", 18, "int 0"},
                          Case{0, 1, 0, "ACH_THATS_IT", "int 5", -1, "int 0"},
                          Case{1, 0, 0, "ACH_THAT_IS_IT", "room 140", 20, "int 0"},
                          Case{1, 0, 1, "ACH_THAT_IS_IT", "int 5", -1, "int 0"},
                          Case{2, 0, 0, nullptr, "int 5", -1, "int 7"}}) {
        SCOPED_TRACE(std::to_string(c.ending) + " " + std::to_string(c.entry18) + std::to_string(c.entry20));
        Clear({755});
        // Otherwise ACH_THATS_IT from the first cases would still be found when ending 1 is
        // checked, where it must be absent.
        world.ClearTrace();
        Fresh(636, c.ending);
        Fresh(574, 5);
        Fresh(367, 7);
        // The list in 607 has its length in 587. Starting at 2, an append writes element 2 and
        // raises the length to 3.
        Fresh(587, 2);
        Undefine(607);
        Undefine(147);
        {
            Tmp e18 = Element(Global(147), 18u);
            SetInt(e18, c.entry18);
            Tmp e20 = Element(Global(147), 20u);
            SetInt(e20, c.entry20);
        }
        Screen(755);
        EXPECT_EQ(Unlocked("ACH_THATS_IT"), c.unlocked != nullptr && std::string(c.unlocked) == "ACH_THATS_IT");
        EXPECT_EQ(Unlocked("ACH_THAT_IS_IT"), c.unlocked != nullptr && std::string(c.unlocked) == "ACH_THAT_IS_IT");
        EXPECT_EQ(G(574), c.room);
        EXPECT_EQ(world.ShowGlobalElement(607, 2), c.appended < 0 ? "undefined" : "int " + std::to_string(c.appended));
        EXPECT_EQ(G(587), c.appended < 0 ? "int 2" : "int 3");
        EXPECT_EQ(G(367), c.g367);
    }
}

// The list's length comes from saved state: a negative or fractional one
// appends nothing (logged once) instead of writing a wild element.
TEST_F(EndScreens, TheEndingCreditsAppendNothingAtABrokenListLength) {
    // Cleared once, before both lengths, because the single log line expected at the end covers
    // the two screens together.
    world.ClearLog();
    for (const char* length : {"-1", "2.5"}) {
        SCOPED_TRACE(length);
        Clear({755});
        Undefine(607);
        // With no entries at all, entry 18 counts as not set, so ending 0 takes the path that
        // appends. Without that the broken length would never be used.
        Undefine(147);
        ASSERT_TRUE(world.SetGlobal(587, length));
        Screen(755);
        EXPECT_EQ(G(574), "room 139");
        // Indices 0 to 3 include both neighbours of 2.5, so a length that was rounded or cut off
        // instead of refused would show up here.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.ShowGlobalElement(607, i), "undefined") << i;
    }
    int logged = 0;
    for (const std::string& l : world.LogLines()) logged += l.find("Ending credits") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST_F(EndScreens, TheEndingCreditsSetUpTheFigureTheTextAndAnEmptyMarker) {
    {
        Tmp file = Undefined();  // the value owns the handle, as the game's variable 86 does
        file->AssignFile(vrt::Builtin_file_text_open_write(U"\\exposed.lvl"));
        vrt::Builtin_file_text_write_string(file->GetFile(), U"left over");
        vrt::Builtin_file_text_close(file->GetFile());
    }
    // Makes sure there is something to remove, so that the empty content found later is the
    // screen's doing.
    ASSERT_EQ(world.ShowFile("exposed.lvl"), "\"left over\"");
    Fresh(227, 4);
    // Placed at y 300 instead of through Screen, because 450 has to keep that height and 263 has
    // to lie within 6 of it, from 294 up to but not including 306.
    Self ending = world.Create(Name(), 755, 0, 300);
    EXPECT_EQ(world.ShowFile("exposed.lvl"), "\"\"");
    EXPECT_EQ(world.ShowGlobalElement(197, 19), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(182, 19), "int 15");
    EXPECT_EQ(G(227), "int 0");
    EXPECT_NE(world.ShowFile("saves.dat"), "none");  // the save files written
    EXPECT_EQ(Number(Show(ending, vrt::kVarX)), "-96");
    EXPECT_EQ(Number(Show(ending, 450)), "300");
    const double bob = Var(ending, 263).ToReal();
    EXPECT_TRUE(bob >= 294 && bob < 306) << bob;
    EXPECT_EQ(Number(Show(ending, 302)), "720");
    for (int v : {63, 43, 67, 66}) EXPECT_EQ(Show(ending, v), "int 0") << v;
    EXPECT_NE(Show(ending, 349), "undefined");

    const std::string text = Text(ending, 451);
    EXPECT_EQ(Breaks(text), 221);
    EXPECT_EQ(text.rfind("t1640##", 0), 0u);
    // The search is case-sensitive, so the mix is part of the expected text: t1876 is in small
    // letters while T1880 right behind it is not.
    EXPECT_TRUE(InOrder(text, {"t1640##", "t1641##", "##& ", "t1642##", "t1628##", "t1629##", "t1630##", "t1631##",
                               "T1889##", "##-----------###t1874##", "t1875##", "t1876##T1880###t1877##",
                               "t1633##", "##-----------##", "t1625##", "t1634####", "###########T1636",
                               "##########################T1643"}))
        << text;
    EXPECT_EQ(text.substr(text.size() - 5), "T1643");
}

TEST_F(EndScreens, EscapeEndsTheEndingCreditsOnceOutsideControllerMode) {
    Self ending = Screen(755);
    ShowSprite(ending, 50);
    Fresh(19, 1);
    FireKey(ending, 27);
    EXPECT_EQ(Show(ending, 67), "int 0");
    Fresh(19, 0);
    SetInt(Var(ending, vrt::kVarImageIndex), 3);
    FireKey(ending, 27);
    EXPECT_EQ(Show(ending, 67), "int 1");
    EXPECT_EQ(Show(ending, vrt::kVarSpriteIndex), "sprite 1246");
    // Variable 67 is 1 by now. Putting the old sprite back makes a second run of the ending
    // visible, as it would change to 1246 again.
    ShowSprite(ending, 50);
    FireKey(ending, 27);  // once only
    EXPECT_EQ(Show(ending, vrt::kVarSpriteIndex), "sprite 50");
}

// ----------------------------------------------------- level title card

TEST_F(EndScreens, TheTitleCardRecordsTheLevelAndSpellsTheName) {
    struct Case {
        const char* name;
        int letters;
        int sequence;
    };
    for (const Case& c : {Case{"\"\"", 0, 0}, Case{"\"Dock\"", 4, 1}}) {
        SCOPED_TRACE(c.name);
        Clear({730, 97});
        // The file and global 197 are removed for each name, so what is found afterwards was
        // written by this round's card and not by the one before.
        vrt::Builtin_file_delete(U"saves.dat");
        StubTrace().clear();
        world.ClearTrace();
        Undefine(197);
        ASSERT_TRUE(world.SetGlobal(100, c.name));
        Fresh(586, c.sequence);
        // 77 is a marker: if it is still there after the card is made, the sequence list was not
        // built.
        Fresh(614, 77);
        Self card = Screen(730);
        EXPECT_EQ(world.ShowGlobalElement(197, 0), "int 1");  // room 12 is the first level
        EXPECT_NE(world.ShowFile("saves.dat"), "none");  // the save files written
        // The room sequence list (global 614) is built only under global 586.
        EXPECT_EQ(G(614) != "int 77", c.sequence == 1) << G(614);
        EXPECT_EQ(Alarm0(card), "int 300");
        EXPECT_EQ(Show(card, 228), "int -192");
        for (int i = 0; i < c.letters; ++i) {
            EXPECT_EQ(El(card, 64, i), "int 1") << i;
            EXPECT_EQ(El(card, 79, i), "int 0") << i;
        }
        if (c.letters == 0) {
            // An empty name leaves 64 without any array, not with an empty one, so code reading it
            // must go by the name's length first.
            EXPECT_EQ(Show(card, 64), "undefined");
        }
        EXPECT_EQ(El(card, 64, c.letters), "undefined");
        EXPECT_EQ(Show(card, 46), "int 5");
        EXPECT_EQ(CountOf(97), 5);
        EXPECT_EQ(Number(El(card, 183, 0)), "0");
        // The five entries run from the left edge, 0, to the full view width, 1280.
        EXPECT_EQ(Number(El(card, 183, 4)), "1280");
        for (uint32_t k = 0; k < 11; ++k) EXPECT_EQ(El(card, 155, k), "string \"T" + std::to_string(1347 + k) + "\"");
        const double shown = Var(card, 246).ToReal();
        EXPECT_TRUE(shown >= 0 && shown <= 10);
        // Screen makes the card at 0, 0, so it moves itself to the middle of the 1280 by 720 view.
        EXPECT_EQ(Show(card, vrt::kVarX), "real 640");
        EXPECT_EQ(Show(card, vrt::kVarY), "real 360");
        for (int v : {67, 66}) EXPECT_EQ(Show(card, v), "int 0");
        EXPECT_EQ(Show(card, 43), "int 90");
        // Fired last, since the check above needs 67 to be still 0.
        ASSERT_TRUE(world.FireEvent(NameOf(card), 2, 0));  // alarm 0
        EXPECT_EQ(Show(card, 67), "int 1");
    }
}

// ------------------------------------------------------- answer choice

TEST_F(EndScreens, TheAnswerChoiceStartsOnTheFirstQuestion) {
    for (int pad : {0, 1}) {
        SCOPED_TRACE(pad);
        Fresh(19, pad);
        Fresh(43, 9);
        Self box = Screen(750);
        EXPECT_EQ(Show(box, 319), "int 1");
        // Variable 62 is the chosen answer. A controller starts on the first one, while with the
        // mouse -1 means that none is under the cursor yet.
        EXPECT_EQ(Show(box, 62), pad == 1 ? "int 0" : "int -1");
        for (uint32_t k = 0; k < 5; ++k) {
            // Each question's two answers have neighbouring ids, odd in 323 and even in 324, so
            // question 4 has T1125 and T1126.
            EXPECT_EQ(El(box, 323, k), "string \"T" + std::to_string(1117 + 2 * k) + "\"");
            EXPECT_EQ(El(box, 324, k), "string \"T" + std::to_string(1118 + 2 * k) + "\"");
        }
        EXPECT_EQ(Show(box, 65), "sprite 374");
        EXPECT_EQ(Show(box, 50), "sprite 1236");
        EXPECT_EQ(Show(box, 104), "int 15");
        for (int v : {134, 43, 61, 110, 438, 439, 229, 271, 277, 67, 223, 98, 13}) EXPECT_EQ(Show(box, v), "int 0") << v;
        EXPECT_EQ(Show(box, vrt::kVarImageXScale), "real 1.5");
        EXPECT_EQ(Show(box, vrt::kVarImageYScale), "real 1.5");
        EXPECT_EQ(G(43), "int 0");
    }
}

TEST_F(EndScreens, TheAnswerChoiceIgnoresPressesWithoutAnAnswerOrDuringTheCooldown) {
    Self box = Screen(750);
    FireMouse(box, 53);  // no answer under the cursor: only the cooldown
    EXPECT_EQ(Show(box, 13), "int 2");
    EXPECT_EQ(Show(box, 319), "int 1");
    EXPECT_EQ(Show(box, 223), "int 0");
    // Now an answer is chosen, which leaves the cooldown of 2 from the press before as the one
    // reason to ignore the next press.
    SetInt(Var(box, 62), 0);
    FireMouse(box, 53);  // the cooldown is still above 0
    EXPECT_EQ(Show(box, 319), "int 1");
    SetInt(Var(box, 13), 0);
    Fresh(19, 1);  // controller mode
    FireMouse(box, 53);
    // In controller mode the handler stops before it starts the cooldown, unlike a press that
    // merely finds no answer.
    EXPECT_EQ(Show(box, 13), "int 0");
    EXPECT_EQ(Show(box, 319), "int 1");
}

TEST_F(EndScreens, TheLastAnswersReplyPagesOnceAndEndsTheConversation) {
    Self box = Screen(750);
    // Question 4 is the last of the five, counted from 0, so its reply is followed by the end and
    // not by another question.
    SetInt(Var(box, 277), 4);
    SetInt(Var(box, 62), 1);  // the second answer: text 1126
    FireMouse(box, 53);
    EXPECT_EQ(Show(box, 319), "int 0");
    // The reply's last page has index 1, so it has two pages. Variable 98 is the page shown.
    EXPECT_EQ(Show(box, 73), "int 1");
    EXPECT_EQ(Show(box, 223), "int 1");
    // The same speaker on both pages: no new portrait while paging.
    SetInt(Var(box, 223), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        Tmp portrait = Element(Var(box, 124), i);
        Set(portrait, vgame::Sprite<374>());
    }
    // No frames run here, so the cooldown does not wear off and has to be cleared before each
    // press that should count.
    SetInt(Var(box, 13), 0);
    FireMouse(box, 53);
    EXPECT_EQ(Show(box, 98), "int 1");
    EXPECT_EQ(Show(box, 223), "int 0");
    SetInt(Var(box, 13), 0);
    FireMouse(box, 53);
    EXPECT_EQ(Show(box, 271), "int 1");
    EXPECT_EQ(Show(box, 98), "int 1");
    // At the end both the page and the question stay where they are; 271 alone marks the
    // conversation as over.
    EXPECT_EQ(Show(box, 277), "int 4");
    SetInt(Var(box, 13), 0);
    FireMouse(box, 53);  // finished: only the flag and the cooldown again
    EXPECT_EQ(Show(box, 271), "int 1");
    EXPECT_EQ(Show(box, 13), "int 2");
    EXPECT_EQ(Show(box, 319), "int 0");
}

TEST_F(EndScreens, AnEarlierRepliesLastPageOffersTheNextQuestion) {
    Self box = Screen(750);
    SetInt(Var(box, 319), 0);
    SetInt(Var(box, 277), 2);
    SetInt(Var(box, 73), 3);
    // The page equals the last page index, 3, so this press finishes the reply: the question goes
    // from 2 to 3 and the page returns to 0.
    SetInt(Var(box, 98), 3);
    FireMouse(box, 53);
    EXPECT_EQ(Show(box, 319), "int 1");
    EXPECT_EQ(Show(box, 277), "int 3");
    EXPECT_EQ(Show(box, 223), "int 1");
    EXPECT_EQ(Show(box, 98), "int 0");
    // A change of speaker between pages asks for a new portrait.
    SetInt(Var(box, 319), 0);
    // The question change above left this at 1; cleared, it shows whether paging itself asks for
    // the portrait.
    SetInt(Var(box, 223), 0);
    SetInt(Var(box, 13), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        Tmp portrait = Element(Var(box, 124), i);
        if (i == 0) {
            Set(portrait, vgame::Sprite<374>());
        } else {
            Set(portrait, vgame::Sprite<375>());
        }
    }
    FireMouse(box, 53);
    EXPECT_EQ(Show(box, 98), "int 1");
    EXPECT_EQ(Show(box, 223), "int 1");
}

// -------------------------------------------------------- new friends

class NewFriends : public EndScreens {
protected:
    // Global 590's entries: 1 for the met ones, 0 for the others.
    void Entries(const std::vector<int>& met) {
        Undefine(590);
        for (uint32_t i = 0; i < 16; ++i) {
            Tmp e = Element(Global(590), i);
            SetInt(e, std::find(met.begin(), met.end(), static_cast<int>(i)) != met.end() ? 1 : 0);
        }
    }
    std::string Entry(uint32_t i) { return world.ShowGlobalElement(590, i); }
};

TEST_F(NewFriends, TheScanStartsAtTheFirstEntryNotMet) {
    std::vector<int> first15;
    for (int i = 0; i < 15; ++i) first15.push_back(i);
    std::vector<int> all16 = first15;
    all16.push_back(15);
    struct Case {
        const char* what;
        std::vector<int> met;
        int start;
    };
    // The start is 7 plus the first entry not met: 7 + 0 = 7, 7 + 2 = 9 for the gap at 2, and 7 +
    // 15 = 22. With every entry met it stays at 22, the last of the 23 texts checked below.
    for (const Case& c : {Case{"none", {}, 7}, Case{"a gap", {0, 1, 3}, 9}, Case{"0-14", first15, 22},
                          Case{"all", all16, 22}}) {
        SCOPED_TRACE(c.what);
        Clear({778});
        Entries(c.met);
        Self screen = Screen(778);
        EXPECT_EQ(Show(screen, 98), "int " + std::to_string(c.start));
    }
    // Clear ran before each case, so the one instance left is the screen of the last case.
    Self screen = Of(778)[0];
    EXPECT_EQ(Number(Show(screen, 127)), "1320");
    for (int v : {43, 48, 79, 499, 258, 67, 66}) EXPECT_EQ(Show(screen, v), "int 0") << v;
    for (uint32_t k = 0; k < 23; ++k) EXPECT_EQ(El(screen, 194, k), "string \"T" + std::to_string(1369 + k) + "\"");
    EXPECT_TRUE(slice::SurfaceExists(Global(75)));
}

TEST_F(NewFriends, PressesIntroduceTheEntriesInOrderAfterTheRevealAndFlash) {
    Entries({0, 1, 3});
    // Global 227 is the number of introductions left. Each one shown takes one away, whether or
    // not its entry was met before.
    Fresh(227, 3);
    Self screen = Screen(778);
    FireMouse(screen, 53);  // the first introduction: entry 2
    EXPECT_EQ(Entry(2), "int 1");
    EXPECT_EQ(G(227), "int 2");
    EXPECT_EQ(Show(screen, 79), "int 1");
    EXPECT_EQ(Show(screen, 98), "int 9");
    struct Held {
        const char* what;
        double reveal, flash;
    };
    // Each case breaks one condition and meets the other: a press counts when the reveal in 48 has
    // reached 1 and the flash in 258 is back at 0.
    for (const Held& h : {Held{"revealing", 0.5, 0}, Held{"flashing", 1, 0.2}}) {
        SCOPED_TRACE(h.what);
        SetReal(Var(screen, 48), h.reveal);
        SetReal(Var(screen, 258), h.flash);
        FireMouse(screen, 53);
        EXPECT_EQ(G(227), "int 2");
        EXPECT_EQ(Show(screen, 98), "int 9");
    }
    SetReal(Var(screen, 48), 1);
    SetInt(Var(screen, 258), 0);
    const long before = Played(45);
    FireMouse(screen, 53);  // entry 3, met already, marked again
    EXPECT_EQ(Show(screen, 98), "int 10");
    // Entry 3 was 1 from the start, so the proof that it was introduced is the count below falling
    // from 2 to 1.
    EXPECT_EQ(Entry(3), "int 1");
    EXPECT_EQ(G(227), "int 1");
    EXPECT_EQ(Number(Show(screen, 258)), "1");
    EXPECT_EQ(Played(45) - before, 1);
    SetInt(Var(screen, 258), 0);
    FireMouse(screen, 53);
    EXPECT_EQ(Entry(4), "int 1");
    EXPECT_EQ(G(227), "int 0");
    EXPECT_EQ(Show(screen, 67), "int 0");
    SetInt(Var(screen, 258), 0);
    FireMouse(screen, 53);  // none left: the screen ends
    EXPECT_EQ(Show(screen, 67), "int 1");
    // Entry 5 was next in line, but with no introductions left the press closes the screen without
    // marking it.
    EXPECT_EQ(Entry(5), "int 0");
}

TEST_F(NewFriends, NoIntroductionLeftOnArrivalEndsAtTheFirstPress) {
    Entries({});
    Fresh(227, 0);
    Self screen = Screen(778);
    FireMouse(screen, 53);
    EXPECT_EQ(Show(screen, 67), "int 1");
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Entry(i), "int 0") << i;
    EXPECT_FALSE(Stubbed("CheckNewFriendsAchievement"));
}

TEST_F(NewFriends, TheLastEntryUnlocksTheAchievementAndNothingIsMarkedBeyondIt) {
    std::vector<int> first15;
    for (int i = 0; i < 15; ++i) first15.push_back(i);
    Entries(first15);
    Fresh(227, 3);
    Self screen = Screen(778);
    FireMouse(screen, 53);  // entry 15: all 16 met
    EXPECT_EQ(Entry(15), "int 1");
    EXPECT_TRUE(Unlocked("ACH_I_GOT_NEW_FRIENDS"));
    EXPECT_EQ(G(227), "int 2");
    SetReal(Var(screen, 48), 1);
    SetInt(Var(screen, 258), 0);
    FireMouse(screen, 53);  // past entry 15: the screen ends, nothing written
    // Here the entries run out before the introductions: the screen ends although 227 still stands
    // at 2, and that count is not spent.
    EXPECT_EQ(Show(screen, 67), "int 1");
    EXPECT_EQ(Entry(16), "undefined");
    EXPECT_EQ(Show(screen, 98), "int 22");
    EXPECT_EQ(G(227), "int 2");
}

// ------------------------------------------------------------ date card

TEST_F(EndScreens, TheDateCardRendersItsDateOnce) {
    // Taken before the card exists, because the sound is played while it is being created.
    const long before = Played(60);
    Self card = Screen(716);
    // The text is put together from the values below: month index 3 in the list starting at T1491
    // gives T1494, and day 23 takes the ending "rd".
    EXPECT_EQ(Text(card, 83), "T1494 23rd, T1490");
    EXPECT_EQ(Show(card, 315), "int 23");
    EXPECT_EQ(Show(card, 377), "int 3");
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(El(card, 378, k), "string \"T" + std::to_string(1491 + k) + "\"");
    ASSERT_TRUE(slice::SurfaceExists(Var(card, 237)));
    EXPECT_EQ(vrt::Builtin_surface_get_width(Var(card, 237).GetSurface()), 1280);
    EXPECT_EQ(vrt::Builtin_surface_get_height(Var(card, 237).GetSurface()), 720);
    EXPECT_EQ(world.ShowElement(NameOf(card), vrt::kVarAlarm, 1), "int 60");
    for (int v : {13, 568}) EXPECT_EQ(Show(card, v), "int 5");
    EXPECT_EQ(Show(card, 67), "int 100");
    for (int v : {79, 63, 48, 46, 218, 69}) EXPECT_EQ(Show(card, v), "int 0") << v;
    EXPECT_EQ(Played(60) - before, 1);
    EXPECT_NE(Show(card, 369), "undefined");
}

TEST_F(EndScreens, TheDateCardsAlarm2GoesToTheNextRoomInTheOrder) {
    struct Case {
        int room, next;
    };
    // Room 12 leads on to 13, but 175 leads to 0 and not to 176, so the order cannot be had by
    // adding one.
    for (const Case& c : {Case{12, 13}, Case{175, 0}}) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self card = Screen(716);
        Object716_Alarm2(card, card);
        // The alarm requests the change without carrying it out, so the pending room is read
        // instead of the current one.
        EXPECT_EQ(world.PendingRoom(), c.next);
    }
}

}  // namespace
}  // namespace vgame_test

namespace vgame_test {
namespace {

// The checkpoint saved by object 580 and restored by 'R', and the
// new-friends screen over its entries: gamesim scenarios on the kit's rooms.
TEST(Objects572bScenarios, TracesAsKept) {
    // These run whole scenarios against kept traces and do not use the fixture above, so a change
    // in any handler they pass through can show up here.
    for (const char* scenario : {"checkpoint-restart", "new-friends"})
        ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, scenario);
}

}  // namespace
}  // namespace vgame_test
