// The player's two right-button actions. The released action collects what
// the player stands on (every hidden-message letter, the masks not yet
// unlocked, the three fixed masks), then, past its guards, picks up the
// first item lying within 32 pixels and throws the held one (object 29 at
// speed 8, or the throwable as object 63 at speed 10, marked in the throw
// tally). The held action drops the held item gently beside the player and
// picks up an item within reach. Both share the pick-up bonus: once per
// pick-up of an item with ammunition, when some enemy in behaviour state 1
// has not yet given the bonus bit. Also the maker of a sound value from a
// sound index, which no script calls.
#include <atomic>

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/CreationCode.h"
#include "vgame/KillRules.h"
#include "vgame/MaskPickup.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vgame/SoundValues.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Handles.h"

namespace vgame {
namespace {

namespace pv = player_var;
namespace pg = player_global;

// Variables of the other objects involved.
constexpr int32_t kLetterIndex = 123;  // a letter pick-up's place in the message
constexpr int32_t kPickupTaken = 225;  // a fixed-mask pick-up: 1 once collected
constexpr int32_t kBehaviourState = 51;
constexpr int32_t kScoredMarks = 92;
constexpr uint32_t kPickedUpEntry = 2;
constexpr uint32_t kThrowEntry = 3;
constexpr double kReach = 32;

using controls::Play;

bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }
bool PlayerShows(const ConstantRef& sprite) {
    Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
    return Equal(shown, sprite);
}

double Facing(Self s) { return Var(s, pv::kFacingAngle).ToReal(); }

bool TouchesAt(Self self, Self other, double length, const ConstantRef& object) {
    const double facing = Facing(self);
    const double py = Y(self) + vrt::Builtin_lengthdir_y(length, facing);
    const double px = X(self) + vrt::Builtin_lengthdir_x(length, facing);
    return PlaceMeeting(self, other, px, py, object.handle());
}
bool TouchesHere(Self self, Self other, const ConstantRef& object) {
    return PlaceMeeting(self, other, X(self), Y(self), object.handle());
}

// ---------------------------------------------------------------- letters

bool CollectLetters(Self self, Self other) {
    if (!TouchesHere(self, other, Object<638>())) return false;
    WithObject(Object<638>(), self, [](Self letter, Self player) {
        Destroy(letter);
        Play(Sound<58>());
        SetInt(Global(pg::kLetterCollected), 1);
        Tmp index = Share(VarHandle(letter, kLetterIndex));
        Tmp shown = CallScript(scripts::GetHiddenMessageLetter, letter, player, index);
        PopUpQuoted(letter, shown);
        static std::atomic<bool> warned{false};
        SetTallyEntry(pg::kFoundLetters, Var(letter, kLetterIndex), 0, warned,
                      "Letter pick-up: its letter index names no letter; no letter marked found\n");
    });
    return true;
}

// ------------------------------------------------------------------ masks

// Whether the mask the pick-up shows is unlocked; a frame that names no
// mask reads as not unlocked (and grows nothing).
bool MaskUnlocked(Self mask) {
    uint32_t i = 0;
    if (!TallyIndex(Var(mask, vrt::kVarImageIndex), 0, i)) return false;
    Tmp flag = Element(Global(pg::kUnlockedMasks), i);
    return !EqInt(flag, 0);
}

bool CollectNewMasks(Self self, Self other) {
    if (!TouchesAt(self, other, 10, Object<813>()) && !TouchesHere(self, other, Object<813>())) return false;
    bool collected = false;
    WithObject(Object<813>(), self, [&](Self mask, Self player) {
        if (MaskUnlocked(mask)) return;
        PickUpMask(mask, player);
        collected = true;
    });
    return collected;
}

struct FixedMask {
    ConstantRef object;
    int32_t mask;
    bool onlyWhileLocked;  // the pick-up itself is tested against the unlocked flag
    double ahead;          // where self is tested: 0 its own place, else that far along the facing
};

bool CollectFixedMask(Self self, Self other, const FixedMask& row) {
    if (row.onlyWhileLocked) {
        Tmp flag = Element(Global(pg::kUnlockedMasks), static_cast<uint32_t>(row.mask));
        if (!EqInt(flag, 0)) return false;
    }
    const bool touching =
        row.ahead != 0 ? TouchesAt(self, other, row.ahead, row.object) : TouchesHere(self, other, row.object);
    if (!touching) return false;
    Self found = nullptr;
    WithObject(row.object, self, [&](Self r, Self) {
        if (!EqInt(Var(r, kPickupTaken), 0)) return Flow::Next;
        found = r;
        return Flow::Exit;
    });
    if (found == nullptr) return false;
    SetInt(Var(found, kPickupTaken), 1);
    Tmp flag = Element(Global(pg::kUnlockedMasks), static_cast<uint32_t>(row.mask));
    SetInt(flag, 1);
    Tmp mask = Int(row.mask);
    AppendFoundMask(mask);
    Play(Sound<58>());
    Tmp name = CallScript(scripts::GetMaskName, found, self, mask);
    PopUpQuoted(found, name);
    return true;
}

// ---------------------------------------------------------------- pick-up

void PickupBonus(Self item) {
    SetInt(Global(pg::kPickupBonusScored), 0);
    WithObject(Object<6>(), item, [](Self q, Self) {
        if (Shows(q, Sprite<34>()) || Shows(q, Sprite<1408>())) return;
        if (!EqInt(Var(q, kBehaviourState), 1)) return;
        const int32_t marks = Var(q, kScoredMarks).ToInt();
        const int32_t bit = Global(pg::kPickupBonusBit).ToInt();
        if ((marks & bit) != 0) return;
        SetInt(Global(pg::kPickupBonusScored), 1);
        SetInt(Var(q, kScoredMarks), marks | bit);
    });
    if (!EqInt(Global(pg::kPickupBonusScored), 1)) return;
    Tmp points = Box(TimesInt(Global(pg::kComboCount), 60));
    Tmp popup = CreateAt(X(item), Y(item) - 12, Object<24>());
    Set(Var(item, pv::kCreatedInstance), popup);
    Tmp text = Field(Var(item, pv::kCreatedInstance), 83);
    SetPopupText(text, points);
    Add(Global(pg::kScore), points);
    PushMessage(1525);
}

// Strictly less than 32 pixels from the player (object 44's first instance).
bool InReach(Self item) {
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    return vrt::Builtin_point_distance(X(item), Y(item), px->ToReal(), py->ToReal()) < kReach;
}

// The player takes an item's kind and ammunition.
void TakeItem(Self item, Self player) {
    RunScript(scripts::ApplySpriteByImageIndex, item, player);
}
void TakeAmmo(Self item) {
    Tmp ammo = Field(Object<44>(), pv::kAmmo);
    Set(ammo, Var(item, pv::kAmmo));
}

// ------------------------------------------------------------------ throw

// The held item thrown along the facing (spread by 10 degrees) as `object`
// at `speed`, with the noted ammunition and `frame` as its image_index.
void Throw(Self self, const ConstantRef& object, int32_t speed, ScriptValueInterface& frame) {
    Tmp made = CreateAt(X(self), Y(self), object);
    Set(Var(self, pv::kCreatedInstance), made);
    Play(Sound<14>());
    {
        Tmp s = Field(Var(self, pv::kCreatedInstance), vrt::kVarSpeed);
        SetInt(s, speed);
    }
    const double spread = Random(10);
    {
        Tmp turned = Box(MinusInt(Var(self, pv::kFacingAngle), 5));
        Tmp d = Field(Var(self, pv::kCreatedInstance), vrt::kVarDirection);
        Set(d, PlusReal(turned, spread));
    }
    Tmp ammo = Field(Var(self, pv::kCreatedInstance), pv::kAmmo);
    Set(ammo, Var(self, pv::kSavedAmmo));
    Tmp shown = Field(Var(self, pv::kCreatedInstance), vrt::kVarImageIndex);
    Set(shown, frame);
}

// By the action's result: 0 or 1 the held item thrown as object 29 (the
// player empty-handed after 0, keeping the picked-up item after 1), 2 the
// throwable thrown as object 63, anything else nothing.
void ThrowHeldItem(Self self, Self other) {
    const bool plain = EqInt(Global(pg::kActionResult), 0);
    const bool swapped = EqInt(Global(pg::kActionResult), 1);
    if (plain || swapped) {
        Set(Global(pg::kShotDirection), Var(self, pv::kFacingAngle));
        Throw(self, Object<29>(), 8, Var(self, pv::kHeldItemCode));
        if (plain) Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
    } else if (EqInt(Global(pg::kActionResult), 2)) {
        {
            Tmp turn = Box(TimesInt(Var(self, pv::kVerticalFlip), 20));
            Set(Global(pg::kShotDirection), Minus(Var(self, pv::kFacingAngle), turn));
        }
        Tmp variant = Box(MinusInt(Var(self, pv::kHeldItemCode), 27));
        Throw(self, Object<63>(), 10, variant);
        static std::atomic<bool> warned{false};
        SetTallyEntry(pg::kThrownItemsUsed, Var(self, pv::kHeldItemCode), -27, warned,
                      "Throw: the held item's code names no throwable; no throw counted\n");
        RunScript(scripts::CheckPitcherAchievement, self, other);
        if (EqInt(Global(pg::kItemPickedUp), 0)) Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
    } else {
        return;
    }
    SetInt(Var(self, pv::kRightHoldCounter), 1);
}

}  // namespace

Tmp MakeSoundValueFromIndex(int32_t soundIndex) {
    Tmp sound;
    vrt::MakeSoundValue(sound.handle(), vrt::StreamSoundHandle(soundIndex));
    return sound;
}

namespace scripts {

void HandleRightReleasedAction(Self self, Self other, const Args& /*args*/) {
    if (CollectLetters(self, other)) return;
    if (CollectNewMasks(self, other)) return;
    const FixedMask fixedMasks[] = {
        {Object<535>(), 24, true, 0},
        {Object<536>(), 23, false, 0},
        {Object<537>(), 21, false, 8},
    };
    for (const FixedMask& row : fixedMasks)
        if (CollectFixedMask(self, other, row)) return;
    if (!EqInt(Var(self, pv::kInteractButtonLatch), 0)) return;
    SetInt(Var(self, pv::kRightHoldCounter), 0);
    if (GtInt(Var(self, pv::kActionCooldown), 0)) return;
    for (const ConstantRef& busy : {Sprite<364>(), Sprite<281>(), Sprite<984>(), Sprite<365>(), Sprite<439>()})
        if (Shows(self, busy)) return;
    {
        Tmp sprite = Share(VarHandle(self, vrt::kVarSpriteIndex));
        Tmp code = CallScript(GetItemCodeForSprite, self, other, sprite);
        Set(Var(self, pv::kHeldItemCode), code);
    }
    Set(Var(self, pv::kSavedAmmo), Var(self, pv::kAmmo));
    SetInt(Global(pg::kItemPickedUp), 0);
    SetInt(Global(pg::kItemPartStarted), 1);
    SetInt(Global(pg::kActionResult), 0);
    SetInt(Var(self, pv::kDropsNoWeapon), Shows(self, Sprite<1>()) || Shows(self, Sprite<133>()) ? 1 : 0);
    WithObject(Object<7>(), self, [](Self item, Self player) {
        if (!EqInt(Global(pg::kActionResult), 0) || !InReach(item)) return;
        if (GtInt(Var(item, pv::kAmmo), 0)) PickupBonus(item);
        SetInt(Global(pg::kItemPickedUp), 1);
        TakeItem(item, player);
        SetInt(Global(pg::kActionResult), 1);
        TakeAmmo(item);
        Tmp flag = Element(Global(pg::kLevelActionFlags), kPickedUpEntry);
        SetInt(flag, 1);
        Play(Sound<9>());
        Destroy(item);
    });
    if (EqInt(Var(self, pv::kDropsNoWeapon), 1)) SetInt(Global(pg::kActionResult), 4);
    else if (GtInt(Var(self, pv::kHeldItemCode), 26)) SetInt(Global(pg::kActionResult), 2);
    if (LtInt(Var(self, pv::kHeldItemCode), 0) || Shows(self, Sprite<1>())) return;
    Tmp flag = Element(Global(pg::kLevelActionFlags), kThrowEntry);
    SetInt(flag, 1);
    ThrowHeldItem(self, other);
}

void HandleRightButtonHeldAction(Self self, Self other, const Args& /*args*/) {
    SetInt(Var(self, pv::kRightHoldCounter), 0);
    if (GtInt(Var(self, pv::kActionCooldown), 0)) return;
    if (PlayerShows(Sprite<364>()) || Shows(self, Sprite<984>()) || PlayerShows(Sprite<365>()) ||
        Shows(self, Sprite<439>()))
        return;
    {
        Tmp code = CallScript(GetHeldItemCode, self, other);
        Set(Var(self, pv::kHeldItemCode), code);
    }
    Set(Var(self, pv::kSavedAmmo), Var(self, pv::kAmmo));
    SetInt(Global(pg::kItemPartStarted), 0);
    SetInt(Var(self, pv::kRightHoldCounter), 0);
    if (!Shows(self, Sprite<1>())) {
        double dx = 0, dy = 0;
        {
            Tmp facing = Field(Object<44>(), pv::kFacingAngle);
            const double side = Box(PlusInt(facing, 90))->ToReal();
            Tmp py = Field(Object<44>(), vrt::kVarY);
            dy = py->ToReal() + vrt::Builtin_lengthdir_y(8, side);
            Tmp px = Field(Object<44>(), vrt::kVarX);
            dx = px->ToReal() + vrt::Builtin_lengthdir_x(8, side);
        }
        Tmp made = CreateAt(dx, dy, Object<29>());
        Set(Var(self, pv::kCreatedInstance), made);
        {
            Tmp frame = Field(Var(self, pv::kCreatedInstance), vrt::kVarImageIndex);
            Set(frame, Var(self, pv::kHeldItemCode));
        }
        const double turn = Random(40);
        {
            Tmp side = Box(PlusInt(Var(self, pv::kFacingAngle), 70));
            Tmp d = Field(Var(self, pv::kCreatedInstance), vrt::kVarDirection);
            Set(d, PlusReal(side, turn));
        }
        const double speed = Random(2) + 1;
        {
            Tmp s = Field(Var(self, pv::kCreatedInstance), vrt::kVarSpeed);
            SetReal(s, speed);
        }
        Tmp ammo = Field(Var(self, pv::kCreatedInstance), pv::kAmmo);
        Set(ammo, Var(self, pv::kSavedAmmo));
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
        vrt::Builtin_mouse_clear(2);
    }
    SetInt(Global(pg::kActionResult), 0);
    WithObject(Object<7>(), self, [](Self item, Self player) {
        if (!EqInt(Global(pg::kActionResult), 0) || !InReach(item)) return;
        if (GtInt(Var(item, pv::kAmmo), 0)) PickupBonus(item);
        TakeItem(item, player);
        vrt::Builtin_mouse_clear(2);
        TakeAmmo(item);
        Play(Sound<9>());
        Destroy(item);
        SetInt(Global(pg::kActionResult), 1);
    });
}

}  // namespace scripts
}  // namespace vgame
