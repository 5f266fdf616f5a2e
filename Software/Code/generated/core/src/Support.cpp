// The support layer's own state: the random source and the stub trace.
#include "vgame/Support.h"
#include "vgame/LastDraw.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "vrt/BuiltinsMaths.h"
#include "vrt/Utf8.h"

namespace vgame {

namespace {

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

double Draw() {
    std::function<double()>& source = Source();
    // Unscripted draws come from the runtime's own generator, as the random
    // built-ins do, so the game and its built-ins share one sequence.
    return source ? source() : vrt::RuntimeRandomUnit();
}

ScriptValueInterface& UndefinedArgument() {
    // Read-only use: a script never assigns to an argument. Made again at each
    // answer so that nothing written through it is seen later.
    static ScriptValue scratch;
    scratch.Clear();
    return scratch;
}

int IdOf(Self table) { return table != nullptr ? table->GetId() : -1; }

}  // namespace

ScriptValueInterface& NoInstanceVariable() {
    // Never freed (nor destroyed at exit, after the pools), so a reference
    // taken earlier in the same statement stays valid; it only reads
    // undefined again.
    static ScriptValue* none = new ScriptValue();
    none->Clear();
    return *none;
}

namespace {

RandomDraw& LastDraw() {
    static RandomDraw last;
    return last;
}

double Drawn(double bound) {
    RandomDraw& last = LastDraw();
    last.value = Draw() * bound;
    last.bound = bound;
    ++last.count;
    return last.value;
}

}  // namespace

const RandomDraw& LastRandomDraw() { return LastDraw(); }

double Random(double x) { return Drawn(x); }

double RandomOf(ScriptValueInterface& x) {
    const int32_t type = x.GetType();
    if (type != vrt::kUndefined && type != vrt::kInteger && type != vrt::kReal) return 0.0;
    return Drawn(x.ToReal());
}

void SetRandomSource(std::function<double()> source) { Source() = std::move(source); }

ScriptedRandom::ScriptedRandom(std::vector<double> fractions) : fractions_(std::move(fractions)) {
    SetRandomSource([this] {
        const size_t i = static_cast<size_t>(taken_++);
        return i < fractions_.size() ? fractions_[i] : 0.0;
    });
}

ScriptedRandom::~ScriptedRandom() { SetRandomSource(nullptr); }

ScriptValueInterface& Args::operator[](int i) const {
    if (i < 0 || i >= count_ || items_[i].value == nullptr) return UndefinedArgument();
    return *items_[i].value;
}

const ValueHandle& Args::Handle(int i) const {
    static const ValueHandle kNone{};
    return (i < 0 || i >= count_) ? kNone : items_[i];
}

void ReturnValue(ValueHandle& result, ScriptValueInterface& value) {
    vrt::ReleaseHandle(result);
    vrt::MakeValueCopy(result, value);
}

namespace {
std::atomic<bool> g_stubsRecorded{true};
}  // namespace

std::vector<std::string>& StubTrace() {
    static std::vector<std::string> trace;
    return trace;
}

void SetStubsRecorded(bool recorded) { g_stubsRecorded.store(recorded, std::memory_order_relaxed); }

// A label and a number, appended to one string: GCC 12 at -O3 reports false
// -Wrestrict and -Wstringop-overflow warnings for a literal put before a
// temporary string.
static std::string Labelled(const char* label, long long number) {
    std::string text(label);
    text += std::to_string(number);
    return text;
}

std::string Describe(ScriptValueInterface& value) {
    char buffer[64];
    switch (value.GetType()) {
        case vrt::kUndefined:
            return "undefined";
        case vrt::kInteger:
            return std::to_string(value.ToInt());
        case vrt::kReal:
            std::snprintf(buffer, sizeof buffer, "%.17g", value.ToReal());
            return buffer;
        case vrt::kString: {
            std::string text("\"");
            text += vrt::ToUtf8(vrt::StringOf(value));
            text += '"';
            return text;
        }
        case vrt::kInstance:
            return Labelled("instance ", IdOf(value.ToInstance()));
        case vrt::kObject: {
            vrt::ObjectVariableTable* t = value.ToObjectTable();
            return Labelled("object ", t != nullptr ? t->ObjectIndex() : -1);
        }
        case vrt::kSprite: {
            vrt::SpriteHandle* s = value.ToSpriteHandle();
            return Labelled("sprite ", s != nullptr ? s->GetIndex() : -1);
        }
        case vrt::kRoom: {
            vrt::RoomHandle* r = value.GetRoom();
            return Labelled("room ", r != nullptr ? r->Get() : -1);
        }
        default: {
            std::string text = Labelled("<kind ", value.GetType());
            text += '>';
            return text;
        }
    }
}

void RecordScriptStub(const char* name, Self self, Self other, const Args& args) {
    if (!g_stubsRecorded.load(std::memory_order_relaxed)) return;
    std::string line = std::string(name) + " self=" + std::to_string(IdOf(self)) +
                       " other=" + std::to_string(IdOf(other)) + " (";
    for (int i = 0; i < args.Count(); ++i) {
        if (i > 0) line += ", ";
        line += Describe(args[i]);
    }
    line += ")";
    StubTrace().push_back(std::move(line));
}

namespace {
std::map<std::string, ValueHandle>& StubResults() {
    static std::map<std::string, ValueHandle> results;
    return results;
}
std::map<std::string, StubResultFunction>& StubFunctions() {
    static std::map<std::string, StubResultFunction> functions;
    return functions;
}
}  // namespace

void RecordValueScriptStub(const char* name, ValueHandle& result, Self self, Self other, const Args& args) {
    RecordScriptStub(name, self, other, args);
    if (auto f = StubFunctions().find(name); f != StubFunctions().end()) {
        // A copy: the function may set another stub's result, or its own.
        const StubResultFunction compute = f->second;
        compute(result, self, other, args);
        return;
    }
    auto it = StubResults().find(name);
    if (it == StubResults().end() || it->second.IsEmpty()) return;
    vrt::ReleaseHandle(result);
    result = vrt::CopyHandle(it->second);
}

void SetStubResult(const std::string& script, const ValueHandle& value) {
    StubFunctions().erase(script);
    ValueHandle& slot = StubResults()[script];
    vrt::ReleaseHandle(slot);
    slot = vrt::CopyHandle(value);
}

void SetStubResultFunction(const std::string& script, StubResultFunction compute) {
    if (auto it = StubResults().find(script); it != StubResults().end()) {
        vrt::ReleaseHandle(it->second);
        StubResults().erase(it);
    }
    if (compute) StubFunctions()[script] = std::move(compute);
    else StubFunctions().erase(script);
}

void ClearStubResults() {
    for (auto& [name, value] : StubResults()) vrt::ReleaseHandle(value);
    StubResults().clear();
    StubFunctions().clear();
}

void RecordHandlerStub(const char* name, Self self, Self other) {
    if (!g_stubsRecorded.load(std::memory_order_relaxed)) return;
    StubTrace().push_back(std::string(name) + " self=" + std::to_string(IdOf(self)) +
                          " other=" + std::to_string(IdOf(other)));
}

}  // namespace vgame
