// Texts of three screens: the controls screen's four row arrays by input
// mode (keyboard or controller texts, the bound controls filled in), the
// weapon-award screen's next weapon and the mask screen's next collected mask,
// each announced through the achievement service's text hook.
#include "vgame/AchievementServices.h"
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/ControllerActions.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame {
namespace {

using SpriteConstant = ConstantRef (*)();

// One row of the controls screen. A text id of 0 is the empty text; the
// controller text is a literal when `padLiteral` is given; rows 2, 3 and 11
// choose their controller text and rows 0, 2 and 16 their second text by the
// globals (kChosen), in the script.
constexpr int32_t kChosen = -1;
struct ControlRow {
    int32_t label, keyboard, pad;
    const char32_t* padLiteral;
    int32_t second;
    SpriteConstant sprite;
};
const ControlRow kControlRows[17] = {
    {1411, 1441, 1839, nullptr, kChosen, &Sprite<1>},
    {1835, 1861, 1846, nullptr, 0, &Sprite<57>},
    {1836, 1862, kChosen, nullptr, kChosen, &Sprite<34>},
    {1412, 1442, kChosen, nullptr, 1456, &Sprite<1>},
    {1413, 1443, 0, U"%ATTACK_CONTROL%", 1457, &Sprite<133>},
    {1414, 1444, 0, U"%THROW_CONTROL%", 1458, &Sprite<1>},
    {1416, 1446, 0, U"%ATTACK_CONTROL%", 1460, &Sprite<87>},
    {1415, 1445, 0, U"%ATTACK_CONTROL%", 1459, &Sprite<41>},
    {1417, 1447, 0, U"%THROW_CONTROL%", 1461, &Sprite<109>},
    {1418, 1448, 1841, nullptr, 1462, &Sprite<19>},
    {1419, 1449, 1840, nullptr, 1463, &Sprite<145>},
    {1420, 1450, kChosen, nullptr, 1464, &Sprite<1>},
    {1421, 1451, 1840, nullptr, 1465, &Sprite<330>},
    {1422, 1452, 1840, nullptr, 1466, &Sprite<1>},
    {1423, 1453, 1840, nullptr, 1838, &Sprite<1>},
    {1424, 1454, 1845, nullptr, 1468, &Sprite<1>},
    {1425, 1455, 1840, nullptr, kChosen, &Sprite<1>},
};

// Text `id` into element i of variable `slot` (0: the empty text).
void SetRowText(Self self, int32_t slot, uint32_t i, int32_t id) {
    Tmp element = Element(Var(self, slot), i);
    Tmp text;
    if (id != 0) MakeText(text.handle(), id);
    if (text.handle().IsEmpty()) text = Text(U"");
    Set(element, text);
}
void SetRowLiteral(Self self, int32_t slot, uint32_t i, const char32_t* literal) {
    Tmp element = Element(Var(self, slot), i);
    SetText(element, literal);
}

void SetControllerText(Self self, uint32_t row) {
    const ControlRow& r = kControlRows[row];
    const bool triggers = Truth(Global(581));
    if (row == 2) {
        if (triggers) SetRowText(self, 159, row, 1692);
        else SetRowLiteral(self, 159, row, U"%LOCK_CONTROL%");
    } else if (row == 3) {
        SetRowText(self, 159, row, EqInt(Global(600), 11) ? 1840 : 1841);
    } else if (row == 11) {
        if (triggers) SetRowText(self, 159, row, 1698);
        else SetRowLiteral(self, 159, row, U"%AIM_CONTROL%");
    } else if (r.padLiteral != nullptr) {
        SetRowLiteral(self, 159, row, r.padLiteral);
    } else {
        SetRowText(self, 159, row, r.pad);
    }
}

int32_t SecondText(uint32_t row) {
    if (row == 0) return EqInt(Global(19), 1) ? 0 : 1469;
    if (row == 2) return Truth(Global(581)) ? 1837 : 0;
    if (row == 16) return Truth(Global(19)) ? 0 : 1469;
    return kControlRows[row].second;
}

// A number (an integer or a real) at 0 or below; a value of any other kind
// never is.
bool NumberAtMostZero(ScriptValueInterface& v) {
    const int32_t type = v.GetType();
    if (type == vrt::kInteger) return LeInt(v, 0);
    if (type == vrt::kReal) return LeReal(v, 0);
    return false;
}

// Text `id` with every placeholder replaced by the name a value script gives
// for `index`, handed to the achievement service's text hook.
void PostNamed(Self self, Self other, int32_t id, const char32_t* placeholder, ValueScript name,
               ScriptValueInterface& index) {
    Tmp i = Box(index);
    Tmp shown = CallScript(name, self, other, i);
    PostAchievementServiceText(vrt::Builtin_string_replace_all(vrt::StringOf(draw::TextOf(id)), placeholder, vrt::StringOf(shown)));
}

// Weapon 98 marked awarded in global 590 (entry 98 - 7) and announced.
void MarkAndAnnounceWeapon(Self self, Self other) {
    Tmp index = Box(MinusInt(Var(self, 98), 7));
    Tmp awarded = Element(Global(590), index);
    SetInt(awarded, 1);
    PostNamed(self, other, 1865, U"%WEAPON_NAME%", scripts::GetWeaponName, Var(self, 98));
}

}  // namespace

namespace scripts {

void BuildControlInstructionTexts(Self self, Self other, const Args& /*args*/) {
    Set(Var(self, 175), Global(19));
    for (uint32_t row = 0; row < 17; ++row) SetRowText(self, 143, row, kControlRows[row].label);
    if (Truth(Global(19))) {
        for (uint32_t row = 0; row < 17; ++row) SetControllerText(self, row);
    } else {
        for (uint32_t row = 0; row < 17; ++row) SetRowText(self, 159, row, kControlRows[row].keyboard);
    }
    for (uint32_t i = 0; i < 17; ++i) {
        Tmp entry = Element(Var(self, 159), i);
        Tmp text = Box(entry);
        Tmp replaced = CallScript(ReplaceControlPlaceholders, self, other, text);
        Tmp target = Element(Var(self, 159), i);
        Set(target, replaced);
    }
    for (uint32_t row = 0; row < 17; ++row) SetRowText(self, 222, row, SecondText(row));
    for (uint32_t row = 0; row < 17; ++row) {
        Tmp sprite = Element(Var(self, 50), row);
        Set(sprite, kControlRows[row].sprite());
    }
}

void AwardNextWeapon(Self self, Self other, const Args& /*args*/) {
    if (NumberAtMostZero(Global(227))) {
        SetInt(Var(self, 67), 1);
        return;
    }
    if (EqInt(Var(self, 79), 0)) {
        Set(Global(227), MinusInt(Global(227), 1));
        MarkAndAnnounceWeapon(self, other);
        SetInt(Var(self, 79), 1);
        RunScript(CheckNewFriendsAchievement, self, other);
        return;
    }
    if (!GeInt(Var(self, 48), 1) || !NumberAtMostZero(Var(self, 258))) return;
    Set(Global(227), MinusInt(Global(227), 1));
    SetInt(Var(self, 258), 1);
    controls::Play(Sound<45>());
    Set(Var(self, 98), PlusInt(Var(self, 98), 1));
    MarkAndAnnounceWeapon(self, other);
    RunScript(CheckNewFriendsAchievement, self, other);
}

void AnnounceNextCollectedMask(Self self, Self other, const Args& /*args*/) {
    if (EqInt(Var(self, 79), 0)) {
        SetInt(Var(self, 79), 1);
        return;
    }
    if (!EqInt(Var(self, 211), 0)) return;
    if (Less(Var(self, 146), Global(587))) {
        {
            Tmp entry = Element(Global(607), Var(self, 146));
            Set(Global(146), entry);
        }
        PostNamed(self, other, 1864, U"%MASK_NAME%", GetMaskName, Global(146));
        Set(Var(self, 146), PlusInt(Var(self, 146), 1));
        SetInt(Var(self, 258), 1);
        return;
    }
    RunScript(CheckZooKeeperAchievement, self, other);
    SetInt(Var(self, 67), 1);
}

}  // namespace scripts
}  // namespace vgame
