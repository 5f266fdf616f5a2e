// The interlude screens' set-up (409, 411) and the creates with a decision of
// their own (413, 414, 446, 451), with object 414's 'R' key.
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object499_Alarm0(Self self, Self other);
void Object499_RoomStart(Self self, Self other);
void Object499_RoomEnd(Self self, Self other);
void Object414_KeyPress82(Self self, Self other);
void Object446_Create(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ScreensAndWatchers : public Objects361aWorld {
protected:
    double ViewWidth() { return slice::View0Real(vrt::Builtins().view_wview); }
    double ViewHeight() { return slice::View0Real(vrt::Builtins().view_hview); }
    // `index`: variable 46 as the create leaves it (the stripes' loop leaves
    // 5, a progress save after it its own last index).
    void ExpectStripes(Self s, const char* index = "int 5") {
        // Five stripes lie a quarter of the view apart, so the first is at 0 and the last at the
        // full width: a view 800 wide gives 0, 200, 400, 600 and 800.
        const double w = ViewWidth();
        for (uint32_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            Tmp at = Element(Var(s, 183), i);
            EXPECT_DOUBLE_EQ(at->ToReal(), w / 4 * i);
            Tmp colour = Element(Var(s, 239), i);
            EXPECT_EQ(TestWorld::Show(colour), "int 5");  // floor(random(6)) of 0.99
        }
        EXPECT_EQ(Show(s, 46), index);
    }
};

TEST_F(ScreensAndWatchers, TheFirstInterludeMarksTheLevelAndWritesTheSaves) {
    Self s = nullptr;
    {
        // ExpectStripes relies on draws of 0.99: random(6) gives 5.94, which floors to colour 5. A
        // test that calls it must create its screen under such draws.
        ScriptedRandom draws(std::vector<double>(40, 0.99));
        s = world.Create(Name(), 409, 0, 0);
    }
    ExpectStripes(s, "int 22");
    EXPECT_EQ(CountOf(139), 5);
    EXPECT_EQ(Show(s, 104), "int 129");
    EXPECT_EQ(Show(s, 61), "int 60");
    // rfind with start 0 can match only at the very beginning, so this is a prefix test. It leaves
    // the further digits of the real open.
    EXPECT_EQ(Show(s, 161).rfind("real 0.98", 0), 0u);
    EXPECT_EQ(world.ShowGlobalElement(197, 1), "int 1");  // room 12 is level 1
    EXPECT_EQ(world.ShowGlobalElement(182, 12), "int 15");
    // The progress saved: level 1's flag on the file's level line.
    std::string saves;
    ASSERT_TRUE(world.ReadFile("saves.dat", saves));
    // The search skips the file's first line and compares the first two characters of the second
    // one.
    EXPECT_EQ(saves.substr(saves.find('\n') + 1, 2), "01");
    EXPECT_TRUE(std::count(world.SoundCalls().begin(), world.SoundCalls().end(), "music Music/Track21.ogg") == 1);
}

TEST_F(ScreensAndWatchers, TheSecondInterludeCountsTheNameAndPicksALine) {
    struct Case {
        const char* name;
        int sequence;
        uint32_t letters;
    };
    // The name and global 586 change together. The case with 586 at 0 runs first, before this test
    // has had a list built in global 614.
    for (const Case& c : {Case{"ABC", 0, 3}, Case{"", 1, 0}}) {
        SCOPED_TRACE(c.name);
        StubTrace().clear();
        world.Trace().clear();
        // The value is handed over as text, so the quotes belong to it: they make ABC a string,
        // and the empty name still arrives as a string and not as nothing.
        world.SetGlobal(100, std::string("\"") + c.name + "\"");
        Fresh(586, c.sequence);
        Self s = nullptr;
        {
            ScriptedRandom draws(std::vector<double>(40, 0.99));
            s = world.Create(Name(), 411, 0, 0);
        }
        ExpectStripes(s);
        for (uint32_t i = 0; i < c.letters; ++i) {
            EXPECT_EQ(world.ShowElement(NameOf(s), 64, i), "int 1");
            EXPECT_EQ(world.ShowElement(NameOf(s), 79, i), "int 0");
        }
        // The entry just past the last letter must not exist: index 3 for ABC, index 0 for the
        // empty name, which therefore gets no entry at all.
        EXPECT_EQ(world.ShowElement(NameOf(s), 64, c.letters), "undefined");
        EXPECT_EQ(Global(614).GetList() != nullptr, c.sequence == 1);  // the room run built
        EXPECT_EQ(world.ShowElement(NameOf(s), 155, 0), "string \"T1358\"");
        // The strings are checked at both ends, T1358 at 0 and T1368 at 10. Variable 246, checked
        // next, holds 10 under the draws of 0.99, the last of these indices.
        EXPECT_EQ(world.ShowElement(NameOf(s), 155, 10), "string \"T1368\"");
        EXPECT_EQ(Show(s, 246), "int 10");
        EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 0), "int 300");
        EXPECT_EQ(Show(s, 228), "int -192");
        EXPECT_EQ(Show(s, 43), "int 90");
        EXPECT_EQ(G(94), "room 92");
        EXPECT_EQ(G(666).rfind("string", 0), 0u);
        // The create was given 0, 0, so the screen moves itself to the middle of the view.
        EXPECT_DOUBLE_EQ(X(s), ViewWidth() / 2);
        EXPECT_DOUBLE_EQ(Y(s), ViewHeight() / 2);
    }
}

TEST_F(ScreensAndWatchers, TheSpeakerIsGoneAtOnceOnceItsDialogueWasGiven) {
    for (int given : {0, 1}) {
        SCOPED_TRACE(given);
        Fresh(165, given);
        Self s = world.Create(Name(), 413, 0, 0);
        EXPECT_EQ(Show(s, 177), "int 1");  // set after the destroy: still readable
        EXPECT_EQ(Show(s, 192), "int 0");
        EXPECT_EQ(CountOf(413), given ? 0 : 1);
        // The pass with 0 leaves its instance alive. Without this the next pass would count it
        // where it expects none.
        Clear({413});
    }
}

TEST_F(ScreensAndWatchers, TheWatcherTurnsView0AndRestoresTheMusicOnceObject44IsGone) {
    {
        // The angle starts from a known 0, so that the 2 read further down is the work of the
        // create alone.
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetInt(angle, 0);
    }
    Self w = world.Create(Name(), 414, 0, 0);
    EXPECT_EQ(world.ShowElement(NameOf(w), 61, 0), "int 300");
    Clear({414});
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        EXPECT_EQ(angle->ToReal(), 2);  // it stays after the watcher is gone
    }
    Fresh(615, 1);  // the music volume factor the volume is multiplied with
    // Counts the matching calls in the whole sound log, which also holds earlier ones. The checks
    // therefore compare with the count taken before the key press.
    auto gains = [&] { return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), "gain 1"); };
    Make(Name(), 44, 0, 0);
    const long before = gains();
    // With an instance of object 44 present the key must add no gain call. The same call after the
    // instance is cleared adds exactly one.
    Object414_KeyPress82(w, w);
    EXPECT_EQ(gains(), before);
    Clear({44});
    Object414_KeyPress82(w, w);
    EXPECT_EQ(gains(), before + 1);
}

TEST_F(ScreensAndWatchers, TheDecorationShowsFrame0OnObject156) {
    ASSERT_TRUE(world.DefineSprite(1400, 16, 16, 5));
    Make(Name(), 156, 100, 100);
    struct Case {
        double x;
        double draw;
        double frame;
    };
    // At x 104 the 16 wide piece overlaps object 156 at 100 and shows frame 0 in spite of the high
    // draw. At 400 nothing lies beneath it, and the draws 0.0 and 0.99 give frames 1 and 4.
    for (const Case& c : {Case{104, 0.99, 0}, Case{400, 0.0, 1}, Case{400, 0.99, 4}}) {
        SCOPED_TRACE(c.x);
        // Make comes first because mask, angle and frame have to be set on an existing instance.
        // The create handler is then run by hand on that prepared state.
        Self d = Make(Name(), 446, c.x, 100, 1400);
        world.SetVariable(NameOf(d), vrt::kVarMaskIndex, "sprite 1");
        SetReal(Var(d, vrt::kVarImageAngle), 0.0);
        SetInt(Var(d, vrt::kVarImageIndex), 0);
        // The single draw is put in place after Make, so that it is there for the handler called
        // next.
        ScriptedRandom draws({c.draw});
        Object446_Create(d, d);
        EXPECT_EQ(Var(d, vrt::kVarImageIndex).ToReal(), c.frame);
        EXPECT_EQ(Var(d, vrt::kVarImageSpeed).ToReal(), 0);
    }
}

TEST_F(ScreensAndWatchers, TheFamilyMemberStartsWithAPathAndNoAlarm) {
    // The order of the draws matters: the second one gives the direction, 360 x 0.25 = 90, while
    // the first would have given 342.
    ScriptedRandom draws({0.95, 0.25});
    Self s = world.Create(Name(), 451, 0, 0);
    EXPECT_EQ(Show(s, 13), "int 9");
    EXPECT_DOUBLE_EQ(Var(s, vrt::kVarDirection).ToReal(), 90);
    EXPECT_EQ(Show(s, 49), "int 24");
    EXPECT_EQ(Show(s, 51), "int 0");
    EXPECT_EQ(Show(s, 79), "int 0");
    EXPECT_NE(Show(s, 122), "undefined");
}

TEST_F(ScreensAndWatchers, TheSharedSurfaceIsReplacedWithAMarginOrAtTheViewsSize) {
    // 496 frees what global 75 holds without asking: a value that is no
    // surface frees nothing, and the new surface is made all the same.
    Fresh(75, 5);
    Self field = world.Create(Name(), 496, 0, 0);
    vrt::SurfaceHandle* first = slice::SurfaceOf(Global(75));
    ASSERT_TRUE(vrt::Builtin_surface_exists(first));
    // The margin is 32 in all for each dimension, not 32 on each side.
    EXPECT_EQ(vrt::Builtin_surface_get_width(first), ViewWidth() + 32);
    EXPECT_EQ(vrt::Builtin_surface_get_height(first), ViewHeight() + 32);
    EXPECT_EQ(Show(field, 46), "int 30");
    EXPECT_EQ(Show(field, 79), "int 1");
    EXPECT_NE(world.ShowGlobalElement(31, 29), "undefined");
    // Variable 46 ended at 30, so index 29 is the last one filled, and 30 must still be unset.
    EXPECT_EQ(world.ShowElement(NameOf(field), 126, 30), "undefined");
    // 543 asks first, frees the old one and makes one of the view's size (the
    // old handle goes with the value it was in: it is not read again here).
    Self credits = world.Create(Name(), 543, 0, 0);
    vrt::SurfaceHandle* second = slice::SurfaceOf(Global(75));
    ASSERT_TRUE(vrt::Builtin_surface_exists(second));
    EXPECT_EQ(vrt::Builtin_surface_get_width(second), ViewWidth());
    EXPECT_EQ(vrt::Builtin_surface_get_height(second), ViewHeight());
    EXPECT_EQ(Show(credits, 100), "string \"\"");
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(world.ShowElement(NameOf(credits), 289, i).rfind("string \"", 0), 0u) << i;
    // Eight plain strings are followed by a ninth that starts with an ampersand and a space. Index
    // 9 being undefined fixes the length at nine.
    EXPECT_EQ(world.ShowElement(NameOf(credits), 289, 8).rfind("string \"& ", 0), 0u);
    EXPECT_EQ(world.ShowElement(NameOf(credits), 289, 9), "undefined");
    EXPECT_EQ(Show(credits, 46), "int -30");
    EXPECT_EQ(Show(credits, 104), "int 30");
    ASSERT_TRUE(world.FireEvent(NameOf(credits), 9, 27));
    EXPECT_EQ(Show(credits, 67), "int 1");
}

TEST_F(ScreensAndWatchers, ThePrivateSurfaceAndTheEndlessTimer) {
    Self s = world.Create(Name(), 499, 0, 0);
    EXPECT_EQ(G(639), "int 1");
    EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 0), "int 200");
    const char* flags[] = {"int 1", "int 0", "int 1", "int 0"};
    const char* alarms[] = {"int 260", "int 60", "int 260", "int 60"};
    // Each call flips variable 413 and sets the alarm again, 260 after a 1 and 60 after a 0, so
    // the timer never runs out. No steps pass between the calls.
    for (int k = 0; k < 4; ++k) {
        Object499_Alarm0(s, s);
        EXPECT_EQ(Show(s, 413), flags[k]);
        EXPECT_EQ(world.ShowElement(NameOf(s), vrt::kVarAlarm, 0), alarms[k]);
    }
    vrt::SurfaceHandle* own = slice::SurfaceOf(Var(s, 237));
    ASSERT_TRUE(vrt::Builtin_surface_exists(own));
    Object499_RoomStart(s, s);  // still there: nothing made
    EXPECT_EQ(slice::SurfaceOf(Var(s, 237)), own);
    // Room end frees the instance's own surface. Only after that does room start find none and
    // make a new one.
    Object499_RoomEnd(s, s);
    EXPECT_FALSE(vrt::Builtin_surface_exists(own));
    Object499_RoomStart(s, s);
    vrt::SurfaceHandle* again = slice::SurfaceOf(Var(s, 237));
    ASSERT_TRUE(vrt::Builtin_surface_exists(again));
    EXPECT_EQ(vrt::Builtin_surface_get_width(again), ViewWidth());
    // Frees the surface made a moment ago, so that the test leaves none behind.
    Object499_RoomEnd(s, s);
}

TEST_F(ScreensAndWatchers, TheSmallSetUps) {
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetInt(angle, 0);
    }
    ScriptedRandom draws(std::vector<double>(10, 0.99));
    Self turned = world.Create(Name(), 498, 40, 80);
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        EXPECT_EQ(angle->ToReal(), 5);
    }
    EXPECT_DOUBLE_EQ(Var(turned, 215).ToReal(), 8);
    EXPECT_DOUBLE_EQ(Var(turned, 567).ToReal(), 30);
    EXPECT_EQ(Show(turned, 65), "real 3.5");
    Self sum = world.Create(Name(), 507, 40, 80);
    // The sum of the position given to the create: 40 + 80.
    EXPECT_DOUBLE_EQ(Var(sum, 43).ToReal(), 120);
    Self middle = world.Create(Name(), 544, 40, 80);
    // The x of 40 given to the create is replaced by half the room's width.
    EXPECT_DOUBLE_EQ(X(middle), vrt::Builtins().room_width.value->ToReal() / 2);
    EXPECT_EQ(Show(middle, 46), "int 6");
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(world.ShowElement(NameOf(middle), 65, i), "int 3");
    EXPECT_EQ(world.ShowElement(NameOf(middle), 65, 6), "undefined");
}

}  // namespace
}  // namespace vgame_test
