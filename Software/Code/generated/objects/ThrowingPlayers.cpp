// The throwing player figures: object 589 (swing, throw, mask pick-up),
// its child 656 (moves on its own flag, never throws) and object 694 (the
// hold counter of the right button and room 119's spot). Creation, the hit
// by a hostile shot (object 25), room start and end, animation end, the
// mouse buttons, the target lock, the keys and 694's alarm 2.
#include "HitSprays.h"
#include "PlayerEvents.h"

#include <cmath>

#include "vgame/Constants.h"
#include "vgame/MaskPickup.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object589_Create(Self self, Self other);
void Object589_Collision25(Self self, Self other);
void Object589_Mouse50(Self self, Self other);
void Object589_Mouse51(Self self, Self other);
void Object589_Mouse55(Self self, Self other);
void Object589_RoomStart(Self self, Self other);
void Object589_RoomEnd(Self self, Self other);
void Object589_AnimationEnd(Self self, Self other);
void Object589_KeyPress17(Self self, Self other);
void Object589_KeyPress32(Self self, Self other);
void Object656_Create(Self self, Self other);
void Object656_Mouse51(Self self, Self other);
void Object656_RoomStart(Self self, Self other);
void Object656_RoomEnd(Self self, Self other);
void Object656_AnimationEnd(Self self, Self other);
void Object656_KeyPress17(Self self, Self other);
void Object694_Create(Self self, Self other);
void Object694_Alarm2(Self self, Self other);
void Object694_Collision25(Self self, Self other);
void Object694_Mouse50(Self self, Self other);
void Object694_Mouse51(Self self, Self other);
void Object694_Mouse55(Self self, Self other);
void Object694_Mouse57(Self self, Self other);
void Object694_RoomStart(Self self, Self other);
void Object694_RoomEnd(Self self, Self other);
void Object694_AnimationEnd(Self self, Self other);
void Object694_KeyPress17(Self self, Self other);
void Object694_KeyPress32(Self self, Self other);
void Object694_KeyPress67(Self self, Self other);
void Object694_KeyPress75(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

constexpr int32_t kControllerMode = 19;  // global: 1 while the pad is in use
constexpr int32_t kLock = 20;
constexpr int32_t kCooldown = 13;
constexpr int32_t kAmmunition = 49;
constexpr int32_t kFacing = 43;
constexpr int32_t kHoldCounter = 193;
constexpr int32_t kToggle = 233;

bool PadInUse() { return EqInt(Global(kControllerMode), 1); }

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// ------------------------------------------------------------ creation

// The start position: on a solid instance the figure moves to the fallback
// of globals 612 and 613 (copies: a real stays real), not tested again.
void LeaveSolidStart(Self self, Self other) {
    if (PlaceFree(self, other, X(self), Y(self))) return;
    Set(Var(self, vrt::kVarX), Global(612));
    Set(Var(self, vrt::kVarY), Global(613));
}

// Variable 207 keeps a value it already holds, else 0.
void KeepOrClearNoEnemyFlag(Self self, Self other) {
    if (!vrt::Builtin_variable_local_exists(self, other, 207)) SetInt(Var(self, 207), 0);
}

// The first six steps objects 589 and 656 share: the common reset in pad
// play, the counters and flags, no lock, variable 207, the toggle and the
// start position.
void StartThrowingFigure(Self self, Self other) {
    if (PadInUse()) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    for (int32_t v : {29, 43, 137, 138, 143, 80, 89, 90, 103}) SetInt(Var(self, v), 0);
    SetInt(Var(self, kCooldown), 20);
    for (int32_t v : {77, 121, 99}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, kAmmunition), 3);
    SetInt(Var(self, 88), 1);
    SetInt(Global(kLock), -1234);
    KeepOrClearNoEnemyFlag(self, other);
    SetInt(Var(self, kToggle), 0);
    LeaveSolidStart(self, other);
}

// ------------------------------------------------- hit by a hostile shot

// What the two figures leave when a hit kills: the body's sprites for more
// than one shot and for one, and the piece thrown off (object 589 throws
// one only while it shows sprite 1021).
struct DeathLook {
    ConstantRef manyShots;
    ConstantRef oneShot;
    ConstantRef piece;
    bool pieceOnlyInSprite1021;
};

// The point d pixels from self in the hit's direction (variable 47).
double AheadX(Self self, double d) { return X(self) + vrt::Builtin_lengthdir_x(d, Var(self, kHitDirection).ToReal()); }
double AheadY(Self self, double d) { return Y(self) + vrt::Builtin_lengthdir_y(d, Var(self, kHitDirection).ToReal()); }

// The shot is pushed back along its path, one pixel at a time while it
// touches a solid instance, by at most twice its speed (the runtime's move
// out of solids: a reach below 0 is its 1,000 steps, none at 0; with no free
// spot within the reach the shot stays where the last step left it).
void PushShotBack(Self shot, Self figure) {
    MoveOutsideSolid(shot, figure, Var(shot, vrt::kVarDirection).ToReal() - 180, Var(shot, vrt::kVarSpeed).ToReal() * 2);
}

// The wall guard, with the shot acting: inside a block of object 9 it is
// pushed back and counts only if it then still touches a player figure.
bool ShotStillCounts(Self figure, Self shot) {
    if (shot == nullptr) return true;
    if (!PlaceMeeting(shot, figure, X(shot), Y(shot), Object<9>().handle())) return true;
    PushShotBack(shot, figure);
    return PlaceMeeting(shot, figure, X(shot), Y(shot), Object<44>().handle());
}

void LeaveBodyAndPiece(Self self, const DeathLook& look) {
    Tmp made = CreateAt(X(self), Y(self), Object<26>());
    Set(Var(self, 42), made);
    Self body = InstanceOf(made);
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), GtInt(Var(self, kShotsTaken), 1) ? look.manyShots : look.oneShot);
    const int32_t frame = vrt::Builtin_floor(Random(4)) + 1;
    if (body != nullptr) {
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        Set(Var(body, vrt::kVarDirection), Var(self, kHitDirection));
    }
    const double speed = 1.5 + Random(1) + Var(self, kShotsTaken).ToReal() * 0.15;
    if (body != nullptr) {
        SetReal(Var(body, vrt::kVarSpeed), speed);
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }
    if (!look.pieceOnlyInSprite1021 || Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1021>())) {
        Tmp thrown = CreateAt(AheadX(self, 24), AheadY(self, 24), look.piece);
        Set(Var(self, 42), thrown);
        Self piece = InstanceOf(thrown);
        const double spread = Random(80);
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), Var(self, kHitDirection).ToReal() - 40 + spread);
        const double pace = 1.5 + Random(1);
        if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), pace);
    }
}

void HitByHostileShot(Self self, Self other, const DeathLook& look) {
    if (self == nullptr) return;
    SetInt(Global(70), 10);
    if (!ShotStillCounts(self, other)) return;
    AbsorbHostileShots(self, other);
    if (!DiesOfHit(self)) return;
    LeaveBodyAndPiece(self, look);
    Destroy(self);
}

// ------------------------------------------------------------- mouse

// Self placed 10 pixels ahead along its facing would touch a mask.
bool MaskInFront(Self self, Self other) {
    const double facing = Var(self, kFacing).ToReal();
    const double px = X(self) + vrt::Builtin_lengthdir_x(10, facing);
    const double py = Y(self) + vrt::Builtin_lengthdir_y(10, facing);
    return PlaceMeeting(self, other, px, py, Object<813>().handle());
}

// One of the ammunition thrown along the facing at speed 12 (object 594).
void Throw(Self self) {
    SetInt(Var(self, kCooldown), 30);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<372>());
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SubInt(Var(self, kAmmunition), 1);
    Tmp made = CreateAt(X(self), Y(self), Object<594>());
    Set(Var(self, 42), made);
    Set(Global(43), Var(self, kFacing));
    if (Self thrown = InstanceOf(made)) {
        Set(Var(thrown, vrt::kVarDirection), Var(self, kFacing));
        Set(Var(thrown, vrt::kVarImageAngle), Var(self, kFacing));
        SetInt(Var(thrown, vrt::kVarSpeed), 12);
    }
    PlaySound(Sound<14>());
}

// Room 119's turn-over with the spot: every player figure goes, each one not
// showing sprite 1 first throwing out its item (object 29) from beside the
// first figure; then the marker, the spot's new look and the mirror.
void TurnOverSpot(Self spot) {
    WithObject(Object<44>(), spot, [&](Self figure, Self) {
        if (Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<1>())) {
            SetInt(Var(figure, 87), 1);
        } else {
            Tmp fx = Field(Object<44>(), vrt::kVarX);
            Tmp fy = Field(Object<44>(), vrt::kVarY);
            Tmp facing = Field(Object<44>(), kFacing);
            const double side = facing->ToReal() - 90;
            Tmp item = CreateAt(fx->ToReal() + vrt::Builtin_lengthdir_x(8, side), fy->ToReal() + vrt::Builtin_lengthdir_y(8, side),
                                Object<29>());
            Set(Var(figure, 42), item);
            Self n = InstanceOf(item);
            Tmp sprite = Box(Var(figure, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, figure, spot, sprite);
            if (n != nullptr) Set(Var(n, vrt::kVarImageIndex), code);
            Tmp spread = Real(Random(40));
            Tmp turned = Box(MinusInt(Var(figure, kFacing), 70));
            if (n != nullptr) Set(Var(n, vrt::kVarDirection), Minus(turned, spread));
            const double pace = Random(2);
            if (n != nullptr) {
                SetReal(Var(n, vrt::kVarSpeed), pace);
                Set(Var(n, 49), Var(figure, 49));
            }
            Set(Var(figure, vrt::kVarSpriteIndex), Sprite<1>());
        }
        Destroy(figure);
    });
    player_events::FinishSpotTurnOver(spot);
}

// Animation end of 589 and 656: the swing, then the throw, back to the
// standing sprite at rest; any other sprite animates on.
void CloseSwingOrThrow(Self self) {
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<375>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<366>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<372>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<366>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
}

void FlipToggle(Self self) { SetInt(Var(self, kToggle), Truth(Var(self, kToggle)) ? 0 : 1); }

}  // namespace

namespace handlers {

// ---------------------------------------------------------- object 589

void Object589_Create(Self self, Self other) {
    StartThrowingFigure(self, other);
    SetInt(Var(self, 250), 0);
    RunScript(scripts::SetAngleForCurrentRoom, self, other);
}

void Object589_Collision25(Self self, Self other) {
    HitByHostileShot(self, other, DeathLook{Sprite<1024>(), Sprite<1023>(), Object<591>(), true});
}

// The swing: sprite 375 from frame 0 at half speed, a cooldown of 15 and one
// of sounds 3 and 4.
void Object589_Mouse50(Self self, Self /*other*/) {
    if (PadInUse() || GtInt(Var(self, kCooldown), 0)) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<375>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, kCooldown), 15);
    PlaySound(Choose(2) == 0 ? Sound<3>() : Sound<4>());
}

void Object589_Mouse51(Self self, Self other) {
    if (PadInUse() || GtInt(Var(self, kCooldown), 0) || LeInt(Var(self, kAmmunition), 0)) return;
    if (MaskInFront(self, other)) CollectEveryMask(self);
    else Throw(self);
}

void Object589_Mouse55(Self self, Self other) {
    if (PadInUse()) return;
    player_events::TargetLockPress(self, other, {Object<6>(), Object<166>(), Object<217>(), Object<550>(), Object<470>()});
}

void Object589_RoomStart(Self self, Self /*other*/) { player_events::RoomStart(self, {false, true}); }

void Object589_RoomEnd(Self self, Self /*other*/) { player_events::RoomEnd(self); }

void Object589_AnimationEnd(Self self, Self /*other*/) { CloseSwingOrThrow(self); }

void Object589_KeyPress17(Self self, Self /*other*/) { FlipToggle(self); }

void Object589_KeyPress32(Self self, Self other) {
    if (!EqInt(Global(kControllerMode), 1)) RunScript(scripts::HandleSpaceKeyAction, self, other);
}

// ---------------------------------------------------------- object 656

void Object656_Create(Self self, Self other) {
    StartThrowingFigure(self, other);
    SetInt(Var(self, 85), 1);
    SetInt(Var(self, 290), 1);
    SetInt(Var(self, 250), 0);
}

// Masks in front are collected; otherwise its own left button (nothing).
void Object656_Mouse51(Self self, Self other) {
    if (PadInUse()) return;
    if (MaskInFront(self, other)) {
        CollectEveryMask(self);
        return;
    }
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), 6, 50);
}

void Object656_RoomStart(Self self, Self /*other*/) { player_events::RoomStart(self, {false, true}); }

void Object656_RoomEnd(Self self, Self /*other*/) { player_events::RoomEnd(self); }

void Object656_AnimationEnd(Self self, Self /*other*/) { CloseSwingOrThrow(self); }

void Object656_KeyPress17(Self self, Self /*other*/) { FlipToggle(self); }

// ---------------------------------------------------------- object 694

void Object694_Create(Self self, Self other) {
    player_events::StartFigure(self);
    SetInt(Var(self, 242), 0);
    // Replaced by the stationary figure, the rest still runs on this one.
    if (EqInt(Global(175), 1)) {
        CreateAt(X(self), Y(self), Object<43>());
        Destroy(self);
    }
    player_events::FillFigureTables(self, other);
    SetInt(Global(kLock), -1234);
    KeepOrClearNoEnemyFlag(self, other);
    LeaveSolidStart(self, other);
}

void Object694_Alarm2(Self self, Self other) { player_events::LeaveBodyUnlessCovered(self, other); }

void Object694_Collision25(Self self, Self other) {
    HitByHostileShot(self, other, DeathLook{Sprite<49>(), Sprite<124>(), Object<211>(), false});
}

void Object694_Mouse50(Self self, Self other) {
    Self spot = InRoom(Room<119>()) ? player_events::FindSpotBesidePlayer(self) : nullptr;
    if (spot == nullptr) {
        RunScript(scripts::HandleLeftButtonAction, self, other);
        return;
    }
    TurnOverSpot(spot);
}

// The held action waits 20 steps, then runs (and its script resets the
// counter), so it fires every 21st held step.
void Object694_Mouse51(Self self, Self other) {
    if (LtInt(Var(self, kHoldCounter), 20)) AddInt(Var(self, kHoldCounter), 1);
    else RunScript(scripts::HandleRightButtonHeldAction, self, other);
}

void Object694_Mouse57(Self self, Self other) {
    if (Truth(Var(self, kHoldCounter))) return;
    RunScript(scripts::HandleRightReleasedAction, self, other);
    SetInt(Var(self, kHoldCounter), 0);
}

void Object694_Mouse55(Self self, Self other) {
    player_events::TargetLockPress(self, other,
                                   {Object<6>(), Object<166>(), Object<658>(), Object<217>(), Object<550>(), Object<470>()});
}

void Object694_RoomStart(Self self, Self /*other*/) { player_events::RoomStart(self, {true, false}); }

void Object694_RoomEnd(Self self, Self /*other*/) { player_events::RoomEnd(self); }

void Object694_AnimationEnd(Self self, Self other) { RunScript(scripts::HandleAnimationEndAction, self, other); }

void Object694_KeyPress17(Self self, Self /*other*/) { FlipToggle(self); }

void Object694_KeyPress32(Self self, Self other) { RunScript(scripts::HandleSpaceKeyActionMain, self, other); }

// With Shift held at that moment every actor of object 6 (descendants too) goes.
void Object694_KeyPress67(Self self, Self /*other*/) {
    if (!vrt::Builtin_keyboard_check(16)) return;
    WithObject(Object<6>(), self, [](Self actor, Self) { Destroy(actor); });
}

void Object694_KeyPress75(Self self, Self /*other*/) {
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1128>());
    SetInt(Global(635), 1);
}

}  // namespace handlers
}  // namespace vgame
