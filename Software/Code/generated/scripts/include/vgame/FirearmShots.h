// The left button's firearms: the shot template's parameters as one row per
// held sprite (data/firearm-shots.txt, turned into vgame/FirearmShotData.h
// by the build) and the firearm group the left-button action runs.
#pragma once

#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"

namespace vgame {

struct FirearmShot {
    int32_t held;                    // the held sprite's index
    ConstantRef (*heldSprite)();
    bool spinUp;                     // fires only once image_index has reached 2
    ConstantRef (*sound)();
    bool alert;                      // the enemies hear the shot
    int32_t cooldown, shake;
    int32_t muzzleTurn;              // the muzzle test and the bullet start at facing - turn
    bool push;                       // a blocked shot pushes the swinging objects next to the player
    int32_t bullets, bulletDistance;
    int32_t spread;                  // kNoSpread: the facing itself, no draw
    int32_t speed, speedDraw;        // speed - random(speedDraw), a real; 0: the integer speed
    bool piercing;
    int32_t casingDistance;          // kNoCasing: none
    int32_t casingTurn, casingFlipTurn;  // the casing at facing - turn - flipTurn x flip
    ConstantRef (*casingSprite)();
    ConstantRef (*shotSprite)();     // null: the sprite and its frame kept
    ConstantRef (*shotSpriteAtOneLeft)();  // null: none
    bool realImageSpeed;
    double imageSpeed;
    int32_t flash;
    int32_t tallyEntry;              // kNoTallyEntry: none
};

constexpr int32_t kNoSpread = -1;
constexpr int32_t kNoCasing = -1;
constexpr int32_t kNoTallyEntry = -1;

// The firearm group of the left-button action, run while the player has
// ammunition, after the group's mask and angle are set: the eleven tests of
// the held sprite in order, each read afresh, each firing its row.
void FirearmGroup(Self self, Self other);

}  // namespace vgame
