// Texts for menus, the head-up display and messages: a day's ordinal suffix,
// a weapon's and a mask's name (localised), a grade's text, and an
// instruction text with its control placeholders filled in.
#include <string>

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame {
namespace {

Tmp Localised(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return text;
}

const char32_t* OrdinalSuffix(int day) {
    if (day == 1 || day == 21 || day == 31) return U"st";
    if (day == 2 || day == 22) return U"nd";
    if (day == 3 || day == 23) return U"rd";
    return U"th";
}

std::u32string Digits(int n) {
    std::u32string out;
    for (char c : std::to_string(n)) out.push_back(static_cast<char32_t>(c));
    return out;
}

}  // namespace

namespace scripts {

// The day is a text ("1" to "31"); a number, "0" or "32" gives undefined.
void GetOrdinalSuffix(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (int day = 1; day <= 31; ++day) {
        const std::u32string digits = Digits(day);
        Tmp text = Text(digits.c_str());
        if (Equal(args[0], text)) {
            Return(result, Text(OrdinalSuffix(day)));
            return;
        }
    }
}

void GetWeaponName(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (int32_t n = 0; n <= 22; ++n) {
        if (EqInt(args[0], n)) {
            Return(result, Localised(1369 + n));
            return;
        }
    }
    Return(result, Text(U""));
}

void GetGradeText(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    static const char32_t* const kGrades[] = {U"",  U"F-", U"F",  U"F+", U"D-", U"D",  U"D+", U"C-",
                                              U"C", U"C+", U"B-", U"B",  U"B+", U"A-", U"A",  U"A+"};
    for (int32_t n = 0; n <= 15; ++n) {
        if (EqInt(args[0], n)) {
            Return(result, Text(kGrades[n]));
            return;
        }
    }
    Return(result, Text(U""));
}

void GetMaskName(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (int32_t n = 0; n <= 25; ++n) {
        if (EqInt(args[0], n)) {
            Return(result, Localised(1217 + n));
            return;
        }
    }
    if (EqInt(args[0], 26)) Return(result, Localised(1883));
}

// s is a copy of the argument; every occurrence of each placeholder is
// replaced by the control text the layout globals choose.
void ReplaceControlPlaceholders(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    Tmp s = Undefined();
    Set(s, args[0]);
    const Tmp placeholders[4] = {Text(U"%ATTACK_CONTROL%"), Text(U"%THROW_CONTROL%"), Text(U"%AIM_CONTROL%"),
                                 Text(U"%LOCK_CONTROL%")};
    int32_t controls[4];
    if (Truth(Global(581))) {
        controls[0] = 1842, controls[1] = 1843, controls[2] = 1698, controls[3] = 1886;
    } else if (Truth(Global(627)) && Truth(Global(759))) {
        controls[0] = 1842, controls[1] = 1843, controls[2] = 1844, controls[3] = 1891;
    } else if (Truth(Global(627))) {
        controls[0] = 1847, controls[1] = 1844, controls[2] = 1843, controls[3] = 1888;
    } else {
        controls[0] = 1847, controls[1] = 1844, controls[2] = 1843, controls[3] = 1888;
    }
    for (int i = 0; i < 4; ++i) {
        Tmp control = Localised(controls[i]);
        SetString(s, vrt::Builtin_string_replace_all(vrt::StringOf(s), vrt::StringOf(placeholders[i].value()),
                                                     vrt::StringOf(control)));
    }
    Return(result, std::move(s));
}

}  // namespace scripts
}  // namespace vgame
