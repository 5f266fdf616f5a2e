// Small step handlers beside player character object 589: the floor pick-up
// (581), the throwable item that kills what it overlaps (594), the swaying
// decor (602), the delayed surface stamp (641), the level exit that takes
// the character in and hands the level end to object 1 (633), and the
// finishing moves (609, 610, 611, 639): their hit effects, then the finish
// (ground effect, body, new player character pushed out of solids, self
// removed, the kill awarded).
#include "HitSprays.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Each handler runs once per game step on one instance and keeps its state in numbered instance
// variables and globals. Moves 609, 611 and 639 advance their own image_index up to a last frame
// and then call Finish, while 610 calls it once variable 101 is 11 at frame 0. Finish takes its
// numbers from a FinishRow and has to be the last act of a step, because it destroys the instance.
// Random draws for spawned effects are made even when a spawn gave null, so the random sequence
// does not depend on it. Object 633 keeps its progress in its sprite and in variable 67 of object
// 1.
void Object581_Step(Self self, Self other);
void Object594_Step(Self self, Self other);
void Object602_Step(Self self, Self other);
void Object609_Step(Self self, Self other);
void Object610_Step(Self self, Self other);
void Object611_Step(Self self, Self other);
void Object633_Step(Self self, Self other);
void Object639_Step(Self self, Self other);
void Object641_Step(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
double Angle(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }

// ---------------------------------------------------------- finishing moves

// A point `d` pixels ahead of the move along its image_angle, scattered by
// -1 + random(2) on each axis (y's draw first).
struct Point {
    double x, y;
};
// With self at (100, 50), angle 0, d 24, ry 0.5 and rx 1.5 the point is (124.5, 49.5). The draws
// sit in named locals because the braces would evaluate x before y and so swap them.
Point ScatteredAhead(Self self, double d) {
    const double ry = Random(2);
    const double rx = Random(2);
    return {X(self) + vrt::Builtin_lengthdir_x(d, Angle(self)) - 1 + rx,
            Y(self) + vrt::Builtin_lengthdir_y(d, Angle(self)) - 1 + ry};
}
Self MakeAt(Self self, const Point& p, const ConstantRef& object) { return MakeInto42(self, p.x, p.y, object); }

// The finish's numbers for one move.
struct FinishRow {
    double groundReach;
    bool character589;    // else object 0
    // Also true for 639, whose copy of variable 150 into 43 depends on the kind and not on this
    // flag.
    bool fullHandOver;    // variables 72 and 58 too (589) or the 639 hand-over
    int32_t cooldown;
    int32_t bonus;        // M of the award
    bool pushFirst;       // C, D, E before A, B (object 610)
};

void GroundEffect(Self self, const FinishRow& row) {
    const double gy = Y(self) + vrt::Builtin_lengthdir_y(row.groundReach, Angle(self));
    const double gx = X(self) + vrt::Builtin_lengthdir_x(row.groundReach, Angle(self));
    CreateAt(gx, gy, Object<16>());
}

// The body (object 12) with the move's sprite and frame.
void Body(Self self, int32_t kind) {
    Self body = MakeInto42(self, X(self), Y(self), Object<12>());
    // The angle, and for 639 the sprite compared below, are read from self, so the body has to be
    // made before Finish destroys it.
    Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    switch (kind) {
    case 609:
    case 610:
        Set(Var(body, vrt::kVarSpriteIndex), kind == 609 ? Sprite<1070>() : Sprite<1071>());
        SetInt(Var(body, vrt::kVarImageIndex), 11);
        break;
    case 611: {
        Set(Var(body, vrt::kVarSpriteIndex), Sprite<416>());
        // A draw below 2 is floored to frame 0 or 1. The other kinds use a fixed frame and draw
        // nothing.
        const int32_t frame = vrt::Builtin_floor(Random(2));
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        break;
    }
    default:
        Set(Var(body, vrt::kVarSpriteIndex),
            Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1449>()) ? Sprite<1450>() : Sprite<1103>());
        SetInt(Var(body, vrt::kVarImageYScale), 1);
        SetInt(Var(body, vrt::kVarImageIndex), 3);
        break;
    }
}

// C, D and E: the new player character, its cooldown, pushed to contact.
void NewCharacter(Self self, int32_t kind, const FinishRow& row) {
    Self c = MakeInto42(self, X(self), Y(self), row.character589 ? Object<589>() : Object<0>());
    if (c != nullptr) {
        if (kind == 639) {
            Set(Var(c, 43), Var(self, 150));
            Set(Var(c, vrt::kVarSpriteIndex), Sprite<1100>());
        } else {
            Set(Var(c, 49), Var(self, 49));
        }
        if (row.fullHandOver) {
            Set(Var(c, 72), Global(72));
            Set(Var(c, 58), Global(58));
        }
    }
    // The push runs backwards from the move, so angle 30 gives -150. Global 30 is written before
    // the null test and takes the new heading even when no character was made.
    SetReal(Global(30), Angle(self) - 180);
    if (c == nullptr) return;
    SetInt(Var(c, 13), row.cooldown);
    // Moves the character back until it touches a solid, 16 pixels at most. It was made at self's
    // own position and would otherwise stay where the move ended.
    MoveContactSolid(c, self, Global(30).ToReal(), 16);
}

void Finish(Self self, int32_t kind, const FinishRow& row) {
    if (row.pushFirst) NewCharacter(self, kind, row);
    GroundEffect(self, row);
    Body(self, kind);
    if (!row.pushFirst) NewCharacter(self, kind, row);
    // Comes after the pieces that read self's position, angle and sprite. The step handlers do
    // nothing more with self once Finish returns.
    Destroy(self);
    hits::AwardKill(self, 600, row.bonus, 600, 1517);
}

// These rows are filled by position, so swapping two fields of FinishRow that convert to each
// other would change the numbers without a compile error.
constexpr FinishRow kFinish609{24, true, true, 10, 400, false};
constexpr FinishRow kFinish610{11, true, true, 10, 400, true};
constexpr FinishRow kFinish611{24, true, false, 30, 400, false};
constexpr FinishRow kFinish639{24, false, true, 30, 500, false};

// The hit of a timed move, played once: 609's in full (sound 17, shake,
// splashes 24 ahead and particles), 611's splashes 18 ahead turned back.
void TimedHit(Self self, bool full) {
    // Variable 112 is the mark that 609 and 611 test before calling here. Without it the hit would
    // repeat on each later step up to the finish.
    SetInt(Var(self, 112), 1);
    SetInt(Var(self, 101), 1);
    SetInt(Var(self, 95), 3);
    PlaySound(Choose(2) == 0 ? Sound<7>() : Sound<8>());
    PlaySound(Sound<6>());
    if (full) {
        PlaySound(Sound<17>());
        SetInt(Global(70), 8);
        // The bound is drawn again before every spawn.
        for (int k = 0; k < Random(3) + 3; ++k) {
            // Three splashes are sure, since the bound is at least 3. At k 3 the draw must be
            // above 0, at k 4 above 1 and at k 5 above 2, and k 6 can never pass, so there are six
            // at most.
            const Point p = ScatteredAhead(self, 24);
            CreateAt(p.x, p.y, Object<32>());
        }
        for (int k = 0; k < 4; ++k) {
            Self piece = MakeAt(self, ScatteredAhead(self, 24), Object<13>());
            // Direction and speed are drawn before their null tests, which keeps later random
            // numbers the same whether or not the piece was made.
            const double direction = Random(360);
            if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), direction);
            const double speed = Random(3);
            if (piece == nullptr) continue;
            SetReal(Var(piece, vrt::kVarSpeed), speed);
            Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
        }
        return;
    }
    // The bound lies from 2 up to just under 4 and is drawn on each test, so at most four splashes
    // appear, and the failing test uses up a draw too.
    for (int k = 0; k < Random(2) + 2; ++k) {
        Self splash = MakeAt(self, ScatteredAhead(self, 18), Object<32>());
        const double turn = Random(20);
        // The splash is turned back by 90 to 110 degrees: at angle 90 with a turn of 5 it gets
        // -15.
        if (splash != nullptr) SetReal(Var(splash, vrt::kVarImageAngle), Angle(self) - 110 + turn);
    }
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ floor pick-up

void Object581_Step(Self self, Self other) {
    // Stopping comes first: with speed 0 the product below is 0 as well, so a blocked item also
    // stops spinning in the same step.
    if (!PlaceFree(self, other, X(self), Y(self))) SetInt(Var(self, vrt::kVarSpeed), 0);
    Tmp turn = Box(TimesInt(Box(Times(Var(self, 267), Var(self, vrt::kVarSpeed))), 3));
    Add(Var(self, vrt::kVarImageAngle), turn);
    if (Truth(Global(19))) RunScript(scripts::DropItemAndTakeObject581, self, other);
}

// --------------------------------------------------------- throwable item

void Object594_Step(Self self, Self other) {
    (void)other;
    // At 1 the item spins and slows: with variable 383 at -1 and speed 3 it turns by -30 degrees,
    // and friction takes 0.2 off the speed each step.
    if (EqInt(Var(self, 366), 1)) {
        Tmp spin = Box(TimesInt(Box(Times(Var(self, 383), Var(self, vrt::kVarSpeed))), 10));
        Add(Var(self, vrt::kVarImageAngle), spin);
        SetReal(Var(self, vrt::kVarFriction), 0.2);
    }
    if (!GtInt(Var(self, vrt::kVarSpeed), 0)) return;
    // The item's own sprite is its collision mask just for the tests below. Sprite 101 is put back
    // at the end, so a return placed between the two would leave the wrong mask.
    Set(Var(self, vrt::kVarMaskIndex), Var(self, vrt::kVarSpriteIndex));
    Set(Global(42), Var(self, vrt::kVarId));
    WithObject(Object<6>(), self, [](Self c, Self item) {
        // Objects 41 and 162 are visited as kinds of object 6. They get variable 87 set before the
        // overlap test, so at any distance, and skip the score script.
        if (Equal(Var(c, vrt::kVarObjectIndex), Object<41>()) || Equal(Var(c, vrt::kVarObjectIndex), Object<162>())) {
            SetInt(Var(c, 87), 1);
            return;
        }
        if (!PlaceMeeting(c, item, X(c), Y(c), GlobalHandle(42))) return;
        RunScript(scripts::AwardScoreAndSpawnEffectsA, c, item);
        PushMessage(1523);
        SetInt(Global(576), 240);
        // Global 583 is only raised here: with global 48 at 3 the peak is 24, so 20 becomes 24 and
        // 30 stays.
        Tmp peak = Box(PlusInt(Box(TimesInt(Global(48), 4)), 12));
        if (Less(Global(583), peak)) Set(Global(583), peak);
    });
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
}

// ----------------------------------------------------------- swaying decor

void Object602_Step(Self self, Self other) {
    if (PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<6>().handle()))
        return;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // Below 2.85 a step of 0.15 cannot pass 3, and the last branch snaps the rest: 2.5, 2.65, 2.8,
    // 2.95, 3. From above, 3.1 falls to 2.95 and then snaps, so the frame does not swing around 3.
    if (LtReal(frame, 2.85)) AddReal(frame, 0.15);
    else if (GtInt(frame, 3)) SubReal(frame, 0.15);
    else SetInt(frame, 3);
}

// ------------------------------------------------------ delayed stamp

void Object641_Step(Self self, Self other) {
    if (!EqInt(Global(72), 1)) return;
    AddInt(Var(self, 56), 1);
    // The equality lets the stamp run on a single step, the second counted one if variable 56
    // began at 0. Steps on which global 72 is not 1 are not counted.
    if (!EqInt(Var(self, 56), 2)) return;
    Tmp shadow = Int(0);
    Tmp surface = Share(GlobalHandle(111));
    RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, shadow);
}

// --------------------------------------------------------------- level exit

void Object633_Step(Self self, Self other) {
    if (EqInt(Global(69), 1)) {
        // Side 0 looks 8 pixels away at angle + 90 and side 1 at angle - 90. With angle 0 that is
        // 8 pixels above and 8 below.
        for (int side = 0; side < 2; ++side) {
            const double a = Angle(self) + (side == 0 ? 90 : -90);
            const double py = Y(self) + vrt::Builtin_lengthdir_y(8, a);
            const double px = X(self) + vrt::Builtin_lengthdir_x(8, a);
            if (!PlaceMeeting(self, other, px, py, Object<589>().handle())) continue;
            Tmp cx = Field(Object<589>(), vrt::kVarX);
            const double at = cx->ToReal();
            // Touching is not enough: for an exit at x 100 the character's x must lie strictly
            // between 94 and 106.
            if (!(X(self) - 6 < at && at < X(self) + 6)) continue;
            WithObject(Object<589>(), self, [](Self c, Self) { Destroy(c); });
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1081>());
            if (side == 1) SetInt(Var(self, vrt::kVarImageYScale), -1);
        }
    }
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1081>())) return;
    // From frame 0 this takes about 100 steps at 0.15 each, and the hand-over below waits until it
    // is done.
    if (LtInt(Var(self, vrt::kVarImageIndex), 15)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        return;
    }
    Tmp fading = Field(Object<1>(), 67);
    // Variable 67 of object 1 guards the hand-over. It is set to 1 further down, so the sound and
    // the scripts do not repeat while it stays non-zero.
    if (!EqInt(fading, 0)) return;
    PlaySound(Sound<57>());
    Tmp room = CallScript(scripts::ExitDestinationForCurrentRoom, self, other);
    Set(Field(Object<1>(), 78), room);
    SetInt(Field(Object<1>(), 168), 1);
    Tmp current = CurrentRoomShared();
    Tmp music = CallScript(scripts::GetMusicTrackFile, self, other, current);
    Set(Field(Object<1>(), 114), music);
    SetInt(Field(Object<1>(), 67), 1);
    SetInt(Field(Object<1>(), 151), 1);
}

// ---------------------------------------------------------- finishing moves

void Object609_Step(Self self, Self other) {
    (void)other;
    // If the frame starts at 0 and only this code advances it, it reaches 5.1 on step 34, where
    // the hit plays, and 8.1 on step 54. Step 55 then finishes.
    if (!LtInt(Var(self, vrt::kVarImageIndex), 8)) {
        Finish(self, 609, kFinish609);
        return;
    }
    AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    if (!GeInt(Var(self, vrt::kVarImageIndex), 5) || !EqInt(Var(self, 112), 0)) return;
    TimedHit(self, true);
}

void Object611_Step(Self self, Self other) {
    (void)other;
    if (!LtInt(Var(self, vrt::kVarImageIndex), 7)) {
        Finish(self, 611, kFinish611);
        return;
    }
    AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    if (!GeInt(Var(self, vrt::kVarImageIndex), 4) || !EqInt(Var(self, 112), 0)) return;
    TimedHit(self, false);
}

void Object639_Step(Self self, Self other) {
    (void)other;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (!LtInt(frame, 19)) {
        Finish(self, 639, kFinish639);
        return;
    }
    AddReal(frame, 0.2);
    if (!(GtInt(frame, 3) && LtInt(frame, 17))) return;
    // A draw below 5 rounds to 2 when it lies between 1.5 and 2.5, about one step in five. The
    // similar test further down draws below 3, which makes it about one in three.
    if (vrt::Builtin_round(Random(5)) == 2) {
        Self splash = MakeAt(self, ScatteredAhead(self, 24), Object<32>());
        const double turn = Random(40);
        if (splash != nullptr) SetReal(Var(splash, vrt::kVarImageAngle), Angle(self) - 70 + turn);
    }
    if (LtInt(frame, 4)) {
        Self piece = MakeAt(self, ScatteredAhead(self, 24), Object<13>());
        const double turn = Random(40);
        const double speed = Random(3);
        if (piece != nullptr) {
            // Pieces fly 70 to 110 degrees off the move's angle: at angle 90 with a turn of 10 the
            // direction is 10.
            SetReal(Var(piece, vrt::kVarDirection), Angle(self) - 70 - turn);
            SetReal(Var(piece, vrt::kVarSpeed), speed);
            Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
        }
    }
    if (vrt::Builtin_round(Random(3)) == 2) {
        Self drop = MakeAt(self, ScatteredAhead(self, 24), Object<15>());
        const double turn = Random(40);
        const double speed = Random(4);
        const double scale = Random(0.5) + 0.5;
        if (drop != nullptr) {
            SetReal(Var(drop, vrt::kVarDirection), Angle(self) - 70 - turn);
            SetReal(Var(drop, vrt::kVarSpeed), speed);
            SetReal(Var(drop, vrt::kVarImageXScale), scale);
            Set(Var(drop, vrt::kVarImageYScale), Var(drop, vrt::kVarImageXScale));
            Set(Var(drop, vrt::kVarImageAngle), Var(drop, vrt::kVarDirection));
        }
    }
}

void Object610_Step(Self self, Self other) {
    // Runs ahead of the finish test, so a change it makes to variable 101 counts in this same
    // step.
    if (EqInt(Global(19), 1)) RunScript(scripts::AdvanceFireStageOnTriggerC, self, other);
    if (EqInt(Var(self, 101), 11) && EqInt(Var(self, vrt::kVarImageIndex), 0)) Finish(self, 610, kFinish610);
}

}  // namespace handlers
}  // namespace vgame
