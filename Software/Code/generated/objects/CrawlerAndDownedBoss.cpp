// The crawling enemy (object 201: it crawls on some frames, turns when
// blocked, and is finished by a player standing on it with the action held)
// and the downed brawler boss (object 194: it gets up as object 193 again,
// surrenders into a dialogue, or is finished from the floor).
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsNative.h"

namespace vgame::handlers {

namespace {

// Two step handlers run enemies that a nearby player can finish, sharing helpers for the distance
// test, the dropped weapon and the action input. A finish replaces the enemy by a new object that
// takes over its angle and a mask, makes the armed player drop its weapon, and removes the player.
// Order matters throughout: whatever is read from the player or its sprite must be read before
// that player is changed or destroyed. The boss's step is a small state machine keyed on its
// sprite: 390 down, 436 surrendered, 389 getting up.
constexpr int32_t kObjectIndex = 5, kFacing = 43, kAmmo = 49, kNothingToDrop = 87, kSavedSolid = 56;

double PlayerX() {
    Tmp v = Field(Object<44>(), vrt::kVarX);
    return v->ToReal();
}
double PlayerY() {
    Tmp v = Field(Object<44>(), vrt::kVarY);
    return v->ToReal();
}
// The test is strict, so a distance of exactly 12 does not count.
bool PlayerWithin12(Self s) { return vrt::Builtin_point_distance(X(s), Y(s), PlayerX(), PlayerY()) < 12; }
bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }

// The dropped weapon (object 29) at (x, y) into the holder's 42: the item
// code of its sprite, thrown `turn` + random(40) (or - random(40)) off the
// holder's facing at 1 to 3, with its ammunition.
void DropWeapon(Self holder, Self other, double x, double y, double turn, bool drawnDown) {
    Self item = MakeInto42(holder, x, y, Object<29>());
    // The code comes from the sprite the holder shows now, so callers must change that sprite or
    // destroy the holder only after this call.
    Tmp sprite = Box(Var(holder, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, holder, other, sprite);
    if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
    // Both random draws are made even when no item was created, which keeps the random sequence
    // the same either way.
    const double drawn = Random(40);
    const double facing = Var(holder, kFacing).ToReal() + turn;
    // With facing 90, turn 70 and a draw of 10 the item flies at 170; with turn -70 and drawnDown
    // it flies at 10, the mirrored side.
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), drawnDown ? facing - drawn : facing + drawn);
    const double speed = Random(2) + 1;
    if (item != nullptr) {
        SetReal(Var(item, vrt::kVarSpeed), speed);
        Set(Var(item, kAmmo), Var(holder, kAmmo));
    }
}

// The swings 21 and the blockers 59 solid for the free-place test (their
// solid kept in 56), or back as they were.
void HoldSolid(Self self) {
    for (const ConstantRef& object : {Object<21>(), Object<59>()})
        WithObject(object, self, [](Self it, Self) {
            // A second hold without a restore between would save the forced 1 and lose the real
            // value, so each hold needs its own RestoreSolid.
            Set(Var(it, kSavedSolid), Var(it, vrt::kVarSolid));
            SetInt(Var(it, vrt::kVarSolid), 1);
        });
}
void RestoreSolid(Self self) {
    for (const ConstantRef& object : {Object<21>(), Object<59>()})
        WithObject(object, self, [](Self it, Self) { Set(Var(it, vrt::kVarSolid), Var(it, kSavedSolid)); });
}

bool ActionHeld(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        Tmp n = Int(11);
        Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, n);
        Tmp pad = Int(0);
        Tmp held = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
        // The result is kept in the instance's variable 259 on both branches and read back from
        // there below.
        Set(Var(self, 259), held);
    } else {
        // Key code 32 is the space bar.
        SetInt(Var(self, 259), vrt::Builtin_keyboard_check(32) ? 1 : 0);
    }
    return Truth(Var(self, 259));
}

// The downed boss's weapon drop: every player instance drops what it holds
// (nothing for sprites 1 and 133) and is destroyed.
void DropAndRemovePlayers(Self self) {
    WithObject(Object<44>(), self, [](Self p, Self caller) {
        if (Shows(p, Sprite<1>()) || Shows(p, Sprite<133>())) {
            SetInt(Var(p, kNothingToDrop), 1);
        } else {
            // The weapon starts 8 pixels to the side of the player: facing 0 places it at angle
            // 90.
            const double facing = Var(p, kFacing).ToReal() + 90;
            DropWeapon(p, caller, X(p) + vrt::Builtin_lengthdir_x(8, facing), Y(p) + vrt::Builtin_lengthdir_y(8, facing),
                       70, false);
        }
        Destroy(p);
    });
}

// The player's place kept in globals 612 and 613.
void KeepPlayerPlace() {
    // Must run while a player still exists, so both finishes call it before removing the players.
    SetReal(Global(612), PlayerX());
    SetReal(Global(613), PlayerY());
}

// The boss's finish from the floor: object 195 in the boss's place, turned
// with it, with the mask given.
Self FinishFromTheFloor(Self self, ScriptValueInterface& mask) {
    Self finish = MakeInto42(self, X(self), Y(self), Object<195>());
    if (finish != nullptr) {
        Set(Var(finish, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Set(Var(finish, 58), mask);
    }
    return finish;
}

}  // namespace

void Object201_Step(Self self, Self other) {
    if (self == nullptr) return;
    // A crawler still sliding with friction is left to slow down. At 0.2 or less both values are
    // zeroed, so crawling starts on the next step. This return comes before HoldSolid, so nothing
    // is left forced solid.
    if (GtInt(Var(self, vrt::kVarSpeed), 0) && GtInt(Var(self, vrt::kVarFriction), 0)) {
        if (LeReal(Var(self, vrt::kVarSpeed), 0.2)) {
            SetInt(Var(self, vrt::kVarFriction), 0);
            SetInt(Var(self, vrt::kVarSpeed), 0);
        }
        return;
    }
    HoldSolid(self);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // The crawl moves in pulses: frame 2 or 7 moves at 0.5, while frame 0, 4 or 10 keeps the speed
    // of 0 set above.
    if ((GtInt(frame, 0) && LtInt(frame, 3)) || (GtInt(frame, 5) && LtInt(frame, 9)) || GtInt(frame, 12))
        SetReal(Var(self, vrt::kVarSpeed), 0.5);
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        const double heading = Var(self, vrt::kVarDirection).ToReal();
        // The probe looks 16 pixels along the old heading. Each blocked moving step adds 4
        // degrees, so a quarter turn takes 23 such steps, and the new heading is first tested on
        // the next one.
        if (!PlaceFree(self, other, X(self) + vrt::Builtin_lengthdir_x(16, heading),
                       Y(self) + vrt::Builtin_lengthdir_y(16, heading)))
            AddInt(Var(self, vrt::kVarImageAngle), 4);
        Set(Var(self, vrt::kVarDirection), Var(self, vrt::kVarImageAngle));
    }
    // Restored before the early returns below, so each path out of the step gives the swings and
    // blockers their own solid value back.
    RestoreSolid(self);
    if (!Exists(Object<44>())) return;
    Tmp kind = Field(Object<44>(), kObjectIndex);
    // Only the first player instance is tested, and its object index must be 0 itself, not another
    // kind that also counts as object 44.
    if (!(PlayerWithin12(self) && Equal(kind, Object<0>()))) return;
    SetInt(Var(self, 259), 0);
    if (!ActionHeld(self, other)) return;
    WithObject(Object<44>(), self, [](Self p, Self caller) {
        if (Shows(p, Sprite<1>()) || Shows(p, Sprite<364>())) {
            SetInt(Var(p, kNothingToDrop), 1);
            // This leaves only the current player's turn of the loop; the finish below still
            // happens.
            return;
        }
        // Placed from the first player's place and facing, as the step has it.
        Tmp facing = Field(Object<44>(), kFacing);
        const double side = facing->ToReal() - 90;
        DropWeapon(p, caller, PlayerX() + vrt::Builtin_lengthdir_x(8, side), PlayerY() + vrt::Builtin_lengthdir_y(8, side),
                   -70, true);
        // Set after the drop, because the item code was taken from the armed sprite.
        Set(Var(p, vrt::kVarSpriteIndex), Sprite<1>());
    });
    // The finish is built before the players are removed, since it copies the first player's
    // sprite test and variable 58.
    if (Self finish = MakeInto42(self, X(self), Y(self), Object<203>())) {
        Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
        // Sprite 281 is tested too, though after the drop a player shows 1 or 364.
        if (Equal(shown, Sprite<364>()) || Equal(shown, Sprite<281>())) SetInt(Var(finish, 337), 1);
        Tmp mask = Field(Object<44>(), 58);
        Set(Var(finish, 58), mask);
        SetInt(Var(finish, 72), 1);
        Set(Var(finish, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    WithObject(Object<44>(), self, [](Self p, Self) {
        // Players of other object kinds stay in the room.
        if (Equal(Var(p, kObjectIndex), Object<0>()) || Equal(Var(p, kObjectIndex), Object<43>())) Destroy(p);
    });
    Destroy(self);
}

void Object194_Step(Self self, Self other) {
    constexpr int32_t kDelay = 61, kSurrenders = 473;
    if (self == nullptr) return;
    {
        Tmp me = InstanceRef(self);
        // Without an other instance an undefined value is passed in its place, so the reference is
        // never made from null.
        Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::SetBlockersSolid(&me.handle(), &caller.handle());
    }
    if (Shows(self, Sprite<436>())) {
        // While the dialogue's object 68 exists the surrendered boss only animates; the players
        // come back once it has gone.
        if (!Exists(Object<68>())) {
            // This undoes the freeze made at the surrender. It must come before the distance test,
            // which needs a player to measure. On later steps no object 67 is left, so only the
            // test repeats.
            WithObject(Object<67>(), self, [](Self frozen, Self) {
                if (Self player = MakeInto42(frozen, X(frozen), Y(frozen), Object<0>())) {
                    SetInt(Var(player, 85), 1);
                    Set(Var(player, vrt::kVarSpriteIndex), Var(frozen, vrt::kVarSpriteIndex));
                    Set(Var(player, kAmmo), Var(frozen, kAmmo));
                    SetInt(Var(player, 72), 1);
                    Set(Var(player, 58), Global(58));
                }
                Destroy(frozen);
            });
            if (PlayerWithin12(self)) {
                KeepPlayerPlace();
                // The mask is taken from the live player here, before the players are removed
                // below.
                Tmp mask = Field(Object<44>(), 58);
                FinishFromTheFloor(self, mask);
                Destroy(self);
                DropAndRemovePlayers(self);
            }
        }
        // The frame climbs by 0.125 until it passes 7.3, at 7.375, then returns to 4. Frames
        // before 4 are therefore shown once, and the rest loop.
        if (LtReal(Var(self, vrt::kVarImageIndex), 7.3)) AddReal(Var(self, vrt::kVarImageIndex), 0.125);
        else SetInt(Var(self, vrt::kVarImageIndex), 4);
        return;
    }
    {
        // The place one step ahead is tested, so a sliding boss stops before it enters an
        // obstacle.
        Tmp hs = Box(Plus(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed)));
        Tmp vs = Box(Plus(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed)));
        if (!PlaceFree(self, other, hs->ToReal(), vs->ToReal())) SetInt(Var(self, vrt::kVarSpeed), 0);
    }
    // The delay runs down during the slide too, but nothing below acts on it until the boss stands
    // still.
    if (GtInt(Var(self, kDelay), 0)) SubInt(Var(self, kDelay), 1);
    if (!EqInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (EqInt(Var(self, kDelay), 0)) {
        if (Shows(self, Sprite<390>())) {
            if (EqInt(Var(self, kSurrenders), 1)) {
                Set(Var(self, vrt::kVarSpriteIndex), Sprite<436>());
                Tmp one = Int(1);
                RunScript(scripts::ShowDialogueLocalized, self, other, one);
                SetInt(Var(self, vrt::kVarImageIndex), 0);
                if (Exists(Object<0>())) {
                    WithObject(Object<0>(), self, [](Self player, Self) {
                        Self frozen = MakeInto42(player, X(player), Y(player), Object<67>());
                        SetInt(Var(frozen, 85), 0);
                        Set(Var(frozen, vrt::kVarSpriteIndex), Var(player, vrt::kVarSpriteIndex));
                        Set(Var(frozen, kAmmo), Var(player, kAmmo));
                        SetInt(Global(72), 1);
                        SetInt(Var(frozen, 72), 1);
                        Destroy(player);
                    });
                }
                // Leaves before the getting-up code, which would otherwise advance the frame of
                // sprite 436.
                return;
            }
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<389>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
        }
        // At 0.2 a step from frame 0, getting up takes about 25 steps before object 193 replaces
        // this one.
        if (LtInt(Var(self, vrt::kVarImageIndex), 5)) {
            AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        } else {
            if (Self boss = MakeInto42(self, X(self), Y(self), Object<193>())) {
                Set(Var(boss, 88), Var(self, 88));
                Set(Var(boss, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
                SetInt(Var(boss, kDelay), 30);
                SetInt(Var(boss, 63), 2);
            }
            Destroy(self);
        }
    }
    // The finish is open only while the boss lies still in sprite 390 at frame exactly 1. Once the
    // delay reaches 0 the sprite changes above, and the chance is gone.
    if (Shows(self, Sprite<390>()) && EqInt(Var(self, vrt::kVarImageIndex), 1) && PlayerWithin12(self)) {
        KeepPlayerPlace();
        DropAndRemovePlayers(self);
        // The players are already removed here, so the mask comes from global 58 instead of a
        // player's own variable.
        FinishFromTheFloor(self, Global(58));
        Destroy(self);
    }
}

}  // namespace vgame::handlers
