// The level control object (object 1): its create handler (caption, screen
// values), room start (mask effects, statistics, persistence, motion grid,
// checkpoint), the escape and 'R' keys, and its step (controller buttons,
// restart key, chosen mask, checkpoint restore, fades and their actions,
// screen shake).
#include "vgame/SliceDrawing.h"
#include "vgame/CreationCode.h"
#include "vgame/LevelFlow.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"
#include "vrt/ObjectManager.h"

namespace vgame {
namespace handlers {
void Object1_Create(Self self, Self other);
void Object1_RoomStart(Self self, Self other);
void Object1_KeyPress27(Self self, Self other);
void Object1_KeyPress82(Self self, Self other);
void Object1_Step(Self self, Self other);
}  // namespace handlers

namespace {

using slice::StoreName;
using slice::View0;
using slice::View0Real;

constexpr int32_t kKeyPress = 9;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
ScriptValueInterface& CurrentRoom() { return *B().room.value; }

// Share makes a Tmp out of the constant, because instance_exists is handed a handle and not the
// constant itself.
template <typename ObjectConstant>
bool Exists(ObjectConstant&& object) {
    Tmp value = Share(object);
    return vrt::Builtin_instance_exists(&value.handle());
}

void SetCaption(Self self, int32_t text) {
    Tmp caption;
    MakeText(caption.handle(), text);
    Set(Var(self, 174), caption);
}

struct Caption {
    ConstantRef (*room)();
    int32_t text;
};
template <int N>
ConstantRef RoomOf() {
    return Room<N>();
}

// The caption of a level chosen by a room value; at most one row matches.
void CaptionByRoom(Self self, ScriptValueInterface& room, const Caption* rows, size_t count) {
    // The scan has no early exit, so a room listed twice would take the caption of its later row.
    // A room with no row leaves variable 174 as it was, which is why Object1_Create empties it
    // beforehand.
    for (size_t i = 0; i < count; ++i)
        if (Equal(room, rows[i].room())) SetCaption(self, rows[i].text);
}

// Button n of pad 0 held, the arguments evaluated last to first.
bool ButtonHeld(Self self, Self other, ScriptValueInterface& number) {
    Tmp n = Box(number);
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, n);
    Tmp pad = Int(0);
    Tmp held = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(held);
}

// One action per press: the latch is 1 while the button stays held.
void LatchedButton(Self self, Self other, int32_t buttonSlot, int32_t latch, StatementScript action) {
    // Works on the edge of a press: a button held for 30 steps runs the action on the first and
    // skips the other 29. The step that sees it released sets the latch back to 0, which arms the
    // next press. Each button needs a latch variable of its own.
    if (!ButtonHeld(self, other, Global(buttonSlot))) {
        SetInt(Var(self, latch), 0);
    } else if (EqInt(Var(self, latch), 0)) {
        SetInt(Var(self, latch), 1);
        RunScript(action, self, other);
    }
}

void DeleteIfPresent(const ScriptString& name) {
    if (vrt::Builtin_file_exists(name)) vrt::Builtin_file_delete(name);
}

// Runs from the step when global 656 is 1, a request that Object137_Create raises. The flag is put
// back to 0 below, so one request is served once.
void ApplyChosenMask(Self self, Self other) {
    RunScript(scripts::LoadChosenMask, self, other);
    // Variable 360 marks the boost as done. Object1_RoomStart makes the same test, so whichever
    // comes first applies it and the other passes over it; only Object1_Create sets the mark back
    // to 0.
    if (EqInt(Var(self, 360), 0) && EqInt(Global(58), 10)) {
        SetInt(Var(self, 360), 1);
        RunScript(scripts::BoostVar49OfObjectInstances, self, other);
    }
    SetInt(Global(656), 0);
    WithObject(Object<44>(), self, [](Self player, Self control) {
        RunScript(scripts::ApplyMaskEffectToInstance, player, control);
    });
}

// Runs from the step when global 584 is 1 and clears that flag itself, so it does its work once
// per request.
void RestoreSetUp(Self self, Self other) {
    RunScript(scripts::LoadAchievementsFile, self, other);
    if (Equal(CurrentRoom(), Room<142>())) {
        vrt::Builtin_sound_stop(Sound<64>().value().GetSound());
        // The marker is a file, so loading a saved game does not bring it back or remove it. It is
        // deleted as soon as the music has been restarted; otherwise each later restore in room
        // 142 would start the track from the beginning again.
        const ScriptString marker = StoreName(U"\\restartmusic");
        if (vrt::Builtin_file_exists(marker)) {
            vrt::Builtin_PlayMusic(StoreName(U"\\Track04.mp3"));
            vrt::Builtin_SetMusicVolume(1);
            vrt::Builtin_file_delete(marker);
            RunScript(scripts::SaveCheckpointState, self, other);
        }
    }
    RunScript(scripts::LoadStatsFile, self, other);
    RebuildLayersAndItems(self);
    SetText(Var(self, 174), U"");
    // Half of the 240 that Object1_Create gives this variable.
    SetInt(Var(self, 269), 120);
    SetInt(Global(584), 0);
    RunScript(scripts::ResetLayerSurfaceOnce, self, other);
    // Only the values 9 and 21 of global 58 reach variable 88 of object 44, as 1 and 2; with other
    // values it keeps what it had.
    if (EqInt(Global(58), 9)) {
        Tmp spare = Field(Object<44>(), 88);
        SetInt(spare, 1);
    }
    if (EqInt(Global(58), 21)) {
        Tmp spare = Field(Object<44>(), 88);
        SetInt(spare, 2);
    }
}

// The action that ends a fade-out: restart the game, change room, or load
// the checkpoint again.
void EndOfFadeOut(Self self, Self other) {
    // Clearing the fade-out flag first keeps Fades from coming back here on the next step. Of the
    // three endings, variable 185 wins over 151, and the checkpoint load is what remains when
    // neither is 1.
    SetInt(Var(self, 67), 0);
    if (EqInt(Var(self, 185), 1)) {
        // A marker left on disk would make a later RestoreSetUp in room 142 restart the music, so
        // both endings that leave the level remove it.
        DeleteIfPresent(StoreName(U"\\restartmusic"));
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_game_restart();
    } else if (EqInt(Var(self, 151), 1)) {
        DeleteIfPresent(StoreName(U"\\restartmusic"));
        // Variable 114 starts as -1 in Object1_Create, so a track name has to be stored there
        // before variable 168 is set to 1.
        if (EqInt(Var(self, 168), 1)) {
            vrt::Builtin_StopMusic();
            vrt::Builtin_SetMusicVolume(0);
            vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
        }
        // Assigning to the built-in room variable is what changes the room. Variable 78 begins as
        // the next room in order and can be replaced up to this point.
        Set(CurrentRoom(), Var(self, 78));
    } else {
        // The game tests this (misspelt) marker here; no part of it writes one.
        if (Equal(CurrentRoom(), Room<142>()) && vrt::Builtin_file_exists(StoreName(U"\\restarmusic")))
            vrt::Builtin_StopMusic();
        RunScript(scripts::ClearLayerSurfaces, self, other);
        vrt::Builtin_game_load(StoreName(U"\\tempsave.sav"));
    }
}

// Variable 64 is the fade level, from 0 (faded out) to 180 (fully shown), and variable 67 is 1
// during a fade-out. Fading in takes 36 steps of 5. Fading out from 180 takes 18 steps of 10, and
// the ending runs on the 19th, because a step that lowers the level returns early.
void Fades(Self self, Self other) {
    if (EqInt(Var(self, 67), 0) && LtInt(Var(self, 64), 180)) AddInt(Var(self, 64), 5);
    if (!EqInt(Var(self, 67), 1)) return;
    if (GtInt(Var(self, 64), 0)) {
        SubInt(Var(self, 64), 10);
        // The music follows the picture only when the game is about to restart, when a new track
        // is due, or in room 142 while objects 649 and 26 both exist. In other fade-outs the
        // volume is left alone, so the music plays on through an ordinary checkpoint reload.
        const bool musicFades =
            EqInt(Var(self, 185), 1) || EqInt(Var(self, 168), 1) ||
            (Equal(CurrentRoom(), Room<142>()) && Exists(Object<649>()) && Exists(Object<26>()));
        // The factor is 1/180, which maps the fade level to a volume from 0 to 1: level 90 gives
        // 0.5.
        if (musicFades) vrt::Builtin_SetMusicVolume(Var(self, 64).ToReal() * 0.005555555555555556);
        return;
    }
    EndOfFadeOut(self, other);
}

// Global 70 is the shake's strength and loses 0.5 per step, so a strength of 10 lasts 20 steps.
// When it falls to exactly 0, that last pass still runs and sends a rumble of 0.
void ScreenShake(Self self, Self other) {
    if (!GtInt(Global(70), 0)) return;
    SubReal(Global(70), 0.5);
    if (EqInt(Global(19), 1)) {
        // The factor is 1/15, so a strength of 15 gives the full 65535 and 7.5 gives about half of
        // it.
        Tmp right = Box(TimesReal(Global(70), 0.06666666666666667));
        Set(right, TimesInt(right, 65535));
        Tmp left = Int(0);
        Tmp pad = Int(0);
        Tmp ignored = CallScript(scripts::ControllerSetRumble, self, other, pad, left, right);
    }
    // Each axis draws its own random number, so the two move independently. The offset lies within
    // 0.33 of the strength either way: at strength 10 it runs from -3.3 to 3.3.
    for (ValueHandle* axis : {&B().view_xview, &B().view_yview}) {
        Tmp reach = Box(TimesReal(Global(70), 0.66));
        const double drawn = RandomOf(reach);
        Tmp offset = Box(TimesReal(Global(70), -0.33));
        Tmp view = View0(*axis);
        AddReal(view, offset->ToReal() + drawn);
    }
}

}  // namespace

void RebuildLayersAndItems(Self control) {
    WithObject(Object<5>(), control, [](Self keeper, Self caller) {
        RunScript(scripts::ResetLayerSurface, keeper, caller);
    });
    // Every lying item is made anew where it lies, but object 156's.
    WithObject(Object<7>(), control, [](Self item, Self) {
        // Items showing object 156 in variable 5 stay in place and only have variable 87 set to 1.
        if (Equal(Var(item, 5), Object<156>())) {
            SetInt(Var(item, 87), 1);
            return;
        }
        // Only the position is carried over; the other variables of the new item come from its own
        // creation. It is made before the old one is destroyed, while x and y are still there to
        // read.
        Tmp made;
        vrt::CreateInstanceAt(made.handle(), Var(item, vrt::kVarX).ToReal(), Var(item, vrt::kVarY).ToReal(),
                              Object<7>().value().ToObjectTable());
        Tmp it = InstanceRef(item);
        vrt::Builtin_instance_destroy(it.handle());
    });
}

namespace handlers {

void Object1_Create(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 360), 0);
    SetInt(Var(self, 161), 1);
    SetInt(Var(self, 389), 0);
    SetInt(Var(self, 482), 0);
    SetInt(Var(self, 187), 0);
    // Level 0 with the fade-out flag at 0 makes Fades bring the picture in from the first step.
    SetInt(Var(self, 64), 0);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 134), 0);
    SetInt(Global(43), 0);
    SetInt(Var(self, 185), 0);
    SetInt(Var(self, 148), 0);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 142), -32);
    SetInt(Var(self, 151), 0);
    SetInt(Var(self, 284), 0);
    SetReal(Var(self, 29), 0.4);
    SetInt(Var(self, 238), 0);
    SetInt(Var(self, 61), 0);
    SetInt(Var(self, 110), 0);
    SetInt(Global(584), 0);
    Var(self, 78).AssignRoom(vrt::Builtin_room_next(CurrentRoom().GetRoom()));
    SetInt(Var(self, 168), 0);
    SetInt(Var(self, 114), -1);
    SetInt(Var(self, 104), 0);
    SetInt(Var(self, 390), 0);
    SetWindowScale(self);
    {
        Tmp vx = View0(B().view_xview);
        Set(Var(self, 286), vx);
        Tmp vy = View0(B().view_yview);
        Set(Var(self, 287), vy);
    }
    SetInt(Global(20), -1234);
    SetText(Var(self, 174), U"");
    SetInt(Var(self, 269), 240);
    SetInt(Var(self, 436), 0);
    SetInt(Var(self, 437), 0);
    // With object 137 present the caption comes from global 574, the level picked in the level
    // select, and not from the room the game is in now.
    if (Exists(Object<137>())) {
        static const Caption kByLevel[] = {
            {RoomOf<12>, 1577}, {RoomOf<24>, 1578}, {RoomOf<25>, 1579},   {RoomOf<26>, 1580},  {RoomOf<37>, 1581},
            {RoomOf<38>, 1582}, {RoomOf<69>, 1583}, {RoomOf<71>, 1584},   {RoomOf<103>, 1585}, {RoomOf<104>, 1586},
            {RoomOf<105>, 1587}, {RoomOf<75>, 1588}, {RoomOf<113>, 1589}, {RoomOf<149>, 1590},
        };
        CaptionByRoom(self, Global(574), kByLevel, std::size(kByLevel));
    }
    if (Exists(Object<589>())) {
        static const Caption kByRoom[] = {
            {RoomOf<3>, 1591}, {RoomOf<130>, 1592}, {RoomOf<132>, 1593}, {RoomOf<145>, 1594}};
        CaptionByRoom(self, CurrentRoom(), kByRoom, std::size(kByRoom));
    }
    // The test keeps a second object 874 from being made when one is already there.
    if (!Exists(Object<874>())) {
        Tmp made;
        vrt::CreateInstanceAt(made.handle(), 0, 0, Object<874>().value().ToObjectTable());
    }
}

void Object1_RoomStart(Self self, Self other) {
    if (!Exists(Object<137>())) {
        if (EqInt(Global(58), 14)) SetInt(Var(self, 390), 1);
        if (EqInt(Var(self, 360), 0) && EqInt(Global(58), 10)) {
            SetInt(Var(self, 360), 1);
            RunScript(scripts::BoostVar49OfObjectInstances, self, other);
        }
    }
    RunScript(scripts::SaveStatsFile, self, other);
    SetInt(Var(self, 46), 0);
    // A persistent room keeps its instances when it is left, so play can go on where it stopped
    // after a visit to another room such as the pause room.
    vrt::Builtin_SetRoomPersistent(CurrentRoom().GetRoom(), true);
    SetInt(*B().room_persistent.value, 1);
    // Global 622 is 1 when the pause menu was left with Escape. The start is then a return to a
    // running room, so the motion grid and the checkpoint are left alone and the flag is used up.
    // With object 137 present no checkpoint is saved here, since Object137_Alarm0 writes one.
    if (EqInt(Global(622), 0)) {
        RunScript(scripts::BuildMotionGridForRoom, self, other);
        if (!Exists(Object<137>())) RunScript(scripts::SaveCheckpointState, self, other);
    } else {
        SetInt(Global(622), 0);
    }
}

// Pausing needs the picture fully shown and no fade-out under way. The level climbs from 0 in
// fives, so it lands on exactly 180.
void Object1_KeyPress27(Self self, Self /*other*/) {
    if (!(EqInt(Var(self, 67), 0) && EqInt(Var(self, 64), 180))) return;
    EnterPauseRoom();
}

void Object1_KeyPress82(Self self, Self other) {
    if (EqInt(Global(19), 1)) return;
    // While an object 44 exists the key only sets variable 87. Otherwise it starts a fade-out with
    // variable 151 at 0, which EndOfFadeOut turns into a checkpoint load unless variable 185 is 1.
    if (Exists(Object<44>())) {
        SetInt(Var(self, 87), 1);
        return;
    }
    RunScript(scripts::SaveAchievementsFile, self, other);
    SetInt(Var(self, 67), 1);
    SetInt(Var(self, 151), 0);
}

void Object1_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) {
        LatchedButton(self, other, 629, 153, scripts::TrySaveAchievementsFile);
        LatchedButton(self, other, 657, 186, scripts::CapturePauseScreenshot);
    }
    // Variable 437 is a one-time request for the sound, cleared before it plays so that it is
    // heard once.
    if (EqInt(Var(self, 437), 1)) {
        SetInt(Var(self, 437), 0);
        vrt::Builtin_sound_play(Sound<25>().value().GetSound());
    }
    // Global 18 holds the chosen restart key as text. Pressing it raises the key press event of
    // 'R', so both keys share the rules in Object1_KeyPress82.
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(18))))) {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(U"R"));
    }
    RunScript(scripts::RunStoreCallbacks, self, other);
    if (EqInt(Global(656), 1)) ApplyChosenMask(self, other);
    if (EqInt(Global(584), 1)) RestoreSetUp(self, other);
    RunScript(scripts::CheckLevelCleared, self, other);
    Fades(self, other);
    {
        // The view position is recorded before ScreenShake moves the view, so variables 286 and
        // 287 do not contain this step's offset.
        Tmp vx = View0(B().view_xview);
        Set(Var(self, 286), vx);
        Tmp vy = View0(B().view_yview);
        Set(Var(self, 287), vy);
    }
    ScreenShake(self, other);
}

}  // namespace handlers
}  // namespace vgame
