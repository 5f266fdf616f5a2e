// The hand-over scripts: the player lets go of the item he carries (an
// object 29 flung away, pictured by its item code, with his ammunition) when
// he talks to figure 233 or 715, takes object 581 or 94, steps into object
// 360, or enters object 11 in room 119; then his look changes or he is
// replaced.
#include "vgame/ControllerActions.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

// How the item is flung: from the player (the talks, 581, 94) or from beside
// object 44 (360: 8 px to its left of its facing, 11: to its right).
enum class Fling { Around, Left, Right };

// Reads the sprite at the moment of the call, so it has to run before a caller changes the
// player's look.
bool ShowsAnyOf(Self p, std::initializer_list<ConstantRef> sprites) {
    for (const ConstantRef& s : sprites)
        if (Equal(Var(p, vrt::kVarSpriteIndex), s)) return true;
    return false;
}

double Field44(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}

// The code comes from the sprite P still shows. The script is called even when no item was made;
// only the store depends on the item.
void ItemCodeInto(Self item, Self p, Self other) {
    Tmp sprite = Box(Var(p, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, p, other, sprite);
    if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
}

// The drop step for P; true when P dropped an item.
bool Drop(Self p, Self other, Fling fling) {
    // What counts as empty-handed differs by fling: sprites 1, 133 and 145 for Around, 1 and 133
    // for Left, only 1 for Right. Around records the answer in variable 96 either way, while the
    // other two set variable 87 only when there is nothing to drop.
    if (fling == Fling::Around) {
        const bool empty = ShowsAnyOf(p, {Sprite<1>(), Sprite<133>(), Sprite<145>()});
        SetInt(Var(p, 96), empty ? 1 : 0);
        if (empty) return false;
    } else {
        const bool empty = fling == Fling::Left ? ShowsAnyOf(p, {Sprite<1>(), Sprite<133>()})
                                                : ShowsAnyOf(p, {Sprite<1>()});
        if (empty) {
            SetInt(Var(p, 87), 1);
            return false;
        }
    }
    double x = X(p), y = Y(p);
    if (fling != Fling::Around) {
        // Position and facing come from object 44, not from P, which for object 360 is an instance
        // of object 0. With facing 0 the left side is 90, which puts the item 8 pixels up the
        // screen.
        const double side = Field44(43) + (fling == Fling::Left ? 90 : -90);
        x = Field44(vrt::kVarX) + vrt::Builtin_lengthdir_x(8, side);
        y = Field44(vrt::kVarY) + vrt::Builtin_lengthdir_y(8, side);
    }
    Tmp made = CreateAt(x, y, Object<29>());
    // Variable 42 keeps the latest created instance; the object 360 script overwrites it with the
    // replacement player.
    Set(Var(p, 42), made);
    Self item = InstanceOf(made);
    if (fling == Fling::Around) {
        // The random draws stand outside the null tests, so the same number is drawn whether or
        // not the item exists.
        const double direction = Random(360);
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
        const double speed = 2 + Random(1);
        if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
        ItemCodeInto(item, p, other);
    } else {
        ItemCodeInto(item, p, other);
        const double turn = Random(40);
        const double facing = Var(p, 43).ToReal();
        // The item leaves within a 40 degree fan on its side: with facing 0, between 70 and 110
        // for Left and between -70 and -110 for Right. The speed below lies between 1 and 3.
        const double direction = fling == Fling::Left ? facing + 70 + turn : facing - 70 - turn;
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
        const double speed = 1 + Random(2);
        if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
    }
    if (item != nullptr) Set(Var(item, 49), Var(p, 49));
    // P's sprite is still the armed one here; changing it is left to the caller.
    return true;
}

// Tests self as if it stood at the given point; self is not moved.
bool MeetsPlayerAt(Self self, double x, double y) { return PlaceMeeting(self, nullptr, x, y, Object<44>().handle()); }

void Set44(int32_t n, const ConstantRef& value) {
    Tmp v = Field(Object<44>(), n);
    Set(v, value);
}
void Set44(int32_t n, int32_t value) {
    Tmp v = Field(Object<44>(), n);
    SetInt(v, value);
}

// The two talks: the figure's ready and done flags and its dialogue.
void Talk(Self self, Self other, int32_t done, int32_t ready, int32_t dialogue) {
    Tmp held = CallScript(scripts::IsAnyTriggerOrBoundButtonHeld, self, other);
    if (!Truth(held) || !Exists(Object<67>().handle()) || EqInt(Var(self, done), 1)) return;
    // The figure is tried 12 pixels back against the player's facing, so he has to be close and
    // turned towards it: facing 0 tests it 12 pixels further left.
    const double a = Field44(43) - 180;
    if (!MeetsPlayerAt(self, X(self) + vrt::Builtin_lengthdir_x(12, a), Y(self) + vrt::Builtin_lengthdir_y(12, a))) return;
    if (!EqInt(Var(self, ready), 1)) return;
    // Must precede the change to sprite 439, since Drop reads the sprite both to see whether
    // anything is held and to picture the item.
    WithObject(Object<44>(), self, [](Self p, Self caller) { Drop(p, caller, Fling::Around); });
    Set44(vrt::kVarSpriteIndex, Sprite<439>());
    Set44(vrt::kVarImageIndex, 0);
    Set44(85, 0);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Tmp which = Int(dialogue);
    RunScript(scripts::ShowDialogueLocalized, self, other, which);
    // Closes the talk: the test at the top turns away later calls while this flag is 1.
    SetInt(Var(self, done), 1);
    vrt::Builtin_sound_stop(Sound<38>().value().GetSound());
    vrt::Builtin_sound_play(Sound<30>().value().GetSound());
    SetInt(Global(69), 1);
}

// The left trigger's press latch in variable 171: true on the first step held.
bool FreshPress(Self self, Self other) {
    Tmp held = CallScript(scripts::IsLeftTriggerOrBoundButtonHeld, self, other);
    if (!Truth(held)) {
        SetInt(Var(self, 171), 0);
        return false;
    }
    if (!EqInt(Var(self, 171), 0)) return false;
    // The latch is set before the caller makes its own tests. A press begun away from an object is
    // therefore used up, and walking onto the object with the button still held takes nothing.
    SetInt(Var(self, 171), 1);
    return true;
}

}  // namespace

namespace scripts {

void DropItemAndTalkA(Self self, Self other, const Args& /*args*/) { Talk(self, other, 340, 325, 0); }
// The done flag, variable 107, is also what the script for object 581 reads from object 715 before
// it lets the player take anything.
void DropItemAndTalkB(Self self, Self other, const Args& /*args*/) { Talk(self, other, 107, 79, 4); }

void DropItemAndSwapPlayerAtObject360(Self self, Self other, const Args& /*args*/) {
    if (!controls::BoundButtonDown(self, other, 606)) return;
    // Solid doubles as the once-only mark: it is cleared below when the swap begins, so a later
    // call stops here while it stays 0.
    if (EqInt(Var(self, vrt::kVarSolid), 0)) return;
    if (Exists(Object<6>().handle()) || Exists(Object<22>().handle())) return;
    if (!EqInt(Global(609), 0)) return;
    if (!MeetsPlayerAt(self, X(self), Y(self) + 4)) return;
    SetInt(Var(self, vrt::kVarSolid), 0);
    vrt::Builtin_sound_play(Sound<9>().value().GetSound());
    WithObject(Object<0>(), self, [](Self p, Self caller) {
        Drop(p, caller, Fling::Left);
        // The replacement is placed from P's position, 5 pixels lower, before P is destroyed at
        // the end.
        Tmp made = CreateAt(X(p), Y(p) + 5, Object<67>());
        Set(Var(p, 42), made);
        if (Self n = InstanceOf(made)) {
            SetInt(Var(n, 85), 0);
            Set(Var(n, vrt::kVarSpriteIndex), Sprite<667>());
            SetReal(Var(n, vrt::kVarImageSpeed), 0.15);
            SetInt(Var(n, 49), 0);
        }
        SetInt(Global(72), 1);
        if (Self n = InstanceOf(made)) SetInt(Var(n, 72), 1);
        Destroy(p);
    });
}

void DropItemAndTakeObject581(Self self, Self other, const Args& /*args*/) {
    if (!FreshPress(self, other)) return;
    if (Equal(*vrt::Builtins().room.value, Room<128>())) return;
    {
        Tmp talked = Field(Object<715>(), 107);
        // Nothing can be taken until the talk with object 715 has set its done flag.
        if (EqInt(talked, 0)) return;
    }
    if (!MeetsPlayerAt(self, X(self), Y(self))) return;
    // The result is ignored: an empty-handed player drops nothing but still changes to the new
    // sprite.
    WithObject(Object<44>(), self, [](Self p, Self caller) { Drop(p, caller, Fling::Around); });
    Set44(vrt::kVarSpriteIndex, Sprite<984>());
    vrt::Builtin_sound_play(Sound<9>().value().GetSound());
    SetInt(Global(69), 0);
    Destroy(self);
}

void DropItemAndTakeObject94(Self self, Self other, const Args& /*args*/) {
    if (!FreshPress(self, other)) return;
    if (!MeetsPlayerAt(self, X(self), Y(self))) return;
    // A return inside the lambda leaves only that one instance's turn. This flag carries the
    // refusal out, so that the sprite change, the note and the destruction of self are skipped as
    // well.
    bool stopped = false;
    WithObject(Object<44>(), self, [&](Self p, Self caller) {
        if (stopped) return;
        Tmp sprite = Box(Var(p, vrt::kVarSpriteIndex));
        Tmp member = CallScript(scripts::IsInConstantSetB, p, caller, sprite);
        // A sprite outside the set refuses the whole exchange, before anything is dropped.
        if (EqInt(member, 0)) {
            stopped = true;
            return;
        }
        Drop(p, caller, Fling::Around);
    });
    if (stopped) return;
    Set44(vrt::kVarSpriteIndex, Sprite<364>());
    Tmp note = CreateAt(X(self), Y(self), Object<174>());
    Set(Var(self, 42), note);
    if (Self n = InstanceOf(note)) {
        Tmp text;
        MakeText(text.handle(), 1513);
        Set(Var(n, 83), text);
    }
    Destroy(self);
    SetInt(Global(69), 1);
    CreateAt(X(self), Y(self), Object<303>());
}

void DropItemAndEnterObject11(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Equal(*vrt::Builtins().room.value, Room<119>())) return;
    WithObject(Object<11>(), self, [](Self q, Self caller) {
        // Only the instance of object 11 at exactly 480, 256 goes on.
        if (!EqInt(Var(q, vrt::kVarX), 480) || !EqInt(Var(q, vrt::kVarY), 256)) return;
        // Sprite 575 is given at the end of a successful entry, so this branch catches calls made
        // after it and only sets variable 87.
        if (Equal(Var(q, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(q, 87), 1);
            return;
        }
        if (!MeetsPlayerAt(q, X(q) - 16, Y(q))) return;
        WithObject(Object<44>(), caller, [](Self p, Self outer) {
            // Sprite 1 is set only when an item was dropped, but the player is destroyed in both
            // cases.
            if (Drop(p, outer, Fling::Right)) Set(Var(p, vrt::kVarSpriteIndex), Sprite<1>());
            Destroy(p);
        });
        Tmp seat = CreateAt(X(q) - 6, Y(q) + 16, Object<324>());
        Set(Var(q, 42), seat);
        if (Self s = InstanceOf(seat)) {
            Set(Var(s, vrt::kVarSpriteIndex), Sprite<802>());
            SetInt(Var(s, vrt::kVarImageAngle), 0);
            // The tables are cleared and then filled for the sprite just assigned, so the sprite
            // has to be set first.
            RunScript(scripts::ClearSequenceTables, s, q);
            Tmp sprite = Box(Var(s, vrt::kVarSpriteIndex));
            RunScript(scripts::FillSequenceTables, s, q, sprite);
        }
        Set(Var(q, vrt::kVarSpriteIndex), Sprite<575>());
        SetInt(Var(q, vrt::kVarImageIndex), 1);
        Tmp beside = CreateAt(X(q) + 6, Y(q), Object<323>());
        // Replaces the seat stored in variable 42 above; from here on q refers to the second
        // instance.
        Set(Var(q, 42), beside);
        if (Self b = InstanceOf(beside)) SetInt(Var(b, vrt::kVarImageXScale), -1);
        SetInt(Var(q, 13), 2);
    });
}

}  // namespace scripts
}  // namespace vgame
