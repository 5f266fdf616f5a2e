/*
 * Logs calls to the sound, leaderboard, shape, font and surface services as lines of text that a
 * test can compare. FakeServices installs its own members as the runtime's services when it is
 * built and puts the former ones back when it is destroyed. Leaderboard completions are queued
 * until RunCompletions, so the test decides when an answer arrives. Surface and sprite mapping
 * works on plain byte buffers, and DropRecords empties the logs between checks.
 */
#include "vrtkit/FakeServices.h"

#include <cstdio>

namespace vrtkit {

void RecordingSound::Play(int32_t index, bool loop) {
    playing.insert(index);
    calls.push_back("play " + std::to_string(index) + (loop ? " loop" : ""));
}

void RecordingSound::Stop(int32_t index) {
    // Removes the index altogether, so one stop ends a sound that was played twice.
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

// Completions still queued run here, so whatever they refer to must outlive this recorder.
RecordingLeaderboard::~RecordingLeaderboard() { RunCompletions(); }

void RecordingLeaderboard::CancelPending() {
    std::lock_guard<std::mutex> g(mutex_);
    // Only the call is logged. pending_ is left alone, so queued completions still run later.
    calls_.push_back("cancel");
}

void RecordingLeaderboard::DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) {
    std::lock_guard<std::mutex> g(mutex_);
    calls_.push_back("range " + std::to_string(board) + " " + std::to_string(firstRow) + " " + std::to_string(count));
}

void RecordingLeaderboard::DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) {
    std::lock_guard<std::mutex> g(mutex_);
    // The line holds the board, the number of names and the names, with "-" for an empty one.
    // Names "ab" and "" on board 3 give "named 3 2 ab -"; a null range gives a count of 0.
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

// Returns a copy made under the lock, so the caller can read it while other threads go on logging.
std::vector<std::string> RecordingLeaderboard::Calls() {
    std::lock_guard<std::mutex> g(mutex_);
    return calls_;
}

void RecordingLeaderboard::DropCalls() {
    std::lock_guard<std::mutex> g(mutex_);
    calls_.clear();
}

int RecordingLeaderboard::RunCompletions() {
    std::vector<Completion> run;
    {
        std::lock_guard<std::mutex> g(mutex_);
        // The queue is swapped out under the lock and run after it is released. A completion may
        // therefore call this recorder again without deadlocking on the mutex, and anything it
        // queues waits for the next call.
        run.swap(pending_);
    }
    for (Completion& c : run)
        if (c) c();
    // The result counts empty completions too, although they are not called.
    return static_cast<int>(run.size());
}

// Each setter returns the service it replaces, which is kept for the destructor. Objects of this
// type must be destroyed in reverse order of creation, or a service of a destroyed one could be
// put back.
FakeServices::FakeServices()
    : previousSound_(vrt::SetSoundService(&sound)),
      previousLeaderboard_(vrt::SetLeaderboardService(&leaderboard)),
      previousOnline_(vrt::SetOnlineService(&online)),
      previousDialog_(vrt::SetMessageDialog(&dialog)),
      previousShapes_(vrt::SetShapeService(&shapes)),
      previousFonts_(vrt::SetFontService(&fonts)),
      previousSurfaces_(vrt::SetSurfaceService(&surfaces)) {}

FakeServices::~FakeServices() {
    vrt::SetSoundService(previousSound_);
    vrt::SetLeaderboardService(previousLeaderboard_);
    vrt::SetOnlineService(previousOnline_);
    vrt::SetMessageDialog(previousDialog_);
    vrt::SetShapeService(previousShapes_);
    vrt::SetFontService(previousFonts_);
    vrt::SetSurfaceService(previousSurfaces_);
}

namespace {
std::string Numbers(std::initializer_list<double> values) {
    std::string out;
    char b[32];
    for (double v : values) {
        // Each number gets a leading space and up to six significant digits: 1 and 2.5 become " 1
        // 2.5", and 1234567 becomes " 1.23457e+06".
        std::snprintf(b, sizeof b, " %g", v);
        out += b;
    }
    return out;
}

std::string Colour(const vrt::Rgba& c) {
    // substr(1) drops the leading space from Numbers, so the colour 1, 0, 0, 1 becomes " [1 0 0
    // 1]".
    return " [" + Numbers({c.red, c.green, c.blue, c.alpha}).substr(1) + "]";
}

std::string Narrow(const vrt::ScriptString& text) {
    std::string out;
    // Keeps only the low byte of each character, so the log is readable for ASCII text only.
    for (char32_t c : text) out.push_back(static_cast<char>(c));
    return out;
}
}  // namespace

void RecordingShapes::DrawRectangle(float x, float y, float w, float h) {
    // The colour is not an argument but the one current at the time of the call, so it has to be
    // set before drawing.
    calls.push_back("rect" + Numbers({x, y, w, h}) + Colour(GetColor()));
}
// The array parameter is really a pointer, so the caller must supply four colours.
void RecordingShapes::DrawRectangleColored(float x, float y, float w, float h, const vrt::Rgba c[4]) {
    calls.push_back("rect_colored" + Numbers({x, y, w, h}) + Colour(c[0]) + Colour(c[1]) + Colour(c[2]) +
                    Colour(c[3]));
}
void RecordingShapes::DrawCircle(float x, float y, float r) {
    calls.push_back("circle" + Numbers({x, y, r}) + Colour(GetColor()));
}
// Building the line apart from logging it lets a caller get the expected text without a draw call.
std::string RecordingShapes::CircleColoredLine(float x, float y, float r, const vrt::Rgba& a, const vrt::Rgba& b) {
    return "circle_colored" + Numbers({x, y, r}) + Colour(a) + Colour(b);
}
void RecordingShapes::DrawCircleColored(float x, float y, float r, const vrt::Rgba& a, const vrt::Rgba& b) {
    calls.push_back(CircleColoredLine(x, y, r, a, b));
}
void RecordingShapes::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const vrt::Rgba c[3]) {
    calls.push_back("triangle" + Numbers({x1, y1, x2, y2, x3, y3}) + Colour(c[0]) + Colour(c[1]) + Colour(c[2]));
}
void RecordingShapes::DrawLineColored(float x1, float y1, float x2, float y2, const vrt::Rgba& a, const vrt::Rgba& b) {
    calls.push_back("line" + Numbers({x1, y1, x2, y2}) + Colour(a) + Colour(b));
}
void RecordingShapes::DrawLineWidthColored(float x1, float y1, float x2, float y2, float w, const vrt::Rgba& a,
                                           const vrt::Rgba& b) {
    calls.push_back("line_width" + Numbers({x1, y1, x2, y2, w}) + Colour(a) + Colour(b));
}

void RecordingFonts::DrawText(float x, float y, const vrt::ScriptString& text) {
    calls.push_back("text" + Numbers({x, y}) + " " + Narrow(text));
    // The colour comes from the shape service installed at this moment and is kept out of the text
    // line. Only DrawText adds an entry, so textColours does not line up with calls once
    // transformed text is drawn.
    textColours.push_back(vrt::Shapes().GetColor());
}
void RecordingFonts::DrawTextTransformed(float x, float y, const vrt::ScriptString& text, float xs, float ys,
                                         float angle) {
    calls.push_back("text_transformed" + Numbers({x, y, xs, ys, angle}) + " " + Narrow(text));
}

void RecordingSurfaces::DrawSurface(int32_t id, float x, float y) {
    calls.push_back("surface " + std::to_string(id) + Numbers({x, y}));
}
void RecordingSurfaces::DrawSurfaceExt(int32_t id, float x, float y, float xs, float ys, const vrt::Rgba& c) {
    calls.push_back("surface_ext " + std::to_string(id) + Numbers({x, y, xs, ys}) + Colour(c));
}
void RecordingSurfaces::DrawSurfacePart(int32_t id, float l, float t, float w, float h, float x, float y, float xs,
                                        float ys, const vrt::Rgba& c) {
    calls.push_back("surface_part " + std::to_string(id) + Numbers({l, t, w, h, x, y, xs, ys}) + Colour(c));
}

}  // namespace vrtkit

namespace vrtkit {

bool RecordingSurfaces::MapSurfaceForRead(int32_t id, vrt::MappedPixels& out) {
    auto found = surfacePixels.find(id);
    // A surface without prepared pixels fails and leaves out unchanged.
    if (found == surfacePixels.end()) return false;
    ++maps;
    out.data = found->second.bytes.data();
    out.pitch = found->second.pitch;
    return true;
}

bool RecordingSurfaces::MapSpriteForWrite(int32_t spriteIndex, vrt::MappedPixels& out) {
    if (spritePitch <= 0 || spriteRows <= 0) return false;
    Pixels& p = spritePixels[spriteIndex];
    if (p.bytes.empty()) {
        // The buffer is made on the first map and filled with 0xEE instead of zero, so bytes that
        // were never written stand out from written zeros. A pitch of 256 and 4 rows give 1024
        // bytes. Later maps reuse the buffer and its pitch, even if spritePitch has changed.
        p.bytes.assign(static_cast<size_t>(spritePitch) * static_cast<size_t>(spriteRows), 0xEE);
        p.pitch = spritePitch;
    }
    ++maps;
    out.data = p.bytes.data();
    out.pitch = p.pitch;
    return true;
}

// Only the logs are emptied. The set of playing sounds, the pixel buffers, the map count and
// queued completions stay.
void FakeServices::DropRecords() {
    sound.calls.clear();
    leaderboard.DropCalls();
    dialog.shown.clear();
    shapes.calls.clear();
    fonts.calls.clear();
    fonts.textColours.clear();
    surfaces.calls.clear();
}

}  // namespace vrtkit
