// The small set pieces of objects 63-181: the thrown body (63: rebounds,
// bursts and the walls it breaks), the two figures of object 44's family set
// up from their sequence tables (112, 169), the spinning converter of the
// player figures (94), the piece that falls into object 92 (93, 92), and the
// decoration creates (97, 139, 121, 156, 178).
#include <cmath>

#include "vgame/Constants.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Neighbours.h"

namespace vgame {
namespace handlers {

// Turns one-off objects into their successors: a handler makes the new instance, copies over what
// it needs, and destroys the old one once its position is no longer wanted. The collision handlers
// of object 63 choose by image_index, where 1 bursts the body and other frames rebound it or break
// the wall. Variable 42 of the creator takes the handle of a new instance, and
// Object93_AnimationEnd goes back through it to move the piece. Globals 69 and 70 carry results
// out to the blocker and shake objects, so their order against Destroy does not matter, while
// reads of self do.
void Object63_Create(Self self, Self other);
void Object63_Collision9(Self self, Self other);
void Object63_Collision21(Self self, Self other);
void Object63_Collision59(Self self, Self other);
void Object112_Create(Self self, Self other);
void Object169_Create(Self self, Self other);
void Object94_Create(Self self, Self other);
void Object94_Mouse54(Self self, Self other);
void Object92_Create(Self self, Self other);
void Object93_Create(Self self, Self other);
void Object93_AnimationEnd(Self self, Self other);
void Object97_Create(Self self, Self other);
void Object139_Create(Self self, Self other);
void Object121_Create(Self self, Self other);
void Object156_Create(Self self, Self other);
void Object178_Create(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kCreated = 42;  // created_instance

void PlaySoundOf(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// 2 x round(random(1)) - 1: -1 or 1.
int32_t RandomSense() { return 2 * vrt::Builtin_round(Random(1)) - 1; }

// ---- the thrown body (object 63)

void Burst(Self self) {
    // The successor is made while the body still exists, because its place comes from the body's
    // own x and y.
    Tmp made = CreateAt(X(self), Y(self), Object<762>());
    Set(Var(self, kCreated), made);
    PlaySoundOf(Sound<22>());
    Destroy(self);
}

void Rebound(Self self, Self other) {
    Tmp me = InstanceRef(self);
    // A collision without a partner passes an undefined value on to the bounce instead of reading
    // a null instance.
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_move_bounce_all(&me.handle(), &them.handle(), 0);
    // The damping follows the bounce, so it scales the speed the bounce leaves: 10 becomes 3.
    SetReal(Var(self, vrt::kVarSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.3);
    PlaySoundOf(Sound<15>());
    SetInt(Var(self, 281), 1);
}

// Tests self here because two collision handlers pass it straight through. Frame 1 bursts and
// destroys the body, so nothing may use self after this call without checking that it is still
// there.
void BurstOrRebound(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Var(self, vrt::kVarImageIndex), 1)) Burst(self);
    else Rebound(self, other);
}

// A wall breaking into 24 pieces of object 54 along its row (`alongX`,
// object 55) or its column (object 57), thrown about `base` + 93 x 90
// degrees, leaving `rest` in its place.
void BreakWall(Self body, Self wall, bool alongX, int32_t base, const ConstantRef& rest) {
    const bool positive = GtInt(Var(body, alongX ? vrt::kVarVSpeed : vrt::kVarHSpeed), 0);
    // Kept on the wall because the loop below reads it as the sign of the throw. A speed of
    // exactly 0 counts as not positive and gives 1.
    SetInt(Var(wall, 93), positive ? -1 : 1);
    Tmp only = InstanceRef(wall);
    // The handle names a single instance, so the block runs for this wall alone, with w as the
    // wall and the body as the caller.
    WithValue(only.handle(), body, [&](Self w, Self) {
        SetInt(Var(w, 46), 0);
        for (int k = 0; k < 24; ++k) {
            // Variable 46 counts from 0 to 23, which spaces the pieces 1.5 pixels apart, from 0 to
            // 34.5 pixels from the wall's origin.
            const double offset = Var(w, 46).ToReal() * 1.5;
            Tmp piece = CreateAt(X(w) + (alongX ? offset : 0), Y(w) + (alongX ? 0 : offset), Object<54>());
            Set(Var(w, kCreated), piece);
            Self p = InstanceOf(piece);
            // Both random draws stand outside the null tests, so a piece that is already gone uses
            // up as many numbers as one that exists.
            const double speed = Random(5);
            if (p != nullptr) SetReal(Var(p, vrt::kVarSpeed), speed);
            const double spread = Random(16);
            // The pieces fly on the way the body was going, within 8 degrees either side. A row
            // hit from above has base 0 and sign -1, giving -98 to -82, which is downwards. A
            // column hit by a body moving right has base 90 and sign -1, giving -8 to 8.
            if (p != nullptr) SetReal(Var(p, vrt::kVarDirection), base + Var(w, 93).ToReal() * 90 - 8 + spread);
            AddInt(Var(w, 46), 1);
        }
        // Made after the 24 pieces but before the wall goes, since it takes the wall's position.
        CreateAt(X(w), Y(w), rest);
        Destroy(w);
        PlaySoundOf(Sound<22>());
        PlaySoundOf(Sound<23>());
        if (alongX) PlaySoundOf(Sound<11>());
    });
}

// Compares the exact object index, so an instance of a child object does not match its parent
// here. A null partner matches nothing.
bool OtherIs(Self other, const ConstantRef& object) {
    return other != nullptr && Equal(Var(other, vrt::kVarObjectIndex), object);
}

// ---- objects 112 and 169

void StillWithSequenceTables(Self self, Self other, int32_t frame) {
    SetInt(Var(self, vrt::kVarImageIndex), frame);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 112), 0);
    // Clearing comes first so that what the fill writes is left standing.
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

// ---- the drifting silhouettes

// Scale 0.75-1, speed K x scale cubed (none: not set; a fifth of it in room
// 115 when `slowIn115`), the height tied to the scale.
void Silhouette(Self self, const double* k, bool slowIn115) {
    Set(Var(self, vrt::kVarImageBlend), *vrt::Builtins().c_black.value);
    SetReal(Var(self, 145), Random(0.25) + 0.75);
    const double scale = Var(self, 145).ToReal();
    // The cube makes small silhouettes much slower than large ones, as if further away. With k =
    // -3, scale 1 gives -3 and scale 0.75 gives about -1.27.
    if (k != nullptr) SetReal(Var(self, vrt::kVarSpeed), *k * scale * scale * scale);
    // Scales the speed already set above, so this line has to stay after it.
    if (slowIn115 && InRoom(Room<115>())) SetReal(Var(self, vrt::kVarSpeed), Var(self, vrt::kVarSpeed).ToReal() * 0.2);
    Set(Var(self, vrt::kVarImageXScale), Var(self, 145));
    // Larger silhouettes sit higher: y is 56 at scale 0.75 and approaches 48 at scale 1.
    SetReal(Var(self, vrt::kVarY), 80 - scale * 32);
    SetInt(Var(self, 65), 0);
}

// A variable's colour (black for a value that holds none).
vrt::ColorValue ColourOf(Self self, int32_t slot) {
    const vrt::ColorValue* c = Var(self, slot).GetColor();
    return c != nullptr ? *c : vrt::ColorValue();
}

}  // namespace

namespace handlers {

void Object63_Create(Self self, Self) {
    if (self == nullptr) return;
    // Friction takes 0.1 off the speed each step, so a body that rebounds at speed 3 comes to rest
    // after about 30 steps.
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    // This sign and the one in variable 84 are drawn separately and can differ.
    SetInt(Var(self, 126), RandomSense());
    SetReal(Var(self, 30), Random(360));
    SetInt(Var(self, 84), RandomSense());
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    for (int32_t v : {49, 167, 281}) SetInt(Var(self, v), 0);
}

void Object63_Collision9(Self self, Self other) { BurstOrRebound(self, other); }

void Object63_Collision21(Self self, Self other) { BurstOrRebound(self, other); }

void Object63_Collision59(Self self, Self other) {
    if (self == nullptr) return;
    // A bursting body returns before the wall tests, so it breaks no wall.
    if (EqInt(Var(self, vrt::kVarImageIndex), 1)) {
        Burst(self);
        return;
    }
    // Objects 38 and 39 throw the body back, while 55 and 57 break without changing its motion. A
    // partner of another kind has no effect.
    if (OtherIs(other, Object<39>()) || OtherIs(other, Object<38>())) Rebound(self, other);
    if (OtherIs(other, Object<55>())) BreakWall(self, other, true, 0, Object<56>());
    else if (OtherIs(other, Object<57>())) BreakWall(self, other, false, 90, Object<58>());
}

void Object112_Create(Self self, Self other) { StillWithSequenceTables(self, other, 1); }

void Object169_Create(Self self, Self other) {
    StillWithSequenceTables(self, other, 0);
    SetInt(Var(self, 344), 400);
    SetInt(Var(self, 259), 200);
    // Global 70 is the shake strength that a running object 303 rewrites in its own step, so this
    // 4 gives way to such a shake.
    SetInt(Global(70), 4);
    PlaySoundOf(Sound<15>());
}

void Object94_Create(Self self, Self other) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 267), RandomSense());
    // Runs last, so whatever the script writes replaces the values set above.
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

// Every member of object 44's family, touching or not, once one touches.
void Object94_Mouse54(Self self, Self) {
    if (self == nullptr || !PlaceMeeting(self, nullptr, X(self), Y(self), Object<44>().handle())) return;
    WithObject(Object<44>(), self, [&](Self p, Self converter) {
        ScriptValueInterface& s = Var(p, vrt::kVarSpriteIndex);
        // Figures with these sprites drop no item, yet the second loop still changes their sprite.
        const bool exempt = Equal(s, Sprite<1>()) || Equal(s, Sprite<133>()) || Equal(s, Sprite<145>());
        SetInt(Var(p, 96), exempt ? 1 : 0);
        if (!EqInt(Var(p, 96), 0)) return;
        Tmp made = CreateAt(X(p), Y(p), Object<29>());
        Set(Var(p, kCreated), made);
        Self item = InstanceOf(made);
        // Direction and speed are drawn even if the item is gone, which keeps the count of random
        // draws the same. The speed lies between 2 and 3.
        const double direction = Random(360);
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
        const double speed = Random(1) + 2;
        if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
        Tmp sprite = Box(Var(p, vrt::kVarSpriteIndex));
        // The code has to be taken from the sprite the figure still shows, before the second loop
        // overwrites it with sprite 364.
        Tmp code = CallScript(scripts::GetItemCodeForSprite, p, converter, sprite);
        if (item != nullptr) {
            Set(Var(item, vrt::kVarImageIndex), code);
            Set(Var(item, 49), Var(p, 49));
        }
    });
    // A separate pass, because the first one returns early for exempt figures and they must change
    // too.
    WithObject(Object<44>(), self, [&](Self p, Self) { Set(Var(p, vrt::kVarSpriteIndex), Sprite<364>()); });
    // Copied out because object 303 is created after self has been destroyed.
    const double x = X(self), y = Y(self);
    Tmp text = CreateAt(x, y, Object<174>());
    Set(Var(self, kCreated), text);
    if (Self t = InstanceOf(text)) SetLocalText(Var(t, 83), 1513);
    Destroy(self);
    // Object302_Step stops at this flag before making its own object 174, so the text does not
    // appear a second time.
    SetInt(Global(69), 1);
    CreateAt(x, y, Object<303>());
}

void Object92_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Stays 0 for a piece placed directly. Object93_AnimationEnd sets it to 1 after creation,
    // which marks a piece that fell.
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 431), 0);
}

void Object93_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    // Gives a value from 100 up to 220.
    SetReal(Var(self, 13), Random(120) + 100);
}

// Variable 30 := image_angle - 180, left unwrapped.
void Object93_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    Tmp made = CreateAt(X(self), Y(self), Object<92>());
    Set(Var(self, kCreated), made);
    if (Self piece = InstanceOf(made)) {
        // An angle of 30 gives -150, the same direction as 210. This and the next write must
        // follow CreateAt, whose create event resets variable 51.
        Set(Var(piece, 30), Box(MinusInt(Var(self, vrt::kVarImageAngle), 180)));
        SetInt(Var(piece, 51), 1);
    }
    WithValue(VarHandle(self, kCreated), self, [&](Self piece, Self fallen) {
        // Pushes the new piece up to 16 pixels along variable 30, stopping at a solid.
        MoveContactSolid(piece, fallen, Var(piece, 30).ToReal(), 16);
    });
    Destroy(self);
}

void Object97_Create(Self self, Self) {
    if (self == nullptr) return;
    // Whether a speed applies is tracked apart from k, so an unlisted room leaves the speed
    // untouched instead of setting it to 0. The negative values move the silhouette against its
    // direction.
    double k = 0;
    bool drifts = true;
    if (InRoom(Room<18>()) || InRoom(Room<85>())) k = -3;
    else if (InRoom(Room<76>())) k = -1;
    else if (InRoom(Room<116>())) k = -4.5;
    else if (InRoom(Room<156>())) k = -7;
    else drifts = false;
    Silhouette(self, drifts ? &k : nullptr, false);
}

void Object139_Create(Self self, Self) {
    if (self == nullptr) return;
    // At scale 1 this gives speed 3, or 0.6 in room 115.
    const double k = 3;
    Silhouette(self, &k, true);
}

void Object121_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Set(Var(self, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<193>() : Sprite<194>());
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
}

void Object156_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // The default for frames without a row in the table, such as 2.
    SetInt(Var(self, 49), 0);
    struct Row {
        int32_t frame, value;
    };
    // Pairs a starting frame with its value for variable 49: frame 9 gives 30. Frames are listed
    // once, so at most one row applies.
    static const Row rows[] = {{0, 24}, {1, 6}, {6, 2}, {7, 13}, {9, 30}, {10, 6}, {11, 20}, {12, 32}};
    for (const Row& r : rows)
        if (EqInt(Var(self, vrt::kVarImageIndex), r.frame)) SetInt(Var(self, 49), r.value);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
}

void Object178_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 43), 0);
    const double a = vrt::Builtin_lengthdir_x(0.25, Var(self, 43).ToReal());
    const double b = vrt::Builtin_lengthdir_x(0.5, Var(self, 43).ToReal() * 2.474);
    // With variable 43 at 0, b is 0.5 and the amount is 1, so inner is wholly the colour in
    // variable 54. Then a is 0.25 and the next amount 0.5, halfway from inner to the colour in
    // variable 200. Over a full turn the amounts stay within 0 to 1 and 0 to 0.5.
    const vrt::ColorValue inner = vrt::Builtin_merge_color(ColourOf(self, 55), ColourOf(self, 54), b + 0.5);
    Var(self, 102).AssignColor(vrt::Builtin_merge_color(inner, ColourOf(self, 200), a + 0.25));
}

}  // namespace handlers
}  // namespace vgame
