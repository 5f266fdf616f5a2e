/*
 * Keeps the instance records of the running game: takes them from a pool, fills them from object
 * data, lists them for stepping and drawing, and gives them back. A record works together with its
 * variable table, through which the Instance setters assign built-in values. When a room is left,
 * its records are either released or, if not persistent, parked in a RoomState and listed again
 * later. Sprite draws are queued as value copies and carried out together by DrawQueuedSprites.
 */
#include "vrt/ObjectManager.h"

#include <algorithm>

#include "vrt/Color.h"
#include "vrt/ContentWatch.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectTable.h"
#include "vrt/Rooms.h"
#include "vrt/SpriteDraw.h"
#include "vrt/ValuePool.h"

namespace vrt {

namespace {
ObjectManager* g_objects = nullptr;

const SpriteSlot* HeldSprite(const InstanceRecord* record) {
    return static_cast<const SpriteSlot*>(record->spriteRecord);
}

// Room -1 means the current one: with room 7 current, -1 becomes 7 while 3 stays 3. Without a room
// manager or a current room, -1 is passed on unchanged.
int32_t CurrentRoomOr(int32_t room) {
    if (room != -1) return room;
    RoomManager* rooms = Rooms();
    return (rooms != nullptr && rooms->Current() != nullptr) ? rooms->CurrentRoomIndex() : room;
}
}  // namespace

ObjectManager* Objects() { return g_objects; }

// Ownership does not move: the previous manager is returned, not deleted. The destructor clears
// the pointer only if it still names the manager being destroyed.
ObjectManager* SetObjectManager(ObjectManager* manager) {
    ObjectManager* previous = g_objects;
    g_objects = manager;
    return previous;
}

// ------------------------------------------------------- instance records

namespace Instance {

void Reset(InstanceRecord* record) { ResetInstanceRecord(record); }
int32_t GetRoom(const InstanceRecord* record) { return record->roomIndex; }
void SetRoom(InstanceRecord* record, int32_t room) { record->roomIndex = room; }
void SetCollisionBody(InstanceRecord* record, void* body) { record->collisionBody = body; }

void MarkMoved(InstanceRecord* record) {
    if (record != nullptr && record->collisionBody != nullptr) Collision().MarkMoved(record);
}

namespace {
// Goes through the table's SetBuiltin instead of writing the record's field; a null record, or one
// without a table, is silently left alone.
void AssignReal(InstanceRecord* record, int32_t variable, double value) {
    if (record == nullptr || record->table == nullptr) return;
    ScriptValue v(value);
    record->table->SetBuiltin(variable, v);
}
}  // namespace

void SetX(InstanceRecord* record, double x) { AssignReal(record, kVarX, x); }
void SetY(InstanceRecord* record, double y) { AssignReal(record, kVarY, y); }
void SetPosition(InstanceRecord* record, double x, double y) {
    SetX(record, x);
    SetY(record, y);
}
void SetXPrevious(InstanceRecord* record, double value) { AssignReal(record, kVarXPrevious, value); }
void SetYPrevious(InstanceRecord* record, double value) { AssignReal(record, kVarYPrevious, value); }
void SetFriction(InstanceRecord* record, double value) { AssignReal(record, kVarFriction, value); }
void SetDirection(InstanceRecord* record, double direction) { AssignReal(record, kVarDirection, direction); }
void SetImageAngle(InstanceRecord* record, double angle) { AssignReal(record, kVarImageAngle, angle); }

void SetDepth(InstanceRecord* record, int32_t depth) {
    if (record == nullptr || record->table == nullptr) return;
    ScriptValue v(depth);
    record->table->SetBuiltin(kVarDepth, v);
}

void SetSpeed(InstanceRecord* record, double speed) {
    if (record == nullptr || record->table == nullptr) return;
    ScriptValue v(speed);
    record->table->SetBuiltin(kVarSpeed, v);
}

// Brings the held sprite in line with sprite_index. The held slot's own index is released, since
// sprite_index may already name the new sprite. With 5 held and 9 wanted, 5 is released and 9
// fetched; with 5 wanted nothing is done, so no second hold is taken.
void SyncSprite(InstanceRecord* record) {
    const SpriteSlot* held = HeldSprite(record);
    const int32_t wanted = record->sprite_index;
    if (wanted < 0) {
        if (held != nullptr) Sprites().ReleaseSprite(held->spriteIndex);
        record->spriteRecord = nullptr;
        return;
    }
    if (held != nullptr && held->spriteIndex == wanted) return;
    if (held != nullptr) Sprites().ReleaseSprite(held->spriteIndex);
    record->spriteRecord = const_cast<SpriteSlot*>(Sprites().GetSprite(wanted, true));
}

// Also cuts the record from its table, so a caller that still needs the table must read it first,
// as ReleaseRecord does.
void ReleaseSprite(InstanceRecord* record) {
    const SpriteSlot* held = HeldSprite(record);
    if (held != nullptr) Sprites().ReleaseSprite(held->spriteIndex);
    record->spriteRecord = nullptr;
    record->table = nullptr;
}

void FillFromObjectRecord(InstanceRecord* record, const ObjectRecord* object, int32_t room,
                          InstanceVariableTable* table) {
    if (object != nullptr) {
        record->objectIndex = object->objectIndex;
        record->parentIndex = object->parentIndex;
    }
    record->roomIndex = CurrentRoomOr(room);
    if (object != nullptr && object->spriteIndex >= 0 && object->spriteIndex < kDataSpriteCount)
        record->spriteRecord = const_cast<SpriteSlot*>(Sprites().GetSprite(object->spriteIndex, true));
    if (table != nullptr) {
        record->instanceId = table->GetId();
        record->table = table;
        if (object != nullptr) {
            ScriptValue persistent(object->persistent);
            ScriptValue visible(object->visible);
            table->SetBuiltin(kVarPersistent, persistent);
            table->SetBuiltin(kVarVisible, visible);
        }
    }
}

}  // namespace Instance

// --------------------------------------------------------------- manager

ObjectManager::ObjectManager() = default;

// The order matters. The table is read before ReleaseSprite clears it, and its pending destroy is
// forgotten before DestroyInstance recycles the table. The record goes back to the pool last,
// because the steps before still use it. The step and draw lists are left to the caller.
void ObjectManager::ReleaseRecord(InstanceRecord* record) {
    InstanceVariableTable* table = record->table;
    ForgetPendingDestroy(table);
    // Only a body that is still there is given back: at exit the collision
    // manager is destroyed first, and its bodies forget their records then.
    if (record->collisionBody != nullptr) Collision().UnregisterBody(record);
    if (table != nullptr && table->GetObjectTable() != nullptr) table->GetObjectTable()->DestroyInstance(table);
    Instance::ReleaseSprite(record);
    InstanceRecordPool().GiveBack(record);
}

ObjectManager::~ObjectManager() {
    for (InstanceRecord*& record : stepList_) {
        if (record == nullptr) continue;
        ReleaseRecord(record);
        // A search during the remaining releases then skips this slot instead of reading a record
        // that is back in the pool.
        record = nullptr;
    }
    DropQueuedSpriteDraws();
    stepList_.clear();
    drawList_.clear();
    if (g_objects == this) g_objects = nullptr;
}

InstanceRecord* ObjectManager::FindInstanceById(int32_t id) const {
    // Searched from the newest entry, so among equal ids the one listed last wins.
    for (auto it = stepList_.rbegin(); it != stepList_.rend(); ++it)
        if (*it != nullptr && (*it)->instanceId == id) return *it;
    return nullptr;
}

InstanceRecord* ObjectManager::CreateInstanceRecord(InstanceVariableTable* table, int32_t room) {
    if (table == nullptr) return nullptr;
    void* block = InstanceRecordPool().Take();
    if (block == nullptr) {
        RuntimeLog(kLogWarning, "ObjectManager::CreateInstanceRecord - all %d instance records are in use\n",
                   kMaxInstances);
        return nullptr;
    }
    InstanceRecord* record = static_cast<InstanceRecord*>(block);
    Instance::Reset(record);
    table->BindRecord(record);
    room = CurrentRoomOr(room);
    // FillFromObjectRecord copies the id into the record, so a table with a negative id gets the
    // next free number first.
    if (table->GetId() < 0) table->SetInstanceId(++nextId_);
    const ObjectRecord* object = Tables().GetObjectRecord(table->GetObjectIndex());
    Instance::FillFromObjectRecord(record, object, room, table);
    if (object == nullptr) {
        record->objectIndex = table->GetObjectIndex();
        record->instanceId = table->GetId();
    }
    stepList_.push_back(record);
    drawList_.push_back(record);
    // An object with sprite -1, mask 4 and collision 1 gets a body; with collision 0, or with
    // neither sprite nor mask, it gets none.
    const bool body = object != nullptr && (object->spriteIndex >= 0 || object->maskIndex >= 0) && object->collision != 0;
    if (body) Collision().RegisterBody(record);
    if (ContentWatch* watch = InstalledContentWatch()) watch->InstanceMade(*record, body);
    return record;
}

// Creation goes through the object's table, which also enters the instance in the object lists;
// the record is then read back from the new table. A null entry, an unknown object or a failed
// creation gives null.
InstanceRecord* ObjectManager::CreateRoomInstance(int32_t objectIndex, const InstanceEntry* entry) {
    if (entry == nullptr) return nullptr;
    ObjectVariableTable* object = Host().GetObjectVariableTable(objectIndex);
    if (object == nullptr) return nullptr;
    InstanceVariableTable* table = object->CreateInstance(entry->instanceId);
    if (table == nullptr || table->GetRecord() == nullptr) return nullptr;
    InstanceRecord* record = table->GetRecord();
    Instance::SetPosition(record, entry->x, entry->y);
    const ObjectRecord* objectRecord = Tables().GetObjectRecord(objectIndex);
    Instance::SetDepth(record, objectRecord != nullptr ? objectRecord->depth : 0);
    return record;
}

// Unlike ReleaseRecord, this neither unregisters a collision body nor destroys the table. A null
// record only removes one empty slot from each list.
void ObjectManager::RemoveInstanceRecord(InstanceRecord* record) {
    auto d = std::find(drawList_.begin(), drawList_.end(), record);
    if (d != drawList_.end()) drawList_.erase(d);
    auto s = std::find(stepList_.begin(), stepList_.end(), record);
    if (s != stepList_.end()) stepList_.erase(s);
    if (record == nullptr) return;
    Instance::ReleaseSprite(record);
    InstanceRecordPool().GiveBack(record);
}

// Persistent records of the room go as well, and empty slots are dropped. The step list is swapped
// before the first release, so it holds no record that is already back in the pool.
void ObjectManager::ReleaseRoomInstances(int32_t room) {
    std::vector<InstanceRecord*> kept;
    std::vector<InstanceRecord*> released;
    kept.reserve(stepList_.size());
    for (InstanceRecord* r : stepList_) {
        if (r == nullptr || r->roomIndex == room) released.push_back(r);
        else kept.push_back(r);
    }
    stepList_.swap(kept);
    RebuildDrawList();
    for (InstanceRecord* r : released) {
        if (r != nullptr) ReleaseRecord(r);
    }
}

// Persistent records and those of other rooms stay listed. Parked ones keep their record and table
// but lose their collision body and their place in the object lists, so a walk over an object's
// instances no longer meets them.
void ObjectManager::MoveRoomInstancesToRoomState(RoomState& state) {
    std::vector<InstanceRecord*> kept;
    kept.reserve(stepList_.size());
    for (InstanceRecord* r : stepList_) {
        if (r != nullptr && r->roomIndex == state.Room() && r->persistent == 0) {
            Collision().UnregisterBody(r);
            r->collisionBody = nullptr;
            if (r->table != nullptr && r->table->GetObjectTable() != nullptr)
                r->table->GetObjectTable()->RemoveFromLists(r->table);
            state.Parked().push_back(r);
        } else {
            kept.push_back(r);
        }
    }
    stepList_.swap(kept);
    RebuildDrawList();
}

void ObjectManager::RestoreRoomStateInstances(RoomState& state) {
    for (InstanceRecord* r : state.Parked()) ListRecord(r);
    state.Parked().clear();
}

// Reverses parking for one record, which goes to the end of both lists. A body is registered only
// for a sprite_index from 0 to kDataSpriteCount - 1.
void ObjectManager::ListRecord(InstanceRecord* r) {
    if (r == nullptr) return;
    if (r->sprite_index >= 0 && r->sprite_index < kDataSpriteCount) Collision().RegisterBody(r);
    if (r->table != nullptr && r->table->GetObjectTable() != nullptr) r->table->GetObjectTable()->AddToLists(r->table);
    stepList_.push_back(r);
    drawList_.push_back(r);
}

void ObjectManager::ClearPooledObjects() {
    for (int32_t o = 0; o < kObjectCount; ++o) {
        const ObjectRecord* record = Tables().GetObjectRecord(o);
        if (record == nullptr || record->pooled == 0) continue;
        // The cast gives null for a plain table, which has no pool to clear.
        auto* table = dynamic_cast<PooledObjectVariableTable*>(Host().GetObjectVariableTable(o));
        if (table == nullptr || table->Instances().Empty()) continue;
        RuntimeLog(kLogNotice, "Clearing Pooled Object %i\n", o);
        table->ClearPool();
    }
}

// Because copies are queued, the caller may change or release its own values before
// DrawQueuedSprites runs. An argument without a value stays undefined.
void ObjectManager::QueueSpriteDraw(const ValueHandle& sprite, const ValueHandle& frame, const ValueHandle& x,
                                    const ValueHandle& y, const ValueHandle& xscale, const ValueHandle& yscale,
                                    const ValueHandle& angle, const ValueHandle& colour, const ValueHandle& alpha) {
    const ValueHandle* args[9] = {&sprite, &frame, &x, &y, &xscale, &yscale, &angle, &colour, &alpha};
    QueuedSpriteDraw draw;
    for (int i = 0; i < 9; ++i) {
        // Nine fresh values, each assigned its argument (colours included).
        draw.values[i] = NewEmptyValue(kUndefined);
        if (args[i]->value != nullptr) draw.values[i].value->Assign(*args[i]->value);
    }
    queue_.push_back(draw);
}

void ObjectManager::DrawQueuedSprites() {
    std::vector<QueuedSpriteDraw> drawing;
    // The queue is swapped out first, so a sprite queued while these are drawn waits for the next
    // call instead of growing the vector under the loop.
    drawing.swap(queue_);
    for (QueuedSpriteDraw& q : drawing) {
        const ColorValue* colour = q.values[7].value->GetColor();
        Builtin_draw_sprite_ext(q.values[0].value->ToSpriteHandle(), q.values[1].value->ToInt(),
                                q.values[2].value->ToReal(), q.values[3].value->ToReal(), q.values[4].value->ToReal(),
                                q.values[5].value->ToReal(), q.values[6].value->ToReal(),
                                colour != nullptr ? *colour : ColorValue(), q.values[8].value->ToReal());
        // The queue entry owns the nine values that QueueSpriteDraw made; they are given up here,
        // after their last use.
        for (int i = 8; i >= 0; --i) ReleaseHandle(q.values[i]);
    }
}

}  // namespace vrt
