// The game managers that the sound, music, text-file and leaderboard
// built-ins reach: the sound manager, the file-handle table, the leaderboard
// queue, the online service and the message dialog. As with the RuntimeHost,
// the runtime never links against them: whoever assembles the program
// installs one object per service (explicitly, at start-up), and each
// operation has a harmless default (nothing loaded, nothing stored, no
// service), so the built-ins work on their own.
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
    virtual bool IsSlotLoaded(int32_t index);
    // A sound that is playing restarts from its beginning.
    virtual void Play(int32_t index, bool loop);
    virtual void Stop(int32_t index);
    virtual bool IsPlaying(int32_t index);
    virtual void StopAll();
    // Starts the track at the path (bytes); its decoding runs elsewhere.
    virtual void RequestMusic(const std::string& path);
    // Stops and frees the music source, its queued buffers and the stream.
    virtual void StopMusic();
    virtual void SetMusicVolume(float gain);
};

// Text files of the in-memory file store behind numbered handle slots.
// A slot that is not open makes every operation a no-op with a neutral answer.
class TextFileService {
public:
    enum Mode : int32_t { kRead = 0, kWrite = 1 };
    virtual ~TextFileService();
    // The slot of the opened file, or -1.
    virtual int32_t Open(const std::string& name, int32_t mode);
    virtual void Close(int32_t slot);
    virtual bool IsOpen(int32_t slot);
    virtual bool Exists(const std::string& name);
    virtual void Delete(const std::string& name);
    virtual bool IsEof(int32_t slot);
    // The rest of the line, its newline left unread.
    virtual std::string ReadLine(int32_t slot);
    // The rest of the line, newline included, at most 1,023 bytes.
    virtual std::string ReadLineRaw(int32_t slot);
    // ReadLine read as "%lf", in single precision; 0 without a number.
    virtual float ReadReal(int32_t slot);
    virtual ScriptString ReadWideLine(int32_t slot);
    virtual void WriteString(int32_t slot, const std::string& bytes);
    virtual void WriteNewline(int32_t slot);
    virtual void WriteWideString(int32_t slot, const ScriptString& text);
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
    virtual void CancelPending();
    // Board numbers are the game's board + 1; rows are 1-based.
    virtual void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count);
    // Downloads the scores of the range's names (the player's own score when
    // the range has one unnamed entry); `done` runs when it is answered.
    virtual void DownloadNamedScore(int32_t board, ScoreRange* range, Completion done);
    virtual void UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1);
};

// The online service: availability, request pumping and the friends list.
class OnlineService {
public:
    using FriendsCompletion = std::function<void(int32_t count, std::vector<std::string> names)>;
    virtual ~OnlineService();
    virtual bool IsAvailable();
    virtual void ProcessRequests();
    // `done` may run on another thread.
    virtual void SignInFriends(FriendsCompletion done);
};

// A message box with a localised text; `done` runs when it is closed.
class MessageDialog {
public:
    virtual ~MessageDialog();
    virtual void ShowTextWithCallback(int32_t textId, std::function<void()> done);
    // What the dialog answered (no default: the program's dialog takes it).
    virtual int32_t GetResult() = 0;
};

// Install (null restores the default); each returns the previous service.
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
