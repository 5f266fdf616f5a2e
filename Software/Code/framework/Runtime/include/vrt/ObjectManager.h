// The registry of live instances: the step and draw lists, instance ids, the
// queue of sprite draws, the instance-record operations, and the passes that
// walk the lists.
#pragma once

#include <cstdint>
#include <vector>

#include "vrt/DataRecords.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Value.h"

namespace vrt {

class RoomState;
class ObjectVariableTable;

inline constexpr int kMaxInstances = 2048;
inline constexpr int32_t kFirstInstanceId = 120000;  // ids handed out start after it

// Operations on an instance record (the native half of an instance).
namespace Instance {
void Reset(InstanceRecord* record);
int32_t GetRoom(const InstanceRecord* record);
void SetRoom(InstanceRecord* record, int32_t room);
void SetCollisionBody(InstanceRecord* record, void* body);
void MarkMoved(InstanceRecord* record);
void SetX(InstanceRecord* record, double x);
void SetY(InstanceRecord* record, double y);
void SetPosition(InstanceRecord* record, double x, double y);
void SetXPrevious(InstanceRecord* record, double value);
void SetYPrevious(InstanceRecord* record, double value);
void SetFriction(InstanceRecord* record, double value);
void SetDirection(InstanceRecord* record, double direction);
void SetImageAngle(InstanceRecord* record, double angle);
void SetDepth(InstanceRecord* record, int32_t depth);
void SetSpeed(InstanceRecord* record, double speed);
void SyncSprite(InstanceRecord* record);
void ReleaseSprite(InstanceRecord* record);
void FillFromObjectRecord(InstanceRecord* record, const ObjectRecord* object, int32_t room,
                          InstanceVariableTable* table);

// Events (true when a handler existed and ran).
bool PerformEvent(InstanceRecord* record, int32_t kind, int32_t number);
bool PerformCreateEvent(InstanceRecord* record);
bool PerformDestroyEvent(InstanceRecord* record);
bool PerformAlarmEvent(InstanceRecord* record, int32_t number);
bool PerformBeginStepEvent(InstanceRecord* record);
bool PerformEndStepEvent(InstanceRecord* record);
bool PerformRoomStartEvent(InstanceRecord* record);
bool PerformRoomEndEvent(InstanceRecord* record);
bool PerformAnimationEndEvent(InstanceRecord* record);
bool PerformKeyboardEvent(InstanceRecord* record, int32_t key);
bool PerformKeyPressEvent(InstanceRecord* record, int32_t key);
bool PerformKeyReleaseEvent(InstanceRecord* record, int32_t key);
bool PerformGlobalMouseButtonEvent(InstanceRecord* record, int32_t button);
bool PerformGlobalMousePressEvent(InstanceRecord* record, int32_t button);
bool PerformGlobalMouseReleaseEvent(InstanceRecord* record, int32_t button);
void PerformCollisionEvent(InstanceRecord* record, int32_t otherObjectIndex, InstanceRecord* other);
// The alarm tick of the begin step.
void TickAlarms(InstanceRecord* record);

// Passes.
void Step(InstanceRecord* record);
void DrawSelf(InstanceRecord* record);

// The game-state form: five i32 fields, then the variable table.
void Write(InstanceRecord* record, ByteStream& stream);
// A fresh, unlisted record with its table; null (logged) when the stream is
// malformed or no record or table can be had.
InstanceRecord* Read(ByteStream& stream);
}  // namespace Instance

// A sprite draw waiting for the draw pass: sprite, frame, x, y, x scale,
// y scale, angle, colour, alpha.
struct QueuedSpriteDraw {
    ValueHandle values[9];
};

class ObjectManager {
public:
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    int32_t GetInstanceCount() const { return static_cast<int32_t>(stepList_.size()); }
    InstanceRecord* GetInstanceAt(int32_t i) const {
        return (i >= 0 && i < GetInstanceCount()) ? stepList_[static_cast<size_t>(i)] : nullptr;
    }
    const std::vector<InstanceRecord*>& StepList() const { return stepList_; }
    const std::vector<InstanceRecord*>& DrawList() const { return drawList_; }
    int32_t NextId() const { return nextId_; }

    // From the last entry to the first; destroyed records included.
    InstanceRecord* FindInstanceById(int32_t id) const;
    // A record for a fresh or reused table (room -1: the current room); null
    // (logged) when all records are in use.
    InstanceRecord* CreateInstanceRecord(InstanceVariableTable* table, int32_t room);
    InstanceRecord* CreateRoomInstance(int32_t objectIndex, const InstanceEntry* entry);
    void RemoveInstanceRecord(InstanceRecord* record);
    void ReleaseRoomInstances(int32_t room);
    void MoveRoomInstancesToRoomState(RoomState& state);
    void RestoreRoomStateInstances(RoomState& state);
    void ClearPooledObjects();
    // Every listed instance and queued draw released, without events
    // (simulation shutdown).
    void ReleaseAll();
    // Lists a record read from a game state or a room state.
    void ListRecord(InstanceRecord* record);

    void QueueSpriteDraw(const ValueHandle& sprite, const ValueHandle& frame, const ValueHandle& x,
                         const ValueHandle& y, const ValueHandle& xscale, const ValueHandle& yscale,
                         const ValueHandle& angle, const ValueHandle& colour, const ValueHandle& alpha);
    void DrawQueuedSprites();
    size_t QueuedDrawCount() const { return queue_.size(); }
    // Releases the first `count` queued draws (all of them by default) without
    // drawing them.
    void DropQueuedSpriteDraws(size_t count = SIZE_MAX);

    void StepAll();
    // The view's draw pass: the instances by depth, then the room screen
    // (RoomScreens()).
    void DrawAll(int32_t view);

private:
    void RebuildDrawList() { drawList_ = stepList_; }
    // Gives one record and its table back: pending destroy, body, object list,
    // sprite reference, record pool.
    static void ReleaseRecord(InstanceRecord* record);

    std::vector<InstanceRecord*> stepList_;
    std::vector<InstanceRecord*> drawList_;
    std::vector<QueuedSpriteDraw> queue_;
    size_t waiting_ = 0;  // leading queue entries that have been through a draw pass
    int32_t nextId_ = kFirstInstanceId;
};

// The program's one object manager (made by InitSimulation's owner; null
// before and after). Set explicitly.
ObjectManager* Objects();
ObjectManager* SetObjectManager(ObjectManager* manager);

// True when game code asked for a restart or a room change, or no room is
// current: the passes stop.
bool IsFramePassAborted();

// Creating and destroying instances from game code.
void CreateInstanceAt(ValueHandle& result, double x, double y, ObjectVariableTable* object);
void Builtin_instance_destroy(const ValueHandle& value);
void DestroyInstancesOfValue(const ValueHandle& value);
void FlushPendingDestroys();
size_t PendingDestroyCount();
// Whether the table's instance was destroyed and waits for the flush: off its
// object's lists, its table still alive.
bool IsPendingDestroy(const InstanceVariableTable* table);
// Drops a pending destroy of the instance without releasing it (its room is
// released as a whole).
void ForgetPendingDestroy(InstanceVariableTable* table);

}  // namespace vrt
