// Chase and attack of the grid-path family: closing in on the target (the
// first instance of object 44) and braking near it, aiming across
// see-through instances, and one shot of the weapon the actor's sprite
// shows (bullets ahead, or impacts at the actor when the muzzle is in a
// wall, and a casing).
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"

namespace vgame {
namespace {

// Slot numbers that Var takes for an instance's own variables. FamilyGunner.cpp declares 13, 30,
// 42, 49 and 77 again for itself, so a slot that moves has to change in both.
constexpr int32_t kCooldown = 13;
constexpr int32_t kFacing = 30;
constexpr int32_t kAmmunition = 49;
constexpr int32_t kMode = 51;
constexpr int32_t kRecoil = 70;
constexpr int32_t kFlash = 77;
constexpr int32_t kCountdown = 97;
constexpr int32_t kWanderPath = 122;
constexpr int32_t kCreated = 42;

double X(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double Y(Self self) { return Var(self, vrt::kVarY).ToReal(); }

// TurnAngleTowards(angle, target, 10), the arguments made last to first.
Tmp Turn(Self self, Self other, ScriptValueInterface& angle, double target) {
    Tmp step = Int(10);
    Tmp towards = Real(target);
    Tmp from = Box(angle);
    // Only the new angle comes back; the callers store it, as the direction in SteerTowardsPoint
    // and as the facing elsewhere.
    return CallScript(scripts::TurnAngleTowards, self, other, from, towards, step);
}

void MotionAdd(Self self, Self other, double direction, double speed) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_motion_add(&me.handle(), &caller.handle(), direction, speed);
}

// `step` is args[3] of both steering scripts, so they need four arguments, as AtTarget passes them
// when `three` is false: x, y, 10 and 4.
void SightEveryStep(Self self, Self other, ScriptValueInterface& x, ScriptValueInterface& y,
                    ScriptValueInterface& step) {
    Tmp s = Box(step);
    Tmp ty = Box(y);
    Tmp tx = Box(x);
    RunScript(scripts::UpdateSightFlag, self, other, tx, ty, s);
}

// The sprite decides which row of kWeapons fires, so this has to run before FamilyAttackRoutine.
// Without a follow-up sprite the current one stays.
void TakeFollowUpSprite(Self self, Self other) {
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp has = CallScript(scripts::HasFollowUpSprite, self, other, sprite);
    if (!Truth(has)) return;
    Tmp again = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp next = CallScript(scripts::GetFollowUpSprite, self, other, again);
    Set(Var(self, vrt::kVarSpriteIndex), next);
}

// ----------------------------------------------------------- weapons

struct Weapon {
    // These are functions, not values, so a constant is looked up when it is used and not while
    // the table is built. Unused places are null.
    ConstantRef (*sprites[3])();
    // The number of filled places in `sprites`; Shows calls up to that many, so a larger count
    // would call a null pointer.
    int count;
    ConstantRef (*sound)();
    int32_t cooldown, recoil, impact, flash;
    // Set for the rows whose shot switches the mask to sprite 101; FamilyAttackRoutine then
    // changes it to sprite 71 once Fire is done.
    bool masks;
    int bullets;
    double spawn, spread;  // bullet direction: facing - spread / 2 + random(spread)
    bool fixedSpeed;       // 16 (an integer) instead of 12 + random(4)
    bool contactSolid;     // impacts stop at solid instances (else at any)
    double contactDistance;
    bool impactAngle;
    ConstantRef (*casing)();  // null: no casing
    double casingTilt, casingRadius;
};

template <int N>
ConstantRef S() {
    return Sprite<N>();
}
template <int N>
ConstantRef Snd() {
    return Sound<N>();
}

// A row's position is its `kind`, which SetShotValues switches on and FamilyAttackRoutine compares
// with 0, so moving a row means changing both. No sprite stands in two rows, so one call fires at
// most one weapon.
const Weapon kWeapons[] = {
    {{S<43>, S<625>, S<45>}, 3, Snd<10>, 5, 1, 3, 10, true, 1, 26, 20, false, true, 16, true, S<51>, 5, 5},
    {{S<114>, S<647>, nullptr}, 2, Snd<2>, 60, 3, 6, 20, true, 8, 26, 12, false, false, 26, false, S<50>, 5, 5},
    {{S<94>, nullptr, nullptr}, 1, Snd<2>, 15, 3, 6, 20, true, 16, 26, 20, false, false, 26, false, nullptr, 0, 0},
    {{S<138>, nullptr, nullptr}, 1, Snd<16>, 10, 1, 2, 12, false, 1, 20, 6, true, true, 16, true, S<52>, 4, 16},
};

bool Shows(Self self, const Weapon& w) {
    for (int i = 0; i < w.count; ++i)
        if (Equal(Var(self, vrt::kVarSpriteIndex), w.sprites[i]())) return true;
    return false;
}

void PlaySound(const Weapon& w) { vrt::Builtin_sound_play(w.sound().value().GetSound()); }

// The values of a shot, in each kind's own order.
void SetShotValues(Self self, int kind, const Weapon& w) {
    auto recoil = [&] { SetInt(Var(self, kRecoil), w.recoil); };
    auto spend = [&] { SubInt(Var(self, kAmmunition), 1); };
    auto impact = [&] { SetInt(Global(70), w.impact); };
    auto mask = [&] { Set(Var(self, vrt::kVarMaskIndex), Sprite<101>()); };
    auto cooldown = [&] { SetInt(Var(self, kCooldown), w.cooldown); };
    switch (kind) {
        case 0:
            recoil();
            spend();
            // Kind 0 alone sets the flash here; the others get theirs in FamilyAttackRoutine,
            // after Fire.
            SetInt(Var(self, kFlash), w.flash);
            impact();
            PlaySound(w);
            mask();
            cooldown();
            break;
        case 1:
            PlaySound(w);
            spend();
            recoil();
            cooldown();
            impact();
            mask();
            break;
        case 2:
            PlaySound(w);
            spend();
            recoil();
            cooldown();
            mask();
            impact();
            break;
        default:
            PlaySound(w);
            spend();
            recoil();
            cooldown();
            impact();
            break;
    }
}

// Each call overwrites the owner's slot 42, so after a shot with a casing the slot no longer holds
// a bullet. Returns null when creation left the handle empty.
Self MakeAt(const ConstantRef& object, double x, double y, Self owner) {
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), x, y, object.value().ToObjectTable());
    Set(Var(owner, kCreated), made);
    return made.handle().value != nullptr ? made->ToInstance() : nullptr;
}

void Fire(Self self, Self other, const Weapon& w) {
    Tmp me = InstanceRef(self);
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    const double facing = Var(self, kFacing).ToReal();
    ValueHandle wall = Object<9>().handle();
    // Looks for object 9 at 8 pixels along the facing: at facing 0 that is (x + 8, y). Bullets
    // start 20 or 26 pixels out, so they could otherwise appear beyond a wall this close.
    const bool muzzleInWall = vrt::Builtin_place_meeting(&me.handle(), &caller.handle(),
                                                         X(self) + vrt::Builtin_lengthdir_x(8, facing),
                                                         Y(self) + vrt::Builtin_lengthdir_y(8, facing), &wall);
    if (muzzleInWall) {
        for (int i = 0; i < w.bullets; ++i) {
            Self hit = MakeAt(Object<18>(), X(self), Y(self), self);
            if (hit != nullptr && w.impactAngle) Set(Var(hit, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
            // Global 43 is written even if no impact was made, so this stays ahead of the null
            // check; the angle below is read back from it.
            Set(Global(43), Var(self, kFacing));
            if (hit == nullptr) continue;
            Tmp it = InstanceRef(hit);
            const double angle = Global(43).ToReal();
            if (w.contactSolid) {
                vrt::Builtin_move_contact_solid(&it.handle(), &me.handle(), angle, w.contactDistance);
            } else {
                vrt::Builtin_move_contact_all(&it.handle(), &me.handle(), angle, w.contactDistance);
            }
        }
    } else {
        for (int i = 0; i < w.bullets; ++i) {
            const double f = Var(self, kFacing).ToReal();
            Self bullet = MakeAt(Object<25>(), X(self) + vrt::Builtin_lengthdir_x(w.spawn, f),
                                 Y(self) + vrt::Builtin_lengthdir_y(w.spawn, f), self);
            Tmp made = Share(VarHandle(self, kCreated));
            if (bullet == nullptr || !vrt::Builtin_instance_exists(&made.handle())) continue;
            // With facing 90 and spread 20 this is 80 plus up to 20, so between 80 and 100. Each
            // bullet draws its own value.
            SetReal(Var(bullet, vrt::kVarDirection), Var(self, kFacing).ToReal() - w.spread / 2 + Random(w.spread));
            if (w.fixedSpeed) {
                SetInt(Var(bullet, vrt::kVarSpeed), 16);
            } else {
                SetReal(Var(bullet, vrt::kVarSpeed), 12 + Random(4));
            }
            // Has to follow the direction write, or the bullet would be drawn at its earlier
            // angle.
            Set(Var(bullet, vrt::kVarImageAngle), Var(bullet, vrt::kVarDirection));
        }
    }
    if (w.casing != nullptr) {
        const double yscale = Var(self, vrt::kVarImageYScale).ToReal();
        // The vertical scale mirrors the casing's start: facing 0 and tilt 5 give -5 at scale 1
        // and 5 at scale -1.
        const double a = Var(self, kFacing).ToReal() - w.casingTilt * yscale;
        Self casing = MakeAt(Object<35>(), X(self) + vrt::Builtin_lengthdir_x(w.casingRadius, a),
                             Y(self) + vrt::Builtin_lengthdir_y(w.casingRadius, a), self);
        Set(Var(casing, vrt::kVarSpriteIndex), w.casing());
        Set(Var(casing, vrt::kVarImageAngle), Var(self, kFacing));
        // At facing 0 this gives -110 to -80 at scale 1 and 70 to 100 at scale -1, so the casing
        // leaves on the mirrored side.
        SetReal(Var(casing, vrt::kVarDirection), Var(self, kFacing).ToReal() - 90 * yscale - 20 + Random(30));
        SetReal(Var(casing, vrt::kVarSpeed), 1 + Random(3));
    }
}

}  // namespace

namespace scripts {

void SteerTowardsPoint(Self self, Self other, const Args& args) {
    const double tx = args[0].ToReal(), ty = args[1].ToReal();
    const double d = vrt::Builtin_point_distance(X(self), Y(self), tx, ty);
    if (d > 12) {
        MotionAdd(self, other, vrt::Builtin_point_direction(X(self), Y(self), tx, ty), 0.5);
        // Each push adds to the motion already there, so speed would keep growing without this
        // cap. From rest, six pushes in one direction reach 3.
        if (GtInt(Var(self, vrt::kVarSpeed), 3)) SetInt(Var(self, vrt::kVarSpeed), 3);
    } else {
        if (GtInt(Var(self, vrt::kVarSpeed), 0)) SubReal(Var(self, vrt::kVarSpeed), 0.25);
        Tmp turned = Turn(self, other, Var(self, vrt::kVarDirection),
                          vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
        Set(Var(self, vrt::kVarDirection), turned);
    }
    // SeekItems in FamilyPickup.cpp holds back its search while slot 97 is above 0, so zero
    // removes that wait.
    SetInt(Var(self, kCountdown), 0);
    SightEveryStep(self, other, args[0], args[1], args[3]);
}

void SteerTowardsPointAndAttack(Self self, Self other, const Args& args) {
    TakeFollowUpSprite(self, other);
    SetInt(Var(self, kMode), 1);
    const double tx = args[0].ToReal(), ty = args[1].ToReal();
    const double d = vrt::Builtin_point_distance(X(self), Y(self), tx, ty);
    if (d > 80) {
        MotionAdd(self, other, vrt::Builtin_point_direction(X(self), Y(self), tx, ty), 0.25);
        if (GtInt(Var(self, vrt::kVarSpeed), 3)) SetInt(Var(self, vrt::kVarSpeed), 3);
        // Beyond 80 pixels the facing jumps straight to the target. Nearer, it goes through
        // TurnAngleTowards and the direction is made to follow it.
        SetReal(Var(self, kFacing), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
    } else {
        if (GtInt(Var(self, vrt::kVarSpeed), 0)) SubReal(Var(self, vrt::kVarSpeed), 0.25);
        Tmp turned =
            Turn(self, other, Var(self, kFacing), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
        Set(Var(self, kFacing), turned);
        Set(Var(self, vrt::kVarDirection), Var(self, kFacing));
    }
    // After a shot that sets 5, five calls count down to 0 and the sixth attacks, provided nothing
    // else changes the slot.
    if (GtInt(Var(self, kCooldown), 0)) {
        SubInt(Var(self, kCooldown), 1);
    } else {
        RunScript(FamilyAttackRoutine, self, other);
    }
    SetInt(Var(self, kCountdown), 0);
    SightEveryStep(self, other, args[0], args[1], args[3]);
}

void ApproachOrWander(Self self, Self other, const Args& args) {
    // Without ammunition the whole call does nothing: no wandering, no stopping and no sight
    // update.
    if (!GtInt(Var(self, kAmmunition), 0)) return;
    const double tx = args[0].ToReal(), ty = args[1].ToReal();
    const double d = vrt::Builtin_point_distance(X(self), Y(self), tx, ty);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    // The early return means that a wandering call neither runs the cooldown down nor updates the
    // sight flag.
    if (d > 280) {
        Tmp path = Share(VarHandle(self, kWanderPath));
        RunScript(WanderToRandomFreeSpot, self, other, path, px, py);
        return;
    }
    SetInt(Var(self, vrt::kVarSpeed), 0);
    if (d > 80) {
        // From above 80 up to 280 pixels the aim uses object 44's own position, while the distance
        // and the close-range turn use the arguments.
        SetReal(Var(self, kFacing), vrt::Builtin_point_direction(X(self), Y(self), px->ToReal(), py->ToReal()));
    } else {
        Tmp turned =
            Turn(self, other, Var(self, kFacing), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
        Set(Var(self, kFacing), turned);
    }
    Set(Var(self, vrt::kVarDirection), Var(self, kFacing));
    if (GtInt(Var(self, kCooldown), 0)) {
        SubInt(Var(self, kCooldown), 1);
    } else {
        // The sprite is advanced only on a call that attacks; SteerTowardsPointAndAttack does it
        // on each call.
        TakeFollowUpSprite(self, other);
        RunScript(FamilyAttackRoutine, self, other);
    }
    Tmp step = Int(4);
    Tmp ty2 = Field(Object<44>(), vrt::kVarY);
    Tmp tx2 = Field(Object<44>(), vrt::kVarX);
    RunScript(UpdateSightFlag, self, other, tx2, ty2, step);
}

void FamilyAttackRoutine(Self self, Self other, const Args& /*args*/) {
    if (!GtInt(Var(self, kAmmunition), 0)) return;
    int kind = 0;
    for (const Weapon& w : kWeapons) {
        if (Shows(self, w)) {
            // The two scripts above come here only once the cooldown is not above 0, so this
            // countdown matters to callers that have not tested it.
            if (GtInt(Var(self, kCooldown), 0)) {
                SubInt(Var(self, kCooldown), 1);
            } else {
                SetShotValues(self, kind, w);
                Fire(self, other, w);
                if (kind != 0) SetInt(Var(self, kFlash), w.flash);
                if (w.masks) Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
            }
        }
        // Advances for rows that do not match too, which keeps `kind` equal to the row's index.
        ++kind;
    }
}

}  // namespace scripts
}  // namespace vgame
