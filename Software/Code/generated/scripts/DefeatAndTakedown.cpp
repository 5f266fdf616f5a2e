// The player's defeat and the takedown of the enemy in front.
//
// DefeatPlayer: an attack (its instance named in global 42) ends every
// player-state instance (object 44): the blow's direction, the spray (none
// from an attacker on sprite 719), a body dressed and sounded by the
// attacker's sprite, the piece thrown off, the downed figures the player was
// busy with, the dropped weapon, the destroy.
//
// TakedownEnemyInFront: the space key's first step. The first eligible member
// of the object-6 family in contact ahead of the player is taken down: the
// finishing object 169, the enemy and then the player destroyed, both weapons
// dropped, sounds 14 and 15, and the action's result 3.
//
// A dropped weapon whose code is negative (no item) is made, has its create
// event and is destroyed again at once. Writes meant for an instance that
// could not be made reach nothing.
#include <initializer_list>

#include "vgame/ControllerActions.h"
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace {

using controls::Play;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

constexpr int32_t kHitSource = 42;       // global: the attacking instance
constexpr int32_t kCurrentMask = 58;     // global: the mask worn
constexpr int32_t kMaskedTakeSprite = 194;  // global: the weapon sprite taken under mask 11
constexpr int32_t kHitDirection = 71;
constexpr int32_t kLyingAngle = 30;      // a downed figure's angle
constexpr int32_t kGetsUpAs = 119;       // the object a downed figure gets up as
constexpr int32_t kPlayerMask = 58;      // the mask the finishing object shows
constexpr int32_t kFinishing = 72;

bool IsAnyOf(ScriptValueInterface& value, std::initializer_list<ConstantRef> constants) {
    for (const ConstantRef& c : constants)
        if (Equal(value, c)) return true;
    return false;
}
bool ShowsAnyOf(Self s, std::initializer_list<ConstantRef> sprites) {
    return IsAnyOf(Var(s, vrt::kVarSpriteIndex), sprites);
}
bool IsObjectAnyOf(Self s, std::initializer_list<ConstantRef> objects) {
    return IsAnyOf(Var(s, vrt::kVarObjectIndex), objects);
}
void Write(Self s, int32_t slot, ScriptValueInterface& value) {
    if (s != nullptr) Set(Var(s, slot), value);
}
void WriteReal(Self s, int32_t slot, double value) {
    if (s != nullptr) SetReal(Var(s, slot), value);
}

// The item code of `carrier`'s sprite, asked with the carrier as self.
Tmp ItemCodeOf(Self carrier, Self other) {
    Tmp sprite = Share(VarHandle(carrier, vrt::kVarSpriteIndex));
    return CallScript(scripts::GetItemCodeForSprite, carrier, other, sprite);
}

// The weapon `carrier` drops (object 29 at its place): thrown within 50
// degrees from `from` at 2 to 3, the carrier's item code as its frame (asked
// with the carrier as self) and its ammunition read after that, which the
// code's script may have set. One without an item (a code below 0) is
// destroyed at once.
void DropCarriedWeapon(Self carrier, Self other, double from) {
    Self weapon = MakeInto42(carrier, X(carrier), Y(carrier), Object<29>());
    const double direction = from + Random(50);
    WriteReal(weapon, vrt::kVarDirection, direction);
    const double speed = Random(1) + 2;
    WriteReal(weapon, vrt::kVarSpeed, speed);
    Tmp code = ItemCodeOf(carrier, other);
    Write(weapon, vrt::kVarImageIndex, code);
    Write(weapon, player_var::kAmmo, Var(carrier, player_var::kAmmo));
    if (weapon != nullptr && LtInt(Var(weapon, vrt::kVarImageIndex), 0)) Destroy(weapon);
}

// ------------------------------------------------------------ the defeat

// Spray pass 2's count: one piece more while the number made so far is below
// a fresh 2 + random(3), tested before every piece.
void SprayAway(Self p) {
    for (int k = 0; k < 8; ++k) burst::Pass(p, kHitDirection, 1);
    for (int made = 0; made < 2 + Random(3); ++made) burst::Pass(p, kHitDirection, 2);
    for (int k = 0; k < 4; ++k) burst::Pass(p, kHitDirection, 3);
}

// One of three with sprite 278 twice among them.
void ChooseFallenSprite(Self body) {
    const bool second = Choose(3) == 2;
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), second ? Sprite<280>() : Sprite<278>());
}

// The body's sprite and sound by the attacker's sprite: four tests one after another.
void DressBody(Self body, ScriptValueInterface& by) {
    if (IsAnyOf(by, {Sprite<117>(), Sprite<18>(), Sprite<22>(), Sprite<649>(), Sprite<546>(), Sprite<118>(),
                     Sprite<116>()})) {
        Play(Sound<6>());
        ChooseFallenSprite(body);
    }
    if (IsAnyOf(by, {Sprite<115>(), Sprite<921>(), Sprite<965>(), Sprite<375>(), Sprite<378>()})) {
        if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), Sprite<279>());
        Play(Choose(2) == 0 ? Sound<7>() : Sound<8>());
    }
    if (IsAnyOf(by, {Sprite<340>(), Sprite<1433>()})) {
        ChooseFallenSprite(body);
        Play(Sound<6>());
        Play(Sound<17>());
    }
    if (Equal(by, Sprite<719>()) && body != nullptr) {
        Set(Var(body, vrt::kVarSpriteIndex), Sprite<722>());
        SetReal(Var(body, vrt::kVarImageSpeed), 0.25);
    }
}

// The piece thrown off 24 pixels along the blow, within 40 degrees of it.
void ThrowPiece(Self p, double blow, const ConstantRef& object) {
    Self piece = MakeInto42(p, X(p) + Builtin_lengthdir_x(24, blow), Y(p) + Builtin_lengthdir_y(24, blow), object);
    const double direction = blow - 40 + Random(80);
    WriteReal(piece, vrt::kVarDirection, direction);
    const double speed = Random(1) + 1.5;
    WriteReal(piece, vrt::kVarSpeed, speed);
}

// The second player forms swap the body's sprite for their own; only the
// two fallen sprites throw a piece (object 591) off them.
void SecondFormPiece(Self p, Self body, double blow) {
    if (body != nullptr) {
        ScriptValueInterface& sprite = Var(body, vrt::kVarSpriteIndex);
        if (Equal(sprite, Sprite<278>())) Set(sprite, Sprite<1021>());
        if (Equal(sprite, Sprite<280>())) Set(sprite, Sprite<1025>());
        if (Equal(sprite, Sprite<279>())) Set(sprite, Sprite<1022>());
    }
    if (body != nullptr && ShowsAnyOf(body, {Sprite<1021>(), Sprite<1025>()})) ThrowPiece(p, blow, Object<591>());
}

// The downed figure the finishing form (object 160) was busy with: 7 pixels
// out at its facing - 45, sliding off 20 degrees short of the blow.
void ReleaseHeldFigure(Self p, double blow) {
    const double aim = Var(p, player_var::kFacingAngle).ToReal() - 45;
    Self figure = MakeInto42(p, X(p) + Builtin_lengthdir_x(7, aim), Y(p) + Builtin_lengthdir_y(7, aim), Object<22>());
    WriteReal(figure, vrt::kVarDirection, blow - 20);
    const double speed = Random(1) + 1.5;
    if (figure == nullptr) return;
    SetReal(Var(figure, vrt::kVarSpeed), speed);
    Set(Var(figure, vrt::kVarImageAngle), Var(figure, vrt::kVarDirection));
    Set(Var(figure, kLyingAngle), Var(figure, vrt::kVarImageAngle));
}

void DefeatOne(Self p, Self attacker) {
    Tmp ax = Field(Global(kHitSource), vrt::kVarX), ay = Field(Global(kHitSource), vrt::kVarY);
    SetReal(Var(p, kHitDirection), vrt::Builtin_point_direction(ax->ToReal(), ay->ToReal(), X(p), Y(p)));
    const double blow = Var(p, kHitDirection).ToReal();
    Tmp by = Field(Global(kHitSource), vrt::kVarSpriteIndex);

    if (!Equal(by, Sprite<719>())) SprayAway(p);

    Self body = MakeInto42(p, X(p), Y(p), Object<26>());
    DressBody(body, by);
    const bool longFall =
        IsAnyOf(by, {Sprite<117>(), Sprite<546>(), Sprite<118>(), Sprite<116>(), Sprite<340>(), Sprite<1433>()});
    const int32_t frame = longFall ? vrt::Builtin_floor(Random(11)) + 4 : vrt::Builtin_floor(Random(3)) + 2;
    if (body != nullptr) SetInt(Var(body, vrt::kVarImageIndex), frame);
    Write(body, vrt::kVarDirection, Var(p, kHitDirection));
    const double slide = Random(1) + 1.5;
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarSpeed), slide);
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }

    if (IsObjectAnyOf(p, {Object<589>(), Object<610>(), Object<611>(), Object<609>(), Object<656>()}))
        SecondFormPiece(p, body, blow);
    else
        ThrowPiece(p, blow, Object<211>());

    if (IsObjectAnyOf(p, {Object<160>()})) ReleaseHeldFigure(p, blow);

    const bool noWeapon = ShowsAnyOf(p, {Sprite<1>(), Sprite<133>()}) || IsObjectAnyOf(p, {Object<589>()}) ||
                          ShowsAnyOf(p, {Sprite<364>(), Sprite<281>(), Sprite<596>()});
    SetInt(Var(p, player_var::kDropsNoWeapon), noWeapon ? 1 : 0);

    if (EqInt(Var(p, player_var::kDropsNoWeapon), 0)) DropCarriedWeapon(p, attacker, blow - 25);

    if (ShowsAnyOf(p, {Sprite<145>(), Sprite<1102>()})) {
        Self figure = MakeInto42(p, X(p), Y(p), Object<22>());
        Write(figure, kLyingAngle, Var(p, vrt::kVarImageAngle));
        if (figure != nullptr) Set(Var(figure, kGetsUpAs), Object<6>());
    }
    if (ShowsAnyOf(p, {Sprite<645>(), Sprite<644>(), Sprite<1449>()})) {
        Self figure = MakeInto42(p, X(p), Y(p), Object<22>());
        if (figure != nullptr) {
            Set(Var(figure, vrt::kVarSpriteIndex), Sprite<628>());
            Set(Var(figure, kLyingAngle), Var(p, vrt::kVarImageAngle));
            Set(Var(figure, kGetsUpAs), Object<347>());
        }
    }
    Destroy(p);
}

// ----------------------------------------------------------- the takedown

Tmp PlayerField(int32_t slot) { return Field(Object<44>(), slot); }

// The enemy taken down (destroyed already, still readable): its weapon
// dropped unless it carries none or mask 11 is worn, and under mask 11 the
// sprite of the weapon taken into global 194.
void EnemyDropsWeapon(Self e, Self player) {
    const bool none = ShowsAnyOf(e, {Sprite<34>(), Sprite<1408>()}) || EqInt(Global(kCurrentMask), 11);
    SetInt(Var(e, player_var::kDropsNoWeapon), none ? 1 : 0);
    if (EqInt(Var(e, player_var::kDropsNoWeapon), 0))
        DropCarriedWeapon(e, player, Var(e, vrt::kVarDirection).ToReal() - 115);
    if (EqInt(Global(kCurrentMask), 11)) {
        Tmp code = ItemCodeOf(e, player);
        if (GtInt(code, 0)) {
            Tmp sprite = CallScript(scripts::GetItemSpriteByCode, e, player, code);
            Set(Global(kMaskedTakeSprite), sprite);
        } else {
            Set(Global(kMaskedTakeSprite), Sprite<1>());
        }
    }
}

// One member of the family: skipped when excluded or once somebody was taken
// down; taken down when moving it 12 pixels back along the player's facing
// brings it into contact with the player.
void TryTakedown(Self e, Self player) {
    Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
    if (IsAnyOf(object, {Object<41>(), Object<162>()})) return;
    Tmp inSetA = CallScript(scripts::IsInConstantSetA, e, player, object);
    if (Truth(inSetA) || GtInt(Global(player_global::kActionResult), 0)) return;

    Tmp facing = PlayerField(player_var::kFacingAngle);
    const double f = facing->ToReal();
    Tmp players = Share(Object<44>().handle());
    if (!PlaceMeeting(e, player, X(e) - Builtin_lengthdir_x(12, f), Y(e) - Builtin_lengthdir_y(12, f),
                      players.handle()))
        return;

    Tmp px = PlayerField(vrt::kVarX), py = PlayerField(vrt::kVarY);
    Self finish = MakeInto42(e, px->ToReal() + Builtin_lengthdir_x(7, f), py->ToReal() + Builtin_lengthdir_y(7, f),
                             Object<169>());
    if (finish != nullptr) {
        Tmp mask = PlayerField(kPlayerMask);
        Set(Var(finish, kPlayerMask), mask);
        SetInt(Var(finish, kFinishing), 1);
        Set(Var(finish, vrt::kVarImageAngle), facing);
    }
    Destroy(e);
    Play(Sound<14>());
    Play(Sound<15>());
    SetInt(Global(player_global::kActionResult), 1);
    EnemyDropsWeapon(e, player);
}

// The player's own weapon, dropped 8 pixels to the left of object 44's
// instance and thrown off to the left of self's facing.
void PlayerDropsWeapon(Self self) {
    Tmp facing = PlayerField(player_var::kFacingAngle);
    const double aim = facing->ToReal() + 90;
    Tmp px = PlayerField(vrt::kVarX), py = PlayerField(vrt::kVarY);
    Self weapon = MakeInto42(self, px->ToReal() + Builtin_lengthdir_x(8, aim),
                             py->ToReal() + Builtin_lengthdir_y(8, aim), Object<29>());
    Write(weapon, vrt::kVarImageIndex, Var(self, player_var::kHeldItemCode));
    const double spread = Random(40);
    if (weapon != nullptr) {
        Tmp turned = Box(PlusInt(Var(self, player_var::kFacingAngle), 70));
        Set(Var(weapon, vrt::kVarDirection), PlusReal(turned, spread));
    }
    const double speed = Random(2) + 1;
    WriteReal(weapon, vrt::kVarSpeed, speed);
    Write(weapon, player_var::kAmmo, Var(self, player_var::kSavedAmmo));
}

}  // namespace

namespace scripts {

void DefeatPlayer(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Global(player_global::kScreenShake), 10);
    WithObject(Object<44>(), self, [](Self p, Self attacker) { DefeatOne(p, attacker); });
}

void TakedownEnemyInFront(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    if (ShowsAnyOf(self, {Sprite<364>(), Sprite<281>()})) return;
    SetInt(Global(player_global::kActionResult), 0);
    const double facing = Var(self, player_var::kFacingAngle).ToReal();
    Tmp family = Share(Object<6>().handle());
    if (!PlaceMeeting(self, other, X(self) + Builtin_lengthdir_x(12, facing), Y(self) + Builtin_lengthdir_y(12, facing),
                      family.handle()))
        return;
    WithObject(Object<6>(), self, [](Self e, Self player) { TryTakedown(e, player); });
    if (!EqInt(Global(player_global::kActionResult), 1)) return;
    if (!ShowsAnyOf(self, {Sprite<1>()})) PlayerDropsWeapon(self);
    SetInt(Global(player_global::kActionResult), 3);
    Destroy(self);
}

}  // namespace scripts
}  // namespace vgame
