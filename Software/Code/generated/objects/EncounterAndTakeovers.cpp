// The scripted encounter (object 677) with its two conversations and the
// hand-over of the player character to object 67 and back; the three
// takeover animations that stand in for the player (678 timed bursts, 679
// camera, 680 presses) and bring it back with the points award; and the
// view leader of the scene character (object 698).
#include "SceneHelpers.h"
#include "StepProcedures.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object677_Step(Self self, Self other);
void Object678_Step(Self self, Self other);
void Object679_Step(Self self, Self other);
void Object680_Step(Self self, Self other);
void Object698_Step(Self self, Self other);

}  // namespace handlers

namespace {

using namespace scene;
using controls::Play;

// The state runs from 0 to 5 and is moved forward one value at a time; 3 is left in the same step
// it is reached.
constexpr int32_t kState = 63;

double Angle(Self s) { return VarReal(s, vrt::kVarImageAngle); }
// Needs an existing object 44: Object677_Step returns before its first use here when there is
// none.
double Field44(int32_t n) { return FieldOf(Object<44>(), n); }

// ------------------------------------------------------------ encounter

// At most 10 degrees a step towards object 44.
void TurnTowardsPlayer(Self self, Self other) { TurnTowards(self, other, Object<44>(), 10); }

// Cycles the frame through 12 to 15.25. From 12 it takes 26 additions of 0.125 to reach 15.25, and
// the next call sets 12 again, so a round is 27 calls. A frame below 12 first climbs into that
// range.
void LoopAnimation(Self self) {
    if (LtReal(Var(self, vrt::kVarImageIndex), 15.25))
        AddReal(Var(self, vrt::kVarImageIndex), 0.125);
    else
        SetInt(Var(self, vrt::kVarImageIndex), 12);
}

// A stand-in of the player (object 0 or 67) made at `from`: control off, its
// sprite and ammunition, mode 1.
Self HandOver(Self from, const ConstantRef& object) {
    // Call this before destroying `from`, since the sprite and variable 49 are read from it. The
    // result can be null, so callers test it before writing more fields.
    Self made = Made(from, X(from), Y(from), object);
    if (made == nullptr) return nullptr;
    SetInt(Var(made, 85), 0);
    Set(Var(made, vrt::kVarSpriteIndex), Var(from, vrt::kVarSpriteIndex));
    Set(Var(made, 49), Var(from, 49));
    return made;
}

// Object677_Step sets the countdown to 20 and runs this in the same step, so 20 steps count it
// down to 0 and the 21st starts the conversation. The turning goes on throughout.
void EncounterState1(Self self, Self other) {
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
    } else {
        Speak(self, other, 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1142>());
        SetInt(Var(self, kState), 2);
    }
    TurnTowardsPlayer(self, other);
    // This is reached on each step of the state, but the swap destroys object 0, so later steps
    // find nothing to replace unless a new one appears.
    WithObject(Object<0>(), self, [](Self o, Self caller) {
        Self made = HandOver(o, Object<67>());
        SetInt(Global(72), 1);
        if (made != nullptr) SetInt(Var(made, 72), 1);
        Destroy(o);
        // Object 1 is exchanged for object 69 while the player is held; EncounterState4 does the
        // reverse. The position is still read from o after its Destroy, so this relies on a
        // destroyed instance keeping its fields for the rest of the call.
        DestroyEvery(Object<1>(), o);
        Self marker = Made(o, X(o), Y(o), Object<69>());
        if (marker != nullptr) {
            SetInt(Var(marker, 104), 0);
            SetInt(Var(marker, 64), 180);
        }
        (void)caller;
    });
}

// While object 68 is up, the sprite animates by its own image speed. Afterwards the frame is
// advanced by hand, 120 additions of 0.125 from 0 to 15, and the step after that moves on to state
// 3.
void EncounterState2(Self self, Self other) {
    if (Exists(Object<68>())) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        return;
    }
    // An image speed above 0 marks the first step after the conversation. Clearing it keeps the
    // frame from being reset again and stops the automatic animation from adding to the manual
    // count.
    if (GtInt(Var(self, vrt::kVarImageSpeed), 0)) {
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1140>());
    }
    if (LtInt(Var(self, vrt::kVarImageIndex), 15))
        AddReal(Var(self, vrt::kVarImageIndex), 0.125);
    else
        SetInt(Var(self, kState), 3);
    // Direction 90 is up the screen, so x stays put and y drops by 0.5 a step. Counting from frame
    // 0, frames 0.125 to 5.875 qualify: 47 steps, or 23.5 pixels.
    if (LtInt(Var(self, vrt::kVarImageIndex), 6)) {
        AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(0.5, 90));
        AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(0.5, 90));
        TurnTowardsPlayer(self, other);
    }
}

void EncounterState4(Self self) {
    LoopAnimation(self);
    // The player stays held for as long as the second conversation is up; everything below runs
    // once, because the state becomes 5 at the end.
    if (Exists(Object<68>())) return;
    WithObject(Object<67>(), self, [](Self o, Self) {
        Self made = HandOver(o, Object<0>());
        if (made != nullptr) {
            SetInt(Var(made, 72), 1);
            Set(Var(made, 58), Global(58));
        }
        Destroy(o);
    });
    DestroyEvery(Object<69>(), self);
    // The position of view 0 is stored in variables 115 and 116 before object 1 is replaced and
    // written back afterwards, so a shift caused by the replacement does not remain.
    vrt::BuiltinGlobals& g = vrt::Builtins();
    {
        Tmp vx = View0(g.view_xview);
        Set(Var(self, 115), vx);
        Tmp vy = View0(g.view_yview);
        Set(Var(self, 116), vy);
    }
    DestroyEvery(Object<1>(), self);
    if (Self control = Made(self, X(self), Y(self), Object<1>())) {
        SetInt(Var(control, 104), 15);
        SetInt(Var(control, 64), 180);
    }
    Tmp vx = View0(g.view_xview);
    Set(vx, Var(self, 115));
    Tmp vy = View0(g.view_yview);
    Set(vy, Var(self, 116));
    SetInt(Var(self, kState), 5);
}

// The player reaching the point 14 pixels behind: every instance of object
// 44 goes (an armed one dropping its item), object 678 takes over.
void EncounterState5(Self self, Self other) {
    LoopAnimation(self);
    // The point lies opposite to the movement direction: with direction 270 (down), back is 90 and
    // the point is 14 pixels above. The player must come closer than 12 pixels to it.
    const double back = VarReal(self, vrt::kVarDirection) - 180;
    const double px = X(self) + vrt::Builtin_lengthdir_x(14, back);
    const double py = Y(self) + vrt::Builtin_lengthdir_y(14, back);
    if (!(vrt::Builtin_point_distance(px, py, Field44(vrt::kVarX), Field44(vrt::kVarY)) < 12)) return;
    WithObject(Object<44>(), self, [](Self p, Self) {
        // These two sprites are the empty-handed ones, so there is nothing to drop and variable 87
        // is set instead.
        if (Equal(Var(p, vrt::kVarSpriteIndex), Sprite<1>()) || Equal(Var(p, vrt::kVarSpriteIndex), Sprite<133>())) {
            SetInt(Var(p, 87), 1);
        } else {
            const double facing = Field44(43);
            const double iy = Field44(vrt::kVarY) + vrt::Builtin_lengthdir_y(8, facing + 90);
            const double ix = Field44(vrt::kVarX) + vrt::Builtin_lengthdir_x(8, facing + 90);
            Self item = Made(p, ix, iy, Object<29>());
            Tmp sprite = Box(Var(p, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, p, nullptr, sprite);
            // Random numbers are drawn outside the null tests, so the sequence stays the same
            // whether or not the item was made. With variable 43 at 0, the item heads between 70
            // and 110 degrees, about the same side on which it was placed.
            const double turn = Random(40);
            if (item != nullptr) {
                Set(Var(item, vrt::kVarImageIndex), code);
                SetReal(Var(item, vrt::kVarDirection), VarReal(p, 43) + 70 + turn);
            }
            const double speed = Random(2) + 1;
            if (item != nullptr) {
                SetReal(Var(item, vrt::kVarSpeed), speed);
                SetInt(Var(item, 49), 0);
            }
        }
        Destroy(p);
    });
    // The takeover is turned half round from this object's angle, and this object then goes, which
    // ends the state machine.
    if (Self takeover = Made(self, X(self), Y(self), Object<678>()))
        SetReal(Var(takeover, vrt::kVarImageAngle), Angle(self) - 180);
    Destroy(self);
    (void)other;
}

// ------------------------------------------------------------- takeovers

// The muzzle point 21 ahead; a particle within a pixel of it (y drawn first).
void MuzzleParticle(Self self, const ConstantRef& object, bool kept) {
    const double mx = X(self) + vrt::Builtin_lengthdir_x(21, Angle(self));
    const double my = Y(self) + vrt::Builtin_lengthdir_y(21, Angle(self));
    const double py = my - 1 + Random(2);
    const double px = mx - 1 + Random(2);
    // A particle that is not kept is left as its creation sets it up. A kept one gets a random
    // direction, a speed from 0 to 3 and an image angle equal to its direction.
    if (!kept) {
        Tmp made = CreateAt(px, py, object);
        return;
    }
    Self piece = Made(self, px, py, object);
    const double direction = Random(360);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), direction);
    // Drawn before the null return, so a failed creation uses up as many random numbers as a
    // successful one.
    const double speed = Random(3);
    if (piece == nullptr) return;
    SetReal(Var(piece, vrt::kVarSpeed), speed);
    Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
}

void ParticleBurst(Self self, int smoke, int sparks, bool withRemoval) {
    SetInt(Var(self, 112), 1);
    // The cooldown stops one frame number from firing twice. At 0.15 a step the rounded frame
    // holds for at most 7 steps, fewer than 10, while the closest firing frames are 5 apart, about
    // 33 steps, so the next one finds it expired.
    SetInt(Var(self, 61), 10);
    SetInt(Var(self, 101), 1);
    SetInt(Var(self, 95), 3);
    SetInt(Global(70), 5);
    Play(Sound<6>());
    Play(Sound<17>());
    // Global 69 works as a latch: object 182 is made while it is 0, and later calls skip it until
    // something sets the global back.
    if (withRemoval && EqInt(Global(69), 0)) {
        Tmp made = CreateAt(X(self), Y(self), Object<182>());
        SetInt(Global(69), 1);
    }
    for (int k = 0; k < smoke; ++k) MuzzleParticle(self, Object<32>(), false);
    for (int k = 0; k < sparks; ++k) MuzzleParticle(self, Object<13>(), true);
}

void FrameEightThrow(Self self) {
    // The part starts 34 pixels out, 8 degrees clockwise of the body's angle, and leaves to its
    // right: with the body at 90, the direction falls between 20 and -20. Its speed is 1 to 2.
    const double aim = Angle(self) - 8;
    Self part = Made(self, X(self) + vrt::Builtin_lengthdir_x(34, aim), Y(self) + vrt::Builtin_lengthdir_y(34, aim),
                     Object<591>(), 212);
    if (part != nullptr) Set(Var(part, vrt::kVarSpriteIndex), Sprite<1448>());
    const double turn = Random(40);
    if (part != nullptr) SetReal(Var(part, vrt::kVarDirection), Angle(self) - 70 - turn);
    const double speed = Random(1) + 1;
    if (part != nullptr) SetReal(Var(part, vrt::kVarSpeed), speed);
}

bool OneOf(int32_t r, std::initializer_list<int32_t> frames) {
    for (int32_t f : frames)
        if (r == f) return true;
    return false;
}

// The frame tests of the timed-burst takeover, each only while the cooldown
// (variable 61) is 0.
void TimedBursts(Self self) {
    // Rounding lets a fractional frame match a whole number that steps of 0.15 might never hit
    // exactly. The frame lists do not overlap, so at most one action runs per step.
    const int32_t r = vrt::Builtin_round(VarReal(self, vrt::kVarImageIndex));
    auto ready = [&] { return EqInt(Var(self, 61), 0); };
    if (OneOf(r, {3, 8, 13, 18, 23}) && ready()) {
        SetInt(Var(self, 61), 10);
        Play(Choose(2) == 0 ? Sound<12>() : Sound<17>());
        if (r == 8) FrameEightThrow(self);
    }
    if (OneOf(r, {28, 33, 38}) && ready()) ParticleBurst(self, 2, 4, false);
    if (OneOf(r, {46, 53, 60}) && ready()) ParticleBurst(self, 4, 6, false);
    if (r == 72 && ready()) ParticleBurst(self, 8, 12, true);
}

// Used for a player made by a takeover, which has no earlier instance to copy these two values
// from; they survive the change in the globals.
void PassMask(Self player) {
    Set(Var(player, 72), Global(72));
    Set(Var(player, 58), Global(58));
}

}  // namespace

namespace handlers {

void Object677_Step(Self self, Self other) {
    DestroyEvery(Object<174>(), self);
    // Once none of these three kinds is left, objects 31 and 173 stop being solid. This is applied
    // again on each step, so instances made later are covered too.
    if (Number(Object<6>()) + Number(Object<22>()) + Number(Object<160>()) == 0) {
        WithObject(Object<31>(), self, [](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), 0); });
        WithObject(Object<173>(), self, [](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), 0); });
    }
    // Must stay ahead of the state tests, which read fields of object 44.
    if (!Exists(Object<44>())) return;
    // The bounds are exclusive: a player at x 500, y 95 starts the encounter, one at x 424 or y 96
    // does not.
    if (EqInt(Var(self, kState), 0) && Field44(vrt::kVarY) < 96 && Field44(vrt::kVarX) > 424 &&
        Field44(vrt::kVarX) < 608) {
        SetInt(Var(self, kState), 1);
        SetInt(Var(self, 61), 20);
    }
    // The tests run in ascending order and read the state afresh, so a state set by one block is
    // handled by the next in the same step.
    if (EqInt(Var(self, kState), 1)) EncounterState1(self, other);
    if (EqInt(Var(self, kState), 2)) EncounterState2(self, other);
    if (EqInt(Var(self, kState), 3)) {
        LoopAnimation(self);
        // The conversation has to be started before state 4 is entered, because EncounterState4
        // takes the absence of object 68 as its end.
        Speak(self, other, 1);
        SetInt(Var(self, kState), 4);
    }
    if (EqInt(Var(self, kState), 4)) EncounterState4(self);
    if (EqInt(Var(self, kState), 5)) EncounterState5(self, other);
}

void Object678_Step(Self self, Self /*other*/) {
    // From frame 0 this lasts 547 steps. The cooldown is lowered before the frame tests, so a
    // value of 1 already allows firing in this step.
    if (LtInt(Var(self, vrt::kVarImageIndex), 82)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        if (GtInt(Var(self, 61), 0)) SubInt(Var(self, 61), 1);
        TimedBursts(self);
        return;
    }
    Tmp ember = CreateAt(X(self) + vrt::Builtin_lengthdir_x(24, Angle(self)),
                         Y(self) + vrt::Builtin_lengthdir_y(24, Angle(self)), Object<16>());
    if (Self remains = Made(self, X(self), Y(self), Object<12>())) {
        Set(Var(remains, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Set(Var(remains, vrt::kVarSpriteIndex), Sprite<1151>());
    }
    if (Self player = Made(self, X(self), Y(self), Object<0>())) {
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<1>());
        PassMask(player);
        SetInt(Var(player, 13), 30);
    }
    Destroy(self);
    // Self is passed after its Destroy, so it must still be a valid instance here; Object680_Step
    // relies on the same.
    steps::AwardPoints(self, steps::kTakeoverAward);
}

void Object679_Step(Self self, Self other) {
    // From frame 0, 41 additions of 0.25 reach 10.25 and the following step does the hand-back.
    // The code after this branch runs in both cases, even in the step that destroys self.
    if (LtReal(Var(self, vrt::kVarImageIndex), 10.25)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
    } else {
        SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(7, Angle(self)));
        SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(7, Angle(self)));
        steps::AwardPoints(self, steps::kCameraTakeoverAward);
        Made(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
        if (Self remains = Made(self, X(self), Y(self), Object<12>())) {
            Set(Var(remains, vrt::kVarSpriteIndex), Sprite<1153>());
            Set(Var(remains, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
            // The vertical scale picks the side: at angle 0, a scale of 1 gives 12 degrees and a
            // mirrored scale of -1 gives -12, so the smoke follows a flipped sprite.
            SetReal(Var(remains, 43), Angle(remains) + VarReal(remains, vrt::kVarImageYScale) * 12);
            const double along = VarReal(remains, 43);
            Self smoke = Made(remains, X(remains) + vrt::Builtin_lengthdir_x(19, along),
                              Y(remains) + vrt::Builtin_lengthdir_y(19, along), Object<32>());
            const double turn = Random(360);
            if (smoke != nullptr) SetReal(Var(smoke, vrt::kVarImageAngle), turn);
        }
        SetReal(Global(30), Angle(self) - 180);
        Self player = EqInt(Global(175), 1) ? Made(self, X(self), Y(self), Object<43>())
                                            : Made(self, X(self), Y(self), Object<0>());
        if (player != nullptr) {
            SetInt(Var(player, 13), 10);
            // The sprite from global 194 is in place just for the script call that receives it;
            // sprite 1128 replaces it right after, so this order matters.
            if (EqInt(Global(58), 11)) {
                Set(Var(player, vrt::kVarSpriteIndex), Global(194));
                Tmp sprite = Box(Var(player, vrt::kVarSpriteIndex));
                Tmp set = CallScript(scripts::SetVar49ForConstant, player, self, sprite);
            }
            Set(Var(player, vrt::kVarSpriteIndex), Sprite<1128>());
        }
        Destroy(self);
    }
    // Variable 112 makes this a single burst, at the first step with a frame of 9 or more. Globals
    // 31 and 32 are reused for its centre, 8 pixels ahead.
    if (EqInt(Var(self, 112), 0) && GeInt(Var(self, vrt::kVarImageIndex), 9)) {
        Play(Sound<6>());
        SetInt(Var(self, 112), 1);
        SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(8, Angle(self)));
        SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(8, Angle(self)));
        for (int k = 0; k < 8; ++k) {
            // Variable 43 holds the angle for both place and direction, so each spark starts 5
            // pixels from the centre and flies straight outwards at a speed of 2 to 3.
            SetReal(Var(self, 43), Random(360));
            const double along = VarReal(self, 43);
            Self spark = Made(self, Global(31).ToReal() + vrt::Builtin_lengthdir_x(5, along),
                              Global(32).ToReal() + vrt::Builtin_lengthdir_y(5, along), Object<13>());
            if (spark != nullptr) Set(Var(spark, vrt::kVarDirection), Var(self, 43));
            const double speed = Random(1) + 2;
            if (spark == nullptr) continue;
            SetReal(Var(spark, vrt::kVarSpeed), speed);
            SetReal(Var(spark, vrt::kVarFriction), 0.1);
        }
    }
    steps::FollowView0(self, steps::kFollowTowardsCentre);
    (void)other;
}

void Object680_Step(Self self, Self /*other*/) {
    // Nothing happens until variable 101 is 11 and the frame is back at 0; self is then destroyed,
    // so the hand-back happens once.
    if (!(EqInt(Var(self, 101), 11) && EqInt(Var(self, vrt::kVarImageIndex), 0))) return;
    Self player = Made(self, X(self), Y(self), Object<0>());
    if (player != nullptr) Set(Var(player, vrt::kVarSpriteIndex), Sprite<1128>());
    SetReal(Global(30), Angle(self) - 180);
    if (player != nullptr) {
        SetInt(Var(player, 13), 10);
        // Pushes the player up to 16 pixels backwards, stopping at a solid, so the returned player
        // does not end up inside a wall behind.
        MoveContactSolid(player, self, Global(30).ToReal(), 16);
        PassMask(player);
    }
    Made(self, X(self) + vrt::Builtin_lengthdir_x(11, Angle(self)), Y(self) + vrt::Builtin_lengthdir_y(11, Angle(self)),
         Object<16>());
    if (Self remains = Made(self, X(self), Y(self), Object<12>())) {
        // Sprite 422 is kept for the remains if variable 241 holds it; any other value gives 648.
        // Both are shown at frame 11.
        if (Equal(Var(self, 241), Sprite<422>()))
            Set(Var(remains, vrt::kVarSpriteIndex), Sprite<422>());
        else
            Set(Var(remains, vrt::kVarSpriteIndex), Sprite<648>());
        SetInt(Var(remains, vrt::kVarImageIndex), 11);
        Set(Var(remains, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    Destroy(self);
    steps::AwardPoints(self, steps::kTakeoverAward);
}

void Object698_Step(Self self, Self /*other*/) {
    // The view follows object 655, not self, and stays where it is while object 68 is up. With no
    // object 655 nothing happens.
    WithObject(Object<655>(), self, [](Self p, Self) {
        if (Exists(Object<68>())) return;
        steps::FollowView0(p, steps::kFollowAtOffset0);
    });
}

}  // namespace handlers
}  // namespace vgame
