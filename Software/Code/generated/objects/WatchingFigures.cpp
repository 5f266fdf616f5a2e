// The watching figures 389 and 391: each looks for the player (a free line
// within 100 pixels), opens a dialogue the first time it sees it, and acts
// once the text box has closed: 391 releases the player and runs the scene
// in the room's window, 389 turns after the player and fires every third
// seeing step; 389 also forwards the level's restart controls.
#include "EncounterHandOvers.h"
#include "FigureSenses.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object389_Step(Self self, Self other);
void Object391_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSight = 51, kPhase = 63, kFireCountdown = 61, kCreated = 42, kFlash = 210;
constexpr int32_t kKeyPress = 9;


using senses::PlayerDistance;

// The sight of the watch-and-talk shape into variable 51: the line check
// towards the player, then 1 past 100 pixels or without a player.
void LookForPlayer(Self self, Self other) {
    if (!Exists(Object<44>())) {
        SetInt(Var(self, kSight), 1);
        return;
    }
    Tmp seen = senses::SightOfPlayer(self, other);
    Set(Var(self, kSight), seen);
    if (PlayerDistance(self) > 100) SetInt(Var(self, kSight), 1);
}
bool SeesPlayer(Self self) { return EqInt(Var(self, kSight), 0) || EqInt(Var(self, kSight), 2); }

// Phase 0 to 1: the dialogue, and every player instance held.
void FirstSight(Self self, Self other) {
    if (!EqInt(Var(self, kPhase), 0)) return;
    SetInt(Var(self, kPhase), 1);
    Tmp speaker = Int(0);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    WithObject(Object<44>(), self, [](Self player, Self) { SetInt(Var(player, 85), 0); });
}
bool AfterTalk(Self self) { return EqInt(Var(self, kPhase), 1) && !Exists(Object<68>()); }

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// 389's firing in phase 2: the turn, the countdown, and with a player the
// shot (a projectile and an ejected piece; draws of 4, 30 and 3 in order).
void Fire389(Self self, Self other) {
    senses::TurnTowards(self, other, senses::PlayerDirection(self), 10);
    if (GtInt(Var(self, kFireCountdown), 0)) {
        Set(Var(self, kFireCountdown), MinusInt(Var(self, kFireCountdown), 1));
        return;
    }
    if (!Exists(Object<44>())) return;
    SetInt(Var(self, kFireCountdown), 2);
    Play(Sound<16>());
    const double direction = Var(self, vrt::kVarDirection).ToReal();
    Self shot = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(16, direction),
                           Y(self) + vrt::Builtin_lengthdir_y(16, direction), Object<8>());
    const double spread = Random(4);
    if (shot != nullptr) {
        Set(Var(shot, vrt::kVarDirection), PlusReal(Box(MinusInt(Var(self, vrt::kVarDirection), 2)), spread));
        Set(Var(shot, vrt::kVarImageAngle), Var(shot, vrt::kVarDirection));
        SetInt(Var(shot, vrt::kVarSpeed), 14);
    }
    Self piece = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(16, direction - 4),
                            Y(self) + vrt::Builtin_lengthdir_y(16, direction - 4), Object<35>());
    if (piece != nullptr) {
        Set(Var(piece, vrt::kVarSpriteIndex), Sprite<52>());
        Set(Var(piece, vrt::kVarImageAngle), Var(self, vrt::kVarDirection));
    }
    const double kick = Random(30);
    if (piece != nullptr) {
        Tmp back = Box(MinusInt(Var(self, vrt::kVarDirection), 90));
        Tmp further = Box(MinusInt(back, 20));
        Set(Var(piece, vrt::kVarDirection), PlusReal(further, kick));
    }
    const double speed = Random(3);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarSpeed), speed + 1.0);
    SetInt(Global(70), 5);
}

// 391's scene on every player in the window 288 < x < 416, y < 320.
void Scene391(Self player) {
    if (!(GtInt(Var(player, vrt::kVarX), 288) && LtInt(Var(player, vrt::kVarX), 416) &&
          LtInt(Var(player, vrt::kVarY), 320)))
        return;
    if (Equal(Var(player, vrt::kVarSpriteIndex), Sprite<1>())) {
        Tmp flash = Field(Object<69>(), kFlash);
        SetInt(flash, 10);
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<561>());
        WithObject(Object<23>(), player, [](Self piece, Self) { Destroy(piece); });
        Tmp made = CreateAt(X(player), Y(player), Object<313>());  // not kept
    }
    if (LtInt(Var(player, vrt::kVarY), 64) && Equal(Var(player, vrt::kVarSpriteIndex), Sprite<561>())) {
        SetInt(Var(player, 99), 0);
        SetInt(Var(player, 290), 0);
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<715>());
        SetInt(Var(player, vrt::kVarImageIndex), 1);
        SetInt(Var(player, 85), 0);
        SetReal(Var(player, vrt::kVarImageSpeed), 0.15);
    }
}

}  // namespace

namespace handlers {

void Object389_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::FadeOutToRoom112OnButton, self, other);
    encounter::ReboundKeyPressesR(self);
    LookForPlayer(self, other);
    if (!SeesPlayer(self)) return;
    FirstSight(self, other);
    if (AfterTalk(self)) {
        Play(Sound<9>());
        SetInt(Var(self, kPhase), 2);
    }
    if (EqInt(Var(self, kPhase), 2)) Fire389(self, other);
}

void Object391_Step(Self self, Self other) {
    LookForPlayer(self, other);
    if (SeesPlayer(self)) {
        FirstSight(self, other);
        if (AfterTalk(self)) {
            Tmp control = Field(Object<44>(), 85);
            SetInt(control, 1);
            Tmp flash = Field(Object<69>(), kFlash);
            SetInt(flash, 10);
            WithObject(Object<21>(), self, [](Self piece, Self) { SetInt(Var(piece, vrt::kVarSolid), 0); });
            SetInt(Var(self, kPhase), 2);
        }
    }
    {
        Tmp mode = Field(Object<69>(), 67);
        if (EqInt(mode, 1)) {
            Tmp phase = Field(Object<69>(), 64);
            Set(phase, PlusReal(phase, 9.5));
        } else if (vrt::Builtin_round(Random(100)) == 2) {
            Tmp flash = Field(Object<69>(), kFlash);
            SetInt(flash, vrt::Builtin_floor(Random(8)) + 2);
        }
    }
    if (EqInt(Var(self, kPhase), 2)) WithObject(Object<44>(), self, [](Self player, Self) { Scene391(player); });
}

}  // namespace handlers
}  // namespace vgame
