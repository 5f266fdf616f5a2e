// The talking figures: 390 and 413 speak once when the player comes close
// (413 then ducks the music while a text box is open and brings it back
// after), 327 rests with a rising and sinking frame, notices the player by
// closeness or sight, speaks once and turns after the player, and 379 talks
// in stages, each waiting for the previous text box to close.
#include "FigureSenses.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

void Object327_Step(Self self, Self other);
void Object379_Step(Self self, Self other);
void Object390_Step(Self self, Self other);
void Object413_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSpoken = 192, kMusicFactor = 177;
constexpr int32_t kPhase = 79, kTurnStart = 30, kSight = 56;
constexpr int32_t kStage = 107, kFlash = 210;

bool TextBoxOpen() { return Exists(Object<68>()); }

using senses::PlayerDistance;

void Speak(Self self, Self other, ScriptValueInterface& speaker) {
    Tmp who = Box(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}
void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

// Variable n of object 44's first instance := an integer (nothing without one).
void SetPlayerInt(int32_t slot, int32_t value) {
    Tmp field = Field(Object<44>(), slot);
    SetInt(field, value);
}

// The noticing of 327: the waking sprite at frame 0, the player held, and
// the once-per-level dialogue.
void Notice327(Self self, Self other) {
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<579>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetPlayerInt(85, 0);
    if (EqInt(Global(107), 0)) {
        Speak(self, other, 1);
        SetInt(Global(107), 1);
        Set(Global(651), Var(self, vrt::kVarId));
    }
}

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

void SetMusicVolume(Self self) { vrt::Builtin_SetMusicVolume(Var(self, kMusicFactor).ToReal()); }

}  // namespace

namespace handlers {

void Object390_Step(Self self, Self other) {
    ValueHandle& room = vrt::Builtins().room;
    if (room.value == nullptr || !Equal(*room.value, Room<110>())) return;
    if (!EqInt(Var(self, kSpoken), 0)) return;
    if (!Exists(Object<44>())) return;
    if (!(PlayerDistance(self) < 20)) return;
    Speak(self, other, 1);
    SetInt(Var(self, kSpoken), 1);
}

void Object413_Step(Self self, Self other) {
    // No test that the player exists: without one the distance is to (0, 0).
    if (EqInt(Var(self, kSpoken), 0) && PlayerDistance(self) < 80) {
        Speak(self, other, 0);
        SetInt(Var(self, kSpoken), 1);
    }
    if (!EqInt(Var(self, kSpoken), 1)) return;
    ScriptValueInterface& factor = Var(self, kMusicFactor);
    if (TextBoxOpen()) {
        if (GtReal(factor, 0.35)) SubReal(factor, 0.01);
        SetMusicVolume(self);
    } else if (LtInt(factor, 1)) {
        AddReal(factor, 0.05);
        SetMusicVolume(self);
    }
}

void Object327_Step(Self self, Self other) {
    // Noticing by closeness.
    {
        Tmp px = Field(Object<44>(), vrt::kVarX);
        if (PlayerDistance(self) < 56 && GtInt(px, 192) && Shows(self, Sprite<578>())) Notice327(self, other);
    }
    // The resting animation; a resting figure looks only at frame 3 or more.
    if (Shows(self, Sprite<578>())) {
        ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
        if (EqInt(Var(self, kPhase), 1)) {
            if (LtInt(frame, 3)) AddReal(frame, 0.25);
        } else if (GtInt(frame, 0)) {
            SubReal(frame, 0.25);
        }
        if (LtInt(frame, 3)) return;
    }
    Set(Var(self, kTurnStart), Var(self, vrt::kVarDirection));
    if (PlayerDistance(self) > 200) {
        SetInt(Var(self, kSight), 1);
    } else {
        Tmp seen = senses::SightOfPlayer(self, other);
        Set(Var(self, kSight), seen);
    }
    if (EqInt(Var(self, kSight), 0) || EqInt(Var(self, kSight), 2)) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        if (Shows(self, Sprite<578>())) {
            Notice327(self, other);
        } else {
            senses::TurnTowards(self, other, senses::PlayerDirection(self), 10);
            if (LtInt(Var(self, vrt::kVarImageIndex), 6)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        }
    }
    if (Shows(self, Sprite<579>()) && !TextBoxOpen()) {
        Tmp flag = Field(Object<1>(), 67);
        SetInt(flag, 1);
    }
}

void Object379_Step(Self self, Self other) {
    ScriptValueInterface& stage = Var(self, kStage);
    {
        Tmp started = Field(Object<380>(), 63);
        if (EqInt(stage, 1) && !TextBoxOpen() && EqInt(started, 0)) {
            SetInt(started, 1);
            SetPlayerInt(vrt::kVarImageIndex, 0);
            SetPlayerInt(85, 0);
            Speak(self, other, stage);
            Set(stage, PlusInt(stage, 1));
        }
    }
    if (EqInt(stage, 2) && !TextBoxOpen()) {
        Speak(self, other, stage);
        SetPlayerInt(vrt::kVarImageIndex, 0);
        SetPlayerInt(85, 0);
        Set(stage, PlusInt(stage, 1));
        WithObject(Object<380>(), self, [](Self figure, Self) { SetInt(Var(figure, 63), 2); });
    }
    if (EqInt(stage, 3) && !TextBoxOpen() && Exists(Object<380>())) {
        WithObject(Object<380>(), self, [](Self figure, Self) { Destroy(figure); });
        Tmp flash = Field(Object<69>(), kFlash);
        SetInt(flash, 10);
        Tmp visible = Field(Object<381>(), vrt::kVarVisible);
        SetInt(visible, 1);
    }
    if (GtInt(stage, 3) && vrt::Builtin_round(Random(140)) == 2) {
        SetInt(Var(self, kFlash), vrt::Builtin_floor(Random(8)) + 2);
        Tmp current = Field(Object<69>(), kFlash);
        if (Less(current, Var(self, kFlash))) {
            Tmp level = Field(Object<1>(), kFlash);
            Set(level, Var(self, kFlash));
        }
    }
    if (EqInt(Global(19), 1)) RunScript(scripts::StartCountedDialogueOnButton, self, other);
}

}  // namespace handlers
}  // namespace vgame
