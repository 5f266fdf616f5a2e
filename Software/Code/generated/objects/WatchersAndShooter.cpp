// Step handlers of the creatures that watch for the target (the first
// instance of object 44): the waking watchers (457, 458 and 469 with its
// burning), the rebounding patrol shooter (465) with its dropped thing and
// volleys, and the dormant characters that wake on sight (525, 526).
#include "StepKit.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object457_Step(Self self, Self other);
void Object458_Step(Self self, Self other);
void Object469_Step(Self self, Self other);
void Object465_Step(Self self, Self other);
void Object525_Step(Self self, Self other);
void Object526_Step(Self self, Self other);

}  // namespace handlers

namespace {

using steps::Target;

// ------------------------------------------------------------- the watchers

// A watcher's poses: it rests in `first`, wakes into `awake` (frames up to
// 4) and plays its final poses out up to their limit.
struct Poses {
    ConstantRef first, awake;
    ConstantRef finals[2];
    // Only this many entries of `finals` are read; a watcher with one final pose repeats it to
    // fill the array.
    int finalCount;
    int32_t finalLimit;
};

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// At 0.2 a step a frame lasts five steps, so going from 0 to 4 takes about 20; from then on the
// frame holds.
void AdvanceBelow(Self self, int32_t limit) {
    if (LtInt(Var(self, vrt::kVarImageIndex), limit)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}

// The watchers' shared steps; false when the step ends before the wake.
bool Watch(Self self, Self other, const Poses& p) {
    // Final poses come before the target check, so they play out even when no target exists.
    // Returning false also keeps the caller from acting on a finished watcher.
    for (int k = 0; k < p.finalCount; ++k) {
        if (!Shows(self, p.finals[k])) continue;
        AdvanceBelow(self, p.finalLimit);
        // Frames are stepped by hand here, so the automatic animation is held at 0 to keep it from
        // adding to them.
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        return false;
    }
    if (!Exists(Object<44>())) return false;
    // The new pose starts at frame 0 and is already advanced by the test below in this same step.
    if (Shows(self, p.first) && steps::LookAtTarget(self, other, 56)) {
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Set(Var(self, vrt::kVarSpriteIndex), p.awake);
    }
    if (Shows(self, p.awake)) AdvanceBelow(self, 4);
    // True does not mean awake: a watcher still resting in its first pose gets here too.
    return true;
}

// A spray piece made at (x + dx, y + dy) into created_instance, turned and
// moving away from the point 4 pixels left of the burning instance.
Self SprayPiece(Self self, const ConstantRef& object, double scale, double scaleSpread) {
    // The two offsets are drawn in separate statements, y before x, to fix the order in which
    // random numbers are used. They place the piece 7 to 1 pixels left of the instance and within
    // 3 pixels above or below it.
    const double dy = Random(6);
    const double dx = Random(6);
    Self piece = MakeInto42(self, X(self) - 7 + dx, Y(self) - 3 + dy, object);
    SetReal(Var(piece, vrt::kVarImageXScale), scale - Random(scaleSpread));
    // Copying the x scale, instead of drawing again, keeps the piece in proportion; a scale of 1
    // with a spread of 0.2 gives 0.8 to 1 on both axes.
    Set(Var(piece, vrt::kVarImageYScale), Var(piece, vrt::kVarImageXScale));
    SetReal(Var(piece, vrt::kVarImageAngle), vrt::Builtin_point_direction(X(self) - 4, Y(self), X(piece), Y(piece)));
    Set(Var(piece, vrt::kVarDirection), Var(piece, vrt::kVarImageAngle));
    return piece;
}

// The one-time burst when the watcher burns: a flame, ten ash pieces, fifteen spray pieces, two
// sounds and an achievement, then the burnt pose.
void Burn(Self self, Self other) {
    if (Self flame = MakeInto42(self, X(self) - 4, Y(self), Object<62>())) {
        Set(Var(flame, vrt::kVarSpriteIndex), Sprite<1385>());
        SetInt(Var(flame, vrt::kVarDirection), 0);
        SetInt(Var(flame, vrt::kVarSpeed), 2);
    }
    for (int k = 0; k < 10; ++k) {
        Self ash = MakeInto42(self, X(self) - 3, Y(self), Object<32>());
        // Drawn outside the null test, so the random sequence stays the same whether or not the
        // piece was created.
        const double direction = Random(360);
        if (ash != nullptr) SetReal(Var(ash, vrt::kVarDirection), direction);
        const double angle = Random(360);
        if (ash != nullptr) SetReal(Var(ash, vrt::kVarImageAngle), angle);
    }
    for (int k = 0; k < 10; ++k) {
        Self piece = SprayPiece(self, Object<15>(), 1, 0.2);
        const double speed = Random(5) + 1;
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed);
    }
    for (int k = 0; k < 5; ++k) {
        Self piece = SprayPiece(self, Object<13>(), 1.2, 0.2);
        const double speed = Random(1) + 2;
        if (piece == nullptr) continue;
        SetReal(Var(piece, vrt::kVarSpeed), speed);
        // Friction takes 0.15 off the speed each step, so a piece starting at 3 comes to rest
        // after 20 steps.
        SetReal(Var(piece, vrt::kVarFriction), 0.15);
    }
    steps::PlaySound(Sound<6>());
    steps::PlaySound(Sound<7>());
    {
        Tmp key = Text(U"ACH_SMELL_SOMETHING_BURNING");
        Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
    }
    // This is one of object 469's final poses, so from the next step Watch returns false and the
    // burst cannot repeat.
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<858>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
}

// ------------------------------------------------------ the patrol shooter

// The rebound tests with the blockers and every instance of object 21 solid.
void Rebound(Self self, Self other) {
    steps::WithBlockersSolid(self, other, [&] {
        WithObject(Object<21>(), self, [](Self s, Self) {
            // Variable 56 of each instance keeps its own solid flag until the restore at the end;
            // whatever it held before is overwritten.
            Set(Var(s, 56), Var(s, vrt::kVarSolid));
            SetInt(Var(s, vrt::kVarSolid), 1);
        });
        {
            // Looks four steps ahead on one axis: a horizontal speed of 3 tests the place 12
            // pixels on. Testing the axes separately means a wall at the side turns back only the
            // horizontal motion.
            Tmp ahead = Box(TimesInt(Var(self, vrt::kVarHSpeed), 4));
            if (!PlaceFree(self, other, X(self) + ahead->ToReal(), Y(self))) steps::Reverse(self, vrt::kVarHSpeed);
        }
        {
            Tmp ahead = Box(TimesInt(Var(self, vrt::kVarVSpeed), 4));
            if (!PlaceFree(self, other, X(self), Y(self) + ahead->ToReal())) steps::Reverse(self, vrt::kVarVSpeed);
        }
        WithObject(Object<21>(), self, [](Self s, Self) { Set(Var(s, vrt::kVarSolid), Var(s, 56)); });
    });
}

// Fires one shot and uses up one of the count in variable 49. The shot starts 24 pixels out along
// the shooter's direction.
void Volley(Self self) {
    SubInt(Var(self, 49), 1);
    const double aim = Var(self, vrt::kVarDirection).ToReal();
    Self shot = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(24, aim), Y(self) + vrt::Builtin_lengthdir_y(24, aim),
                           Object<25>());
    const double r = Random(10);
    if (shot != nullptr) {
        // Five degrees off, then up to ten added, spreads shots evenly around the aim: direction
        // 90 gives 85 to 95.
        Tmp heading = Box(PlusReal(Box(MinusInt(Var(self, vrt::kVarDirection), 5)), r));
        Set(Var(shot, vrt::kVarDirection), heading);
        SetInt(Var(shot, vrt::kVarSpeed), 12);
        Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
    }
    // Alert counts this down over the next two steps and fires on the one after, so shots come
    // every third step.
    SetInt(Var(self, 13), 2);
    WithObject(Object<1>(), self, [](Self level, Self) { SetInt(Var(level, 437), 1); });
}

// The shooter stands still in this pose even when the look test fails. A failed test also leaves
// the delay in variable 13 where it was, as the countdown comes after it.
void Alert(Self self, Self other) {
    SetInt(Var(self, vrt::kVarSpeed), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (!steps::LookAtTarget(self, other, 108)) return;
    {
        // The turn comes before the shot, so a shot fired in this step already uses the new
        // direction.
        Tmp step = Int(10);
        Tmp towards = Real(vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
        Tmp heading = Box(Var(self, vrt::kVarDirection));
        Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, heading, towards, step);
        Set(Var(self, vrt::kVarDirection), turned);
    }
    // Variable 49 is not refilled here; once it reaches 0 the shooter goes on turning but no
    // longer fires.
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    else if (GtInt(Var(self, 49), 0)) Volley(self);
}

void Drop(Self self, const ConstantRef& thing) {
    // Sprite 810 is the pose Object465_Step tests for, so this switch ends the patrol and makes
    // the drop happen only once.
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<810>());
    // The thing leaves 65 degrees clockwise of the shooter's direction, starting 7 pixels out:
    // direction 90 sends it along 25.
    const double heading = Var(self, vrt::kVarDirection).ToReal() - 65;
    Self dropped = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(7, heading),
                              Y(self) + vrt::Builtin_lengthdir_y(7, heading), thing);
    if (dropped != nullptr) {
        Tmp direction = Box(MinusInt(Var(self, vrt::kVarDirection), 65));
        Set(Var(dropped, vrt::kVarDirection), direction);
        SetInt(Var(dropped, vrt::kVarSpeed), 2);
        SetReal(Var(dropped, vrt::kVarFriction), 0.1);
        Set(Var(dropped, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    steps::PlaySound(Sound<9>());
}

// ------------------------------------------------------ the dormant pair

// One dormant character: its sight-test interval and wake action.
struct Dormant {
    int32_t reload;
    void (*wake)(Self self, Self other);
};

void Wake525(Self self, Self) {
    // Only the sleeping pose can wake, so a second call in the same step, by sight and then by
    // variable 79, changes nothing.
    if (!Shows(self, Sprite<874>())) return;
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<299>());
}

// Waking replaces this instance with an object 6 at the same place, which takes over variables 49,
// 92 and 106.
void Wake526(Self self, Self) {
    Self actor = MakeInto42(self, X(self), Y(self), Object<6>());
    if (actor != nullptr) {
        SetInt(Var(actor, 51), 1);
        SetInt(Var(actor, 97), 15);
        for (int32_t slot : {49, 92, 106}) Set(Var(actor, slot), Var(self, slot));
    }
    // If global 20 refers to this instance, it is passed on to the new one, which MakeInto42 left
    // in variable 42, before this one is destroyed.
    if (Equal(Global(20), Var(self, vrt::kVarId))) Set(Global(20), Var(self, 42));
    Destroy(self);
}

// Reads the target's position directly, so callers first check that object 44 exists. The distance
// test comes first and spares the line trace for targets 220 pixels away or more.
bool InClearSight(Self self, Self other) {
    const double px = Target(vrt::kVarX), py = Target(vrt::kVarY);
    if (!(vrt::Builtin_point_distance(X(self), Y(self), px, py) < 220)) return false;
    Tmp c = Share(Object<39>().handle());
    Tmp b = Share(Object<21>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(3);
    Tmp y1 = Field(Object<44>(), vrt::kVarY);
    Tmp x1 = Field(Object<44>(), vrt::kVarX);
    Tmp y0 = Box(Var(self, vrt::kVarY));
    Tmp x0 = Box(Var(self, vrt::kVarX));
    Tmp blocked = CallScript(scripts::TraceLineForObjects, self, other, x0, y0, x1, y1, step, a, b, c);
    // Sight is clear when the trace reports 0 for objects 9, 21 and 39.
    return EqInt(blocked, 0);
}

void WatchDormant(Self self, Self other, const Dormant& d) {
    // Sight is tested when the countdown has run out: a reload of 30 counts down for 30 steps and
    // tests on the 31st.
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
    } else {
        if (InClearSight(self, other)) d.wake(self, other);
        SetInt(Var(self, 13), d.reload);
    }
    // Tested on every step, whatever the countdown or line of sight, so setting variable 79 to 1
    // wakes the character directly.
    if (EqInt(Var(self, 79), 1)) d.wake(self, other);
}

}  // namespace

namespace handlers {

void Object457_Step(Self self, Self other) {
    if (self != nullptr) Watch(self, other, {Sprite<795>(), Sprite<796>(), {Sprite<797>(), Sprite<797>()}, 1, 9});
}
void Object458_Step(Self self, Self other) {
    if (self != nullptr) Watch(self, other, {Sprite<798>(), Sprite<799>(), {Sprite<800>(), Sprite<800>()}, 1, 4});
}
void Object469_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (!Watch(self, other, {Sprite<816>(), Sprite<817>(), {Sprite<818>(), Sprite<858>()}, 2, 4})) return;
    // Watch returned true, so object 44 exists and its sprite can be read.
    Tmp targetSprite = Field(Object<44>(), vrt::kVarSpriteIndex);
    // Contact is tested with the watcher shifted 4 pixels right, so a target just beside it on
    // that side counts as touching.
    if (Equal(targetSprite, Sprite<321>()) && PlaceMeeting(self, other, X(self) + 4, Y(self), Object<44>().handle()))
        Burn(self, other);
}

void Object465_Step(Self self, Self other) {
    if (self == nullptr) return;
    // Runs before the target check, so the patrol keeps rebounding when there is no target.
    Rebound(self, other);
    if (!Exists(Object<44>())) return;
    if (Shows(self, Sprite<810>())) {
        Alert(self, other);
        return;
    }
    if (GtInt(Var(self, 97), 0)) {
        SubInt(Var(self, 97), 1);
        return;
    }
    // Set before the look test, so a failed look also waits 30 steps before the next try.
    SetInt(Var(self, 97), 30);
    if (!steps::LookAtTarget(self, other, 108)) return;
    // The pose tells which thing is dropped. Drop changes the sprite to 810, so the second test
    // cannot also hold after the first.
    if (Shows(self, Sprite<808>())) Drop(self, Object<466>());
    if (Shows(self, Sprite<809>())) Drop(self, Object<467>());
}

void Object525_Step(Self self, Self other) {
    if (self == nullptr || !Exists(Object<44>())) return;
    // Sprite 299 is the woken pose, after which this step has nothing left to do.
    if (Shows(self, Sprite<299>())) return;
    WatchDormant(self, other, {30, Wake525});
}
void Object526_Step(Self self, Self other) {
    if (self == nullptr || !Exists(Object<44>())) return;
    WatchDormant(self, other, {15, Wake526});
}

}  // namespace handlers
}  // namespace vgame
