// The swinging leaves (objects 21 and 31): their creation, the push rule by
// axis, the knock-down of object 649 and the strike on the walking actors
// (a body, object 22 or 12, in the actor's place, its item, the score); the
// quarter-turned leaf (object 173) on the same bodies by its own axis rule.
#include "SwingStrike.h"
#include "SwingingStep.h"

#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object21_Step(Self self, Self other);
void Object31_Step(Self self, Self other);
void Object21_Create(Self self, Self other);
void Object31_Create(Self self, Self other);
void Object173_Create(Self self, Self other);

}  // namespace handlers

namespace {

// kSwing is signed: its sign is the way the leaf turns, its size the speed. SwingStrike and
// SwingKnockDownHandler do nothing while kSolid is 1, and they hit at speed only when kLastPusher
// is 0 or 1.
constexpr int32_t kAxisX = 36, kSolid = 33, kSwing = 57, kLastPusher = 141;
// The quarter-turned leaf: its tip along image_angle, and along
// image_angle - 180 when a walking actor touches it (kTurnedBack, the
// strike's own use).
constexpr int32_t kAxisY = 37, kAxisTurned = 38, kTurnedBack = 39;

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
// Speed without direction, measured against 2 for the touch sound and 3.5 for a hit.
double Turn(Self self) { return std::fabs(Var(self, kSwing).ToReal()); }

// A slow touch: pusher 2, sound 13 below 2, pushed at speed 8 (the door's
// rule: -8, away from the toucher).
void PushedAtEight(Self self, Self other, int32_t axis, int32_t push = 8) {
    // Pusher 2 keeps the toucher from being hit by its own push. The push sets the swing to 8,
    // above the 3.5 limit, so a contact in the next step would otherwise count as a strike.
    SetInt(Var(self, kLastPusher), 2);
    // Tested before the push, since afterwards the speed is 8 and the sound would not play.
    if (Turn(self) < 2) PlaySound(Sound<13>());
    SwingPushDirection(self, other, axis, push);
}

// Compares the exact object index, so an instance of a child object does not match.
bool OtherOf(Self other, const ConstantRef& object) { return Equal(Var(other, vrt::kVarObjectIndex), object); }

// The sprite and count an actor under object 166 is armed with before the
// strike, by the leaf's axis (its room list and choices); the door (object
// 420) chooses between two sprites only; object 360 arms with sprite 60 in
// rooms 14 and 33.
void Arm(Self actor, const SwingStrikeRules& rules) {
    const int32_t axis = rules.axis;
    Tmp object = Share(VarHandle(actor, vrt::kVarObjectIndex));
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &object.handle());
    // An actor whose direct parent is not object 166 keeps its own sprite and count.
    if (parent.handle().IsEmpty() || !Equal(parent, Object<166>())) return;
    ScriptValueInterface& sprite = Var(actor, vrt::kVarSpriteIndex);
    if (axis == kAxisTurned) {
        if (InRoom(Room<14>())) Set(sprite, Sprite<112>());
        else Set(sprite, Choose(2) == 0 ? Sprite<114>() : Sprite<43>());
        SetInt(Var(actor, 49), Equal(sprite, Sprite<114>()) ? 6 : 24);
    } else if (axis == kAxisX) {
        if (InRoom(Room<14>())) {
            Set(sprite, Sprite<60>());
        } else {
            const ConstantRef choices[] = {Sprite<114>(), Sprite<43>(), Sprite<112>(), Sprite<60>()};
            // The door draws from the first two entries only, so the order of this array matters.
            Set(sprite, choices[Choose(rules.door ? 2 : 4)]);
        }
        SetInt(Var(actor, 49), Equal(sprite, Sprite<114>()) ? 6 : 24);
    } else {
        if (!rules.leaf && (InRoom(Room<14>()) || InRoom(Room<33>()))) {
            Set(sprite, Sprite<60>());
        } else if (rules.leaf && (InRoom(Room<14>()) || InRoom(Room<33>()) || InRoom(Room<61>()))) {
            Set(sprite, Sprite<112>());
        } else {
            const ConstantRef choices[] = {Sprite<111>(), Sprite<112>(), Sprite<60>(),
                                           Sprite<110>(), Sprite<43>(),  Sprite<114>()};
            Set(sprite, choices[Choose(6)]);
        }
        // On this axis the count starts at 0 and only sprites 114 and 43 raise it, whereas the
        // other two axes give 24 to whatever is not sprite 114.
        SetInt(Var(actor, 49), 0);
        if (Equal(sprite, Sprite<114>())) SetInt(Var(actor, 49), 6);
        if (Equal(sprite, Sprite<43>())) SetInt(Var(actor, 49), 24);
    }
    // Rounded up after scaling: 6 gives 7.98 and becomes 8, 24 gives 31.92 and becomes 32, and 0
    // stays 0.
    if (EqInt(Global(58), 10) && Truth(Global(72)))
        SetInt(Var(actor, 49), vrt::Builtin_ceil(Var(actor, 49).ToReal() * 1.33));
}

void StruckText() {
    PushMessage(1543);
    // Raises the value to at least 12 and leaves a larger one alone.
    if (LtInt(Global(583), 12)) SetInt(Global(583), 12);
}

void StruckSound() {
    PlaySound(Sound<12>());
    SetInt(Global(70), 6);
}

// The actor struck: its body, text 1543 (not by object 360), the score and
// its item, then gone.
void Strike(Self self, Self actor, const SwingStrikeRules& rules) {
    const int32_t axis = rules.axis;
    const bool xAxis = axis == kAxisX;
    // Read before Arm, which may replace the actor's sprite. The result goes into variable 96 and
    // later decides whether there is a score and an item.
    const bool low = Equal(Var(actor, vrt::kVarSpriteIndex), Sprite<34>()) ||
                     Equal(Var(actor, vrt::kVarSpriteIndex), Sprite<627>());
    SetInt(Var(self, 96), low ? 1 : 0);
    Tmp only = InstanceRef(actor);
    WithValue(only.handle(), self, [&](Self a, Self) { Arm(a, rules); });
    // The sound comes before the body on the other axes, but after the body and the text on the x
    // axis.
    if (!xAxis) StruckSound();
    Tmp made;
    const bool four = rules.leaf && EqInt(Global(58), 4);
    if (four) {
        made = CreateAt(X(actor), Y(actor), Object<12>());
        Self b = InstanceOf(made);
        // Drawn before the null test, so the number of draws does not depend on whether the body
        // exists. Two of the three values give sprite 10.
        const int32_t pick = Choose(3);
        if (b != nullptr) Set(Var(b, vrt::kVarSpriteIndex), pick == 2 ? Sprite<12>() : Sprite<10>());
        const int32_t frame = vrt::Builtin_round(Random(10)) + 4;
        if (b != nullptr) SetInt(Var(b, vrt::kVarImageIndex), frame);
    } else {
        made = CreateAt(X(actor), Y(actor), Object<22>());
    }
    Set(Var(self, 42), made);
    Self body = InstanceOf(made);
    if (rules.leaf) StruckText();
    if (xAxis) StruckSound();
    if (body != nullptr) {
        // The body takes over the actor's object index and variables 92 and 106 here, while the
        // actor still exists.
        Set(Var(body, 119), Var(actor, vrt::kVarObjectIndex));
        Set(Var(body, 92), Var(actor, 92));
        Set(Var(body, 106), Var(actor, 106));
    }
    {
        Tmp object = Share(VarHandle(actor, vrt::kVarObjectIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetA, self, actor, object);
        if (EqInt(inSet, 1)) {
            if (four) {
                // Replaces the sprite picked above but keeps the frame already set on the body.
                const int32_t pick = Choose(3);
                if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), pick == 2 ? Sprite<636>() : Sprite<635>());
            } else if (body != nullptr) {
                Set(Var(body, vrt::kVarSpriteIndex), Sprite<628>());
            }
        }
    }
    // Base angle of the throw, to which up to 30 degrees are added. On the x axis a forward swing
    // gives -15 to 15 (right) and a backward one 165 to 195 (left). On the y axis the ranges are
    // 75 to 105 (up) and 255 to 285 (down).
    const bool forward = GtInt(Var(self, kSwing), 0);
    double a = xAxis ? (forward ? -15 : 165) : (forward ? 75 : 255);
    // The sign is tested before the draw.
    if (axis == kAxisTurned) a = LtInt(Var(self, kSwing), 0) ? 75 : 255;
    const double spread = Random(30);
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarDirection), spread + a);
        Set(Var(body, 30), Var(body, vrt::kVarDirection));
        if (axis == kAxisY && four) Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
        // Half the swing speed: a swing of 8 throws the body at 4.
        SetReal(Var(body, vrt::kVarSpeed), Turn(self) * 0.5);
    }
    // An actor that had sprite 34 or 627 gives neither score nor item.
    if (EqInt(Var(self, 96), 0)) {
        // Global 56 is recounted from zero: the instances of object 6 whose variable 51 is 1.
        SetInt(Global(56), 0);
        WithObject(Object<6>(), self, [&](Self s, Self) {
            if (EqInt(Var(s, 51), 1)) AddInt(Global(56), 1);
        });
        // With global 48 at 2 this makes 2 * 300 + 180 = 780 points.
        Tmp scaled = Box(TimesInt(Global(48), 300));
        Tmp points = Box(PlusInt(scaled, 180));
        StrikeBonusRule(body, self, 623, points);
        Tmp dropped = CreateAt(X(actor), Y(actor), Object<29>());
        // Variable 42 held the body until now; from here on it refers to the item.
        Set(Var(self, 42), dropped);
        Self item = InstanceOf(dropped);
        // A separate draw from the body's spread. With the extra 25 degrees, a forward x swing
        // sends the item between 10 and 40 degrees.
        const double turn = Random(30);
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), turn + a + 25);
        const double speed = Random(2) + 1;
        if (item != nullptr) {
            SetReal(Var(item, vrt::kVarSpeed), speed);
            // The count and the sprite read below are the ones Arm has just set, so the item
            // matches what the actor was armed with.
            Set(Var(item, 49), Var(actor, 49));
        }
        Tmp sprite = Box(Var(actor, vrt::kVarSpriteIndex));
        Tmp code = CallScript(scripts::GetItemCodeForSprite, self, actor, sprite);
        if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
    }
    // Last, because the position, sprite and variables of the actor are read up to this point.
    WithValue(only.handle(), self, [&](Self a, Self) { Destroy(a); });
}

}  // namespace

// Picks a sign from where the toucher stands relative to the pivot and the leaf's tip, 32 pixels
// out, then replaces the swing speed instead of adding to it. A negative speed reverses the
// result: sign 1 with -8 gives -8.
void SwingPushDirection(Self self, Self other, int32_t axis, int32_t speed) {
    if (self == nullptr || other == nullptr) return;
    const double sx = X(self), sy = Y(self), ox = X(other), oy = Y(other);
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    int32_t sign;
    if (axis == kAxisTurned || axis == kTurnedBack) {
        // The two modes differ only once the leaf has turned. At angle 0 both tips lie at sy; at
        // angle 30 the plain one is at sy - 16 and the turned-back one at sy + 16.
        const double tip = sy + vrt::Builtin_lengthdir_y(32, axis == kAxisTurned ? angle : angle - 180);
        if (sx < ox && oy < sy) sign = 1;
        else if (sx < ox && oy > sy) sign = -1;
        else sign = oy < tip ? 1 : -1;
    } else if (axis == kAxisX) {
        // A toucher above the pivot is decided by its side alone. Level with it, below it or
        // exactly in line, it is compared with the tip's x: at angle 30 that is sx + 16.
        if (sy > oy && ox < sx) sign = 1;
        else if (sy > oy && ox > sx) sign = -1;
        else sign = ox < sx + vrt::Builtin_lengthdir_x(32, angle + 270) ? 1 : -1;
    } else {
        if (sx > ox && oy < sy) sign = -1;
        else if (sx > ox && oy > sy) sign = 1;
        else sign = oy < sy + vrt::Builtin_lengthdir_y(32, angle) ? -1 : 1;
    }
    SetInt(Var(self, kSwing), sign * speed);
}

void SwingKnockDownHandler(Self self, Self other, int32_t axis) {
    if (self == nullptr || other == nullptr || EqInt(Var(self, kSolid), 1)) return;
    // A speed of exactly 3.5 still counts as slow.
    if (!(Turn(self) > 3.5)) {
        PushedAtEight(self, other, axis);
        return;
    }
    // An instance that is already down is left alone, so its animation does not restart at each
    // contact.
    if (Equal(Var(other, vrt::kVarSpriteIndex), Sprite<1115>())) return;
    if (!EqInt(Var(self, kLastPusher), 1) && !EqInt(Var(self, kLastPusher), 0)) return;
    if (axis == kAxisX) {
        if (X(other) < X(self)) {
            SetInt(Var(other, vrt::kVarHSpeed), -1);
            // Variable 30 points against the movement: 0 while moving left, 180 while moving
            // right, and likewise 270 and 90 on the other axis.
            SetInt(Var(other, 30), 0);
        }
        // Equal positions fall on this side, so the instance is sent off even when it stands
        // exactly at the pivot.
        if (X(other) >= X(self)) {
            SetInt(Var(other, vrt::kVarHSpeed), 1);
            SetInt(Var(other, 30), 180);
        }
        SetInt(Var(other, vrt::kVarVSpeed), 0);
    } else {
        if (Y(other) < Y(self)) {
            SetInt(Var(other, vrt::kVarVSpeed), -1);
            SetInt(Var(other, 30), 270);
        }
        if (Y(other) >= Y(self)) {
            SetInt(Var(other, vrt::kVarVSpeed), 1);
            SetInt(Var(other, 30), 90);
        }
        SetInt(Var(other, vrt::kVarHSpeed), 0);
    }
    SetInt(Var(other, vrt::kVarImageIndex), 0);
    if (axis == kAxisX) SetReal(Var(other, vrt::kVarImageSpeed), 0.2);
    Set(Var(other, vrt::kVarSpriteIndex), Sprite<1115>());
    if (axis == kAxisX) PlaySound(Sound<12>());
}

// The strike on a walking actor; the door swings the other way (`push` -8)
// and arms with two sprites.
void SwingStrike(Self self, Self other, const SwingStrikeRules& rules) {
    const int32_t axis = rules.axis, push = rules.push;
    if (self == nullptr || other == nullptr || EqInt(Var(self, kSolid), 1)) return;
    // Only the push uses the turned-back tip; Strike still receives the plain axis from the rules.
    const int32_t pushAxis = axis == kAxisTurned ? kTurnedBack : axis;
    const bool pushes = OtherOf(other, Object<41>()) || OtherOf(other, Object<162>()) ||
                        (rules.leaf && OtherOf(other, Object<392>()));
    if (pushes) {
        if (axis == kAxisX) {
            // On the x axis the pusher is recorded only while the leaf is slow. A leaf already at
            // 2 or faster keeps its old value, so it can still strike; on the other axes the
            // pusher becomes 2 at any speed.
            if (Turn(self) < 2) {
                SetInt(Var(self, kLastPusher), 2);
                PlaySound(Sound<13>());
            }
        } else {
            SetInt(Var(self, kLastPusher), 2);
            if (Turn(self) < 2) PlaySound(Sound<13>());
        }
        SwingPushDirection(self, other, pushAxis, push);
        return;
    }
    if (!(Turn(self) > 3.5)) {
        PushedAtEight(self, other, pushAxis, push);
        return;
    }
    // A fast leaf last moved by a slow touch passes the actor without effect.
    if (!EqInt(Var(self, kLastPusher), 1) && !EqInt(Var(self, kLastPusher), 0)) return;
    Strike(self, other, rules);
}

void SwingStrikeActorHandler(Self self, Self other, int32_t axis) {
    SwingStrike(self, other, SwingStrikeRules{axis, 8, false, true});
}

void SwingingDoorStrikeHandler(Self self, Self other) {
    // The door also counts as a leaf, so object 392 pushes it and a strike shows the text.
    SwingStrike(self, other, SwingStrikeRules{kAxisX, -8, true, true});
}

namespace {

// At rest, no pusher, 5 pixels lower.
void RestingLeafShiftedDown(Self self) {
    if (self == nullptr) return;
    SetInt(Var(self, kSwing), 0);
    AddInt(Var(self, vrt::kVarY), 5);
    // With 0 here the leaf may strike as soon as it is fast enough.
    SetInt(Var(self, kLastPusher), 0);
}

}  // namespace

namespace handlers {

void Object21_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, kSwing), 0);
    // This leaf is shifted along x, where objects 31 and 173 are shifted along y.
    AddInt(Var(self, vrt::kVarX), 5);
    SetInt(Var(self, kLastPusher), 0);
}

void Object31_Create(Self self, Self) { RestingLeafShiftedDown(self); }

// The two leaves swing by the family's one step body.
void Object21_Step(Self self, Self other) { SwingingStep(self, other); }
void Object31_Step(Self self, Self other) { SwingingStep(self, other); }

void Object173_Create(Self self, Self) { RestingLeafShiftedDown(self); }

}  // namespace handlers
}  // namespace vgame
