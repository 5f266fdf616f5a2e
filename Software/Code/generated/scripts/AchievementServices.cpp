// The achievement and online calls of the game code, through the installed
// service.
#include "vgame/AchievementServices.h"

#include "vrt/Host.h"

namespace vgame {
namespace {

// The one slot all calls in this file go through. Clearing `warned` whenever a service is set
// means the missing-service warning can appear once per null installation.
struct Installed {
    AchievementService* service = nullptr;
    bool warned = false;
};

// Function-local static, so the slot is built on first use and is ready even if a service is set
// during static initialisation.
Installed& Current() {
    static Installed installed;
    return installed;
}

// The installed service, or null after logging (once) that there is none.
AchievementService* ServiceOrWarn() {
    Installed& now = Current();
    if (now.service == nullptr && !now.warned) {
        vrt::RuntimeLog(vrt::kLogWarning, "Achievements: no achievement service is installed\n");
        now.warned = true;
    }
    return now.service;
}

}  // namespace

// Hands back the previous service so that a caller can put it back later; the slot keeps a plain
// pointer and deletes nothing.
AchievementService* SetAchievementService(AchievementService* service) {
    AchievementService* before = Current().service;
    Current() = Installed{service, false};
    return before;
}

// With no service installed the answer is 1, as in the four calls below, and the key goes nowhere.
int32_t AchievementUnlockOnce(const ScriptString& key) {
    AchievementService* s = ServiceOrWarn();
    return s != nullptr ? s->UnlockOnce(key) : 1;
}

int32_t AchievementAddProgress(const ScriptString& statistic, int32_t amount) {
    AchievementService* s = ServiceOrWarn();
    return s != nullptr ? s->AddProgress(statistic, amount) : 1;
}

int32_t AchievementSaveProgress() {
    AchievementService* s = ServiceOrWarn();
    return s != nullptr ? s->SaveProgress() : 1;
}

int32_t PostAchievementServiceText(const ScriptString& text) {
    AchievementService* s = ServiceOrWarn();
    return s != nullptr ? s->PostAchievementText(text) : 1;
}

int32_t PostOnlineServiceText(const ScriptString& text) {
    AchievementService* s = ServiceOrWarn();
    return s != nullptr ? s->PostOnlineText(text) : 1;
}

}  // namespace vgame
