// The game's side of the achievement table: unlocking by key and counting by
// statistic while the store-service flag (global 594) is true, the nine
// collection checks over their global arrays, and object 67's use action that
// picks up masks (and may unlock one), talks to object 66 or works object 83.
#include "vgame/AchievementServices.h"
#include "vgame/ControllerActions.h"
#include "vgame/MaskPickup.h"

namespace vgame {
namespace {

using controls::Play;

// The key goes through the script rather than straight to the service, so the test of global 594
// in UnlockAchievement applies to every unlock made here.
void Unlock(Self self, Self other, const char32_t* key) {
    Tmp k = Text(key);
    Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, k);
}

// Every entry 0 .. count-1 read (an array grows to hold them); complete
// unless one equals 0.
bool AllPresent(int32_t slot, int32_t count) {
    // The loop runs on after a 0 instead of leaving early, because reading the later entries is
    // what makes the array grow to `count`. With count 9 and entry 2 equal to 0, entries 3 to 8
    // are still read.
    int32_t complete = 1;
    for (int32_t index = 0; index < count; ++index) {
        Tmp entry = Element(Global(slot), static_cast<uint32_t>(index));
        if (EqInt(entry, 0)) complete = 0;
    }
    return complete == 1;
}

// Nothing here remembers an earlier unlock: a complete set asks for the unlock again on every
// check, and AchievementUnlockOnce receives the repeat.
void CheckFixed(Self self, Self other, int32_t slot, int32_t count, const char32_t* key) {
    if (AllPresent(slot, count)) Unlock(self, other, key);
}

// The mask set holds 27 masks when global 617, or else global 581, is true.
void CheckMaskSet(Self self, Self other, int32_t slot, const char32_t* key) {
    // Entries 0 to 25 are needed by default; the larger count adds entry 26.
    int32_t count = 26;
    if (Truth(Global(617)) || Truth(Global(581))) count = 27;
    if (AllPresent(slot, count)) Unlock(self, other, key);
}

// The point `length` pixels ahead of self along variable 43.
bool Ahead(Self self, Self other, double length, const ConstantRef& object) {
    // Variable 43 is the same direction that GetControllerAimDirection falls back to when nothing
    // else gives an aim.
    return controls::Probe(self, other, length, Var(self, 43).ToReal(), object);
}

// Visits the instances of object 813 with the mask as `m` and the picking object as `user`. The
// lambda holds references to both, so it may only be run during the PickUpMask call.
void PickUpMasks(Self self) {
    WithObject(Object<813>(), self, [](Self m, Self user) {
        PickUpMask(m, user, [&] {
            if (EqInt(Var(m, vrt::kVarImageIndex), 22)) Unlock(m, user, U"ACH_SEWER_ALLIGATOR");
        });
    });
}

}  // namespace

namespace scripts {

// When global 594 is false the script returns before the key is read, and `result` is left as the
// caller passed it.
void UnlockAchievement(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    if (!Truth(Global(594))) return;
    Return(result, Int(AchievementUnlockOnce(vrt::StringOf(args[0]))));
}

// The save script runs even when the flag is false; it tests global 594 itself, so the service is
// then neither given progress nor asked to save.
void AddAchievementProgress(Self self, Self other, const Args& args) {
    if (Truth(Global(594))) AchievementAddProgress(vrt::StringOf(args[0]), args[1].ToInt());
    RunScript(SaveAchievementProgress, self, other);
}

void SaveAchievementProgress(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (Truth(Global(594))) AchievementSaveProgress();
}

void CheckGunsForShowAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 610, 9, U"ACH_GUNS_FOR_SHOW");
}
void CheckKnifeForProsAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 602, 14, U"ACH_KNIFE_FOR_PROS");
}
void CheckPitcherAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 641, 7, U"ACH_PITCHER");
}
void CheckAlwaysOnTopAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 593, 21, U"ACH_ALWAYS_ON_TOP");
}
void CheckEyeForDetailsAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 123, 16, U"ACH_EYE_FOR_DETAILS");
}
void CheckNewFriendsAchievement(Self self, Self other, const Args& /*args*/) {
    CheckFixed(self, other, 590, 16, U"ACH_I_GOT_NEW_FRIENDS");
}
void CheckSoundsOfAnimalsFightingAchievement(Self self, Self other, const Args& /*args*/) {
    CheckMaskSet(self, other, 650, U"ACH_SOUNDS_OF_ANIMALS_FIGHTING");
}
void CheckZooKeeperAchievement(Self self, Self other, const Args& /*args*/) {
    CheckMaskSet(self, other, 147, U"ACH_ZOO_KEEPER");
}

// Sixteen of the first 20 entries of global 182 must be at least 15: a 15 passes, a 14 ends the
// loop. Unlike AllPresent, this stops reading at the first entry that fails.
void CheckGetALifeAchievement(Self self, Self other, const Args& /*args*/) {
    int32_t complete = 1;
    for (uint32_t index = 0; index < 20; ++index) {
        // These four entries never block the achievement, whatever they hold.
        if (index == 12 || index == 15 || index == 18 || index == 19) continue;
        Tmp grade = Element(Global(182), index);
        if (LtInt(grade, 15)) {
            complete = 0;
            break;
        }
    }
    if (complete != 0) Unlock(self, other, U"ACH_GET_A_LIFE");
}

// ------------------------------------------------------ object 67's use

void HandleUseButtonPress(Self self, Self other, const Args& /*args*/) {
    // The held state comes from either trigger or the button of global 606. LatchPress gets it
    // together with variable 338, and its answer decides whether the use action runs.
    if (controls::LatchPress(self, 338, controls::Holds(IsAnyTriggerOrBoundButtonHeld, self, other)))
        RunScript(PerformUseAction, self, other);
}

void PerformUseAction(Self self, Self other, const Args& /*args*/) {
    // While an instance of object 68 exists, a use press does nothing at all.
    if (Exists(Object<68>())) return;
    // Variable 285 records whether this press went to a mask. It has to be cleared first, or a 1
    // from an earlier press would stop the talk and work steps below.
    SetInt(Var(self, 285), 0);
    // The second test catches a mask that self already overlaps, which a probe along the facing
    // direction alone might not report.
    if (Ahead(self, other, 10, Object<813>()) || PlaceMeeting(self, other, X(self), Y(self), Object<813>().handle())) {
        PickUpMasks(self);
        SetInt(Var(self, 285), 1);
    }
    if (!EqInt(Var(self, 285), 0)) return;
    if (Ahead(self, other, 12, Object<66>())) {
        // Object 66 talks only while its variable 85 equals 1. There is no return after the talk,
        // so the same press can go on to object 83.
        Tmp ready = Field(Object<66>(), 85);
        if (EqInt(ready, 1)) {
            Tmp speaker = Share(Object<66>());
            RunScript(ShowDialogueLocalized, self, other, speaker);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<439>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            Play(Sound<30>());
        }
    }
    if (!Ahead(self, other, 12, Object<83>())) return;
    {
        Tmp sprite = Field(Object<83>(), vrt::kVarSpriteIndex);
        // The first press on object 83 in sprite 201 only changes it to sprite 202, frame 1. The
        // return keeps that press from also replacing it; a later press finds sprite 202 and
        // reaches the block below.
        if (Equal(sprite, Sprite<201>())) {
            Set(sprite, Sprite<202>());
            Tmp frame = Field(Object<83>(), vrt::kVarImageIndex);
            SetInt(frame, 1);
            Play(Sound<49>());
            return;
        }
    }
    // Runs for the instances of object 83, not just the one ahead, whereas the sprite test above
    // looks at a single one.
    WithObject(Object<83>(), self, [](Self k, Self user) {
        Play(Sound<9>());
        Tmp speaker = Share(Object<84>());
        RunScript(ShowDialogueLocalized, k, user, speaker);
        // The replacement is made before `k` is destroyed because its position and angle are
        // copied from `k`. If no instance comes back, only the angle copy is skipped; `k` is still
        // destroyed and both globals are still set.
        Tmp made = CreateAt(X(k), Y(k), Object<84>());
        Set(Var(k, 42), made);
        if (Self replacement = InstanceOf(made)) Set(Var(replacement, vrt::kVarImageAngle), Var(k, vrt::kVarImageAngle));
        Destroy(k);
        SetInt(Global(597), 1);
        SetInt(Global(69), 1);
    });
}

}  // namespace scripts
}  // namespace vgame
