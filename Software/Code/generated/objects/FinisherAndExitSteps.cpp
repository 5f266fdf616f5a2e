// The steps that end a fight or a room: the two finisher animations (112 and
// 169) that stand in for the player, score the kill and give the player back;
// the level-exit car (95) that draws the player in and asks object 1 for the
// next room; and the room-exit zones (81 and 170) that shut while enemies
// remain and never turn solid on a player standing in them.
#include "HitSprays.h"
#include "PlayerStep.h"
#include "vgame/ControllerActions.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {
void Object81_Step(Self self, Self other);
void Object95_Step(Self self, Self other);
void Object112_Step(Self self, Self other);
void Object169_Step(Self self, Self other);
void Object170_Step(Self self, Self other);
}  // namespace handlers

namespace {

// Variable 42 holds the instance that MakeInto42 made last, so a WithValue on it must run before
// the next creation overwrites it.
constexpr int32_t kCreated = 42;
// A latch: the burst block of either finisher runs while this is 0 and then sets it to 1.
constexpr int32_t kBurstDone = 112;

using controls::Play;
using slice::StoreName;

double Angle(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }

// Globals 31 and 32 := the point `reach` pixels ahead along image_angle.
void PointAhead(Self self, double reach) {
    // Globals 31 and 32 are scratch that the next call overwrites, so a caller has to use the
    // point before asking for another reach.
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(reach, Angle(self)));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(reach, Angle(self)));
}

// Eight particles (object 13) `spread` pixels around the point of globals
// 31 and 32, each thrown outwards at 2 + random(1) with friction 0.1.
void ParticleBurst(Self self, double spread) {
    for (int k = 0; k < 8; ++k) {
        // One angle serves for both the offset and the direction of flight, which is what makes a
        // particle leave the centre in a straight line.
        SetReal(Var(self, 43), Random(360));
        const double a = Var(self, 43).ToReal();
        Self piece = MakeInto42(self, Global(31).ToReal() + vrt::Builtin_lengthdir_x(spread, a),
                                Global(32).ToReal() + vrt::Builtin_lengthdir_y(spread, a), Object<13>());
        // The speed is drawn before the null test, so a failed creation uses up as many random
        // numbers as a successful one.
        const double speed = Random(1) + 2;
        if (piece == nullptr) continue;
        Set(Var(piece, vrt::kVarDirection), Var(self, 43));
        SetReal(Var(piece, vrt::kVarSpeed), speed);
        SetReal(Var(piece, vrt::kVarFriction), 0.1);
    }
}

// The player object put back at the finisher (object 43 under global 175 =
// 1, else object 0), into created_instance.
Self PutPlayerBack(Self self) {
    return EqInt(Global(175), 1) ? MakeInto42(self, X(self), Y(self), Object<43>())
                                 : MakeInto42(self, X(self), Y(self), Object<0>());
}

// The body (object 12) at the finisher, turned as it is, into created_instance.
Self LeaveBody(Self self, const ConstantRef& sprite) {
    Self body = MakeInto42(self, X(self), Y(self), Object<12>());
    if (body != nullptr) {
        Set(Var(body, vrt::kVarSpriteIndex), sprite);
        Set(Var(body, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    return body;
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ finishers

void Object112_Step(Self self, Self other) {
    // This refers to image_index itself, so the burst test further down sees the frame already
    // advanced in this step. Counted from frame 0 at 0.2 a step, the burst comes after about 25
    // steps and the ending after about 45.
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (LtInt(frame, 9)) {
        AddReal(frame, 0.2);
    } else {
        if (EqInt(Global(58), 4)) AddInt(Global(48), 4);
        PointAhead(self, 5);
        hits::AwardKill(self, 200, 400, 200, 1517);
        MakeInto42(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
        // The body goes first because PutPlayerBack also writes variable 42, and the move below
        // must find the player there, not the body.
        LeaveBody(self, Sprite<236>());
        // The direction opposite to the finisher's facing, passed through global 30 because the
        // lambda captures nothing. A finisher at 90 gives -90, so the player is pushed back, away
        // from the body.
        SetReal(Global(30), Angle(self) - 180);
        Self player = PutPlayerBack(self);
        if (player != nullptr && EqInt(Var(self, 337), 1)) Set(Var(player, vrt::kVarSpriteIndex), Sprite<364>());
        if (player != nullptr) SetInt(Var(player, 13), 30);
        WithValue(VarHandle(self, kCreated), self, [](Self it, Self finisher) {
            MoveOutsideSolid(it, finisher, Global(30).ToReal(), 12);
        });
        Destroy(self);  // the half-way and camera blocks still run this step
    }
    if (EqInt(Var(self, kBurstDone), 0) && GeInt(frame, 5)) {
        Play(Sound<6>());
        Play(Sound<17>());
        SetInt(Global(70), 4);
        SetInt(Var(self, kBurstDone), 1);
        PointAhead(self, 8);
        ParticleBurst(self, 4);
    }
    player_step::CameraTowardCentre(self);
    (void)other;
}

void Object169_Step(Self self, Self other) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // Steps of 0.25 add up exactly: from frame 0 the burst comes on the 16th step at frame 4, the
    // frame reaches 10.25 on the 41st, and the step after that takes the ending branch.
    if (LtReal(frame, 10.25)) {
        AddReal(frame, 0.25);
    } else {
        PointAhead(self, 7);
        // The bonus grows with the tally in global 48. With variable 344 at 100, variable 259 at
        // 400 and a tally of 3, the bonus is 300 and the points are 700.
        Tmp bonus = Box(Times(Var(self, 344), Global(48)));
        Tmp points = Box(Plus(Var(self, 259), bonus));
        hits::BookKill(self, points, Var(self, 259), bonus);
        PushMessage(1517);
        MakeInto42(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
        if (Self body = LeaveBody(self, Sprite<347>())) SetReal(Var(body, vrt::kVarImageSpeed), 0.15);
        // Has to run while variable 42 still names the body, that is, before PutPlayerBack.
        WithValue(VarHandle(self, kCreated), self, [](Self body, Self) {
            // The vertical scale carries the mirroring: a scale of 1 turns the offset 12 degrees
            // one way and -1 turns it 12 degrees the other, so the splat 19 pixels out follows a
            // flipped body.
            Tmp scaled = Box(TimesInt(Var(body, vrt::kVarImageYScale), 12));
            Set(Var(body, 43), Plus(Var(body, vrt::kVarImageAngle), scaled));
            const double a = Var(body, 43).ToReal();
            Self splat = MakeInto42(body, X(body) + vrt::Builtin_lengthdir_x(19, a),
                                    Y(body) + vrt::Builtin_lengthdir_y(19, a), Object<32>());
            const double turn = Random(360);
            if (splat != nullptr) SetReal(Var(splat, vrt::kVarImageAngle), turn);
        });
        SetReal(Global(30), Angle(self) - 180);
        Self player = PutPlayerBack(self);
        if (player != nullptr) SetInt(Var(player, 13), 10);
        if (player != nullptr && EqInt(Global(58), 11)) {
            // The sprite is set before the script call, since the script is given the sprite read
            // back from the player.
            Set(Var(player, vrt::kVarSpriteIndex), Global(194));
            WithValue(VarHandle(self, kCreated), self, [](Self it, Self finisher) {
                Tmp sprite = Box(Var(it, vrt::kVarSpriteIndex));
                Tmp ignored = CallScript(scripts::SetVar49ForConstant, it, finisher, sprite);
            });
        }
        // Moves the restored player backwards from the finisher by at most 6 pixels, stopping at a
        // solid.
        WithValue(VarHandle(self, kCreated), self, [](Self it, Self finisher) {
            MoveContactSolid(it, finisher, Global(30).ToReal(), 6);
        });
        Destroy(self);  // the burst and camera blocks still run this step
    }
    if (EqInt(Var(self, kBurstDone), 0) && GeInt(frame, 4)) {
        Play(Sound<6>());
        SetInt(Var(self, kBurstDone), 1);
        PointAhead(self, 8);
        ParticleBurst(self, 5);
    }
    player_step::CameraTowardCentre(self);
    (void)other;
}

}  // namespace handlers

namespace {

// ------------------------------------------------------------ exit car

bool InAnyRoom(std::initializer_list<ConstantRef (*)()> rooms) {
    // The list holds functions, not constants, so a room constant is fetched only when its turn
    // comes and the search ends at the first match.
    for (auto room : rooms)
        if (InRoom(room())) return true;
    return false;
}

bool InCarRooms() {
    return InAnyRoom({Room<81>, Room<82>, Room<83>, Room<84>, Room<86>, Room<87>, Room<88>, Room<89>, Room<98>,
                      Room<99>, Room<127>, Room<143>});
}

// One draw-in direction of the car: the axis the player is pulled along
// and the sense in which it approaches the car's coordinate.
struct DrawIn {
    // Compared with the car's image_angle; a car at an angle outside the table does not pull the
    // player.
    int32_t angle;
    int32_t axis;  // vrt::kVarX or vrt::kVarY
    int32_t sense; // +1: pulled up from below the car's coordinate, -1: down from above
};

void SetExitMusic(ScriptValueInterface& file) {
    const char32_t* track = InRoom(Room<14>()) ? U"\\Track22.mp3" : U"\\Track23.mp3";
    SetString(file, StoreName(track));
    // The later tests overwrite the first choice: room 66 ends with Track22 and room 132 with
    // Track14, while rooms other than these and 14 keep Track23.
    if (InRoom(Room<66>())) SetString(file, StoreName(U"\\Track22.mp3"));
    if (InRoom(Room<132>())) SetString(file, StoreName(U"\\Track14.mp3"));
}

// Hands the room change to object 1 by filling its variables: 78 takes the destination, 114 the
// music file, and 151, 67 and 168 are set to 1.
void ExitSequence(Self self, Self other) {
    {
        Tmp leave = Field(Object<1>(), 151);
        SetInt(leave, 1);
    }
    // A persistent room would keep its state after being left; clearing the flag makes it start
    // afresh on the next visit.
    SetInt(*vrt::Builtins().room_persistent.value, 0);
    if (EqInt(Global(58), 20) && InRoom(Room<19>())) {
        Tmp key = Text(U"ACH_BATMAN");
        Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
    }
    {
        Tmp changing = Field(Object<1>(), 67);
        // DrawPlayerIn returns at once while this is not 0, which keeps the sequence from being
        // repeated on the following steps.
        SetInt(changing, 1);
    }
    Tmp room = CurrentRoomShared();
    Tmp target = Field(Object<1>(), 78);
    Tmp music = Field(Object<1>(), 168);
    Tmp file = Field(Object<1>(), 114);
    // With object 0 present, or in one of these five rooms, the destination is looked up from the
    // current room. Otherwise the car's own variable 78 supplies it and a script picks the track.
    if (Exists(Object<0>()) || InAnyRoom({Room<21>, Room<66>, Room<132>, Room<65>, Room<148>})) {
        Tmp exit = CallScript(scripts::ExitDestinationForRoom, self, other, room);
        Set(target, exit);
        SetInt(music, 1);
        SetExitMusic(file);
    } else {
        Set(target, Var(self, 78));
        SetInt(music, 1);
        Tmp track = CallScript(scripts::GetMusicTrackFile, self, other, room);
        Set(file, track);
    }
}

void DrawPlayerIn(Self self, Self other, const DrawIn& d) {
    {
        Tmp changing = Field(Object<1>(), 67);
        if (!EqInt(changing, 0)) return;
    }
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        if (Equal(sprite, Sprite<446>())) SetInt(Var(self, 87), 1);
        else Set(sprite, Sprite<1>());
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    Tmp p = Field(Object<44>(), d.axis);
    ScriptValueInterface& c = Var(self, d.axis);
    // The pull is 3 pixels a step and arrival is tested after it. With sense 1, the car at 100 and
    // the player at 80, the player passes 92 on the fifth step, at 95, and counts as arrived.
    if (d.sense > 0 ? Less(p, c) : Greater(p, c)) AddInt(p, 3 * d.sense);
    if (LtInt(frame, 2)) AddReal(frame, 0.2);
    const bool arrived = d.sense > 0 ? p->ToReal() > c.ToReal() - 8 : p->ToReal() < c.ToReal() + 8;
    if (!arrived) return;
    if (LeInt(frame, 2)) Play(Sound<29>());
    // Variable 329 lets this happen once per car, when the frame passes 7. The progress is counted
    // only with object 0 present, but the sound plays either way.
    if (EqInt(Var(self, 329), 0) && GtInt(frame, 7)) {
        SetInt(Var(self, 329), 1);
        if (Exists(Object<0>())) {
            Tmp count = Int(1);
            Tmp name = Text(U"Car");
            RunScript(scripts::AddAchievementProgress, self, other, name, count);
        }
        Play(Sound<27>());
    }
    // The exit waits for the animation: from frame 2 to 12 takes about 50 steps at 0.2.
    if (LtInt(frame, 12)) {
        AddReal(frame, 0.2);
        return;
    }
    ExitSequence(self, other);
}

// Opens the car to frame 2 while the player is nearer than 80 pixels and runs it back to 0
// otherwise; at exactly 80 it closes.
void CarProximity(Self self) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    const double d = vrt::Builtin_point_distance(X(self), Y(self), PlayerX(), PlayerY());
    if (d < 80) {
        if (EqInt(frame, 0)) Play(Sound<28>());
        if (LtInt(frame, 2)) AddReal(frame, 0.2);
        return;
    }
    if (LeReal(frame, 0.2) && GtInt(frame, 0)) Play(Sound<29>());
    // The limit of 0.1 absorbs the rounding left by repeated steps of 0.2, and the else branch
    // then sets a plain 0, the value the opening sound waits for.
    if (GtReal(frame, 0.1)) SubReal(frame, 0.2);
    else SetInt(frame, 0);
}

// ------------------------------------------------------ room-exit zones

bool TouchesPlayer(Self self, Self other) { return PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle()); }

// Shut: solid unless the player stands in it, hidden.
void CloseZone(Self self, Self other) {
    // Under the player solid is left as it was, and the zone turns solid on the first later step
    // that finds the player outside.
    if (!TouchesPlayer(self, other)) SetInt(Var(self, vrt::kVarSolid), 1);
    SetInt(Var(self, vrt::kVarVisible), 0);
}

// Open: passable and shown; after an exit was taken (the player's
// persistent 1) shown and solid again, except under the player.
void OpenZone(Self self, Self other) {
    // Cleared before the touch test, so the early return below leaves the zone passable around a
    // player still standing in it.
    SetInt(Var(self, vrt::kVarSolid), 0);
    Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
    if (EqInt(persistent, 1)) {
        if (TouchesPlayer(self, other)) return;
        SetInt(Var(self, vrt::kVarVisible), 1);
        SetInt(Var(self, vrt::kVarSolid), 1);
        return;
    }
    SetInt(Var(self, vrt::kVarVisible), 1);
}

bool EnemiesLeft(bool withOneStrike) {
    return Exists(Object<6>()) || Exists(Object<22>()) || Exists(Object<217>()) || Exists(Object<658>()) ||
           (withOneStrike && Exists(Object<92>()));
}

}  // namespace

namespace handlers {

void Object95_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    ScriptValueInterface& mask = Var(self, vrt::kVarMaskIndex);
    // The touch test is made with the car's own sprite at frame 0, so the opening animation cannot
    // change the outcome. The real frame waits in variable 65 and is restored before DrawPlayerIn
    // reads it.
    Set(Var(self, 65), frame);
    Set(mask, Var(self, vrt::kVarSpriteIndex));
    SetInt(frame, 0);
    const bool touching = PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
    Set(frame, Var(self, 65));
    if (touching) {
        static const DrawIn kDirections[] = {
            {0, vrt::kVarY, 1}, {90, vrt::kVarX, 1}, {180, vrt::kVarY, -1}, {270, vrt::kVarX, -1}};
        for (const DrawIn& d : kDirections)
            if (EqInt(Var(self, vrt::kVarImageAngle), d.angle)) DrawPlayerIn(self, other, d);
        return;
    }
    Set(mask, Sprite<217>());
    if (InCarRooms()) {
        SetInt(Var(self, 87), 1);
    } else if (EqInt(Global(69), 0)) {
        Set(mask, Var(self, vrt::kVarSpriteIndex));
        return;
    }
    CarProximity(self);
}

void Object81_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    bool shownIn14 = false;
    // Object 302 is read only in room 14, where its being visible keeps the zone shut even with no
    // enemies left.
    if (InRoom(Room<14>())) {
        Tmp shown = Field(Object<302>(), vrt::kVarVisible);
        shownIn14 = EqInt(shown, 1);
    }
    if (shownIn14 || EnemiesLeft(true)) CloseZone(self, other);
    else OpenZone(self, other);
}

void Object170_Step(Self self, Self other) {
    if (!Exists(Object<44>())) return;
    // While object 233 exists, its signal has to set global 69 before the enemies are even
    // considered.
    if (Exists(Object<233>()) && EqInt(Global(69), 0)) {
        CloseZone(self, other);
        return;
    }
    // Object 92 does not hold this zone shut, unlike zone 81.
    if (EnemiesLeft(false)) CloseZone(self, other);
    else OpenZone(self, other);
    // Runs last so that it overrides a closing made just above: in room 142 with object 649
    // present, remaining enemies do not matter.
    if (Exists(Object<649>()) && InRoom(Room<142>())) OpenZone(self, other);
}

}  // namespace handlers
}  // namespace vgame
