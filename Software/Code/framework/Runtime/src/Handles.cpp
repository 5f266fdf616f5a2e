#include "vrt/Handles.h"

#include <map>

#include "vrt/ByteStream.h"
#include "vrt/Globals.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"

namespace vrt {

void SpriteHandle::Release() {
    if (--count <= 0) delete this;
}

SurfaceHandle::~SurfaceHandle() {
    RuntimeLog(kLogWarning, "Surface destructor %i\n", id);
    Free();
}

void SurfaceHandle::Free() {
    if (id != -1) Host().QueueRemoveSurface(id);
    id = -1;
}

bool SurfaceSpriteHandle::Read(ByteStream& stream) { return stream.ReadI32(flag) && stream.ReadI32(surfaceId); }

void SurfaceSpriteHandle::Write(ByteStream& stream) const {
    stream.WriteI32(flag);
    stream.WriteI32(surfaceId);
}

RoomHandle* NewRoomHandle(int32_t roomIndex) { return new RoomHandle(roomIndex); }

SoundHandle* StreamSoundHandle(int32_t soundIndex) {
    // Kept for the run (sound values never free their handles); map nodes do
    // not move, so the handles stay where they are.
    static auto* handles = new std::map<int32_t, SoundHandle>();
    return &handles->try_emplace(soundIndex, soundIndex).first->second;
}

void AlarmCounter::Tick() {
    const int32_t was = countdown_;
    countdown_ = was - 1;
    if (was == 1 && owner_ != nullptr) FireAlarm(owner_->GetOwner(), number_);
}

bool AlarmCounter::Read(ByteStream& stream) { return stream.ReadI32(countdown_); }

void AlarmCounter::Write(ByteStream& stream) const { stream.WriteI32(countdown_); }

AlarmArray::AlarmArray(InstanceVariableTable* table) : owner_(table != nullptr ? table->GetId() : -1) {}

AlarmArray::~AlarmArray() {
    for (AlarmCounter* c : counters_) delete c;
}

AlarmCounter* AlarmArray::Find(uint32_t number) const {
    return number < counters_.size() ? counters_[number] : nullptr;
}

AlarmCounter* AlarmArray::GetOrCreate(uint32_t number) {
    if (number < counters_.size() && counters_[number] != nullptr) return counters_[number];
    if (number >= kMaxAlarmNumber) {
        RuntimeLog(kLogWarning, "AlarmArray::GetOrCreate - alarm %u refused\n", number);
        return nullptr;
    }
    if (number >= counters_.size()) counters_.resize(number + 1, nullptr);
    counters_[number] = new AlarmCounter(this, static_cast<int32_t>(number));
    ++made_;
    return counters_[number];
}

void AlarmArray::TickAll() {
    // By index: an alarm event may add counters while the array is walked.
    for (size_t i = 0; i < counters_.size(); ++i) {
        AlarmCounter* c = counters_[i];
        if (c != nullptr && c->Get() > 0) c->Tick();
    }
}

void AlarmArray::Write(ByteStream& stream) const {
    stream.WriteI32(owner_);
    for (const AlarmCounter* c : counters_) {
        if (c == nullptr) continue;
        stream.WriteI32(c->Number());
        c->Write(stream);
    }
    stream.WriteU32(kEndMarker);
}

bool AlarmArray::Read(ByteStream& stream) {
    if (!stream.ReadI32(owner_)) return false;
    for (;;) {
        uint32_t number = 0;
        if (!stream.ReadU32(number)) return false;
        if (number == kEndMarker) return true;
        if (number >= kMaxAlarmNumber) {
            stream.Fail("alarm number out of range");
            return false;
        }
        AlarmCounter* c = GetOrCreate(number);
        if (c == nullptr || !c->Read(stream)) return false;
    }
}

void FireAlarm(int32_t ownerId, int32_t number) {
    InstanceVariableTable* table = FindInstanceTable(ownerId);
    if (table != nullptr) Host().PerformAlarmEvent(table, number);
}

}  // namespace vrt
