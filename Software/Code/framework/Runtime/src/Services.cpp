#include "vrt/Services.h"

#include "ServiceSlots.h"

namespace vrt {

SoundService::~SoundService() = default;
bool SoundService::IsSlotLoaded(int32_t) { return false; }
void SoundService::Play(int32_t, bool) {}
void SoundService::Stop(int32_t) {}
bool SoundService::IsPlaying(int32_t) { return false; }
void SoundService::StopAll() {}
void SoundService::RequestMusic(const std::string&) {}
void SoundService::StopMusic() {}
void SoundService::SetMusicVolume(float) {}

TextFileService::~TextFileService() = default;
int32_t TextFileService::Open(const std::string&, int32_t) { return -1; }
void TextFileService::Close(int32_t) {}
bool TextFileService::IsOpen(int32_t) { return false; }
bool TextFileService::Exists(const std::string&) { return false; }
void TextFileService::Delete(const std::string&) {}
bool TextFileService::IsEof(int32_t) { return true; }
std::string TextFileService::ReadLine(int32_t) { return std::string(); }
std::string TextFileService::ReadLineRaw(int32_t) { return std::string(); }
float TextFileService::ReadReal(int32_t) { return 0.0f; }
ScriptString TextFileService::ReadWideLine(int32_t) { return ScriptString(); }
void TextFileService::WriteString(int32_t, const std::string&) {}
void TextFileService::WriteNewline(int32_t) {}
void TextFileService::WriteWideString(int32_t, const ScriptString&) {}

LeaderboardService::~LeaderboardService() = default;
void LeaderboardService::CancelPending() {}
void LeaderboardService::DownloadScoreRange(int32_t, int32_t, int32_t) {}
void LeaderboardService::DownloadNamedScore(int32_t, ScoreRange*, Completion) {}
void LeaderboardService::UploadScore(int32_t, int64_t, int32_t, int32_t) {}

OnlineService::~OnlineService() = default;
bool OnlineService::IsAvailable() { return false; }
void OnlineService::ProcessRequests() {}
void OnlineService::SignInFriends(FriendsCompletion) {}

MessageDialog::~MessageDialog() = default;
void MessageDialog::ShowTextWithCallback(int32_t, std::function<void()>) {}

namespace {
// What answers while no service is installed: the operations a program's
// service must take are pure in the interfaces, and only this stand-in
// answers them.
template <class Service>
struct Unset final : Service {};
template <>
struct Unset<MessageDialog> final : MessageDialog {
    int32_t GetResult() override { return 0; }
};

template <class Service>
struct Slot {
    static Service& Default() {
        static Unset<Service> service;
        return service;
    }
    static inline Service* installed = nullptr;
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
