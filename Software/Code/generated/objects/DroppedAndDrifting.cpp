// Step handlers of the small pieces: the things the patrol shooter drops
// (466, 467: spin, landing frames, grey as they slow), the two hand-played
// animations (484, 494), the trigger that brings the descending attacker in
// (495), and the drifting scenery pieces (564 spinner, 568 parallax piece, 569
// sliding piece stamped when it stops, 571 swinging mover, 573 respawning
// particle).
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object466_Step(Self self, Self other);
void Object467_Step(Self self, Self other);
void Object484_Step(Self self, Self other);
void Object494_Step(Self self, Self other);
void Object495_Step(Self self, Self other);
void Object564_Step(Self self, Self other);
void Object568_Step(Self self, Self other);
void Object569_Step(Self self, Self other);
void Object571_Step(Self self, Self other);
void Object573_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::B;
using steps::Colour;

// The dropped thing: ten degrees of spin per pixel of motion, its landing
// frames once alarm 0 has landed it, white at speed 2 and light grey at rest.
void DroppedThing(Self self, int32_t lastFrame) {
    {
        // Variable 126 scales and signs the spin: at speed 2 a value of 1 adds 20 degrees this
        // step, -1 takes 20 away, and at speed 0 the angle stays put.
        Tmp turn = Box(Times(Var(self, vrt::kVarSpeed), Var(self, 126)));
        Tmp spin = Box(TimesInt(turn, 10));
        Tmp angle = Box(Plus(Var(self, vrt::kVarImageAngle), spin));
        Set(Var(self, vrt::kVarImageAngle), angle);
    }
    // Quarter steps are exact, so from frame 0 the index stops right on lastFrame: 12 steps for
    // object 466 (frame 3), 28 for object 467 (frame 7).
    if (EqInt(Var(self, 79), 1) && LtInt(Var(self, vrt::kVarImageIndex), lastFrame))
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
    // The merge amount is half the speed, so speed 1 lies midway between the two colours.
    Tmp amount = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.5));
    Var(self, vrt::kVarImageBlend).AssignColor(
        vrt::Builtin_merge_color(Colour(B().c_ltgray), Colour(B().c_white), amount->ToReal()));
}

}  // namespace

namespace handlers {

void Object466_Step(Self self, Self) {
    if (self != nullptr) DroppedThing(self, 3);
}
void Object467_Step(Self self, Self) {
    if (self != nullptr) DroppedThing(self, 7);
}

void Object484_Step(Self self, Self) {
    // The test comes before the advance of 0.3 to 0.5, so the last step may overshoot: 8.9 can end
    // near 9.4, which still lies within frame 9.
    if (self == nullptr || !LtInt(Var(self, vrt::kVarImageIndex), 9)) return;
    const double r = Random(0.2);
    Tmp frame = Box(PlusReal(Var(self, vrt::kVarImageIndex), r));
    Tmp next = Box(PlusReal(frame, 0.3));
    Set(Var(self, vrt::kVarImageIndex), next);
}

void Object494_Step(Self self, Self) {
    // From frame 0 this takes 67 steps and ends just past 10, at about 10.05.
    if (self != nullptr && LtInt(Var(self, vrt::kVarImageIndex), 10)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
}

void Object495_Step(Self self, Self) {
    // Global 69 becomes 1 when object 814's text box hands over; until then the player's height is
    // not looked at.
    if (self == nullptr || !EqInt(Global(69), 1)) return;
    Tmp ty = Field(Object<44>(), vrt::kVarY);
    if (!LtInt(ty, 288)) return;
    // The trigger goes with its first firing, so object 481 is brought in once, from above the
    // room's top edge.
    Destroy(self);
    CreateAt(352, -160, Object<481>());
}

void Object564_Step(Self self, Self other) {
    if (self == nullptr) return;
    {
        // The absolute value keeps the piece turning the same way after its horizontal speed is
        // reversed.
        const double turn = vrt::Builtin_abs(Var(self, vrt::kVarHSpeed).ToReal());
        Tmp angle = Box(MinusReal(Var(self, vrt::kVarImageAngle), turn));
        Set(Var(self, vrt::kVarImageAngle), angle);
    }
    {
        // The probe is 20 steps of travel: speed 2 tests the spot 40 pixels ahead, and only that
        // spot. Each axis is tested alone, so a wall met only diagonally turns neither speed.
        Tmp ahead = Box(TimesInt(Var(self, vrt::kVarHSpeed), 20));
        if (!PlaceFree(self, other, X(self) + ahead->ToReal(), Y(self))) steps::Reverse(self, vrt::kVarHSpeed);
    }
    Tmp ahead = Box(TimesInt(Var(self, vrt::kVarVSpeed), 20));
    if (!PlaceFree(self, other, X(self), Y(self) + ahead->ToReal())) steps::Reverse(self, vrt::kVarVSpeed);
}

// The parallax piece: frame and angle follow view 0's position (read afresh
// for each line).
void Object568_Step(Self self, Self) {
    if (self == nullptr) return;
    auto viewSum = [] { return slice::View0Real(B().view_xview) + slice::View0Real(B().view_yview); };
    {
        // Built from the base in variable 65 instead of the last frame, so view movement never
        // accumulates. With the view at (100, 50) the sum is 150: 15 frames and 3 degrees on top
        // of the bases.
        Tmp frame = Box(PlusReal(Var(self, 65), viewSum() * 0.1));
        Set(Var(self, vrt::kVarImageIndex), frame);
    }
    {
        Tmp angle = Box(PlusReal(Var(self, 30), viewSum() * 0.02));
        Set(Var(self, vrt::kVarImageAngle), angle);
    }
    // The base creeps on by one frame every 20 steps, which animates the piece even under a still
    // view.
    AddReal(Var(self, 65), 0.05);
}

void Object569_Step(Self self, Self other) {
    if (self == nullptr) return;
    // The value 0.1 marks a starting speed not yet taken. The first moving step stores the real
    // one, and until then the divisor below stays nonzero.
    if (EqReal(Var(self, 234), 0.1) && GtInt(Var(self, vrt::kVarSpeed), 0)) Set(Var(self, 234), Var(self, vrt::kVarSpeed));
    {
        Tmp fraction = Box(vrt::IntDividedByValue(1, Var(self, 234)));
        // Speed as a share of the starting speed: begun at 4 and now at 1 gives 0.25, a quarter of
        // the way from light grey to white.
        Tmp amount = Box(Times(Var(self, vrt::kVarSpeed), fraction));
        Var(self, vrt::kVarImageBlend).AssignColor(
            vrt::Builtin_merge_color(Colour(B().c_ltgray), Colour(B().c_white), amount->ToReal()));
    }
    Add(Var(self, vrt::kVarImageAngle), Var(self, 217));
    // A resting piece waits here, still turning by variable 217, until the surface exists.
    if (EqInt(Var(self, vrt::kVarSpeed), 0) && slice::SurfaceExists(Global(128))) {
        Tmp shadow = Int(1);
        Tmp surface = Share(GlobalHandle(128));
        RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, shadow);
    }
}

void Object571_Step(Self self, Self) {
    if (self == nullptr) return;
    // The turn is 2 * cos(variable 43) degrees. With the phase moving 2 degrees a step, the turns
    // cancel out over 180 steps, so the heading swings about 57 degrees to each side of its
    // middle.
    Tmp heading = Box(PlusReal(Var(self, vrt::kVarDirection), vrt::Builtin_lengthdir_x(2, Var(self, 43).ToReal())));
    Set(Var(self, vrt::kVarDirection), heading);
    AddInt(Var(self, 43), 2);
}

void Object573_Step(Self self, Self) {
    if (self == nullptr) return;
    {
        const double wobble = 0.1 - Random(0.2);
        AddReal(Var(self, vrt::kVarImageAngle), wobble);
    }
    // Variable 495 is the growth per step; copying x to y keeps the scale uniform.
    Add(Var(self, vrt::kVarImageXScale), Var(self, 495));
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
    // At the 0.2 to 0.3 frames per step drawn below, a pass from frame 0 lasts roughly 94 to 140
    // steps.
    if (LtInt(Var(self, vrt::kVarImageIndex), 28)) {
        Add(Var(self, vrt::kVarImageIndex), Var(self, 494));
        return;
    }
    // The same instance starts over with fresh random values anywhere in the room. Its speed is
    // not redrawn, so it moves on equally fast in the new direction.
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, 495), Random(0.02));
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, 494), Random(0.1) + 0.2);
    SetReal(Var(self, vrt::kVarX), RandomOf(*B().room_width.value));
    SetReal(Var(self, vrt::kVarY), RandomOf(*B().room_height.value));
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.4) + 0.7);
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
}

}  // namespace handlers
}  // namespace vgame
