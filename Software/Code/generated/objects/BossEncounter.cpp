// The boss enemy's step (object 183): a state machine in variable 63. It
// waits (0) for a clear line to the player with the doors made solid for the
// test, then swaps the player for its scripted variant, changes the music,
// writes a checkpoint and walks the player in (1); a dialogue runs (2); the
// fight (3) closes the doors and circles, winds up and charges through a
// 700-step cycle that ends in a throw of object 184 (4), which the boss
// fetches; a charge that reaches the player kills it (1000).
#include "vgame/Checkpoint.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Events.h"

namespace vgame {
namespace handlers {
// Runs the boss through its encounter from one step handler that tests the state numbers in rising
// order, so a state set by one stage is usually acted on by the next in the same step. Inside a
// state the boss's own sprite works as a second state: 366 and 376 skip the fight's movement code,
// and 375 marks a charge that can kill. Circling, charging and fetching share variables 291 and
// 263 as the point to head for, while variable 71 holds the angle around the player. Once no
// player is left, state 1000 matches none of the stages.
void Object183_Step(Self self, Self other);
}  // namespace handlers

namespace {

using controls::Play;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_point_direction;
using vrt::Builtin_point_distance;

constexpr int32_t kKeyPress = 9;
constexpr int32_t kState = 63;
// Counts down the fight in state 3. In state 4 the same variable is a flag: above 0 means the
// throw is still to be made.
constexpr int32_t kCycle = 61;

bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }
bool InState(Self self, int32_t state) { return EqInt(Var(self, kState), state); }

// Every player instance of object `from` is replaced by one of `to` at its
// place with its sprite, variable 72 := 1 and variable 58 := global 58; with
// `music`, every player instance visited (whatever its object) then stops
// the music and starts the encounter's track.
void SwapPlayers(Self boss, const ConstantRef& from, const ConstantRef& to, bool music) {
    // A replacement has object `to`, so it fails the `from` test and can't be swapped a second
    // time.
    WithObject(Object<44>(), boss, [&](Self h, Self) {
        if (Equal(Var(h, vrt::kVarObjectIndex), from)) {
            Self made = MakeInto42(h, X(h), Y(h), to);
            // The old player is destroyed even when no replacement was made; only the copying
            // depends on the new instance.
            if (made != nullptr) {
                Set(Var(made, vrt::kVarSpriteIndex), Var(h, vrt::kVarSpriteIndex));
                SetInt(Var(made, 72), 1);
                Set(Var(made, 58), Global(58));
            }
            Destroy(h);
        }
        if (!music) return;
        vrt::Builtin_StopMusic();
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track20.mp3"));
    });
}

// Doors of object 21: their solid flag saved into variable 56 and made 1,
// or put back from it.
void DoorsSolidForTheTest(Self boss, bool save) {
    // Saving overwrites variable 56, so two saves in a row would lose the real flag. Restoring
    // only reads it and may be repeated.
    WithObject(Object<21>(), boss, [save](Self door, Self) {
        if (save) {
            Set(Var(door, 56), Var(door, vrt::kVarSolid));
            SetInt(Var(door, vrt::kVarSolid), 1);
        } else {
            Set(Var(door, vrt::kVarSolid), Var(door, 56));
        }
    });
}

// Traces from the boss to the player in steps of 4 against objects 9 and 21. The doors' solid
// flags must already be forced on by the caller.
bool LineBlocked(Self self, Self other) {
    Tmp second = Share(Object<21>());
    Tmp first = Share(Object<9>());
    Tmp step = Int(4);
    Tmp ty = Real(PlayerY());
    Tmp tx = Real(PlayerX());
    Tmp y = Box(Var(self, vrt::kVarY));
    Tmp x = Box(Var(self, vrt::kVarX));
    Tmp blocked = CallScript(scripts::TraceLineForTwoObjects, self, other, x, y, tx, ty, step, first, second);
    return Truth(blocked);
}

// Moves the boss to state 1 and prepares the room before the checkpoint is written, so the write
// comes last and sees state 1, the swapped player and the restored doors.
void StartEncounter(Self self) {
    SetInt(Var(self, kState), 1);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
    SubInt(Var(self, vrt::kVarY), 4);
    SetInt(Var(self, vrt::kVarDirection), 90);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SwapPlayers(self, Object<0>(), Object<67>(), true);
    // Wait still has the doors forced solid here. Without this early restore the checkpoint would
    // be written with the test's flags instead of the real ones.
    DoorsSolidForTheTest(self, false);
    WriteCheckpointHoldingPlayer(self);
}

// The music fades below 0 while waiting (the built-in clamps the gain).
void Wait(Self self, Self other) {
    // The level drops by the same amount each step: starting from 1 it would pass 0 after 527
    // steps.
    SubReal(Var(self, 177), 0.0019);
    vrt::Builtin_SetMusicVolume(Var(self, 177).ToReal());
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<385>());
    SetInt(Var(self, vrt::kVarDirection), 0);
    AddReal(Var(self, vrt::kVarImageIndex), 0.25);
    // Doors block the sight even when open: they are solid for the test.
    DoorsSolidForTheTest(self, true);
    if (!LineBlocked(self, other)) StartEncounter(self);
    // Needed for the steps where the line is blocked. After StartEncounter it repeats the restore
    // from the same saved values, which changes nothing.
    DoorsSolidForTheTest(self, false);
}

// Moves the player down 2 pixels a step until y is 320 or more, then opens the dialogue. From y
// 300 that takes ten moving steps, and the next run starts the talk. A player already at 320 goes
// straight to it.
void WalkIn(Self self) {
    WithObject(Object<44>(), self, [](Self a, Self) {
        SetInt(Var(a, 85), 0);
        if (LtInt(Var(a, vrt::kVarY), 320)) {
            AddInt(Var(a, vrt::kVarY), 2);
            SetInt(Var(a, 121), 270);
            AddReal(Var(a, vrt::kVarImageIndex), 0.17);
            AddReal(Var(a, 99), 0.25);
            return;
        }
        // Switches to the boss so the script runs with the boss as self and the player as other,
        // and so state 2 lands on the boss rather than on the player.
        WithObject(Object<183>(), a, [](Self f, Self player) {
            Tmp speaker = Int(0);
            RunScript(scripts::ShowDialogueLocalized, f, player, speaker);
            SetInt(Var(f, kState), 2);
        });
    });
}

// Variable 280 at 1 shrinks the circling radius to 0 in Circle, and sprite 375 turns on the
// contact test in Object183_Step. Both are needed for a charge that homes in and kills.
void Charge(Self self) {
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
    SetInt(Var(self, 280), 1);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<375>());
}

// The cycle points of the fight; Exit at the throw.
Flow CyclePoints(Self self) {
    // The tests see the count after Fight has lowered it, so each point is met once per pass.
    ScriptValueInterface& t = Var(self, kCycle);
    // Each wind-up starts 15 counts before its charge. At 515 sprite 366 appears and Fight leaves
    // before Circle while it shows; at 500 the charge replaces it and movement resumes.
    if (EqInt(t, 815) || EqInt(t, 515) || EqInt(t, 315)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<366>());
        Play(Sound<36>());
    }
    if (EqInt(t, 800) || EqInt(t, 500) || EqInt(t, 300)) {
        Charge(self);
        Play(Choose(2) == 0 ? Sound<3>() : Sound<4>());
        SetInt(Var(self, 347), 120);
    }
    // The last wind-up, 15 counts ahead of the throw at 1.
    if (EqInt(t, 16)) Set(Var(self, vrt::kVarSpriteIndex), Sprite<366>());
    if (EqInt(t, 1)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<376>());
        Play(Sound<36>());
        // Starting at frame 1 with speed 0.35, the pose passes frame 2 after three advances
        // (2.05), which is when ThrowAndFetch releases the object.
        SetInt(Var(self, vrt::kVarImageIndex), 1);
        SetReal(Var(self, vrt::kVarImageSpeed), 0.35);
        SetInt(Var(self, 347), 0);
        SetInt(Var(self, kState), 4);
        // Any value above 0 would do: it tells ThrowAndFetch that the throw is pending.
        SetInt(Var(self, kCycle), 100);
        return Flow::Exit;
    }
    return Flow::Next;
}

// Circling at 70 pixels around the player, closing in to a charge; moved
// axis by axis where free, the circling reversed when stuck.
void Circle(Self self, Self other) {
    // Touching object 29 while showing sprite 367 switches to 368, which below cancels the charge
    // flag, fixes the pace at 6 and triples the turning.
    if (Shows(self, Sprite<367>()) && PlaceMeeting(self, other, X(self), Y(self), Object<29>().handle())) {
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<368>());
        SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    }
    if (Shows(self, Sprite<368>())) SetInt(Var(self, 280), 0);
    const double px = PlayerX(), py = PlayerY();
    // With variable 280 at 0 the target lies 70 pixels from the player at angle 71; at 1 the
    // radius is 0 and the target is the player's own position.
    const double r = 70 - Var(self, 280).ToReal() * 70;
    SetReal(Var(self, 291), px + Builtin_lengthdir_x(r, Var(self, 71).ToReal()));
    SetReal(Var(self, 263), py + Builtin_lengthdir_y(r, Var(self, 71).ToReal()));
    const double gx = Var(self, 291).ToReal(), gy = Var(self, 263).ToReal();
    SetReal(Var(self, 129), Builtin_point_distance(X(self), Y(self), gx, gy));
    if (EqInt(Var(self, 280), 0)) {
        // Coming within 32 pixels starts a charge outside the cycle points. The target was
        // computed above, so this step still steers at the circle and homing begins on the next.
        if (Builtin_point_distance(X(self), Y(self), px, py) < 32) {
            SetInt(Var(self, 347), 120);
            Charge(self);
        } else if (GtInt(Var(self, 347), 0)) {
            SubInt(Var(self, 347), 1);
        }
    }
    SetReal(Var(self, 43), Builtin_point_direction(X(self), Y(self), gx, gy));
    const double charging = Var(self, 280).ToReal();
    // The pace grows with the distance to the target up to a cap. Circling at 20 pixels from it
    // gives 2, capped at 3; charging at 5 pixels gives 3.5, capped at 4.
    SetReal(Var(self, 103), charging * 3 + Var(self, 129).ToReal() * 0.1);
    if (GtReal(Var(self, 103), 3 + charging)) SetReal(Var(self, 103), 3 + charging);
    if (Shows(self, Sprite<368>())) SetInt(Var(self, 103), 6);
    if (Shows(self, Sprite<367>())) AddReal(Var(self, vrt::kVarImageIndex), Var(self, 103).ToReal() * 0.1);
    // Direction faces the player while variable 43 holds the way actually moved. The charge's
    // contact test on the next step looks along this direction.
    SetReal(Var(self, vrt::kVarDirection), Builtin_point_direction(X(self), Y(self), px, py));
    // Keeps the position from before the move for the stuck test below.
    Set(Var(self, 139), Var(self, vrt::kVarX));
    Set(Var(self, 135), Var(self, vrt::kVarY));
    const double pace = Var(self, 103).ToReal(), heading = Var(self, 43).ToReal();
    const double dx = Builtin_lengthdir_x(pace, heading);
    // x is applied before y is tested, so a boss blocked on one axis can still slide along the
    // other.
    if (PlaceFree(self, other, X(self) + dx, Y(self))) AddReal(Var(self, vrt::kVarX), dx);
    const double dy = Builtin_lengthdir_y(pace, heading);
    if (PlaceFree(self, other, X(self), Y(self) + dy)) AddReal(Var(self, vrt::kVarY), dy);
    // Positions are compared after rounding, so a move too small to change the rounded pixel also
    // counts as stuck.
    if (vrt::Builtin_round(X(self)) == vrt::Builtin_round(Var(self, 139).ToReal()) &&
        vrt::Builtin_round(Y(self)) == vrt::Builtin_round(Var(self, 135).ToReal())) {
        // Reverses only when variable 405 has run out. It is refilled on every stuck step, so a
        // boss that stays stuck turns round once and can't flip back and forth each step.
        if (EqInt(Var(self, 405), 0)) Set(Var(self, 126), Negate(Var(self, 126)));
        SetInt(Var(self, 405), 20);
    }
    Add(Var(self, 71), Var(self, 126));
    if (Shows(self, Sprite<368>())) {
        // Twice the turn is added on top of the one above, so sprite 368 circles at three times
        // the rate, in whichever sense variable 126 has.
        Tmp twice = Box(TimesInt(Var(self, 126), 2));
        Add(Var(self, 71), twice);
    }
}

// Exit when the step finishes here (the throw, a wind-up, a throw pose).
Flow Fight(Self self, Self other) {
    // Repeated every step of the fight, so a door that was turned or made passable is shut again.
    for (const ConstantRef& doors : {Object<31>(), Object<21>()}) {
        WithObject(doors, self, [](Self door, Self) {
            SetInt(Var(door, vrt::kVarImageAngle), 0);
            SetInt(Var(door, vrt::kVarSolid), 1);
        });
    }
    // A count of 0 or less on entry starts a new pass at 700. A pass counting down from there
    // leaves for state 4 at 1.
    if (GtInt(Var(self, kCycle), 0)) SubInt(Var(self, kCycle), 1);
    else SetInt(Var(self, kCycle), 700);
    if (CyclePoints(self) == Flow::Exit) return Flow::Exit;
    if (Shows(self, Sprite<366>()) || Shows(self, Sprite<376>())) return Flow::Exit;
    Circle(self, other);
    return Flow::Next;
}

// Throws once, waits until object 184 has stopped and sprite 367 shows, then walks to it and picks
// it up or ends the boss, depending on the object's variable 366.
void ThrowAndFetch(Self self, Self other) {
    if (Shows(self, Sprite<376>()))
        SetReal(Var(self, vrt::kVarDirection), Builtin_point_direction(X(self), Y(self), PlayerX(), PlayerY()));
    if (GeInt(Var(self, vrt::kVarImageIndex), 2)) {
        if (GtInt(Var(self, kCycle), 0)) {
            Play(Sound<14>());
            const double d = Var(self, vrt::kVarDirection).ToReal();
            Self thrown = MakeInto42(self, X(self) + Builtin_lengthdir_x(16, d), Y(self) + Builtin_lengthdir_y(16, d),
                                     Object<184>());
            if (thrown != nullptr) {
                Set(Var(thrown, vrt::kVarDirection), Var(self, vrt::kVarDirection));
                SetInt(Var(thrown, vrt::kVarSpeed), 10);
            }
        }
        // Clears the pending flag, so later steps with the frame still at 2 or more don't throw
        // again.
        SetInt(Var(self, kCycle), 0);
    }
    {
        Tmp speed = Field(Object<184>(), vrt::kVarSpeed);
        if (!(Shows(self, Sprite<367>()) && EqInt(speed, 0))) return;
    }
    {
        Tmp pick = Field(Object<184>(), 366);
        Tmp tx = Field(Object<184>(), vrt::kVarX);
        Tmp ty = Field(Object<184>(), vrt::kVarY);
        if (EqInt(pick, 0)) {
            Tmp angle = Field(Object<184>(), vrt::kVarImageAngle);
            // Aims beside the object rather than at its origin. At image angle 0 the offset is 14
            // pixels along 135 degrees, about 9.9 left and 9.9 up.
            SetReal(Var(self, 291), tx->ToReal() + Builtin_lengthdir_x(14, angle->ToReal() + 135));
            SetReal(Var(self, 263), ty->ToReal() + Builtin_lengthdir_y(14, angle->ToReal() + 135));
        } else {
            Set(Var(self, 291), tx);
            Set(Var(self, 263), ty);
        }
    }
    const double gx = Var(self, 291).ToReal(), gy = Var(self, 263).ToReal();
    SetReal(Var(self, vrt::kVarDirection), Builtin_point_direction(X(self), Y(self), gx, gy));
    SetInt(Var(self, vrt::kVarSpeed), 3);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.3);
    // At speed 3 a step is shorter than the 10 pixel width of this zone, so walking straight at
    // the point can't jump over it.
    if (!(Builtin_point_distance(X(self), Y(self), gx, gy) < 5)) return;
    (void)other;
    WithObject(Object<184>(), self, [](Self c, Self boss) {
        if (EqInt(Var(c, 366), 0)) {
            // Lying free: the boss hands over to object 185 and every boss goes.
            Self left = MakeInto42(c, X(c), Y(c), Object<185>());
            if (left != nullptr) {
                Set(Var(left, vrt::kVarImageAngle), Var(c, vrt::kVarImageAngle));
                // Read while the boss still exists; the loop below destroys every object 183.
                Tmp mode = Field(Object<183>(), 88);
                Set(Var(left, 88), mode);
            }
            Destroy(c);
            WithObject(Object<183>(), c, [](Self each, Self) { Destroy(each); });
            return;
        }
        // Sets the circling angle to where the object lies as seen from the player, so Circle
        // resumes on the side where the boss now stands.
        SetReal(Var(c, 71), Builtin_point_direction(PlayerX(), PlayerY(), X(c), Y(c)));
        Tmp state = Field(Object<183>(), kState);
        SetInt(state, 3);
        Tmp cycle = Field(Object<183>(), kCycle);
        SetInt(cycle, 700);
        Destroy(c);
        (void)boss;
    });
}

}  // namespace

namespace handlers {

void Object183_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (!Exists(Object<44>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, kState), 1000);
    }
    if (EqInt(Global(19), 1)) RunScript(scripts::PerformEventOnBoundButton, self, other);
    // Rounding gives 2 for draws from 1.5 to 2.5, about one step in 120. Object 14 then appears
    // within 10 pixels of the boss on each axis.
    if (EqInt(Var(self, 88), 1) && vrt::Builtin_round(Random(120)) == 2) {
        const double dy = Random(20);
        const double dx = Random(20);
        CreateAt(X(self) - 10 + dx, Y(self) - 10 + dy, Object<14>());
    }
    // Whatever key global 18 names is passed on as a press of R, so the handler for R serves the
    // rebound key too.
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(18))))) {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
    }
    if (Shows(self, Sprite<375>())) {
        const double d = Var(self, vrt::kVarDirection).ToReal();
        // Tests 6 pixels ahead along the direction left by the previous step, before this step's
        // movement.
        if (PlaceMeeting(self, other, X(self) + Builtin_lengthdir_x(6, d), Y(self) + Builtin_lengthdir_y(6, d),
                         Object<44>().handle())) {
            // The boss's id is stored before the script runs, so it is already in place during the
            // defeat.
            Set(Global(42), Var(self, vrt::kVarId));
            RunScript(scripts::DefeatPlayer, self, other);
            SetInt(Var(self, kState), 1000);
            SetInt(Var(self, vrt::kVarSpeed), 0);
            return;
        }
    }
    // Lowered before Fight: a value of 20 set in one step reaches 0 twenty steps later, when
    // Circle may reverse again.
    if (GtInt(Var(self, 405), 0)) SubInt(Var(self, 405), 1);
    if (InState(self, 0)) Wait(self, other);
    if (InState(self, 1)) WalkIn(self);
    // Object 68 stands for the open dialogue. Once it is gone the ordinary player returns, and
    // angle 270 puts the first circling target 70 pixels below the player.
    if (InState(self, 2) && !Exists(Object<68>())) {
        SetInt(Var(self, kState), 3);
        SetInt(Var(self, 71), 270);
        SwapPlayers(self, Object<67>(), Object<0>(), false);
    }
    // The early return keeps ThrowAndFetch from running in the step that enters state 4.
    if (InState(self, 3) && Fight(self, other) == Flow::Exit) return;
    if (InState(self, 4)) ThrowAndFetch(self, other);
}

}  // namespace handlers
}  // namespace vgame
