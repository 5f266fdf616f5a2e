#include "vgame/TestWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <sstream>
#include <type_traits>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "velmora/InputManager.h"
#include "velmora/RuntimeInput.h"
#include "vgame/AchievementServices.h"
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vgame/Install.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/CollisionManager.h"
#include "vrt/Events.h"
#include "vrt/Handles.h"
#include "vrt/ObjectManager.h"
#include "vrt/Runtime.h"
#include "vrt/Simulation.h"
#include "vrt/Utf8.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"
#include "vrt/Rooms.h"
#include "vrtkit/RunFrame.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/FileHandleTable.h"
#include "vgm/FileReader.h"
#include "vgm/LocalizationTable.h"
#include "vgm/PlaceholderScreens.h"
#include "kxplat/QuotedInput.h"
#include "vgm/StoreFileService.h"
#include "vgm/TablesService.h"
#include "vgm/TextFileServiceAdapter.h"
#include "vgm/WadArchive.h"
#include "vgm/WadLayout.h"

namespace vgame {

namespace {

// The frame counts of a pack's sprites (the atlases hold them in the game).
constexpr const char* kFramesFile = "velmora_frames.txt";

// The runtime's host: records, instances, surfaces and the log from the kit;
// object tables, sprite and room handles from the compiled game.
class WorldHost : public vrt::RuntimeHost {
public:
    // A surface made through the host exists for the surface service until
    // it is removed, as a real back end's would.
    WorldHost(vrtkit::FakeGame& game, std::set<int32_t>& existingSurfaces)
        : game_(game), existing_(existingSurfaces) {
        previousHost_ = vrt::SetRuntimeHost(this);
        previousGame_ = Install();
    }
    ~WorldHost() override {
        vrt::Install(previousGame_);
        vrt::SetRuntimeHost(previousHost_);
    }
    WorldHost(const WorldHost&) = delete;
    WorldHost& operator=(const WorldHost&) = delete;
    // Through the installed data tables: the kit's, or a content pack's.
    const vrt::ObjectRecord* GetObjectRecord(int i) override { return vrt::Tables().GetObjectRecord(i); }
    vrt::InstanceVariableTable* FindInstanceTable(int id) override { return game_.FindInstanceTable(id); }
    vrt::InstanceRecord* CreateInstanceRecord(vrt::InstanceVariableTable* t, int room) override {
        return game_.CreateInstanceRecord(t, room);
    }
    void MarkMoved(vrt::InstanceRecord* r) override { game_.MarkMoved(r); }
    void PerformAlarmEvent(vrt::InstanceVariableTable* self, int n) override { game_.PerformAlarmEvent(self, n); }
    void EnsureSpriteLoaded(int i) override { game_.EnsureSpriteLoaded(i); }
    int CreateSurface(int w, int h) override {
        const int id = game_.CreateSurface(w, h);
        if (id >= 0) existing_.insert(id);
        return id;
    }
    bool GetSurfaceSize(int id, int& w, int& h) override { return game_.GetSurfaceSize(id, w, h); }
    void QueueRemoveSurface(int id) override {
        existing_.erase(id);
        game_.QueueRemoveSurface(id);
    }
    void Log(int level, const char* text) override { game_.Log(level, text); }

private:
    vrtkit::FakeGame& game_;
    std::set<int32_t>& existing_;
    vrt::RuntimeHost* previousHost_ = nullptr;
    vrt::CompiledGameService* previousGame_ = nullptr;
};

// Every text of the world reads as its id: "T1292".
vrt::ScriptString IdText(int32_t id) {
    const std::string t = "T" + std::to_string(id);
    return vrt::ScriptString(t.begin(), t.end());
}

void TextOfId(ValueHandle& out, int32_t id) { vrt::MakeStringValueFromChars(out, IdText(id).c_str()); }

// The texts of the pack the world runs on, when it took the pack's: the
// game's text source is a plain function, so the table is reached here.
const vgm::LocalizationTable* packTexts = nullptr;

void PackTextOfId(ValueHandle& out, int32_t id) {
    if (packTexts != nullptr) packTexts->MakeStringValue(out, id);
}

std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// Every drawing call in the order made, as trace lines: "draw sprite S frame F
// at X Y" (with "colour RRGGBB alpha A" when not white and opaque), "draw
// text ...", "draw rect ...", "draw surface ..." (the kit recorders' own
// words), each preceded by "state view V target T blend B colour RRGGBB
// alpha A font F halign H valign V" whenever one of these changed since the
// last line. The calls go on to the kit's recorders.
//
// Calls are kept compact (the drawing state and the sprite's numbers) and
// turned into text only when the trace is read: a frame whose trace nobody
// reads costs no formatting. The drawing state is kept once for the calls
// that follow it until it changes, and an entry is the numbers of a sprite:
// a frame of the soak room's first draws makes hundreds of thousands of them,
// each written once and read by nobody, so the fewer bytes the better. A row
// of tiles (the same sprite, frame, colour, row and state, each x the one
// before plus the same step, bit for bit) is one entry, its lines written
// from the first x by the same additions.
class DrawRecorder {
public:
    DrawRecorder() {
        // The list of the world made before on this thread, emptied: its
        // room is reused, not faulted in again while it grows.
        entries_.swap(Spare());
        entries_.clear();
    }
    ~DrawRecorder() {
        entries_.clear();
        if (entries_.capacity() > Spare().capacity()) entries_.swap(Spare());
    }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    const char* blend = "normal";
    int32_t font = -1, halign = 0, valign = 0;
    std::vector<int32_t> targets;
    std::vector<TestWorld::SpriteShape>* shapes = nullptr;  // kept only while asked for
    // The world's shape service and its colour, which only its SetColor and
    // SetAlpha change (RecordedShapes): read here instead of asked for.
    const vrt::ShapeService* shapeService = nullptr;
    vrt::Rgba shapeColour{};

    void Line(std::string line) {
        Entry& e = Push(Kind::kText);
        e.index = static_cast<uint32_t>(texts_.size());
        texts_.push_back(std::move(line));
    }
    // A coloured circle, its line written when read.
    void Circle(float x, float y, float radius, const vrt::Rgba& centre, const vrt::Rgba& edge) {
        Entry& e = Push(Kind::kCircle);
        e.index = static_cast<uint32_t>(circles_.size());
        e.x = x;
        e.y = y;
        e.colour = centre;
        circles_.push_back(CircleRest{radius, edge});
    }
    void Sprite(const vrt::SpriteSlot& slot, const vrt::SpriteItem& item) {
        const vrt::Rgba colour{item.colors[0][0], item.colors[0][1], item.colors[0][2], item.colors[0][3]};
        if (!Extends(slot.spriteIndex, item, colour)) {
            Entry& e = Push(Kind::kSprite);
            e.index = static_cast<uint32_t>(slot.spriteIndex);
            e.frame = item.frame;
            e.x = item.x;
            e.y = item.y;
            e.colour = colour;
            e.lastX = item.x;
        }
        if (shapes != nullptr)
            shapes->push_back(TestWorld::SpriteShape{slot.spriteIndex, item.frame, item.x, item.y, item.width,
                                                     item.height, item.angle * 180.0 / 3.141592653589793,
                                                     item.colors[0][3], Hex(colour)});
    }
    // A kit recorder's drawing call kept as its numbers, its line written
    // when read by a kit recorder of its own (the same words and numbers).
    struct Call {
        enum What : uint8_t {
            kRect, kRectColored, kTriangle, kLine, kLineWidth, kTextTransformed, kSurface, kSurfaceExt, kSurfacePart
        };
        Call(What w, std::initializer_list<float> numbers, std::initializer_list<vrt::Rgba> colours, int32_t surface = 0,
             vrt::ScriptString drawn = {})
            : what(w), id(surface), text(std::move(drawn)) {
            std::copy(numbers.begin(), numbers.end(), f);
            std::copy(colours.begin(), colours.end(), c);
        }
        What what;
        float f[9] = {};
        vrt::Rgba c[4] = {};
        int32_t id = 0;
        vrt::ScriptString text;
    };
    void Draw(Call call) {
        Entry& e = Push(Kind::kCall);
        e.index = static_cast<uint32_t>(calls_.size());
        calls_.push_back(std::move(call));
    }
    // Moves the lines a kit recorder appended since the last call.
    void Take(std::vector<std::string>& calls) {
        for (std::string& call : calls) Line("draw " + call);
        calls.clear();
    }
    // The entries so far; the calls after this go into entries of their own.
    size_t Count() {
        sealed_ = entries_.size();
        return entries_.size();
    }
    // The next line read starts with its state line (after a gap in the trace).
    void ForgetState() { last_.clear(); }
    // The lines of entries [begin, end), state lines included.
    void Format(size_t begin, size_t end, std::vector<std::string>& out) {
        for (size_t i = begin; i < end; ++i) {
            const Entry& e = entries_[i];
            std::string state = StateText(states_[e.state]);
            if (state != last_) out.push_back(state);
            last_ = std::move(state);
            if (e.kind != Kind::kSprite) {
                out.push_back(EntryText(e));
                continue;
            }
            double x = e.x;
            for (uint32_t k = 0; k < e.count; ++k, x += e.step) out.push_back(SpriteText(e, x));
        }
    }
    // Drops the first `count` entries (formatted, or read by nobody: then the
    // state they leave is kept, so the next line read starts from it as it
    // would have).
    void Drop(size_t count, bool unread) {
        if (count == 0) return;
        if (unread) last_ = StateText(states_[entries_[count - 1].state]);
        size_t texts = 0, circles = 0, calls = 0;
        for (size_t i = 0; i < count; ++i) {
            texts += entries_[i].kind == Kind::kText ? 1 : 0;
            circles += entries_[i].kind == Kind::kCircle ? 1 : 0;
            calls += entries_[i].kind == Kind::kCall ? 1 : 0;
        }
        texts_.erase(texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(texts));
        circles_.erase(circles_.begin(), circles_.begin() + static_cast<std::ptrdiff_t>(circles));
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(calls));
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count));
        sealed_ = sealed_ > count ? sealed_ - count : 0;
        // The states before the first entry left go; the last one stays, for
        // the next call made in it.
        const uint32_t firstState = entries_.empty() ? static_cast<uint32_t>(states_.size() - 1) : entries_.front().state;
        states_.erase(states_.begin(), states_.begin() + firstState);
        for (Entry& e : entries_) {
            e.state -= firstState;
            if (e.kind == Kind::kText) e.index -= static_cast<uint32_t>(texts);
            if (e.kind == Kind::kCircle) e.index -= static_cast<uint32_t>(circles);
            if (e.kind == Kind::kCall) e.index -= static_cast<uint32_t>(calls);
        }
    }
    static std::string Hex(const vrt::Rgba& c) {
        auto byte = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", byte(c.red), byte(c.green), byte(c.blue));
        return text;
    }

private:
    enum class Kind : uint8_t { kText, kSprite, kCircle, kCall };
    // The drawing state when a call was made.
    struct State {
        int32_t view = 0, target = -1, font = -1, halign = 0, valign = 0;
        const char* blend = "normal";
        vrt::Rgba colour{};
        bool operator==(const State& o) const {
            return view == o.view && target == o.target && font == o.font && halign == o.halign &&
                   valign == o.valign && blend == o.blend && Same(colour, o.colour);
        }
    };
    // A call: its state (states_), and a sprite's numbers, or the number of
    // its text (texts_) or of a circle's radius and edge colour (circles_),
    // a circle's centre and centre colour here. Plain numbers only: the list
    // grows by copying its bytes.
    // A sprite entry is a row of `count` calls at x, x + step, ... (lastX the
    // last one's).
    struct Entry {
        uint32_t state = 0;
        Kind kind = Kind::kText;
        uint32_t index = 0;  // the sprite's, or the text's or the circle's
        int32_t frame = 0;
        uint32_t count = 1;
        double x = 0, y = 0, step = 0, lastX = 0;
        vrt::Rgba colour{};
    };
    // Equal bit for bit (a -0 prints apart from a 0).
    static bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
    static bool Same(const vrt::Rgba& a, const vrt::Rgba& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    // The call made the next of the last entry's row: the same sprite, frame,
    // row, colour and state, its x the last one's plus the row's step.
    bool Extends(int32_t spriteIndex, const vrt::SpriteItem& item, const vrt::Rgba& colour) {
        if (entries_.size() <= sealed_) return false;
        Entry& last = entries_.back();
        if (last.kind != Kind::kSprite || last.index != static_cast<uint32_t>(spriteIndex) ||
            last.frame != item.frame || !Same(last.y, item.y) || !Same(last.colour, colour) ||
            last.state + 1 != states_.size() || !(states_.back() == Current()))
            return false;
        const double step = last.count == 1 ? item.x - last.x : last.step;
        if (!Same(last.lastX + step, item.x)) return false;
        last.step = step;
        last.lastX = item.x;
        ++last.count;
        return true;
    }
    State Current() const {
        vrt::RoomManager* rooms = vrt::Rooms();
        State s;
        s.view = rooms != nullptr ? rooms->LastView() : 0;
        s.target = targets.empty() ? -1 : targets.back();
        s.blend = blend;
        vrt::ShapeService& service = vrt::Shapes();
        s.colour = &service == shapeService ? shapeColour : service.GetColor();
        s.font = font;
        s.halign = halign;
        s.valign = valign;
        return s;
    }
    struct CircleRest {
        float radius;
        vrt::Rgba edge;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);
    static std::vector<Entry>& Spare() {
        thread_local std::vector<Entry> spare;
        return spare;
    }
    Entry& Push(Kind kind) {
        const State s = Current();
        if (states_.empty() || !(states_.back() == s)) states_.push_back(s);
        Entry& e = entries_.emplace_back();
        e.kind = kind;
        e.state = static_cast<uint32_t>(states_.size() - 1);
        return e;
    }
    static std::string StateText(const State& s) {
        char state[160];
        std::snprintf(state, sizeof state, "state view %d target %d blend %s colour %s alpha %g font %d halign %d valign %d",
                      s.view, s.target, s.blend, Hex(s.colour).c_str(), static_cast<double>(s.colour.alpha), s.font,
                      s.halign, s.valign);
        return state;
    }
    std::string EntryText(const Entry& e) const {
        switch (e.kind) {
            case Kind::kSprite: return SpriteText(e, e.x);
            case Kind::kCircle: {
                const CircleRest& c = circles_[e.index];
                return "draw " + vrtkit::RecordingShapes::CircleColoredLine(static_cast<float>(e.x),
                                                                            static_cast<float>(e.y), c.radius,
                                                                            e.colour, c.edge);
            }
            case Kind::kCall: return "draw " + CallText(calls_[e.index]);
            case Kind::kText: break;
        }
        return texts_[e.index];
    }
    static std::string CallText(const Call& c) {
        const float* f = c.f;
        vrtkit::RecordingShapes shapes;
        vrtkit::RecordingFonts fonts;
        vrtkit::RecordingSurfaces surfaces;
        switch (c.what) {
            case Call::kRect:
                shapes.SetColor(c.c[0].red, c.c[0].green, c.c[0].blue);
                shapes.SetAlpha(c.c[0].alpha);
                shapes.DrawRectangle(f[0], f[1], f[2], f[3]);
                break;
            case Call::kRectColored: shapes.DrawRectangleColored(f[0], f[1], f[2], f[3], c.c); break;
            case Call::kTriangle: shapes.DrawTriangle(f[0], f[1], f[2], f[3], f[4], f[5], c.c); break;
            case Call::kLine: shapes.DrawLineColored(f[0], f[1], f[2], f[3], c.c[0], c.c[1]); break;
            case Call::kLineWidth: shapes.DrawLineWidthColored(f[0], f[1], f[2], f[3], f[4], c.c[0], c.c[1]); break;
            case Call::kTextTransformed:
                fonts.DrawTextTransformed(f[0], f[1], c.text, f[2], f[3], f[4]);
                return fonts.calls.back();
            case Call::kSurface: surfaces.DrawSurface(c.id, f[0], f[1]); return surfaces.calls.back();
            case Call::kSurfaceExt:
                surfaces.DrawSurfaceExt(c.id, f[0], f[1], f[2], f[3], c.c[0]);
                return surfaces.calls.back();
            case Call::kSurfacePart:
                surfaces.DrawSurfacePart(c.id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], c.c[0]);
                return surfaces.calls.back();
        }
        return shapes.calls.back();
    }
    static std::string SpriteText(const Entry& e, double x) {
        std::string line = "draw sprite " + std::to_string(static_cast<int32_t>(e.index)) + " frame " +
                           std::to_string(e.frame) + " at " + Number(x) + " " + Number(e.y);
        if (!(e.colour == vrt::Rgba{})) {
            char extra[48];
            std::snprintf(extra, sizeof extra, " colour %s alpha %g", Hex(e.colour).c_str(),
                          static_cast<double>(e.colour.alpha));
            line += extra;
        }
        return line;
    }
    std::vector<Entry> entries_;
    std::vector<State> states_;
    // The texts of the text entries and the rest of the circles, in order.
    std::vector<std::string> texts_;
    std::vector<CircleRest> circles_;
    std::vector<Call> calls_;
    size_t sealed_ = 0;  // entries before this one are counted in a range: none grows
    std::string last_;
};

class RecordedShapes : public vrt::ShapeService {
public:
    RecordedShapes(vrtkit::RecordingShapes& inner, DrawRecorder& rec) : inner_(inner), rec_(rec) {
        rec.shapeService = this;
        rec.shapeColour = inner.GetColor();
    }
    void SetColor(float r, float g, float b) override {
        inner_.SetColor(r, g, b);
        rec_.shapeColour = inner_.GetColor();
    }
    void SetAlpha(float a) override {
        inner_.SetAlpha(a);
        rec_.shapeColour = inner_.GetColor();
    }
    vrt::Rgba GetColor() override { return inner_.GetColor(); }
    void SetBlendNormal() override { Blend("normal", &vrt::ShapeService::SetBlendNormal); }
    void SetBlendAdditive() override { Blend("additive", &vrt::ShapeService::SetBlendAdditive); }
    void SetBlendSubtractive() override { Blend("subtractive", &vrt::ShapeService::SetBlendSubtractive); }
    void DrawRectangle(float x, float y, float w, float h) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kRect, {x, y, w, h}, {inner_.GetColor()}));
    }
    void DrawRectangleColored(float x, float y, float w, float h, const vrt::Rgba c[4]) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kRectColored, {x, y, w, h}, {c[0], c[1], c[2], c[3]}));
    }
    void DrawCircle(float x, float y, float r) override {
        inner_.DrawCircle(x, y, r);
        rec_.Take(inner_.calls);
    }
    // The kit's recorder would only write the line for the trace to take:
    // the trace keeps the numbers and writes that line when it is read.
    void DrawCircleColored(float x, float y, float r, const vrt::Rgba& centre, const vrt::Rgba& edge) override {
        rec_.Circle(x, y, r, centre, edge);
    }
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const vrt::Rgba c[3]) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kTriangle, {x1, y1, x2, y2, x3, y3}, {c[0], c[1], c[2]}));
    }
    void DrawLineColored(float x1, float y1, float x2, float y2, const vrt::Rgba& a, const vrt::Rgba& b) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kLine, {x1, y1, x2, y2}, {a, b}));
    }
    void DrawLineWidthColored(float x1, float y1, float x2, float y2, float w, const vrt::Rgba& a,
                              const vrt::Rgba& b) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kLineWidth, {x1, y1, x2, y2, w}, {a, b}));
    }

private:
    void Blend(const char* name, void (vrt::ShapeService::*set)()) {
        (inner_.*set)();
        inner_.calls.clear();  // a setting, shown in the next state line
        rec_.blend = name;
    }
    vrtkit::RecordingShapes& inner_;
    DrawRecorder& rec_;
};

class RecordedFonts : public vrt::FontService {
public:
    RecordedFonts(vrtkit::RecordingFonts& inner, DrawRecorder& rec) : inner_(inner), rec_(rec) {}
    void SetFont(int32_t f) override {
        inner_.SetFont(f);
        inner_.calls.clear();
        rec_.font = f;
    }
    void SetHAlign(int32_t a) override {
        inner_.SetHAlign(a);
        inner_.calls.clear();
        rec_.halign = a;
    }
    void SetVAlign(int32_t a) override {
        inner_.SetVAlign(a);
        inner_.calls.clear();
        rec_.valign = a;
    }
    void DrawText(float x, float y, const vrt::ScriptString& text) override {
        inner_.DrawText(x, y, text);
        rec_.Take(inner_.calls);
    }
    void DrawTextTransformed(float x, float y, const vrt::ScriptString& text, float xs, float ys, float a) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kTextTransformed, {x, y, xs, ys, a}, {}, 0, text));
    }
    double GetStringWidth(const vrt::ScriptString& t) override { return inner_.GetStringWidth(t); }
    double GetStringHeight(const vrt::ScriptString& t) override { return inner_.GetStringHeight(t); }

private:
    vrtkit::RecordingFonts& inner_;
    DrawRecorder& rec_;
};

class RecordedSurfaces : public vrt::StandInSurfaces {
public:
    RecordedSurfaces(vrtkit::RecordingSurfaces& inner, DrawRecorder& rec) : inner_(inner), rec_(rec) {}
    bool SurfaceExists(int32_t id) override { return inner_.SurfaceExists(id); }
    void DrawSurface(int32_t id, float x, float y) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kSurface, {x, y}, {}, id));
    }
    void DrawSurfaceExt(int32_t id, float x, float y, float xs, float ys, const vrt::Rgba& c) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kSurfaceExt, {x, y, xs, ys}, {c}, id));
    }
    void DrawSurfacePart(int32_t id, float l, float t, float w, float h, float x, float y, float xs, float ys,
                         const vrt::Rgba& c) override {
        rec_.Draw(DrawRecorder::Call(DrawRecorder::Call::kSurfacePart, {l, t, w, h, x, y, xs, ys}, {c}, id));
    }
    void SetTarget(int32_t id) override {
        inner_.SetTarget(id);
        inner_.calls.clear();
        rec_.targets.push_back(id);
    }
    void ResetTarget() override {
        inner_.ResetTarget();
        inner_.calls.clear();
        if (!rec_.targets.empty()) rec_.targets.pop_back();
    }
    bool MapSurfaceForRead(int32_t id, vrt::MappedPixels& out) override { return inner_.MapSurfaceForRead(id, out); }
    bool MapSpriteForWrite(int32_t i, vrt::MappedPixels& out) override { return inner_.MapSpriteForWrite(i, out); }
    void UnmapSurface(int32_t id) override {
        inner_.UnmapSurface(id);
        inner_.calls.clear();
    }
    void UnmapSprite(int32_t i) override {
        inner_.UnmapSprite(i);
        inner_.calls.clear();
    }
    void WaitForRenderIdle() override {
        inner_.WaitForRenderIdle();
        inner_.calls.clear();
    }

private:
    vrtkit::RecordingSurfaces& inner_;
    DrawRecorder& rec_;
};

// The kit's sprite back end, with every drawn sprite recorded in order.
class RecordedSprites : public vrt::SpriteService {
public:
    RecordedSprites(vrtkit::FakeSprites& inner, DrawRecorder& rec) : inner_(inner), rec_(rec) {}
    void BeginFrame() override { inner_.BeginFrame(); }
    void FlushDynamicSpriteRemovals() override { inner_.FlushDynamicSpriteRemovals(); }
    const vrt::SpriteSlot* GetSprite(int i, bool take) override { return inner_.GetSprite(i, take); }
    void ReleaseSprite(int i) override { inner_.ReleaseSprite(i); }
    bool IsSpriteLoaded(int i) override { return inner_.IsSpriteLoaded(i); }
    void AcquireAtlas(const std::string& a) override { inner_.AcquireAtlas(a); }
    void ReleaseAtlasByName(const std::string& a) override { inner_.ReleaseAtlasByName(a); }
    void ReleaseUnusedAtlases() override { inner_.ReleaseUnusedAtlases(); }
    void ClearDynamicSprites() override { inner_.ClearDynamicSprites(); }
    void QueueDynamicSpriteRemoval(int i) override { inner_.QueueDynamicSpriteRemoval(i); }
    int CreateDynamicSprite(int w, int h, int flag) override { return inner_.CreateDynamicSprite(w, h, flag); }
    int CreateNamedDynamicSprite(const std::string& n, int w, int h) override {
        return inner_.CreateNamedDynamicSprite(n, w, h);
    }
    int FindSpriteByName(const std::string& n) override { return inner_.FindSpriteByName(n); }
    void Flush() override { inner_.Flush(); }
    // The kit's list of drawn sprites is emptied at once: only its trace
    // line, when it writes one, outlives the call.
    void DrawItem(const vrt::SpriteSlot& slot, const vrt::SpriteItem& item) override {
        if (inner_.traceDraws) {
            inner_.DrawItem(slot, item);
            inner_.Drawn().clear();
        }
        rec_.Sprite(slot, item);
    }

private:
    vrtkit::FakeSprites& inner_;
    DrawRecorder& rec_;
};

}  // namespace

// The pack's tables as the runtime reads them; a room entered without its
// layout reads a copy of its record that holds its creation-code keys'
// instances alone, each as the object the pack places for a key.
class PackTables : public vgm::TablesService {
public:
    using vgm::TablesService::TablesService;
    const vrt::RoomRecord* GetRoomRecord(int room) override {
        const auto bare = withoutLayout_.find(room);
        return bare != withoutLayout_.end() ? &bare->second : vgm::TablesService::GetRoomRecord(room);
    }
    void Layout(int room, bool placed) {
        withoutLayout_.erase(room);
        const vrt::RoomRecord* record = vgm::TablesService::GetRoomRecord(room);
        if (placed || record == nullptr) return;
        vrt::RoomRecord bare = *record;
        bare.instances.clear();
        for (vrt::InstanceEntry e : record->instances) {
            const CreationEntry* key = FindCreationEntry(room, e.instanceId);
            if (key == nullptr || key->ours) continue;  // the layout's own keys go with it
            e.objectIndex = kKeyObject;
            bare.instances.push_back(e);
        }
        withoutLayout_[room] = std::move(bare);
    }

private:
    // The object without events the pack places for every creation-code key
    // (content.txt's `placed` line).
    static constexpr int32_t kKeyObject = 2;
    std::map<int, vrt::RoomRecord> withoutLayout_;
};

// A content pack's tables as the managers load them.
struct TestWorld::Pack {
    vgm::WadArchive archive;
    vgm::ZPXDataManager tables;
    std::map<int, int> frames;  // sprite -> frame count
    // The collision files, as the program's file store gives them.
    std::map<std::string, std::vector<uint8_t>> collisionFiles;
    // The placeholder screens, as the program's managers read them.
    std::vector<vgm::PlaceholderScreen> screens;
    // The pack's texts in the language taken (language -1: the kit's).
    vgm::LocalizationTable texts;
    int language = -1;
};

namespace {

// The pack's frame counts, "SPRITE FRAMES" a line; false when a line is
// malformed or out of range.
bool ReadFrames(const uint8_t* data, uint32_t size, std::map<int, int>& frames) {
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int sprite = -1, count = 0;
        std::string rest;
        if (!(words >> sprite >> count) || (words >> rest) || sprite < 0 || sprite >= 1508 || count < 1 ||
            count > 1000)
            return false;
        frames[sprite] = count;
    }
    return true;
}

}  // namespace

std::unique_ptr<TestWorld> TestWorld::OnPack(const std::string& path, std::string& error, PackTexts texts) {
    auto pack = std::make_unique<Pack>();
    const PResult opened = pack->archive.Open(path.c_str());
    const char* fault = opened != PE_NOERROR && opened != PE_NAME_EXISTS ? PError::getErrorString(opened)
                                                                         : vgm::WadLayoutFault(pack->archive, path);
    if (fault != nullptr) {
        error = kxplat::QuotedName(path) + ": not a readable archive: " + fault;
        return nullptr;
    }
    struct Step {
        const char* file;
        PResult (vgm::ZPXDataManager::*load)(const char*);
    };
    const Step steps[] = {{vgm::kSpritesFile, &vgm::ZPXDataManager::LoadSprites},
                          {vgm::kObjectsFile, &vgm::ZPXDataManager::LoadObjects},
                          {vgm::kRoomsFile, &vgm::ZPXDataManager::LoadRooms}};
    vgm::SetApplicationArchive(&pack->archive);
    for (const Step& step : steps) {
        const bool held = pack->archive.Contains(vgm::DataFilePath(step.file).c_str());
        if (!held || (pack->tables.*step.load)(step.file) != PE_NOERROR) {
            vgm::SetApplicationArchive(nullptr);
            error = kxplat::QuotedName(path) + ": " + step.file + (held ? ": refused" : ": missing");
            return nullptr;
        }
    }
    if (texts != PackTexts::Kit) {
        pack->language = texts == PackTexts::French ? 1 : 0;
        const PResult read = pack->texts.Load(vgm::kLocalizationFile, pack->language);
        if (read != PE_NOERROR) {
            vgm::SetApplicationArchive(nullptr);
            error = kxplat::QuotedName(path) + ": " + vgm::kLocalizationFile + (read == PE_FILE_MISSING ? ": missing" : ": refused");
            return nullptr;
        }
    }
    vgm::SetApplicationArchive(nullptr);
    const std::string framesFile = vgm::DataFilePath(kFramesFile);
    const vgm::WadEntryRef frames = pack->archive.GetEntryByName(framesFile.c_str(), true);
    const bool read = !frames.empty() && ReadFrames(frames.data, frames.size, pack->frames);
    if (!frames.empty()) pack->archive.ReleaseEntry(frames);
    if (!read) {
        error = kxplat::QuotedName(path) + ": " + kFramesFile + (pack->archive.Contains(framesFile.c_str()) ? ": refused" : ": missing");
        return nullptr;
    }
    for (const char* file : {vrt::kCollisionEventsFile, vrt::kCollisionMasksFile}) {
        const std::string name = vgm::DataFilePath(file);
        const vgm::WadEntryRef entry = pack->archive.GetEntryByName(name.c_str(), true);
        if (entry.empty()) continue;  // the manager logs the missing table as the program's does
        pack->collisionFiles[name].assign(entry.data, entry.data + entry.size);
        pack->archive.ReleaseEntry(entry);
    }
    const std::string screensFile = vgm::DataFilePath(vgm::kPlaceholderScreensFile);
    const vgm::WadEntryRef screens = pack->archive.GetEntryByName(screensFile.c_str(), true);
    if (!screens.empty()) {
        const std::string text(reinterpret_cast<const char*>(screens.data), screens.size);
        pack->archive.ReleaseEntry(screens);
        std::string refused;
        if (!vgm::ParsePlaceholderScreens(text, pack->screens, refused)) {
            error = kxplat::QuotedName(path) + ": " + screensFile + ": " + refused;
            return nullptr;
        }
    }
    return std::unique_ptr<TestWorld>(new TestWorld(std::move(pack), {}));
}

namespace {

// One joypad, as the program sees a connected controller.
class OnePad : public PJoystickSystem {
public:
    PInputDevice* createJoypad(int32_t index) override { return index == 0 ? new PInputJoypadDevice : nullptr; }
};

// The engine's input devices of the world: its keyboard, mouse and pad
// states are what the test sets; started before the input manager reads
// them and stopped after.
struct Devices {
    Devices() {
        ResetPlatformInputState();
        previousPads = SetJoystickSystem(&pads);
        StartInputDevices();
        app.getDisplayInfo().m_width = 1280;
        app.getDisplayInfo().m_height = 720;
        app.m_inputMapper.bindDevices();
    }
    ~Devices() {
        app.m_inputMapper.releaseDevices();
        StopInputDevices();
        SetJoystickSystem(previousPads);
    }
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;
    OnePad pads;
    PJoystickSystem* previousPads = nullptr;
    PApplication app;
};

// The input manager answering the runtime's input built-ins; vibration is
// recorded as well.
class RecordingInputService : public RuntimeInputService {
public:
    RecordingInputService(InputManager& input, std::vector<std::string>& rumble)
        : RuntimeInputService(input), rumble_(rumble) {}
    void SetJoypadVibration(int pad, double left, double right) override {
        char line[96];
        std::snprintf(line, sizeof line, "rumble pad %d %g %g", pad, left, right);
        rumble_.push_back(line);
        RuntimeInputService::SetJoypadVibration(pad, left, right);
    }

private:
    std::vector<std::string>& rumble_;
};

// The file-store service the program installs over its file-handle table;
// data files come from the kit's asset files (a pack's collision tables).
class WorldFiles : public vgm::StoreFileService {
public:
    WorldFiles(vgm::FileHandleTable& table, vrtkit::FakeFileStore& assets) : StoreFileService(table), assets_(assets) {}
    bool ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes) override {
        return assets_.ReadAssetFile(path, bytes);
    }
    // A world's saves stay in the store (no save image to write).
    void SerializeSaveImage() override {}

private:
    vrtkit::FakeFileStore& assets_;
};

// Every achievement and online call as one trace line, answering 1 (a text
// follows its call after a space; an empty one ends the line).
class RecordingAchievements : public AchievementService {
public:
    std::function<void(std::string)> write;
    int32_t UnlockOnce(const ScriptString& key) override { return Write("achievement unlock", key); }
    int32_t AddProgress(const ScriptString& statistic, int32_t amount) override {
        return Write("achievement progress", statistic + U" " + vrt::FromUtf8(std::to_string(amount)));
    }
    int32_t SaveProgress() override { return Write("achievement save", U""); }
    int32_t PostAchievementText(const ScriptString& text) override { return Write("achievement post", text); }
    int32_t PostOnlineText(const ScriptString& text) override { return Write("online post", text); }

private:
    int32_t Write(std::string line, const ScriptString& text) {
        if (!text.empty()) line += " " + vrt::ToUtf8(text);
        if (write) write(std::move(line));
        return 1;
    }
};

// The engine key of a game key code, 0 for none.
int32_t EngineKey(int key) {
    if (key < 0 || key >= 100) return 0;
    if (KeyCodeTable[key] != 0) return KeyCodeTable[key];
    for (int32_t v = 27; v <= 96; ++v)
        if (KeyCodeTable[100 + v - 27] == key) return v;
    return 0;
}

}  // namespace

struct TestWorld::Kit {
    explicit Kit(std::unique_ptr<Pack> p) : pack(std::move(p)) {
        if (pack != nullptr) {
            service = std::make_unique<PackTables>(pack->tables);
            previousTables = vrt::Install(service.get());
            // The program's collision service, its tables read from the pack.
            for (const auto& [name, bytes] : pack->collisionFiles) game.files.assets[name] = bytes;
            collisions = std::make_unique<vrt::InstalledCollisionManager>();
            vgm::PlaceholderScreens::TextSource screenTexts = IdText;
            if (pack->language >= 0) {
                screenTexts = [texts = &pack->texts](int32_t id) { return vrt::ScriptString(texts->GetString(id)); };
                game.app.language = pack->language;
            }
            screens = std::make_unique<vgm::PlaceholderScreens>(pack->screens, screenTexts);
        }
        previousFiles = vrt::Install(&fileService);
        previousTextFiles = vrt::SetTextFileService(&textFiles);
        previousAchievements = SetAchievementService(&achievements);
        // Every sound of the tables is loaded, so each call reaches the recorder.
        for (int sound = 0; sound < kSoundRange; ++sound) services.sound.loaded.insert(sound);
        previousInput = vrt::Install(&inputService);
        previousShapes = vrt::SetShapeService(&shapes);
        previousFonts = vrt::SetFontService(&fonts);
        previousSurfaces = vrt::SetSurfaceService(&surfaces);
        previousSprites = vrt::Install(&sprites);
    }
    ~Kit() {
        screens.reset();
        collisions.reset();
        vrt::Install(previousSprites);
        vrt::SetSurfaceService(previousSurfaces);
        vrt::SetFontService(previousFonts);
        vrt::SetShapeService(previousShapes);
        vrt::Install(previousInput);
        SetAchievementService(previousAchievements);
        vrt::SetTextFileService(previousTextFiles);
        vrt::Install(previousFiles);
        if (service != nullptr) vrt::Install(previousTables);
    }
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;
    vrtkit::FakeGame game{vrtkit::FakeGame::Managers::Real};
    vrtkit::FakeServices services;
    WorldHost host{game, services.surfaces.existing};
    // Files: the managers' file-handle table and its store, as the program's.
    vgm::FileHandleTable fileTable;
    WorldFiles fileService{fileTable, game.files};
    vgm::TextFileServiceAdapter textFiles{fileTable};
    vrt::FileStoreService* previousFiles = nullptr;
    vrt::TextFileService* previousTextFiles = nullptr;
    RecordingAchievements achievements;
    AchievementService* previousAchievements = nullptr;
    std::deque<double> fractions;
    std::unique_ptr<Pack> pack;
    std::unique_ptr<PackTables> service;
    vrt::DataTablesService* previousTables = nullptr;
    // On a pack: the collision manager the program installs (the kit's
    // worlds keep the recording stand-in of the collision service).
    std::unique_ptr<vrt::InstalledCollisionManager> collisions;
    std::unique_ptr<vgm::PlaceholderScreens> screens;
    // Input: the engine's devices, read by the program's input manager.
    Devices devices;
    RuntimeInputSimulation simulation;
    // The program's input manager keeps the pad scheme's marker file in the store.
    InputManager input{devices.app, simulation, &fileTable, true, false};
    std::vector<std::string> rumble;
    RecordingInputService inputService{input, rumble};
    vrt::InputService* previousInput = nullptr;
    // Drawing, in the order made (moved into the world's trace).
    DrawRecorder recorder;
    RecordedShapes shapes{services.shapes, recorder};
    RecordedFonts fonts{services.fonts, recorder};
    RecordedSurfaces surfaces{services.surfaces, recorder};
    RecordedSprites sprites{game.sprites, recorder};
    vrt::ShapeService* previousShapes = nullptr;
    vrt::FontService* previousFonts = nullptr;
    vrt::SurfaceService* previousSurfaces = nullptr;
    vrt::SpriteService* previousSprites = nullptr;
    std::set<int> held;         // keys held by KeyDown
    std::set<int> pressedOnly;  // keys down for one frame by Press
};

TestWorld::TestWorld() : TestWorld(std::unique_ptr<Pack>(), {}) {}

TestWorld::TestWorld(const std::vector<std::pair<int, int>>& parents) : TestWorld(std::unique_ptr<Pack>(), parents) {}

TestWorld::TestWorld(std::unique_ptr<Pack> pack, const std::vector<std::pair<int, int>>& parents)
    : kit_(std::make_unique<Kit>(std::move(pack))) {
    if (kit_->pack == nullptr) {
        for (int object = 0; object < kTableSize; ++object) {
            int parent = kObjectParent[object];
            for (const auto& [child, other] : parents)
                if (child == object) parent = other;
            kit_->game.DefineObject(object, parent);
        }
        for (int room = 0; room < 176; ++room) DefineRoom(room);
        // Every sprite one 16 x 16 frame unless a content pack says otherwise.
        for (int sprite = 0; sprite < 1508; ++sprite) {
            kit_->game.tables.DefineSpriteRecord(sprite, 16, 16);
            kit_->game.sprites.DefineSprite(sprite, 16, 16, 1);
        }
    } else {
        // The sprite back end draws what the pack's records say.
        const vgm::ZPXDataManager& t = kit_->pack->tables;
        for (uint32_t i = 0; i < t.GetSpriteCount(); ++i) {
            const vrt::SpriteRecord* r = t.GetSpriteRecordAt(static_cast<int32_t>(i));
            if (r == nullptr) continue;
            const auto frames = kit_->pack->frames.find(r->spriteIndex);
            vrt::SpriteSlot& slot = kit_->game.sprites.DefineSprite(
                r->spriteIndex, r->width, r->height, frames != kit_->pack->frames.end() ? frames->second : 1,
                r->originX, r->originY);
            slot.record = *r;
        }
    }
    kit_->game.sprites.traceDraws = false;
    // Written when made, after the records made before it.
    kit_->achievements.write = [this](std::string line) {
        Collect();
        Add(std::move(line));
    };
    if (kit_->pack != nullptr && kit_->pack->language >= 0) {
        packTexts = &kit_->pack->texts;
        SetTextSource(PackTextOfId);
    } else {
        SetTextSource(TextOfId);
    }
    SetRandomSource([this] {
        if (kit_->fractions.empty()) return vrt::RuntimeRandomUnit();
        const double f = kit_->fractions.front();
        kit_->fractions.pop_front();
        return f;
    });
    StubTrace().clear();
    vrt::ResetRuntimeRandom();
    vrt::InitSimulation();
    kit_->game.RoomManager()->UpdateRoomSwitch();
    Collect();
    ClearTrace();
}

TestWorld::~TestWorld() {
    ClearStubResults();  // values of the pools: given back before the pools go
    vrt::ShutdownSimulation();
    vrtkit::HoldRestartAndQuit(false);
    SetRandomSource(nullptr);
    SetTextSource(nullptr);
    if (kit_->pack != nullptr && packTexts == &kit_->pack->texts) packTexts = nullptr;
    StubTrace().clear();
}

vrt::RoomRecord& TestWorld::DefineRoom(int room, int width, int height) {
    vrt::RoomRecord& record = kit_->game.tables.DefineRoom(room, width, height);
    vrt::RoomView& view = record.header.views[0];  // one view over the whole room
    view.visible = 1;
    view.viewWidth = view.portWidth = width;
    view.viewHeight = view.portHeight = height;
    return record;
}

bool TestWorld::SetObjectSprite(int object, int sprite) {
    if (kit_->pack != nullptr || object < 0 || object >= kTableSize || sprite < -1 || sprite >= 1508) return false;
    const vrt::ObjectRecord* record = kit_->game.GetObjectRecord(object);
    const int parent = record != nullptr ? record->parentIndex : -1;
    kit_->game.DefineObject(object, parent, sprite);
    return true;
}

bool TestWorld::DefineSprite(int sprite, int width, int height, int frames, int originX, int originY) {
    if (sprite < 0 || sprite >= 1508 || width < 1 || height < 1 || frames < 1) return false;
    vrt::SpriteSlot& slot = kit_->game.sprites.DefineSprite(sprite, width, height, frames, originX, originY);
    if (kit_->pack == nullptr) {
        slot.record = kit_->game.tables.DefineSpriteRecord(sprite, width, height, originX, originY);
    } else if (const vrt::SpriteRecord* record = vrt::Tables().GetSpriteRecord(sprite)) {
        slot.record = *record;
    }
    return true;
}

bool TestWorld::EnterRoom(int room, bool layout) {
    vrt::RoomHandle* handle = GetRoomIndexValue(room);
    if (handle == nullptr) return false;
    if (kit_->service != nullptr) kit_->service->Layout(room, layout);
    vrt::Builtin_room_goto(handle);
    const bool switched = kit_->game.RoomManager()->UpdateRoomSwitch();
    Collect();
    return switched;
}

Self TestWorld::Create(const std::string& name, int object, double x, double y) {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    if (table == nullptr) return nullptr;
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), x, y, table);
    Self instance = made.handle().value != nullptr ? made->ToInstance() : nullptr;
    if (instance != nullptr) names_[name] = instance->GetId();
    Collect();
    return instance;
}

int TestWorld::FillInstancePool(int keepFree) {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(2);
    if (table == nullptr) return 0;
    std::vector<Tmp> made;
    for (;;) {
        Tmp one;
        vrt::CreateInstanceAt(one.handle(), 0, 0, table);
        if (one.handle().value == nullptr || one->ToInstance() == nullptr) break;
        made.push_back(std::move(one));
    }
    for (int k = 0; k < keepFree && !made.empty(); ++k) {
        vrt::Builtin_instance_destroy(made.back().handle());
        made.pop_back();
    }
    vrt::FlushPendingDestroys();
    Collect();
    return static_cast<int>(made.size());
}

void TestWorld::FreeInstancePool() {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(2);
    if (table != nullptr) {
        vrt::InstanceList copy;
        vrt::CopyInstanceList(copy, table->Instances());
        for (vrt::InstanceList::Node* n = copy.Begin(); n != copy.End(); n = n->next) {
            Tmp one = InstanceRef(n->table);
            vrt::Builtin_instance_destroy(one.handle());
        }
    }
    vrt::FlushPendingDestroys();
    Collect();
}

Self TestWorld::Named(const std::string& name) const {
    auto it = names_.find(name);
    return it != names_.end() ? vrt::Host().FindInstanceTable(it->second) : nullptr;
}

namespace {

// A number text: strtod's whole text; `real` when it is written with a point
// or an exponent.
bool NumberText(const std::string& t, bool& real, double& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    real = t.find_first_of(".eE") != std::string::npos;
    return end != t.c_str() && *end == '\0';
}

// A number a value may hold: finite, and a whole one within 32 bits.
bool NumberInRange(bool real, double v) {
    if (!std::isfinite(v)) return false;
    return real || (v >= -2147483648.0 && v <= 2147483647.0);
}

}  // namespace

std::string TestWorld::ValueFault(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return {};
    bool real = false;
    double v = 0;
    const size_t space = text.find(' ');
    const std::string number = space == std::string::npos ? text : text.substr(space + 1);
    if (!NumberText(number, real, v)) return {};
    // An index ("sprite N") is a whole number.
    const bool inRange = space == std::string::npos ? NumberInRange(real, v) : NumberInRange(false, v);
    return inRange ? std::string() : kValueRange;
}

bool TestWorld::MakeValue(const std::string& text, ValueHandle& out) const {
    auto number = [](const std::string& t, bool& real, double& v) {
        return NumberText(t, real, v) && NumberInRange(real, v);
    };
    bool real = false;
    double v = 0;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        const std::string inner = text.substr(1, text.size() - 2);
        vrt::MakeStringValueFromChars(out, std::u32string(inner.begin(), inner.end()).c_str());
        return true;
    }
    if (number(text, real, v)) {
        if (real) vrt::MakeRealValue(out, v);
        else vrt::MakeIntValue(out, static_cast<int32_t>(v));
        return true;
    }
    const size_t space = text.find(' ');
    if (space == std::string::npos) {
        Self named = Named(text);  // a created instance by its name
        if (named == nullptr) return false;
        vrt::MakeInstanceRefValue(out, named);
        return true;
    }
    if (!number(text.substr(space + 1), real, v) || real) return false;
    const std::string kind = text.substr(0, space);
    const int index = static_cast<int>(v);
    vrt::MakeEmptyValue(out, vrt::kUndefined);
    if (kind == "sprite" && GetSpriteHandle(index) != nullptr) out.value->AssignSprite(GetSpriteHandle(index));
    else if (kind == "room" && GetRoomIndexValue(index) != nullptr) out.value->AssignRoom(GetRoomIndexValue(index));
    else if (kind == "object" && vrt::Host().GetObjectVariableTable(index) != nullptr)
        out.value->AssignObject(vrt::Host().GetObjectVariableTable(index));
    else {
        vrt::ReleaseHandle(out);
        out = ValueHandle{};
        return false;
    }
    return true;
}

namespace {
// Whether the runtime's assignment table names a slot of kind `slot` for a
// value of kind `source`: a number goes into no value, a number, a text, an
// array (its element 0) or an alarm; a text into no value, a number or a
// text; a room, a sprite, an object or an instance replaces any slot.
bool AssignmentTakes(int32_t slot, int32_t source) {
    const bool plain = slot == vrt::kUndefined || slot == vrt::kInteger || slot == vrt::kReal || slot == vrt::kString;
    if (source == vrt::kInteger || source == vrt::kReal) return plain || slot == vrt::kArray || slot == vrt::kAlarmRef;
    if (source == vrt::kString) return plain;
    return true;
}

// Assigns `source` to `slot` as the game's `:=` does. A slot the table does
// not name for the value (a room, an instance, a colour or an alarm array
// given a number, for instance) is left as it was: then `*kept` is what the
// slot kept, as Show writes it; else it is emptied.
void AssignNoting(ScriptValueInterface& slot, ScriptValueInterface& source, std::string* kept) {
    const int32_t kind = slot.GetType();
    const std::string before = kept != nullptr ? TestWorld::Show(slot) : std::string();
    slot.Assign(source);
    if (kept == nullptr) return;
    kept->clear();
    if (!AssignmentTakes(kind, source.GetType()) && slot.GetType() == kind && TestWorld::Show(slot) == before)
        *kept = before;
}
}  // namespace

bool TestWorld::SetVariable(const std::string& name, int slot, const std::string& value, std::string* kept) {
    Self self = Named(name);
    Tmp v;
    if (self == nullptr || slot < 0 || !MakeValue(value, v.handle())) return false;
    AssignNoting(Var(self, slot), v.value(), kept);
    return true;
}

bool TestWorld::SetElement(const std::string& name, int slot, uint32_t index, const std::string& value,
                           std::string* kept) {
    Self self = Named(name);
    Tmp v;
    if (self == nullptr || slot < 0 || !MakeValue(value, v.handle())) return false;
    Tmp element = Element(Var(self, slot), index);
    AssignNoting(element.value(), v.value(), kept);
    return true;
}

bool TestWorld::SetGlobal(int slot, const std::string& value, std::string* kept) {
    Tmp v;
    if (slot < 0 || slot > 784 || !MakeValue(value, v.handle())) return false;
    AssignNoting(Global(slot), v.value(), kept);
    return true;
}

bool TestWorld::SetGlobalElement(int slot, uint32_t index, const std::string& value, std::string* kept) {
    Tmp v;
    if (slot < 0 || slot > 784 || !MakeValue(value, v.handle())) return false;
    Tmp element = Element(Global(slot), index);
    AssignNoting(element.value(), v.value(), kept);
    return true;
}

void TestWorld::QueueRandom(const std::vector<double>& fractions) {
    for (double f : fractions) kit_->fractions.push_back(f);
}

namespace {
bool IsValueScript(const std::string& script) {
    for (int i = 0; i < kScriptInfoCount; ++i)
        if (kScriptInfo[i].value && script == kScriptInfo[i].name) return true;
    return false;
}
}  // namespace

bool TestWorld::StubReturns(const std::string& script, const std::string& value) {
    Tmp v;
    if (!IsValueScript(script) || !MakeValue(value, v.handle())) return false;
    SetStubResult(script, v.handle());
    return true;
}

bool TestWorld::CallScript(const std::string& self, const std::string& script, const std::vector<std::string>& args,
                           std::string& shown, std::string& error) {
    const ScriptInfo* info = nullptr;
    for (int i = 0; i < kScriptInfoCount && info == nullptr; ++i)
        if (script == kScriptInfo[i].name) info = &kScriptInfo[i];
    if (info == nullptr) {
        error = "no script " + kxplat::QuotedInput(script);
        return false;
    }
    Self instance = self == "none" ? nullptr : Named(self);
    if (self != "none" && instance == nullptr) {
        error = "no instance " + kxplat::QuotedInput(self);
        return false;
    }
    // Made last to first, as a game call evaluates its arguments.
    std::vector<Tmp> values(args.size());
    for (size_t k = args.size(); k-- > 0;) {
        if (!MakeValue(args[k], values[k].handle())) {
            error = "no value or instance " + kxplat::QuotedInput(args[k]);
            return false;
        }
    }
    std::vector<ValueHandle> handles;
    for (const Tmp& v : values) handles.push_back(v.handle());
    const Args passed(handles.data(), static_cast<int>(handles.size()));
    shown.clear();
    if (info->value) {
        Tmp result;
        info->valueScript(result.handle(), instance, instance, passed);
        if (result.handle().IsEmpty()) vrt::MakeEmptyValue(result.handle(), vrt::kUndefined);
        shown = Show(result.value());
    } else {
        info->statement(instance, instance, passed);
    }
    vrt::FlushPendingDestroys();
    Collect();
    return true;
}

int TestWorld::CountInstances(int object) {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    if (table == nullptr) return -1;
    vrt::FlushPendingDestroys();
    return vrt::Builtin_instance_number(table);
}

bool TestWorld::NameHeldInstance(const std::string& newName, const std::string& name, int slot) {
    Self holder = Named(name);
    if (holder == nullptr || slot < 0) return false;
    Self held = Var(holder, slot).ToInstance();
    const vrt::InstanceRecord* record = held != nullptr ? held->GetRecord() : nullptr;
    if (held == nullptr || (record != nullptr && record->destroyed != 0)) return false;
    names_[newName] = held->GetId();
    return true;
}

bool TestWorld::NameFirstInstance(const std::string& newName, int object) {
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    if (table == nullptr) return false;
    Tmp found;
    vrt::Builtin_instance_find(found.handle(), table, 0);
    Self first = found.handle().value != nullptr ? found->ToInstance() : nullptr;
    if (first == nullptr) return false;
    names_[newName] = first->GetId();
    return true;
}

bool TestWorld::StubComputes(const std::string& script, StubResultFunction compute) {
    if (!IsValueScript(script) || !compute) return false;
    SetStubResultFunction(script, std::move(compute));
    return true;
}

void TestWorld::KeyDown(int key) {
    kit_->held.insert(key);
    kit_->pressedOnly.erase(key);
    kit_->devices.app.setKeyState(EngineKey(key), 1);
}
void TestWorld::KeyUp(int key) {
    kit_->held.erase(key);
    kit_->pressedOnly.erase(key);
    kit_->devices.app.setKeyState(EngineKey(key), 0);
}
void TestWorld::Press(int key) {
    if (kit_->held.count(key) != 0) return;  // already down: no new press
    kit_->pressedOnly.insert(key);
    kit_->devices.app.setKeyState(EngineKey(key), 1);
}
void TestWorld::Mouse(double x, double y) {
    kit_->devices.app.m_inputMapper.m_pointerX = x;
    kit_->devices.app.m_inputMapper.m_pointerY = y;
}
void TestWorld::Button(int button, bool down) {
    // Game numbering 0 left, 1 right, 2 middle; the mouse device's 0 left,
    // 1 middle, 2 right.
    static const int kDeviceButton[3] = {0, 2, 1};
    PInputMouseDevice* mouse = kit_->devices.app.m_inputMapper.mouse();
    if (button < 0 || button > 2 || mouse == nullptr) return;
    mouse->m_buttons[kDeviceButton[button]] = down ? 1 : 0;
}

bool TestWorld::HasKey(int key) { return EngineKey(key) != 0; }
bool TestWorld::HasPadButton(int mask) { return JoypadButtonForMask(mask, false) != 0; }

void TestWorld::Pad(int mask, bool down) {
    kit_->devices.app.setJoypadButtonState(JoypadButtonForMask(mask, false), down ? 1 : 0, 0);
}

bool TestWorld::Axis(const std::string& axis, double value) {
    PInputJoypadDevice* pad = kit_->devices.app.m_inputMapper.joypad(0);
    const int channel = axis == "lx" ? 0 : axis == "ly" ? 1 : axis == "rx" ? 2 : axis == "ry" ? 3 : -1;
    if (channel >= 0 && pad != nullptr) {
        // Sticks: up positive in the game, down positive on the device.
        pad->m_embeddedChannels[channel].m_value = static_cast<float>(channel % 2 == 1 ? -value : value);
        return true;
    }
    // Triggers are buttons of the pad: pulled past half way counts.
    if (axis == "lt" || axis == "rt") {
        kit_->devices.app.setJoypadButtonState(axis == "lt" ? 17 : 18, value > 0.5 ? 1 : 0, 0);
        return true;
    }
    return false;
}

void TestWorld::DrawPass() {
    vrt::RoomManager* rooms = vrt::Rooms();
    vrt::ObjectManager* objects = vrt::Objects();
    if (rooms == nullptr || objects == nullptr || rooms->Current() == nullptr) return;
    const vrt::RoomRecord* record = vrt::Tables().GetRoomRecord(rooms->CurrentRoomIndex());
    for (int32_t view = 0; view < vrt::kViewCount && record != nullptr; ++view) {
        if (record->header.views[view].visible == 0) continue;
        rooms->SetUpView(view);
        vrt::SetDrawnViewIndex(view);
        rooms->DrawBackgrounds();
        objects->DrawAll(view);
        vrt::Render().PopViewport();
    }
    Collect();
}

void TestWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Add("frame " + std::to_string(++frame_));
        heldRestarts_ += vrtkit::RunFrame(frame_ - 1).requestsHeld;
        Collect();
        for (int key : kit_->pressedOnly) kit_->devices.app.setKeyState(EngineKey(key), 0);
        kit_->pressedOnly.clear();
        if (dropUnread_) DropRecords();
        if (dropKitRecords_) DropKitRecords();
    }
}

void TestWorld::DropUnreadRecords() { dropUnread_ = true; }

void TestWorld::DropKitRecordsEveryFrame() { dropKitRecords_ = true; }

void TestWorld::UseProgramSizes(int width, int height) {
    vrtkit::FakeApp& app = kit_->game.app;
    app.windowWidth = app.displayWidth = app.configuredWidth = width;
    app.windowHeight = app.displayHeight = app.configuredHeight = height;
}

void TestWorld::DropKitRecords() {
    kit_->game.trace.clear();
    kit_->game.render.cameras.clear();
    kit_->game.sprites.removals.clear();
}

void TestWorld::TraceDraws(bool on) {
    if (on == traceDraws_) return;
    if (!on) {
        Collect();
        Trace();  // what was drawn so far stays in the trace
    } else {
        kit_->recorder.ForgetState();
    }
    traceDraws_ = on;
}

void TestWorld::DropRecords() {
    std::string last;
    for (auto p = pending_.rbegin(); p != pending_.rend() && last.empty(); ++p)
        if (p->drawEnd <= p->drawBegin) last = p->line;
    if (last.empty() && !trace_.empty()) last = trace_.back();
    ClearTrace();
    if (!last.empty()) trace_.push_back(std::move(last));
    kit_->game.DropRecords();
    kit_->services.DropRecords();
    soundsSeen_ = boardsSeen_ = dialogsSeen_ = 0;
    shapes_.clear();
}

bool TestWorld::FireEvent(const std::string& name, int kind, int number) {
    Self self = Named(name);
    if (self == nullptr) return false;
    const int object = self->GetObjectIndex();
    const vrt::EventHandler handler = vrt::FindEventHandler(object, kind, number);
    const HandlerInfo* info = DescribeHandler(handler);
    Add("event " + std::to_string(object) + " " + std::to_string(kind) + " " + std::to_string(number) + " " +
        (info != nullptr ? info->name : "none"));
    if (!handler) return false;
    handler(self, self);
    vrt::FlushPendingDestroys();
    Collect();
    return true;
}

namespace {
// A small generator of our own, so the soak repeats on every platform.
unsigned Next(unsigned& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFFu;
}
}  // namespace

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
bool TestWorld::EnterSoakRoom(int room, unsigned seed) {
    if (kit_->pack != nullptr) {
        // The pack's rooms cannot be changed: the room is entered as the
        // pack has it, then every object is created in it at the same
        // positions (creation order instead of placement).
        if (!EnterRoom(room)) return false;
        unsigned state = seed;
        for (int object = 0; object < kTableSize; ++object) {
            const double x = static_cast<double>(Next(state) % 1280);
            const double y = static_cast<double>(Next(state) % 720);
            Create("o" + std::to_string(object), object, x, y);
        }
        Create("o0-2", 0, 640, 360);
        Create("o1-2", 1, 640, 360);
        vrt::FlushPendingDestroys();
        return true;
    }
    vrt::RoomRecord& record = DefineRoom(room);
    record.instances.clear();
    unsigned state = seed;
    for (int object = 0; object < kTableSize; ++object) {
        const int32_t x = static_cast<int32_t>(Next(state) % 1280);
        const int32_t y = static_cast<int32_t>(Next(state) % 720);
        record.instances.push_back(vrt::InstanceEntry{200000 + object, object, x, y, 0});
    }
    // A second instance of each of objects 0 and 1: 878 in all.
    record.instances.push_back(vrt::InstanceEntry{200876, 0, 640, 360, 0});
    record.instances.push_back(vrt::InstanceEntry{200877, 1, 640, 360, 0});
    const bool entered = EnterRoom(room);
    for (int object = 0; object < kTableSize; ++object) names_["o" + std::to_string(object)] = 200000 + object;
    return entered;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void TestWorld::RandomInput(unsigned& state) {
    static const int kKeys[] = {13, 27, 32, 37, 38, 39, 40, 65, 68, 69, 80, 82, 83, 87, 49, 67};
    const int key = kKeys[Next(state) % (sizeof kKeys / sizeof kKeys[0])];
    switch (Next(state) % 4) {
        case 0: KeyDown(key); break;
        case 1: KeyUp(key); break;
        case 2: Press(key); break;
        default: break;
    }
    Mouse(Next(state) % 1280, Next(state) % 720);
    Button(static_cast<int>(Next(state) % 3), Next(state) % 2 == 0);
    // Now and then the pad: a button, a stick, a trigger (which switch the
    // game to the controller scheme until the next key or click).
    if (Next(state) % 16 == 0) {
        static const int kMasks[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 4096, 8192, 16384, 32768};
        Pad(kMasks[Next(state) % (sizeof kMasks / sizeof kMasks[0])], Next(state) % 2 == 0);
        static const char* const kAxes[] = {"lx", "ly", "rx", "ry", "lt", "rt"};
        Axis(kAxes[Next(state) % 6], static_cast<double>(Next(state) % 201) / 100.0 - 1.0);
    }
}

std::vector<std::string> TestWorld::LogLines() const {
    std::vector<std::string> lines;
    for (const vrtkit::LoggedLine& l : kit_->game.Log()) lines.push_back(l.text);
    return lines;
}

void TestWorld::ClearLog() { kit_->game.Log().clear(); }

int TestWorld::InstanceCount() const {
    vrt::ObjectManager* objects = kit_->game.ObjectManager();
    return objects != nullptr ? objects->GetInstanceCount() : 0;
}

int TestWorld::CurrentRoom() const {
    vrt::RoomManager* rooms = kit_->game.RoomManager();
    return rooms != nullptr ? rooms->CurrentRoomIndex() : -1;
}

int TestWorld::PendingRoom() const {
    vrt::RoomManager* rooms = kit_->game.RoomManager();
    if (rooms == nullptr) return -1;
    if (rooms->PendingRoom() >= 0) return rooms->PendingRoom();
    // An assignment to `room` asks for a room as well: the next switch goes
    // to the room it names when that is not the current one.
    ScriptValueInterface* room = vrt::Builtins().room.value;
    const int32_t type = room != nullptr ? room->GetType() : vrt::kUndefined;
    const bool names = type == vrt::kRoom || type == vrt::kInteger || type == vrt::kReal;
    const int asked = names ? room->ToInt() : -1;
    return asked != rooms->CurrentRoomIndex() ? asked : -1;
}

bool TestWorld::HoldRoomChange() {
    vrt::RoomManager* rooms = kit_->game.RoomManager();
    if (rooms == nullptr || PendingRoom() < 0) return false;
    rooms->CancelRoomChange();
    // An assignment to `room` naming another room is refused: it names the
    // current room again (as a value of the room's own kind, which an integer
    // assignment would leave as it was).
    if (PendingRoom() >= 0) {
        ScriptValueInterface* room = vrt::Builtins().room.value;
        vrt::RoomHandle* handle = GetRoomIndexValue(rooms->CurrentRoomIndex());
        if (handle != nullptr) room->AssignRoom(handle);
        else room->AssignInt(rooms->CurrentRoomIndex());
    }
    return true;
}

void TestWorld::HoldRestartAndEnd() { vrtkit::HoldRestartAndQuit(true); }

std::string TestWorld::Show(ScriptValueInterface& value) {
    switch (value.GetType()) {
        case vrt::kInteger: return "int " + std::to_string(value.ToInt());
        case vrt::kReal: return "real " + Number(value.ToReal());
        case vrt::kString: return "string " + Describe(value);
        default: return Describe(value);
    }
}

std::string TestWorld::ShowVariable(const std::string& name, int slot) const {
    Self self = Named(name);
    return self != nullptr && slot >= 0 ? Show(Var(self, slot)) : "no such instance";
}

std::string TestWorld::ShowGlobal(int slot) const {
    return slot >= 0 && slot <= 784 ? Show(Global(slot)) : "no such global";
}

namespace {
// Element `index` of a value as a read gives it, without making the value an
// array, growing it or making an alarm counter.
std::string ShowElementOf(ScriptValueInterface& value, uint32_t index) {
    if (value.GetType() == vrt::kArray) {
        auto* plain = dynamic_cast<vrt::ScriptValue*>(&value);
        const vrt::ValueArray* array = plain != nullptr ? plain->ArrayPayload() : nullptr;
        if (array == nullptr || index >= array->elements.size() || array->elements[index].value == nullptr)
            return "undefined";
        return TestWorld::Show(*array->elements[index].value);
    }
    if (value.GetType() == vrt::kAlarmArray) {
        // A counter not set yet reads as 0, as a game read (which makes it) gives.
        const vrt::AlarmArray* alarms = value.GetAlarmArray();
        if (alarms == nullptr || index >= vrt::AlarmArray::kMaxAlarmNumber) return "undefined";
        const vrt::AlarmCounter* counter = alarms->Find(index);
        return "int " + std::to_string(counter != nullptr ? counter->Get() : 0);
    }
    const bool number = value.GetType() == vrt::kInteger || value.GetType() == vrt::kReal;
    return index == 0 && number ? TestWorld::Show(value) : "undefined";
}
}  // namespace

std::string TestWorld::ShowElement(const std::string& name, int slot, uint32_t index) const {
    Self self = Named(name);
    return self != nullptr && slot >= 0 ? ShowElementOf(Var(self, slot), index) : "no such instance";
}

std::string TestWorld::ShowGlobalElement(int slot, uint32_t index) const {
    return slot >= 0 && slot <= 784 ? ShowElementOf(Global(slot), index) : "no such global";
}

bool TestWorld::ReadFile(const std::string& name, std::string& bytes) const {
    bool found = false;
    kit_->fileTable.GetStore().ForEach([&](const std::string& stored, const vgm::MemoryFile& file) {
        if (stored != name) return;
        found = true;
        bytes.clear();
        if (file.GetSize() > 0) bytes.assign(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    });
    return found;
}

bool TestWorld::WriteFile(const std::string& name, const std::string& bytes) {
    auto wide = [](const std::string& text) {
        ScriptString out;
        for (const char c : text) out.push_back(static_cast<unsigned char>(c));
        return out;
    };
    vrt::FileIndexHandle* file = vrt::Builtin_file_text_open_write(wide(name));
    if (file == nullptr) return false;
    vrt::ScriptValue owner(file);  // a file value owns its handle
    vrt::Builtin_file_text_write_string(file, wide(bytes));
    vrt::Builtin_file_text_close(file);
    return true;
}

std::string TestWorld::ShowFileSize(const std::string& name) const {
    std::string bytes;
    if (!ReadFile(name, bytes)) return "none";
    return std::to_string(bytes.size()) + " bytes";
}

std::string TestWorld::ShowFile(const std::string& name) const {
    std::string bytes;
    if (!ReadFile(name, bytes)) return "none";
    std::string shown = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') shown += "\\n";
        else if (c == '\\' || c == '"') (shown += '\\') += c;
        else if (byte >= 0x20 && byte < 0x7F) shown += c;
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        }
    }
    return shown + "\"";
}

void TestWorld::Add(std::string line) { pending_.push_back(Pending{std::move(line), 0, 0}); }

void TestWorld::Collect() {
    for (std::string& line : StubTrace()) {
        if (stubCalls_++ == 0) firstStubCall_ = line;
        Add("script " + line);
    }
    StubTrace().clear();
    const size_t drawn = kit_->recorder.Count();
    if (!traceDraws_) {
        // Every range before these was formatted when the draws were turned off.
        kit_->recorder.Drop(drawn, true);
        drawnSeen_ = 0;
    } else {
        if (drawn > drawnSeen_) pending_.push_back(Pending{std::string(), drawnSeen_, drawn});
        drawnSeen_ = drawn;
    }
    std::vector<std::string>& sounds = kit_->services.sound.calls;
    for (; soundsSeen_ < sounds.size(); ++soundsSeen_) Add("sound " + sounds[soundsSeen_]);
    for (std::string& line : kit_->rumble) Add(line);
    kit_->rumble.clear();
    const std::vector<std::string> boards = kit_->services.leaderboard.Calls();
    for (; boardsSeen_ < boards.size(); ++boardsSeen_) Add("leaderboard " + boards[boardsSeen_]);
    const std::vector<int32_t>& shown = kit_->services.dialog.shown;
    for (; dialogsSeen_ < shown.size(); ++dialogsSeen_) Add("dialog text " + std::to_string(shown[dialogsSeen_]));
}

std::vector<std::string>& TestWorld::Trace() {
    for (Pending& p : pending_) {
        if (p.drawEnd > p.drawBegin) kit_->recorder.Format(p.drawBegin, p.drawEnd, trace_);
        else trace_.push_back(std::move(p.line));
    }
    pending_.clear();
    kit_->recorder.Drop(drawnSeen_, false);
    drawnSeen_ = 0;
    return trace_;
}

std::vector<TestWorld::SpriteShape>& TestWorld::SpriteShapes() {
    kit_->recorder.shapes = &shapes_;
    return shapes_;
}

const std::vector<std::string>& TestWorld::SoundCalls() const { return kit_->services.sound.calls; }

void TestWorld::ClearTrace() {
    trace_.clear();
    pending_.clear();
    kit_->recorder.Drop(drawnSeen_, true);
    drawnSeen_ = 0;
}

}  // namespace vgame
