// A figure hit by a hostile shot (object 25): the wall check, every shot
// touching the enlarged figure collected (a splinter each), the burst, and the
// knock-down: remains, the carried item (gone again when it is no item), a
// fragment, the downed figure, the figure destroyed.
#include "../objects/HitSprays.h"

#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace {

using hits::kHitDirection;
using hits::kShotsTaken;
using hits::kSpareHits;

bool Shows(Self self, std::initializer_list<ConstantRef> sprites) {
    for (const ConstantRef& s : sprites)
        if (Equal(Var(self, vrt::kVarSpriteIndex), s)) return true;
    return false;
}

// A shot inside a wall (object 9) is moved back out of it, at most twice its
// speed; it then counts only while it still touches a player figure.
bool ShotReaches(Self self, Self shot) {
    if (shot == nullptr) return true;
    if (!PlaceMeeting(shot, self, X(shot), Y(shot), Object<9>().handle())) return true;
    MoveOutsideSolid(shot, self, Var(shot, vrt::kVarDirection).ToReal() - 180, Var(shot, vrt::kVarSpeed).ToReal() * 2);
    return PlaceMeeting(shot, self, X(shot), Y(shot), Object<44>().handle());
}

// At least one shot taken, else a coin, else no spare hit left.
bool KnockedDown(Self self) {
    if (GeInt(Var(self, kShotsTaken), 1)) return true;
    if (vrt::Builtin_round(Random(1)) != 0) return true;
    return LtInt(Var(self, kSpareHits), 0);
}

void Remains(Self self, bool sprite1064) {
    Self body = MakeInto42(self, X(self), Y(self), Object<26>());
    const bool many = GtInt(Var(self, kShotsTaken), 1);
    if (body != nullptr) {
        const ConstantRef sprite = sprite1064 ? (many ? Sprite<1024>() : Sprite<1023>()) : (many ? Sprite<49>() : Sprite<124>());
        Set(Var(body, vrt::kVarSpriteIndex), sprite);
    }
    const int32_t frame = 1 + vrt::Builtin_floor(Random(4));
    if (body != nullptr) {
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        Set(Var(body, vrt::kVarDirection), Var(self, kHitDirection));
        SetInt(Var(body, vrt::kVarSolid), 0);
    }
    const double speed = 1.5 + Random(1) + 0.15 * Var(self, kShotsTaken).ToReal();
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarSpeed), speed);
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }
}

void Item(Self self, Self other) {
    SetInt(Var(self, 96), Equal(Var(self, vrt::kVarObjectIndex), Object<53>()) ? 1 : 0);
    if (!EqInt(Var(self, 96), 0)) return;
    Self item = MakeInto42(self, X(self), Y(self), Object<29>());
    const double direction = Var(self, kHitDirection).ToReal() - 25 + Random(50);
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
    const double speed = 2 + Random(1);
    if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, self, other, sprite);
    if (item == nullptr) return;
    Set(Var(item, vrt::kVarImageIndex), code);
    SetInt(Var(item, 49), 0);
    // No item carried: the instance goes again in the same step.
    WithObject(Var(self, 42), self, [](Self made, Self) {
        if (LtInt(Var(made, vrt::kVarImageIndex), 0)) Destroy(made);
    });
}

void Fragment(Self self) {
    const double hit = Var(self, kHitDirection).ToReal();
    Self piece = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(24, hit), Y(self) + vrt::Builtin_lengthdir_y(24, hit),
                            Object<211>());
    const double direction = hit - 40 + Random(80);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), direction);
    const double speed = 1.5 + Random(1);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed);
}

void DownedFigure(Self self) {
    Self downed = MakeInto42(self, X(self), Y(self), Object<22>());
    if (downed == nullptr) return;
    Set(Var(downed, 30), Var(self, vrt::kVarImageAngle));
    if (Shows(self, {Sprite<645>(), Sprite<644>(), Sprite<1449>()})) {
        Set(Var(downed, vrt::kVarSpriteIndex), Sprite<628>());
        Set(Var(downed, 119), Object<347>());
    } else {
        Set(Var(downed, 119), Object<6>());
    }
}

}  // namespace

namespace scripts {

void HandleCollisionWithObject25(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    SetInt(Global(70), 10);
    if (!ShotReaches(self, other)) return;
    Set(Global(hits::kHitFigure), Var(self, vrt::kVarId));
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
    SetInt(Var(self, kShotsTaken), 0);
    SubInt(Var(self, kSpareHits), 1);
    hits::SweepShots(self, Object<25>(), false);
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    if (other != nullptr) Set(Var(self, kHitDirection), Var(other, vrt::kVarDirection));
    SetInt(Var(self, 56), 0);
    hits::Sprays(self);
    if (!KnockedDown(self)) return;
    const bool sprite1064 = Shows(self, {Sprite<1066>(), Sprite<1064>(), Sprite<1065>()});
    Remains(self, sprite1064);
    if (!sprite1064) {
        Item(self, other);
        Fragment(self);
    }
    DownedFigure(self);
    Destroy(self);
}

}  // namespace scripts
}  // namespace vgame
