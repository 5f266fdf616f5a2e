// The level's frame and its scene objects: the arrival sequence (834) that
// lets the player appear and steers view 0, the departure point (835) that
// crawls and takes the player away; the use spot (819), its use animation
// (821) and the rolling prop (820), the two level-end scenes (822, 825), the
// talking bystander (823) and the sliding stop (827).
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Per-step handlers for a level's scene objects, which pass control along by creating one another
// and keep their state in numbered instance variables and globals. Object 834 animates, makes
// player object 0 from frame 33 and at frame 37 is replaced by 835, which unfolds, coasts to rest,
// then crawls until object 0 is near and swaps it for object 562. Object 819 is used twice: the
// first touch swaps the player for 821, which sets 819's variable 404 and brings object 0 back,
// and the next touch starts scene 822. Scenes 822 and 825 share LevelEnd, which tells object 1 to
// finish the level. Object 823 sets global 69 once its talk is over, and that keeps 819 from
// reacting.
void Object819_Step(Self self, Self other);
void Object820_Step(Self self, Self other);
void Object821_Step(Self self, Self other);
void Object822_Step(Self self, Self other);
void Object823_Step(Self self, Self other);
void Object825_Step(Self self, Self other);
void Object827_Step(Self self, Self other);
void Object834_Step(Self self, Self other);
void Object835_Step(Self self, Self other);

}  // namespace handlers

namespace {

auto& B() { return vrt::Builtins(); }
void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
double Angle(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }
double Num(Self s, int32_t n) { return Var(s, n).ToReal(); }

// The arrival's camera: view 0 closes a tenth of its distance to the point a
// fifth of the way from the object to the room centre, and tilts with the
// object's distance from the centre.
void SteerView(Self self) {
    const double cx = OverInt(*B().room_width.value, 2).ToReal();
    const double cy = OverInt(*B().room_height.value, 2).ToReal();
    SetReal(Var(self, 59), vrt::Builtin_point_distance(X(self), Y(self), cx, cy));
    SetReal(Var(self, 60), vrt::Builtin_point_direction(cx, cy, X(self), Y(self)));
    // Variable 60 points from the room centre to the object, so subtracting 180 aims back at the
    // centre. An object 200 pixels right of the centre gives direction 0 and a reach of 40, so the
    // target lies 40 pixels to its left.
    const double reach = 0.2 * Num(self, 59);
    const double tx = X(self) + vrt::Builtin_lengthdir_x(reach, Num(self, 60) - 180);
    const double ty = Y(self) + vrt::Builtin_lengthdir_y(reach, Num(self, 60) - 180);
    Tmp vx = View0(B().view_xview);
    Tmp vy = View0(B().view_yview);
    Tmp vw = View0(B().view_wview);
    Tmp vh = View0(B().view_hview);
    const double mx = vx->ToReal() + vw->ToReal() / 2;
    const double my = vy->ToReal() + vh->ToReal() / 2;
    // The step is proportional to what remains, so the view slows as it closes in: 100 pixels off
    // moves it 10, the next step 9.
    SetReal(Var(self, 80), 0.1 * vrt::Builtin_point_distance(mx, my, tx, ty));
    SetReal(Var(self, 81), vrt::Builtin_point_direction(mx, my, tx, ty));
    AddReal(vx, vrt::Builtin_lengthdir_x(Num(self, 80), Num(self, 81)));
    AddReal(vy, vrt::Builtin_lengthdir_y(Num(self, 80), Num(self, 81)));
    Tmp tilt = View0(B().view_angle);
    // Doubling the direction makes the tilt zero straight left, right, above or below the centre
    // and largest on the diagonals, with the same sign on opposite sides. At 320 pixels the length
    // is 2, so the tilt stays within 2 degrees either way.
    SetReal(tilt, vrt::Builtin_lengthdir_y(0.00625 * Num(self, 59), 2 * Num(self, 60)));
}

// Objects 21 and 59 keep their solid flag in their variable 56 and are made
// solid (`hold`), or take it back.
void HoldPathBlockers(Self self, bool hold) {
    // Calls must come in pairs, true then false. A second true before the false would save the
    // forced 1 over the original flag in variable 56.
    auto each = [hold](Self s, Self) {
        if (hold) {
            Set(Var(s, 56), Var(s, vrt::kVarSolid));
            SetInt(Var(s, vrt::kVarSolid), 1);
        } else {
            Set(Var(s, vrt::kVarSolid), Var(s, 56));
        }
    };
    WithObject(Object<21>(), self, each);
    WithObject(Object<59>(), self, each);
}

// The player's held item dropped as an object-29 instance (run with the
// player D as self, the departure point as other); nothing is dropped from
// sprites 1, 364 and 133, variable 87 := 1 instead.
void DropHeldItem(Self d, Self point) {
    ScriptValueInterface& sprite = Var(d, vrt::kVarSpriteIndex);
    // These sprites have no item to drop. Sprite 1 is also what a successful drop leaves behind,
    // so a repeated call ends here.
    if (Equal(sprite, Sprite<1>()) || Equal(sprite, Sprite<364>()) || Equal(sprite, Sprite<133>())) {
        SetInt(Var(d, 87), 1);
        return;
    }
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp facing = Field(Object<44>(), 43);
    // A quarter turn clockwise from variable 43. With a facing of 0 this is -90, which puts the
    // item 8 pixels below the player on screen.
    const double at = facing->ToReal() - 90;
    Self item = MakeInto42(d, px->ToReal() + vrt::Builtin_lengthdir_x(8, at),
                           py->ToReal() + vrt::Builtin_lengthdir_y(8, at), Object<29>());
    // The item code is looked up from the current sprite, so this has to happen before the sprite
    // is reset to 1 at the end.
    Tmp shown = Box(Var(d, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, d, point, shown);
    Set(Var(item, vrt::kVarImageIndex), code);
    // The result lies between 110 and 70 degrees below the facing, that is within 20 degrees of
    // the side the item was placed on. The speed is drawn between 1 and 3.
    SetReal(Var(item, vrt::kVarDirection), Num(d, 43) - 70 - Random(40));
    SetReal(Var(item, vrt::kVarSpeed), Random(2) + 1);
    Set(Var(item, 49), Var(d, 49));
    Set(Var(d, vrt::kVarSpriteIndex), Sprite<1>());
}

// The departure point takes the player: the items dropped, three effects,
// object 562 leaving in the player's place, the player figures (objects 0
// and 43) and the point removed.
void TakePlayer(Self self) {
    // Runs before anything is destroyed, because the drop reads the player's position, facing and
    // sprite.
    WithObject(Object<44>(), self, [](Self d, Self point) { DropHeldItem(d, point); });
    for (int k = 0; k < 3; ++k) {
        // Right to left: the y coordinate's number is drawn first.
        const double ey = Y(self) - 32 + Random(64);
        const double ex = X(self) - 32 + Random(64);
        Self effect = MakeInto42(self, ex, ey, Object<156>());
        if (effect != nullptr) SetInt(Var(effect, vrt::kVarImageIndex), 34);
    }
    Self leaving = MakeInto42(self, X(self), Y(self), Object<562>());
    if (leaving != nullptr) {
        // Variable 58 is copied while an object-44 instance can still be read; the loop below
        // removes the player figures.
        Tmp mask = Field(Object<44>(), 58);
        Set(Var(leaving, 58), mask);
        SetInt(Var(leaving, 72), 1);
        Set(Var(leaving, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    WithObject(Object<44>(), self, [](Self d, Self) {
        ScriptValueInterface& kind = Var(d, vrt::kVarObjectIndex);
        // The object-44 lookup can match other kinds too, so the kind is checked and those others
        // are left alone.
        if (EqInt(kind, 0) || EqInt(kind, 43)) Destroy(d);
    });
    Destroy(self);
}

// The departure point's crawl: blocked ahead (objects 21 and 59 solid for
// the test) it turns by 4 degrees; then the player taken once near.
void Crawl(Self self) {
    HoldPathBlockers(self, true);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    // The frame decides when the crawl moves: above 0 and below 3, above 5 and below 9, and above
    // 12. Between these ranges the speed stays at the 0 just set, so at frame 4 the point stands
    // still and the motion comes in pushes.
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (GtInt(frame, 0) && LtInt(frame, 3)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
    if (GtInt(frame, 5) && LtInt(frame, 9)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
    if (GtInt(frame, 12)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        const double heading = Num(self, vrt::kVarDirection);
        // Looks 16 pixels ahead along the old heading, and only while moving. A blocked heading of
        // 90 becomes 94, which is tested on the next moving step, so the point keeps turning until
        // the way is clear.
        if (!PlaceFree(self, self, X(self) + vrt::Builtin_lengthdir_x(16, heading),
                       Y(self) + vrt::Builtin_lengthdir_y(16, heading)))
            AddInt(Var(self, vrt::kVarImageAngle), 4);
        Set(Var(self, vrt::kVarDirection), Var(self, vrt::kVarImageAngle));
    }
    // Undone before the returns below, otherwise objects 21 and 59 would stay solid after this
    // step.
    HoldPathBlockers(self, false);
    if (!Exists(Object<44>())) return;
    // Variable 61 delays the taking but not the crawl: with 3 in it, three steps return here and
    // the fourth tests the distance.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp kind = Field(Object<44>(), vrt::kVarObjectIndex);
    // Only kind 0 sets this off. Kind 43 does not, although TakePlayer removes it as well.
    if (vrt::Builtin_point_distance(X(self), Y(self), px->ToReal(), py->ToReal()) < 12 && EqInt(kind, 0))
        TakePlayer(self);
}

// The level-end scenes: turned to angle 0, a wait, the start action, then the
// control object (object 1) told the level is over and the next room.
template <typename Start>
void LevelEnd(Self self, Self other, const ConstantRef& nextRoom, int32_t lastFrame, Start start) {
    Tmp step = Int(6);
    Tmp towards = Int(0);
    Tmp current = Box(Var(self, vrt::kVarImageAngle));
    // Until the angle is exactly 0, each step ends after this turn, so neither the wait in
    // variable 61 nor the start action begins early.
    Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, current, towards, step);
    Set(Var(self, vrt::kVarImageAngle), turned);
    if (!EqInt(Var(self, vrt::kVarImageAngle), 0)) return;
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    // Runs on every step after the wait, not once, so each caller's action must guard itself
    // against repeating. It comes before variable 67 is set because object 825's action reads that
    // flag to recognise its first run.
    start();
    Tmp over = Field(Object<1>(), 67);
    SetInt(over, 1);
    Tmp ended = Field(Object<1>(), 151);
    SetInt(ended, 1);
    Tmp next = Field(Object<1>(), 78);
    Set(next, nextRoom);
    if (LtInt(Var(self, vrt::kVarImageIndex), lastFrame)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}

}  // namespace

namespace handlers {

// ---------------------------------------------------------------- arrival

void Object834_Step(Self self, Self) {
    if (self == nullptr) return;
    // Tested before the frame advances, so the step that first reaches 37 still steers the view,
    // and the swap for object 835 follows one step later.
    if (!LtInt(Var(self, vrt::kVarImageIndex), 37)) {
        Self point = MakeInto42(self, X(self), Y(self), Object<835>());
        if (point != nullptr) Set(Var(point, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Destroy(self);
        return;
    }
    AddReal(Var(self, vrt::kVarImageIndex), 0.2);
    // Each window is a little wider than the 0.2 frame step, so a sound cannot be stepped over.
    // Counting from frame 0, the values 4.8, 5.0 and 5.2 put only 5.0 inside the first window,
    // giving one sound.
    static constexpr double kSoundWindows[4][2] = {{4.85, 5.1}, {7.85, 8.1}, {20.85, 21.1}, {24.85, 25.1}};
    for (const auto& window : kSoundWindows) {
        ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
        if (GtReal(frame, window[0]) && LtReal(frame, window[1])) {
            Play(Sound<11>());
            SetInt(Global(70), 5);
        }
    }
    // The existence test keeps later steps from making a second player while the animation runs
    // from frame 33 to 37.
    if (GeInt(Var(self, vrt::kVarImageIndex), 33) && !Exists(Object<0>())) {
        Self player = MakeInto42(self, X(self), Y(self), Object<0>());
        if (player != nullptr) {
            SetInt(Var(player, 13), 30);
            // Variables 89 and 90 receive the x and y parts of a length of 3 pointing opposite to
            // the object's image angle, the same reversal global 43 gets below.
            SetReal(Var(player, 89), vrt::Builtin_lengthdir_x(3, Angle(self) - 180));
            SetReal(Var(player, 90), vrt::Builtin_lengthdir_y(3, Angle(self) - 180));
        }
        Set(Global(43), MinusInt(Var(self, vrt::kVarImageAngle), 180));
    }
    SteerView(self);
}

void Object835_Step(Self self, Self) {
    if (self == nullptr) return;
    // The opening animation runs alone: the frame climbs by 0.15 up to about 4.25, then the sprite
    // changes to 1427 and later steps go on to the movement code.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1426>())) {
        if (LtReal(Var(self, vrt::kVarImageIndex), 4.25))
            AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        else
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1427>());
        return;
    }
    // While the point still slides under friction, the crawl waits. Friction is cleared together
    // with the speed because Crawl sets a speed of 0.5 itself, and with friction left on that
    // speed would lead back into this branch.
    if (GtInt(Var(self, vrt::kVarSpeed), 0) && GtInt(Var(self, vrt::kVarFriction), 0)) {
        if (LeReal(Var(self, vrt::kVarSpeed), 0.2)) {
            SetInt(Var(self, vrt::kVarFriction), 0);
            SetInt(Var(self, vrt::kVarSpeed), 0);
        }
        return;
    }
    Crawl(self);
}

// --------------------------------------------------------------- use spot

void Object819_Step(Self self, Self) {
    if (self == nullptr) return;
    if (!Exists(Object<0>()) || !EqInt(Global(69), 0)) return;
    // Variable 404 separates the two uses: 0 until object 821 has played far enough, then 1, when
    // touching the spot ends the level.
    if (EqInt(Var(self, 404), 1)) {
        // Variable 345 is a latch, so the ending scene is started once.
        if (!EqInt(Var(self, 345), 0)) return;
        if (!PlaceMeeting(self, self, X(self) + 6, Y(self), Object<0>().handle())) return;
        Tmp py = Field(Object<0>(), vrt::kVarY);
        // The player must also be level with the spot, less than 8 pixels above or below it.
        if (!(py->ToReal() > Y(self) - 8 && py->ToReal() < Y(self) + 8)) return;
        SetInt(Var(self, 345), 1);
        WithObject(Object<0>(), self, [](Self player, Self) {
            Tmp sx = Field(Object<819>(), vrt::kVarX);
            Tmp sy = Field(Object<819>(), vrt::kVarY);
            Self scene = MakeInto42(player, sx->ToReal() + 18, sy->ToReal(), Object<822>());
            // The scene takes over the player's facing before the player is destroyed, and
            // LevelEnd then turns it from there to 0.
            if (scene != nullptr) Set(Var(scene, vrt::kVarImageAngle), Var(player, 43));
            Destroy(player);
        });
        return;
    }
    if (!PlaceMeeting(self, self, X(self) + 6, Y(self), Object<0>().handle())) return;
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    // The first use requires sprite 1411; with another sprite, touching the spot does nothing.
    if (!Equal(sprite, Sprite<1411>())) return;
    WithObject(Object<44>(), self, [](Self player, Self) { Destroy(player); });
    SetReal(Global(612), X(self) + 20);
    SetReal(Global(613), Y(self));
    CreateAt(X(self) + 15, Y(self), Object<821>());
}

void Object821_Step(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 27)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
    } else {
        CreateAt(X(self), Y(self), Object<0>());
        Destroy(self);
    }
    if (!GeInt(Var(self, vrt::kVarImageIndex), 20)) return;
    WithObject(Object<819>(), self, [](Self spot, Self) {
        // This block is reached on many steps from frame 20 on, so variable 404 serves as the
        // latch that gives one sound and one rolling prop.
        if (!EqInt(Var(spot, 404), 0)) return;
        SetInt(Var(spot, 404), 1);
        Play(Sound<67>());
        Self prop = MakeInto42(spot, X(spot), Y(spot), Object<820>());
        if (prop != nullptr) SetReal(Var(prop, vrt::kVarHSpeed), -2.5);
    });
}

void Object820_Step(Self self, Self) {
    if (self == nullptr) return;
    // The turn per step is variable 217 times the speed, so the prop stops spinning when it stops
    // moving.
    Tmp spin = Box(Times(Var(self, 217), Var(self, vrt::kVarSpeed)));
    Add(Var(self, vrt::kVarImageAngle), spin);
}

// ----------------------------------------------------------- level ends

void Object822_Step(Self self, Self other) {
    if (self == nullptr) return;
    LevelEnd(self, other, Room<166>(), 7, [self] {
        // Changing the sprite away from 367 is what makes this run once. The frame goes back to 0
        // so that LevelEnd can play the new sprite up to 7.
        if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<367>())) return;
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1238>());
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        Play(Sound<68>());
    });
}

void Object825_Step(Self self, Self other) {
    if (self == nullptr) return;
    LevelEnd(self, other, Room<31>(), 4, [] {
        Tmp over = Field(Object<1>(), 67);
        // LevelEnd sets variable 67 to 1 straight after this action, so the sound is not repeated
        // on later steps.
        if (EqInt(over, 0)) Play(Sound<68>());
    });
}

// -------------------------------------------------- bystander and stop

void Object823_Step(Self self, Self other) {
    if (self == nullptr) return;
    // Variable 192 holds the stage: 0 waiting for someone within 40 pixels, 1 talking, 2 done. The
    // tests run in order, so one step can pass through more than one stage.
    if (EqInt(Var(self, 192), 0)) {
        Tmp px = Field(Object<44>(), vrt::kVarX);
        Tmp py = Field(Object<44>(), vrt::kVarY);
        if (vrt::Builtin_point_distance(X(self), Y(self), px->ToReal(), py->ToReal()) < 40) {
            Tmp speaker = Int(0);
            RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
            SetInt(Var(self, 192), 1);
        }
    }
    if (EqInt(Var(self, 192), 1)) {
        if (Exists(Object<68>())) {
            // While object 68 exists, the frame cycles between 1 and about 2.33; frame 0 is used
            // only on the way in and again at the end.
            if (LtReal(Var(self, vrt::kVarImageIndex), 2.33))
                AddReal(Var(self, vrt::kVarImageIndex), 0.1);
            else
                SetInt(Var(self, vrt::kVarImageIndex), 1);
        } else {
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            SetInt(Var(self, 192), 2);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1403>());
        }
    }
    if (EqInt(Var(self, 192), 2)) {
        SetInt(Global(69), 1);
        if (LtInt(Var(self, vrt::kVarImageIndex), 4)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
    }
}

void Object827_Step(Self self, Self other) {
    if (self == nullptr) return;
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    // The blockers are solid only for the placement test and the push back. They are released
    // before the early return further down, which would otherwise leave them solid.
    vrt::SetBlockersSolid(&me.handle(), &them.handle());
    if (!PlaceFree(self, other, X(self), Y(self))) {
        // Backs out of the overlap against the direction of travel, by at most 8 pixels, before
        // the speed is cleared.
        MoveContactSolid(self, other, Num(self, vrt::kVarDirection) - 180, 8);
        SetInt(Var(self, vrt::kVarSpeed), 0);
    }
    vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
    if (!EqInt(Var(self, vrt::kVarSpeed), 0)) return;
    // Once stopped, variable 13 counts down to 0 before the animation is started.
    if (GtInt(Var(self, 13), 0))
        SubInt(Var(self, 13), 1);
    else
        SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
}

}  // namespace handlers
}  // namespace vgame
