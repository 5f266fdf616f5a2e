// The left button's firearm group: the eleven tests of the held sprite and
// the one shot template every firearm runs with its row of parameters
// (data/firearm-shots.txt): sound, alert, ammunition, cooldown, shake, the
// muzzle test, the bullets or the puff (with the push of the swinging
// objects next to the player), the casing, the shot sprite and the
// firearm's tally entry. The spin-up gun turns from its rest sprite into its
// spinning one and fires only once spun up, keeping its sprite.
#include <cmath>

#include "vgame/Constants.h"
#include "vgame/FirearmShotData.h"
#include "vgame/FirearmShots.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

using namespace player_var;
using player_global::kFirearmsUsed;
using player_global::kScreenShake;
using player_global::kShotDirection;

// Variables of the instances a shot reaches.
constexpr int32_t kSwingSpeed = 57;      // a swinging object's angular speed
constexpr int32_t kForcefulSwing = 141;  // 1: a push left the swing fast
constexpr int32_t kPiercingBullet = 184;

constexpr double kMuzzleReach = 24, kMuzzleStep = 4;
constexpr double kPuffReach = 16;
constexpr double kPushReach = 12, kPushLength = 16;
constexpr double kFastestSwing = 8, kForcefulSpeed = 3.5;
constexpr double kSpinReady = 2, kSpinStep = 0.25;

// The held sprites in the order the group tests them; the spin-up gun's rest
// sprite has no row of its own.
constexpr int32_t kSpinRest = 1156;
constexpr int32_t kOrder[] = {57, 64, 100, 137, 177, 1422, 323, kSpinRest, 1154, 175, 173};

// The row's place in kFirearmShots, -1 for none (indices, not addresses:
// the check below must stay a constant expression under the sanitizers).
constexpr int RowOf(int32_t held) {
    int at = 0;
    for (const FirearmShot& row : kFirearmShots) {
        if (row.held == held) return at;
        ++at;
    }
    return -1;
}
constexpr bool EveryTestHasItsRow() {
    for (int32_t held : kOrder)
        if (held != kSpinRest && RowOf(held) < 0) return false;
    for (const FirearmShot& row : kFirearmShots) {
        bool tested = false;
        for (int32_t held : kOrder) tested = tested || held == row.held;
        if (!tested || row.held == kSpinRest) return false;
    }
    return true;
}
static_assert(EveryTestHasItsRow(), "data/firearm-shots.txt needs one row for each firearm the group tests");

double Facing(Self self) { return Var(self, kFacingAngle).ToReal(); }

// Variable n of the instance in `created_instance`, worked on in place.
Tmp Created(Self self, int32_t n) { return Field(Var(self, kCreatedInstance), n); }
void MakeCreated(Self self, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(self, kCreatedInstance), made);
}

// TraceLineForObjects along 24 pixels at facing - turn in steps of 4, against
// the swinging objects, object 9 and an undefined third that meets nothing.
bool MuzzleBlocked(Self self, Self other, const FirearmShot& row) {
    const double a = Facing(self) - row.muzzleTurn;
    Tmp third = Undefined();
    Tmp second = Share(Object<9>());
    Tmp first = Share(Object<21>());
    Tmp step = Int(static_cast<int32_t>(kMuzzleStep));
    Tmp y2 = Real(Y(self) + vrt::Builtin_lengthdir_y(kMuzzleReach, a));
    Tmp x2 = Real(X(self) + vrt::Builtin_lengthdir_x(kMuzzleReach, a));
    Tmp y1 = Box(Var(self, vrt::kVarY));
    Tmp x1 = Box(Var(self, vrt::kVarX));
    Tmp met = CallScript(scripts::TraceLineForObjects, self, other, x1, y1, x2, y2, step, first, second, third);
    return Truth(met);
}

// One swinging object's push by d: only a slower swing takes it, and any
// swing past 8 either way is cut back to 8 with its sign, assigned as an
// integer.
void Push(Self swinging, double d) {
    ScriptValueInterface& swing = Var(swinging, kSwingSpeed);
    if (vrt::Builtin_abs(swing.ToReal()) < kFastestSwing) {
        AddReal(swing, d);
        if (vrt::Builtin_abs(swing.ToReal()) > kForcefulSpeed) SetInt(Var(swinging, kForcefulSwing), 1);
    }
    if (vrt::Builtin_abs(swing.ToReal()) > kFastestSwing) {
        SetInt(swing, vrt::Builtin_sign(swing.ToReal()) * static_cast<int32_t>(kFastestSwing));
    }
}

// The swinging objects that would touch object 44 when moved 12 pixels back
// along the shot, each pushed along its own axis while it is not solid.
void PushSwingingObjects(Self self) {
    WithObject(Object<21>(), self, [](Self s, Self player) {
        const double back = Global(kShotDirection).ToReal() - 180;
        const double bx = X(s) + vrt::Builtin_lengthdir_x(kPushReach, back);
        const double by = Y(s) + vrt::Builtin_lengthdir_y(kPushReach, back);
        if (!PlaceMeeting(s, player, bx, by, Object<44>().handle())) return;
        struct Axis {
            ConstantRef object;
            bool vertical, against;
        };
        const Axis axes[] = {
            {Object<21>(), false, false},
            {Object<31>(), true, false},
            {Object<420>(), false, true},
            {Object<173>(), true, true},
        };
        for (const Axis& axis : axes) {
            if (!Equal(Var(s, vrt::kVarObjectIndex), axis.object) || !EqInt(Var(s, vrt::kVarSolid), 0)) continue;
            const double shot = Global(kShotDirection).ToReal();
            const double along = axis.vertical ? vrt::Builtin_lengthdir_y(kPushLength, shot)
                                               : vrt::Builtin_lengthdir_x(kPushLength, shot);
            Push(s, axis.against ? -along : along);
        }
    });
}

// A blocked muzzle: the puff at the player, turned as the player and moved
// out of solid instances along the aim.
void Puff(Self self, const FirearmShot& row) {
    MakeCreated(self, X(self), Y(self), Object<18>());
    {
        Tmp angle = Created(self, vrt::kVarImageAngle);
        Set(angle, Var(self, vrt::kVarImageAngle));
    }
    Set(Global(kShotDirection), Var(self, kFacingAngle));
    WithValue(VarHandle(self, kCreatedInstance), self, [](Self puff, Self player) {
        MoveOutsideSolid(puff, player, Global(kShotDirection).ToReal(), kPuffReach);
    });
    if (row.push) PushSwingingObjects(self);
}

// The bullets, all from one point; a bullet gone after its own create event
// is left alone and draws nothing.
void Bullets(Self self, const FirearmShot& row) {
    for (int32_t i = 0; i < row.bullets; ++i) {
        const double a = Facing(self) - row.muzzleTurn;
        MakeCreated(self, X(self) + vrt::Builtin_lengthdir_x(row.bulletDistance, a),
                    Y(self) + vrt::Builtin_lengthdir_y(row.bulletDistance, a), Object<8>());
        if (!Exists(VarHandle(self, kCreatedInstance))) continue;
        Tmp direction = Created(self, vrt::kVarDirection);
        if (row.spread == kNoSpread) {
            Set(direction, Var(self, kFacingAngle));
        } else {
            const double r = Random(2.0 * row.spread);
            SetReal(direction, Facing(self) - row.spread + r);
        }
        Tmp speed = Created(self, vrt::kVarSpeed);
        if (row.speedDraw > 0) {
            const double r = Random(row.speedDraw);
            SetReal(speed, row.speed - r);
        } else {
            SetInt(speed, row.speed);
        }
        Tmp angle = Created(self, vrt::kVarImageAngle);
        Set(angle, direction);
        if (row.piercing) {
            Tmp piercing = Created(self, kPiercingBullet);
            SetInt(piercing, 1);
        }
    }
}

// The spent casing, thrown out to the side the player is flipped to; its
// variables are set without an existence test.
void Casing(Self self, const FirearmShot& row) {
    const double flip = Var(self, kVerticalFlip).ToReal();
    const double a = Facing(self) - row.casingTurn - row.casingFlipTurn * flip;
    MakeCreated(self, X(self) + vrt::Builtin_lengthdir_x(row.casingDistance, a),
                Y(self) + vrt::Builtin_lengthdir_y(row.casingDistance, a), Object<35>());
    {
        Tmp sprite = Created(self, vrt::kVarSpriteIndex);
        Set(sprite, row.casingSprite());
        Tmp angle = Created(self, vrt::kVarImageAngle);
        Set(angle, Var(self, kFacingAngle));
    }
    {
        const double r = Random(30);
        Tmp direction = Created(self, vrt::kVarDirection);
        SetReal(direction, Facing(self) - 90 * flip - 20 + r);
    }
    const double r = Random(3);
    Tmp speed = Created(self, vrt::kVarSpeed);
    SetReal(speed, r + 1);
}

// The template: sound, alert, ammunition, cooldown, shake, muzzle test,
// bullets or puff, casing, then the shot sprite, flash and tally entry.
void Shot(Self self, Self other, const FirearmShot& row) {
    vrt::Builtin_sound_play(row.sound().value().GetSound());
    if (row.alert) RunScript(scripts::AssignWanderTargets, self, other);
    SubInt(Var(self, kAmmo), 1);
    SetInt(Var(self, kActionCooldown), row.cooldown);
    SetInt(Global(kScreenShake), row.shake);
    if (MuzzleBlocked(self, other, row)) {
        Puff(self, row);
    } else {
        Bullets(self, row);
    }
    if (row.casingDistance != kNoCasing) Casing(self, row);
    if (row.shotSprite != nullptr) {
        const bool oneLeft = row.shotSpriteAtOneLeft != nullptr && EqInt(Var(self, kAmmo), 1);
        Set(Var(self, vrt::kVarSpriteIndex), oneLeft ? row.shotSpriteAtOneLeft() : row.shotSprite());
    }
    if (row.realImageSpeed) SetReal(Var(self, vrt::kVarImageSpeed), row.imageSpeed);
    else SetInt(Var(self, vrt::kVarImageSpeed), static_cast<int32_t>(row.imageSpeed));
    if (row.shotSprite != nullptr) SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, kMuzzleFlash), row.flash);
    if (row.tallyEntry == kNoTallyEntry) return;
    Tmp entry = Element(Global(kFirearmsUsed), static_cast<uint32_t>(row.tallyEntry));
    SetInt(entry, 1);
    RunScript(scripts::CheckGunsForShowAchievement, self, other);
}

void Fire(Self self, Self other, const FirearmShot& row) {
    if (row.spinUp) {
        if (LtReal(Var(self, vrt::kVarImageIndex), kSpinReady)) {
            AddReal(Var(self, vrt::kVarImageIndex), kSpinStep);
            return;
        }
        SetInt(Var(self, vrt::kVarImageIndex), static_cast<int32_t>(kSpinReady));
    }
    Shot(self, other, row);
}

}  // namespace

void FirearmGroup(Self self, Self other) {
    for (int32_t held : kOrder) {
        if (held == kSpinRest) {
            if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<kSpinRest>())) continue;
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1154>());
            continue;
        }
        const FirearmShot& row = kFirearmShots[RowOf(held)];
        if (Equal(Var(self, vrt::kVarSpriteIndex), row.heldSprite())) Fire(self, other, row);
    }
}

}  // namespace vgame
