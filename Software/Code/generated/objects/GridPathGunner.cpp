// The grid-path gunner (object 649): in its staggered mode (sprite 1115) the
// two wall tests only; otherwise the walk animation, its behaviour script,
// the replacement of every member of object 6's family not on the keep list
// (object 826 in its place, its item dropped), and the strike test by object
// 44 with one of its strike sprites; without object 44 the chase state is
// cleared and the direction snapped to a multiple of 10.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object649_Step(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

void Blockers(Self self, Self other, bool solid) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    if (solid) vrt::SetBlockersSolid(&me.handle(), &them.handle());
    else vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
}

void Staggered(Self self, Self other) {
    Blockers(self, other, true);
    if (!PlaceFree(self, other, X(self) + 2 * Var(self, vrt::kVarHSpeed).ToReal(), Y(self)))
        SetInt(Var(self, vrt::kVarHSpeed), 0);
    if (!PlaceFree(self, other, X(self), Y(self) + 2 * Var(self, vrt::kVarVSpeed).ToReal()))
        SetInt(Var(self, vrt::kVarVSpeed), 0);
    Blockers(self, other, false);
}

void WalkAnimation(Self self, Self other) {
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        if (EqInt(Var(self, 51), 0) && EqInt(Var(self, vrt::kVarPathPosition), 1)) {
            Tmp me = InstanceRef(self);
            Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
            vrt::Builtin_path_end(&me.handle(), &them.handle());
        }
    } else if (LtInt(Var(self, vrt::kVarImageSpeed), 1)) {
        Tmp rate = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.1));
        Set(Var(self, vrt::kVarImageSpeed), rate);
    }
}

// Every member of object 6's family not on the keep list becomes object 826
// facing its way and, unless it shows sprite 34 or 1408, drops its item.
void ReplaceFamily(Self self) {
    WithObject(Object<6>(), self, [](Self e, Self gunner) {
        Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
        Tmp kept = CallScript(scripts::GetDirectionForTarget, e, gunner, object);
        if (Truth(kept)) {
            SetInt(Var(e, 87), 1);
            return;
        }
        if (Self r = MakeInto42(e, X(e), Y(e), Object<826>())) Set(Var(r, vrt::kVarImageAngle), Var(e, 30));
        if (Equal(Var(e, vrt::kVarSpriteIndex), Sprite<34>()) || Equal(Var(e, vrt::kVarSpriteIndex), Sprite<1408>())) {
            SetInt(Var(e, 87), 1);
        } else {
            Self item = MakeInto42(e, X(e), Y(e), Object<29>());
            const double direction = Random(360);
            if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
            Tmp sprite = Box(Var(e, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, e, gunner, sprite);
            if (item != nullptr) {
                Set(Var(item, vrt::kVarImageIndex), code);
                Set(Var(item, 49), Var(e, 49));
            }
        }
        Destroy(e);
    });
}

bool ShowsStrikeSprite() {
    Tmp s = Field(Object<44>(), vrt::kVarSpriteIndex);
    for (const ConstantRef& strike : {Sprite<133>(), Sprite<18>(), Sprite<87>(), Sprite<4>(), Sprite<5>(), Sprite<303>(),
                                      Sprite<321>(), Sprite<167>(), Sprite<1284>(), Sprite<1295>(), Sprite<1283>(),
                                      Sprite<1282>(), Sprite<1101>()})
        if (Equal(s, strike)) return true;
    return false;
}

void StrikeTest(Self self, Self other) {
    if (!ShowsStrikeSprite()) return;
    Tmp facing = Field(Object<44>(), 43);
    const double l = facing->ToReal();
    const bool struck =
        PlaceMeeting(self, other, X(self) - vrt::Builtin_lengthdir_x(24, l), Y(self) - vrt::Builtin_lengthdir_y(24, l),
                     Object<44>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
    if (!struck) return;
    Self body = MakeInto42(self, X(self), Y(self), Object<827>());
    if (body != nullptr) {
        Tmp px = Field(Object<44>(), vrt::kVarX), py = Field(Object<44>(), vrt::kVarY);
        SetReal(Var(body, vrt::kVarDirection), vrt::Builtin_point_direction(px->ToReal(), py->ToReal(), X(self), Y(self)));
        SetReal(Var(body, vrt::kVarSpeed), 1.5);
        SetReal(Var(body, vrt::kVarFriction), 0.1);
        Set(Var(body, 30), Var(body, vrt::kVarDirection));
    }
    PlaySound(Sound<12>());
    PlaySound(Sound<17>());
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object649_Step(Self self, Self other) {
    SetInt(Global(69), 1);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1115>())) {
        Staggered(self, other);
        return;
    }
    Blockers(self, other, true);
    WalkAnimation(self, other);
    RunScript(scripts::StepFamilyMember649, self, other);
    Blockers(self, other, false);
    ReplaceFamily(self);
    if (Exists(Object<44>())) {
        StrikeTest(self, other);
        return;
    }
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, vrt::kVarDirection), vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1) * 10);
}

}  // namespace handlers
}  // namespace vgame
