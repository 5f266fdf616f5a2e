// The drawing, particle and CD actions and the retired names, run as ZDR in
// the first room of the actions package without a display; the particle
// actions' own system, types and emitters are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "functions/FunctionActionsDrawing.h"
#include "functions/tests/ActionsTestSupport.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "sound/CdAudio.h"
#include "resources/Font.h"
#include "resources/Particle.h"
#include "run/ParticleUnit.h"
#include "world/ParticleEffect.h"

namespace tarvo {
namespace {

// Runs action calls as ZDR text in a loaded room and checks what they leave behind: reports in the
// error memo, lines caught by text hooks, drawing and window state, particle tables and commands
// sent to a CD channel. The particle actions name types and emitters by small slot numbers, which
// PART_TYPE and PART_EMIT turn into ids, with -1 for a slot that holds none. Those slots and the
// system id in PART_SYST outlive a single run, so later steps of a test build on earlier ones.
// SetUp therefore loads the package and resets that state before each test.
class ActionDrawing : public ::testing::Test, protected test::ActionsPackageTest {
protected:
    void SetUp() override {
        loadPackage();
        ACTION_PARTICLES_RESET();
    }
    void TearDown() override { zdrrun::FinishHeadlessRunner(); }
    // The slot number is not checked here, so callers must pass one inside the table; a negative
    // number would become a huge index.
    static int32_t type(int32_t n) { return PART_TYPE[static_cast<size_t>(n)]; }
    static int32_t emitter(int32_t n) { return PART_EMIT[static_cast<size_t>(n)]; }
    // Walks the whole id range and counts only ids that still exist, so it also sees types that no
    // slot points to any more.
    static int32_t liveTypes() {
        int32_t n = 0;
        for (int32_t i = 0; i < PTCOUNT(); ++i) n += PARTICLETYPE_EXISTS(i) ? 1 : 0;
        return n;
    }
};

TEST_F(ActionDrawing, MissingSpriteOrBackgroundReported) {
    run("action_draw_sprite(5, 0, 0, 0)");
    EXPECT_EQ(test::shownCount("Trying to draw a non-existing sprite."), 1);
    run("action_draw_background(-1, 0, 0, 1)");
    EXPECT_EQ(test::shownCount("Trying to draw a non-existing background."), 1);
    // A sprite that exists draws without a report.
    ERROR_MEMO_CLEAR();
    run("action_draw_sprite(spr_box, 0, 0, -1)");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

// The texts the text and value actions hand to the font, and where.
TEST_F(ActionDrawing, DrawnTexts) {
    // Kept by value because the hooks are shared and are replaced below. The replacements hold
    // references to this test's local vectors, so the saved hooks must be back in place before the
    // test ends.
    const TextHooks saved = TEXT_HOOKS();
    // A default font of 1 x 10 glyphs, whatever fonts this machine has.
    TEXT_STATE_RESET();
    TEXT_HOOKS().addDefaultFont = [] {
        const int32_t i = FONT_LIST.AddEmpty();
        FONT_DATA(i)->shift.fill(1);
        FONT_DATA(i)->glyph_h.fill(10);
        return i;
    };
    std::vector<std::string> lines;
    std::vector<double> xs;
    // Empty lines are dropped, and text and x are pushed together so that both lists stay in step.
    TEXT_HOOKS().drawString = [&](CFONT&, double x, double, const std::string& line, TGRAPHICSCOLOR, double) {
        if (!line.empty()) lines.push_back(line), xs.push_back(x);
    };
    // Transformed text arrives through its own hook; feeding the same lists keeps the order of all
    // calls visible.
    TEXT_HOOKS().drawStringTransformed = [&](CFONT&, double x, double, const std::string& line, double, double,
                                             double, TGRAPHICSCOLOR, double) {
        if (!line.empty()) lines.push_back(line), xs.push_back(x);
    };
    // Left alignment, so the x values caught are the ones the actions were given.
    GR_TEXT_SET_HALIGN(0);
    run("score = 7; lives = 3; action_draw_text(5, 0, 0); action_draw_text('a#b', 1, 0); "
        "action_draw_variable(2.5, 2, 0); action_draw_variable(2.0, 3, 0); action_draw_variable('t', 4, 0); "
        "action_draw_score(5, 0, 'S:'); action_draw_life(6, 0, 'L:'); "
        "action_draw_text_transformed('r', 7, 0, 2, 2, 45)");
    // The number 5 given to action_draw_text leaves no line. 'a#b' breaks at # into two lines,
    // both at x 1. A value with a fraction gets two decimals, 2.5 as "2.50", while 2.0 is written
    // "2".
    EXPECT_EQ(lines, (std::vector<std::string> {"a", "b", "2.50", "2", "t", "S:7", "L:3", "r"}));
    EXPECT_EQ(xs, (std::vector<double> {1, 1, 2, 3, 4, 5, 6, 7}));
    // Relative: self's position is added (self stands at (100, 100)).
    lines.clear(), xs.clear();
    // Set from outside the code, as the flag is a global the actions read; it is put back at once
    // so later calls are absolute again. Here x is 100 + 2 = 102.
    ARGUMENT_RELATIVE = true;
    run("action_draw_variable(1, 2, 0)");
    ARGUMENT_RELATIVE = false;
    EXPECT_EQ(xs, (std::vector<double> {102}));
    TEXT_HOOKS() = saved;
    TEXT_STATE_RESET();
}

TEST_F(ActionDrawing, EveryRetiredNameReports) {
    for (const char* call : {"action_path_old(1, 2, 3)", "action_draw_font('x')", "action_draw_font_old(0, 0, 0, 0, 0, 0)",
                             "action_fill_color(0)", "action_line_color('c')", "action_highscore()"}) {
        ERROR_MEMO_CLEAR();
        // The result "real 1" shows that the code after the retired call still runs, so the report
        // does not end it.
        EXPECT_EQ(run(std::string(call) + "; return 1"), "real 1") << call;
        EXPECT_EQ(test::shownCount("This action is no longer valid."), 1) << call;
    }
}

TEST_F(ActionDrawing, ColourFontAndFullScreen) {
    // Arguments are rounded to integers: 255.5 becomes colour 256 and alignment 1.5 becomes 2.
    run("action_color(255.5); action_font(-1, 1.5)");
    EXPECT_EQ(GR_DRAW_GET_COLOR(), 256);
    EXPECT_EQ(HALIGN, 2);
    GraphicsLayer& g = GRAPHICS();
    // Starts from a known windowed state, since the next calls switch relative to it.
    g.WindowSetFullscreen(false);
    run("action_fullscreen(0)");
    EXPECT_TRUE(g.WindowGetFullscreen());
    // 0.4 rounds to 0, the switching kind, so full screen goes off again.
    run("action_fullscreen(0.4)");
    EXPECT_FALSE(g.WindowGetFullscreen());
    // Kind 2 sets full screen outright: a second call leaves it on, where kind 0 would have
    // switched it back. Kind 1 below sets the window the same way.
    run("action_fullscreen(2); action_fullscreen(2)");
    EXPECT_TRUE(g.WindowGetFullscreen());
    run("action_fullscreen(1)");
    EXPECT_FALSE(g.WindowGetFullscreen());
}

TEST_F(ActionDrawing, EffectBelowOrAbove) {
    // The last argument chooses the system: 0 puts the particles in the one below, 1 in the one
    // above.
    run("action_effect(0, 10, 10, 0, c_red, 0)");
    EXPECT_GE(EFFECT_SYSTEM_BELOW(), 0);
    EXPECT_GT(PARTICLESYSTEM_PARTICLES_COUNT(EFFECT_SYSTEM_BELOW()), 0);
    run("action_effect(0, 10, 10, 0, c_red, 1)");
    EXPECT_GT(PARTICLESYSTEM_PARTICLES_COUNT(EFFECT_SYSTEM_ABOVE()), 0);
}

TEST_F(ActionDrawing, BurstNeedsACreatedEmitter) {
    const std::string message = "The particle emitter must first be created.";
    run("action_partemit_burst(3, 0, 5)");
    EXPECT_EQ(test::shownCount(message), 1);
    EXPECT_GE(PART_SYST, 0);  // the system is made all the same
    ERROR_MEMO_CLEAR();
    // The slots are filled before use: the life call makes type 0 and the create call makes
    // emitter 3, so the burst has both and adds exactly 5 particles.
    run("action_parttype_life(0, 10, 10); action_partemit_create(3, 0, 10, 20, 30, 40); "
        "action_partemit_burst(3, 0, 5)");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    const int32_t first = emitter(3);
    ASSERT_GE(first, 0);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(PART_SYST), 5);
    const REMITTER& e = PARTICLESYSTEM_DATA(PART_SYST)->emitters[static_cast<size_t>(first)];
    // 10 + 20 + 30 + 40 = 100, the four region bounds given to the create call.
    EXPECT_EQ(e.xmin + e.xmax + e.ymin + e.ymax, 100);
    // Destroying sets the slot back to -1, so the following burst is refused just as it was before
    // the emitter was first made.
    run("action_partemit_destroy(3); action_partemit_burst(3, 0, 5)");
    EXPECT_EQ(emitter(3), -1);
    EXPECT_EQ(test::shownCount(message), 1);
    // A destroyed slot can be filled again, and stream stores its number on the new emitter
    // instead of adding to the old one.
    run("action_partemit_create(3, 1, 0, 0, 0, 0); action_partemit_stream(3, 0, 2)");
    ASSERT_GE(emitter(3), 0);
    EXPECT_TRUE(PARTICLESYSTEM_EMITTER_EXISTS(PART_SYST, emitter(3)));
    EXPECT_EQ(PARTICLESYSTEM_DATA(PART_SYST)->emitters[static_cast<size_t>(emitter(3))].stream_number, 2);
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

TEST_F(ActionDrawing, TypeSettingsAndSecondaryTypesAsTheyStand) {
    run("action_parttype_speed(2, 1, 3, 10, 20, 0.5); action_parttype_color(2, 0, c_red, c_blue, 1, 0.25)");
    ASSERT_GE(type(2), 0);
    const RPARTICLETYPE& t = PARTTYPES[static_cast<size_t>(type(2))];
    // The last speed argument, 0.5, is stored with its sign turned, so a positive value slows the
    // particles.
    EXPECT_EQ(t.speed_increase, -0.5);
    EXPECT_EQ(t.direction_max, 20);
    EXPECT_EQ(t.color_mode, 5);  // kind 0 mixes
    EXPECT_EQ(t.alpha3, 0.25);
    run("action_parttype_color(2, 1, c_red, c_blue, 1, 1); action_parttype_gravity(2, 0.5, 270)");
    // Kind 1 replaces the mixing mode 5 set above with mode 1.
    EXPECT_EQ(PARTTYPES[static_cast<size_t>(type(2))].color_mode, 1);
    EXPECT_EQ(PARTTYPES[static_cast<size_t>(type(2))].gravity_direction, 270);
    // Step type 5 was never made: -1; death type 2 is the one above.
    run("action_parttype_secondary(0, 5, 2, 2, 3)");
    const RPARTICLETYPE& s = PARTTYPES[static_cast<size_t>(type(0))];
    EXPECT_EQ(s.step_type, -1);
    EXPECT_EQ(s.step_number, 2);
    EXPECT_EQ(s.death_type, type(2));
    // Naming slot 5 as a secondary type does not create it; only slot 0, the type being set, is
    // made.
    EXPECT_EQ(type(5), -1);
}

TEST_F(ActionDrawing, SystemCreateTwiceKeepsItEmptiedAndForgetsNumbers) {
    run("action_partsyst_create(10); action_parttype_life(1, 50, 50); action_partemit_create(1, 0, 0, 9, 0, 9); "
        "action_partemit_burst(1, 1, 4)");
    // The id is kept to show below that a second create reuses this system rather than making
    // another.
    const int32_t system = PART_SYST;
    ASSERT_GE(system, 0);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(system), 4);
    // Counted now because the second create empties the slots, after which the types can no longer
    // be reached through them.
    const int32_t types = liveTypes();
    run("action_partsyst_create(-5)");
    EXPECT_EQ(PART_SYST, system);
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(system), 0);
    EXPECT_EQ(PARTICLESYSTEM_DATA(system)->depth, -5);
    EXPECT_TRUE(PARTICLESYSTEM_DATA(system)->emitters.empty());
    EXPECT_EQ(type(1), -1);
    EXPECT_EQ(emitter(1), -1);
    EXPECT_EQ(liveTypes(), types);  // the types themselves stay
    // Clear removes the particles only; destroy forgets the system.
    run("action_parttype_life(1, 50, 50); action_partemit_create(1, 0, 0, 9, 0, 9); action_partemit_burst(1, 1, 4); "
        "action_partsyst_clear()");
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(system), 0);
    EXPECT_TRUE(PARTICLESYSTEM_EMITTER_EXISTS(system, emitter(1)));
    // The second clear and the second destroy run with no system at all and must leave PART_SYST
    // at -1.
    run("action_partsyst_destroy(); action_partsyst_clear(); action_partsyst_destroy()");
    EXPECT_EQ(PART_SYST, -1);
    EXPECT_FALSE(PARTICLESYSTEM_EXISTS(system));
    EXPECT_GE(type(1), 0);  // types outlive the system
}

// The actions' menus offer 0..15; other numbers do nothing more than make
// the system, as every particle action but destroy and clear does first.
TEST_F(ActionDrawing, NumbersOutsideTheSlotsDoNothing) {
    // The system is destroyed first, so an id of 0 or more afterwards can only come from the call
    // with slot 16.
    run("action_partsyst_destroy(); action_parttype_life(16, 1, 2)");
    EXPECT_GE(PART_SYST, 0);
    // This create also empties the slots, so type 0 has to be made afresh below and accounts for
    // the one extra type.
    run("action_partsyst_create(0)");
    const int32_t types = liveTypes();
    // Covers slots just past either end and far beyond: 10000000000 does not fit in 32 bits, and
    // its low 32 bits, 1410065408, are outside the slots too. The last two calls use the valid
    // slot 0, with 99 and -7 as secondary types, which are stored as -1.
    run("action_parttype_life(16, 1, 2); action_parttype_color(-1, 0, 0, 0, 1, 1); "
        "action_parttype_create(10000000000, 0, 0, 1, 1, 0); action_partemit_create(16, 0, 0, 1, 0, 1); "
        "action_partemit_destroy(-3); action_partemit_burst(16, 0, 5); action_partemit_stream(-1, 0, 5); "
        "action_parttype_life(0, 1, 2); action_parttype_secondary(0, 99, 1, -7, 1)");
    EXPECT_EQ(liveTypes(), types + 1);  // only type 0 was made
    ASSERT_GE(type(0), 0);
    EXPECT_TRUE(PARTICLESYSTEM_DATA(PART_SYST)->emitters.empty());
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    EXPECT_EQ(PARTTYPES[static_cast<size_t>(type(0))].step_type, -1);
    EXPECT_EQ(PARTTYPES[static_cast<size_t>(type(0))].death_type, -1);
}

// A restart empties the particle tables: the actions make their system and
// types afresh instead of writing to ids that are gone.
TEST_F(ActionDrawing, TablesEmptiedUnderTheActions) {
    run("action_parttype_life(4, 5, 5); action_partemit_create(0, 0, 0, 1, 0, 1)");
    // Empties the tables while the actions' slots still hold the old ids, so the next run must
    // notice that those ids are gone.
    PARTICLE_UNIT_START();
    // Life 7 instead of 5 tells the newly made type from the earlier one.
    run("action_parttype_life(4, 7, 7); action_partemit_create(0, 0, 0, 1, 0, 1); action_partemit_burst(0, 4, 3)");
    ASSERT_TRUE(PARTICLESYSTEM_EXISTS(PART_SYST));
    ASSERT_TRUE(PARTICLETYPE_EXISTS(type(4)));
    EXPECT_EQ(PARTTYPES[static_cast<size_t>(type(4))].life_max, 7);
    EXPECT_TRUE(PARTICLESYSTEM_EMITTER_EXISTS(PART_SYST, emitter(0)));
    EXPECT_EQ(PARTICLESYSTEM_PARTICLES_COUNT(PART_SYST), 3);
}

TEST_F(ActionDrawing, CdThroughTheChannel) {
    // With no channel set, both questions answer 0, which gives the joined text "00".
    EXPECT_EQ(run("return string(action_cd_present()) + string(action_cd_playing())"), "string 00");
    std::vector<std::string> sent;
    // Stands in for a drive with a disc of 9 tracks that is playing, and records each command. It
    // refers to the local list, so the channel is cleared before the test ends.
    CD_CHANNEL() = [&sent](const std::string& command) -> std::string {
        sent.push_back(command);
        if (command == "status cdaudio media present") return "true";
        if (command == "status cdaudio mode") return "playing";
        if (command == "status cdaudio number of tracks") return "9";
        return "";
    };
    EXPECT_EQ(run("return string(action_cd_present()) + string(action_cd_playing())"), "string 11");
    sent.clear();
    run("action_cd_play(2.5, 4)");
    // 2.5 rounds to the even 2, and the end is one past the last track asked for: 4 becomes 5, so
    // track 4 is played through.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "play cdaudio from 2 to 5"), sent.end());
    sent.clear();
    run("action_cd_stop(); action_cd_pause(); action_cd_resume()");
    EXPECT_FALSE(sent.empty());
    CD_CHANNEL() = nullptr;
}

}  // namespace
}  // namespace tarvo
