// The standing gunman (object 671) and the hatch gun (658); the dormant
// enemy (765) that wakes into an object-6 enemy and what it throws off
// (766); the burst that brings the player character out (769); the hand-over
// point (660); the loose things that can be struck away (770, 771, 772).
#include "SceneHelpers.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Steps two guns, a sleeping enemy, a bursting scene piece, a hand-over point and some loose
// objects, most of them in relation to object 44. The guns share one sight test, one turn and one
// shot routine, and differ in how they get ready to fire. Numbered instance variables hold
// counters and one-time flags between steps, and the sprite or frame often serves as the state, so
// changing either also changes behaviour. Code that reads object 44's position first checks that
// it exists.
void Object658_Step(Self self, Self other);
void Object660_Step(Self self, Self other);
void Object671_Step(Self self, Self other);
void Object765_Step(Self self, Self other);
void Object766_Step(Self self, Self other);
void Object769_Step(Self self, Self other);
void Object770_Step(Self self, Self other);
void Object771_Step(Self self, Self other);
void Object772_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace scene;
using controls::Play;

// Both halves of WallBounce use this slot on each object-21 instance, so nothing else may write
// variable 56 between them.
constexpr int32_t kSavedSolid = 56;

double Field44(int32_t n) { return FieldOf(Object<44>(), n); }

// LineOfSightCheck towards object 44 in steps of 4 into variable `into`;
// true for the codes that count as seen (0 and 2).
bool LooksAtPlayer(Self self, Self other, int32_t into) {
    Tmp step = Int(4);
    Tmp y = Field(Object<44>(), vrt::kVarY);
    Tmp x = Field(Object<44>(), vrt::kVarX);
    Tmp code;
    vrt::LineOfSightCheck(code.handle(), self, other, &x.handle(), &y.handle(), &step.handle());
    // An empty result becomes an undefined value before it is stored, so `into` always receives a
    // value for the comparisons below.
    if (code.handle().IsEmpty()) vrt::MakeEmptyValue(code.handle(), vrt::kUndefined);
    Set(Var(self, into), code);
    return EqInt(Var(self, into), 0) || EqInt(Var(self, into), 2);
}

// At most 10 degrees a step towards object 44.
void TurnTowardsPlayer(Self self, Self other) { TurnTowards(self, other, Object<44>(), 10); }

// A projectile (object 25) `reach` ahead, within `spread` / 2 of the aim.
void Shoot(Self self, double spread, int32_t speed) {
    // The shot starts 24 along the aim and gets a random turn inside the spread. With aim 90 and
    // spread 10, a turn of 0 gives 85 and a turn of 10 gives 95. The turn is drawn before the null
    // check, so the random sequence advances even when no shot was made.
    const double aim = VarReal(self, vrt::kVarDirection);
    Self shot = Made(self, X(self) + vrt::Builtin_lengthdir_x(24, aim),
                         Y(self) + vrt::Builtin_lengthdir_y(24, aim), Object<25>());
    const double turn = Random(spread);
    if (shot == nullptr) return;
    SetReal(Var(shot, vrt::kVarDirection), aim - spread / 2 + turn);
    SetInt(Var(shot, vrt::kVarSpeed), speed);
    Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
}

// ----------------------------------------------------------- the gunman

// Blockers and every object-21 instance solid for the two wall tests (the
// latter's own solid kept in variable 56 and put back).
void WallBounce(Self self, Self other) {
    // The blockers are set first and released last, with object 21 saved and restored inside that
    // span. If the two groups overlap, this nesting lets each restore undo its own change.
    controls::Blockers(self, other, true);
    WithObject(Object<21>(), self, [](Self s, Self) {
        Set(Var(s, kSavedSolid), Var(s, vrt::kVarSolid));
        SetInt(Var(s, vrt::kVarSolid), 1);
    });
    // The horizontal test looks four steps ahead, the vertical one a single step.
    if (!PlaceFree(self, other, X(self) + 4 * VarReal(self, vrt::kVarHSpeed), Y(self))) {
        Tmp turned = Box(Negate(Var(self, vrt::kVarHSpeed)));
        Set(Var(self, vrt::kVarHSpeed), turned);
    }
    if (!PlaceFree(self, other, X(self), Y(self) + VarReal(self, vrt::kVarVSpeed))) {
        Tmp turned = Box(Negate(Var(self, vrt::kVarVSpeed)));
        Set(Var(self, vrt::kVarVSpeed), turned);
    }
    WithObject(Object<21>(), self, [](Self s, Self) { Set(Var(s, vrt::kVarSolid), Var(s, kSavedSolid)); });
    controls::Blockers(self, other, false);
}

// The gunman drops what he holds (object 466 or 467) and draws.
void DropHeld(Self self, const ConstantRef& item) {
    // Sprite 810 is the drawn state that Object671_Step tests, so this assignment arms the gunman
    // and prevents a second drop.
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<810>());
    // The item leaves 65 degrees clockwise of the facing: direction 90 gives 25. At speed 2 with
    // friction 0.1 it slides for about 20 steps.
    const double side = VarReal(self, vrt::kVarDirection) - 65;
    Self dropped = Made(self, X(self) + vrt::Builtin_lengthdir_x(7, side),
                            Y(self) + vrt::Builtin_lengthdir_y(7, side), item);
    if (dropped != nullptr) {
        SetReal(Var(dropped, vrt::kVarDirection), side);
        SetInt(Var(dropped, vrt::kVarSpeed), 2);
        SetReal(Var(dropped, vrt::kVarFriction), 0.1);
        Set(Var(dropped, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    Play(Sound<9>());
}

// ------------------------------------------------------------ the enemy

// The dormant enemy becomes an object-6 enemy chasing, and throws off 766.
void Wake(Self self) {
    // Variables 49, 92 and 106 carry over to the new enemy, while 51 and 97 start at fixed values.
    if (Self enemy = Made(self, X(self), Y(self), Object<6>())) {
        SetInt(Var(enemy, 51), 1);
        Set(Var(enemy, 49), Var(self, 49));
        SetInt(Var(enemy, 97), 15);
        Set(Var(enemy, 92), Var(self, 92));
        Set(Var(enemy, 106), Var(self, 106));
    }
    // If global 20 refers to this instance, it is redirected before the instance is destroyed and
    // before the second Made call.
    if (Equal(Global(20), Var(self, vrt::kVarId))) Set(Global(20), Var(self, kCreated));
    Destroy(self);
    // The position is still read after Destroy, so this relies on the instance staying readable
    // for the rest of the step.
    Self thrown = Made(self, X(self), Y(self), Object<766>());
    const double direction = Random(360);
    if (thrown == nullptr) return;
    SetReal(Var(thrown, vrt::kVarDirection), direction);
    SetReal(Var(thrown, vrt::kVarSpeed), 2.5);
}

// Traces from this instance to object 44 in steps of 3 against objects 9, 21 and 39. A true result
// from the script means something is in the way, hence the negation. Object 44 must exist.
bool ClearLineToPlayer(Self self, Self other) {
    Tmp c = Share(Object<39>().handle());
    Tmp b = Share(Object<21>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(3);
    Tmp y2 = Field(Object<44>(), vrt::kVarY);
    Tmp x2 = Field(Object<44>(), vrt::kVarX);
    Tmp y1 = Box(Var(self, vrt::kVarY));
    Tmp x1 = Box(Var(self, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForObjects, self, other, x1, y1, x2, y2, step, a, b, c);
    return !Truth(hit);
}

// ------------------------------------------------------- loose things

void StrikeAwayOnButton(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ActivateOnBoundButton, self, other);
}

void SpinningThing(Self self, Self other) {
    // A thing that overlaps something solid stops, and because the spin below is a multiple of
    // speed it stops turning too. At speed 2 with variable 267 at 1 it turns 6 degrees a step; a
    // negative 267 turns it the other way.
    if (!PlaceFree(self, other, X(self), Y(self))) SetInt(Var(self, vrt::kVarSpeed), 0);
    AddReal(Var(self, vrt::kVarImageAngle), VarReal(self, vrt::kVarSpeed) * VarReal(self, 267) * 3);
    StrikeAwayOnButton(self, other);
}

// Every instance of `touched` goes and `replacement` stands at the point.
void HandOver(Self self, Self other, const ConstantRef& touched, const ConstantRef& replacement) {
    // Contact is tested 8 pixels to the left, but the replacement appears at this instance's own
    // position. One touch removes every instance of `touched`, not just the one that made contact.
    if (!PlaceMeeting(self, other, X(self) - 8, Y(self), touched.handle())) return;
    DestroyEvery(touched, self);
    Tmp made = CreateAt(X(self), Y(self), replacement);
}

}  // namespace

namespace handlers {

// The bounce runs even without object 44; everything after it needs that object. The sprite splits
// the rest into a drawn gunman who fires and one still holding an item who only looks around.
void Object671_Step(Self self, Self other) {
    WallBounce(self, other);
    if (!Exists(Object<44>())) return;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<810>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (!LooksAtPlayer(self, other, 108)) return;
        TurnTowardsPlayer(self, other);
        // Variable 13 spaces the shots and 49 is the number left. After a shot 13 is 2, two steps
        // count it down and the third fires, so one shot comes every three steps in sight. Out of
        // sight both counters stand still, and at 49 equal to 0 he only turns.
        if (GtInt(Var(self, 13), 0)) {
            SubInt(Var(self, 13), 1);
        } else if (GtInt(Var(self, 49), 0)) {
            SubInt(Var(self, 49), 1);
            Shoot(self, 10, 12);
            SetInt(Var(self, 13), 2);
            Play(Sound<25>());
        }
        return;
    }
    if (GtInt(Var(self, 97), 0)) {
        SubInt(Var(self, 97), 1);
        return;
    }
    // The wait is reset before the look, whatever its outcome, so sight is tested once every 31
    // steps: 30 that count down and one that looks.
    SetInt(Var(self, 97), 30);
    if (!LooksAtPlayer(self, other, 108)) return;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<808>())) DropHeld(self, Object<466>());
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<809>())) DropHeld(self, Object<467>());
}

void Object658_Step(Self self, Self other) {
    // Code 1 is neither of the seen codes, so a missing object 44 takes the unseen branch and the
    // hatch goes back to its resting direction.
    if (!Exists(Object<44>()))
        SetInt(Var(self, 51), 1);
    else
        LooksAtPlayer(self, other, 51);
    const bool seen = EqInt(Var(self, 51), 0) || EqInt(Var(self, 51), 2);
    if (!seen) {
        // Losing sight restores the full delay of 20, and the frame climbs by quarters to 5.
        SetInt(Var(self, 13), 20);
        if (LtInt(Var(self, vrt::kVarImageIndex), 5)) AddReal(Var(self, vrt::kVarImageIndex), 0.25);
        Set(Var(self, vrt::kVarDirection), Var(self, 43));
    } else {
        TurnTowardsPlayer(self, other);
        if (GtInt(Var(self, vrt::kVarImageIndex), 0)) {
            // Until frame 0 is reached this overrides the turn just made, so the gun starts to
            // track only on the step after.
            Set(Var(self, vrt::kVarDirection), Var(self, 43));
            SubReal(Var(self, vrt::kVarImageIndex), 0.25);
        }
    }
    // Quarter steps are exact in floating point, so the frame lands on 0 itself. From frame 5 with
    // unbroken sight, the twentieth step reaches 0 and begins the delay, and the fortieth fires.
    // After that variable 13 is 2, which gives a shot every three steps.
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
        return;
    }
    SetInt(Var(self, 70), 1);
    SetInt(Var(self, 13), 2);
    Shoot(self, 8, 16);
    Play(Sound<10>());
}

void Object765_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
    } else {
        const double d = vrt::Builtin_point_distance(X(self), Y(self), Field44(vrt::kVarX), Field44(vrt::kVarY));
        // The distance is tested first, so the line is traced only within 220. The counter makes
        // this check run once every 16 steps.
        if (d < 220 && ClearLineToPlayer(self, other)) Wake(self);
        SetInt(Var(self, 13), 15);
    }
    if (EqInt(Var(self, 79), 1)) Wake(self);
}

void Object766_Step(Self self, Self /*other*/) {
    // The angle is computed afresh from the speed, not accumulated. At the speed of 2.5 given by
    // Wake and with variable 383 at 1, it is 25 degrees.
    SetReal(Var(self, vrt::kVarImageAngle), VarReal(self, vrt::kVarSpeed) * VarReal(self, 383) * 10);
}

// The frame drives two events that run in the opposite order to the code: the burst at frame 3,
// about 15 steps from frame 0, and the arrival of object 656 at frame 13, about 65 steps in.
void Object769_Step(Self self, Self /*other*/) {
    if (LtInt(Var(self, vrt::kVarImageIndex), 15)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
    const double a = VarReal(self, vrt::kVarImageAngle);
    if (GeInt(Var(self, vrt::kVarImageIndex), 13)) {
        SetInt(Var(self, vrt::kVarDepth), 1);
        // The frame stays at 13 or above from here on, so this existence test is what stops a new
        // object 656 and a new part on each later step.
        if (!Exists(Object<656>())) {
            Tmp player = CreateAt(X(self) + vrt::Builtin_lengthdir_x(8, a - 180),
                                  Y(self) + vrt::Builtin_lengthdir_y(8, a - 180), Object<656>());
            Self part = Made(self, X(self) + vrt::Builtin_lengthdir_x(18, a),
                                 Y(self) + vrt::Builtin_lengthdir_y(18, a), Object<591>(), 212);
            if (part != nullptr) Set(Var(part, vrt::kVarSpriteIndex), Sprite<1242>());
            // Both random values are drawn whether or not the part was made, which keeps the
            // random sequence the same. The speed falls between 2 and 3.
            const double direction = Random(360);
            if (part != nullptr) SetReal(Var(part, vrt::kVarDirection), direction);
            const double speed = Random(1) + 2;
            if (part != nullptr) SetReal(Var(part, vrt::kVarSpeed), speed);
        }
    }
    if (!(GeInt(Var(self, vrt::kVarImageIndex), 3) && EqInt(Var(self, 112), 0))) return;
    // Variable 112 marks the burst as done, so the sounds and the ten pieces come once although
    // the frame stays past 3.
    SetInt(Var(self, 112), 1);
    Play(Sound<6>());
    Play(Sound<7>());
    const double mx = X(self) + vrt::Builtin_lengthdir_x(11, a - 10);
    const double my = Y(self) + vrt::Builtin_lengthdir_y(11, a - 10);
    for (int k = 0; k < 5; ++k) {
        Self smoke = Made(self, mx, my, Object<32>());
        const double turn = Random(60);
        // The angles span a - 120 to a - 60, centred on a right angle from the image. With a at 90
        // they run from -30 to 30.
        if (smoke != nullptr) SetReal(Var(smoke, vrt::kVarImageAngle), a - 120 + turn);
    }
    for (int k = 0; k < 5; ++k) {
        Self spark = Made(self, mx, my, Object<13>());
        const double turn = Random(60);
        if (spark != nullptr) {
            SetReal(Var(spark, vrt::kVarImageAngle), a - 120 + turn);
            Set(Var(spark, vrt::kVarDirection), Var(spark, vrt::kVarImageAngle));
        }
        const double speed = Random(1) + 2;
        if (spark != nullptr) SetReal(Var(spark, vrt::kVarSpeed), speed);
    }
}

void Object660_Step(Self self, Self other) {
    // Nothing happens until global 69 is 1. The two pairs are then tested independently, so both
    // can be exchanged in one step.
    if (!EqInt(Global(69), 1)) return;
    HandOver(self, other, Object<589>(), Object<754>());
    HandOver(self, other, Object<67>(), Object<825>());
}

void Object770_Step(Self self, Self other) {
    // Coming to rest sets variable 79 before the button script runs, so the script already sees
    // the flag in that step. Nothing here clears it if the thing moves again.
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) SetInt(Var(self, 79), 1);
    StrikeAwayOnButton(self, other);
}

void Object771_Step(Self self, Self other) { SpinningThing(self, other); }
void Object772_Step(Self self, Self other) { SpinningThing(self, other); }

}  // namespace handlers
}  // namespace vgame
