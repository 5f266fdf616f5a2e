// Instance variable tables (573 variables per instance, 20 of them mirrored
// into the native InstanceRecord) and the instance record itself.
#pragma once

#include <cstdint>

#include "vrt/Reach.h"
#include "vrt/Value.h"

namespace vrt {

class AlarmArray;
class ByteStream;
class ContentWatch;
class ObjectVariableTable;

inline constexpr int32_t kInstanceVariableCount = 573;  // numbers 0..572

// Built-in variable numbers.
enum BuiltinVariable : int32_t {
    kVarXPrevious = 2,
    kVarYPrevious = 3,
    kVarId = 4,
    kVarObjectIndex = 5,
    kVarAlarm = 6,
    kVarSpriteIndex = 7,
    kVarImageBlend = 8,
    kVarImageAlpha = 9,
    kVarImageAngle = 10,
    kVarImageXScale = 11,
    kVarImageYScale = 12,
    kVar13 = 13,
    kVarPathIndex = 21,
    kVarPathSpeed = 22,
    kVarPathPosition = 23,
    kVarDepth = 24,
    kVarHSpeed = 25,
    kVarVSpeed = 26,
    kVarFriction = 27,
    kVarImageIndex = 28,
    kVarImageSpeed = 29,
    kVarSolid = 33,
    kVarVisible = 34,
    kVarPersistent = 35,
    kVarX = 36,
    kVarY = 37,
    kVarDirection = 38,
    kVarSpeed = 39,
    kVarMaskIndex = 133,
};

inline constexpr int kMirroredCount = 20;
// How a mirrored variable goes into a stream after its number, without a type
// code: a real in 8 bytes, or an integer or a sprite index in 4 (image_index
// goes as an integer).
enum class MirroredForm : uint8_t { kReal, kInt, kSprite };

// The look-ups below are read for every variable a save writes or checks:
// their tables (InstanceTable.cpp) are read inline.
namespace mirrors {
struct Lookups {
    int8_t slotOf[kVarMaskIndex + 1];       // variable number -> mirrored slot, or -1
    MirroredForm formOf[kMirroredCount];    // mirrored slot -> its stream form
    bool boundHolds[kVarMaskIndex + 1];     // variable number -> BoundTableHolds
};
extern const Lookups kLookups;
}  // namespace mirrors

// Mirrored slot of a variable number (0..19), or -1.
inline int MirroredSlot(int32_t variable) {
    return (variable >= 0 && variable <= kVarMaskIndex) ? mirrors::kLookups.slotOf[variable] : -1;
}
// Variable number of a mirrored slot.
int32_t MirroredVariable(int slot);
// The stream form of mirrored slot `slot` (0..19).
inline MirroredForm MirroredStreamForm(int slot) { return mirrors::kLookups.formOf[slot]; }

// What InitEmpty and BindObject take from the pools for one table: a holder
// for each mirrored variable and for each of the seven that BindObject
// presets, and a count cell and a value block for each mirrored value, each
// mirrored reference and each preset value.
inline constexpr int kPresetVariableCount = 7;
inline constexpr int kBoundTableHolders = kMirroredCount + kPresetVariableCount;
inline constexpr int kBoundTableValues = 2 * kMirroredCount + kPresetVariableCount;
// Whether a table that BindObject bound holds variable N already.
inline bool BoundTableHolds(int32_t variable) {
    return variable >= 0 && variable <= kVarMaskIndex && mirrors::kLookups.boundHolds[variable];
}

// The native half of an instance, read by the passes as plain numbers.
struct InstanceRecord {
    void* collisionBody;
    void* spriteRecord;
    InstanceVariableTable* table;
    int32_t instanceId;
    int32_t objectIndex;
    int32_t parentIndex;
    int32_t roomIndex;
    int32_t reserved[3];
    double hspeed;
    double vspeed;
    double speed;
    double direction;
    int32_t solid;
    int32_t depth;
    double x;
    double y;
    double xprevious;
    double yprevious;
    double friction;
    double image_angle;
    double image_xscale;
    double image_yscale;
    int32_t visible;
    double image_index;
    int32_t sprite_index;
    int32_t mask_index;
    double image_alpha;
    int32_t persistent;
    uint8_t destroyed;
};
// The state of a record just taken from the pool.
void ResetInstanceRecord(InstanceRecord* record);
// Marks the record's collision body as moved (through the object manager).
void MarkInstanceMoved(InstanceRecord* record);

// What the save's count of the current room's instances (GameState.cpp)
// found of a table whose values it follows exactly from the table alone
// (numbers, strings, object, sprite and room indices, colours, paths, the
// table's own alarms; each held by its holder alone), kept while the table is
// not reached again (vrt/Reach.h) and its alarms are the same: the bytes of
// its variables and end marker as written, and what reading them would take
// from the pools.
// (Such a table takes no instance table from the pools: it holds none.)
struct KeptCount {
    uint64_t stamp = 0;  // the table's stamp (Reached) when counted; 0: nothing kept
    uint32_t bytes = 0;  // under a room's block
    uint16_t values = 0;
    uint16_t holders = 0;
    uint16_t alarmsMade = 0;
};

class InstanceVariableTable {
public:
    InstanceVariableTable();
    ~InstanceVariableTable();
    InstanceVariableTable(const InstanceVariableTable&) = delete;
    InstanceVariableTable& operator=(const InstanceVariableTable&) = delete;

    // Pool of 2,048 tables: take gives a constructed table or null (logged)
    // when all are in use; give back destroys and returns it.
    static InstanceVariableTable* TakeFromPool();
    static void GiveBackToPool(InstanceVariableTable* table);

    void Init(ObjectVariableTable* object, int32_t id);
    void InitEmpty();
    void BindObject(int32_t objectIndex, int32_t id);
    void BindRecord(InstanceRecord* record);

    // The mirrored value's handle of a mirrored variable (null for any other
    // variable, or before the table is made). Whoever may put another value
    // into that handle takes it here; a caller that only reads the value
    // takes MirroredValueHandle.
    ValueHandle* GetBuiltinHandle(int32_t variable);
    const ValueHandle* MirroredValueHandle(int32_t variable);
    int32_t GetBuiltinType(int32_t variable);
    void SetBuiltin(int32_t variable, ScriptValueInterface& value);
    void SetBuiltin(int32_t variable, const ValueHandle& value) { if (value.value) SetBuiltin(variable, *value.value); }
    // solid = value as SetBuiltin writes it (the mirrored value, then the
    // record), without making a value: the blockers are switched solid and
    // back around every place test of a step.
    void SetBuiltinSolid(int32_t value);
    void SetDirection(double direction);
    void SetSpeed(double speed);
    // As SetDirection, but the angle is stored as given (the bounce keeps
    // its (-180, 180] result).
    void SetDirectionUnwrapped(double direction);
    void WriteBuiltin(int32_t variable, ByteStream& stream);
    bool ReadBuiltin(int32_t variable, ByteStream& stream);
    void Write(ByteStream& stream);
    // Visits what Write writes after the id and object index, variable by
    // variable (src/InstanceWrite.h, for the writer and the save's count).
    template <class Visitor>
    bool VisitWritten(Visitor& visit);
    bool Read(ByteStream& stream);
    // Read after the id and object index have been read.
    bool ReadContents(ByteStream& stream, int32_t id, int32_t objectIndex);
    void SetInstanceId(int32_t id);
    void Teardown();

    int32_t GetId() const { return id_; }
    int32_t GetObjectIndex() const;
    ObjectVariableTable* GetObjectTable() const { return object_; }
    ScriptValue* GetSelfValue() { return &self_; }
    InstanceRecord* GetRecord() const { return record_; }
    AlarmArray* GetAlarms() const { return alarms_; }
    bool IsBound() const { return bound_ != 0; }
    // The holder of variable N if it exists (no creation).
    ValueHandle* PeekHolder(int32_t variable) const;
    // The holder of variable N, made undefined on first use (null outside
    // 0..572). Whoever may put another value into the holder takes it here;
    // a caller that works on the holder's value or shares it, and never puts
    // another value in, takes SharedHolder.
    ValueHandle* CreateHolder(int32_t variable);
    const ValueHandle* SharedHolder(int32_t variable);

    // The least that Write writes of the table (what a save can tell without
    // walking its values): its id, object index and end marker, and, when
    // every mirrored variable is held by the table's own reference to a
    // mirrored value that is there, each of those in its raw form (a number
    // of a fixed size whatever it holds). The walk over the 20 holders that
    // tells it is kept until a mirrored variable's holder or mirrored value
    // is handed out to be put another value into (CreateHolder, PeekHolder,
    // GetBuiltinHandle), or the table is made, bound, read or torn down; it
    // is not kept while something still running has reached the table
    // (vrt/Reach.h), which may hold such a handle. Nothing else can change
    // what those variables write: the table's own references write through
    // SetBuiltin, which keeps each mirrored value a number.
    uint32_t LeastWrittenBytes() {
        return mirroredKept_ != 0 ? kLeastFrameBytes + kMirroredRawBytes : LeastWrittenBytesWalked();
    }
    // The id, object index and end marker; the raw forms of the 20 mirrored
    // variables after their numbers (13 reals, 7 integers and sprites).
    static constexpr uint32_t kLeastFrameBytes = 3 * 4;
    static constexpr uint32_t kMirroredRawBytes = 13 * (4 + 8) + 7 * (4 + 4);

    // The clock (vrt/Reach.h) when the table's variables were last reached:
    // a holder looked up or made, a mirrored value's handle, a setter, a
    // binding, a read, the teardown. The save's count reads it without
    // reaching the table.
    uint64_t Reached() const { return reached_; }
    KeptCount& Kept() { return kept_; }

private:
    void WatchFrame(ContentWatch& watch, SpriteHandle* sprite, double frame);
    void StoreMirroredReal(int slot, double value);
    void StoreMirroredInt(int slot, int32_t value);
    double MirroredReal(int slot);
    void CopyMirroredToRecord(int slot);
    void SetBuiltinReal(int32_t variable, double value);
    void SetBuiltinInt(int32_t variable, int32_t value);
    void AssignMirroredSprite(int slot, SpriteHandle* handle);
    bool IsOwnReference(ScriptValueInterface& v, int32_t n) const;

    // A held variable's bit in held_ (the holders that exist): the walks
    // over every variable (teardown, the save) visit only those, in order.
    void MarkHeld(int32_t variable) { held_[variable >> 6] |= uint64_t{1} << (variable & 63); }
    void Reach() const { reached_ = reach::clock; }
    // A mirrored variable's holder or value handed out to be put another
    // value into: the least written (LeastWrittenBytes) is walked again.
    void HandOut(int32_t variable) const {
        if (MirroredSlot(variable) >= 0) mirroredKept_ = 0;
    }
    bool WritesEveryMirroredVariable();
    uint32_t LeastWrittenBytesWalked();

    uint8_t bound_ = 0;
    // Every mirrored variable found held by the table's own reference to a
    // value that is there, and nothing handed out since (LeastWrittenBytes).
    mutable uint8_t mirroredKept_ = 0;
    int32_t id_ = -1;
    InstanceRecord* record_ = nullptr;
    ObjectVariableTable* object_ = nullptr;
    ValueHandle* holders_[kInstanceVariableCount] = {};
    static constexpr int kHeldWords = (kInstanceVariableCount + 63) / 64;
    uint64_t held_[kHeldWords] = {};
    ScriptValue self_;
    AlarmArray* alarms_ = nullptr;
    ValueHandle mirrored_[kMirroredCount] = {};
    mutable uint64_t reached_ = 0;
    KeptCount kept_;
};

// Instance tables written into a stream by this thread so far (InstanceVariableTable::Write): the
// count a test reads to tell which instances a save wrote.
uint64_t InstanceTablesWritten();

// The holder of variable N (0..572), made undefined on first use. A number
// outside 0..572 gives a scratch holder that belongs to no instance (logged).
// A caller that works on the holder's value or shares the holder, and never
// puts another value into it, takes InstanceVariableHolder (the same holder,
// InstanceVariableTable::SharedHolder).
ValueHandle* GetInstanceVariable(InstanceVariableTable* table, int32_t variable);
const ValueHandle& InstanceVariableHolder(InstanceVariableTable* table, int32_t variable);
// The object index of the table's object, -1 without one.
int32_t InstanceObjectIndex(const InstanceVariableTable* table);
// The instance with that id, or null (through the object manager).
InstanceVariableTable* FindInstanceTable(int32_t id);

}  // namespace vrt
