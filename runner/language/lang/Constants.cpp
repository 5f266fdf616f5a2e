/*
 * Keeps one process-wide table of named values and answers look-ups in it. Entries are appended, a
 * name and its value sharing one position, and an index brought up to date lazily leads from a
 * name to its newest position. A value given as text is compiled and run once, when it is added,
 * so a look-up merely copies a finished value. CODE_CONSTANT_INIT empties the table first, so it
 * has to run before the game's own constants are added, or they are lost.
 */
#include "lang/Constants.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include <kxplat/Dialogs.h>

#include "core/Options.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/NameIndex.h"
#include "lang/Interpreter.h"
#include "core/ZdrHost.h"

namespace tarvo {

namespace {

// An entry refers to its name where it was written (the built-in items
// below); a name given as a string is copied into `owned` first. The names
// are indexed by the first look-up after entries were added, the index's
// room made then (a run that looks up no name never hashes them).
struct ConstantTable {
    // Runs parallel to `values`: entry k is names[k] with values[k], so both must be appended to
    // and cleared together. The views own nothing; each points at a literal or into `owned`.
    std::vector<std::string_view> names;
    // A deque because push_back leaves its existing elements in place. In a vector, growth would
    // move the strings, and the views of short names, whose characters may be stored inside the
    // string object, would dangle.
    std::deque<std::string> owned;  // the copied names (never moved)
    std::vector<RVALUE> values;
    NameIndex newest;  // the last entry with each name
    // Entries from here up to names.size() are not yet findable through `newest`; Index() enters
    // them.
    size_t indexed = 0;  // the entries entered in the index
    bool indexRoom = false;

    // Gives the index a way to read the name at a position. It goes through `names` at the moment
    // of the call, so growth of the vector between calls does no harm.
    auto nameOf() const {
        return [this](size_t k) { return names[k]; };
    }
    // Look-ups must come through here rather than use `newest` directly, or they miss entries
    // added since the last one.
    const NameIndex& Index();
};

// Room for the built-in constants made at once; lives for the whole process
// and is never destroyed (as the function table, NameTables.cpp).
constexpr size_t kExpectedConstants = 1024;

// Catches up from `indexed`, so a look-up after no additions costs only two comparisons. With 301
// entries at the first look-up, room is made for 1024 and positions 0 to 300 are entered; adding
// one more later enters position 301 alone.
const NameIndex& ConstantTable::Index() {
    if (!indexRoom && indexed < names.size()) {
        newest.Reserve(std::max(kExpectedConstants, names.size()));
        indexRoom = true;
    }
    // Entered in ascending order, so that for a repeated name the later position is the one that
    // stays findable.
    for (; indexed < names.size(); ++indexed) newest.Enter(indexed, true, nameOf());
    return newest;
}

ConstantTable& table() {
    // The initialiser runs once, at the first call, whatever the order in which other static
    // objects are set up. More than 1024 entries are allowed; the vectors then simply grow.
    static ConstantTable& t = *[] {
        auto* table = new ConstantTable;
        table->names.reserve(kExpectedConstants);
        table->values.reserve(kExpectedConstants);
        return table;
    }();
    return t;
}

// A constant whose name lives as long as the process (a literal).
void addFixed(std::string_view name, const RVALUE& value) {
    // Stores the view without copying the characters. A name built at run time must go through
    // ADDCONSTANT instead, since its view would outlive the string.
    ConstantTable& t = table();
    t.names.push_back(name);
    t.values.push_back(value);
}

// The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be negative
// there and pass for blanks.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Strips both ends and leaves inner blanks alone: "\t my gold " becomes "my gold". For a string of
// blanks only, b meets e and the result is empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlankOrControl(s[b])) ++b;
    while (e > b && isBlankOrControl(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

// Copies the name first and then registers a view of the copy, so the caller's string may go away
// afterwards. Neither the form of the name nor an earlier entry of the same name is checked; a
// repeat becomes a new entry that hides the old one.
void ADDCONSTANT(const std::string& name, const RVALUE& value) {
    ConstantTable& t = table();
    t.owned.push_back(name);
    addFixed(t.owned.back(), value);
}

void ADDREALCONSTANT(const std::string& name, double value) { ADDCONSTANT(name, RVALUE::Real(value)); }

// Counts entries, not distinct names: a constant defined twice counts twice.
int32_t CONST_NUMB() { return static_cast<int32_t>(table().names.size()); }

// Accepts ASCII letters, digits and underscores, with no digit in front: "_x2" passes, while "2x",
// "my gold" and the empty name do not. The ranges are spelled out, so the locale has no influence.
bool CHECKCONSTNAME(const std::string& name) {
    if (name.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Evaluates the text as code of its own. `value` is meaningful only when this returns true.
bool COMPUTECONSTVALUE(const std::string& text, RVALUE& value) {
    CCODE code(text, true);
    if (!code.COMPILE()) return false;
    // A temporary instance at (0, 0) stands in as both self and other, as no instance of the game
    // is involved; it is gone when the function returns.
    CINSTANCE instance(0.0, 0.0, 0, 0);
    return CODE_EXECUTE_SPECIAL(&instance, &instance, &code, value);
}

// Trims the name before checking it, so " gold " is registered as "gold". A malformed name is
// refused silently, whereas a value that does not compile or run also brings up a dialog. In both
// cases the table is left unchanged.
bool CODE_CONSTANT_ADD(const std::string& rawName, const std::string& valueText) {
    const std::string name = trim(rawName);
    if (!CHECKCONSTNAME(name)) return false;
    RVALUE value;
    if (!COMPUTECONSTVALUE(valueText, value)) {
        const std::string message = "Value for constant " + name + "  is not valid.";
        kxplat::ShowMessageDialog("Error", message, kxplat::DialogKind::Error, {});
        return false;
    }
    ADDCONSTANT(name, value);
    return true;
}

bool CODE_CONSTANT_PREPARE(const std::vector<std::pair<std::string, std::string>>& gameConstants) {
    // The result of each addition is dropped on purpose of the loop: one refused constant does not
    // keep the following ones out, and the function returns true regardless.
    for (const auto& c : gameConstants) CODE_CONSTANT_ADD(c.first, c.second);
    return true;
}

bool CODE_CONSTANT_PREPARE() {
    std::vector<std::pair<std::string, std::string>> constants;
    // Names and values come from two separate lists; pairing stops at the shorter one, so three
    // names with two values give two constants.
    const size_t n = std::min(OPTION_CONST_NAME.size(), OPTION_CONST_VAL.size());
    for (size_t i = 0; i < n; ++i) constants.emplace_back(OPTION_CONST_NAME[i], OPTION_CONST_VAL[i]);
    return CODE_CONSTANT_PREPARE(constants);
}

// Resource names are tried before the table, which is what lets them hide constants. `value` is
// touched even on a miss: its kind is then already VALUE_REAL, so a caller must go by the result.
bool CODE_CONSTANT_FIND(const std::string& name, RVALUE& value) {
    value.kind = VALUE_REAL;
    auto& finder = ZDR_HOST().resourceNameFind;
    if (finder) {
        int32_t index = -1;
        // A resource yields its index as a real number, just as a numeric constant would.
        if (finder(name, index)) {
            value.real = index;
            return true;
        }
    }
    ConstantTable& t = table();
    // Find gives a position in the table, or a negative number when the name is unknown.
    const int32_t k = t.Index().Find(name, t.nameOf());
    if (k < 0) return false;
    value = t.values[static_cast<size_t>(k)];
    return true;
}

void CODE_CONSTANT_INIT() {
    // Emptied, keeping its room.
    ConstantTable& t = table();
    // The views go before the strings they point into.
    t.names.clear();
    t.owned.clear();
    t.values.clear();
    t.newest.Clear();
    // Must be reset together with `newest`: a leftover count would make Index() skip the new
    // entries up to that number. `indexRoom` stays set, because the index keeps the room it has.
    t.indexed = 0;
    struct Item {
        const char* name;
        double value;
    };
    // The names are literals, so addFixed may keep views of them. Colours carry red in the lowest
    // byte and blue in the third: c_red is 255 and c_blue is 255 * 65536 = 16711680.
    static const Item kItems[] = {
        {"os_win32", 0}, {"os_win64", 1}, {"os_macosx", 2}, {"os_psp", 3}, {"os_ios", 4}, {"os_android", 5},
        {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2},
        {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
        {"true", 1}, {"false", 0}, {"pi", 3.141592653589793238462643383279502884},
        {"pr_pointlist", 1}, {"pr_linelist", 2}, {"pr_linestrip", 3}, {"pr_trianglelist", 4},
        {"pr_trianglestrip", 5}, {"pr_trianglefan", 6},
        {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752},
        {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280},
        {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608}, {"c_olive", 32896},
        {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256}, {"c_teal", 8421376},
        {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
        {"bm_normal", 0}, {"bm_add", 1}, {"bm_max", 2}, {"bm_subtract", 3},
        {"bm_zero", 1}, {"bm_one", 2}, {"bm_src_color", 3}, {"bm_inv_src_color", 4}, {"bm_src_alpha", 5},
        {"bm_inv_src_alpha", 6}, {"bm_dest_alpha", 7}, {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9},
        {"bm_inv_dest_color", 10}, {"bm_src_alpha_sat", 11},
        {"se_none", 0}, {"se_chorus", 1}, {"se_echo", 2}, {"se_flanger", 4}, {"se_gargle", 8},
        {"se_reverb", 16}, {"se_compressor", 32}, {"se_equalizer", 64},
        {"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1}, {"fa_bottom", 2},
        {"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3},
        {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 95}, {"vk_return", 13}, {"vk_shift", 16},
        {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32}, {"vk_backspace", 8},
        {"vk_tab", 9}, {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_left", 37}, {"vk_right", 39},
        {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35}, {"vk_delete", 46},
        {"vk_insert", 45}, {"vk_pageup", 33}, {"vk_pagedown", 34},
    };
    for (const Item& i : kItems) addFixed(i.name, RVALUE::Real(i.value));
    // These names are put together at run time, so they take the copying path. The values run from
    // vk_f1 = 112 to vk_f12 = 123.
    for (int k = 1; k <= 12; ++k) ADDREALCONSTANT("vk_f" + std::to_string(k), 111 + k);
    // Gives vk_numpad0 = 96 up to vk_numpad9 = 105.
    for (int k = 0; k <= 9; ++k) ADDREALCONSTANT("vk_numpad" + std::to_string(k), 96 + k);
    static const Item kItems2[] = {
        {"vk_divide", 111}, {"vk_multiply", 106}, {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110},
        {"vk_lshift", 160}, {"vk_lcontrol", 162}, {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163},
        {"vk_ralt", 165}, {"vk_lcmd", 91}, {"vk_rcmd", 92}, {"vk_lwin", 91}, {"vk_rwin", 92},
        {"ev_create", 0}, {"ev_destroy", 1}, {"ev_step", 3}, {"ev_alarm", 2}, {"ev_keyboard", 5},
        {"ev_mouse", 6}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8}, {"ev_keypress", 9},
        {"ev_keyrelease", 10},
        {"ev_left_button", 0}, {"ev_right_button", 1}, {"ev_middle_button", 2}, {"ev_no_button", 3},
        {"ev_left_press", 4}, {"ev_right_press", 5}, {"ev_middle_press", 6}, {"ev_left_release", 7},
        {"ev_right_release", 8}, {"ev_middle_release", 9}, {"ev_mouse_enter", 10}, {"ev_mouse_leave", 11},
        {"ev_global_press", 12}, {"ev_global_release", 13}, {"ev_joystick1_left", 16},
        {"ev_joystick1_right", 17}, {"ev_joystick1_up", 18}, {"ev_joystick1_down", 19},
    };
    for (const Item& i : kItems2) addFixed(i.name, RVALUE::Real(i.value));
    // Button numbers start at 1, so ev_joystick1_button1 is 21 and ev_joystick1_button8 is 28.
    for (int k = 1; k <= 8; ++k) ADDREALCONSTANT("ev_joystick1_button" + std::to_string(k), 20 + k);
    static const Item kItems3[] = {
        {"ev_joystick2_left", 31}, {"ev_joystick2_right", 32}, {"ev_joystick2_up", 33}, {"ev_joystick2_down", 34},
    };
    for (const Item& i : kItems3) addFixed(i.name, RVALUE::Real(i.value));
    // The same layout 15 higher: 36 to 43.
    for (int k = 1; k <= 8; ++k) ADDREALCONSTANT("ev_joystick2_button" + std::to_string(k), 35 + k);
    static const Item kItems4[] = {
        {"ev_global_left_button", 50}, {"ev_global_right_button", 51}, {"ev_global_middle_button", 52},
        {"ev_global_left_press", 53}, {"ev_global_right_press", 54}, {"ev_global_middle_press", 55},
        {"ev_global_left_release", 56}, {"ev_global_right_release", 57}, {"ev_global_middle_release", 58},
        {"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61},
        {"ev_outside", 0}, {"ev_boundary", 1}, {"ev_game_start", 2}, {"ev_game_end", 3}, {"ev_room_start", 4},
        {"ev_room_end", 5}, {"ev_no_more_lives", 6}, {"ev_animation_end", 7}, {"ev_end_of_path", 8},
        {"ev_no_more_health", 9},
    };
    for (const Item& i : kItems4) addFixed(i.name, RVALUE::Real(i.value));
    // Sixteen events counted from 0: ev_user0 is 10 and ev_user15 is 25.
    for (int k = 0; k <= 15; ++k) ADDREALCONSTANT("ev_user" + std::to_string(k), 10 + k);
    static const Item kItems5[] = {
        {"ev_close_button", 30},
        {"ev_step_normal", 0}, {"ev_step_begin", 1}, {"ev_step_end", 2},
        {"ty_real", 0}, {"ty_string", 1}, {"dll_cdecl", 0}, {"dll_stdcall", 1},
        {"fa_readonly", 1}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
        {"fa_archive", 32},
        {"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_arrrow", -2}, {"cr_cross", -3},
        {"cr_beam", -4}, {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9},
        {"cr_uparrow", -10}, {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13}, {"cr_hsplit", -14},
        {"cr_vsplit", -15}, {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19},
        {"cr_help", -20}, {"cr_handpoint", -21}, {"cr_size_all", -22},
        {"pt_shape_pixel", 0}, {"pt_shape_disk", 1}, {"pt_shape_square", 2}, {"pt_shape_line", 3},
        {"pt_shape_star", 4}, {"pt_shape_circle", 5}, {"pt_shape_ring", 6}, {"pt_shape_sphere", 7},
        {"pt_shape_flare", 8}, {"pt_shape_spark", 9}, {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11},
        {"pt_shape_smoke", 12}, {"pt_shape_snow", 13},
        {"ps_distr_linear", 0}, {"ps_distr_gaussian", 1}, {"ps_distr_invgaussian", 2},
        {"ps_shape_rectangle", 0}, {"ps_shape_ellipse", 1}, {"ps_shape_diamond", 2}, {"ps_shape_line", 3},
        {"ps_force_constant", 0}, {"ps_force_linear", 1}, {"ps_force_quadratic", 2},
        {"ps_deflect_vertical", 0}, {"ps_deflect_horizontal", 1},
        {"ps_change_all", 0}, {"ps_change_shape", 1}, {"ps_change_motion", 2},
        {"ef_explosion", 0}, {"ef_ring", 1}, {"ef_ellipse", 2}, {"ef_firework", 3}, {"ef_smoke", 4},
        {"ef_smokeup", 5}, {"ef_star", 6}, {"ef_spark", 7}, {"ef_flare", 8}, {"ef_cloud", 9}, {"ef_rain", 10},
        {"ef_snow", 11},
    };
    for (const Item& i : kItems5) addFixed(i.name, RVALUE::Real(i.value));
}

}  // namespace tarvo
