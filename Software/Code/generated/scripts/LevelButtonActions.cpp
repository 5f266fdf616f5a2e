// The controller button actions of level objects: held forms act in every
// step their button is down, latched forms (variable 171) once per press,
// also when the attempt fails. Collections destroy self when object 44 faces
// or touches it; switches change other objects; two actions start the level
// fade-out of object 1.
#include "vgame/ControllerActions.h"
#include "vgame/SliceDrawing.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

using controls::BoundButtonDown;
using controls::Play;

// The latch is kept on self, so each instance counts its own presses. The latched actions test it
// before anything else; moving another test in front would let a held button act later, when that
// test starts to pass.
constexpr int32_t kLatch = 171;

// The latched form on the button of global 606.
bool LatchedPress(Self self, Self other) { return controls::LatchPress(self, kLatch, BoundButtonDown(self, other, 606)); }

// Self, moved 12 pixels against object 44's facing (variable 43 of its first
// instance), would touch object 44.
bool Faced(Self self, Self other) {
    // Moving self back against the facing is the same as reaching 12 pixels ahead of object 44.
    // With facing 0, self is tested 12 pixels further left, so it is found when it stands to the
    // right of object 44.
    Tmp facing = Field(Object<44>(), 43);
    const double d = facing->ToReal();
    return PlaceMeeting(self, other, X(self) - vrt::Builtin_lengthdir_x(12, d), Y(self) - vrt::Builtin_lengthdir_y(12, d),
                        Object<44>().handle());
}

// Adapts a one-argument body to WithObject, for loops that do not need the calling instance.
template <typename Body>
void WithEvery(const ConstantRef& object, Self self, Body&& body) {
    WithObject(object, self, [&](Self s, Self) { body(s); });
}
void DestroyEvery(const ConstantRef& object, Self self) {
    WithEvery(object, self, [](Self s) { Destroy(s); });
}

}  // namespace

namespace scripts {

void FadeOutToRoom112OnButton(Self self, Self other, const Args& /*args*/) {
    if (!BoundButtonDown(self, other, 629) || !Exists(Object<26>())) return;
    {
        Tmp fading = Field(Object<1>(), 67);
        // The button counts in every step it is held, so a fade already running must not have its
        // target and music written again.
        if (!EqInt(fading, 0)) return;
    }
    Tmp fading = Field(Object<1>(), 67);
    SetInt(fading, 1);
    Tmp restart = Field(Object<1>(), 151);
    SetInt(restart, 1);
    Tmp target = Field(Object<1>(), 78);
    Set(target, Room<112>());
    Tmp music = Field(Object<1>(), 168);
    SetInt(music, 1);
    Tmp track = Field(Object<1>(), 114);
    SetString(track, slice::StoreName(U"\\Track15.mp3"));
    // The position and angle of object 26 go into globals 681 to 683, where they no longer depend
    // on that instance.
    Tmp x = Field(Object<26>(), vrt::kVarX);
    Set(Global(681), x);
    Tmp y = Field(Object<26>(), vrt::kVarY);
    Set(Global(682), y);
    Tmp angle = Field(Object<26>(), vrt::kVarImageAngle);
    Set(Global(683), angle);
}

// Unlike the action above, this neither tests for a running fade nor sets a target: holding the
// button writes the same 1 again, and the other slots of object 1 keep their values.
void StartFadeOutOnButton(Self self, Self other, const Args& /*args*/) {
    if (!BoundButtonDown(self, other, 629) || !Exists(Object<26>())) return;
    Tmp fading = Field(Object<1>(), 67);
    SetInt(fading, 1);
}

void ReplaceObject44WithObject698OnButton(Self self, Self other, const Args& /*args*/) {
    if (!BoundButtonDown(self, other, 606)) return;
    // Slot 85 is the one-time guard. It must be nonzero here and is cleared at the end, because a
    // held button would otherwise repeat the replacement.
    if (EqInt(Var(self, 85), 0)) return;
    if (Exists(Object<595>())) return;
    if (!PlaceMeeting(self, other, X(self), Y(self) - 8, Object<656>().handle())) return;
    Tmp px = Field(Object<44>(), vrt::kVarX);
    // Both bounds are exclusive: with self at 100, object 44 must stand between 106 and 118. The
    // new object appears at 112, the middle of that band.
    if (!(px->ToReal() > X(self) + 6 && px->ToReal() < X(self) + 18)) return;
    // The position of object 44 has been tested by now; px must not be read after this line.
    DestroyEvery(Object<44>(), self);
    CreateAt(X(self) + 12, Y(self) - 26, Object<698>());
    // Alarm 0 of self is set to run out after 120 steps.
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, 120);
    SetInt(Var(self, 85), 0);
}

void PlaceObject44OnSelfOnButton(Self self, Self other, const Args& /*args*/) {
    if (!BoundButtonDown(self, other, 606)) return;
    // Being solid is the one-time guard here: the last line clears it, so holding the button does
    // not place object 44 again.
    if (!EqInt(Var(self, vrt::kVarSolid), 1)) return;
    if (!PlaceMeeting(self, other, X(self) - 8, Y(self), Object<44>().handle())) return;
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        // Only sprite 561 is accepted, and it is replaced by 583 below.
        if (!Equal(sprite, Sprite<561>())) return;
    }
    if (!EqInt(Global(609), 0)) return;
    Tmp px = Field(Object<44>(), vrt::kVarX);
    // Object 44 is moved to a fixed offset from self: with self at (200, 100) it ends at (184,
    // 116).
    SetReal(px, X(self) - 16);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    SetReal(py, Y(self) + 16);
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    Set(sprite, Sprite<583>());
    Tmp frame = Field(Object<44>(), vrt::kVarImageIndex);
    // The frame is reset together with the sprite, so that the new sprite starts at its first
    // image.
    SetInt(frame, 0);
    Tmp ready = Field(Object<44>(), 85);
    SetInt(ready, 0);
    Tmp facing = Field(Object<44>(), 43);
    SetInt(facing, 0);
    SetInt(Var(self, vrt::kVarSolid), 0);
}

void ActivateOnBoundButton(Self self, Self other, const Args& /*args*/) {
    if (!BoundButtonDown(self, other, 606)) return;
    // Object 44 must exist before Faced reads its facing.
    if (!Exists(Object<44>()) || EqInt(Var(self, 79), 0)) return;
    if (!Faced(self, other)) return;
    Destroy(self);
    Play(Sound<9>());
}

void ActivateObject406OnButton(Self self, Self other, const Args& /*args*/) {
    if (!LatchedPress(self, other)) return;
    // The press is already used up here, so one made while self is invisible or slot 13 is above 0
    // has to be made again.
    if (EqInt(Var(self, vrt::kVarVisible), 0) || GtInt(Var(self, 13), 0)) return;
    // The hand sprite and global 69 are written inside the loop, so neither changes when no object
    // 44 exists.
    WithEvery(Object<44>(), self, [](Self player) {
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Global(69), 1);
    });
    DestroyEvery(Object<407>(), self);
    // Destroy does not end the call: the lines below still run and still read self's position for
    // object 23.
    Destroy(self);
    Tmp flash = Field(Object<1>(), 210);
    SetInt(flash, 10);
    DestroyEvery(Object<313>(), self);
    CreateAt(X(self), Y(self), Object<23>());
}

void RevealObjects406And407OnButton(Self self, Self other, const Args& /*args*/) {
    if (!LatchedPress(self, other)) return;
    if (!InRoom(Room<113>())) return;
    WithObject(Object<67>(), self, [](Self s, Self caller) {
        const double v = Var(s, 43).ToReal();
        // Here the instance of object 67 is moved 12 pixels along its own facing towards object
        // 405, where Faced moves the target backwards instead.
        if (!PlaceMeeting(s, caller, X(s) + vrt::Builtin_lengthdir_x(12, v), Y(s) + vrt::Builtin_lengthdir_y(12, v),
                          Object<405>().handle()))
            return;
        {
            Tmp shown = Field(Object<405>(), 359);
            if (!EqInt(shown, 1)) return;
        }
        Tmp shown = Field(Object<405>(), 359);
        // Clearing slot 359 lets the reveal happen once: a second instance of object 67 in the
        // same loop finds 0 and stops.
        SetInt(shown, 0);
        WithEvery(Object<407>(), s, [](Self t) { SetInt(Var(t, vrt::kVarVisible), 1); });
        WithEvery(Object<406>(), s, [](Self t) { SetInt(Var(t, vrt::kVarVisible), 1); });
    });
}

void CollectIntoObject542OnButton(Self self, Self other, const Args& /*args*/) {
    if (!LatchedPress(self, other)) return;
    if (!Exists(Object<44>()) || EqInt(Var(self, 79), 0)) return;
    if (!Faced(self, other)) return;
    // As above, self's position is still needed after this, for object 542.
    Destroy(self);
    SetInt(Global(680), 1);
    CreateAt(X(self), Y(self), Object<542>());
    Play(Sound<9>());
}

void CollectAndSignalObject310OnButton(Self self, Self other, const Args& /*args*/) {
    if (!LatchedPress(self, other)) return;
    // Touching is enough here; the facing of object 44 plays no part.
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    Destroy(self);
    SetInt(Global(609), 0);
    Play(Sound<9>());
    WithEvery(Object<310>(), self, [](Self s) {
        // A count of 1 makes alarm 1 run out at its next countdown.
        Tmp alarm = Element(Var(s, vrt::kVarAlarm), 1u);
        SetInt(alarm, 1);
    });
}

void CollectWhenFacedOnButton(Self self, Self other, const Args& /*args*/) {
    if (!LatchedPress(self, other)) return;
    if (!Exists(Object<0>())) return;
    if (!Faced(self, other)) return;
    Destroy(self);
    SetInt(Global(609), 0);
    Play(Sound<9>());
}

void PressWithLeftTriggerOrBoundButton(Self self, Self other, const Args& /*args*/) {
    if (!controls::LatchPress(self, kLatch, controls::Holds(IsLeftTriggerOrBoundButtonHeld, self, other))) return;
    if (!Exists(Object<0>()) && !Exists(Object<67>())) return;
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    // Image index 0 means not pressed yet. It is set to 1 below, so later presses do nothing while
    // it stays there.
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    Set(sprite, Sprite<22>());
    Tmp cooldown = Field(Object<44>(), 13);
    // Slot 13 is the cooldown that HandleLeftTriggerItemAction wants at 0 or below, so the trigger
    // pull that works this object also holds back item actions for a while.
    SetInt(cooldown, 10);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Play(Sound<9>());
}

}  // namespace scripts
}  // namespace vgame
