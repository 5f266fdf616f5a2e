// The golden registration lists of the maths, sound and miscellaneous units:
// each routine's rows at consecutive ids in table order, with their argument
// counts, no name registered twice, and zdr-run seeing the same table.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ZdrRun.h"
#include "functions/FunctionMath.h"
#include "functions/FunctionMisc.h"
#include "functions/FunctionSound.h"
#include "functions/Registration.h"
#include "lang/LangHooks.h"
#include "lang/NameTables.h"

namespace tarvo {
namespace {

const char* const kMath =
    "is_real 1\nis_string 1\nrandom 1\nrandom_set_seed 1\nrandom_get_seed 0\nrandomize 0\nchoose -1\n"
    "abs 1\nround 1\nfloor 1\nceil 1\nsign 1\nfrac 1\nsqr 1\nsqrt 1\nexp 1\nln 1\nlog2 1\nlog10 1\npower 2\nlogn 2\n"
    "sin 1\ncos 1\ntan 1\narcsin 1\narccos 1\narctan 1\narctan2 2\ndegtorad 1\nradtodeg 1\n"
    "min -1\nmax -1\nmin3 3\nmax3 3\nmean -1\nmedian -1\n"
    "real 1\nstring 1\nstring_format 3\nchr 1\nord 1\n"
    "string_length 1\nstring_pos 2\nstring_copy 3\nstring_char_at 2\nstring_delete 3\nstring_insert 3\n"
    "string_lower 1\nstring_upper 1\nstring_repeat 2\nstring_letters 1\nstring_digits 1\nstring_lettersdigits 1\n"
    "string_replace 3\nstring_replace_all 3\nstring_count 2\n"
    "point_distance 4\npoint_direction 4\nlengthdir_x 2\nlengthdir_y 2\n";

const char* const kSound =
    "sound_play 1\nsound_loop 1\nsound_stop 1\nsound_stop_all 0\nsound_isplaying 1\nsound_volume 2\n"
    "sound_fade 3\nsound_pan 2\nsound_background_tempo 1\nsound_global_volume 1\nsound_set_search_directory 1\n"
    "sound_effect_set 2\nsound_effect_chorus 8\nsound_effect_compressor 7\nsound_effect_echo 6\n"
    "sound_effect_flanger 8\nsound_effect_gargle 3\nsound_effect_equalizer 4\nsound_effect_reverb 5\n"
    "sound_3d_set_sound_position 4\nsound_3d_set_sound_velocity 4\nsound_3d_set_sound_distance 3\n"
    "sound_3d_set_sound_cone 7\n"
    "cd_init 0\ncd_present 0\ncd_number 0\ncd_playing 0\ncd_paused 0\ncd_track 0\ncd_length 0\n"
    "cd_track_length 1\ncd_position 0\ncd_track_position 0\ncd_play 2\ncd_stop 0\ncd_pause 0\ncd_resume 0\n"
    "cd_set_position 1\ncd_set_track_position 1\ncd_open_door 0\ncd_close_door 0\nMCI_command 1\n";

const char* const kMisc =
    "event_perform 2\nevent_user 1\nevent_perform_object 3\nevent_inherited 0\n"
    "execute_string -1\nexecute_file -1\n"
    "variable_global_exists 1\nvariable_global_get 1\nvariable_global_array_get 2\n"
    "variable_global_array2_get 3\nvariable_global_set 2\nvariable_global_array_set 3\n"
    "variable_global_array2_set 4\nvariable_local_exists 1\nvariable_local_get 1\nvariable_local_array_get 2\n"
    "variable_local_array2_get 3\nvariable_local_set 2\nvariable_local_array_set 3\nvariable_local_array2_set 4\n";

std::string tableFrom(int32_t first, int32_t count) {
    std::string table;
    for (int32_t id = first; id < first + count; ++id)
        table += FUNCTION_ENTRY(id).name + " " + std::to_string(FUNCTION_ENTRY(id).argument_count) + "\n";
    return table;
}

int32_t lines(const std::string& s) {
    int32_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

struct Unit {
    const char* name;
    void (*init)();
    const char* golden;
};
const Unit kUnits[] = {
    {"maths", INITMATHFUNCTIONS, kMath},
    {"sound", INITSOUNDFUNCTIONS, kSound},
    {"misc", INITMISCFUNCTIONS, kMisc},
};

TEST(RegistrationTest, ZdrRunSeesEachListAtConsecutiveIdsWithNoNameTwice) {
    zdrrun::PrepareHeadlessRunner();  // the runner's one registration
    std::set<std::string> names;
    for (int32_t id = 0; id < THE_NUMB(); ++id)
        EXPECT_TRUE(names.insert(FUNCTION_ENTRY(id).name).second) << "twice: " << FUNCTION_ENTRY(id).name;
    for (const Unit& unit : kUnits) {
        const std::string golden = unit.golden;
        int32_t first = -1;
        ASSERT_TRUE(CODE_FUNCTION_FIND(golden.substr(0, golden.find(' ')), first)) << unit.name;
        EXPECT_EQ(tableFrom(first, lines(golden)), golden) << unit.name;
    }
    // Calls with another argument count are refused when compiled.
    EXPECT_NE(zdrrun::RunZdr("string_copy('a', 1)", true).exitCode, 0);
    EXPECT_EQ(zdrrun::RunZdr("min(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0)", true).output, "real 0\n");
}

TEST(RegistrationTest, EachRoutineRegistersItsGoldenListAlone) {
    zdrrun::PrepareHeadlessRunner();  // once per process: the table is put back below
    for (const Unit& unit : kUnits) {
        RESET_FUNCTION_TABLE();
        unit.init();
        EXPECT_EQ(THE_NUMB(), lines(unit.golden)) << unit.name;
        EXPECT_EQ(tableFrom(0, THE_NUMB()), unit.golden) << unit.name;
    }
    EXPECT_EQ(lines(kMath), 60);
    EXPECT_EQ(lines(kSound), 42);
    EXPECT_EQ(lines(kMisc), 20);
    RESET_FUNCTION_TABLE();
    REGISTER_RUNNER_FUNCTIONS();
}

}  // namespace
}  // namespace tarvo
