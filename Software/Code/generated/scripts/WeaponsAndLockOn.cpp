// The player-side weapon scripts (object 160's left-button fire and the
// right-trigger weapon action: strikes, shots and a throw, each guarded by
// the held sprite), the target lock-on, and the controller actions of
// objects 160 and 589.
#include <vector>

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/Maths.h"
#include "vrt/Neighbours.h"
#include "vrt/Operators.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

// Turns held input into weapon actions and keeps the target lock. A weapon is told by the
// shooter's sprite: table rows are compared with it, and the matching row spends a shot or swings,
// sets the cooldown in slot 13 and changes the sprite. The lock lives in global 20, with global
// 646 as the candidate of the range check; both hold this number when there is no target, and code
// tests them by whether the instance exists. Nearest-target search serves both the manual toggle
// and the range check.
constexpr int32_t kNoTarget = -1234;

using controls::Play;

// Slot 43 holds the aim in degrees. Slot 84 multiplies angle offsets, so a change of its sign
// mirrors where pieces and throws start.
double Aim(Self self) { return Var(self, 43).ToReal(); }
double Side(Self self) { return Var(self, 84).ToReal(); }

// An action needs the cooldown at most 0, an integer or a real.
bool Ready(ScriptValueInterface& cooldown) {
    // The type test comes first so that a string or undefined cooldown blocks the action; 0 and -1
    // are ready, 0.5 is not.
    const int32_t type = cooldown.GetType();
    return (type == vrt::kInteger || type == vrt::kReal) && LeInt(cooldown, 0);
}

// created_instance := a new instance; the instance it is, or null when the
// instance pool refused it (then nothing is written to it).
Self CreateInto(Self self, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(self, 42), made);
    return InstanceOf(made);
}

// ------------------------------------------------------------ shot blocks

struct Piece {
    // The piece starts at the given length along the aim minus k degrees times the side: aim 0,
    // side 1 and k 4 give -4 degrees.
    int sprite;  // 0: none
    double length, k;
};

// The tables fill this by position, so a field added or moved here must be added or moved in every
// row of both tables.
struct ShotRow {
    ConstantRef held, sound;
    bool alert;
    int32_t cooldown;
    int count;
    double spawnLength, spawnOffset;  // spawn at a + offset
    double spread;                    // direction a - spread / 2 + random(spread)
    double slowdown;                  // speed 16 - random(slowdown), 16 when 0
    Piece piece;
    ConstantRef fired, firedOnLast;   // the second when one shot is left
    double imageSpeed;
    int32_t flash;
    bool flagged;                     // the projectile's variable 184 := 1
};

// The default also takes 0, but Shot skips the piece for 0 before it asks.
ConstantRef PieceSprite(int sprite) {
    switch (sprite) {
        case 50: return Sprite<50>();
        case 51: return Sprite<51>();
        default: return Sprite<52>();
    }
}

enum class Muzzle { Walls, Solid };  // object 9 met, or a place not free

// Fires one row. The callers have checked that slot 49 is above 0; the shot and the cooldown are
// spent before the muzzle test, so firing into a wall costs the same as firing freely.
void Shot(Self self, Self other, const ShotRow& row, Muzzle muzzle) {
    Play(row.sound);
    if (row.alert) RunScript(scripts::AssignWanderTargets, self, other);
    SubInt(Var(self, 49), 1);
    SetInt(Var(self, 13), row.cooldown);
    const double a = Aim(self);
    // The test point lies 12 pixels along the aim, nearer than the spawn lengths of 16 and 20 in
    // the tables.
    const double mx = X(self) + vrt::Builtin_lengthdir_x(12, a), my = Y(self) + vrt::Builtin_lengthdir_y(12, a);
    const bool blocked = muzzle == Muzzle::Walls ? PlaceMeeting(self, other, mx, my, Object<9>().handle())
                                                 : !PlaceFree(self, other, mx, my);
    if (!blocked) {
        for (int i = 0; i < row.count; ++i) {
            const double b = a + row.spawnOffset;
            CreateInto(self, X(self) + vrt::Builtin_lengthdir_x(row.spawnLength, b),
                       Y(self) + vrt::Builtin_lengthdir_y(row.spawnLength, b), Object<8>());
            // Skipping here also skips the random draws of this projectile, unlike the piece
            // below, whose draws happen even when it was not created.
            if (!Exists(VarHandle(self, 42))) continue;
            Self shot = Var(self, 42).ToInstance();
            // An aim of 90 with a spread of 20 gives directions from 80 to 100; a spread of 0
            // draws no random number.
            const double direction = row.spread > 0 ? a - row.spread / 2 + Random(row.spread) : a;
            SetReal(Var(shot, vrt::kVarDirection), direction);
            if (row.slowdown > 0) SetReal(Var(shot, vrt::kVarSpeed), 16 - Random(row.slowdown));
            else SetInt(Var(shot, vrt::kVarSpeed), 16);
            Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
            if (row.flagged) SetInt(Var(shot, 184), 1);
        }
    } else {
        // A blocked shot makes one object 18 at the shooter whatever the row's count. It takes
        // over the shooter's image angle, which the callers have set to the aim beforehand.
        Self stop = CreateInto(self, X(self), Y(self), Object<18>());
        if (stop != nullptr) Set(Var(stop, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        // The lambda captures nothing, so the aim reaches it through global 43, which keeps that
        // value afterwards.
        SetReal(Global(43), a);
        WithValue(VarHandle(self, 42), self, [](Self made, Self shooter) {
            MoveOutsideSolid(made, shooter, Global(43).ToReal(), 16);
        });
    }
    if (row.piece.sprite != 0) {
        const double d = a - row.piece.k * Side(self);
        Self piece = CreateInto(self, X(self) + vrt::Builtin_lengthdir_x(row.piece.length, d),
                                Y(self) + vrt::Builtin_lengthdir_y(row.piece.length, d), Object<35>());
        if (piece != nullptr) {
            Set(Var(piece, vrt::kVarSpriteIndex), PieceSprite(row.piece.sprite));
            SetReal(Var(piece, vrt::kVarImageAngle), a);
        }
        // The piece leaves roughly at right angles to the aim, from 20 degrees below that
        // direction to 10 above: aim 90 with side 1 gives -20 to 10.
        const double direction = a - 90 * Side(self) - 20 + Random(30);
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), direction);
        const double speed = 1 + Random(3);
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed);
    }
    // The count was lowered above, so 1 means one shot is left after this one: firing with 2 picks
    // the second sprite, firing the last picks the first.
    Set(Var(self, vrt::kVarSpriteIndex), EqInt(Var(self, 49), 1) ? row.firedOnLast : row.fired);
    SetReal(Var(self, vrt::kVarImageSpeed), row.imageSpeed);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    // HandleRightTriggerAction rumbles while this slot is above 0.
    SetInt(Var(self, 77), row.flash);
}

// The sprite is read again for each row, after an earlier row may have changed it. One call fires
// at most one row because no fired sprite in a table is also a held sprite there; new rows must
// keep that.
void Shots(Self self, Self other, const std::vector<ShotRow>& rows, Muzzle muzzle) {
    for (const ShotRow& row : rows) {
        if (Equal(Var(self, vrt::kVarSpriteIndex), row.held)) Shot(self, other, row, muzzle);
    }
}

// ---------------------------------------------------------------- strikes

struct StrikeRow {
    ConstantRef held, swing;
    double imageSpeed;
    int32_t imageIndex, cooldown;
};

// A row whose held sprite does not match returns before the sound choice, so it draws no random
// number. The swing sprites match no other row, which keeps one call from striking twice.
void Strike(Self self, const StrikeRow& row) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), row.held)) return;
    Play(Choose(2) == 0 ? Sound<3>() : Sound<4>());
    Set(Var(self, vrt::kVarSpriteIndex), row.swing);
    SetReal(Var(self, vrt::kVarImageSpeed), row.imageSpeed);
    SetInt(Var(self, vrt::kVarImageIndex), row.imageIndex);
    SetInt(Var(self, 13), row.cooldown);
}

// The throw of sprite 162: object 63 along the aim, 14 pixels out along x
// and 12 along y.
void Throw(Self self) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<162>())) return;
    // With aim 0 and side 1 the angle is -35, which puts the object about 11.5 pixels ahead and
    // 6.9 down.
    const double a = Aim(self), d = a - 35 * Side(self);
    Self thrown = CreateInto(self, X(self) + vrt::Builtin_lengthdir_x(14, d), Y(self) + vrt::Builtin_lengthdir_y(12, d),
                             Object<63>());
    Play(Sound<14>());
    if (thrown != nullptr) SetInt(Var(thrown, vrt::kVarSpeed), 12);
    // The direction strays at most 2 degrees from the aim, and it is drawn even if the pool
    // refused the object.
    const double direction = a - 2 + Random(4);
    if (thrown != nullptr) {
        SetReal(Var(thrown, vrt::kVarDirection), direction);
        Set(Var(thrown, vrt::kVarImageIndex), Var(self, 178));
    }
    SetInt(Var(self, 13), 20);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<171>());
    // The side goes back to 1 last, since the start point above still needed the old one.
    SetInt(Var(self, 84), 1);
}

// Both sides of pad 0 get the same level; the caller passes 0 to switch them off.
void SetRumble(int32_t level) {
    Tmp result, pad = Int(0), left = Int(level), right = Int(level);
    vrt::Builtin_setRumble(result.handle(), &pad.handle(), &left.handle(), &right.handle());
}

// ---------------------------------------------------------------- lock-on

bool Live(int32_t slot) { return Exists(GlobalHandle(slot)); }

// Visits the instances object by object in this fixed order. The order matters to the nearest
// search, where the last of several equal targets wins.
template <typename Visit>
void ForEachTarget(Self self, Visit&& visit) {
    const ConstantRef targets[] = {Object<6>(),   Object<166>(), Object<658>(), Object<217>(),
                                   Object<550>(), Object<470>(), Object<298>(), Object<592>(),
                                   Object<593>(), Object<92>(),  Object<595>(), Object<655>()};
    for (const ConstantRef& object : targets) WithValue(object.handle(), self, visit);
}

}  // namespace

namespace scripts {

void HandleLeftButtonFireAction(Self self, Self other, const Args& /*args*/) {
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    const ConstantRef held[] = {Sprite<1375>(), Sprite<1376>(), Sprite<1377>(),
                                Sprite<1378>(), Sprite<1379>(), Sprite<1380>()};
    // These sprites end the action before the mask is saved or anything else is touched.
    for (const ConstantRef& s : held)
        if (Equal(sprite, s)) return;
    // Saved before the readiness test, because the restore at the end runs whether or not a shot
    // was fired.
    Set(Var(self, 50), Var(self, vrt::kVarMaskIndex));
    if (Ready(Var(self, 13)) && GtInt(Var(self, 49), 0)) {
        // The shot tests its muzzle with this mask turned to the aim, so both must be set before
        // Shots and undone after it.
        Set(Var(self, vrt::kVarMaskIndex), Sprite<73>());
        Set(Var(self, vrt::kVarImageAngle), Var(self, 43));
        static const std::vector<ShotRow> rows = {
            {Sprite<330>(), Sound<0>(), true, 8, 16, 16, -3, 20, 6, {0, 0, 0}, Sprite<337>(), Sprite<336>(), 0.5, 25, false},
            {Sprite<325>(), Sound<16>(), false, 10, 1, 20, 0, 6, 0, {52, 16, 4}, Sprite<332>(), Sprite<332>(), 0.5, 12, false},
            {Sprite<327>(), Sound<25>(), true, 1, 1, 20, 0, 10, 0, {52, 16, 4}, Sprite<333>(), Sprite<333>(), 1, 12, false},
            {Sprite<331>(), Sound<33>(), true, 2, 1, 20, 0, 10, 0, {52, 16, 4}, Sprite<338>(), Sprite<338>(), 1, 12, false},
            {Sprite<328>(), Sound<24>(), true, 8, 1, 20, 0, 0, 0, {0, 0, 0}, Sprite<334>(), Sprite<334>(), 0.5, 12, true},
            {Sprite<329>(), Sound<26>(), true, 2, 1, 20, 0, 6, 0, {52, 16, 4}, Sprite<335>(), Sprite<335>(), 1, 12, false},
        };
        Shots(self, other, rows, Muzzle::Walls);
    }
    Set(Var(self, vrt::kVarMaskIndex), Var(self, 50));
    SetInt(Var(self, vrt::kVarImageAngle), 0);
}

void HandleRightTriggerAction(Self self, Self other, const Args& /*args*/) {
    // Runs before the trigger test, so the rumble also stops on a call where the trigger is not
    // held.
    SetRumble(GtInt(Var(self, 77), 0) ? 65535 : 0);
    if (!controls::Holds(IsControllerRightTriggerHeld, self, other)) return;
    if (Ready(Var(self, 13))) {
        static const std::vector<StrikeRow> strikes = {
            {Sprite<1>(), Sprite<133>(), 0.5, 0, 20},  {Sprite<168>(), Sprite<167>(), 1, 0, 15},
            {Sprite<109>(), Sprite<4>(), 1, 0, 10},    {Sprite<22>(), Sprite<18>(), 0.7, 1, 19},
            {Sprite<15>(), Sprite<5>(), 0.7, 1, 22},   {Sprite<19>(), Sprite<87>(), 0.7, 1, 25},
        };
        // This strike needs no ammunition and is tried first, the others after the throw. The
        // cooldown is tested once for all of them; a second action in the same call is avoided
        // because no sprite set by one is held by a later one.
        Strike(self, strikes[0]);
        if (GtInt(Var(self, 49), 0)) {
            Set(Var(self, 50), Var(self, vrt::kVarMaskIndex));
            Set(Var(self, vrt::kVarMaskIndex), Sprite<73>());
            Set(Var(self, vrt::kVarImageAngle), Var(self, 43));
            static const std::vector<ShotRow> rows = {
                {Sprite<57>(), Sound<1>(), true, 3, 1, 16, 0, 2, 0, {51, 5, 5}, Sprite<40>(), Sprite<40>(), 0.5, 12, false},
                {Sprite<64>(), Sound<2>(), true, 30, 8, 16, 0, 12, 4, {50, 5, 5}, Sprite<41>(), Sprite<41>(), 0.5, 20, false},
                {Sprite<100>(), Sound<0>(), true, 8, 16, 16, -3, 20, 6, {0, 0, 0}, Sprite<96>(), Sprite<95>(), 0.5, 25, false},
                {Sprite<137>(), Sound<16>(), false, 10, 1, 20, 0, 6, 0, {52, 16, 4}, Sprite<139>(), Sprite<139>(), 0.5, 12, false},
                {Sprite<177>(), Sound<25>(), true, 1, 1, 20, 0, 10, 0, {52, 16, 4}, Sprite<178>(), Sprite<178>(), 1, 12, false},
                {Sprite<175>(), Sound<24>(), true, 8, 1, 20, 0, 0, 0, {0, 0, 0}, Sprite<176>(), Sprite<176>(), 0.5, 12, true},
                {Sprite<173>(), Sound<26>(), true, 2, 1, 20, 0, 6, 0, {52, 16, 4}, Sprite<174>(), Sprite<174>(), 1, 12, false},
            };
            Shots(self, other, rows, Muzzle::Solid);
        }
        Throw(self);
        for (size_t i = 1; i < strikes.size(); ++i) Strike(self, strikes[i]);
    }
    Set(Var(self, vrt::kVarMaskIndex), Var(self, 50));
    SetInt(Var(self, vrt::kVarImageAngle), 0);
}

// Works in two passes: the first gathers all distances and sorts them to find the smallest, the
// second looks for the target at that distance. With no targets the result is -1234.
void FindNearestTargetToPoint(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    vrt::ValueList* list = vrt::ValueList::Create();
    Global(652).AssignList(list);  // the list of the previous call is released
    const double x = args[0].ToReal(), y = args[1].ToReal();
    ForEachTarget(self, [&](Self target, Self) {
        Tmp distance = Real(vrt::Builtin_point_distance(x, y, X(target), Y(target)));
        vrt::ValueList::PushBack(list, distance.handle());
    });
    vrt::ValueList::Sort(list, true);
    SetInt(Global(42), kNoTarget);
    Tmp first = Int(0);
    Tmp nearest(vrt::ValueList::Get(list, first));
    if (nearest.handle().IsEmpty()) nearest = Undefined();
    ForEachTarget(self, [&](Self target, Self) {
        // The exact comparison holds because the same distance is computed again from unmoved
        // positions. Distances 50, 30 and 30 give the third target, as later matches overwrite
        // global 42.
        if (vrt::RealEqualsValue(vrt::Builtin_point_distance(x, y, X(target), Y(target)), nearest))
            Set(Global(42), Var(target, vrt::kVarId));
    });
    vrt::EmptyBuiltin08(list);
    Tmp found = Undefined();
    Set(found, Global(42));
    Return(result, std::move(found));
}

void ToggleTargetLock(Self self, Self other, const Args& /*args*/) {
    // A live lock is released and nothing new is searched, so changing target this way takes two
    // calls.
    if (Live(20)) {
        Play(Sound<72>());
        SetInt(Global(20), kNoTarget);
        return;
    }
    Tmp y = Box(Global(113));
    Tmp x = Box(Global(118));
    Tmp nearest = CallScript(FindNearestTargetToPoint, self, other, x, y);
    Set(Global(20), nearest);
    // A search without a hit leaves the lock on the no-target number and plays no sound.
    if (Live(20)) RunScript(PlayFixedSoundIfPresent, self, other);
    else SetInt(Global(20), kNoTarget);
}

void LockOnNearestTargetInRange(Self self, Self other, const Args& args) {
    if (!Exists(Object<44>())) return;
    Tmp y = Share(args.Handle(1));
    Tmp x = Share(args.Handle(0));
    Tmp nearest = CallScript(FindNearestTargetToPoint, self, other, x, y);
    Set(Global(646), nearest);
    // With no candidate both globals are cleared, and the release sound plays just when a live
    // lock is lost.
    if (!Live(646)) {
        if (Live(20)) Play(Sound<72>());
        SetInt(Global(646), kNoTarget);
        SetInt(Global(20), kNoTarget);
        return;
    }
    const double px = args[0].ToReal(), py = args[1].ToReal();
    WithValue(GlobalHandle(646), self, [px, py](Self target, Self caller) {
        // The distance must be below global 758; a target exactly at that range counts as outside.
        if (vrt::RealLessThanValue(vrt::Builtin_point_distance(X(target), Y(target), px, py), Global(758))) {
            // The sound script runs when the lock changes, not on every call in range. It runs as
            // the target, since the target is self inside this block.
            if (Differ(Global(20), Global(646))) {
                Set(Global(20), Var(target, vrt::kVarId));
                RunScript(PlayFixedSoundIfPresent, target, caller);
            }
            return;
        }
        // Out of range, a live lock is dropped even if it was set by the toggle, and the candidate
        // is cleared with it.
        if (Live(20)) {
            SetInt(Global(20), kNoTarget);
            Play(Sound<72>());
        }
        SetInt(Global(646), kNoTarget);
    });
}

void HandleControllerInputObject160(Self self, Self other, const Args& /*args*/) {
    // Firing goes by the held state and is paced by the cooldown, while the two actions below pass
    // through LatchPress with slots 171 and 307.
    if (controls::Holds(IsControllerRightTriggerHeld, self, other)) RunScript(HandleLeftButtonFireAction, self, other);
    else SetInt(Var(self, 154), 0);
    if (controls::LatchPress(self, 171, controls::Holds(IsLeftTriggerOrButtonBHeld, self, other)))
        RunScript(HandleRightPressedAction, self, other);
    if (controls::LatchPress(self, 307, controls::Holds(IsControllerButtonSetAHeld, self, other)))
        RunScript(ToggleTargetLock, self, other);
}

void HandleControllerInputObject589(Self self, Self other, const Args& /*args*/) {
    if (controls::Holds(IsControllerRightTriggerHeld, self, other)) RunScript(StartSwingAnimation, self, other);
    else SetInt(Var(self, 154), 0);
    // Here slot 171 is cleared directly on release instead of going through LatchPress, and the
    // script is run on every call while the trigger is held.
    if (controls::Holds(IsControllerLeftTriggerHeld, self, other)) RunScript(CollectMaskOrThrow, self, other);
    else SetInt(Var(self, 171), 0);
    if (controls::BoundButtonDown(self, other, 606)) RunScript(CollectMaskPickupAhead, self, other);
    if (controls::LatchPress(self, 306, controls::ButtonDown(self, other, 11))) RunScript(HandleSpaceKeyAction, self, other);
    if (controls::LatchPress(self, 307, controls::Holds(IsControllerButtonSetAHeld, self, other)))
        RunScript(ToggleTargetLock, self, other);
    controls::SwitchTargetOnStickPush(self, other, 357);
}

}  // namespace scripts
}  // namespace vgame
