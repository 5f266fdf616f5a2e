// The player's instance variables and the globals the player's action
// scripts share, by name, and the guarded write of an achievement tally's
// entry at an index read from the game's state.
#pragma once

#include <atomic>
#include <cstdint>

#include "vgame/Support.h"

namespace vgame {

// Instance variables of the player objects (0, 694 and the other descendants of object 44).
namespace player_var {
constexpr int32_t kActionCooldown = 13;   // frames until the player may act again
constexpr int32_t kCreatedInstance = 42;  // the instance an action made last
constexpr int32_t kFacingAngle = 43;      // facing direction in degrees
constexpr int32_t kAmmo = 49;             // shots left in the held firearm
constexpr int32_t kWornMaskOffsetY = 52;  // sequence table: the worn mask's vertical offset per frame (any mask-wearing figure)
constexpr int32_t kWornMaskOffsetX = 53;  // sequence table: the worn mask's horizontal offset per frame (any mask-wearing figure)
constexpr int32_t kMuzzleFlash = 77;      // frames of the muzzle flash after a shot
constexpr int32_t kVerticalFlip = 84;     // +1 or -1: the side the sprite is mirrored to
constexpr int32_t kDropsNoWeapon = 96;    // 1: a defeated or taken-down instance leaves no weapon
constexpr int32_t kHeldItemVariant = 178; // the held throwable's variant, 0 to 6
constexpr int32_t kRightHoldCounter = 193;// steps the right button has been held
constexpr int32_t kHeldItemCode = 220;    // the held item's code, noted at the start of an action
constexpr int32_t kSavedAmmo = 236;       // the held item's ammunition, noted with it
// Press latches of the controller mapping (0 or 1): set on the first step an
// input is down, cleared on a step it is up.
constexpr int32_t kInteractButtonLatch = 338;   // the interact button (global 606's number)
constexpr int32_t kLeftTriggerLatch = 171;      // the left trigger
constexpr int32_t kHeldActionButtonLatch = 425; // button 12
constexpr int32_t kSpaceActionButtonLatch = 306;// button 11
constexpr int32_t kLockOnButtonLatch = 307;     // the lock-on buttons
constexpr int32_t kStickFlickLatch = 357;       // the right stick outside the dead zone
}  // namespace player_var

// Globals the action scripts read and write.
namespace player_global {
constexpr int32_t kControllerMode = 19;   // 1: the controller drives the player
constexpr int32_t kLockOnTarget = 20;     // the locked-on instance, kNoLockOn for none
constexpr int32_t kShotDirection = 43;    // scratch copy of the facing for code run as another instance
constexpr int32_t kActionResult = 56;     // result code of a contact action within one run
constexpr int32_t kScreenShake = 70;      // strength of the screen shake
constexpr int32_t kFinishKindFlags = 593; // tally, 21 entries
constexpr int32_t kMeleeWeaponsUsed = 602;// tally, 14 entries
constexpr int32_t kFirearmsUsed = 610;    // tally, 9 entries
constexpr int32_t kThrownItemsUsed = 641; // tally, 7 entries
constexpr int32_t kNoLockOn = -1234;
// The right-button actions'.
constexpr int32_t kComboCount = 48;          // multiplier of the pick-up bonus
constexpr int32_t kScore = 105;
constexpr int32_t kFoundLetters = 123;       // flags by hidden-message letter, 16 entries
constexpr int32_t kUnlockedMasks = 147;      // flags by mask index
constexpr int32_t kStatsList = 575;          // list of texts kept for the statistics file
constexpr int32_t kLevelFoundMaskCount = 587;// next free entry of kLevelFoundMasks
constexpr int32_t kLevelFoundMasks = 607;    // mask indices collected in this level, in order
constexpr int32_t kItemPartStarted = 619;    // 1: the released action reached its item part, 0: the held action ran
constexpr int32_t kLevelActionFlags = 625;   // entry 2: an item picked up, entry 3: a throw attempted
constexpr int32_t kPickupBonusScored = 626;  // scratch flag of the pick-up bonus
constexpr int32_t kLetterCollected = 642;
constexpr int32_t kPickupBonusBit = 649;     // the bit the pick-up bonus marks in an enemy
constexpr int32_t kItemPickedUp = 668;       // 1 once the released action picked up an item
}  // namespace player_global

// The item code of no item.
constexpr int32_t kNoItemCode = -123;

// The integer part of `value` + `offset` as an array index: false when
// `value` is no number or that part is below 0 or past the last index an
// array can have.
bool TallyIndex(ScriptValueInterface& value, double offset, uint32_t& index);

// Sets element (`index` + `offset`) of the array in global `tally` to 1. An
// index that names no element (see TallyIndex) writes nothing; the first
// such write of each `warned` flag logs `what` as a warning. Returns whether
// it wrote.
bool SetTallyEntry(int32_t tally, ScriptValueInterface& index, double offset, std::atomic<bool>& warned,
                   const char* what);

}  // namespace vgame
