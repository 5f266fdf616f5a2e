// The left trigger's item action of the player's object: one attempt per
// press (latch 420) once the cooldown (13) has run out. A takedown of an
// object-22 instance the player touches while no family member sees the
// player; otherwise a pickup of the first item within 32 pixels, with a
// score bonus while an armed member has the player in sight; then the old
// item leaves the hand, thrown forwards or dropped to the right.
//
// The new items are written only when they exist: at the instance limit a
// creation gives no instance, and the writes meant for it reach nothing.
#include "vgame/ControllerActions.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

using controls::Play;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

// Slots of self that carry the state at the press through the rest of the call. Pickup overwrites
// slot 49 with the new item's shots, so the dropped or thrown item has to take its shots from
// kOldShots.
constexpr int32_t kLatch = 420, kCode = 220, kOldShots = 236, kWasEmpty = 96;

Tmp HeldItemCode(Self self, Self other) { return CallScript(scripts::GetHeldItemCode, self, other); }

bool IsSprite(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }
// Reads a slot of object 44 as a real, afresh on each call.
double P(int32_t slot) {
    Tmp v = Field(Object<44>(), slot);
    return v->ToReal();
}

// CreateInstanceAt into `holder`'s created_instance; the new instance, or
// null when none was made.
Self NewInstance(Self holder, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    // The slot is overwritten with whatever CreateAt gave, also when no instance was made, so an
    // older reference in slot 42 does not survive a failed creation.
    Set(Var(holder, 42), made);
    return InstanceOf(made);
}

// direction := a + offset (+ or -) random(spread); speed := 1 + random(2):
// the direction's draw before the speed's.
void DropMotion(Self item, Self self, int32_t offset, int sign) {
    // Both random draws happen even for a null item, so the sequence of random numbers does not
    // depend on whether the creation worked. Offset 70 with sign 1 gives facing + 70 to facing +
    // 110, centred on the left side; -70 with sign -1 mirrors that on the right.
    const double spread = Random(40);
    if (item != nullptr) {
        Tmp turned = Box(PlusInt(Var(self, 43), offset));
        Set(Var(item, vrt::kVarDirection), PlusReal(turned, sign * spread));
    }
    const double speed = 1 + Random(2);
    if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
}
// Sends the item off at speed 8 within 5 degrees of the facing: minus 5, plus a draw of up to 10.
// The draw comes before the null test so that it is made in either case.
void ThrowMotion(Self item, Self self) {
    if (item != nullptr) SetInt(Var(item, vrt::kVarSpeed), 8);
    const double spread = Random(10);
    if (item == nullptr) return;
    Tmp turned = Box(MinusInt(Var(self, 43), 5));
    Set(Var(item, vrt::kVarDirection), PlusReal(turned, spread));
}
void Write(Self item, int32_t slot, ScriptValueInterface& value) {
    if (item != nullptr) Set(Var(item, slot), value);
}

// The held item dropped beside the player: `side` 90 is its left, -90 its right.
Self DropBesidePlayer(Self self, int32_t side) {
    // With facing 0 and side 90 the offset is (0, -8), which is up on the screen and so to the
    // left of someone facing right.
    const double aim = P(43) + side;
    return NewInstance(self, P(vrt::kVarX) + Builtin_lengthdir_x(8, aim), P(vrt::kVarY) + Builtin_lengthdir_y(8, aim),
                       Object<29>());
}

// Step 6: true when the takedown happened (and the call ends).
bool Takedown(Self self) {
    // Global 56 is both the guard and the result. It must be 0 on entry; the first touching
    // instance sets it to 1, and the instances after it then fail the test, so one call takes down
    // at most one.
    WithObject(Object<22>(), self, [](Self j, Self) {
        Tmp player = Share(Object<44>());
        if (!(PlaceMeeting(j, nullptr, X(j), Y(j), player.handle()) && EqInt(Global(56), 0))) return;
        Self body = NewInstance(j, X(j), Y(j), Object<53>());
        // The angle is copied while j still exists; j is destroyed only after the body has taken
        // over its position and angle.
        Write(body, vrt::kVarImageAngle, Var(j, 30));
        Destroy(j);
        SetInt(Global(56), 1);
    });
    if (!EqInt(Global(56), 1)) return false;
    // Sprite 1 is the empty hand, so there is nothing to drop.
    if (IsSprite(self, Sprite<1>())) {
        SetInt(Var(self, 87), 1);
    } else {
        Self item = DropBesidePlayer(self, 90);
        Write(item, vrt::kVarImageIndex, Var(self, kCode));
        DropMotion(item, self, 70, 1);
        Write(item, 49, Var(self, kOldShots));
    }
    // Self goes last because the drop above still reads its facing, item code and shots. The
    // caller returns at once on true and does not go on to Pickup.
    Destroy(self);
    return true;
}

// Gives the score bonus for item k. Global 626 is the scan's answer: it becomes 1 when some
// object-6 instance has slot 51 at 1 and does not show sprite 34.
void Bonus(Self k, Self self) {
    SetInt(Global(626), 0);
    WithObject(Object<6>(), self, [](Self m, Self) {
        if (IsSprite(m, Sprite<34>())) SetInt(Var(m, 87), 1);
        else if (EqInt(Var(m, 51), 1)) SetInt(Global(626), 1);
    });
    if (!EqInt(Global(626), 1)) return;
    // 60 points for each unit of global 48: a value of 3 gives 180. The score receives them even
    // when no popup could be made.
    Tmp points = Box(TimesInt(Global(48), 60));
    Self popup = NewInstance(k, X(k), Y(k) - 12, Object<24>());
    if (popup != nullptr) SetPopupText(Var(popup, 83), points);
    Tmp score = Box(Plus(Global(105), points));
    Set(Global(105), score);
}

// Leaves its outcome in global 56 for the switch in the handler: 0 nothing taken, 1 taken and the
// old item is dropped, 2 taken and the old item is thrown. kWasEmpty is recorded before the items
// are scanned, so the handler still knows whether the hand was empty at the press.
void Pickup(Self self) {
    SetInt(Global(56), 0);
    SetInt(Var(self, kWasEmpty), IsSprite(self, Sprite<1>()) ? 1 : 0);
    WithObject(Object<7>(), self, [](Self k, Self acting) {
        // A nonzero outcome makes the remaining items return here, so one press takes one item.
        if (!EqInt(Global(56), 0)) return;
        if (!(vrt::Builtin_point_distance(P(vrt::kVarX), P(vrt::kVarY), X(k), Y(k)) < 32)) return;
        // Only an item that still has shots can earn the bonus.
        if (GtInt(Var(k, 49), 0)) Bonus(k, acting);
        Tmp held = Field(Object<44>(), vrt::kVarSpriteIndex);
        if (Equal(held, Sprite<1>())) {
            SetInt(Var(k, 87), 1);
        } else {
            Tmp seenFor = Field(Object<44>(), 242);
            // The throw is chosen when an object-6 instance has a clear line to the player and
            // slot 242 is 0. Setting the slot to 80 means that further swaps use the plain drop
            // until it is back at 0.
            if (EqInt(seenFor, 0) && EqInt(Global(619), 1)) {
                SetInt(seenFor, 80);
                SetInt(Global(56), 2);
            }
        }
        RunScript(scripts::ApplySpriteByImageIndex, k, acting);
        // Marks that an item was taken, which stops case 1 of the handler from emptying the hand
        // again.
        SetInt(Global(640), 0);
        {
            Tmp shots = Field(Object<44>(), 49);
            Set(shots, Var(k, 49));
        }
        Play(Sound<9>());
        // The item is destroyed only after its sprite and shots have been handed over.
        Destroy(k);
        // Keeps a 2 set above; otherwise the outcome becomes 1.
        if (EqInt(Global(56), 0)) SetInt(Global(56), 1);
    });
}

}  // namespace

namespace scripts {

void HandleLeftTriggerItemAction(Self self, Self other, const Args& /*args*/) {
    {
        Tmp held = CallScript(scripts::IsControllerLeftTriggerHeld, self, other);
        if (!Truth(held)) {
            // Releasing the trigger is what arms the next press.
            SetInt(Var(self, kLatch), 0);
            return;
        }
    }
    if (!EqInt(Var(self, kLatch), 0)) return;
    // The latch is set before the cooldown test, so a press during the cooldown is used up and the
    // trigger must be released first.
    SetInt(Var(self, kLatch), 1);
    if (!LeInt(Var(self, 13), 0)) return;
    {
        Tmp code = HeldItemCode(self, other);
        Set(Var(self, kCode), code);
    }
    SetInt(Global(56), 0);
    SetInt(Global(619), 0);
    SetInt(Global(640), 1);
    // Global 619 becomes 1 when at least one object-6 instance has a line to object 44, traced in
    // steps of 4, that objects 9, 21 and 39 leave unblocked.
    WithObject(Object<6>(), self, [](Self e, Self) {
        Tmp obstacle3 = Share(Object<39>()), obstacle2 = Share(Object<21>()), obstacle1 = Share(Object<9>());
        Tmp step = Int(4);
        Tmp py = Field(Object<44>(), vrt::kVarY), px = Field(Object<44>(), vrt::kVarX);
        Tmp ey = Share(VarHandle(e, vrt::kVarY)), ex = Share(VarHandle(e, vrt::kVarX));
        Tmp blocked = CallScript(scripts::TraceLineForObjects, e, e, ex, ey, px, py, step, obstacle1, obstacle2, obstacle3);
        if (EqInt(blocked, 0)) SetInt(Global(619), 1);
    });
    {
        Tmp code = HeldItemCode(self, other);
        Set(Var(self, kCode), code);
    }
    // Saved before Pickup replaces slot 49.
    Set(Var(self, kOldShots), Var(self, 49));
    {
        Tmp enemies = Share(Object<22>());
        // Takedown is tried only when self touches an object 22 and nobody has a clear line. If it
        // returns false, the call goes on to the pickup.
        if (PlaceMeeting(self, other, X(self), Y(self), enemies.handle()) && EqInt(Global(619), 0) && Takedown(self))
            return;
    }
    Pickup(self);
    // With nothing picked up, codes from 12 upwards are turned from a throw into a drop: code 12
    // lands beside the player, code 11 flies forwards.
    if (GeInt(Var(self, kCode), 12) && EqInt(Global(56), 0)) SetInt(Global(56), 1);
    if (IsSprite(self, Sprite<1>())) return;
    const double a = Var(self, 43).ToReal();
    switch (Global(56).ToInt()) {
        case 0: {
            Self item = NewInstance(self, X(self) + Builtin_lengthdir_x(12, a), Y(self) + Builtin_lengthdir_y(12, a),
                                    Object<29>());
            Play(Sound<14>());
            ThrowMotion(item, self);
            Write(item, 49, Var(self, kOldShots));
            Tmp code = HeldItemCode(self, other);
            Write(item, vrt::kVarImageIndex, code);
            // The hand is emptied last, after the item code has been asked for again.
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
            break;
        }
        case 1: {
            // The hand was empty at the press, so the sprite now shown belongs to the new item and
            // must not be dropped.
            if (!EqInt(Var(self, kWasEmpty), 0)) break;
            Self item = DropBesidePlayer(self, -90);
            Write(item, vrt::kVarImageIndex, Var(self, kCode));
            DropMotion(item, self, -70, -1);
            Write(item, 49, Var(self, kOldShots));
            // Global 640 is still 1 when nothing was taken, as for codes from 12; the hand then
            // becomes empty. After a pickup it already shows the new item and is left alone.
            if (EqInt(Global(640), 1)) Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
            break;
        }
        case 2: {
            if (!EqInt(Var(self, kWasEmpty), 0)) break;
            Self item = nullptr;
            // Codes from 10 create object 63 instead of 29, at an angle turned by 20 degrees times
            // slot 84: facing 90 with slot 84 at 1 gives 70. The sprite is not touched, since
            // outcome 2 only follows a pickup.
            if (GeInt(Var(self, kCode), 10)) {
                const double b = a - 20 * Var(self, 84).ToReal();
                item = NewInstance(self, X(self) + Builtin_lengthdir_x(14, b), Y(self) + Builtin_lengthdir_y(12, b),
                                   Object<63>());
            } else {
                item = NewInstance(self, X(self) + Builtin_lengthdir_x(12, a), Y(self) + Builtin_lengthdir_y(12, a),
                                   Object<29>());
            }
            Play(Sound<14>());
            ThrowMotion(item, self);
            Write(item, 49, Var(self, kOldShots));
            Write(item, vrt::kVarImageIndex, Var(self, kCode));
            break;
        }
        default:
            break;
    }
}

}  // namespace scripts
}  // namespace vgame
