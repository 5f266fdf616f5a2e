// The particle built-ins through zdr-run's engine (the runner's one fixed
// registration): their rows, argument conversion and results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "ZdrRun.h"
#include "lang/NameTables.h"
#include "world/tests/ParticleTestSupport.h"

namespace tarvo {
namespace {

// The 82 built-ins in their fixed order: name and argument count; ids are
// consecutive from the first.
const char* const kRows =
    "part_type_create 0\npart_type_destroy 1\npart_type_exists 1\npart_type_clear 1\npart_type_shape 2\n"
    "part_type_sprite 5\npart_type_size 5\npart_type_scale 3\npart_type_life 3\npart_type_step 3\n"
    "part_type_death 3\npart_type_speed 5\npart_type_direction 5\npart_type_orientation 6\n"
    "part_type_gravity 3\npart_type_color_mix 3\npart_type_color_rgb 7\npart_type_color_hsv 7\n"
    "part_type_color1 2\npart_type_color2 3\npart_type_color3 4\npart_type_color 4\npart_type_alpha1 2\n"
    "part_type_alpha2 3\npart_type_alpha3 4\npart_type_alpha 4\npart_type_blend 2\n"
    "part_system_create 0\npart_system_destroy 1\npart_system_exists 1\npart_system_clear 1\n"
    "part_system_draw_order 2\npart_system_depth 2\npart_system_position 3\n"
    "part_system_automatic_update 2\npart_system_automatic_draw 2\npart_system_update 1\n"
    "part_system_drawit 1\npart_particles_create 5\npart_particles_create_color 6\n"
    "part_particles_clear 1\npart_particles_count 1\n"
    "part_emitter_create 1\npart_emitter_destroy 2\npart_emitter_destroy_all 1\npart_emitter_exists 2\n"
    "part_emitter_clear 2\npart_emitter_region 8\npart_emitter_burst 4\npart_emitter_stream 4\n"
    "part_attractor_create 1\npart_attractor_destroy 2\npart_attractor_destroy_all 1\n"
    "part_attractor_exists 2\npart_attractor_clear 2\npart_attractor_position 4\npart_attractor_force 6\n"
    "part_destroyer_create 1\npart_destroyer_destroy 2\npart_destroyer_destroy_all 1\n"
    "part_destroyer_exists 2\npart_destroyer_clear 2\npart_destroyer_region 7\n"
    "part_deflector_create 1\npart_deflector_destroy 2\npart_deflector_destroy_all 1\n"
    "part_deflector_exists 2\npart_deflector_clear 2\npart_deflector_region 6\npart_deflector_kind 3\n"
    "part_deflector_friction 3\n"
    "part_changer_create 1\npart_changer_destroy 2\npart_changer_destroy_all 1\npart_changer_exists 2\n"
    "part_changer_clear 2\npart_changer_region 7\npart_changer_kind 3\npart_changer_types 4\n"
    "effect_create_below 5\neffect_create_above 5\neffect_clear 0\n";

// Runs programs that use the particle built-ins, then checks either the printed result or the
// particle tables they leave behind. Those tables outlast a run, so a test can read PARTTYPES or
// Sys(0) afterwards, or go on with the same ids in a second program. The tests expect the first id
// to be 0 and so need empty tables at their start.
class ParticleFunctionsTest : public test::ParticleTest {
protected:
    // Drops the one line end after the result, so expected values read "real 10"; empty output is
    // left alone because back() needs a character.
    static std::string Run(const std::string& code) {
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

TEST_F(ParticleFunctionsTest, RegistrationRowsAreConsecutiveAndUnique) {
    // This test reads the function table without running a program, so the built-ins must be
    // registered before the first lookup.
    zdrrun::PrepareHeadlessRunner();
    int32_t first = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("part_type_create", first));
    std::string table;
    // Builds the same text as kRows, so a missing, moved or renamed row or a changed argument
    // count shows up in one comparison. The second bound stops at the end of a short table, which
    // then fails the comparison instead of being read past its end.
    for (int32_t id = first; id < first + 82 && id < THE_NUMB(); ++id)
        table += std::string(FUNCTION_ENTRY(id).name) + " " + std::to_string(FUNCTION_ENTRY(id).argument_count) + "\n";
    EXPECT_EQ(table, kRows);
    // No name twice in the whole table, and each name finds its own row.
    std::set<std::string> names;
    // Covers the whole table, not just the particle rows: a name used twice would let a lookup
    // find one of the two rows and never the other.
    for (int32_t id = 0; id < THE_NUMB(); ++id) {
        EXPECT_TRUE(names.emplace(FUNCTION_ENTRY(id).name).second) << FUNCTION_ENTRY(id).name;
        int32_t found = -1;
        EXPECT_TRUE(CODE_FUNCTION_FIND(std::string(FUNCTION_ENTRY(id).name), found));
        EXPECT_EQ(found, id);
    }
    // The two shared routines.
    EXPECT_EQ(FUNCTION_ENTRY(first + 21).routine, FUNCTION_ENTRY(first + 20).routine);
    // Offsets count from 0 in kRows: 24 is part_type_alpha3 and 25 is part_type_alpha.
    EXPECT_EQ(FUNCTION_ENTRY(first + 25).routine, FUNCTION_ENTRY(first + 24).routine);
}

// One program and its printed result, with a short label for the reader; a failure shows the
// program text.
struct Case {
    const char* what;
    const char* code;
    const char* expected;
};

// Joins the fixture, for Run, with the parameter interface, for GetParam. Each case is a test of
// its own with a new fixture, which lets the programs count their ids from 0.
class ParticleFunctionCases : public ParticleFunctionsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ParticleFunctionCases, Run) { EXPECT_EQ(Run(GetParam().code), GetParam().expected) << GetParam().code; }

// Several results are packed into one number by decimal place. In the burst case 5 particles give
// 50, none are left after one update because their life is 1, and the existing emitter adds 100,
// so 150. In the counting case 2.5 particles are rounded to 2, and 7 + 2 gives 9. After
// effect_clear only the ring remains, one particle in system 0 and none in system 1, which gives
// 10.
const Case kCases[] = {
    {"creations count from 0", "a = part_type_create(); b = part_type_create(); s = part_system_create(); "
                               "return a * 100 + b * 10 + s",
     "real 10"},
    {"queries give 1 or 0", "t = part_type_create(); return part_type_exists(t) * 10 + part_type_exists(t + 1)",
     "real 10"},
    {"system -1 does not exist", "return part_system_exists(-1)", "real 0"},
    {"emitter on a missing system", "return part_emitter_create(3)", "real -1"},
    {"modifiers on a missing system",
     "return part_attractor_create(0) + part_destroyer_create(0) + part_deflector_create(0) + part_changer_create(0)",
     "real -4"},
    {"routines without a result give 0", "t = part_type_create(); x = part_type_shape(t, 2); return x + 0.5",
     "real 0.5"},
    {"particles counted", "s = part_system_create(); t = part_type_create(); part_particles_create(s, 0, 0, t, 7);"
                          "part_particles_create_color(s, 0, 0, t, 255, 2.5); return part_particles_count(s)",
     "real 9"},
    {"a string argument is read by its real part", "s = part_system_create(); return part_system_exists('one')",
     "real 1"},
    {"emitters, burst and update",
     "s = part_system_create(); t = part_type_create(); part_type_life(t, 1, 1); e = part_emitter_create(s);"
     "part_emitter_region(s, e, 0, 10, 0, 10, ps_shape_ellipse, ps_distr_gaussian); part_emitter_burst(s, e, t, 5);"
     "n = part_particles_count(s); part_system_update(s); return n * 10 + part_particles_count(s) + "
     "part_emitter_exists(s, e) * 100",
     "real 150"},
    {"effects make particles and clear", "effect_create_above(ef_explosion, 10, 10, 1, c_red); effect_clear(); "
                                         "effect_create_below(ef_ring, 0, 0, 0, 0); return part_particles_count(0) * 10 + "
                                         "part_particles_count(1)",
     "real 10"},
};

// Without this line the TEST_P above would have no cases to run.
INSTANTIATE_TEST_SUITE_P(Builtins, ParticleFunctionCases, ::testing::ValuesIn(kCases));

// Three conversions side by side: whole-number arguments are rounded, real arguments are kept as
// they are, and flags are compared with a half.
TEST_F(ParticleFunctionsTest, ArgumentsAreRoundedHalvesToEvenAndFlagsFromAHalf) {
    // The returned id must be 0, because the checks below read PARTTYPES[0].
    ASSERT_EQ(Run("t = part_type_create(); part_type_life(t, 10.5, 11.5); part_type_size(t, 0.5, 1.5, 0, 0);"
                  "part_type_blend(t, 0.49); return t"),
              "real 0");
    // 10.5 goes down to 10 and 11.5 up to 12: a half goes to the even neighbour. Rounding halves
    // up would give 11 here.
    EXPECT_EQ(PARTTYPES[0].life_min, 10);
    EXPECT_EQ(PARTTYPES[0].life_max, 12);
    EXPECT_EQ(PARTTYPES[0].size_min, 0.5);
    EXPECT_EQ(PARTTYPES[0].size_max, 1.5);
    EXPECT_FALSE(PARTTYPES[0].additive);
    // Uses the type made by the first program. Rounded like the life values, 0.5 would become 0;
    // as a flag it must count as true.
    Run("part_type_blend(0, 0.5)");
    EXPECT_TRUE(PARTTYPES[0].additive);
}

TEST_F(ParticleFunctionsTest, ColorIsColor3AndAlphaIsAlpha3) {
    // The three values differ, so arguments stored in the wrong order would be noticed.
    Run("a = part_type_create(); b = part_type_create(); part_type_color(a, 1, 2, 3); part_type_color3(b, 1, 2, 3);"
        "part_type_alpha(a, 0.1, 0.2, 0.3); part_type_alpha3(b, 0.1, 0.2, 0.3)");
    // Both types must exist before the references below are taken.
    ASSERT_EQ(PTCOUNT(), 2);
    const RPARTICLETYPE &a = PARTTYPES[0], &b = PARTTYPES[1];
    // A fixed value as well as the comparison: if neither call stored anything, the two types
    // would still be equal.
    EXPECT_EQ(a.color_mode, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.color[i], b.color[i]) << i;
    EXPECT_EQ(a.color_mode, b.color_mode);
    EXPECT_EQ(a.alpha1, b.alpha1);
    EXPECT_EQ(a.alpha2, b.alpha2);
    EXPECT_EQ(a.alpha3, b.alpha3);
}

TEST_F(ParticleFunctionsTest, ModifierSettersReachTheSystem) {
    // Sets up one modifier of each kind and several system settings in a single program.
    // Neighbouring values mostly differ, so a setter that mixes up its arguments shows in the
    // fields read below.
    Run("s = part_system_create(); a = part_attractor_create(s); part_attractor_position(s, a, 3, 4);"
        "part_attractor_force(s, a, 2, 50, ps_force_linear, 0); d = part_deflector_create(s);"
        "part_deflector_region(s, d, 1, 2, 3, 4); part_deflector_kind(s, d, ps_deflect_horizontal);"
        "part_deflector_friction(s, d, 0.25); c = part_changer_create(s); part_changer_types(s, c, 4, 5);"
        "part_changer_kind(s, c, ps_change_motion); x = part_destroyer_create(s);"
        "part_destroyer_region(s, x, 0, 9, 0, 9, ps_shape_diamond); part_system_depth(s, -7.5);"
        "part_system_position(s, 1, 2); part_system_draw_order(s, 0); part_system_automatic_draw(s, 0.4)");
    const RPARTICLESYSTEM& s = Sys(0);
    // Checked first, since the next lines index the list.
    ASSERT_EQ(s.attractors.size(), 1u);
    EXPECT_EQ(s.attractors[0].y, 4);
    EXPECT_EQ(s.attractors[0].kind, 1);
    EXPECT_FALSE(s.attractors[0].additive);
    EXPECT_EQ(s.deflectors[0].kind, 1);
    EXPECT_EQ(s.deflectors[0].friction, 0.25);
    // The last of the four region values, so the ones before it must have been taken in their
    // places.
    EXPECT_EQ(s.deflectors[0].ymax, 4);
    EXPECT_EQ(s.changers[0].to_type, 5);
    EXPECT_EQ(s.changers[0].kind, 2);
    EXPECT_EQ(s.destroyers[0].shape, 2);
    // Depth keeps its fraction, unlike the life values of a type, which are rounded.
    EXPECT_EQ(s.depth, -7.5);
    EXPECT_EQ(s.y, 2);
    EXPECT_FALSE(s.old_to_new);
    // 0.4 is below a half and so turns the flag off.
    EXPECT_FALSE(s.automatic_draw);
}

}  // namespace
}  // namespace tarvo
