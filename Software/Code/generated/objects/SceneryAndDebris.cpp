// Objects 572-783: the creates that give a new instance its own look (573,
// 585, 689, 766, 779), the set-up creates (638, 647, 648, 673, 746, 758), the
// spinning debris 591 and the bending scenery 602, the debris pieces 780-783
// and the ambient objects 582, 756, 763 and 764 (their template rows in
// data/events.txt hold the rest).
#include "vgame/PlayerHelpers.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"

namespace vgame {
namespace handlers {

// Gives scenery, debris and ambient instances their starting state, mostly in create handlers that
// draw an angle, scale, tint or frame and store it in the instance's variables. Helpers in the
// unnamed namespace hold what several objects share: the debris tint and scale, the lean of
// bending scenery and the flagged removal. Handlers leave a null instance alone. Random values are
// drawn one after another in a fixed order, since each draw moves the game's random source on. The
// alarm and animation-end handlers later change or replace the instance.
void Object573_Create(Self self, Self other);
void Object585_Create(Self self, Self other);
void Object689_Create(Self self, Self other);
void Object766_Create(Self self, Self other);
void Object779_Create(Self self, Self other);
void Object638_Create(Self self, Self other);
void Object647_Create(Self self, Self other);
void Object648_Create(Self self, Self other);
void Object673_Create(Self self, Self other);
void Object746_Create(Self self, Self other);
void Object758_Create(Self self, Self other);
void Object591_Create(Self self, Self other);
void Object602_Collision6(Self self, Self other);
void Object602_Collision589(Self self, Self other);
void Object780_Create(Self self, Self other);
void Object781_Create(Self self, Self other);
void Object782_Create(Self self, Self other);
void Object783_Create(Self self, Self other);
void Object582_AnimationEnd(Self self, Self other);
void Object756_Create(Self self, Self other);
void Object763_Create(Self self, Self other);
void Object763_Alarm0(Self self, Self other);
void Object764_Alarm0(Self self, Self other);
void Object764_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

// choose over integer candidates: one draw of the game's source.
int32_t ChooseOf(std::initializer_list<int32_t> candidates) {
    // Choose(n) serves as an index from 0 to n - 1, so the list must not be empty.
    return candidates.begin()[Choose(static_cast<int32_t>(candidates.size()))];
}

// The debris tint: red 0, blue and then green the whole part of 255 - random(55).
vrt::ColorValue DebrisTint() {
    // Blue is drawn in its own statement before green; as two call arguments their order would be
    // open in C++. The cast drops the fraction: a draw of 12.4 gives 242.6 and so 242.
    const int32_t blue = static_cast<int32_t>(255 - Random(55));
    const int32_t green = static_cast<int32_t>(255 - Random(55));
    return vrt::Builtin_make_color_rgb(0, green, blue);
}

// image_xscale := random(0.2) + 0.8, image_yscale := it times choose(-1, 1).
void DebrisScale(Self self) {
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.2) + 0.8);
    const int32_t sign = ChooseOf({-1, 1});
    // Reads the x scale back, so it must follow that write. With a draw of 0.1 and sign -1 the
    // scales are 0.9 and -0.9: the same size, mirrored top to bottom.
    SetReal(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale).ToReal() * sign);
}

// The spark set-up; `friction` between the tint and the scale for object 782.
void SparkSetUp(Self self, bool friction) {
    if (self == nullptr) return;
    // The draws run in the order image speed, blue, green, optional friction, scale, sign. Moving
    // one would change the values the later ones receive.
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5 - Random(0.1));
    Var(self, vrt::kVarImageBlend).AssignColor(DebrisTint());
    if (friction) SetReal(Var(self, vrt::kVarFriction), Random(0.1) + 0.1);
    DebrisScale(self);
}

// The bending scenery's lean under a passer with horizontal speed `h`: bounds
// tested before the change, so the frame may end a little past them.
void Bend(Self self, ScriptValueInterface& h) {
    if (self == nullptr) return;
    ScriptValueInterface& lean = Var(self, vrt::kVarImageIndex);
    // Movement to the right lowers the frame and movement to the left raises it; a speed of 0
    // changes nothing. Each change is 0.3 to 0.4, so a frame of 0.31 can end near -0.09, and is
    // then left alone until a passer going left raises it.
    if (GtInt(h, 0) && GtReal(lean, 0.3)) {
        const double by = Random(0.1) + 0.3;
        SetReal(lean, lean.ToReal() - by);
    }
    if (LtInt(h, 0) && LtReal(lean, 5.7)) {
        const double by = Random(0.1) + 0.3;
        SetReal(lean, lean.ToReal() + by);
    }
}

// Objects 746 and 758: removed at once where global 165 is set.
void RemovedWhereFlagged(Self self) {
    SetInt(Var(self, 192), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.085);
    // The removal does not end the set-up: variable 177 below and the callers' own writes still
    // follow.
    if (Truth(Global(165))) Destroy(self);
    SetInt(Var(self, 177), 1);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ random looks

void Object573_Create(Self self, Self) {
    if (self == nullptr) return;
    // Image speed 0 holds the frame drawn at the end of this handler, so the instance stays a
    // still picture.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, 494), Random(0.1) + 0.2);
    // The place it was created at is dropped: x and y are drawn anew over the whole room.
    SetReal(Var(self, vrt::kVarX), RandomOf(*vrt::Builtins().room_width.value));
    SetReal(Var(self, vrt::kVarY), RandomOf(*vrt::Builtins().room_height.value));
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.4) + 0.7);
    // Copies the x scale instead of drawing again, which keeps the proportions.
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
    // The drift direction is drawn apart from the image angle, so the instance need not face the
    // way it moves.
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetReal(Var(self, vrt::kVarSpeed), 0.2);
    SetReal(Var(self, 495), Random(0.02));
    SetReal(Var(self, vrt::kVarImageIndex), Random(27));
}

void Object585_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.1) + 0.5);
    // A random starting frame keeps neighbours from animating in step.
    SetReal(Var(self, vrt::kVarImageIndex), Random(3));
    // Only room 53 picks a sprite here; elsewhere the instance keeps the one it has.
    if (!InRoom(Room<53>())) return;
    const ConstantRef sprites[] = {Sprite<1008>(), Sprite<1009>(), Sprite<1010>(), Sprite<1011>(),
                                   Sprite<1012>(), Sprite<1013>(), Sprite<1014>(), Sprite<1015>(),
                                   Sprite<1016>(), Sprite<1017>(), Sprite<1018>()};
    // The 11 must match the length of the list above, or the index could run past its end or miss
    // entries.
    Set(Var(self, vrt::kVarSpriteIndex), sprites[Choose(11)]);
}

void Object689_Create(Self self, Self) {
    if (self == nullptr) return;
    // Of the eight combinations only four look different, because a turn by 180 equals mirroring
    // both axes: angle 180 with scales 1, 1 looks like angle 0 with -1, -1.
    SetInt(Var(self, vrt::kVarImageAngle), ChooseOf({0, 180}));
    SetInt(Var(self, vrt::kVarImageXScale), ChooseOf({-1, 1}));
    SetInt(Var(self, vrt::kVarImageYScale), ChooseOf({-1, 1}));
}

void Object766_Create(Self self, Self) {
    if (self == nullptr) return;
    // Yields -1 or 1 and never 0: a draw of 0.3 rounds to 0 and gives -1, one of 0.7 rounds to 1
    // and gives 1.
    SetInt(Var(self, 383), 2 * vrt::Builtin_round(Random(1)) - 1);
    SetReal(Var(self, vrt::kVarFriction), 0.2);
}

void Object779_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // Halfway between white and aqua only red differs, so the tint keeps full green and blue with
    // about half the red.
    Var(self, vrt::kVarImageBlend)
        .AssignColor(vrt::Builtin_merge_color(*vrt::Builtins().c_white.value->GetColor(),
                                              *vrt::Builtins().c_aqua.value->GetColor(), 0.5));
}

// ------------------------------------------------------------ set-up creates

void Object638_Create(Self self, Self) {
    // Variable 123 is read here and not set, so it must hold this instance's index before the
    // handler runs. An entry of 1 in global 123 at that index removes the instance.
    if (self == nullptr) return;
    // An index below 0 names no entry (nothing is read or grown).
    const int32_t n = Var(self, 123).ToInt();
    if (n >= 0) {
        Tmp entry = Element(Global(123), static_cast<uint32_t>(n));
        if (EqInt(entry, 1)) Destroy(self);
    }
    SetInt(Var(self, 43), 0);
}

void Object647_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 43), 0);
    // Keeps the starting y, which later movement would overwrite.
    Set(Var(self, 195), Var(self, vrt::kVarY));
    SetInt(Var(self, 396), 0);
    SetInt(Var(self, 271), 0);
    SetInt(Var(self, 79), 0);
}

void Object648_Create(Self self, Self) {
    if (self == nullptr) return;
    // Without a motion grid (before a room has built one) there is nothing to mark.
    if (vrt::MotionGrid* grid = Global(585).GetMotionGrid()) {
        ValueHandle me = VarHandle(self, vrt::kVarId);  // borrowed
        // Marks the cells under this one instance as blocked; the 1 is the number of handles
        // passed.
        vrt::Builtin_mp_grid_add_instances(grid, &me, 1);
    }
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 16; ++pass) {
        // Variable 46 counts the pieces, so they stand 2 apart in a row: the first at x, the sixth
        // at x + 10, the last at x + 30. It ends at 16.
        const double px = X(self) + Var(self, 46).ToReal() * 2;
        const double py = Y(self) + 1;
        Tmp made = CreateAt(px, py, Object<54>());
        // Overwritten on each pass, so after the loop variable 42 refers to the last piece.
        Set(Var(self, 42), made);
        Self piece = InstanceOf(made);
        // Drawn even when no piece was made, as is the speed below, so the random sequence
        // advances equally in both cases. The direction lies within 10 degrees of straight up,
        // which is 90.
        const double direction = Random(20) + 80;
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), direction);
        const double speed = Random(3);
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed);
        AddInt(Var(self, 46), 1);
    }
}

void Object673_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    CreateAt(X(self), Y(self), Object<675>());
}

void Object746_Create(Self self, Self) {
    if (self == nullptr) return;
    RemovedWhereFlagged(self);
    // Reset even when the flag has just removed the instance.
    SetInt(Global(636), 0);
}

void Object758_Create(Self self, Self) {
    if (self == nullptr) return;
    RemovedWhereFlagged(self);
    SetInt(Var(self, 61), 20);
}

// ------------------------------------------------------------ debris and bending scenery

void Object591_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    // The sign is drawn before the size. A first draw of 0.2 and a second of 5 give -1 * 5 = -5 in
    // variable 217.
    const int32_t sense = 2 * vrt::Builtin_round(Random(1)) - 1;
    const double magnitude = Random(8);
    SetReal(Var(self, 217), sense * magnitude);
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // With image speed 0 this choice between two frames stays for good unless other code changes
    // it.
    SetInt(Var(self, vrt::kVarImageIndex), ChooseOf({0, 1}));
}

void Object602_Collision6(Self self, Self other) {
    if (other == nullptr) return;
    // Passes the other instance's real horizontal speed, whose sign alone decides the way of the
    // bend.
    Bend(self, Var(other, vrt::kVarHSpeed));
}

void Object602_Collision589(Self self, Self other) {
    if (other == nullptr) return;
    // For object 589 variable 89 takes the place of the built-in horizontal speed; its sign is
    // read the same way.
    Bend(self, Var(other, 89));
}

void Object780_Create(Self self, Self) { SparkSetUp(self, false); }
void Object783_Create(Self self, Self) { SparkSetUp(self, false); }
// Differs from 780 and 783 only by the friction, whose extra draw falls before the scale.
void Object782_Create(Self self, Self) { SparkSetUp(self, true); }

void Object781_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Var(self, vrt::kVarImageBlend).AssignColor(DebrisTint());
    // Only even frames are candidates, and image speed 0 keeps the chosen one on show.
    SetInt(Var(self, vrt::kVarImageIndex), ChooseOf({0, 2, 4, 6, 8}));
    SetReal(Var(self, vrt::kVarFriction), Random(0.2) + 0.1);
    SetReal(Var(self, 541), Random(2) + 0.5);
    SetInt(Var(self, 61), 2);
    DebrisScale(self);
}

// ------------------------------------------------------------ ambient objects

void Object582_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    Tmp made = CreateAt(X(self), Y(self), Object<550>());
    Set(Var(self, 42), made);
    if (Self turned = InstanceOf(made))
        SetInt(Var(turned, vrt::kVarImageAngle),
               vrt::Builtin_round(Var(self, vrt::kVarImageAngle).ToReal() * 0.1) * 10);
    Destroy(self);
}

void Object756_Create(Self self, Self) {
    if (self == nullptr) return;
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_make_color_rgb(25, 100, 150));
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
}

void Object763_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // The frame that Object763_Step moves towards; 0 keeps it at rest until the first alarm.
    SetInt(Var(self, 452), 0);
    SetAlarm0Randomly(self, 400, 100);
}

void Object763_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // May pick the value already held, in which case nothing moves until a later alarm. A change
    // from 0 to 3 takes about 30 steps at 0.1 each.
    SetInt(Var(self, 452), ChooseOf({0, 3}));
    // An alarm fires once, so it is set again here to keep the cycle going.
    SetAlarm0Randomly(self, 100, 100);
}

void Object764_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1262>());
    // Starts the new sprite at its first frame, so it plays in full before the animation-end
    // handler swaps it back.
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    // Writes through to entry 0 of the alarm array, which brings this handler back 600 steps
    // later.
    SetInt(alarm, 600);
}

void Object764_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    // Ends the interlude begun by the alarm; at the end of any other sprite's loop nothing
    // changes.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1262>())) Set(Var(self, vrt::kVarSpriteIndex), Sprite<1261>());
}

}  // namespace handlers
}  // namespace vgame
