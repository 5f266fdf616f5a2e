// Services the game's achievement scripts reach outside the game code: the
// achievement table's statistics (unlocking by key, counters by statistic
// name, the counters' store file) and the platform's two text hooks belong to
// the online managers, which the program installs here at start-up.
#pragma once

#include <cstdint>

#include "vgame/Support.h"

namespace vgame {

class AchievementService {
public:
    virtual ~AchievementService() = default;
    // Unlocks the achievement of the key unless it is unlocked already.
    virtual int32_t UnlockOnce(const ScriptString& key) = 0;
    // Adds the amount to the counter of the achievement the statistic maps to.
    virtual int32_t AddProgress(const ScriptString& statistic, int32_t amount) = 0;
    // Rewrites the counters' store file.
    virtual int32_t SaveProgress() = 0;
    // The achievement service's and the online service's text hooks.
    virtual int32_t PostAchievementText(const ScriptString& text) = 0;
    virtual int32_t PostOnlineText(const ScriptString& text) = 0;
};

// Installs the service (null: none); returns the one installed before.
AchievementService* SetAchievementService(AchievementService* service);

// The calls of the game code, each giving what the service answers. Without
// a service they do nothing and answer 1; the first such call after an
// installation logs one warning.
int32_t AchievementUnlockOnce(const ScriptString& key);
int32_t AchievementAddProgress(const ScriptString& statistic, int32_t amount);
int32_t AchievementSaveProgress();
int32_t PostAchievementServiceText(const ScriptString& text);
int32_t PostOnlineServiceText(const ScriptString& text);

}  // namespace vgame
