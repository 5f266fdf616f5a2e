// Test kit: recording fakes of the game managers behind vrt/Services.h (sound,
// leaderboard queue, online service, message dialog). FakeServices installs
// them for its lifetime and restores the previous ones afterwards. Text files
// are tested on the real file-handle table through its adapter; a test's own
// small service derives from the runtime's stand-in (vrt/StandIns.h), as
// these fakes do.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vrt/DrawingServices.h"
#include "vrt/Services.h"
#include "vrt/StandIns.h"

namespace vrtkit {

// Every call as one line, e.g. "play 3 loop", "music Music/a.ogg", "gain 0.5".
class RecordingSound : public vrt::StandInSound {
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
class RecordingLeaderboard : public vrt::StandInLeaderboards {
public:
    ~RecordingLeaderboard() override;
    void CancelPending() override;
    void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) override;
    void DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) override;
    void UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1) override;
    std::vector<std::string> Calls();
    void DropCalls();
    // Runs (and forgets) the completions kept so far; gives how many ran.
    int RunCompletions();

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<Completion> pending_;
};

class RecordingOnline : public vrt::StandInOnline {
public:
    bool available = true;
    int processed = 0;
    std::vector<FriendsCompletion> signIns;

    bool IsAvailable() override { return available; }
    void ProcessRequests() override { ++processed; }
    void SignInFriends(FriendsCompletion done) override { signIns.push_back(std::move(done)); }
};

class RecordingDialog : public vrt::StandInDialog {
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

// Drawing calls as lines with "%g" numbers, e.g. "rect 0 5 10 15",
// "text 1 2 abc", "blend additive", "circle_colored 1 2 3 [1 0 0 0.5] [...]".
class RecordingShapes : public vrt::StandInShapes {
public:
    std::vector<std::string> calls;
    void SetBlendNormal() override { calls.push_back("blend normal"); }
    void SetBlendAdditive() override { calls.push_back("blend additive"); }
    void SetBlendSubtractive() override { calls.push_back("blend subtractive"); }
    void DrawRectangle(float x, float y, float width, float height) override;
    void DrawRectangleColored(float x, float y, float width, float height, const vrt::Rgba corners[4]) override;
    void DrawCircle(float x, float y, float radius) override;
    void DrawCircleColored(float x, float y, float radius, const vrt::Rgba& centre, const vrt::Rgba& edge) override;
    // The line DrawCircleColored records, for recorders that keep the
    // numbers and write the line only when it is read.
    static std::string CircleColoredLine(float x, float y, float radius, const vrt::Rgba& centre,
                                         const vrt::Rgba& edge);
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const vrt::Rgba corners[3]) override;
    void DrawLineColored(float x1, float y1, float x2, float y2, const vrt::Rgba& from, const vrt::Rgba& to) override;
    void DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const vrt::Rgba& from,
                              const vrt::Rgba& to) override;
};

class RecordingFonts : public vrt::StandInFonts {
public:
    std::vector<std::string> calls;
    // The shape colour each text was drawn in.
    std::vector<vrt::Rgba> textColours;
    double width = 0;
    double height = 0;
    void SetFont(int32_t fontIndex) override { calls.push_back("font " + std::to_string(fontIndex)); }
    void SetHAlign(int32_t align) override { calls.push_back("halign " + std::to_string(align)); }
    void SetVAlign(int32_t align) override { calls.push_back("valign " + std::to_string(align)); }
    void DrawText(float x, float y, const vrt::ScriptString& text) override;
    void DrawTextTransformed(float x, float y, const vrt::ScriptString& text, float xscale, float yscale,
                             float angle) override;
    double GetStringWidth(const vrt::ScriptString&) override { return width; }
    double GetStringHeight(const vrt::ScriptString&) override { return height; }
};

// Surfaces: existence by id, pixel blocks for copies, calls as lines.
class RecordingSurfaces : public vrt::StandInSurfaces {
public:
    std::set<int32_t> existing;
    std::vector<std::string> calls;
    bool SurfaceExists(int32_t id) override { return existing.count(id) != 0; }
    void DrawSurface(int32_t id, float x, float y) override;
    void DrawSurfaceExt(int32_t id, float x, float y, float xscale, float yscale, const vrt::Rgba& colour) override;
    void DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, const vrt::Rgba& colour) override;
    void SetTarget(int32_t id) override { calls.push_back("target " + std::to_string(id)); }
    void ResetTarget() override { calls.push_back("reset target"); }

    // Pixel blocks for copies: a surface's block is set by the test; a
    // sprite's block is made on first mapping, spriteRows rows of
    // spritePitch bytes, filled with 0xEE.
    struct Pixels {
        std::vector<uint8_t> bytes;
        int32_t pitch = 0;
    };
    std::map<int32_t, Pixels> surfacePixels;
    std::map<int32_t, Pixels> spritePixels;
    int32_t spritePitch = 0;
    int32_t spriteRows = 0;
    int maps = 0;
    bool MapSurfaceForRead(int32_t id, vrt::MappedPixels& out) override;
    bool MapSpriteForWrite(int32_t spriteIndex, vrt::MappedPixels& out) override;
    void UnmapSurface(int32_t id) override { calls.push_back("unmap surface " + std::to_string(id)); }
    void UnmapSprite(int32_t index) override { calls.push_back("unmap sprite " + std::to_string(index)); }
    void WaitForRenderIdle() override { calls.push_back("wait idle"); }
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
    RecordingShapes shapes;
    RecordingFonts fonts;
    RecordingSurfaces surfaces;

    // Forgets the calls kept for a test to read (pending completions stay).
    void DropRecords();

private:
    vrt::SoundService* previousSound_;
    vrt::LeaderboardService* previousLeaderboard_;
    vrt::OnlineService* previousOnline_;
    vrt::MessageDialog* previousDialog_;
    vrt::ShapeService* previousShapes_;
    vrt::FontService* previousFonts_;
    vrt::SurfaceService* previousSurfaces_;
};

}  // namespace vrtkit
