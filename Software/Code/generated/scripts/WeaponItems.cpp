// The weapons the player drops and picks up: the object a carried weapon's
// sprite drops as (and its mark in the unlocked-items array, global 593),
// the ammunition by weapon kind, and the boost of every weapon's ammunition
// by a third. The tables are data (data/item-tables.txt).
#include "vgame/Constants.h"
#include "vgame/LookupData.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace {

constexpr int32_t kAmmunition = 49;
constexpr int32_t kItemSubCode = 178;
constexpr int32_t kUnlockedItems = 593;

void MarkUnlocked(const lookups::LookupCell& index) {
    if (lookups::IsNone(index)) return;
    Tmp element = Element(Global(kUnlockedItems), static_cast<uint32_t>(index.number));
    SetInt(element, 1);
}

void Boost(Self instance, Self /*other*/) {
    Tmp raised = Box(TimesReal(Var(instance, kAmmunition), 1.33));
    SetInt(Var(instance, kAmmunition), vrt::Builtin_ceil(raised->ToReal()));
}

}  // namespace

namespace scripts {

// unlock: SPRITE, UNLOCK INDEX, OBJECT; then sprite 162 by the sub-code.
void MarkItemUnlocked(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kUnlock) {
        if (!lookups::Matches(args[0], row[0])) continue;
        MarkUnlocked(row[1]);
        Return(result, lookups::CellValue(row[2]));
        return;
    }
    for (const auto& row : lookups::kUnlock162) {
        if (!Equal(args[0], Sprite<162>())) continue;
        Tmp subCode = Field(Object<44>(), kItemSubCode);
        if (!lookups::Matches(subCode, row[0])) continue;
        MarkUnlocked(row[1]);
        Return(result, lookups::CellValue(row[2]));
        return;
    }
    SetInt(Global(56), 1);
    Return(result, Object<53>().handle());
}

// Every kind is its own test.
void SetVar49ByKind(Self self, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kAmmoKind) {
        if (lookups::Matches(args[0], row[0])) SetInt(Var(self, kAmmunition), row[1].number);
    }
}

void BoostVar49OfObjectInstances(Self self, Self /*other*/, const Args& /*args*/) {
    WithObject(Object<6>(), self, Boost);
    WithObject(Object<470>(), self, Boost);
    WithObject(Object<7>(), self, Boost);
}

}  // namespace scripts
}  // namespace vgame
