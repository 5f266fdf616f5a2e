/*
 * Keeps the game's rooms and switches between them. A RoomState owns the parked instances of a
 * room and uses one memory block of the RoomManager to store them, and the view values, as bytes
 * while the room is left. Requests only set a pending room; UpdateRoomSwitch later carries the
 * change out: it ends and parks the old room, takes a stored state or makes a new one, exchanges
 * assets, sets the room up, restores or creates its instances and sends the start event. That
 * order matters, since block, instance pools and script globals are shared between the old and the
 * new room.
 */
#include "vrt/Rooms.h"

#include <cstring>

#include "vrt/ByteStream.h"
#include "vrt/Globals.h"
#include "vrt/Host.h"
#include "vrt/ObjectManager.h"
#include "vrt/ObjectTable.h"
#include "vrt/Simulation.h"
#include "vrt/ValuePool.h"
#include "vrt/ViewGlobals.h"

namespace vrt {

namespace {
RoomManager* g_rooms = nullptr;

// The view globals of a room's view block, in block order (view_wview is not
// in it).
ValueHandle* const* ViewBlockGlobals() {
    // SaveViews and RestoreViews both go through this array, so its order is the layout of the
    // stored bytes; changing it on one side would put values into the wrong globals. The addresses
    // are taken once, on the first call.
    BuiltinGlobals& g = Builtins();
    static ValueHandle* const order[8] = {&g.view_angle, &g.view_hport, &g.view_hview, &g.view_wport,
                                          &g.view_xport, &g.view_xview, &g.view_yport, &g.view_yview};
    return order;
}

int32_t RoomIndexOf(const ValueHandle& value) {
    // -1 stands for no room: a missing value, or a type other than room, integer or real.
    if (value.value == nullptr) return -1;
    const int32_t type = value.value->GetType();
    if (type != kRoom && type != kInteger && type != kReal) return -1;
    return value.value->ToInt();
}

// Releases a record that is on no list of the object manager.
void ReleaseUnlistedRecord(InstanceRecord* r) {
    if (r == nullptr) return;
    InstanceVariableTable* table = r->table;
    // The other services let go of the table and record first; then the table goes back through
    // its object table, or to the pool if it has none, and the record last, since every step above
    // still reads it.
    ForgetPendingDestroy(table);
    if (r->collisionBody != nullptr) Collision().UnregisterBody(r);
    if (table != nullptr) {
        if (table->GetObjectTable() != nullptr) table->GetObjectTable()->ReleaseInstance(table);
        else InstanceVariableTable::GiveBackToPool(table);
    }
    Instance::ReleaseSprite(r);
    InstanceRecordPool().GiveBack(r);
}

template <class Visit>
void ForListedInstances(Visit visit) {
    ObjectManager* objects = Objects();
    if (objects == nullptr) return;
    // The length is read again at every index: handlers may create instances.
    for (int32_t i = 0; i < objects->GetInstanceCount(); ++i) {
        InstanceRecord* r = objects->GetInstanceAt(i);
        if (r != nullptr && r->destroyed == 0) visit(r);
    }
}

// Matches anywhere in the name, while AtlasOf counts characters from the start.
bool IsAtlasScript(const char* name) { return std::strstr(name, "AssetScripts") != nullptr; }

// "AssetScripts/<atlas>.kvs" names the atlas between the first 13 and the
// last 4 characters.
std::string AtlasOf(const std::string& name) {
    // "AssetScripts/hero.kvs" has 21 characters, so 4 are kept from position 13: "hero". Below 17
    // the subtraction would wrap round to a huge length.
    if (name.size() < 17) return std::string();
    return name.substr(13, name.size() - 17);
}

bool ListsName(const RoomRecord* room, const char* name) {
    // A missing room lists nothing, so when there is no old room, every name of the new one counts
    // as new.
    if (room == nullptr) return false;
    for (uint32_t i = 0; i < room->GetClusterNameCount(); ++i)
        if (std::strcmp(room->GetClusterName(i), name) == 0) return true;
    return false;
}
}  // namespace

RoomManager* Rooms() { return g_rooms; }

// Returns the manager that was installed, so a caller can put it back; neither one is deleted
// here.
RoomManager* SetRoomManager(RoomManager* manager) {
    RoomManager* previous = g_rooms;
    g_rooms = manager;
    return previous;
}

// ------------------------------------------------------------- room state

RoomState::RoomState(int32_t room, uint8_t* block) : room_(room), block_(block) {
    if (block != nullptr) {
        // The block holds the view bytes first and the instance bytes directly after. Without a
        // block both buffers keep no data, and storing fails.
        views_ = RoomBuffer{block, kRoomViewBufferSize, 0};
        instances_ = RoomBuffer{block + kRoomViewBufferSize, kRoomInstanceBufferSize, 0};
    }
}

RoomState::~RoomState() { ReleaseParked(); }

void RoomState::ReleaseParked() {
    // Parked records belong to this state and are on no list of the object manager, so nothing
    // else would release them.
    for (InstanceRecord* r : parked_) ReleaseUnlistedRecord(r);
    parked_.clear();
}

void RoomState::CreateInstances(const RoomRecord& record) {
    room_ = record.header.roomIndex;
    persistent = record.header.persistent != 0;
    ObjectManager* objects = Objects();
    if (objects == nullptr) return;
    size_t count = record.instances.size();
    if (count > static_cast<size_t>(kMaxPlacedInstances)) {
        RuntimeLog(kLogWarning, "Room %i places %zu instances; the %d beyond %d are skipped\n", room_, count,
                   static_cast<int>(count - kMaxPlacedInstances), kMaxPlacedInstances);
        count = kMaxPlacedInstances;
    }
    // Three rounds: all instances are created first, then their creation codes run, then the
    // create events. A creation code can therefore refer to an instance placed later in the same
    // room.
    std::vector<int32_t> created;
    created.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const InstanceEntry& entry = record.instances[i];
        InstanceRecord* r = objects->CreateRoomInstance(entry.objectIndex, &entry);
        if (r != nullptr) created.push_back(r->instanceId);
    }
    if (created.size() < count)
        RuntimeLog(kLogWarning, "Room %i: %zu of its %zu instances could not be created\n", room_,
                   count - created.size(), count);
    // By id: a creation code may destroy (flag) other instances, never free them.
    for (int32_t id : created) {
        InstanceRecord* r = objects->FindInstanceById(id);
        // Looked up again by id because an earlier creation code may have affected this instance.
        if (r == nullptr || r->table == nullptr) continue;
        const EventHandler code = Game().GetInstanceCreationCode(room_, id);
        if (code) code(r->table, r->table);
    }
    // Every created instance gets its create event, in order, even one that
    // an earlier creation code flagged destroyed: it is still listed until
    // the pending destroys are flushed.
    for (int32_t id : created) {
        InstanceRecord* r = objects->FindInstanceById(id);
        if (r != nullptr) Instance::PerformCreateEvent(r);
    }
}

void RoomState::RunCreationCode() {
    const RoomCreationCode code = Game().GetRoomCreationCode(room_);
    if (code) code(nullptr, nullptr);  // self and other designate no instance
}

// What this sends is the animation end event, to listed instances of this room. UpdateRoomSwitch
// calls it when there was no room before.
void RoomState::SendFirstRoomEvent() {
    ForListedInstances([this](InstanceRecord* r) {
        if (r->roomIndex == room_) Instance::PerformAnimationEndEvent(r);
    });
}

// Matches on roomIndex, so instances carried over from the old room are included: their index has
// been changed by then.
void RoomState::SendRoomStartEvent() {
    ForListedInstances([this](InstanceRecord* r) {
        if (r->roomIndex == room_) Instance::PerformRoomStartEvent(r);
    });
}

void RoomState::SendRoomEndEvent() {
    ForListedInstances([this](InstanceRecord* r) {
        if (r->roomIndex == room_) Instance::PerformRoomEndEvent(r);
    });
}

bool RoomState::StoreParkedInstances() {
    // Written to a buffer of its own first and copied when complete, so a room that does not fit
    // never leaves half its bytes in the block.
    ByteBuffer buffer;
    buffer.SetLimit(instances_.capacity);
    ByteStream stream(buffer);
    // The count comes first; LoadParkedInstances reads it to know how many records follow.
    stream.WriteI32(static_cast<int32_t>(parked_.size()));
    for (InstanceRecord* r : parked_) Instance::Write(r, stream);
    bool stored = false;
    if (instances_.data == nullptr || stream.Failed() || stream.GetPosition() > instances_.capacity) {
        RuntimeLog(kLogWarning, "Room %i: its %zu instances do not fit the room's %zu bytes; they are released\n",
                   room_, parked_.size(), instances_.capacity);
        instances_.size = 0;
    } else {
        std::memcpy(instances_.data, buffer.Data(), stream.GetPosition());
        instances_.size = stream.GetPosition();
        stored = true;
    }
    // The records are released whether or not they could be stored. On false nothing is left of
    // them, and the caller must not keep the state as a stored room.
    ReleaseParked();
    return stored;
}

bool RoomState::LoadParkedInstances() {
    ReleaseParked();
    // A size of 0 means nothing was stored and counts as success; 1 to 3 bytes cannot hold the
    // count and count as failure.
    if (instances_.data == nullptr || instances_.size < 4) return instances_.size == 0;
    ByteStream stream(instances_.data, instances_.size);
    int32_t count = 0;
    // The count is checked against its limits before the loop trusts it.
    if (!stream.ReadI32(count) || count < 0 || count > kMaxInstances) {
        RuntimeLog(kLogWarning, "Room %i: stored instances are damaged\n", room_);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        InstanceRecord* r = Instance::Read(stream);
        if (r == nullptr) {
            RuntimeLog(kLogWarning, "Room %i: stored instance %i cannot be restored\n", room_, i);
            // Records read so far stay parked; the caller releases them before it builds the room
            // afresh.
            return false;
        }
        parked_.push_back(r);
    }
    return true;
}

// With current false the globals belong to another room, so they are not written over this room's
// stored bytes.
bool RoomState::SaveViews(bool current) {
    if (!current) return true;  // a stored block keeps its bytes
    ByteBuffer buffer;
    buffer.SetLimit(views_.capacity);
    ByteStream stream(buffer);
    ValueHandle* const* order = ViewBlockGlobals();
    for (int i = 0; i < 8; ++i) WriteHandleValue(*order[i], stream);
    if (views_.data == nullptr || stream.Failed()) {
        RuntimeLog(kLogWarning, "Room %i: its view values do not fit %zu bytes; they are not kept\n", room_,
                   views_.capacity);
        // A size of 0 makes RestoreViews treat the block as empty, so a failed save is not read
        // back later.
        views_.size = 0;
        return false;
    }
    std::memcpy(views_.data, buffer.Data(), stream.GetPosition());
    views_.size = stream.GetPosition();
    return true;
}

bool RoomState::RestoreViews() {
    // False also when nothing was stored; the globals then keep what SetRoom gave them.
    if (views_.data == nullptr || views_.size == 0) return false;
    // Read into fresh values first: a damaged block changes no global.
    ByteStream stream(views_.data, views_.size);
    ValueHandle read[8];
    bool ok = true;
    for (int i = 0; i < 8 && ok; ++i) {
        read[i] = NewEmptyValue(kUndefined);
        ok = ReadHandleValue(read[i], stream);
    }
    // All eight are released, also those the loop did not reach after a failed read.
    for (ValueHandle& h : read) ReleaseHandle(h);
    if (!ok) {
        RuntimeLog(kLogWarning, "Room %i: stored view values are damaged\n", room_);
        return false;
    }
    // The block reads whole: read it again into the globals' own values, which every
    // copy of their handles shares.
    ByteStream again(views_.data, views_.size);
    ValueHandle* const* order = ViewBlockGlobals();
    for (int i = 0; i < 8 && ok; ++i) ok = ReadHandleValue(*order[i], again);
    if (!ok) RuntimeLog(kLogWarning, "Room %i: stored view values could not be read back\n", room_);
    return ok;
}

// ------------------------------------------------------------ room manager

RoomManager::RoomManager() : blocks_(new uint8_t[kRoomStateBlockCount * kRoomStateBlockSize]()) {
    // -1 marks a room without a block. The blocks themselves start zeroed through the () in the
    // initialiser.
    blockOfRoom_.fill(-1);
    camera_ = MakeViewCamera(0, 0, 1, 1, 0);
}

RoomManager::~RoomManager() {
    // The states point into blocks_, so they must go before the members are destroyed.
    ReleaseAllRooms();
    for (int slot = kBackgroundSlotCapacity - 1; slot >= 0; --slot) RoomLayers().SetBackground(slot, nullptr);
    // Another manager may have been installed meanwhile; its pointer is left alone.
    if (g_rooms == this) g_rooms = nullptr;
}

// Finds rooms that were left and kept. The current room is not among them: its slot is emptied
// when it becomes current.
RoomState* RoomManager::StoredState(int32_t room) const {
    return (room >= 0 && room < kRoomCount) ? slots_[static_cast<size_t>(room)] : nullptr;
}

int32_t RoomManager::BlockOfRoom(int32_t room) const {
    return (room >= 0 && room < kRoomCount) ? blockOfRoom_[static_cast<size_t>(room)] : -1;
}

int RoomManager::BlocksInUse() const {
    int n = 0;
    for (bool used : blockUsed_) n += used ? 1 : 0;
    return n;
}

// Takes the first free block and notes it for the room, or returns -1 when all are taken. A room
// being restarted needs a second block, since its old state still holds the first.
int RoomManager::TakeBlock(int32_t room) {
    for (int b = 0; b < kRoomStateBlockCount; ++b) {
        if (!blockUsed_[static_cast<size_t>(b)]) {
            blockUsed_[static_cast<size_t>(b)] = true;
            if (room >= 0 && room < kRoomCount) blockOfRoom_[static_cast<size_t>(room)] = b;
            return b;
        }
    }
    return -1;
}

void RoomManager::FreeBlockOf(const RoomState* state) {
    if (state->Block() == nullptr) return;
    // The block's number follows from its distance to the start of the storage: two block sizes in
    // is block 2.
    const size_t b = static_cast<size_t>(state->Block() - blocks_.get()) / kRoomStateBlockSize;
    if (b >= static_cast<size_t>(kRoomStateBlockCount)) return;
    // Zeroed so that the next room to get the block finds none of the old bytes.
    std::memset(blocks_.get() + b * kRoomStateBlockSize, 0, kRoomStateBlockSize);
    blockUsed_[b] = false;
    // A restarted room already holds its new block: only its own is forgotten.
    const int32_t room = state->Room();
    if (room >= 0 && room < kRoomCount && blockOfRoom_[static_cast<size_t>(room)] == static_cast<int32_t>(b))
        blockOfRoom_[static_cast<size_t>(room)] = -1;
}

bool RoomManager::RoomExists(int32_t room) const {
    return room >= 0 && room < kRoomCount && Tables().GetRoomPosition(room) > 0;
}

// Just notes the request; the change happens in UpdateRoomSwitch. A room that does not exist
// leaves an earlier request standing.
void RoomManager::RequestRoomChange(int32_t room) {
    if (RoomExists(room)) pending_ = room;
}

void RoomManager::GotoNextRoom() {
    if (current_ == nullptr) return;
    DataTablesService& t = Tables();
    const int count = t.GetRoomOrderCount();
    if (count <= 0) return;
    const int position = t.FindRoomOrderPosition(current_->Room());
    // Wraps round: with 5 rooms, position 4 leads to 0. A current room that is not in the order
    // leads to the first.
    pending_ = t.GetRoomAtOrderPosition(position < 0 ? 0 : (position + 1) % count);
}

void RoomManager::GotoPreviousRoom() {
    if (current_ == nullptr) return;
    DataTablesService& t = Tables();
    const int count = t.GetRoomOrderCount();
    if (count <= 0) return;
    const int position = t.FindRoomOrderPosition(current_->Room());
    // Position 0 wraps to the last room, and so does a current room that is not in the order.
    pending_ = t.GetRoomAtOrderPosition(position <= 0 ? count - 1 : position - 1);
}

void RoomManager::RestartRoom() {
    // Asking for the current room is how a restart is expressed: UpdateRoomSwitch finds no stored
    // state for it, makes a new one and does not keep the old.
    if (current_ != nullptr) pending_ = current_->Room();
}

RoomState* RoomManager::CreateRoomState(int32_t room) {
    RuntimeLog(kLogNotice, "Creating room %i\n", room);
    const int b = TakeBlock(room);
    // Null means that no block was free; the caller then stays in its room.
    if (b < 0) {
        RuntimeLog(kLogWarning, "Room %i gets no memory block: all %d are in use\n", room, kRoomStateBlockCount);
        return nullptr;
    }
    auto* state = new RoomState(room, blocks_.get() + static_cast<size_t>(b) * kRoomStateBlockSize);
    const RoomRecord* record = Tables().GetRoomRecord(room);
    state->persistent = record != nullptr && record->header.persistent != 0;
    // Makes UpdateRoomSwitch create the instances from the room's record, even when the room is
    // persistent.
    state->notYetLoaded = true;
    return state;
}

void RoomManager::ReleaseRoomState(RoomState* state) {
    if (state == nullptr) return;
    const int32_t room = state->Room();
    RuntimeLog(kLogNotice, "Releasing room %i\n", room);
    // The slot is emptied only if it holds this very state, because another state may stand under
    // the same room number.
    if (room >= 0 && room < kRoomCount && slots_[static_cast<size_t>(room)] == state)
        slots_[static_cast<size_t>(room)] = nullptr;
    state->ReleaseParked();
    // Needs the state's block pointer and room number, so it comes before the delete.
    FreeBlockOf(state);
    if (current_ == state) current_ = nullptr;
    delete state;
}

void RoomManager::ReleaseOtherRoomStates() {
    for (int32_t room = 0; room < kRoomCount; ++room) {
        RoomState* state = slots_[static_cast<size_t>(room)];
        if (state == nullptr || state == current_) continue;
        // Besides the stored state, instances still listed under that room number are released.
        if (Objects() != nullptr) Objects()->ReleaseRoomInstances(room);
        ReleaseRoomState(state);
    }
}

void RoomManager::ReleaseAllRooms() {
    // The exit releases the current room's state (logged). A stored room's
    // state holds its serialised bytes only, in a block of this manager: it
    // goes with the manager, without a line of its own.
    for (int32_t room = 0; room < kRoomCount; ++room) {
        RoomState*& slot = slots_[static_cast<size_t>(room)];
        RoomState* state = slot;
        if (state == nullptr || state == current_) continue;
        // Emptied before the state is deleted, so the table never points to a freed state.
        slot = nullptr;
        state->ReleaseParked();
        FreeBlockOf(state);
        delete state;
    }
    if (current_ != nullptr) {
        RoomState* current = current_;
        current_ = nullptr;
        ReleaseRoomState(current);
    }
}

void RoomManager::ResetRooms() {
    Input().StopRumble();
    if (current_ != nullptr && Objects() != nullptr) Objects()->ReleaseRoomInstances(current_->Room());
    ReleaseOtherRoomStates();
    // The first room in the order becomes the pending one. The current state stays until
    // UpdateRoomSwitch replaces it.
    pending_ = Tables().GetRoomAtOrderPosition(0);
}

void RoomManager::CarryPersistentInstances(RoomState* from, RoomState* to) {
    ObjectManager* objects = Objects();
    if (from == nullptr || to == nullptr || objects == nullptr) return;
    // Persistent instances move over by having their room number changed. This must come before
    // the old room's instances are released by number, or they would go with them.
    for (InstanceRecord* r : objects->StepList())
        if (r != nullptr && r->roomIndex == from->Room() && r->persistent != 0) r->roomIndex = to->Room();
}

// Loads what the new room lists and the old one does not. Names listed by both are skipped, so
// they are not acquired a second time; ReleaseRoomAssets skips the same names on the way out.
void RoomManager::SwitchRoomAssets(int32_t from, int32_t to) {
    if (to == -1) return;
    const RoomRecord* target = Tables().GetRoomRecord(to);
    if (target == nullptr) return;
    const RoomRecord* source = from == -1 ? nullptr : Tables().GetRoomRecord(from);
    for (uint32_t i = 0; i < target->GetClusterNameCount(); ++i) {
        const char* name = target->GetClusterName(i);
        if (name == nullptr || name[0] == '\0' || ListsName(source, name)) continue;
        if (IsAtlasScript(name)) Sprites().AcquireAtlas(AtlasOf(name));
        else Clusters().LoadCluster(name);
    }
}

// Counterpart of SwitchRoomAssets: gives back what the old room lists and the new one does not. It
// runs at the end of the switch, when the new room is already set up.
void RoomManager::ReleaseRoomAssets(int32_t from, int32_t to) {
    if (from == -1) return;
    const RoomRecord* source = Tables().GetRoomRecord(from);
    if (source == nullptr) return;
    const RoomRecord* target = to == -1 ? nullptr : Tables().GetRoomRecord(to);
    for (uint32_t i = 0; i < source->GetClusterNameCount(); ++i) {
        const char* name = source->GetClusterName(i);
        if (name == nullptr || name[0] == '\0' || ListsName(target, name)) continue;
        if (!Clusters().IsClusterLoaded(name)) continue;
        if (IsAtlasScript(name)) Sprites().ReleaseAtlasByName(AtlasOf(name));
        else Clusters().UnloadCluster(name);
    }
}

// Entering one of these rooms makes UpdateRoomSwitch release the other stored rooms, the pooled
// objects and the dynamic sprites. A persistent room left earlier then starts afresh on its next
// visit.
bool RoomManager::IsSwitchPurgeRoom(int32_t room) {
    switch (room) {
        case 1: case 18: case 30: case 67: case 76: case 79: case 93: case 97: case 125: case 126: case 129:
        case 158: case 159: case 169: case 171:
            return true;
        default:
            return false;
    }
}

bool RoomManager::IsPurgeRoom(int32_t room) { return room == kOverlayRoom || IsSwitchPurgeRoom(room); }

void RoomManager::SetRoom(RoomState* state) {
    current_ = state;
    BuiltinGlobals& g = Builtins();
    // Without a room the tile layers, backgrounds and room size are reset, and the remaining
    // globals are left as they are.
    if (state == nullptr) {
        RoomLayers().BuildTileLayers(nullptr, 0, 0);
        for (int slot = 0; slot < kBackgroundSlotCapacity; ++slot) RoomLayers().SetBackground(slot, nullptr);
        g.room_width.value->AssignInt(0);
        g.room_height.value->AssignInt(0);
        return;
    }
    Input().StopRumble();
    RuntimeLog(kLogNotice, "Setting room %i\n", state->Room());
    const RoomRecord* record = Tables().GetRoomRecord(state->Room());
    const int32_t width = record != nullptr ? record->header.width : 0;
    const int32_t height = record != nullptr ? record->header.height : 0;
    g.room_width.value->AssignInt(width);
    g.room_height.value->AssignInt(height);
    RoomHandle* handle = Host().GetRoomIndexValue(state->Room());
    // `room` must name the new room from here on; otherwise the next UpdateRoomSwitch would take
    // the difference for a new request. The plain index serves when there is no handle.
    if (handle != nullptr) g.room.value->AssignRoom(handle);
    else g.room.value->AssignInt(state->Room());
    g.room_persistent.value->AssignInt(state->persistent ? 1 : 0);
    {
        // The whole value (not one view's element), in place.
        ScriptValue undefined;
        g.view_angle.value->Assign(undefined);
        g.view_angle.value->AssignInt(0);
    }
    Collision().SetUpRoomGrid(width, height, 64, 64);
    RoomLayers().BuildTileLayers(record, width, height);
    const uint32_t backgrounds = record != nullptr ? record->backgroundSlotCount : 0;
    for (uint32_t slot = 0; slot < backgrounds && slot < static_cast<uint32_t>(kBackgroundSlotCapacity); ++slot)
        RoomLayers().SetBackground(static_cast<int>(slot), record);
    // Every view is written, with the defaults of RoomView when there is no record, so no view
    // keeps numbers of the previous room.
    for (int32_t v = 0; v < kViewCount; ++v) {
        const RoomView view = record != nullptr ? record->header.views[v] : RoomView{};
        SetViewElementInt(g.view_hview, v, view.viewHeight);
        SetViewElementInt(g.view_wview, v, view.viewWidth);
        SetViewElementInt(g.view_xview, v, view.viewX);
        SetViewElementInt(g.view_yview, v, view.viewY);
        SetViewElementInt(g.view_wport, v, view.portWidth);
        SetViewElementInt(g.view_hport, v, view.portHeight);
        SetViewElementInt(g.view_xport, v, view.portX);
        SetViewElementInt(g.view_yport, v, view.portY);
    }
    // A persistent room that was loaded before gets its stored instances and views back. This
    // comes last so that the stored view values replace the defaults written above.
    if (state->persistent && !state->notYetLoaded) {
        if (Objects() != nullptr) Objects()->RestoreRoomStateInstances(*state);
        state->RestoreViews();
    }
}

bool RoomManager::UpdateRoomSwitch() {
    BuiltinGlobals& g = Builtins();
    // A script may have changed room_persistent; the state takes the flag over now, because it
    // decides below whether the old room is kept.
    if (current_ != nullptr && g.room_persistent.value != nullptr) {
        const bool flag = g.room_persistent.value->ToBool();
        if (flag != current_->persistent) current_->persistent = flag;
    }
    // An explicit request comes first. Without one, a `room` global that differs from the current
    // room counts as the request; if they agree, there is nothing to do.
    int32_t target = pending_;
    if (target == -1) {
        const int32_t asked = RoomIndexOf(g.room);
        if (current_ == nullptr) {
            pending_ = asked;
        } else if (asked != current_->Room()) {
            pending_ = asked;
        } else {
            return false;
        }
        target = pending_;
    }
    if (target == -1) return false;
    // `room` may name a room that does not exist: the request is ignored
    // without a message, and `room` names the current room again.
    if (target < 0 || target >= kRoomCount || Tables().GetRoomRecord(target) == nullptr) {
        pending_ = -1;
        if (current_ != nullptr) {
            RoomHandle* handle = Host().GetRoomIndexValue(current_->Room());
            if (handle != nullptr) g.room.value->AssignRoom(handle);
            else g.room.value->AssignInt(current_->Room());
        }
        return false;
    }

    RoomState* next = StoredState(target);
    const bool stored = next != nullptr;
    if (stored) {
        // From here on the state is reachable only through `next`, and later as current_, so
        // releasing the other stored rooms cannot delete it.
        slots_[static_cast<size_t>(target)] = nullptr;  // it becomes current
    } else {
        next = CreateRoomState(target);
        if (next == nullptr) {
            // No block for the room: stay, and let `room` name the current room.
            pending_ = -1;
            if (current_ != nullptr) {
                RoomHandle* handle = Host().GetRoomIndexValue(current_->Room());
                if (handle != nullptr) g.room.value->AssignRoom(handle);
            }
            return false;
        }
    }

    RoomState* old = current_;
    int32_t oldRoom = -1;
    bool oldKept = false;
    if (old != nullptr) {
        oldRoom = old->Room();
        // The end event runs while the instances are still listed. The flush after it removes
        // those destroyed by then, so they are not parked and stored with the room.
        old->SendRoomEndEvent();
        FlushPendingDestroys();
        if (Objects() != nullptr) Objects()->MoveRoomInstancesToRoomState(*old);
        // A restarted persistent room starts afresh: its old state is not kept.
        if (old->persistent && oldRoom != target) {
            // Must happen before SetRoom, which overwrites the view globals with the new room's.
            old->SaveViews(true);
            if (old->StoreParkedInstances()) {
                slots_[static_cast<size_t>(oldRoom)] = old;
                oldKept = true;
            } else {
                // Its parked instances are already released, so the state is treated like that of
                // a room that is not persistent and is released at the end.
                old->persistent = false;  // released as a room that keeps nothing
            }
        }
        // The old room's instances give back their tables and records before
        // the new room's are made or restored: a room built again over itself
        // (or left full for another) would otherwise need the pools twice.
        if (!oldKept) old->ReleaseParked();
        // Draws the old room's instances queued for a depth its next pass
        // never reached belong to that room: they are not drawn over the new
        // one (nor held until a room that deep comes).
        if (Objects() != nullptr) Objects()->DropQueuedSpriteDraws();
        CarryPersistentInstances(old, next);
    }
    // A stored room whose instances cannot all be restored is built afresh
    // from its record, as on its first entry, rather than entered empty.
    if (stored && !next->LoadParkedInstances()) {
        RuntimeLog(kLogWarning, "Room %i: its stored instances are lost; the room is built afresh\n", target);
        next->ReleaseParked();
        // Sends the room down the branch that creates instances from the record, and keeps SetRoom
        // from restoring the stored views.
        next->notYetLoaded = true;
    }

    // The first room's assets were loaded by the loading sequence: with no
    // old room the asset step is skipped (a second load would count its
    // atlases twice, and they would never be freed).
    const int32_t t = target;
    // While the overlay room is shown, the room beneath keeps its assets. Going from room 5 to the
    // overlay and back to 5 therefore loads nothing again. If another room follows instead, the
    // assets of room 5 are given back here first.
    if (old != nullptr && oldRoom == kOverlayRoom) {
        if (roomBeforeOverlay_ != -1 && t != roomBeforeOverlay_) {
            ReleaseRoomAssets(roomBeforeOverlay_, kOverlayRoom);
            roomBeforeOverlay_ = -1;
        }
        if (t != roomBeforeOverlay_) SwitchRoomAssets(kOverlayRoom, t);
    } else if (old != nullptr) {
        SwitchRoomAssets(oldRoom, t);
    }

    // Comes before the instances are created, so that their creation codes find the new room's
    // size, views, collision grid and layers in place.
    SetRoom(next);

    if (next->persistent && !next->notYetLoaded) {
        if (old == nullptr) next->SendFirstRoomEvent();
    } else {
        RuntimeLog(kLogNotice, "Loading Room %i\n", target);
        // Cleared before the creation codes run; from now on a persistent room counts as loaded
        // and is restored on its next visit.
        next->notYetLoaded = false;
        const RoomRecord* record = Tables().GetRoomRecord(target);
        if (record != nullptr) next->CreateInstances(*record);
        if (old == nullptr) next->SendFirstRoomEvent();
        next->RunCreationCode();
        RuntimeLog(kLogNotice, "Loaded Room %i\n", target);
    }
    // Sent for restored and newly created rooms alike, after the instances and the room's creation
    // code.
    next->SendRoomStartEvent();
    // A handler may have asked for yet another room during the switch. That request is kept for
    // the next call; just the one fulfilled now is cleared.
    if (pending_ == next->Room()) pending_ = -1;

    if (old != nullptr && !oldKept) {
        // Skipped on a restart: the room number is then shared with the new instances, which would
        // be released as well.
        if (oldRoom != next->Room() && Objects() != nullptr) Objects()->ReleaseRoomInstances(oldRoom);
        // Done this late because the old room's state was still needed above. In a restart, the
        // room's entry for its new block stays.
        ReleaseRoomState(old);
    }

    if (IsSwitchPurgeRoom(next->Room())) {
        ReleaseOtherRoomStates();
        if (Objects() != nullptr) Objects()->ClearPooledObjects();
        Sprites().ClearDynamicSprites();
    }

    // Remembers which room lies beneath the overlay, and leaves that room's assets loaded.
    if (t == kOverlayRoom) {
        roomBeforeOverlay_ = oldRoom;
    } else if (!(oldRoom == kOverlayRoom && t == roomBeforeOverlay_)) {
        // Reached for an ordinary change of room and for leaving the overlay to a room other than
        // the one beneath it. Assets go after the new room has loaded its own, so shared ones are
        // not dropped and loaded again.
        ReleaseRoomAssets(oldRoom, t);
        Sprites().ReleaseUnusedAtlases();
    }
    return true;
}

}  // namespace vrt
