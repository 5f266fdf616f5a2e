/*
 * Gives the runtime's built-in functions a text side: one table lists them with name, parameters
 * and result, and small helpers turn text into values and values back into text. FindBuiltin scans
 * the table that BuiltinEntries hands out, and BuiltinLine prints one of its entries as a
 * signature. ParseInt, ParseReal and ParseColour refuse text by returning false, while
 * ParseAnyValue takes whatever it is given and falls back to a string. Colour channels are held as
 * fractions and written on a 0 to 255 scale, so both directions convert by 255. The table is built
 * on first use and is constant afterwards.
 */
#include "vrt/BuiltinTable.h"

#include <cmath>

#include "BuiltinKinds.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsLeaderboard.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"

namespace vrt {

namespace builtin_kinds {

// Scales each channel by 255 without rounding to a byte, so a channel of 0.5 prints as 127.5 and a
// colour that lies between two byte values stays visible in the text.
std::string DescribeColour(const ColorValue& colour) {
    // Ten significant digits with sign, point and exponent take at most 17 characters, so three
    // channels and the label need about 60 of these 128 bytes. snprintf would cut a longer text
    // short instead of writing past the end.
    char b[128];
    std::snprintf(b, sizeof b, "colour %.10g %.10g %.10g", colour.red * 255.0, colour.green * 255.0,
                  colour.blue * 255.0);
    return b;
}

// Picks the printer by the value's own type tag, so an integer and a real holding the same number
// each go through the printer of their own type and no conversion hides the difference.
std::string DescribeValue(ScriptValueInterface* value) {
    // A missing value and a present value of type kUndefined give the same text, so the result
    // can't be used to tell the two apart.
    if (value == nullptr) return "undefined";
    switch (value->GetType()) {
        case kUndefined: return "undefined";
        case kInteger: return Result<int32_t>::Print(value->ToInt());
        case kReal: return Result<double>::Print(value->ToReal());
        case kString: return Result<ScriptString>::Print(StringOf(*value));
        case kColor: return DescribeColour(*value->GetColor());
        // Types without a printer here still give a text with their numeric tag, so describing a
        // value of such a type does not fail. A new printable type needs its own case above.
        default: return "value of type " + std::to_string(value->GetType());
    }
}

// Accepts a whole decimal number that fits in 32 bits and nothing else. On failure out keeps its
// old value, which lets ParseAnyValue and ParseColour try another reading of the same text.
bool ParseInt(const std::string& text, int32_t& out) {
    // strtoll converts nothing from an empty text and leaves end on the terminating zero, so
    // without this test the check below would accept it as 0.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed, so "0x10" stops at the x and is refused. Leading white space is skipped by
    // strtoll, which makes " 12" valid, while "12 " is not because end stops at the space.
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The number is read into a wider type first so that the range can be tested before narrowing:
    // "3000000000" fits long long but exceeds INT32_MAX and is refused rather than wrapped to a
    // negative number.
    if (*end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Unlike ParseInt, this writes out even when it returns false, so callers must look at the result
// before using the number. "1.5x" leaves 1.5 in out and returns false.
bool ParseReal(const std::string& text, double& out) {
    // As in ParseInt, an empty text would otherwise pass as 0, because strtod leaves end on the
    // terminating zero.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod also takes exponents and the words inf and nan, so "1e3" gives 1000 and "nan" counts
    // as a real. There is no range test: a number too large for a double comes back as infinity
    // and is accepted.
    out = std::strtod(text.c_str(), &end);
    return *end == 0;
}

// "R,G,B" (0..255 each) or one packed integer 0xBBGGRR.
bool ParseColour(const std::string& text, ColorValue& out) {
    // Filled from the left, one element for each part that parses. Only the first n elements are
    // set, so they must not be read before n has reached 3.
    double c[3];
    int n = 0;
    size_t from = 0;
    // Each round takes the text between from and the next comma. For "255,0,64" the parts are
    // "255", "0" and "64", with from moving from 0 to 4 and then to 6.
    while (n < 3) {
        const size_t comma = text.find(',', from);
        const std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // An empty or malformed part ends the loop with n below 3. "1,,3" stops at n = 1, because
        // ParseReal refuses the empty middle part.
        if (!ParseReal(part, c[n])) break;
        ++n;
        // The last part has no comma after it. Stopping here also keeps from in place, since npos
        // + 1 would wrap to 0 and start the text again.
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (n == 3 && text.find(',', from) == std::string::npos) {
        // Parts are reals and are not clamped here: 127.5 becomes 0.5, and 510 becomes 2.0.
        out = ColorValue(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        return true;
    }
    // A single number also passes through the loop above, but leaves n at 1, so it arrives here
    // and is read again as an integer. "255" has only its lowest byte set, which is the red one in
    // the packed layout.
    int32_t packed = 0;
    // The comma test keeps a list that failed above from being taken for a packed number. The
    // packed form has to be decimal and within the signed 32-bit range, as ParseInt requires.
    if (text.find(',') == std::string::npos && ParseInt(text, packed)) {
        // The cast keeps the bit pattern, so a negative number is passed on as its unsigned
        // equivalent: -1 becomes 0xFFFFFFFF.
        out = ColorValue::FromPacked(static_cast<uint32_t>(packed));
        return true;
    }
    return false;
}

// Guesses the type from the spelling and has no failure result: "12" becomes an integer, "12.0" a
// real, and "abc" or an empty text a string.
void ParseAnyValue(const std::string& text, ValueHandle& out) {
    int32_t i = 0;
    double r = 0;
    // The integer reading must come first, since text that ParseInt accepts is a valid real as
    // well and would otherwise never become an integer. A whole number beyond 32 bits, such as
    // "3000000000", fails here and becomes a real.
    if (ParseInt(text, i)) {
        MakeIntValue(out, i);
    } else if (ParseReal(text, r)) {
        MakeRealValue(out, r);
    } else {
        MakeStringValue(out, FromUtf8(text));
    }
}

}  // namespace builtin_kinds

// Returns a reference to the one shared table. The entries stay at the same addresses for the run,
// so pointers from FindBuiltin can be kept.
const std::vector<BuiltinEntry>& BuiltinEntries() {
    // A function-local static is initialised once, on the first call, even when several threads
    // call together. Building it here also avoids relying on the initialisation order of globals
    // in other source files. The grouping below is for readers only: lookup goes by name, and
    // order would matter only if two entries had the same name.
    static const std::vector<BuiltinEntry> entries = {
        // Events, instances and the game state (the simulation's own).
        VRT_BUILTIN(Builtin_PerformEventOf),
        VRT_BUILTIN(Builtin_event_inherited),
        VRT_BUILTIN(CreateInstanceAt),
        VRT_BUILTIN(Builtin_instance_destroy),
        VRT_BUILTIN(DestroyInstancesOfValue),
        VRT_BUILTIN(SaveGameState),
        // Collision, movement, paths and motion grids.
        VRT_BUILTIN(Builtin_place_meeting),
        VRT_BUILTIN(Builtin_place_free),
        VRT_BUILTIN(Builtin_move_contact_all),
        VRT_BUILTIN(Builtin_move_contact_solid),
        VRT_BUILTIN(Builtin_move_outside_solid),
        VRT_BUILTIN(Builtin_move_outside_all),
        VRT_BUILTIN(Builtin_move_bounce_all),
        VRT_BUILTIN(Builtin_move_bounce_solid),
        VRT_BUILTIN(Builtin_collision_line),
        VRT_BUILTIN(CastCollisionLine),
        VRT_BUILTIN(Builtin_path_add),
        VRT_BUILTIN(Builtin_path_start),
        VRT_BUILTIN(Builtin_path_end),
        VRT_BUILTIN(Builtin_path_exists),
        VRT_BUILTIN(Builtin_path_get_length),
        VRT_BUILTIN(EmptyBuiltin05),
        VRT_BUILTIN(EmptyBuiltin06),
        VRT_BUILTIN(EmptyBuiltin07),
        VRT_BUILTIN(Builtin_mp_grid_create),
        VRT_BUILTIN(Builtin_mp_grid_add_instances),
        VRT_BUILTIN(Builtin_mp_grid_path),
        VRT_BUILTIN(Builtin_IsNonEnglishLanguage),
        // Empty and constant built-ins.
        VRT_BUILTIN(EmptyBuiltin01),
        VRT_BUILTIN(EmptyBuiltin02),
        VRT_BUILTIN(EmptyBuiltin03),
        VRT_BUILTIN(EmptyBuiltin04),
        VRT_BUILTIN(EmptyBuiltin08),
        VRT_BUILTIN(EmptyBuiltin09),
        VRT_BUILTIN(EmptyBuiltin10),
        VRT_BUILTIN(EmptyBuiltin11),
        VRT_BUILTIN(EmptyBuiltin12),
        VRT_BUILTIN(EmptyBuiltin13),
        VRT_BUILTIN(EmptyBuiltin14),
        VRT_BUILTIN(EmptyBuiltin15),
        VRT_BUILTIN(EmptyBuiltin16),
        VRT_BUILTIN(EmptyBuiltin17),
        VRT_BUILTIN(EmptyBuiltin18),
        VRT_BUILTIN(EmptyBuiltin19),
        VRT_BUILTIN(EmptyBuiltin20),
        VRT_BUILTIN(EmptyBuiltin21),
        VRT_BUILTIN(EmptyBuiltin22),
        VRT_BUILTIN(EmptyBuiltin23),
        VRT_BUILTIN(EmptyBuiltin24),
        VRT_BUILTIN(EmptyBuiltin25),
        VRT_BUILTIN(EmptyBuiltin26),
        VRT_BUILTIN(EmptyBuiltin27),
        VRT_BUILTIN(Builtin_PlatformStubSelfOther),
        VRT_BUILTIN(EmptyBuiltinOfObject),
        VRT_BUILTIN(Builtin_show_message),
        VRT_BUILTIN(Builtin_draw_primitive_begin_texture),
        VRT_BUILTIN(Builtin_draw_vertex_texture),
        VRT_BUILTIN(Builtin_draw_primitive_end),
        VRT_BUILTIN(Builtin_ZeroResultStub),
        VRT_BUILTIN(Builtin_FalseStub),
        VRT_BUILTIN(Builtin_TrueStub),
        VRT_BUILTIN(Builtin_ZeroIntStub),
        VRT_BUILTIN(Builtin_NonZeroTest),
        VRT_BUILTIN(Builtin_EmptyTextStub),
        VRT_BUILTIN(Builtin_room_get_name),
        VRT_BUILTIN(Builtin_external_define),
        VRT_BUILTIN(Builtin_UndefinedResultStub),
        VRT_BUILTIN(Builtin_NotImplemented),
        VRT_BUILTIN(Builtin_show_debug_message),
        VRT_BUILTIN(Builtin_sound_exists),
        VRT_BUILTIN(Builtin_sound_get_name),
        VRT_BUILTIN(Builtin_sound_replace),
        VRT_BUILTIN(Builtin_CreateType19Handle),
        VRT_BUILTIN(Builtin_Type19HandleExists),
        VRT_BUILTIN(Builtin_DeleteType19Handle),
        // Drawing.
        VRT_BUILTIN(Builtin_draw_text),
        VRT_BUILTIN(Builtin_draw_text_transformed),
        VRT_BUILTIN(Builtin_draw_text_color),
        VRT_BUILTIN(Builtin_draw_set_halign),
        VRT_BUILTIN(Builtin_draw_set_valign),
        VRT_BUILTIN(Builtin_draw_set_font),
        VRT_BUILTIN(Builtin_string_width),
        VRT_BUILTIN(Builtin_string_height),
        VRT_BUILTIN(Builtin_draw_set_color),
        VRT_BUILTIN(Builtin_draw_set_alpha),
        VRT_BUILTIN(Builtin_draw_set_blend_mode),
        VRT_BUILTIN(Builtin_draw_rectangle),
        VRT_BUILTIN(Builtin_draw_rectangle_color),
        VRT_BUILTIN(Builtin_draw_circle),
        VRT_BUILTIN(Builtin_draw_circle_color),
        VRT_BUILTIN(Builtin_draw_triangle_color),
        VRT_BUILTIN(Builtin_draw_line_color),
        VRT_BUILTIN(Builtin_draw_line_width_color),
        // Sprites.
        VRT_BUILTIN(Builtin_draw_sprite_ext),
        VRT_BUILTIN(Builtin_draw_sprite),
        VRT_BUILTIN(Builtin_DrawSpriteColored),
        VRT_BUILTIN(Builtin_DrawSpriteScaled),
        VRT_BUILTIN(Builtin_draw_sprite_general),
        VRT_BUILTIN(Builtin_draw_sprite_tiled),
        VRT_BUILTIN(Builtin_draw_sprite_tiled_ext),
        VRT_BUILTIN(Builtin_SpriteFromName),
        VRT_BUILTIN(Builtin_sprite_get_number),
        VRT_BUILTIN(Builtin_sprite_get_width),
        VRT_BUILTIN(Builtin_sprite_get_height),
        VRT_BUILTIN(Builtin_sprite_exists),
        VRT_BUILTIN(Builtin_sprite_delete),
        VRT_BUILTIN(Builtin_screen_save),
        VRT_BUILTIN(Builtin_sprite_create_from_surface),
        // Surfaces.
        VRT_BUILTIN(Builtin_surface_create),
        VRT_BUILTIN(Builtin_surface_free),
        VRT_BUILTIN(Builtin_surface_get_width),
        VRT_BUILTIN(Builtin_surface_get_height),
        VRT_BUILTIN(Builtin_surface_exists),
        VRT_BUILTIN(Builtin_surface_set_target),
        VRT_BUILTIN(Builtin_surface_reset_target),
        VRT_BUILTIN(Builtin_draw_surface),
        VRT_BUILTIN(Builtin_draw_surface_ext),
        VRT_BUILTIN(Builtin_draw_surface_part_ext),
        VRT_BUILTIN(Builtin_SpriteFromSurface),
        // Views and clears.
        VRT_BUILTIN(Builtin_SetViewArea),
        VRT_BUILTIN(Builtin_SetViewAreaWide),
        VRT_BUILTIN(Builtin_draw_clear),
        VRT_BUILTIN(Builtin_draw_clear_alpha),
        VRT_BUILTIN(IntersectSegmentWithView),
        // Colours.
        VRT_BUILTIN(Builtin_make_color_rgb),
        VRT_BUILTIN(Builtin_make_color_hsv),
        VRT_BUILTIN(Builtin_merge_color),
        VRT_BUILTIN(Builtin_color_get_red),
        VRT_BUILTIN(Builtin_color_get_green),
        VRT_BUILTIN(Builtin_color_get_blue),
        // Maths.
        VRT_BUILTIN(Builtin_abs),
        VRT_BUILTIN(Builtin_sign),
        VRT_BUILTIN(Builtin_sqr),
        VRT_BUILTIN(Builtin_sqrt),
        VRT_BUILTIN(Builtin_frac),
        VRT_BUILTIN(Builtin_round),
        VRT_BUILTIN(Builtin_floor),
        VRT_BUILTIN(Builtin_ceil),
        VRT_BUILTIN(Builtin_max),
        VRT_BUILTIN(Builtin_min),
        VRT_BUILTIN(Builtin_sin),
        VRT_BUILTIN(Builtin_lengthdir_x),
        VRT_BUILTIN(Builtin_lengthdir_y),
        VRT_BUILTIN(Builtin_point_distance),
        VRT_BUILTIN(Builtin_point_direction),
        VRT_BUILTIN(Builtin_AngleDifference),
        VRT_BUILTIN(Builtin_random),
        VRT_BUILTIN(Builtin_RandomOfValue),
        VRT_BUILTIN(Builtin_choose),
        VRT_BUILTIN(Builtin_SegmentIntersection),
        VRT_BUILTIN(Builtin_ds_list_shuffle),
        VRT_BUILTIN(SortAscendingCompare),
        VRT_BUILTIN(SortDescendingCompare),
        // Strings.
        VRT_BUILTIN(Builtin_string),
        VRT_BUILTIN(Builtin_real),
        VRT_BUILTIN(Builtin_is_real),
        VRT_BUILTIN(Builtin_chr),
        VRT_BUILTIN(Builtin_ord),
        VRT_BUILTIN(Builtin_string_length),
        VRT_BUILTIN(Builtin_string_count),
        VRT_BUILTIN(Builtin_string_replace_all),
        VRT_BUILTIN(Builtin_string_copy),
        VRT_BUILTIN(Builtin_string_digits),
        VRT_BUILTIN(Builtin_string_lower),
        VRT_BUILTIN(Builtin_string_upper),
        // Input.
        VRT_BUILTIN(Builtin_keyboard_check),
        VRT_BUILTIN(Builtin_keyboard_check_pressed),
        VRT_BUILTIN(Builtin_keyboard_check_direct),
        VRT_BUILTIN(Builtin_mouse_check_button),
        VRT_BUILTIN(Builtin_mouse_check_button_pressed),
        VRT_BUILTIN(Builtin_mouse_clear),
        VRT_BUILTIN(Builtin_SetPointerStateStub),
        VRT_BUILTIN(Builtin_window_mouse_get_x),
        VRT_BUILTIN(Builtin_window_mouse_get_y),
        VRT_BUILTIN(Builtin_checkButton),
        VRT_BUILTIN(Builtin_leftThumbX),
        VRT_BUILTIN(Builtin_leftThumbY),
        VRT_BUILTIN(Builtin_rightThumbX),
        VRT_BUILTIN(Builtin_rightThumbY),
        VRT_BUILTIN(Builtin_leftTrigger),
        VRT_BUILTIN(Builtin_rightTrigger),
        VRT_BUILTIN(Builtin_setRumble),
        // Rooms, window and game.
        VRT_BUILTIN(Builtin_room_goto),
        VRT_BUILTIN(Builtin_room_goto_next),
        VRT_BUILTIN(Builtin_room_goto_previous),
        VRT_BUILTIN(Builtin_room_restart),
        VRT_BUILTIN(Builtin_room_next),
        VRT_BUILTIN(Builtin_room_previous),
        VRT_BUILTIN(Builtin_room_exists),
        VRT_BUILTIN(Builtin_SetRoomPersistent),
        VRT_BUILTIN(Builtin_room_set_view),
        VRT_BUILTIN(Builtin_window_get_width),
        VRT_BUILTIN(Builtin_window_get_height),
        VRT_BUILTIN(Builtin_display_get_width),
        VRT_BUILTIN(Builtin_display_get_height),
        VRT_BUILTIN(Builtin_game_restart),
        VRT_BUILTIN(Builtin_game_end),
        VRT_BUILTIN(Builtin_game_load),
        VRT_BUILTIN(Builtin_SerializeSaveData),
        // Instances and variables.
        VRT_BUILTIN(Builtin_instance_exists),
        VRT_BUILTIN(Builtin_instance_number),
        VRT_BUILTIN(Builtin_instance_find),
        VRT_BUILTIN(Builtin_instance_nearest),
        VRT_BUILTIN(Builtin_motion_add),
        VRT_BUILTIN(Builtin_object_get_parent),
        VRT_BUILTIN(Builtin_variable_global_exists),
        VRT_BUILTIN(Builtin_variable_local_exists),
        // Native game routines.
        VRT_BUILTIN(SetBlockersNonSolid),
        VRT_BUILTIN(SetBlockersSolid),
        VRT_BUILTIN(LineOfSightCheck),
        VRT_BUILTIN(StepLineOfSight),
        VRT_BUILTIN(FindNearestTargetInDirection),
        VRT_BUILTIN(QueueShadowedSpriteDraw),
        VRT_BUILTIN(DrawInstanceWithShadow),
        VRT_BUILTIN(DrawSelfWithShadow),
        VRT_BUILTIN(DrawSelfWithShadowSmall),
        VRT_BUILTIN(DrawObjectInstancesWithShadow),
        VRT_BUILTIN(StampStoppedInstances),
        VRT_BUILTIN(DrawFlickerOverlay),
        VRT_BUILTIN(DrawShimmerEffect),
        VRT_BUILTIN(ResetGameForMenu),
        // Text files.
        VRT_BUILTIN(Builtin_file_text_open_read),
        VRT_BUILTIN(Builtin_file_text_open_write),
        VRT_BUILTIN(Builtin_file_exists),
        VRT_BUILTIN(Builtin_file_delete),
        VRT_BUILTIN(Builtin_file_text_close),
        VRT_BUILTIN(Builtin_file_text_eof),
        VRT_BUILTIN(Builtin_file_text_read_string),
        VRT_BUILTIN(Builtin_file_text_read_real),
        VRT_BUILTIN(Builtin_file_text_readln),
        VRT_BUILTIN(Builtin_file_text_write_string),
        VRT_BUILTIN(Builtin_file_text_writeln),
        VRT_BUILTIN(Builtin_FileReadWideLine),
        VRT_BUILTIN(Builtin_FileWriteWideString),
        // Leaderboards.
        VRT_BUILTIN(Builtin_RequestLeaderboardScores),
        VRT_BUILTIN(Builtin_SetLeaderboardIndex),
        VRT_BUILTIN(Builtin_LeaderboardNextPage),
        VRT_BUILTIN(Builtin_LeaderboardPreviousPage),
        VRT_BUILTIN(Builtin_CancelLeaderboardRequest),
        VRT_BUILTIN(Builtin_OpenLeaderboard),
        VRT_BUILTIN(Builtin_LeaderboardUnavailable),
        VRT_BUILTIN(Builtin_UploadLevelScore),
        VRT_BUILTIN(Builtin_MessageDialogResult),
        VRT_BUILTIN(ApplyLeaderboardScoreList),
        // Sound and music.
        VRT_BUILTIN(Builtin_sound_play),
        VRT_BUILTIN(Builtin_sound_loop),
        VRT_BUILTIN(Builtin_sound_stop),
        VRT_BUILTIN(Builtin_sound_isplaying),
        VRT_BUILTIN(Builtin_PlayMusic),
        VRT_BUILTIN(Builtin_StopMusic),
        VRT_BUILTIN(Builtin_SetMusicVolume),
        VRT_BUILTIN(Builtin_CurrentMusicName),
        // Extension stubs.
        VRT_BUILTIN(ext_vcapture_begin),
        VRT_BUILTIN(ext_vcapture_frame),
        VRT_BUILTIN(ext_vcapture_save),
        VRT_BUILTIN(ext_getCtrlState),
        VRT_BUILTIN(ext_checkButton),
        VRT_BUILTIN(ext_getButtonState),
        VRT_BUILTIN(ext_leftThumbX),
        VRT_BUILTIN(ext_leftThumbY),
        VRT_BUILTIN(ext_rightThumbX),
        VRT_BUILTIN(ext_rightThumbY),
        VRT_BUILTIN(ext_leftTrigger),
        VRT_BUILTIN(ext_rightTrigger),
        VRT_BUILTIN(ext_ruvo_kel_get_mem),
        VRT_BUILTIN(ext_ruvo_kel_clean),
        VRT_BUILTIN(ext_SteamInit),
        VRT_BUILTIN(ext_SteamShutdown),
        VRT_BUILTIN(ext_SteamRunCallbacks),
        VRT_BUILTIN(ext_SteamSetStat),
        VRT_BUILTIN(ext_SteamSetStatInt),
        VRT_BUILTIN(ext_SteamResetAllStats),
        VRT_BUILTIN(ext_SteamFindLeaderboard),
        VRT_BUILTIN(ext_SteamUploadScore),
        VRT_BUILTIN(ext_SteamDownloadScores),
        VRT_BUILTIN(ext_SteamGetScoreForPosition),
        VRT_BUILTIN(ext_SteamGetNameForPosition),
        VRT_BUILTIN(ext_SteamGetGlobalRankForPosition),
    };
    return entries;
}

// Exact, case-sensitive match that returns the first hit, or null for an unknown name, which
// callers have to check. The result points into the shared table and must not be deleted.
const BuiltinEntry* FindBuiltin(const std::string& name) {
    // A linear scan with one name comparison for each entry passed. Code that calls the same
    // built-in repeatedly does better to look it up once and keep the pointer. The loop variable
    // has to be a reference, because the address of a copy would be dead on return.
    for (const BuiltinEntry& e : BuiltinEntries())
        if (name == e.name) return &e;
    return nullptr;
}

// Writes the form "name(first, second) -> result". An entry without parameters keeps its empty
// brackets, as in "name() -> result".
std::string BuiltinLine(const BuiltinEntry& entry) {
    std::string line = entry.name;
    line += "(";
    for (size_t i = 0; i < entry.parameters.size(); ++i) {
        // The separator goes before every parameter except the first, so the list has no trailing
        // comma whatever its length.
        if (i > 0) line += ", ";
        line += entry.parameters[i];
    }
    line += ") -> ";
    line += entry.result;
    return line;
}

}  // namespace vrt
