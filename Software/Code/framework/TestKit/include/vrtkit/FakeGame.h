// Test kit: a synthetic game for runtime tests. It stands in for the compiled
// game's tables (object table with parent chains, sprite and room caches, event
// tables), the data tables, the object manager and the game managers, and
// installs itself as the runtime host for its lifetime.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "vrt/Runtime.h"
#include "vrtkit/FakeNeighbours.h"

namespace vrtkit {

using EventHandler = std::function<void(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other)>;

// Injectable event tables: handlers by (object, event kind, event number),
// found through the parent chain like the compiled dispatchers.
class FakeEventTable {
public:
    void Set(int objectIndex, int kind, int number, EventHandler handler);
    // The handler of the object or of its nearest ancestor; null when none.
    const EventHandler* Find(int objectIndex, int kind, int number) const;
    void SetParentLookup(std::function<int(int)> parentOf) { parentOf_ = std::move(parentOf); }

private:
    std::map<std::tuple<int, int, int>, EventHandler> handlers_;
    std::function<int(int)> parentOf_;
};

struct LoggedLine {
    int level;
    std::string text;
};

class FakeGame : public vrt::RuntimeHost {
public:
    // Fake: the kit's own stand-in object manager (Records(), NextId()).
    // Real: the runtime's ObjectManager and RoomManager, made and installed
    // for the kit's lifetime.
    enum class Managers { Fake, Real };
    explicit FakeGame(Managers managers = Managers::Fake);
    ~FakeGame() override;
    FakeGame(const FakeGame&) = delete;
    FakeGame& operator=(const FakeGame&) = delete;

    // Data tables: defines object `index` (sprite, mask and parent -1 = none).
    vrt::ObjectRecord& DefineObject(int index, int parent = -1, int sprite = -1);

    // Object manager stand-in: creates an instance of the object through its
    // object table (the runtime's own path), at (x, y).
    vrt::InstanceVariableTable* Create(int objectIndex, double x = 0, double y = 0, int id = -1);
    // Destroys an instance at once: out of every list, table and record back
    // to their pools.
    void Destroy(vrt::InstanceVariableTable* table);
    const std::vector<vrt::InstanceRecord*>& Records() const { return records_; }
    int NextId() const { return nextId_; }
    int MarkMovedCount(const vrt::InstanceRecord* record) const;

    FakeEventTable& Events() { return events_; }
    std::vector<std::pair<int, int>>& AlarmCalls() { return alarmCalls_; }  // (instance id, alarm)

    // Surfaces: 32 slots; queued removals are recorded.
    std::vector<int>& QueuedSurfaceRemovals() { return queuedRemovals_; }
    int FailedSurfaceCreations() const { return failedSurfaces_; }
    void ResetFailedSurfaceCreations() { failedSurfaces_ = 0; }
    std::vector<int>& LoadedSprites() { return loadedSprites_; }
    std::vector<LoggedLine>& Log() { return log_; }
    bool Logged(const std::string& fragment) const;
    // Forgets every record kept for a test to read (the trace, alarm calls,
    // removals, loads, log lines, cameras, drawn sprites): a long run whose
    // records nobody reads then holds a flat size.
    void DropRecords();

    // RuntimeHost.
    vrt::ObjectVariableTable* GetObjectVariableTable(int objectIndex) override;
    vrt::SpriteHandle* GetSpriteHandle(int spriteIndex) override;
    vrt::RoomHandle* GetRoomIndexValue(int roomIndex) override;
    const vrt::ObjectRecord* GetObjectRecord(int objectIndex) override;
    vrt::InstanceVariableTable* FindInstanceTable(int instanceId) override;
    vrt::InstanceRecord* CreateInstanceRecord(vrt::InstanceVariableTable* table, int room) override;
    void MarkMoved(vrt::InstanceRecord* record) override;
    void PerformAlarmEvent(vrt::InstanceVariableTable* self, int alarmNumber) override;
    void EnsureSpriteLoaded(int spriteIndex) override;
    int CreateSurface(int width, int height) override;
    bool GetSurfaceSize(int surfaceId, int& width, int& height) override;
    void QueueRemoveSurface(int surfaceId) override;
    void Log(int level, const char* text) override;

    int currentRoom = 0;

    // Neighbours, installed for the kit's lifetime; all record into trace.
    Trace trace;
    FakeTables tables;
    FakeCompiledGame compiled{trace};
    FakeSprites sprites{trace};
    FakeRoomLayers layers{trace};
    FakeClusters clusters{trace};
    FakeRender render{trace};
    FakeInput input{trace};
    FakeFileStore files;
    FakeApp app;
    FakeCollision collision{trace};

    bool UsesRealManagers() const { return objectManager_ != nullptr; }
    vrt::ObjectManager* ObjectManager() { return objectManager_; }
    vrt::RoomManager* RoomManager() { return roomManager_; }

private:
    void InstallNeighbours();
    void RemoveNeighbours();

    vrt::RuntimeHost* previousHost_;
    vrt::ObjectManager* objectManager_ = nullptr;
    vrt::RoomManager* roomManager_ = nullptr;
    vrt::ObjectManager* previousObjects_ = nullptr;
    vrt::RoomManager* previousRooms_ = nullptr;
    struct Previous {
        vrt::DataTablesService* tables;
        vrt::CompiledGameService* game;
        vrt::SpriteService* sprites;
        vrt::RoomLayersService* layers;
        vrt::ClusterService* clusters;
        vrt::RenderService* render;
        vrt::InputService* input;
        vrt::FileStoreService* files;
        vrt::ApplicationService* app;
        vrt::CollisionService* collision;
    } previous_{};
    std::array<vrt::ObjectRecord, vrt::kObjectCount> objects_{};
    std::array<bool, vrt::kObjectCount> defined_{};
    std::array<vrt::ObjectVariableTable*, vrt::kObjectCount> objectTable_{};
    std::array<bool, vrt::kObjectCount> building_{};
    std::array<vrt::SpriteHandle*, vrt::kDataSpriteCount> sprites_{};
    std::array<vrt::RoomHandle*, vrt::kRoomCount> rooms_{};
    std::vector<vrt::InstanceRecord*> records_;
    std::map<const vrt::InstanceRecord*, int> moved_;
    int nextId_ = 120000;
    FakeEventTable events_;
    std::vector<std::pair<int, int>> alarmCalls_;
    std::array<std::pair<int, int>, 32> surfaces_{};
    std::array<bool, 32> surfaceUsed_{};
    std::vector<int> queuedRemovals_;
    int failedSurfaces_ = 0;
    std::vector<int> loadedSprites_;
    std::vector<LoggedLine> log_;
};

// Pool levels of the count and value pools, to check that a piece of code
// gives back everything it took.
struct PoolLevels {
    int32_t counts;
    int32_t values;
    int32_t holders;
    int32_t tables;
    static PoolLevels Now();
    bool operator==(const PoolLevels& o) const {
        return counts == o.counts && values == o.values && holders == o.holders && tables == o.tables;
    }
};

// Drives a with-loop over a value the way the compiled game does (create,
// HasCurrent, then Current / ToInstance / release / body / Advance while
// HasCurrent, Delete); gives the ids of the instances visited.
std::vector<int> RunWithLoop(const vrt::ValueHandle& target,
                             const std::function<void(vrt::InstanceVariableTable* self)>& body);

// Bytes of a value written to a stream.
std::vector<uint8_t> WriteValueBytes(vrt::ScriptValueInterface& value);
// Hex dump "03 00 00 00 ..." for readable expectations.
std::string Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> FromHex(const std::string& hex);

}  // namespace vrtkit
