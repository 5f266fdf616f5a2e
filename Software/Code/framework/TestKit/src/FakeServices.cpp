#include "vrtkit/FakeServices.h"

#include <cstdio>

namespace vrtkit {

void RecordingSound::Play(int32_t index, bool loop) {
    playing.insert(index);
    calls.push_back("play " + std::to_string(index) + (loop ? " loop" : ""));
}

void RecordingSound::Stop(int32_t index) {
    playing.erase(index);
    calls.push_back("stop " + std::to_string(index));
}

void RecordingSound::StopAll() {
    playing.clear();
    calls.push_back("stop all");
}

void RecordingSound::SetMusicVolume(float gain) {
    char b[64];
    std::snprintf(b, sizeof b, "gain %g", static_cast<double>(gain));
    calls.push_back(b);
}

RecordingLeaderboard::~RecordingLeaderboard() { RunCompletions(); }

void RecordingLeaderboard::CancelPending() {
    std::lock_guard<std::mutex> g(mutex_);
    calls_.push_back("cancel");
}

void RecordingLeaderboard::DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) {
    std::lock_guard<std::mutex> g(mutex_);
    calls_.push_back("range " + std::to_string(board) + " " + std::to_string(firstRow) + " " + std::to_string(count));
}

void RecordingLeaderboard::DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) {
    std::lock_guard<std::mutex> g(mutex_);
    std::string line = "named " + std::to_string(board) + " " + std::to_string(range != nullptr ? range->names.size() : 0);
    if (range != nullptr)
        for (const std::string& n : range->names) line += " " + (n.empty() ? std::string("-") : n);
    calls_.push_back(line);
    pending_.push_back(std::move(done));
}

void RecordingLeaderboard::UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1) {
    std::lock_guard<std::mutex> g(mutex_);
    calls_.push_back("upload " + std::to_string(board) + " " + std::to_string(score) + " " + std::to_string(detail0) +
                     " " + std::to_string(detail1));
}

std::vector<std::string> RecordingLeaderboard::Calls() {
    std::lock_guard<std::mutex> g(mutex_);
    return calls_;
}

int RecordingLeaderboard::RunCompletions() {
    std::vector<Completion> run;
    {
        std::lock_guard<std::mutex> g(mutex_);
        run.swap(pending_);
    }
    for (Completion& c : run)
        if (c) c();
    return static_cast<int>(run.size());
}

FakeServices::FakeServices()
    : previousSound_(vrt::SetSoundService(&sound)),
      previousLeaderboard_(vrt::SetLeaderboardService(&leaderboard)),
      previousOnline_(vrt::SetOnlineService(&online)),
      previousDialog_(vrt::SetMessageDialog(&dialog)) {}

FakeServices::~FakeServices() {
    vrt::SetSoundService(previousSound_);
    vrt::SetLeaderboardService(previousLeaderboard_);
    vrt::SetOnlineService(previousOnline_);
    vrt::SetMessageDialog(previousDialog_);
}

}  // namespace vrtkit
