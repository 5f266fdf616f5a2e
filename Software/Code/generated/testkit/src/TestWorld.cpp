#include "vgame/TestWorld.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vgame/Install.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/Events.h"
#include "vrt/ObjectManager.h"
#include "vrt/Runtime.h"
#include "vrt/Simulation.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"
#include "vrtkit/RunFrame.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/TablesService.h"
#include "vgm/WadArchive.h"

namespace vgame {

namespace {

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

void TextOfId(ValueHandle& out, int32_t id) {
    const std::string t = "T" + std::to_string(id);
    vrt::MakeStringValueFromChars(out, std::u32string(t.begin(), t.end()).c_str());
}

std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

}  // namespace

// A content pack's tables as the managers load them.
struct TestWorld::Pack {
    vgm::WadArchive archive;
    vgm::ZPXDataManager tables;
};

std::unique_ptr<TestWorld> TestWorld::OnPack(const std::string& path, std::string& error) {
    auto pack = std::make_unique<Pack>();
    const PResult opened = pack->archive.Open(path.c_str());
    if (opened != PE_NOERROR && opened != PE_NAME_EXISTS) {
        error = path + ": not a readable archive";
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
            error = path + ": " + step.file + (held ? ": refused" : ": missing");
            return nullptr;
        }
    }
    vgm::SetApplicationArchive(nullptr);
    return std::unique_ptr<TestWorld>(new TestWorld(std::move(pack)));
}

struct TestWorld::Kit {
    explicit Kit(std::unique_ptr<Pack> p) : pack(std::move(p)) {
        if (pack != nullptr) {
            service = std::make_unique<vgm::TablesService>(pack->tables);
            previousTables = vrt::Install(service.get());
        }
    }
    ~Kit() {
        if (service != nullptr) vrt::Install(previousTables);
    }
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;
    vrtkit::FakeGame game{vrtkit::FakeGame::Managers::Real};
    vrtkit::FakeServices services;
    WorldHost host{game, services.surfaces.existing};
    std::deque<double> fractions;
    std::unique_ptr<Pack> pack;
    std::unique_ptr<vgm::TablesService> service;
    vrt::DataTablesService* previousTables = nullptr;
};

TestWorld::TestWorld() : TestWorld(std::unique_ptr<Pack>()) {}

TestWorld::TestWorld(std::unique_ptr<Pack> pack) : kit_(std::make_unique<Kit>(std::move(pack))) {
    if (kit_->pack == nullptr) {
        for (int object = 0; object < kTableSize; ++object) kit_->game.DefineObject(object, kObjectParent[object]);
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
            vrt::SpriteSlot& slot =
                kit_->game.sprites.DefineSprite(r->spriteIndex, r->width, r->height, 1, r->originX, r->originY);
            slot.record = *r;
        }
    }
    kit_->game.sprites.traceDraws = false;
    SetTextSource(TextOfId);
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
    trace_.clear();
}

TestWorld::~TestWorld() {
    ClearStubResults();  // values of the pools: given back before the pools go
    vrt::ShutdownSimulation();
    SetRandomSource(nullptr);
    SetTextSource(nullptr);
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

bool TestWorld::EnterRoom(int room) {
    vrt::RoomHandle* handle = GetRoomIndexValue(room);
    if (handle == nullptr) return false;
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

Self TestWorld::Named(const std::string& name) const {
    auto it = names_.find(name);
    return it != names_.end() ? vrt::Host().FindInstanceTable(it->second) : nullptr;
}

bool TestWorld::MakeValue(const std::string& text, ValueHandle& out) const {
    auto number = [](const std::string& t, bool& real, double& v) {
        if (t.empty()) return false;
        char* end = nullptr;
        v = std::strtod(t.c_str(), &end);
        real = t.find_first_of(".eE") != std::string::npos;
        return end != t.c_str() && *end == '\0';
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
    if (space == std::string::npos || !number(text.substr(space + 1), real, v) || real) return false;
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

bool TestWorld::SetVariable(const std::string& name, int slot, const std::string& value) {
    Self self = Named(name);
    Tmp v;
    if (self == nullptr || slot < 0 || !MakeValue(value, v.handle())) return false;
    Var(self, slot).Assign(v.value());
    return true;
}

bool TestWorld::SetGlobal(int slot, const std::string& value) {
    Tmp v;
    if (slot < 0 || slot > 784 || !MakeValue(value, v.handle())) return false;
    Global(slot).Assign(v.value());
    return true;
}

void TestWorld::QueueRandom(const std::vector<double>& fractions) {
    for (double f : fractions) kit_->fractions.push_back(f);
}

bool TestWorld::StubReturns(const std::string& script, const std::string& value) {
    bool known = false;
    for (int i = 0; i < kScriptInfoCount; ++i) known = known || (kScriptInfo[i].value && script == kScriptInfo[i].name);
    Tmp v;
    if (!known || !MakeValue(value, v.handle())) return false;
    SetStubResult(script, v.handle());
    return true;
}

void TestWorld::KeyDown(int key) {
    kit_->game.input.keysDown.insert(key);
    kit_->game.input.keysDownNow.insert(key);
    kit_->game.input.pressedKeys.push_back(key);
}
void TestWorld::KeyUp(int key) {
    kit_->game.input.keysDown.erase(key);
    kit_->game.input.keysDownNow.erase(key);
}
void TestWorld::Press(int key) { kit_->game.input.pressedKeys.push_back(key); }
void TestWorld::Mouse(double x, double y) {
    kit_->game.input.pointerX = x;
    kit_->game.input.pointerY = y;
}
void TestWorld::Button(int button, bool down) {
    if (down) {
        kit_->game.input.buttonsDown.insert(button);
        kit_->game.input.buttonsPressed.insert(button);
    } else {
        kit_->game.input.buttonsDown.erase(button);
    }
}

void TestWorld::Pad(int mask, bool down) {
    if (down) kit_->game.input.joypadButtons.insert({0, mask});
    else kit_->game.input.joypadButtons.erase({0, mask});
}

bool TestWorld::Axis(const std::string& axis, double value) {
    vrtkit::FakeInput& in = kit_->game.input;
    double* target = axis == "lx"   ? &in.leftThumbX
                     : axis == "ly" ? &in.leftThumbY
                     : axis == "rx" ? &in.rightThumbX
                     : axis == "ry" ? &in.rightThumbY
                     : axis == "lt" ? &in.leftTrigger
                     : axis == "rt" ? &in.rightTrigger
                                    : nullptr;
    if (target == nullptr) return false;
    *target = value;
    return true;
}

void TestWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        trace_.push_back("frame " + std::to_string(++frame_));
        vrtkit::RunFrame();
        Collect();
        kit_->game.input.keysDownNow.clear();
    }
}

bool TestWorld::FireEvent(const std::string& name, int kind, int number) {
    Self self = Named(name);
    if (self == nullptr) return false;
    const int object = self->GetObjectIndex();
    const vrt::EventHandler handler = vrt::FindEventHandler(object, kind, number);
    const HandlerInfo* info = DescribeHandler(handler);
    trace_.push_back("event " + std::to_string(object) + " " + std::to_string(kind) + " " + std::to_string(number) +
                     " " + (info != nullptr ? info->name : "none"));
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

bool TestWorld::EnterSoakRoom(int room, unsigned seed) {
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
    Button(static_cast<int>(Next(state) % 3) + 1, Next(state) % 2 == 0);
}

int TestWorld::InstanceCount() const {
    vrt::ObjectManager* objects = kit_->game.ObjectManager();
    return objects != nullptr ? objects->GetInstanceCount() : 0;
}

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

std::vector<std::string>& TestWorld::SurfaceCalls() { return kit_->services.surfaces.calls; }

void TestWorld::Collect() {
    for (std::string& line : StubTrace()) trace_.push_back("script " + line);
    StubTrace().clear();
    for (const vrtkit::DrawnSprite& d : kit_->game.sprites.Drawn())
        trace_.push_back("draw sprite " + std::to_string(d.spriteIndex) + " frame " + std::to_string(d.item.frame) +
                         " at " + Number(d.item.x) + " " + Number(d.item.y));
    kit_->game.sprites.Drawn().clear();
    std::vector<std::string>& sounds = kit_->services.sound.calls;
    for (; soundsSeen_ < sounds.size(); ++soundsSeen_) trace_.push_back("sound " + sounds[soundsSeen_]);
}

}  // namespace vgame
