// The runtime's view of its neighbours: the compiled game's shared tables, the
// data tables, the object manager, the game managers and the log. The runtime
// never links against those areas; whoever owns them installs one RuntimeHost
// (explicitly, at start-up) and the runtime calls through it. The defaults go
// to the installed neighbour services (vrt/Neighbours.h) and to the runtime's
// own ObjectManager once one is set; without them every operation is harmless
// (null, -1, no effect), so the value model works on its own. Only the log has
// no default; with no host installed the runtime's stand-in writes it to stderr.
#pragma once

#include <cstdint>

namespace vrt {

class ObjectVariableTable;
class InstanceVariableTable;
struct InstanceRecord;
struct SpriteHandle;
struct RoomHandle;

// The 40-byte object record of the data tables (ten i32 fields in file order).
struct ObjectRecord {
    int32_t objectIndex = -1;
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;
    int32_t solid = 0;
    int32_t visible = 0;
    int32_t persistent = 0;
    int32_t collision = 0;
    int32_t pooled = 0;
};
static_assert(sizeof(ObjectRecord) == 40, "object record keeps its file layout");

inline constexpr int kObjectCount = 876;        // object indexes 0..875
inline constexpr int kDataSpriteCount = 1508;   // shared sprite handles 0..1507
inline constexpr int kRoomCount = 176;          // room indexes 0..175

// Log levels as the engine log uses them.
inline constexpr int kLogNotice = 1;
inline constexpr int kLogWarning = 2;
inline constexpr int kLogFailure = 3;

class RuntimeHost {
public:
    virtual ~RuntimeHost();

    // Compiled game: the ObjectTable entry of an object (made on first use),
    // the shared sprite handle of a data sprite, the shared room handle.
    virtual ObjectVariableTable* GetObjectVariableTable(int objectIndex);
    virtual SpriteHandle* GetSpriteHandle(int spriteIndex);
    virtual RoomHandle* GetRoomIndexValue(int roomIndex);

    // Data tables: the record of an object, or null when the object has none.
    virtual const ObjectRecord* GetObjectRecord(int objectIndex);

    // Object manager.
    virtual InstanceVariableTable* FindInstanceTable(int instanceId);
    virtual InstanceRecord* CreateInstanceRecord(InstanceVariableTable* table, int room);
    virtual void MarkMoved(InstanceRecord* record);
    virtual void PerformAlarmEvent(InstanceVariableTable* self, int alarmNumber);

    // Game managers.
    virtual void EnsureSpriteLoaded(int spriteIndex);
    virtual int CreateSurface(int width, int height);
    virtual bool GetSurfaceSize(int surfaceId, int& width, int& height);
    virtual void QueueRemoveSurface(int surfaceId);

    // Shell: the application's 4,096-entry sine table (entry i is
    // sin(2 pi i / 4096)), which every trigonometric built-in reads. The
    // default is a table of the runtime's own, filled once, for hosts with no
    // application (tests and tools).
    virtual const double* GetSineTable();

    // Log (the engine log in the program; stderr while no host is
    // installed). No default: a host must say where its lines go.
    virtual void Log(int level, const char* text) = 0;

    // A fixed capacity was exceeded in a way the caller cannot refuse: stop
    // the program with the message. The default logs, flushes and exits with
    // status 70. Must not return.
    [[noreturn]] virtual void Stop(const char* message);
};

// Installs the host (null restores the stand-in); returns the previous.
RuntimeHost* SetRuntimeHost(RuntimeHost* host);
RuntimeHost& Host();

// printf-style line to the host's log.
void RuntimeLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vrt
