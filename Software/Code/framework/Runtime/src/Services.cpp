/*
 * Keeps one replaceable pointer per service type and hands out a reference whether or not anything
 * is installed. The setters and getters forward to the Slot of their own type, so installing one
 * service leaves the others alone. Callers of the getters therefore need no null check.
 */
#include "vrt/Services.h"

#include "ServiceSlots.h"
#include "vrt/StandIns.h"

namespace vrt {

SoundService::~SoundService() = default;
TextFileService::~TextFileService() = default;
LeaderboardService::~LeaderboardService() = default;
OnlineService::~OnlineService() = default;
MessageDialog::~MessageDialog() = default;

namespace {
// What answers while no service is installed: its stand-in (vrt/StandIns.h).
template <class Service>
struct Slot {
    // Built on the first Get that finds nothing installed, then reused for later ones.
    static Service& Default() {
        static typename StandInFor<Service>::Type service;
        return service;
    }
    static inline Service* installed = nullptr;
    // Returns the replaced pointer, null if there was none, so a caller can put it back by passing
    // it to Set again.
    static Service* Set(Service* service) {
        Service* previous = installed;
        installed = service;
        return previous;
    }
    static Service& Get() { return installed != nullptr ? *installed : Default(); }
};
}  // namespace

SoundService* SetSoundService(SoundService* s) { return Slot<SoundService>::Set(s); }
TextFileService* SetTextFileService(TextFileService* s) { return Slot<TextFileService>::Set(s); }
LeaderboardService* SetLeaderboardService(LeaderboardService* s) { return Slot<LeaderboardService>::Set(s); }
OnlineService* SetOnlineService(OnlineService* s) { return Slot<OnlineService>::Set(s); }
MessageDialog* SetMessageDialog(MessageDialog* s) { return Slot<MessageDialog>::Set(s); }
SoundService& Sound() { return Slot<SoundService>::Get(); }
TextFileService& TextFiles() { return Slot<TextFileService>::Get(); }
LeaderboardService& Leaderboards() { return Slot<LeaderboardService>::Get(); }
OnlineService& Online() { return Slot<OnlineService>::Get(); }
MessageDialog& Dialogs() { return Slot<MessageDialog>::Get(); }

void AppendUninstalledGameServices(std::vector<std::string>& names) {
    if (Slot<SoundService>::installed == nullptr) names.emplace_back("SoundService");
    if (Slot<TextFileService>::installed == nullptr) names.emplace_back("TextFileService");
    if (Slot<LeaderboardService>::installed == nullptr) names.emplace_back("LeaderboardService");
    if (Slot<OnlineService>::installed == nullptr) names.emplace_back("OnlineService");
    if (Slot<MessageDialog>::installed == nullptr) names.emplace_back("MessageDialog");
}

}  // namespace vrt
