// Item codes and the sprites the player shows them with: a pick-up's code
// given to object 44, the code object 44's sprite shows, a code's primary
// sprite, the ammunition by sprite and the two sprite sets. The tables are
// data (data/item-tables.txt).
#include <algorithm>

#include "vgame/Constants.h"
#include "vgame/LookupData.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

constexpr int32_t kItemSubCode = 178;
constexpr int32_t kNothingCarried = -123;

// 27 + self's sub-code (an integer stays an integer, a real a real).
void ReturnExtendedCode(ValueHandle& result, Self self) {
    Tmp code = Box(PlusInt(Var(self, kItemSubCode), 27));
    Return(result, std::move(code));
}

template <typename Rows>
void ReturnMembership(ValueHandle& result, ScriptValueInterface& value, const Rows& rows) {
    for (const auto& row : rows) {
        if (lookups::Matches(value, row[0])) {
            Return(result, Int(1));
            return;
        }
    }
    Return(result, Int(0));
}

}  // namespace

namespace scripts {

void ApplySpriteByImageIndex(Self self, Self /*other*/, const Args& /*args*/) {
    for (const auto& row : lookups::kApply) {
        if (!EqInt(Var(self, vrt::kVarImageIndex), row[0].number)) continue;
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(sprite, row[1].constant());
    }
    if (GtInt(Var(self, vrt::kVarImageIndex), 26)) {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(sprite, Sprite<162>());
        Tmp subCode = Field(Object<44>(), kItemSubCode);
        Set(subCode, MinusInt(Var(self, vrt::kVarImageIndex), 27));
    }
    if (GeInt(Var(self, vrt::kVarImageIndex), 0)) {
        Tmp flag = Element(Global(667), Var(self, vrt::kVarImageIndex));
        SetInt(flag, 1);
    }
    SetInt(Global(648), 0);
}

// S is object 44's sprite, read afresh for every test.
void GetHeldItemCode(ValueHandle& result, Self self, Self /*other*/, const Args& /*args*/) {
    auto shows = [](const ConstantRef& sprite) {
        Tmp s = Field(Object<44>(), vrt::kVarSpriteIndex);
        return Equal(s, sprite);
    };
    auto showsCell = [](const lookups::LookupCell& cell) {
        Tmp s = Field(Object<44>(), vrt::kVarSpriteIndex);
        return lookups::Matches(s, cell);
    };
    for (const auto& row : lookups::kHeldPrimary) {
        if (showsCell(row[0])) {
            Return(result, Int(row[1].number));
            return;
        }
    }
    if (shows(Sprite<162>())) {
        ReturnExtendedCode(result, self);
        return;
    }
    if (shows(Sprite<1>()) || shows(Sprite<133>()) || Equal(Var(self, vrt::kVarSpriteIndex), Sprite<171>())) {
        Return(result, Int(kNothingCarried));
        return;
    }
    for (const auto& row : lookups::kHeldAlternate) {
        if (showsCell(row[0])) {
            Return(result, Int(row[1].number));
            return;
        }
    }
    if (shows(Sprite<171>())) ReturnExtendedCode(result, self);
}

void GetItemSpriteByCode(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kSpriteByCode) {
        if (lookups::Matches(args[0], row[0])) {
            Return(result, row[1].constant().handle());
            return;
        }
    }
    Return(result, Sprite<1>().handle());
}

// A carried item's code by the sprite showing it; a random kind for the
// figures that carry one (self's ammunition set by the unclamped kind).
void GetItemCodeForSprite(ValueHandle& result, Self self, Self other, const Args& args) {
    for (const auto& row : lookups::kItemCode) {
        if (lookups::Matches(args[0], row[0])) {
            Return(result, Int(row[1].number));
            return;
        }
    }
    if (Equal(args[0], Sprite<162>())) {
        ReturnExtendedCode(result, self);
        return;
    }
    for (const auto& row : lookups::kItemCodeRandom) {
        if (!lookups::Matches(args[0], row[0])) continue;
        const int32_t kind = vrt::Builtin_round(Random(6));
        Tmp drawn = Int(kind);
        RunScript(SetVar49ByKind, self, other, drawn);
        ScriptValueInterface& room = *vrt::Builtins().room.value;
        if (Equal(room, Room<14>())) {
            Return(result, Real(std::min(std::max(kind, 2), 5)));
            return;
        }
        Return(result, std::move(drawn));
        return;
    }
    Return(result, Int(kNothingCarried));
}

// Every row is its own test (sprite 64 is tested twice).
void SetVar49ForConstant(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kAmmoSprite) {
        if (lookups::Matches(args[0], row[0])) SetInt(Var(self, 49), row[1].number);
    }
    Return(result, Int(0));
}

void IsInConstantSetB(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnMembership(result, args[0], lookups::kSetB);
}

void IsInConstantSetC(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnMembership(result, args[0], lookups::kSetC);
}

}  // namespace scripts
}  // namespace vgame
