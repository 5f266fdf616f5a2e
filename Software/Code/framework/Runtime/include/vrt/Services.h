// The game managers that the sound, music, text-file and leaderboard
// built-ins reach: the sound manager, the file-handle table, the leaderboard
// queue, the online service and the message dialog. As with the RuntimeHost,
// the runtime never links against them: whoever assembles the program
// installs one object per service (explicitly, at start-up). The operations
// have no bodies; until a service is installed, its stand-in answers
// harmlessly (nothing loaded, nothing stored, no service), so the built-ins
// work on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vrt/Value.h"

namespace vrt {

// Sound slots loaded at start and one streamed music track.
class SoundService {
public:
    virtual ~SoundService();
    virtual bool IsSlotLoaded(int32_t index) = 0;
    // A sound that is playing restarts from its beginning.
    virtual void Play(int32_t index, bool loop) = 0;
    virtual void Stop(int32_t index) = 0;
    virtual bool IsPlaying(int32_t index) = 0;
    virtual void StopAll() = 0;
    // Starts the track at the path (bytes); its decoding runs elsewhere.
    virtual void RequestMusic(const std::string& path) = 0;
    // Stops and frees the music source, its queued buffers and the stream.
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float gain) = 0;
};

// Text files of the in-memory file store behind numbered handle slots.
// A slot that is not open makes every operation a no-op with a neutral answer.
class TextFileService {
public:
    enum Mode : int32_t { kRead = 0, kWrite = 1 };
    virtual ~TextFileService();
    // The slot of the opened file, or -1.
    virtual int32_t Open(const std::string& name, int32_t mode) = 0;
    virtual void Close(int32_t slot) = 0;
    virtual bool IsOpen(int32_t slot) = 0;
    virtual bool Exists(const std::string& name) = 0;
    virtual void Delete(const std::string& name) = 0;
    virtual bool IsEof(int32_t slot) = 0;
    // The rest of the line, its newline left unread.
    virtual std::string ReadLine(int32_t slot) = 0;
    // The rest of the line, newline included, at most 1,023 bytes.
    virtual std::string ReadLineRaw(int32_t slot) = 0;
    // ReadLine read as "%lf", in single precision; 0 without a number.
    virtual float ReadReal(int32_t slot) = 0;
    virtual ScriptString ReadWideLine(int32_t slot) = 0;
    virtual void WriteString(int32_t slot, const std::string& bytes) = 0;
    virtual void WriteNewline(int32_t slot) = 0;
    virtual void WriteWideString(int32_t slot, const ScriptString& text) = 0;
};

// Score rows of one download: names, scores and ranks by entry.
struct ScoreRange {
    std::vector<std::string> names;
    std::vector<int64_t> scores;
    std::vector<int32_t> ranks;
    explicit ScoreRange(size_t count = 0) : names(count), scores(count), ranks(count) {}
    int64_t GetScoreAt(size_t i) const { return i < scores.size() ? scores[i] : 0; }
    int32_t GetRankAt(size_t i) const { return i < ranks.size() ? ranks[i] : 0; }
};

// The queue of leaderboard requests. Completions may run on another thread.
class LeaderboardService {
public:
    using Completion = std::function<void()>;
    virtual ~LeaderboardService();
    virtual void CancelPending() = 0;
    // Board numbers are the game's board + 1; rows are 1-based.
    virtual void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) = 0;
    // Downloads the scores of the range's names (the player's own score when
    // the range has one unnamed entry); `done` runs when it is answered.
    virtual void DownloadNamedScore(int32_t board, ScoreRange* range, Completion done) = 0;
    virtual void UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1) = 0;
};

// The online service: availability, request pumping and the friends list.
class OnlineService {
public:
    using FriendsCompletion = std::function<void(int32_t count, std::vector<std::string> names)>;
    virtual ~OnlineService();
    virtual bool IsAvailable() = 0;
    virtual void ProcessRequests() = 0;
    // `done` may run on another thread.
    virtual void SignInFriends(FriendsCompletion done) = 0;
};

// A message box with a localised text; `done` runs when it is closed.
class MessageDialog {
public:
    virtual ~MessageDialog();
    virtual void ShowTextWithCallback(int32_t textId, std::function<void()> done) = 0;
    // What the dialog answered.
    virtual int32_t GetResult() = 0;
};

// Install (null restores the stand-in); each returns the previous service.
SoundService* SetSoundService(SoundService* service);
TextFileService* SetTextFileService(TextFileService* service);
LeaderboardService* SetLeaderboardService(LeaderboardService* service);
OnlineService* SetOnlineService(OnlineService* service);
MessageDialog* SetMessageDialog(MessageDialog* service);
SoundService& Sound();
TextFileService& TextFiles();
LeaderboardService& Leaderboards();
OnlineService& Online();
MessageDialog& Dialogs();

}  // namespace vrt
