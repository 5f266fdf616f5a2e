// Test kit: recording fakes of the game managers behind vrt/Services.h (sound,
// leaderboard queue, online service, message dialog). FakeServices installs
// them for its lifetime and restores the previous ones afterwards. Text files
// are tested on the real file-handle table through its adapter.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vrt/Services.h"

namespace vrtkit {

// Every call as one line, e.g. "play 3 loop", "music Music/a.ogg", "gain 0.5".
class RecordingSound : public vrt::SoundService {
public:
    std::set<int32_t> loaded;
    std::set<int32_t> playing;
    std::vector<std::string> calls;

    bool IsSlotLoaded(int32_t index) override { return loaded.count(index) != 0; }
    void Play(int32_t index, bool loop) override;
    void Stop(int32_t index) override;
    bool IsPlaying(int32_t index) override { return playing.count(index) != 0; }
    void StopAll() override;
    void RequestMusic(const std::string& path) override { calls.push_back("music " + path); }
    void StopMusic() override { calls.push_back("stop music"); }
    void SetMusicVolume(float gain) override;
};

// Calls as lines ("range 2 21 10", "named 1 1", "upload 3 500 7 9",
// "cancel"); completions are kept until RunCompletions. Safe to use from
// several threads.
class RecordingLeaderboard : public vrt::LeaderboardService {
public:
    ~RecordingLeaderboard() override;
    void CancelPending() override;
    void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) override;
    void DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) override;
    void UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1) override;
    std::vector<std::string> Calls();
    // Runs (and forgets) the completions kept so far; gives how many ran.
    int RunCompletions();

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<Completion> pending_;
};

class RecordingOnline : public vrt::OnlineService {
public:
    bool available = true;
    int processed = 0;
    std::vector<FriendsCompletion> signIns;

    bool IsAvailable() override { return available; }
    void ProcessRequests() override { ++processed; }
    void SignInFriends(FriendsCompletion done) override { signIns.push_back(std::move(done)); }
};

class RecordingDialog : public vrt::MessageDialog {
public:
    std::vector<int32_t> shown;
    std::vector<std::function<void()>> completions;
    int32_t result = 0;

    void ShowTextWithCallback(int32_t textId, std::function<void()> done) override {
        shown.push_back(textId);
        completions.push_back(std::move(done));
    }
    int32_t GetResult() override { return result; }
};

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    RecordingSound sound;
    RecordingLeaderboard leaderboard;
    RecordingOnline online;
    RecordingDialog dialog;

private:
    vrt::SoundService* previousSound_;
    vrt::LeaderboardService* previousLeaderboard_;
    vrt::OnlineService* previousOnline_;
    vrt::MessageDialog* previousDialog_;
};

}  // namespace vrtkit
