// Resource handles held by values (sprites, surfaces, rooms, sounds, fonts,
// open files) and the alarm counters of instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrt {

class ByteStream;
class InstanceVariableTable;

// Shared by values; deleted when its count drops from 1 to 0. Data sprites
// (0..1507) come from the compiled game's cache, which holds one reference.
struct SpriteHandle {
    explicit SpriteHandle(int32_t index) : count(0), index(index) {}
    void AddRef() { ++count; }
    void Release();
    int32_t GetIndex() const { return index; }
    void ClearIndex() { index = 0; }
    bool Equals(const SpriteHandle& other) const { return index == other.index; }

    int32_t count;
    int32_t index;
};

// Owned by one value; destroying it frees the surface.
struct SurfaceHandle {
    explicit SurfaceHandle(int32_t id = -1) : id(id) {}
    ~SurfaceHandle();
    SurfaceHandle(const SurfaceHandle&) = delete;
    SurfaceHandle& operator=(const SurfaceHandle&) = delete;
    void Set(int32_t value) { id = value; }
    int32_t Get() const { return id; }
    // Queues the surface for removal (when there is one) and forgets it.
    void Free();

    int32_t id;
};

struct SurfaceSpriteHandle {
    SurfaceSpriteHandle() = default;
    SurfaceSpriteHandle(int32_t surfaceId, int32_t flag) : surfaceId(surfaceId), flag(flag) {}
    int32_t GetSurfaceId() const { return surfaceId; }
    int32_t GetFlag() const { return flag; }
    // Flag first, then the surface id.
    bool Read(ByteStream& stream);
    void Write(ByteStream& stream) const;

    int32_t surfaceId = -1;
    int32_t flag = -1;
};

struct IndexHandle {
    explicit IndexHandle(int32_t index = 0) : index(index) {}
    void Set(int32_t value) { index = value; }
    int32_t Get() const { return index; }
    int32_t index;
};
struct FileIndexHandle : IndexHandle { using IndexHandle::IndexHandle; };
struct FontHandle : IndexHandle { using IndexHandle::IndexHandle; };
struct SoundHandle : IndexHandle { using IndexHandle::IndexHandle; };
struct RoomHandle : IndexHandle {
    using IndexHandle::IndexHandle;
    bool Equals(const RoomHandle& other) const { return index == other.index; }
};
// A room handle outside the compiled game's cache.
RoomHandle* NewRoomHandle(int32_t roomIndex);
// Sound handles made while reading a stream: one per index, kept for the run
// (sound values never free their handles).
SoundHandle* StreamSoundHandle(int32_t soundIndex);

class AlarmArray;

class AlarmCounter {
public:
    AlarmCounter(AlarmArray* owner, int32_t number) : owner_(owner), number_(number) {}
    int32_t Get() const { return countdown_; }
    void Set(int32_t value) { countdown_ = value; }
    int32_t Number() const { return number_; }
    AlarmArray* Owner() const { return owner_; }
    // Counts down; on reaching 0 fires the owner's alarm event.
    void Tick();
    bool Read(ByteStream& stream);
    void Write(ByteStream& stream) const;

private:
    AlarmArray* owner_;
    int32_t number_;
    int32_t countdown_ = 0;
};

class AlarmArray {
public:
    AlarmArray() = default;
    explicit AlarmArray(InstanceVariableTable* table);
    ~AlarmArray();
    AlarmArray(const AlarmArray&) = delete;
    AlarmArray& operator=(const AlarmArray&) = delete;

    void SetOwner(int32_t instanceId) { owner_ = instanceId; }
    int32_t GetOwner() const { return owner_; }
    // The counter of that number, made when missing; null (logged) for a
    // number of kMaxAlarmNumber or more.
    AlarmCounter* GetOrCreate(uint32_t number);
    AlarmCounter* Find(uint32_t number) const;
    size_t Length() const { return counters_.size(); }
    // How many counters were made: none is ever taken away, so the same
    // number means the same counters.
    uint32_t Made() const { return made_; }
    void TickAll();
    void Write(ByteStream& stream) const;
    bool Read(ByteStream& stream);

    static constexpr uint32_t kMaxAlarmNumber = 65536;

private:
    int32_t owner_ = -1;
    std::vector<AlarmCounter*> counters_;
    uint32_t made_ = 0;
};

// Runs the alarm event of the instance with that id, when it exists.
void FireAlarm(int32_t ownerId, int32_t number);

}  // namespace vrt
