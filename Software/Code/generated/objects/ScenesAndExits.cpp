// The scripted scenes of the late rooms: the finisher (object 739) with the
// scene characters (655); the companion (731) and the embrace (732); the
// wake-up scene (728, 729); the boarding point (741); the room exits (751,
// 754) and the small animations (753, 757, 761, 763).
#include "SceneHelpers.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Runs scripted scenes as step handlers, each advancing its instance a little per step. Several
// scenes keep their progress in the stage variable and wait for object 68 to appear or vanish
// before moving on. Scenes hand over by creating the next object in place and destroying
// themselves, and global 69 tells the boarding point to hold still. The two room exits share one
// routine, which turns the image level, waits, and then passes the target room to object 1.
void Object728_Step(Self self, Self other);
void Object729_Step(Self self, Self other);
void Object731_Step(Self self, Self other);
void Object732_Step(Self self, Self other);
void Object739_Step(Self self, Self other);
void Object741_Step(Self self, Self other);
void Object751_Step(Self self, Self other);
void Object753_Step(Self self, Self other);
void Object754_Step(Self self, Self other);
void Object757_Step(Self self, Self other);
void Object761_Step(Self self, Self other);
void Object763_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace scene;
using controls::Play;

// The stage variable of objects 728, 729, 732, 739 and 655. Stages are tested by number, so a new
// one must not reuse a value tested here.
constexpr int32_t kStage = 63;

void NotSolid(const ConstantRef& object, Self caller) {
    WithObject(object, caller, [](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), 0); });
}
// Only computes the next angle; the caller has to store the result.
Tmp Turned(Self self, Self other, ScriptValueInterface& from, ScriptValueInterface& to, int32_t rate) {
    Tmp r = Int(rate);
    Tmp target = Box(to);
    Tmp start = Box(from);
    return CallScript(scripts::TurnAngleTowards, self, other, start, target, r);
}
// A level-control instance (object 1 or 69): no text, bars 0, fade 180.
void LevelControl(Self control) {
    // Accepts null so that callers can pass the result of Made straight in.
    if (control == nullptr) return;
    SetText(Var(control, 174), U"");
    SetInt(Var(control, 104), 0);
    SetInt(Var(control, 64), 180);
}

// ------------------------------------------------------------ finisher

// Every scene character waiting in its stage 5 is thrown away from object 739.
void ThrowWaiting(Self self) {
    WithObject(Object<655>(), self, [](Self e, Self) {
        // Stage 5 is left for 6 below, so each character is thrown once although this runs on many
        // steps.
        if (!EqInt(Var(e, kStage), 5)) return;
        Set(Var(e, vrt::kVarSpriteIndex), Sprite<1223>());
        Play(Sound<12>());
        SetReal(Var(e, vrt::kVarImageAngle),
                vrt::Builtin_point_direction(FieldOf(Object<739>(), vrt::kVarX), FieldOf(Object<739>(), vrt::kVarY),
                                             X(e), Y(e)));
        // Direction follows the image angle, which points from object 739 to the character, so it
        // flies straight away from it.
        Set(Var(e, vrt::kVarDirection), Var(e, vrt::kVarImageAngle));
        SetInt(Var(e, vrt::kVarSpeed), 3);
        SetInt(Var(e, vrt::kVarDepth), 1);
        // Friction takes 0.25 off the speed of 3 on each step, so the slide ends after 12 steps.
        SetReal(Var(e, vrt::kVarFriction), 0.25);
        // FinisherStrike takes frame 0 as the sign that the blow has not landed yet.
        SetInt(Var(e, vrt::kVarImageIndex), 0);
        SetInt(Var(e, kStage), 6);
    });
}

// A point 21 ahead of e within a pixel (its y with its draw first).
void NearMuzzle(Self e, double& x, double& y) {
    const double a = VarReal(e, vrt::kVarImageAngle);
    // The -1 + Random(2) shifts the point by up to 1 either way. At angle 0 the base point is x +
    // 21, y.
    y = Y(e) + vrt::Builtin_lengthdir_y(21, a) - 1 + Random(2);
    x = X(e) + vrt::Builtin_lengthdir_x(21, a) - 1 + Random(2);
}

void Bloody(Self e) {
    SetInt(Global(70), 8);
    // The bound is drawn again before every test: 3 to 6 pieces.
    for (int k = 0; k < 3 + Random(3); ++k) {
        double x = 0, y = 0;
        NearMuzzle(e, x, y);
        Tmp drop = CreateAt(x, y, Object<32>());
    }
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0;
        NearMuzzle(e, x, y);
        Self spark = Made(e, x, y, Object<13>());
        // Direction and speed are drawn before the null test, so a spark that could not be made
        // still uses up its two draws.
        const double direction = Random(360);
        if (spark != nullptr) SetReal(Var(spark, vrt::kVarDirection), direction);
        const double speed = Random(3);
        if (spark == nullptr) continue;
        SetReal(Var(spark, vrt::kVarSpeed), speed);
        // Turns the image to match the flight direction, so it must come after that has been set.
        Set(Var(spark, vrt::kVarImageAngle), Var(spark, vrt::kVarDirection));
    }
}

void FinisherEnd(Self self) {
    // While this is 1 Object741_Step returns at once.
    SetInt(Global(69), 1);
    Tmp scene = CreateAt(X(self), Y(self), Object<542>());
    Tmp removal = CreateAt(X(self), Y(self), Object<182>());
    WithObject(Object<164>(), self, [](Self s, Self) { SetInt(Var(s, 82), 1); });
    Made(self, X(self), Y(self), Object<589>());
    NotSolid(Object<31>(), self);
    NotSolid(Object<173>(), self);
    // Last, because the creations above take their position from this instance.
    Destroy(self);
}

void FinisherStrike(Self self) {
    // The blow lands at frame 5 of the finisher's own animation; before that the target is
    // untouched.
    if (!GeInt(Var(self, vrt::kVarImageIndex), 5)) return;
    Tmp frame = Field(Object<655>(), vrt::kVarImageIndex);
    if (EqInt(frame, 0)) {
        // Leaving frame 0 makes the sounds and the blood happen once only.
        SetInt(frame, 1);
        Play(Sound<17>());
        Play(Sound<6>());
        WithObject(Object<655>(), self, [](Self e, Self) { Bloody(e); });
    }
    Tmp now = Field(Object<655>(), vrt::kVarImageIndex);
    // Runs on the step of the blow too: the frame goes from 1 to 1.25 at once and reaches 3 on the
    // eighth step, then stays.
    if (LtInt(now, 3)) AddReal(now, 0.25);
}

// ----------------------------------------------------------- companion

bool PlayerInsideTheRectangle() {
    // Evaluated in this order, stopping at the first false one.
    return FieldOf(Object<44>(), vrt::kVarX) > 456 && FieldOf(Object<44>(), vrt::kVarY) > 352 &&
           FieldOf(Object<44>(), vrt::kVarX) < 544 && FieldOf(Object<44>(), vrt::kVarY) < 416;
}

void SwitchToScenePlayer(Self self) {
    WithObject(Object<589>(), self, [](Self p, Self) {
        // The new figure takes the exact place of the old one, so the exchange must come before
        // the destroy below.
        Tmp figure = CreateAt(X(p), Y(p), Object<656>());
        // Object 69 takes over from object 1 as level control; Object732_Step reverses this when
        // the embrace ends.
        DestroyEvery(Object<1>(), p);
        LevelControl(Made(p, X(p), Y(p), Object<69>()));
        Destroy(p);
    });
}

// ---------------------------------------------------------- room exits

template <typename StartSound>
void RoomExit(Self self, Self other, StartSound&& startSound, vrt::RoomHandle* (*target)(vrt::RoomHandle*),
              int32_t lastFrame) {
    {
        Tmp zero = Int(0);
        // Turns towards 0 at rate 6. The test below wants exactly 0, so it relies on the script
        // landing on its target.
        Tmp angle = Turned(self, other, Var(self, vrt::kVarImageAngle), zero, 6);
        Set(Var(self, vrt::kVarImageAngle), angle);
    }
    if (!EqInt(Var(self, vrt::kVarImageAngle), 0)) return;
    // Variable 61 is a delay in steps: a value of 20 gives 20 steps of waiting, and the next one
    // goes on.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    // Called on every step from here on, so each callback must itself make sure that its sound
    // starts once. It must also run before variable 67 is set below, because Object754_Step's
    // callback tests it.
    startSound();
    Tmp none;
    // The target function maps the current room to its neighbour, next for object 751 and previous
    // for 754.
    vrt::RoomHandle* next = target(CurrentRoom(none).GetRoom());
    WithObject(Object<1>(), self, [next](Self control, Self) {
        // The room is not changed here; object 1 only receives the flags and the target. Repeating
        // these writes on later steps gives the same values.
        SetInt(Var(control, 67), 1);
        SetInt(Var(control, 151), 1);
        Var(control, 78).AssignRoom(next);
    });
    if (LtInt(Var(self, vrt::kVarImageIndex), lastFrame)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}

}  // namespace

namespace handlers {

void Object739_Step(Self self, Self other) {
    // The stages are separate tests, not an else chain, so a stage set in one block can already
    // run the next in the same step.
    if (EqInt(Var(self, kStage), 0)) {
        if (LtInt(Var(self, vrt::kVarImageIndex), 9)) {
            AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        } else {
            SetInt(Var(self, kStage), 1);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
        }
        // Repeated on every step from frame 5 on, so a character that reaches its stage 5 late is
        // still thrown.
        if (GeInt(Var(self, vrt::kVarImageIndex), 5)) ThrowWaiting(self);
    }
    if (EqInt(Var(self, kStage), 1)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        AddReal(Var(self, 99), 0.25);
        const double tx = FieldOf(Object<655>(), vrt::kVarX), ty = FieldOf(Object<655>(), vrt::kVarY);
        // Aimed anew on each step, because the target may still be sliding from the throw.
        SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
        Set(Var(self, vrt::kVarImageAngle), Var(self, vrt::kVarDirection));
        SetInt(Var(self, vrt::kVarSpeed), 1);
        // At speed 1 the finisher cannot jump across a circle of radius 2 around a resting target,
        // so the arrival is not missed.
        if (vrt::Builtin_point_distance(X(self), Y(self), tx, ty) < 2) {
            SetInt(Var(self, vrt::kVarSpeed), 0);
            SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), tx, ty));
            SetInt(Var(self, kStage), 2);
            Speak(self, other, 3);
            SetInt(Var(self, 99), 0);
        }
    }
    if (EqInt(Var(self, kStage), 2) && !Exists(Object<68>())) {
        // True only on the first step after the speech, so the frame is reset once. Resetting it
        // on each step would hold the animation at its start.
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<367>())) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1221>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
        }
        // From 0 the frame grows by 0.25 and needs 36 steps to reach 9; the step after that ends
        // the scene.
        if (LtInt(Var(self, vrt::kVarImageIndex), 9))
            AddReal(Var(self, vrt::kVarImageIndex), 0.25);
        else
            FinisherEnd(self);
        // Comes after the advance, so the blow falls on the very step on which the frame reaches
        // 5.
        FinisherStrike(self);
    }
}

void Object731_Step(Self self, Self other) {
    // The way through object 21 opens once no instance of 6 or 22 is left.
    if (Number(Object<6>()) + Number(Object<22>()) == 0) NotSolid(Object<21>(), self);
    // Variable 79 at 0 makes the companion passive. Object732_Step sets it on the one it leaves
    // behind, which keeps the embrace from starting again.
    if (!Exists(Object<44>()) || EqInt(Var(self, 79), 0)) return;
    // The limits themselves lie outside: x = 456 fails and x = 457 passes.
    if (PlayerInsideTheRectangle()) {
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1215>())) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1212>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            // Stops the automatic animation, since the frame is advanced by hand below.
            SetInt(Var(self, vrt::kVarImageSpeed), 0);
        }
        if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        // The figure made by the switch is object 656, so this test keeps the switch from running
        // twice.
        if (!Exists(Object<656>())) SwitchToScenePlayer(self);
        TurnTowards(self, other, Object<44>(), 10);
    }
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<656>().handle())) return;
    // Read before the instances of object 589 are destroyed below.
    const double py = FieldOf(Object<589>(), vrt::kVarY), px = FieldOf(Object<589>(), vrt::kVarX);
    // The embrace stands at the midpoint: positions 500 and 520 give 510.
    Self embrace = Made(self, (px + X(self)) * 0.5, (py + Y(self)) * 0.5, Object<732>());
    if (embrace != nullptr) SetReal(Var(embrace, vrt::kVarImageAngle), vrt::Builtin_point_direction(px, py, X(self), Y(self)));
    DestroyEvery(Object<589>(), self);
    Destroy(self);
}

void Object732_Step(Self self, Self other) {
    // Stage 0 waits for the speech object 68 to appear and stage 1 for it to go. Without the first
    // wait, a speech that starts late would count as finished.
    if (EqInt(Var(self, kStage), 0) && Exists(Object<68>())) SetInt(Var(self, kStage), 1);
    if (EqInt(Var(self, kStage), 1) && !Exists(Object<68>())) {
        if (GtInt(Var(self, 61), 0)) {
            SubInt(Var(self, 61), 1);
        } else {
            Speak(self, other, 1);
            // The test below runs in this same step, so Speak must already have brought object 68
            // or the scene would end at once.
            SetInt(Var(self, kStage), 2);
        }
    }
    if (!(EqInt(Var(self, kStage), 2) && !Exists(Object<68>()))) return;
    const double a = VarReal(self, vrt::kVarImageAngle);
    const double cy = Y(self) + vrt::Builtin_lengthdir_y(12, a);
    // The embrace's angle points towards where the companion stood, so 12 along it puts the new
    // one on its old side. At angle 0 that is x + 12 with y unchanged.
    const double cx = X(self) + vrt::Builtin_lengthdir_x(12, a);
    if (Self companion = Made(self, cx, cy, Object<731>())) {
        SetInt(Var(companion, 79), 0);
        SetInt(Var(companion, vrt::kVarImageSpeed), 0);
        Set(Var(companion, vrt::kVarSpriteIndex), Sprite<1212>());
        // Frame 3 is where Object731_Step stops its own advance, so the companion appears with
        // that movement completed.
        SetInt(Var(companion, vrt::kVarImageIndex), 3);
        SetReal(Var(companion, vrt::kVarDirection), a - 180);
    }
    Tmp figure = CreateAt(X(self), Y(self), Object<656>());
    SetInt(Var(self, kStage), 3);
    SetInt(Global(69), 1);
    Tmp removal = CreateAt(X(self), Y(self), Object<182>());
    DestroyEvery(Object<69>(), self);
    // Puts object 1 back as level control once 69 is gone, unless one already exists.
    if (!Exists(Object<1>())) LevelControl(Made(self, X(self), Y(self), Object<1>()));
    Destroy(self);
}

void Object728_Step(Self self, Self /*other*/) {
    if (EqInt(Var(self, kStage), 0) && Exists(Object<68>())) SetInt(Var(self, kStage), 1);
    if (EqInt(Var(self, kStage), 1) && !Exists(Object<68>())) SetInt(Var(self, kStage), 2);
    if (EqInt(Var(self, kStage), 2)) {
        // Holds only until the sprite is exchanged, so frame and speed are reset once.
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1206>())) {
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            SetInt(Var(self, vrt::kVarImageSpeed), 0);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1207>());
        }
        if (LtInt(Var(self, vrt::kVarImageIndex), 9))
            AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        else
            SetInt(Var(self, kStage), 3);
        // Sends out a single object 729 when the frame reaches 5, while the animation runs on to
        // 9.
        if (GeInt(Var(self, vrt::kVarImageIndex), 5) && !Exists(Object<729>())) {
            if (Self sent = Made(self, X(self) + 16, Y(self), Object<729>()))
                SetInt(Var(sent, vrt::kVarHSpeed), 3);
        }
    }
    if (!EqInt(Var(self, kStage), 3)) return;
    // Object729_Step sets variable 107 right after it speaks, so the scene ends only once that
    // speech has both begun and finished.
    Tmp spoken = Field(Object<729>(), 107);
    if (EqInt(spoken, 1) && !Exists(Object<68>())) {
        Made(self, X(self), Y(self), Object<656>());
        Destroy(self);
    }
}

void Object729_Step(Self self, Self other) {
    if (!EqInt(Var(self, kStage), 0)) return;
    // Frame 0 means nothing has been dropped yet; setting it to 1 below keeps this from happening
    // twice. The instance starts at speed 3, and this handler does not slow it.
    if (LtInt(Var(self, vrt::kVarSpeed), 2) && EqInt(Var(self, vrt::kVarImageIndex), 0)) {
        if (Self dropped = Made(self, X(self) + 32, Y(self), Object<211>())) {
            Set(Var(dropped, vrt::kVarSpriteIndex), Sprite<440>());
            SetInt(Var(dropped, vrt::kVarImageIndex), 3);
            SetReal(Var(dropped, vrt::kVarHSpeed), 2.5);
        }
        SetInt(Var(self, vrt::kVarImageIndex), 1);
    }
    // Waits until the slide has all but stopped, then runs the frame from 1 to 3 in about ten
    // steps before speaking.
    if (!LeReal(Var(self, vrt::kVarSpeed), 0.1)) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.2);
    } else {
        Speak(self, other, 1);
        SetInt(Var(self, 107), 1);
        SetInt(Var(self, kStage), 1);
    }
    SetInt(Global(69), 1);
}

void Object741_Step(Self self, Self other) {
    if (EqInt(Global(69), 1)) return;
    if (!PlaceMeeting(self, other, X(self) + 4, Y(self), Object<656>().handle())) return;
    const double py = FieldOf(Object<656>(), vrt::kVarY);
    // A band of 8 around the boarding height of 78 used below. With y at 100 the figure must be
    // between 174 and 182, and is then set to 178.
    if (!(py > Y(self) + 74 && py < Y(self) + 82)) return;
    SetInt(Var(self, 345), 1);
    WithObject(Object<656>(), self, [](Self p, Self) {
        const double by = FieldOf(Object<741>(), vrt::kVarY) + 78;
        const double bx = FieldOf(Object<741>(), vrt::kVarX) + 95;
        // Variable 43 supplies the starting angle that RoomExit turns back to 0. It is read before
        // the figure is destroyed.
        if (Self board = Made(p, bx, by, Object<751>())) Set(Var(board, vrt::kVarImageAngle), Var(p, 43));
        Destroy(p);
    });
}

void Object751_Step(Self self, Self other) {
    RoomExit(
        self, other,
        [self] {
            // The exchanged sprite marks the start as done, so later calls return here and neither
            // restart the animation nor replay the sound.
            if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<367>())) return;
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1238>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            Play(Sound<68>());
        },
        vrt::Builtin_room_next, 7);
}

void Object754_Step(Self self, Self other) {
    RoomExit(
        self, other,
        [] {
            Tmp fading = Field(Object<1>(), 67);
            // Variable 67 is still 0 on the first call only, because RoomExit sets it to 1
            // straight afterwards.
            if (EqInt(fading, 0)) Play(Sound<68>());
        },
        vrt::Builtin_room_previous, 4);
}

void Object753_Step(Self self, Self /*other*/) {
    // The frame stops at 5; from 0 this takes about 25 steps.
    if (LtInt(Var(self, vrt::kVarImageIndex), 5)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}

void Object757_Step(Self self, Self /*other*/) {
    SubInt(Var(self, vrt::kVarX), 17);
    if (!LtInt(Var(self, vrt::kVarX), -48)) return;
    // Adds to x instead of replacing it, so the overshoot past the left edge carries over: -50
    // with a draw of 100 becomes 546.
    AddReal(Var(self, vrt::kVarX), Random(200) + 496);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // Between 0 and -32, at or above the top edge of the room.
    SetReal(Var(self, vrt::kVarY), -Random(32));
}

void Object761_Step(Self self, Self other) {
    // Frame 0 means untouched. The handler sets it to 1, so the release happens once.
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    if (!PlaceMeeting(self, other, X(self) - 4, Y(self), Object<44>().handle())) return;
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Play(Sound<13>());
    if (Self released = Made(self, X(self) - 4, Y(self), Object<7>()))
        SetInt(Var(released, vrt::kVarImageIndex), 15);
}

void Object763_Step(Self self, Self /*other*/) {
    if (Greater(Var(self, vrt::kVarImageIndex), Var(self, 452))) SubReal(Var(self, vrt::kVarImageIndex), 0.1);
    // Sees the result of the line above. At 0.05 with target 0 the frame goes to -0.05 and back to
    // 0.05, so it may rest a fraction of a step away from the target.
    if (Less(Var(self, vrt::kVarImageIndex), Var(self, 452))) AddReal(Var(self, vrt::kVarImageIndex), 0.1);
}

}  // namespace handlers
}  // namespace vgame
