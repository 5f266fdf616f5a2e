// The steps of the encounter figures. Object 298, the opponent met in a
// scripted encounter: the intro once the level control has counted to 180
// (the player held, music, dialogue 0, the checkpoint), the players back once
// the text box has closed, the kill by a player's strike ahead (a burst, the
// body and the dropped item) and the grid-path family's tail. Object 354
// wakes after its dialogue, hands the player back, then watches the player,
// turning and firing pairs of shots, and wears down under hits until it dies
// with the kill's score and debris. Object 361 paces until the player enters
// its zone, then turns to it, talks (player and level control handed over)
// and hands back; struck it bursts and leaves object 364 behind.
#include "EncounterHandOvers.h"
#include "FigureSenses.h"
#include "GridPathBlocks.h"
#include "HitSprays.h"

#include "vgame/Checkpoint.h"
#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/GridWalks.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object298_Step(Self self, Self other);
void Object354_Step(Self self, Self other);
void Object361_Step(Self self, Self other);

}  // namespace handlers

namespace {

using controls::Play;

constexpr int32_t kCountdown = 61, kPhase = 63, kHits = 167, kStruck = 56, kHitDirection = 71;

bool LevelCountReached() {
    Tmp count = Field(Object<1>(), 64);
    return GeInt(count, 180);
}


void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

// ---- object 298 ----

// The body (object 299) sliding away from the player with the opponent's
// variables 156, 152, 92 and 106; the dropped item while it shows 542 or 546.
void LeaveBodyAndItem(Self self) {
    if (Self body = MakeInto42(self, X(self), Y(self), Object<299>())) {
        SetReal(Var(body, vrt::kVarDirection), vrt::Builtin_point_direction(PlayerX(), PlayerY(), X(self), Y(self)));
        SetInt(Var(body, vrt::kVarSpeed), 2);
        for (int32_t slot : {156, 152, 92, 106}) Set(Var(body, slot), Var(self, slot));
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }
    if (!gridpath::Shows(self, Sprite<542>()) && !gridpath::Shows(self, Sprite<546>())) return;
    Self item = MakeInto42(self, X(self), Y(self), Object<29>());
    if (item != nullptr) SetInt(Var(item, vrt::kVarImageIndex), 4);
    const double direction = Random(360);
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
    const double speed = Random(2);
    if (item != nullptr) {
        SetReal(Var(item, vrt::kVarSpeed), speed);
        SetInt(Var(item, 49), 0);
    }
}

// The intro: the players held, music 20, dialogue 0, the checkpoint with the
// first player's `persistent` at 0.
void Intro298(Self self, Self other) {
    if (Exists(Object<0>())) encounter::HandPlayerOver(self, Object<0>(), Object<67>());
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track20.mp3"));
    Speak(self, other, 0);
    SetInt(Var(self, kPhase), 1);
    WriteCheckpointHoldingPlayer(self);
}

// Global 56 := 2 for a player in sprite 133, 1 in sprite 87, whose point 16
// pixels along its variable 43 touches any instance of object 298.
void StrikeTest298(Self self) {
    SetInt(Global(kStruck), 0);
    WithObject(Object<44>(), self, [](Self p, Self caller) {
        const double facing = Var(p, 43).ToReal();
        if (!PlaceMeeting(p, caller, X(p) + vrt::Builtin_lengthdir_x(16, facing), Y(p) + vrt::Builtin_lengthdir_y(16, facing),
                          Object<298>().handle()))
            return;
        if (gridpath::Shows(p, Sprite<133>())) SetInt(Global(kStruck), 2);
        if (gridpath::Shows(p, Sprite<87>())) SetInt(Global(kStruck), 1);
    });
}

// The family's tail with the opponent's numbers: no unstick search, the
// contact strike at 8 pixels, its own behaviour script.
void FamilyTail298(Self self, Self other) {
    using namespace gridpath;
    controls::Blockers(self, other, true);
    Cooldown(self);
    ChaseTally(self, Sprite<544>());
    if (OnPath(self)) {
        OnPathSpeed(self, 0.2, 0.2);
        if (EqInt(Var(self, kChase), 0) && AtPathEnd(self)) walks::End(self, other);
    } else {
        OffPathSpeed(self, true);
    }
    if (GeReal(Var(self, vrt::kVarImageSpeed), 0.5) &&
        controls::Probe(self, other, 8, Var(self, kFacing).ToReal(), Object<44>()))
        HandOverAndAward(self, other);
    RunScript(scripts::StepFamilyMember298, self, other);
    controls::Blockers(self, other, false);
}

// ---- object 354 ----

// Its death: the dying look, the score (2000 + 20 x hits) x global 48 with
// its popup, the combo and the kill's place, and debris on both sides.
void Die354(Self self) {
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<653>());
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    Tmp perHit = Box(TimesInt(Var(self, kHits), 20));
    Tmp base = Box(PlusInt(perHit, 2000));
    Tmp points = Box(Times(base, Global(48)));
    hits::ScorePopup(self, points);
    Add(Global(105), points);
    Add(Global(582), base);
    AddInt(Global(130), 1);
    SetInt(Global(576), 240);
    RecordKillPosition(self);
    AddInt(Global(608), 1);
    for (int side : {-1, 1}) {
        const double across = Var(self, vrt::kVarDirection).ToReal() + side * 90;
        Self piece = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(8, across),
                                Y(self) + vrt::Builtin_lengthdir_y(8, across), Object<29>());
        const double spread = Random(20);
        if (piece != nullptr) {
            Tmp turned = Box(PlusInt(Var(self, vrt::kVarDirection), side * 80));
            if (side < 0) {
                Set(Var(piece, vrt::kVarDirection), MinusReal(turned, spread));
            } else {
                Set(Var(piece, vrt::kVarDirection), PlusReal(turned, spread));
            }
        }
        const double speed = Random(3);
        if (piece != nullptr) {
            SetReal(Var(piece, vrt::kVarSpeed), speed);
            SetInt(Var(piece, vrt::kVarImageIndex), 12);
            Set(Var(piece, 49), Var(self, 49));
        }
    }
}

// A shot of object 25 from 27 pixels out, `side` degrees off the facing,
// within 4 degrees of the facing at speed 16; false when the cooldown (variable
// 13) only ran down and the step ends.
bool Fire354(Self self, int side) {
    constexpr int32_t kShotCooldown = 13;
    if (GtInt(Var(self, kShotCooldown), 0)) {
        Set(Var(self, kShotCooldown), MinusInt(Var(self, kShotCooldown), 1));
        return false;
    }
    SetInt(Var(self, kShotCooldown), 2);
    const double from = Var(self, vrt::kVarDirection).ToReal() + side;
    Self shot = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(27, from), Y(self) + vrt::Builtin_lengthdir_y(27, from),
                           Object<25>());
    const double r = Random(8);
    if (shot != nullptr) {
        Tmp aimed = Box(MinusInt(Var(self, vrt::kVarDirection), 4));
        Set(Var(shot, vrt::kVarDirection), PlusReal(aimed, r));
        SetInt(Var(shot, vrt::kVarSpeed), 16);
        Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
    }
    Play(Sound<33>());
    return true;
}

bool FrameIn(Self self, int32_t from, int32_t below) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    return GeInt(frame, from) && LtInt(frame, below);
}

// ---- object 361 ----

// The pacing: walk at 0.5 along 0 or 180 degrees, at an obstacle stop and
// flip the side (variable 179), turn on the spot by 10 degrees to it.
void Pace361(Self self, Self other) {
    constexpr int32_t kSide = 179;
    ScriptValueInterface& speed = Var(self, vrt::kVarSpeed);
    ScriptValueInterface& direction = Var(self, vrt::kVarDirection);
    if (GtInt(speed, 0)) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    } else {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    }
    if (!PlaceFree(self, other, X(self) + Var(self, vrt::kVarHSpeed).ToReal(), Y(self)) && GtInt(speed, 0)) {
        SetInt(Var(self, kSide), Truth(Var(self, kSide)) ? 0 : 1);
        SetInt(speed, 0);
    } else if (EqInt(speed, 0)) {
        const bool towardsLeft = Truth(Var(self, kSide));
        if (LtInt(direction, towardsLeft ? 180 : 350)) {
            Set(direction, PlusInt(direction, 10));
        } else {
            if (!towardsLeft) SetInt(direction, 0);
            SetReal(speed, 0.5);
        }
    }
}

// Standing once the player was seen: the turn to it, the talk, the hand-back.
void Watch361(Self self, Self other) {
    senses::TurnTowards(self, other, senses::PlayerDirection(self), 10);
    if (EqInt(Var(self, kPhase), 0)) {
        if (Exists(Object<0>())) encounter::HandPlayerOver(self, Object<0>(), Object<67>());
        encounter::LevelControlToScene(self);
        Speak(self, other, 1);
        SetInt(Var(self, kPhase), 1);
        SetInt(Var(self, kCountdown), 30);
    }
    if (!EqInt(Var(self, kPhase), 1) || Exists(Object<68>())) return;
    if (GtInt(Var(self, kCountdown), 0)) {
        Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
        return;
    }
    SetInt(Var(self, kPhase), 2);
    encounter::HandPlayersBack(self, {1, nullptr, true});
    encounter::NewLevelControlKeepingView(self);
}

// Global 56 := 1 when the point 12 pixels ahead of the first player (along
// its variable 43) touches any instance of object 361, tested once per player.
bool Struck361(Self self) {
    SetInt(Global(kStruck), 0);
    WithObject(Object<44>(), self, [](Self p, Self caller) {
        Tmp facing = Field(Object<44>(), 43);
        const double a = facing->ToReal();
        if (PlaceMeeting(p, caller, PlayerX() + vrt::Builtin_lengthdir_x(12, a), PlayerY() + vrt::Builtin_lengthdir_y(12, a),
                         Object<361>().handle()))
            SetInt(Global(kStruck), 1);
    });
    return EqInt(Global(kStruck), 1);
}

void Burst361(Self self) {
    SetInt(Global(70), 7);
    Play(Sound<6>());
    Play(Sound<17>());
    {
        Tmp hx = Field(Global(42), vrt::kVarX);
        Tmp hy = Field(Global(42), vrt::kVarY);
        SetReal(Var(self, kHitDirection), vrt::Builtin_point_direction(hx->ToReal(), hy->ToReal(), X(self), Y(self)));
    }
    encounter::StruckBurst(self);
    constexpr int32_t kAway = 47;
    SetReal(Var(self, kAway), vrt::Builtin_point_direction(PlayerX(), PlayerY(), X(self), Y(self)));
    if (Self left = MakeInto42(self, X(self), Y(self), Object<364>())) {
        Set(Var(left, vrt::kVarImageAngle), Var(self, kAway));
        Set(Var(left, vrt::kVarDirection), Var(self, kAway));
        SetInt(Var(left, vrt::kVarSpeed), 1);
    }
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object298_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::PerformEventOnBoundButton, self, other);
    encounter::ReboundKeyPressesR(self);
    if (EqInt(Var(self, kPhase), 0) && LevelCountReached()) Intro298(self, other);
    if (EqInt(Var(self, kPhase), 1) && !Exists(Object<68>())) {
        SetInt(Var(self, kPhase), 2);
        static const ConstantRef standing = Sprite<1>();
        encounter::HandPlayersBack(self, {0, &standing, false});
    }
    if (!Exists(Object<44>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        if (gridpath::Shows(self, Sprite<544>())) SetInt(Var(self, vrt::kVarImageSpeed), 0);
        return;
    }
    StrikeTest298(self);
    if (EqInt(Global(kStruck), 1)) {
        SetReal(Var(self, kHitDirection), vrt::Builtin_point_direction(PlayerX(), PlayerY(), X(self), Y(self)));
        encounter::StruckBurst(self);
        LeaveBodyAndItem(self);
        Play(Sound<12>());
        Play(Sound<6>());
        Destroy(self);
    }
    if (EqInt(Global(kStruck), 2)) {
        LeaveBodyAndItem(self);
        Play(Sound<12>());
        Destroy(self);
    }
    FamilyTail298(self, other);  // also in the step of a kill: the destroy only marks it
}

void Object354_Step(Self self, Self other) {
    if (EqInt(Var(self, kPhase), 0)) {
        if (GtInt(Var(self, kCountdown), 0)) {
            Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
        } else if (LevelCountReached()) {
            if (Exists(Object<0>())) encounter::HandPlayerOver(self, Object<0>(), Object<67>());
            Speak(self, other, 0);
            SetInt(Var(self, kPhase), 1);
            SetInt(Var(self, kCountdown), 30);
        }
    }
    if (EqInt(Var(self, kPhase), 1) && !Exists(Object<68>())) {
        if (gridpath::Shows(self, Sprite<696>())) {
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<699>());
        }
        if (GtInt(Var(self, kCountdown), 0)) {
            Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
        } else {
            SetInt(Var(self, kPhase), 2);
            encounter::HandPlayersBack(self, {0, nullptr, false});
            encounter::NewLevelControlKeepingView(self);
        }
    }
    if (gridpath::Shows(self, Sprite<696>()) || gridpath::Shows(self, Sprite<699>()) ||
        gridpath::Shows(self, Sprite<653>()))
        return;
    if (GtInt(Var(self, kHits), 0)) {
        if (GtInt(Var(self, kCountdown), 0)) {
            Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
            return;
        }
        if (encounter::DamageTick(self)) {
            Die354(self);
            return;
        }
    }
    constexpr int32_t kSight = 51;
    if (!Exists(Object<44>())) {
        SetInt(Var(self, kSight), 1);
    } else {
        Tmp seen = senses::SightOfPlayer(self, other);
        Set(Var(self, kSight), seen);
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (EqInt(Var(self, kSight), 0) || EqInt(Var(self, kSight), 2)) {
        senses::TurnTowards(self, other, senses::PlayerDirection(self), 10);
        if (LtInt(frame, 15)) {
            Set(frame, PlusReal(frame, 0.25));
        } else {
            SetInt(frame, 0);
        }
    } else if (LtInt(frame, 16)) {
        Set(frame, PlusReal(frame, 0.25));
    }
    if (FrameIn(self, 2, 7) && !Fire354(self, 20)) return;
    if (FrameIn(self, 10, 15)) Fire354(self, -20);
}

void Object361_Step(Self self, Self other) {
    constexpr int32_t kZone = 51, kPacing = 79;
    if (!Exists(Object<44>())) {
        SetInt(Var(self, kZone), 1);
    } else {
        SetInt(Var(self, kZone), PlayerY() < 192 && PlayerX() > 488 ? 0 : 1);
    }
    if (EqInt(Var(self, kZone), 0)) SetInt(Var(self, kPacing), 0);
    if (EqInt(Var(self, kPacing), 1)) {
        Pace361(self, other);
    } else {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (EqInt(Var(self, kZone), 0)) Watch361(self, other);
    }
    if (!Exists(Object<44>())) return;
    Tmp look = Field(Object<44>(), vrt::kVarSpriteIndex);
    if (!Equal(look, Sprite<641>()) && !Equal(look, Sprite<133>())) return;
    if (Struck361(self)) Burst361(self);
}

}  // namespace handlers
}  // namespace vgame
