/*
 * Gives the runtime one access point, Host(), whose base methods forward to the game, data table,
 * sprite, surface and object-manager services. SetRuntimeHost chooses the host in use, and while
 * none is set the calls land on a StandInHost built on demand. RuntimeLog formats its text here
 * and hands it to whichever host is current.
 */
#include "vrt/Host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "vrt/DrawingServices.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/StandIns.h"

namespace vrt {

RuntimeHost::~RuntimeHost() = default;

// The compiled game, the data tables and the sprite manager are reached
// through their installed services; the object-manager hooks go to the
// runtime's ObjectManager once one is set.
ObjectVariableTable* RuntimeHost::GetObjectVariableTable(int objectIndex) {
    return Game().GetObjectVariableTable(objectIndex);
}
SpriteHandle* RuntimeHost::GetSpriteHandle(int spriteIndex) { return Game().GetSpriteHandle(spriteIndex); }
RoomHandle* RuntimeHost::GetRoomIndexValue(int roomIndex) { return Game().GetRoomIndexValue(roomIndex); }
const ObjectRecord* RuntimeHost::GetObjectRecord(int objectIndex) { return Tables().GetObjectRecord(objectIndex); }
// No object manager and no matching record both give null, so a caller cannot tell the two apart.
InstanceVariableTable* RuntimeHost::FindInstanceTable(int instanceId) {
    ObjectManager* objects = Objects();
    if (objects == nullptr) return nullptr;
    InstanceRecord* record = objects->FindInstanceById(instanceId);
    return record != nullptr ? record->table : nullptr;
}
InstanceRecord* RuntimeHost::CreateInstanceRecord(InstanceVariableTable* table, int room) {
    ObjectManager* objects = Objects();
    return objects != nullptr ? objects->CreateInstanceRecord(table, room) : nullptr;
}
void RuntimeHost::MarkMoved(InstanceRecord* record) { Instance::MarkMoved(record); }
// Alarm events run on the record, so a table not yet joined to one is skipped without a message.
void RuntimeHost::PerformAlarmEvent(InstanceVariableTable* self, int alarmNumber) {
    if (self != nullptr && self->GetRecord() != nullptr) Instance::PerformAlarmEvent(self->GetRecord(), alarmNumber);
}
void RuntimeHost::EnsureSpriteLoaded(int spriteIndex) { Sprites().GetSprite(spriteIndex, false); }
// Surfaces belong to the installed surface service (the drawing managers in
// the program).
int RuntimeHost::CreateSurface(int width, int height) { return Surfaces().CreateSurface(width, height); }
bool RuntimeHost::GetSurfaceSize(int surfaceId, int& width, int& height) {
    return Surfaces().GetSurfaceSize(surfaceId, width, height);
}
void RuntimeHost::QueueRemoveSurface(int surfaceId) { Surfaces().QueueRemoveSurface(surfaceId); }

const double* RuntimeHost::GetSineTable() {
    // The static's constructor fills the table on the first call, once even if threads meet here.
    // Later calls return the same array.
    static const struct Table {
        double entries[kSineTableSize];
        Table() { InitSineTable(entries); }
    } table;
    return table.entries;
}

void RuntimeHost::Stop(const char* message) {
    Log(kLogFailure, message);
    std::fprintf(stderr, "%s", message);
    // _Exit runs no destructors or exit handlers and may leave buffers unwritten, so every open
    // output stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(70);
}

namespace {
RuntimeHost& DefaultHost() {
    static StandInHost host;
    return host;
}
RuntimeHost* g_host = nullptr;
}  // namespace

// The previous host is returned so that a caller can put it back. Null selects the default host
// again.
RuntimeHost* SetRuntimeHost(RuntimeHost* host) {
    RuntimeHost* previous = g_host;
    g_host = host;
    return previous;
}

RuntimeHost& Host() { return g_host != nullptr ? *g_host : DefaultHost(); }

void RuntimeLog(int level, const char* format, ...) {
    // Longer messages are cut to 1023 characters plus the terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Host().Log(level, buffer);
}

}  // namespace vrt
