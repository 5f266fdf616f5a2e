/*
 * Stands in for the running game in tests: it registers as the runtime host, installs its own
 * neighbours and answers the runtime's lookups from objects and handlers the test defines. Object
 * tables, sprite handles and room handles are built on first request and kept until the game is
 * destroyed. Instances have two modes. With the real managers, records and lookups go through the
 * RuntimeHost base; otherwise this class keeps the records itself. Whichever mode applies, calls
 * such as alarms and log lines are recorded for the test to read. Helpers at the end run instance
 * loops and turn values into bytes and hex text.
 */
#include "vrtkit/FakeGame.h"

#include <cstdio>
#include <cstring>

namespace vrtkit {

using namespace vrt;

// A second Set with the same three numbers replaces the earlier handler.
void FakeEventTable::Set(int objectIndex, int kind, int number, EventHandler handler) {
    handlers_[{objectIndex, kind, number}] = std::move(handler);
}

// Tries the object itself, then each ancestor, so a handler on object 2 also serves object 5 when
// 5 has parent 2, unless 5 has its own. A parent of -1 ends the walk, and guard ends it after
// kObjectCount steps if the parents form a loop. The result points into handlers_, so the caller
// doesn't own it.
const EventHandler* FakeEventTable::Find(int objectIndex, int kind, int number) const {
    for (int object = objectIndex, guard = 0; object >= 0 && guard < kObjectCount; ++guard) {
        auto it = handlers_.find({object, kind, number});
        if (it != handlers_.end()) return &it->second;
        object = parentOf_ ? parentOf_(object) : -1;
    }
    return nullptr;
}

FakeGame::FakeGame(Managers managers) : previousHost_(SetRuntimeHost(this)) {
    // Gives -1 for an undefined or out-of-range object as well as for a root, so ancestor walks
    // stop there without reading a stale record.
    auto parentOf = [this](int object) {
        return (object >= 0 && object < kObjectCount && defined_[object]) ? objects_[object].parentIndex : -1;
    };
    events_.SetParentLookup(parentOf);
    // The qualified calls here and below skip virtual dispatch: the neighbours get this class's
    // own lookup even when a derived game overrides it.
    tables.objectLookup = [this](int object) { return FakeGame::GetObjectRecord(object); };
    compiled.parentOf = parentOf;
    compiled.objectTable = [this](int object) { return FakeGame::GetObjectVariableTable(object); };
    compiled.spriteHandle = [this](int sprite) { return FakeGame::GetSpriteHandle(sprite); };
    compiled.roomHandle = [this](int room) { return FakeGame::GetRoomIndexValue(room); };
    compiled.clearObjectTable = [this] {
        for (ObjectVariableTable*& t : objectTable_) {
            delete t;
            t = nullptr;
        }
    };
    InstallNeighbours();
    // From here on, a non-null objectManager_ is what the other methods test to choose between the
    // runtime's own path and the fake one.
    if (managers == Managers::Real) {
        objectManager_ = new vrt::ObjectManager();
        roomManager_ = new vrt::RoomManager();
        previousObjects_ = SetObjectManager(objectManager_);
        previousRooms_ = SetRoomManager(roomManager_);
    }
}

// Install picks its slot by the argument's type and hands back what was there. Keeping that in
// previous_ lets games nest, provided the inner one is destroyed first.
void FakeGame::InstallNeighbours() {
    previous_.tables = Install(&tables);
    previous_.game = Install(&compiled);
    previous_.sprites = Install(&sprites);
    previous_.layers = Install(&layers);
    previous_.clusters = Install(&clusters);
    previous_.render = Install(&render);
    previous_.input = Install(&input);
    previous_.files = Install(&files);
    previous_.app = Install(&app);
    previous_.collision = Install(&collision);
}

void FakeGame::RemoveNeighbours() {
    Install(previous_.tables);
    Install(previous_.game);
    Install(previous_.sprites);
    Install(previous_.layers);
    Install(previous_.clusters);
    Install(previous_.render);
    Install(previous_.input);
    Install(previous_.files);
    Install(previous_.app);
    Install(previous_.collision);
}

FakeGame::~FakeGame() {
    // Queued destroys are flushed while both managers still exist. With real managers records_
    // stays empty, so the loop after this block has work only in the fake mode.
    if (objectManager_ != nullptr) {
        FlushPendingDestroys();
        delete roomManager_;
        delete objectManager_;
        SetRoomManager(previousRooms_);
        SetObjectManager(previousObjects_);
    }
    while (!records_.empty()) Destroy(records_.back()->table);
    // Object tables go after the instances, because Destroy calls DestroyInstance on the table
    // that made the instance.
    for (ObjectVariableTable*& t : objectTable_) {
        delete t;
        t = nullptr;
    }
    AllInstancesList().Clear();
    for (SpriteHandle*& s : sprites_) {
        if (s != nullptr) s->Release();
        s = nullptr;
    }
    for (RoomHandle*& r : rooms_) {
        delete r;
        r = nullptr;
    }
    // Undone in the reverse order of the constructor, once everything built on the neighbours and
    // the host has gone.
    RemoveNeighbours();
    SetRuntimeHost(previousHost_);
}

// Starts from a blank record even if the index was defined before, then returns it so that a test
// can set further fields. The index is checked by at(). Changing a parent makes cached ancestry
// wrong, hence the invalidation. An object table that is already built is kept.
ObjectRecord& FakeGame::DefineObject(int index, int parent, int sprite) {
    ObjectRecord& r = objects_.at(static_cast<size_t>(index));
    r = ObjectRecord{};
    r.objectIndex = index;
    r.parentIndex = parent;
    r.spriteIndex = sprite;
    r.visible = 1;
    defined_[static_cast<size_t>(index)] = true;
    tables.InvalidateAncestry();
    return r;
}

// Gives null when the object is undefined or the instance can't be made. The position is set after
// creation, so code run by CreateInstance doesn't see x and y yet.
InstanceVariableTable* FakeGame::Create(int objectIndex, double x, double y, int id) {
    ObjectVariableTable* object = GetObjectVariableTable(objectIndex);
    if (object == nullptr) return nullptr;
    InstanceVariableTable* table = object->CreateInstance(id);
    if (table == nullptr) return nullptr;
    ScriptValue vx(x);
    ScriptValue vy(y);
    table->SetBuiltin(kVarX, vx);
    table->SetBuiltin(kVarY, vy);
    return table;
}

void FakeGame::Destroy(InstanceVariableTable* table) {
    if (table == nullptr) return;
    if (objectManager_ != nullptr) {
        // Read before DestroyInstance, since the table must not be used afterwards while the
        // record is still needed for the last step.
        InstanceRecord* owned = table->GetRecord();
        // Takes the table off the pending list, so a later flush doesn't destroy it a second time.
        ForgetPendingDestroy(table);
        if (owned != nullptr) collision.UnregisterBody(owned);
        if (table->GetObjectTable() != nullptr) table->GetObjectTable()->DestroyInstance(table);
        if (owned != nullptr) objectManager_->RemoveInstanceRecord(owned);
        return;
    }
    InstanceRecord* record = table->GetRecord();
    // The record leaves records_ before the table is destroyed, so FindInstanceTable can't return
    // a table that is going away.
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i]->table == table) {
            record = records_[i];
            records_.erase(records_.begin() + static_cast<long>(i));
            break;
        }
    }
    ObjectVariableTable* object = table->GetObjectTable();
    if (object != nullptr) object->DestroyInstance(table);
    if (record != nullptr) {
        // The count is keyed by address, and the pool may hand the same block out again. Without
        // this erase a new instance could inherit the old one's moves.
        moved_.erase(record);
        InstanceRecordPool().GiveBack(record);
    }
}

int FakeGame::MarkMovedCount(const InstanceRecord* record) const {
    auto it = moved_.find(record);
    return it == moved_.end() ? 0 : it->second;
}

bool FakeGame::Logged(const std::string& fragment) const {
    for (const LoggedLine& l : log_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

ObjectVariableTable* FakeGame::GetObjectVariableTable(int objectIndex) {
    if (objectIndex < 0 || objectIndex >= kObjectCount || !defined_[objectIndex]) return nullptr;
    ObjectVariableTable*& entry = objectTable_[objectIndex];
    if (entry == nullptr) {
        if (building_[objectIndex]) return nullptr;  // a parent loop in the data
        // Marks the build in progress. If building object 1 asks for parent 2, and 2 asks for 1
        // again, the inner request gets null instead of recursing without end.
        building_[objectIndex] = true;
        entry = NewObjectVariableTable(objectIndex);
        building_[objectIndex] = false;
    }
    return entry;
}

SpriteHandle* FakeGame::GetSpriteHandle(int spriteIndex) {
    if (spriteIndex < 0 || spriteIndex >= kDataSpriteCount) return nullptr;
    SpriteHandle*& h = sprites_[spriteIndex];
    if (h == nullptr) {
        h = new SpriteHandle(spriteIndex);
        // Paired with the Release in the destructor; callers get the pointer without a reference
        // of their own.
        h->AddRef();  // held by the cache
    }
    return h;
}

RoomHandle* FakeGame::GetRoomIndexValue(int roomIndex) {
    if (roomIndex < 0 || roomIndex >= kRoomCount) return nullptr;
    RoomHandle*& h = rooms_[roomIndex];
    if (h == nullptr) h = NewRoomHandle(roomIndex);
    return h;
}

const ObjectRecord* FakeGame::GetObjectRecord(int objectIndex) {
    if (objectIndex < 0 || objectIndex >= kObjectCount || !defined_[objectIndex]) return nullptr;
    return &objects_[objectIndex];
}

InstanceVariableTable* FakeGame::FindInstanceTable(int instanceId) {
    if (objectManager_ != nullptr) return RuntimeHost::FindInstanceTable(instanceId);
    // Searches from the newest record back, so with a duplicate id the latest instance wins.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if ((*it)->instanceId == instanceId) return (*it)->table;
    return nullptr;
}

InstanceRecord* FakeGame::CreateInstanceRecord(InstanceVariableTable* table, int room) {
    if (objectManager_ != nullptr) return RuntimeHost::CreateInstanceRecord(table, room);
    void* block = InstanceRecordPool().Take();
    if (block == nullptr) return nullptr;
    InstanceRecord* record = static_cast<InstanceRecord*>(block);
    // Pool blocks arrive as raw memory, so the record is reset before any field is read or the
    // table is bound to it.
    ResetInstanceRecord(record);
    table->BindRecord(record);
    if (room == -1) room = currentRoom;
    // A negative id asks for a fresh one: with nextId_ at 100 the instance becomes 101. An id
    // given by the caller is kept and doesn't move the counter.
    if (table->GetId() < 0) table->SetInstanceId(++nextId_);
    const ObjectRecord* object = GetObjectRecord(table->GetObjectIndex());
    record->table = table;
    record->instanceId = table->GetId();
    record->objectIndex = table->GetObjectIndex();
    record->parentIndex = object != nullptr ? object->parentIndex : -1;
    record->roomIndex = room;
    // These go through SetBuiltin rather than straight into the record, and so need the table
    // bound and the record's fields filled in first.
    if (object != nullptr) {
        ScriptValue persistent(object->persistent);
        ScriptValue visible(object->visible);
        table->SetBuiltin(kVarPersistent, persistent);
        table->SetBuiltin(kVarVisible, visible);
    }
    records_.push_back(record);
    return record;
}

void FakeGame::MarkMoved(InstanceRecord* record) {
    // With the runtime's managers the collision fake records moves.
    if (objectManager_ != nullptr) RuntimeHost::MarkMoved(record);
    else ++moved_[record];
}

// The call is recorded before the mode is chosen and before a handler is sought, so alarms without
// a handler are listed too. In the fake mode the handler may come from an ancestor, and self is
// passed for both arguments.
void FakeGame::PerformAlarmEvent(InstanceVariableTable* self, int alarmNumber) {
    alarmCalls_.emplace_back(self->GetId(), alarmNumber);
    if (objectManager_ != nullptr) {
        RuntimeHost::PerformAlarmEvent(self, alarmNumber);
        return;
    }
    const EventHandler* h = events_.Find(self->GetObjectIndex(), 2, alarmNumber);
    if (h != nullptr) (*h)(self, self);
}

void FakeGame::EnsureSpriteLoaded(int spriteIndex) {
    if (objectManager_ != nullptr) RuntimeHost::EnsureSpriteLoaded(spriteIndex);
    else loadedSprites_.push_back(spriteIndex);
}

// Takes the lowest free of 32 slots: with 0, 1 and 2 in use, removing 1 makes the next surface 1
// again. When all are taken it counts the failure and gives -1.
int FakeGame::CreateSurface(int width, int height) {
    for (int i = 0; i < 32; ++i) {
        if (!surfaceUsed_[i]) {
            surfaceUsed_[i] = true;
            surfaces_[i] = {width, height};
            return i;
        }
    }
    ++failedSurfaces_;
    return -1;
}

// On failure width and height are left as the caller had them.
bool FakeGame::GetSurfaceSize(int surfaceId, int& width, int& height) {
    if (surfaceId < 0 || surfaceId >= 32 || !surfaceUsed_[surfaceId]) return false;
    width = surfaces_[surfaceId].first;
    height = surfaces_[surfaceId].second;
    return true;
}

// Frees the slot at once despite the name. Every id is recorded, even one out of range, so a test
// can see what was asked for.
void FakeGame::QueueRemoveSurface(int surfaceId) {
    queuedRemovals_.push_back(surfaceId);
    if (surfaceId >= 0 && surfaceId < 32) surfaceUsed_[surfaceId] = false;
}

void FakeGame::Log(int level, const char* text) { log_.push_back({level, text}); }

// Clears only what was recorded. Instances, surfaces, handlers, move counts and the failed-surface
// count stay as they are.
void FakeGame::DropRecords() {
    trace.clear();
    alarmCalls_.clear();
    queuedRemovals_.clear();
    loadedSprites_.clear();
    log_.clear();
    render.cameras.clear();
    sprites.removals.clear();
    sprites.Drawn().clear();
}

// A snapshot of blocks in use; comparing two taken around some work shows whether it gave back all
// it took.
PoolLevels PoolLevels::Now() {
    return {CountPool().InUse(), ValueObjectPool().InUse(), HolderPool().InUse(), InstanceTablePool().InUse()};
}

std::vector<int> RunWithLoop(const ValueHandle& target, const std::function<void(InstanceVariableTable*)>& body) {
    std::vector<int> visited;
    InstanceIterator* it = CreateInstanceIteratorEntry(target);
    if (it->HasCurrent()) {
        do {
            ValueHandle current = it->Current();
            InstanceVariableTable* self = current.value->ToInstance();
            // Released before body runs, so the loop holds no reference of its own meanwhile; self
            // is a plain pointer.
            ReleaseHandle(current);
            // The id is noted first because body may destroy the instance. A target that isn't an
            // instance is listed as -1, and body is then called with null.
            visited.push_back(self != nullptr ? self->GetId() : -1);
            body(self);
            it->Advance();
        } while (it->HasCurrent());
    }
    it->Delete();
    return visited;
}

std::vector<uint8_t> WriteValueBytes(ScriptValueInterface& value) {
    ByteBuffer buffer;
    ByteStream stream(buffer);
    value.Write(stream);
    stream.Finish();
    return buffer.Bytes();
}

// Bytes 10 and 255 give "0A FF": two capital digits each, a space between bytes and none at the
// end. No bytes give an empty string.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (i != 0) out += ' ';
        out += b;
    }
    return out;
}

// Reads what Hex writes, in either case. Characters that aren't hex digits are skipped, even
// between the two digits of a byte.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    unsigned value = 0;
    int digits = 0;
    for (char c : hex) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) continue;
        // For "3F" value goes from 3 to 3 * 16 + 15 = 63, and the byte is stored at the second
        // digit.
        value = value * 16 + static_cast<unsigned>(d);
        if (++digits == 2) {
            out.push_back(static_cast<uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

}  // namespace vrtkit
