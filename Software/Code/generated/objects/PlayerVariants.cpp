// The two player variants: the figure of the talking rooms (object 67:
// creation, room start, animation end, its hits by shots and the action
// press on the mask pickups, object 66's dialogue and object 83) and the
// figure carrying an item (object 160: creation, room start, the alarm that
// drops the item and hands over to object 0, the hit counter with its shield
// cone, the four walking keys, the mouse, Shift and Control).
#include "HitSprays.h"

#include <cmath>

#include "vgame/Constants.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Neighbours.h"

namespace vgame {
namespace handlers {

void Object67_Create(Self self, Self other);
void Object67_RoomStart(Self self, Self other);
void Object67_AnimationEnd(Self self, Self other);
void Object67_Collision8(Self self, Self other);
void Object67_Collision25(Self self, Self other);
void Object67_Mouse54(Self self, Self other);
void Object160_Create(Self self, Self other);
void Object160_RoomStart(Self self, Self other);
void Object160_Alarm1(Self self, Self other);
void Object160_Collision25(Self self, Self other);
void Object160_Keyboard65(Self self, Self other);
void Object160_Keyboard68(Self self, Self other);
void Object160_Keyboard83(Self self, Self other);
void Object160_Keyboard87(Self self, Self other);
void Object160_Mouse50(Self self, Self other);
void Object160_Mouse54(Self self, Self other);
void Object160_AnimationEnd(Self self, Self other);
void Object160_KeyPress16(Self self, Self other);
void Object160_KeyPress17(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

// Index of a global, not of an instance variable. Object 160's mouse handlers run only while it is
// 0; at 1 the creation handlers call the reset script, and the action press of object 67 and the
// Shift key of object 160 do nothing.
constexpr int32_t kControlScheme = 19;
constexpr int32_t kCreated = 42;  // created_instance
// An angle in degrees, 0 to the right and 90 up the screen. Object160_Alarm1 also copies it into
// global 43, which is a different slot with the same number.
constexpr int32_t kFacing = 43;

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// Writes the countdown directly, so setting an alarm that is still running replaces the steps it
// had left.
void SetAlarm(Self self, uint32_t index, int32_t steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), index);
    SetInt(alarm, steps);
}

// View 0 centred on the figure and turned by 1 degree.
void CentreTiltedView(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp angle = View0(g.view_angle);
    SetInt(angle, 1);
    Tmp width = View0(g.view_wview);
    Tmp vx = View0(g.view_xview);
    // The view position is its top left corner, hence the half width: with the figure at x 500 and
    // a view 640 wide, the view starts at 180.
    SetReal(vx, X(self) - width->ToReal() / 2);
    Tmp height = View0(g.view_hview);
    Tmp vy = View0(g.view_yview);
    SetReal(vy, Y(self) - height->ToReal() / 2);
}

// View 0 back at the position the figure kept (variables 205 and 206).
void RestoreKeptView(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp vx = View0(g.view_xview);
    Set(vx, Var(self, 205));
    Tmp vy = View0(g.view_yview);
    Set(vy, Var(self, 206));
}

// Object 43 at the figure's place, the figure destroyed (its handler goes on).
void StationaryFigureInstead(Self self) {
    CreateAt(X(self), Y(self), Object<43>());
    Destroy(self);
}

// Room 166: the figure wears the current mask (global 58) and the mask mode
// (global 72) is on.
void WearMaskInRoom166(Self self) {
    if (!InRoom(Room<166>())) return;
    SetInt(Var(self, 72), 1);
    Set(Var(self, 58), Global(58));
    SetInt(Global(72), 1);
}

// The hit routine of object 67: the wall test, the shots taken in, the
// sprays and, when it dies, the body (its sprite and frame by the table).
void Figure67Hit(Self self, Self other, bool spriteByShots, int32_t frameBase, bool frameDrawn) {
    // The order matters: DiesOfHit is asked only after HitByHostileShot has accepted the shot, and
    // a figure that survives leaves no body.
    if (!HitByHostileShot(self, other) || !DiesOfHit(self)) return;
    LeaveBody(self, spriteByShots, frameBase, frameDrawn);
    Destroy(self);
}

// The point d pixels ahead along variable 43.
double AheadX(Self self, double d) { return X(self) + vrt::Builtin_lengthdir_x(d, Var(self, kFacing).ToReal()); }
// The y axis points down, so a figure facing 90 with d = 12 gives a point 12 px above it, at Y -
// 12.
double AheadY(Self self, double d) { return Y(self) + vrt::Builtin_lengthdir_y(d, Var(self, kFacing).ToReal()); }

// Every mask pickup: flagged in global 147, listed in global 607, its name
// shown in double quotes by an object-802 instance, then gone.
void CollectMasks(Self player) {
    // The callback runs on the pickup m, with the player passed as figure, so positions and frames
    // below are the pickup's own.
    WithObject(Object<813>(), player, [&](Self m, Self figure) {
        const double frame = Var(m, vrt::kVarImageIndex).ToReal();
        // The frame number is the mask's index in global 147. A negative or non-finite value must
        // not reach the cast to an unsigned index, so such a pickup sets no flag but is still
        // listed and shown.
        if (frame >= 0 && std::isfinite(frame)) {
            Tmp flag = Element(Global(147), static_cast<uint32_t>(std::trunc(frame)));
            SetInt(flag, 1);
        }
        // Global 587 is both the length of the list and the next free index. With 3 masks listed,
        // the new one goes to element 3 and the count becomes 4, so the write has to come before
        // the increment.
        Tmp next = Real(std::trunc(Global(587).ToReal()));
        SetGlobalElementChecked(607, next, Var(m, vrt::kVarImageIndex), "the collected masks' list (global 607)");
        AddInt(Global(587), 1);
        Play(Sound<58>());
        Tmp shown = CreateAt(X(m), Y(m), Object<802>());
        Set(Var(m, kCreated), shown);
        Tmp mask = Box(Var(m, vrt::kVarImageIndex));
        Tmp name = CallScript(scripts::GetMaskName, m, figure, mask);
        Tmp quoted = Text(U"\"");
        Tmp named = Box(Plus(quoted, name));
        Tmp text = Box(Concat(named, U"\""));
        // The text is handed over after the instance has been created, so its own creation cannot
        // read it yet.
        if (Self s = InstanceOf(shown)) Set(Var(s, 83), text);
        // Last, because the pickup's position, frame and variable 42 are used up to this point.
        Destroy(m);
    });
}

// Object 83 in front: its first instance at sprite 201 turns to 202; any
// other sprite turns every instance into object 84 with its dialogue.
void ActOnObject83(Self player) {
    Tmp sprite = Field(Object<83>(), vrt::kVarSpriteIndex);
    // An object 83 at sprite 201 needs two presses: the first only switches it to 202 and returns,
    // and the next one finds another sprite and goes on to the dialogue.
    if (Equal(sprite, Sprite<201>())) {
        Tmp turned = Field(Object<83>(), vrt::kVarSpriteIndex);
        Set(turned, Sprite<202>());
        Tmp frame = Field(Object<83>(), vrt::kVarImageIndex);
        SetInt(frame, 1);
        Play(Sound<49>());
        return;
    }
    WithObject(Object<83>(), player, [&](Self d, Self figure) {
        Play(Sound<9>());
        // The dialogue is requested for object 84, and before the instance of it is created below.
        Tmp which = Share(Object<84>().handle());
        RunScript(scripts::ShowDialogueLocalized, d, figure, which);
        Tmp made = CreateAt(X(d), Y(d), Object<84>());
        Set(Var(d, kCreated), made);
        if (Self n = InstanceOf(made)) Set(Var(n, vrt::kVarImageAngle), Var(d, vrt::kVarImageAngle));
        Destroy(d);
        SetInt(Global(597), 1);
        SetInt(Global(69), 1);
    });
}

// ---- object 160

constexpr int32_t kCounter = 88;   // hits the carried item still takes
// Zeroed on creation and not put back by later hits, so Object160_Alarm1 can still read it when it
// chooses between the heavy and the light piece.
constexpr int32_t kOverrun = 274;  // 1 after a hit of more than four shots

// Covers sprites 1375 to 1380. Walk refuses to move the figure while one of them is showing.
bool ShowsDropSprite(Self self) {
    ScriptValueInterface& s = Var(self, vrt::kVarSpriteIndex);
    return Equal(s, Sprite<1377>()) || Equal(s, Sprite<1380>()) || Equal(s, Sprite<1378>()) ||
           Equal(s, Sprite<1376>()) || Equal(s, Sprite<1375>()) || Equal(s, Sprite<1379>());
}

// The item's piece (object 12): sprite 265 or 267 (two in three 265) when
// `heavy`, else 264 or 266.
void PieceSprite(Self piece, bool heavy) {
    // Drawn before the null test, so a random number is used up whether or not there is a piece.
    const int32_t pick = Choose(3);
    if (piece == nullptr) return;
    if (heavy) Set(Var(piece, vrt::kVarSpriteIndex), pick == 2 ? Sprite<267>() : Sprite<265>());
    else Set(Var(piece, vrt::kVarSpriteIndex), pick == 2 ? Sprite<266>() : Sprite<264>());
}

// The more shots in the hit, the faster the piece: 3 shots give 1.5 + 0.45 plus up to 1, so
// between 1.95 and 2.95.
double HitPace(Self self) { return Random(1) + 1.5 + Var(self, kShotsTaken).ToReal() * 0.15; }

// The death of the carrying figure: the item's piece 12 px along variable
// 43 - 45, the body, object 211 thrown ahead, self destroyed (twice, as the
// routine has it: the second does nothing).
void CarrierDies(Self self) {
    // The piece appears diagonally in front of the figure: facing 90 places it along 45.
    Tmp side = Box(MinusInt(Var(self, kFacing), 45));
    const double px = X(self) + vrt::Builtin_lengthdir_x(12, side->ToReal());
    const double py = Y(self) + vrt::Builtin_lengthdir_y(12, side->ToReal());
    Tmp made = CreateAt(px, py, Object<12>());
    Set(Var(self, kCreated), made);
    Self piece = InstanceOf(made);
    // Two or more shots in this hit select the heavy sprites.
    PieceSprite(piece, GtInt(Var(self, kShotsTaken), 1));
    const double spread = Random(16);
    // Keeps the piece within 8 degrees either side of the hit direction: a hit along 90 sends it
    // between 82 and 98.
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), Var(self, kHitDirection).ToReal() - 8 + spread);
    const double pace = HitPace(self);
    if (piece != nullptr) {
        SetReal(Var(piece, vrt::kVarSpeed), pace);
        Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
    }
    Destroy(self);
    // The figure has already been destroyed here, but its variables and position are still read by
    // the rest of the routine.
    LeaveBody(self, true, 1, true);
    const double hit = Var(self, kHitDirection).ToReal();
    Tmp effect = CreateAt(X(self) + vrt::Builtin_lengthdir_x(24, hit), Y(self) + vrt::Builtin_lengthdir_y(24, hit), Object<211>());
    Set(Var(self, kCreated), effect);
    Self e = InstanceOf(effect);
    const double fan = Random(80);
    // A much wider spread than the piece gets: 40 degrees to either side, so a hit along 0 gives
    // -40 to 40.
    if (e != nullptr) SetReal(Var(e, vrt::kVarDirection), hit - 40 + fan);
    // Unlike HitPace, this speed does not depend on the number of shots.
    const double speed = Random(1) + 1.5;
    if (e != nullptr) SetReal(Var(e, vrt::kVarSpeed), speed);
    Destroy(self);
}

// One walking key of object 160.
struct WalkKey {
    // The step is tried first, and its end point is also the place from which both probes are
    // measured.
    double stepX, stepY;    // the step place and the move
    // Added to the step place. For the left key at (100, 100) the probes are (98, 92) and then
    // (98, 108).
    double probeX, probeY;  // offsets of the first probe (the second mirrors it)
    // Replaces the step instead of adding to it: a blocked left key moves the figure 2 px up or
    // down and not to the left.
    double slideX, slideY;  // the first slide (the second mirrors it)
    int32_t base;           // variable 121 with this key alone
    // Keys tested together with this one and the diagonal each gives. The second is tested after
    // the first, so it wins when both are held.
    int32_t firstKey, firstDirection, secondKey, secondDirection;
};

// Variable 67 of the level control's first instance is 1.
bool LevelRestarting() {
    Tmp restart = Field(Object<1>(), 67);
    return EqInt(restart, 1);
}

// Common body of the four walking keys. It either refuses and sets variable 87, or moves by the
// step or one of two slides, advances the animation and sets the walking direction in variable
// 121.
void Walk(Self self, Self other, const WalkKey& k) {
    if (self == nullptr) return;
    // The counter starts at 10 and loses 1 per hit, so the figure still walks at 9 and stops at 8,
    // after the second hit. The restart test counts only for a persistent figure.
    const bool refused = LtInt(Var(self, kCounter), 9) || (EqInt(Var(self, vrt::kVarPersistent), 1) && LevelRestarting()) ||
                         ShowsDropSprite(self) || Exists(Object<137>());
    if (refused) {
        SetInt(Var(self, 87), 1);
        return;
    }
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    // Blockers are solid only for the probes below. SetBlockersNonSolid at the end undoes this, so
    // a return added in between would leave them solid.
    vrt::SetBlockersSolid(&me.handle(), &them.handle());
    // Taken once, so that all three probes are measured from the place where the figure stood
    // before moving.
    const double x = X(self), y = Y(self);
    if (PlaceFree(self, other, x + k.stepX, y + k.stepY)) {
        AddReal(Var(self, vrt::kVarX), k.stepX);
        AddReal(Var(self, vrt::kVarY), k.stepY);
    } else if (PlaceFree(self, other, x + k.stepX + k.probeX, y + k.stepY + k.probeY)) {
        AddReal(Var(self, vrt::kVarX), k.slideX);
        AddReal(Var(self, vrt::kVarY), k.slideY);
    } else if (PlaceFree(self, other, x + k.stepX - k.probeX, y + k.stepY - k.probeY)) {
        AddReal(Var(self, vrt::kVarX), -k.slideX);
        AddReal(Var(self, vrt::kVarY), -k.slideY);
    }
    // The frame is advanced by hand only when the sprite is not animating by itself. Each held key
    // runs Walk on its own, so two keys at once add 0.2 in a step.
    if (EqInt(Var(self, vrt::kVarImageSpeed), 0)) AddReal(Var(self, vrt::kVarImageIndex), 0.1);
    AddReal(Var(self, 99), 0.25);
    AddReal(Var(self, 343), 0.25);
    // The key's own direction comes first and is overwritten by a diagonal. For the left key: 180
    // alone, 135 with W, 225 with S, and 225 with both.
    SetInt(Var(self, 121), k.base);
    if (vrt::Builtin_keyboard_check(k.firstKey)) SetInt(Var(self, 121), k.firstDirection);
    if (vrt::Builtin_keyboard_check(k.secondKey)) SetInt(Var(self, 121), k.secondDirection);
    vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
}

// Normalises as it flips: whatever counts as true becomes 0, everything else becomes 1.
void Toggle(ScriptValueInterface& v) { SetInt(v, Truth(v) ? 0 : 1); }

}  // namespace

namespace handlers {

void Object67_Create(Self self, Self other) {
    if (self == nullptr) return;
    WithObject(Object<0>(), self, [&](Self player, Self figure) {
        RunScript(scripts::HandleAnimationEndAction, player, figure);
    });
    // Has to precede the assignments below, so that their values stand whatever the reset script
    // writes.
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    for (int32_t v : {309, 43}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 290), 1);
    for (int32_t v : {80, 13, 77, 121, 99}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 88), 1);
    SetInt(Var(self, 242), 0);
    if (EqInt(Global(175), 1)) StationaryFigureInstead(self);
    RunScript(scripts::FillOffsetArray189, self, other);
    RunScript(scripts::ClearSequenceTables, self, other);
    SetInt(Var(self, 178), 0);
    SetAlarm(self, 0, 18);
    // Keeps the sprite the figure was created with.
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    SetInt(Var(self, 72), 0);
    SetInt(Var(self, 58), 0);
    Set(Var(self, 426), Var(self, vrt::kVarX));
    Set(Var(self, 427), Var(self, vrt::kVarY));
    SetInt(Var(self, 85), 1);
    // Overrides the 1 just set; room 109 is the one exception.
    if (InRoom(Room<109>())) SetInt(Var(self, 85), 0);
    for (int32_t v : {89, 90, 103}) SetInt(Var(self, v), 0);
    // Must stay after variables 72 and 58 are zeroed above, or the figure in room 166 would lose
    // the mask it has just been given.
    WearMaskInRoom166(self);
}

void Object67_RoomStart(Self self, Self) {
    if (self == nullptr) return;
    // A persistent figure comes from another room and brings its kept view with it; one that
    // belongs to this room gets the view centred on itself.
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) {
        RestoreKeptView(self);
        SetAlarm(self, 0, 36);
    } else {
        CentreTiltedView(self);
    }
    // Cleared first, so the mask mode ends up on only in room 166, where the next call sets it
    // again.
    SetInt(Global(72), 0);
    WearMaskInRoom166(self);
}

void Object67_AnimationEnd(Self self, Self other) { RunScript(scripts::HandleAnimationEndAction, self, other); }

void Object67_Collision8(Self self, Self other) {
    // Hits from object 8 count in room 110 only; elsewhere the handler leaves the figure
    // untouched.
    if (!InRoom(Room<110>())) return;
    Figure67Hit(self, other, false, 4, false);
}

void Object67_Collision25(Self self, Self other) { Figure67Hit(self, other, true, 1, true); }

void Object67_Mouse54(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(kControlScheme), 1) || Exists(Object<68>())) return;
    // Pickups are probed 10 px ahead and objects 66 and 83 at 12 px. Facing 0 at (100, 100), the
    // points are (110, 100) and (112, 100).
    const double x10 = AheadX(self, 10), y10 = AheadY(self, 10);
    const double x12 = AheadX(self, 12), y12 = AheadY(self, 12);
    // A pickup ahead or under the figure is enough, and CollectMasks then takes all pickups, not
    // just the touched one. The press ends there, so dialogues wait for another press.
    if (PlaceMeeting(self, other, x10, y10, Object<813>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<813>().handle())) {
        CollectMasks(self);
        return;
    }
    if (PlaceMeeting(self, other, x12, y12, Object<66>().handle())) {
        Tmp ready = Field(Object<66>(), 85);
        // Object 66 speaks only while its variable 85 is 1.
        if (EqInt(ready, 1)) {
            Tmp which = Share(Object<66>().handle());
            RunScript(scripts::ShowDialogueLocalized, self, other, which);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<439>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            Play(Sound<30>());
        }
    }
    // Tested even after object 66 has answered, so one press can act on both when both are within
    // reach.
    if (PlaceMeeting(self, other, x12, y12, Object<83>().handle())) ActOnObject83(self);
}

void Object160_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 309), 0);
    SetInt(Var(self, 43), 0);
    // The three values above are written before the reset script and those below after it, so only
    // the later ones are certain to outlast it.
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    for (int32_t v : {89, 90, 143, 137, 138, 80, 68, 13, 77, 121, 99, 343}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    // Ten hits bring this to 0 and start the alarm that drops the item.
    SetInt(Var(self, kCounter), 10);
    SetInt(Var(self, 242), 0);
    // Global 175 (never 1 in play): the stationary figure in its place, as
    // the other player objects do; the room never loses its player.
    if (EqInt(Global(175), 1)) StationaryFigureInstead(self);
    RunScript(scripts::FillOffsetArray189, self, other);
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    SetInt(Var(self, 178), 0);
    // The mask and its mode are taken over from the globals, whereas Object67_Create starts both
    // at 0.
    Set(Var(self, 58), Global(58));
    Set(Var(self, 72), Global(72));
    SetInt(Var(self, 149), -1);
    // Records whether the right button is already down at the moment the figure appears.
    SetInt(Var(self, 456), vrt::Builtin_mouse_check_button(2) ? 1 : 0);
    SetInt(Var(self, kOverrun), 0);
    SetInt(Var(self, 233), 0);
    Tmp key = Text(U"ACH_OSRIC_VANTEL");
    Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
    SetInt(Var(self, 467), 0);
}

void Object160_RoomStart(Self self, Self) {
    if (self == nullptr) return;
    if (!EqInt(Var(self, vrt::kVarPersistent), 1)) {
        CentreTiltedView(self);
        return;
    }
    // A pending shift is applied once and its flag cleared. Figure and kept view move by the same
    // amounts, so its place on the screen stays: with variable 137 at -640, x goes from 700 to 60
    // and variable 205 from 400 to -240.
    if (EqInt(Var(self, 143), 1)) {
        SetInt(Var(self, 143), 0);
        Add(Var(self, vrt::kVarX), Var(self, 137));
        Add(Var(self, vrt::kVarY), Var(self, 138));
        Add(Var(self, 205), Var(self, 137));
        Add(Var(self, 206), Var(self, 138));
    }
    // Reads variables 205 and 206, so it has to follow the shift above.
    RestoreKeptView(self);
    SetAlarm(self, 0, 36);
}

// Creates the piece, pushes it clear of solids, throws it backwards, then replaces the carrier
// with object 0, which receives variable 49 and the matching item sprite.
void Object160_Alarm1(Self self, Self) {
    if (self == nullptr) return;
    Tmp made = CreateAt(X(self), Y(self), Object<12>());
    Set(Var(self, kCreated), made);
    // The callback below runs on the piece, so the carrier's facing is passed to it through global
    // 43.
    Set(Global(43), Var(self, kFacing));
    WithValue(VarHandle(self, kCreated), self, [&](Self piece, Self figure) {
        MoveOutsideSolid(piece, figure, Global(43).ToReal() - 45, 12);
    });
    Self piece = InstanceOf(Var(self, kCreated));
    if (!EqInt(Var(self, kOverrun), 0)) {
        PieceSprite(piece, true);
        // Gives frame 0 or 1; the light piece below has three frames, 0 to 2.
        const int32_t frame = vrt::Builtin_floor(Random(2));
        if (piece != nullptr) SetInt(Var(piece, vrt::kVarImageIndex), frame);
    } else {
        PieceSprite(piece, false);
        const int32_t frame = vrt::Builtin_floor(Random(3));
        if (piece != nullptr) SetInt(Var(piece, vrt::kVarImageIndex), frame);
    }
    // Slower than HitPace, with no fixed 1.5: after 5 shots it lies between 0.75 and 1.75.
    const double pace = Random(1) + Var(self, kShotsTaken).ToReal() * 0.15;
    if (piece != nullptr) {
        // Thrown behind the figure: facing 90 gives -90, which is straight down.
        Set(Var(piece, vrt::kVarDirection), Box(MinusInt(Var(self, kFacing), 180)));
        SetReal(Var(piece, vrt::kVarSpeed), pace);
        Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
    }
    // The carrier goes before object 0 arrives, yet its position, variable 49 and sprite are still
    // read below.
    Destroy(self);
    Tmp player = CreateAt(X(self), Y(self), Object<0>());
    Set(Var(self, kCreated), player);
    Self p = InstanceOf(player);
    if (p == nullptr) return;
    Set(Var(p, 49), Var(self, 49));
    // Carry sprite -> the item's sprite of object 0, tested in this order.
    struct Pair {
        ConstantRef carry, item;
    };
    const Pair pairs[] = {{Sprite<330>(), Sprite<100>()}, {Sprite<328>(), Sprite<175>()}, {Sprite<329>(), Sprite<173>()},
                          {Sprite<327>(), Sprite<177>()}, {Sprite<331>(), Sprite<323>()}, {Sprite<325>(), Sprite<137>()}};
    // Stops at the first match: carry sprite 328 gives item sprite 175. Without a match variable
    // 50 of the new player is left as its creation set it.
    for (const Pair& pair : pairs) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), pair.carry)) continue;
        Set(Var(p, 50), pair.item);
        break;
    }
}

void Object160_Collision25(Self self, Self other) {
    if (self == nullptr || !ShotCounts(self, other)) return;
    Set(Global(kHitFigure), Var(self, vrt::kVarId));
    SetReal(Var(self, vrt::kVarImageXScale), 1.5);
    SetReal(Var(self, vrt::kVarImageYScale), 1.5);
    SubInt(Var(self, kCounter), 1);
    // Tests for exactly 0, so the alarm is started by the tenth hit and not again when the counter
    // goes negative.
    if (EqInt(Var(self, kCounter), 0)) SetAlarm(self, 1, 5);
    // Zeroed before the sweep, so the tests below see the shots of this hit and not those of an
    // earlier one.
    SetInt(Var(self, kShotsTaken), 0);
    SweepShots(self, Object<25>(), false);
    if (EqInt(Var(self, kOverrun), 1)) return;
    // Five shots or more cut the wait to one step, replacing the 5 that the counter may have set
    // above. The cone test still follows for this same hit.
    if (GtInt(Var(self, kShotsTaken), 4)) {
        SetInt(Var(self, kOverrun), 1);
        SetAlarm(self, 1, 1);
    }
    Tmp shot = other != nullptr ? Box(Var(other, vrt::kVarDirection)) : Undefined();
    Tmp facing = Box(Var(self, kFacing));
    Tmp outside = CallScript(scripts::TestAngleOutsideCone60, self, other, facing, shot);
    // A result of 0 means the shot came within the cone, so the carried item stops it and the
    // figure is not hurt.
    const bool shielded = EqInt(outside, 0);
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    if (shielded) return;
    // Stored only for shots that get past the item. CarrierDies aims the piece and object 211 by
    // it, so it must be set before that call.
    Set(Var(self, kHitDirection), shot);
    SetInt(Var(self, 56), 0);
    Sprays(self);
    if (DiesOfHit(self)) CarrierDies(self);
}

// Key A: 2 px to the left, or 2 px up or down when that is blocked.
void Object160_Keyboard65(Self self, Self other) { Walk(self, other, {-2, 0, 0, -8, 0, -2, 180, 87, 135, 83, 225}); }
void Object160_Keyboard68(Self self, Self other) { Walk(self, other, {2, 0, 0, -8, 0, -2, 0, 87, 45, 83, 315}); }
// Key S: the vertical keys swap the axes, probing 8 px to either side and sliding 2 px left first,
// then right.
void Object160_Keyboard83(Self self, Self other) { Walk(self, other, {0, 2, -8, 0, -2, 0, 270, 65, 225, 68, 315}); }
void Object160_Keyboard87(Self self, Self other) { Walk(self, other, {0, -2, -8, 0, -2, 0, 90, 65, 135, 68, 45}); }

void Object160_Mouse50(Self self, Self other) {
    if (!EqInt(Global(kControlScheme), 0)) return;
    RunScript(scripts::HandleLeftButtonFireAction, self, other);
}

void Object160_Mouse54(Self self, Self other) {
    if (!EqInt(Global(kControlScheme), 0)) return;
    RunScript(scripts::HandleRightPressedAction, self, other);
}

void Object160_AnimationEnd(Self self, Self other) { RunScript(scripts::SwitchSpriteAtAnimationEnd, self, other); }

// Shift and Control flip the same variable 233, so pressing one after the other brings it back.
// Only Shift is tied to the control scheme.
void Object160_KeyPress16(Self self, Self) {
    if (self == nullptr || EqInt(Global(kControlScheme), 1)) return;
    Toggle(Var(self, 233));
}

void Object160_KeyPress17(Self self, Self) {
    if (self != nullptr) Toggle(Var(self, 233));
}

}  // namespace handlers
}  // namespace vgame
