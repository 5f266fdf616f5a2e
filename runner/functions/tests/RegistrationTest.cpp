// The golden registration lists of the maths, sound, miscellaneous, game and
// interaction units:
// each routine's rows at consecutive ids in table order, with their argument
// counts, no name registered twice, and zdr-run seeing the same table.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ZdrRun.h"
#include "functions/FunctionGame.h"
#include "functions/FunctionInteraction.h"
#include "functions/FunctionMath.h"
#include "functions/FunctionMisc.h"
#include "functions/FunctionSound.h"
#include "functions/Registration.h"
#include "lang/LangHooks.h"
#include "lang/NameTables.h"

namespace tarvo {
namespace {

// One row per built-in: the name, a space, the argument count and a newline, with -1 for a
// variable number of arguments. The rows stand in id order, so swapping two of them states a
// change of ids. The text must match what tableFrom builds to the last character.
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

// 23 sound rows, 18 CD rows and MCI_command make up the 42 checked below.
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

// The first row matters twice: its name is also the key by which the first test finds where the
// unit's block of ids begins.
const char* const kMisc =
    "event_perform 2\nevent_user 1\nevent_perform_object 3\nevent_inherited 0\n"
    "execute_string -1\nexecute_file -1\n"
    "variable_global_exists 1\nvariable_global_get 1\nvariable_global_array_get 2\n"
    "variable_global_array2_get 3\nvariable_global_set 2\nvariable_global_array_set 3\n"
    "variable_global_array2_set 4\nvariable_local_exists 1\nvariable_local_get 1\nvariable_local_array_get 2\n"
    "variable_local_array2_get 3\nvariable_local_set 2\nvariable_local_array_set 3\nvariable_local_array2_set 4\n";

const char* const kGame =
    "place_free 2\nplace_empty 2\nplace_meeting 3\nplace_snapped 2\nposition_empty 2\n"
    "position_meeting 3\nmove_random 2\nmove_snap 2\nmove_towards_point 3\nmove_contact 1\n"
    "move_contact_solid 2\nmove_contact_all 2\nmove_outside_solid 2\nmove_outside_all 2\nmove_bounce 1\n"
    "move_bounce_solid 1\nmove_bounce_all 1\nmove_wrap 3\nmotion_set 2\nmotion_add 2\n"
    "distance_to_point 2\ndistance_to_object 1\npath_start 4\npath_end 0\nmp_linear_step 4\n"
    "mp_potential_step 4\nmp_linear_step_object 4\nmp_potential_step_object 4\nmp_potential_settings 4\n"
    "mp_linear_path 5\nmp_potential_path 6\nmp_linear_path_object 5\nmp_potential_path_object 6\n"
    "mp_grid_create 6\nmp_grid_destroy 1\nmp_grid_clear_all 1\nmp_grid_clear_cell 3\n"
    "mp_grid_clear_rectangle 5\nmp_grid_add_cell 3\nmp_grid_add_rectangle 5\nmp_grid_add_instances 3\n"
    "mp_grid_path 7\nmp_grid_draw 1\ncollision_point 5\ncollision_rectangle 7\ncollision_circle 6\n"
    "collision_ellipse 7\ncollision_line 7\ninstance_position 3\ninstance_nearest 3\n"
    "instance_furthest 3\ninstance_place 3\ninstance_find 2\ninstance_exists 1\ninstance_number 1\n"
    "instance_create 3\ninstance_copy 1\ninstance_destroy 0\ninstance_change 2\ninstance_sprite 1\n"
    "position_destroy 2\nposition_change 4\ninstance_deactivate_all 1\ninstance_deactivate_object 1\n"
    "instance_deactivate_region 6\ninstance_activate_all 0\ninstance_activate_object 1\n"
    "instance_activate_region 5\nroom_goto 1\nroom_goto_previous 0\nroom_goto_next 0\nroom_restart 0\n"
    "room_previous 1\nroom_next 1\ngame_end 0\ngame_restart 0\ngame_save 1\ngame_load 1\n"
    "transition_define 2\ntransition_exists 1\nsleep 1\n";

const char* const kInteraction =
    "keyboard_check 1\nkeyboard_check_direct 1\nkeyboard_check_pressed 1\nkeyboard_check_released 1\n"
    "keyboard_set_map 2\nkeyboard_get_map 1\nkeyboard_unset_map 0\nkeyboard_clear 1\nkeyboard_wait 0\n"
    "keyboard_get_numlock 0\nkeyboard_set_numlock 1\nkeyboard_key_press 1\nkeyboard_key_release 1\n"
    "mouse_check_button 1\nmouse_check_button_pressed 1\nmouse_check_button_released 1\nmouse_clear 1\n"
    "mouse_wait 0\nio_clear 0\nio_handle 0\njoystick_exists 1\njoystick_name 1\njoystick_axes 1\n"
    "joystick_buttons 1\njoystick_has_pov 1\njoystick_check_button 2\njoystick_direction 1\n"
    "joystick_xpos 1\njoystick_ypos 1\njoystick_zpos 1\njoystick_rpos 1\njoystick_upos 1\n"
    "joystick_vpos 1\njoystick_pov 1\n";

// Writes the rows of ids first to first + count - 1 in the golden lists' format, so that a
// mismatch shows as a readable text difference.
std::string tableFrom(int32_t first, int32_t count) {
    std::string table;
    for (int32_t id = first; id < first + count; ++id)
        table += FUNCTION_ENTRY(id).name + " " + std::to_string(FUNCTION_ENTRY(id).argument_count) + "\n";
    return table;
}

// Counts newlines, which equals the number of rows only because every golden row, the last one
// too, ends in a newline.
int32_t lines(const std::string& s) {
    int32_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// Ties a registration routine to the list it must produce; the name serves only to label failures.
struct Unit {
    const char* name;
    void (*init)();
    const char* golden;
};
// The order here is free: one test looks each block up by name and the other registers every unit
// into an emptied table.
const Unit kUnits[] = {
    {"maths", INITMATHFUNCTIONS, kMath},
    {"sound", INITSOUNDFUNCTIONS, kSound},
    {"misc", INITMISCFUNCTIONS, kMisc},
    {"game", INITGAMEFUNCTIONS, kGame},
    {"interaction", INITINTERACTIONFUNCTIONS, kInteraction},
};

// Checks the table as start-up leaves it: names are unique across all libraries, and each golden
// list sits there as one unbroken block. The block's position is looked up rather than fixed, so a
// library that grows ahead of it does not break the test.
TEST(RegistrationTest, ZdrRunSeesEachListAtConsecutiveIdsWithNoNameTwice) {
    zdrrun::PrepareHeadlessRunner();  // the runner's one registration
    std::set<std::string> names;
    // insert reports false in second when the name is already in the set, which marks the later of
    // two equal names.
    for (int32_t id = 0; id < THE_NUMB(); ++id)
        EXPECT_TRUE(names.insert(FUNCTION_ENTRY(id).name).second) << "twice: " << FUNCTION_ENTRY(id).name;
    for (const Unit& unit : kUnits) {
        const std::string golden = unit.golden;
        int32_t first = -1;
        // The key is the text before the first space, "is_real" for the maths list. The check is
        // fatal because without a found id first would stay -1 and the comparison below would
        // start outside the table.
        ASSERT_TRUE(CODE_FUNCTION_FIND(golden.substr(0, golden.find(' ')), first)) << unit.name;
        // Reads as many rows as the golden list has. A foreign row inside the block shows up here,
        // but an extra one after its end does not; the count in the next test catches that.
        EXPECT_EQ(tableFrom(first, lines(golden)), golden) << unit.name;
    }
    // Calls with another argument count are refused when compiled.
    EXPECT_NE(zdrrun::RunZdr("string_copy('a', 1)", true).exitCode, 0);
    // Sixteen arguments with the smallest one last, so the result is 0 only if the final argument
    // is taken into account.
    EXPECT_EQ(zdrrun::RunZdr("min(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0)", true).output, "real 0\n");
}

// Runs each routine by itself, which proves that it adds exactly its own rows and depends on no
// other library being registered first.
TEST(RegistrationTest, EachRoutineRegistersItsGoldenListAlone) {
    zdrrun::PrepareHeadlessRunner();  // once per process: the table is put back below
    for (const Unit& unit : kUnits) {
        // Emptying the table makes the ids start at 0 again, so THE_NUMB() is this unit's own row
        // count.
        RESET_FUNCTION_TABLE();
        unit.init();
        // The expectations in this test are all non-fatal, so even after a failure control reaches
        // the rebuilding at the end.
        EXPECT_EQ(THE_NUMB(), lines(unit.golden)) << unit.name;
        EXPECT_EQ(tableFrom(0, THE_NUMB()), unit.golden) << unit.name;
    }
    // Fixed totals notice a row that was dropped from both the golden list and the routine, which
    // the comparison above would accept. For maths the source lines hold 7 + 14 + 9 + 6 + 5 + 6 +
    // 6 + 3 + 4 = 60 rows.
    EXPECT_EQ(lines(kMath), 60);
    EXPECT_EQ(lines(kSound), 42);
    EXPECT_EQ(lines(kMisc), 20);
    EXPECT_EQ(lines(kGame), 81);
    EXPECT_EQ(lines(kInteraction), 34);
    // The table is shared by the whole process and now holds the interaction rows alone. It must
    // be emptied before the full registration, or those rows would be in it twice and all ids
    // would be shifted.
    RESET_FUNCTION_TABLE();
    REGISTER_RUNNER_FUNCTIONS();
}

}  // namespace
}  // namespace tarvo
