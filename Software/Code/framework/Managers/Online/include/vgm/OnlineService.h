// The platform's online services (leaderboards, friends, achievements, cloud
// storage) as this platform has them: hooks that do nothing, answer at once
// or report a fixed state. The game-side logic in front of them is real.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vgm {

class OnlineService {
public:
    using Listener = std::function<void(int event, int value)>;
    using RequestHandler = std::function<void(int event)>;
    using SignInCallback = void (*)(int result, int value);

    static constexpr int kConnected = 2;
    static constexpr int kLeaderboardFeature = 1663;

    static OnlineService& GetInstance();

    void Initialize() {}
    void Terminate() {}
    void Start() {}
    void Stop() {}
    void Update() {}
    // Would call the handler with the service's events; never does here.
    void ProcessRequests(const RequestHandler&) {}
    bool IsAvailable(int) const { return true; }
    int GetConnectionState() const { return state_; }
    void PostText(const std::u32string&) {}

    // Listeners by id (0 is never given).
    int AddListener(Listener listener);
    void RemoveListener(int id);
    size_t ListenerCount() const;
    // Calls every listener (a platform with a service would; tests do).
    void NotifyListeners(int event, int value);

    // Stores the callback and reports result 1 at once: the callback gets (0, 0).
    void SignInFriends(SignInCallback callback, int value);

private:
    mutable std::mutex lock_;
    int state_ = 0;
    int nextListener_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
    SignInCallback signInCallback_ = nullptr;
    int signInValue_ = 0;
};

class CAchievementService {
public:
    static void Initialize() {}
    static void Terminate() {}
    static void PostText(const std::u32string&) {}
};

// The runtime's two text built-ins.
void PostAchievementServiceText(const std::u32string& text);
void PostOnlineServiceText(const std::u32string& text);

// The result of a named download: names and scores.
struct ScoreRange {
    int32_t count = 0;
    std::vector<std::string> names;
    std::vector<uint64_t> scores;

    int64_t GetScoreAt(int) const { return 0; }
    int32_t GetRankAt(int) const { return 0; }
    std::string GetNameAt(int) const { return {}; }
    // That entry's score; null outside the scores held.
    uint64_t* GetScorePointer(int entry);
};

// The result of a range download.
struct ScoreRequestList {
    int32_t count = 0;
    std::vector<uint64_t> entries;
};

// Starts nothing here: every start answers 0 and no completion comes.
class LeaderboardService {
public:
    void Update() {}
    int StartUpload(int32_t, uint64_t, int32_t, int32_t) { return 0; }
    int StartNamedDownload(int32_t, ScoreRange*) { return 0; }
    int StartRangeDownload(int32_t, int32_t, ScoreRequestList*) { return 0; }
};

}  // namespace vgm
