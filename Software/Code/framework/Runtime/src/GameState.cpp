// The saved simulation: global variables, the runtime's room globals, the
// current room with its live instances and every stored persistent room.
// A file is checked whole before anything changes; only then is it loaded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "vrt/ByteStream.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/ObjectTable.h"
#include "vrt/PathGrid.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"
#include "vrt/ValueList.h"
#include "vrt/ValuePool.h"

#include "InstanceWrite.h"

namespace vrt {

namespace {

// Sections 2 and 3: the ten room globals, then the five others.
ValueHandle* const* SavedBuiltins() {
    BuiltinGlobals& g = Builtins();
    static ValueHandle* const order[15] = {
        &g.room_width, &g.room_height,       &g.view_xview,      &g.view_yview,   &g.view_wview,
        &g.view_hview, &g.view_hport,        &g.view_wport,      &g.view_xport,   &g.view_yport,
        &g.working_directory, &g.room, &g.room_persistent, &g.restart_request, &g.quit_request};
    return order;
}

std::string Narrow(const std::u32string& name) {
    std::string out;
    out.reserve(name.size());
    for (char32_t c : name) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

// Smallest instance: five i32 fields, id, object index and the end marker.
constexpr size_t kMinInstanceBytes = 5 * 4 + 3 * 4;

// The refusal of a room too large to load again, which the scan gives too.
constexpr const char* kRoomOutgrowsItsBlock = "a room's instances exceed its block";

// What the reading of one instance or value would take from the pools:
// count cells and value blocks (always as many of each), holders, instance
// tables.
struct Taken {
    uint64_t values = 0;
    uint64_t holders = 0;
    uint64_t tables = 0;
};

// The pools hold what the reading of one piece takes (its count cells and
// values with the reserve and the one more each variable asks for).
bool PoolsHoldWhatItTakes(const Taken& taken) {
    const uint64_t need = taken.values + 1 + kPoolReserve;
    return CountPool().FreeCount() >= need && ValueObjectPool().FreeCount() >= need &&
           HolderPool().FreeCount() >= taken.holders && InstanceTablePool().FreeCount() >= taken.tables;
}

// A global, view value or instance's variables (objectIndex >= 0) as written.
struct Piece {
    const uint8_t* begin;
    const uint8_t* end;
    int32_t id;
    int32_t objectIndex;
};

// What the checker does with a piece that holds a surface: reads it back
// (the surfaces made and let go, logged) and lets what it made go.
void ReadBack(const Piece& p) {
    ByteStream stream(p.begin, static_cast<size_t>(p.end - p.begin));
    if (p.objectIndex < 0) {
        ScopedHandle v(NewEmptyValue(kUndefined));
        ReadHandleValue(v.get(), stream);
        return;
    }
    auto scratch = std::make_unique<InstanceVariableTable>();
    scratch->InitEmpty();
    scratch->ReadContents(stream, p.id, p.objectIndex);
    scratch->Teardown();
}

// ------------------------------------------------------------------- scan

// The check without making anything: the bytes are walked as the checker
// below reads them, with its tests of every field, and what its reading would
// take from each pool is counted instead of taken. The checker gives back
// what one instance (or one global, one view value) took before it reads the
// next, so each of those is compared with what the pools have free; the
// count leaves out what a value gives back when it is read again, so it is
// never less than what the reading takes at any point. Yes means the checker
// would accept the bytes. A room whose instances, all of them readable,
// outgrow its block is refused as the checker refuses it, for the same
// reason (the checker would have read every instance before it). Any other
// no means the checker decides (with its reasons and log lines). The scan logs nothing and makes
// the same look-ups of objects, sprites, rooms and sounds as the reading, in
// the same order. A surface value's reading makes a surface and lets it go
// (logged): once the whole scan has accepted the bytes, each global, view
// value or instance that holds one is read back as the checker reads it.
class StateScan {
public:
    StateScan(const uint8_t* data, size_t size) : start_(data), at_(data), end_(data + size) {}

    bool Run() {
        const bool accepted = Globals() && Builtins() && Rooms() && Tail();
        if (accepted || refusal_ != nullptr)
            for (const Piece& p : withSurfaces_) ReadBack(p);
        return accepted;
    }
    // After a no: the checker's reason when the scan is sure of it, else null.
    const char* Refusal() const { return refusal_; }

    // The bytes up to the current room's instance count and the count, at
    // `countAt` (the data ends after it), the instances counted instead of
    // written (InstanceCount below), `after` bytes of the whole state
    // following the count: true when the scan of the whole state would reach
    // the room's first instance with every byte before it accepted and
    // `unchanged()` (the pools as the count found them) holds. The
    // pieces before it that hold a surface are then read back, as Run reads
    // them back once it has its answer.
    template <class Unchanged>
    bool RunToInstances(size_t countAt, size_t after, Unchanged unchanged) {
        stop_ = start_ + countAt;
        after_ = after;
        const bool whole = Globals() && Builtins() && Rooms();
        if (whole || !reached_ || !unchanged()) return false;
        for (const Piece& p : withSurfaces_) ReadBack(p);
        return true;
    }

private:

    size_t Remaining() const { return static_cast<size_t>(end_ - at_); }
    bool Skip(size_t n) {
        if (n > Remaining()) return false;
        at_ += n;
        return true;
    }
    bool U32(uint32_t& v) {
        if (Remaining() < 4) return false;
        v = static_cast<uint32_t>(at_[0]) | (static_cast<uint32_t>(at_[1]) << 8) |
            (static_cast<uint32_t>(at_[2]) << 16) | (static_cast<uint32_t>(at_[3]) << 24);
        at_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t raw = 0;
        const bool ok = U32(raw);
        v = static_cast<int32_t>(raw);
        return ok;
    }
    bool U8(uint8_t& v) {
        if (Remaining() < 1) return false;
        v = *at_++;
        return true;
    }
    // A count of items of `bytesPerItem` bytes each that the bytes can hold.
    bool Count(int32_t& n, size_t bytesPerItem) {
        return I32(n) && !(n > 0 && static_cast<uint64_t>(n) * bytesPerItem > Remaining());
    }

    bool PoolsHold() const { return PoolsHoldWhatItTakes(taken_); }
    // One value read into a value of its own, as Value() below.
    bool Value() {
        taken_ = Taken{};
        taken_.values = 1;
        surface_ = false;
        const uint8_t* begin = at_;
        if (!Record() || !PoolsHold()) return false;
        if (surface_) withSurfaces_.push_back({begin, at_, -1, -1});
        return true;
    }

    // An index of an object or a room: -1 (none), or one below `count` that
    // the look-up finds.
    template <class Finds>
    bool Named(int32_t count, Finds finds) {
        int32_t index = 0;
        if (!I32(index)) return false;
        return index == -1 || (index >= 0 && index < count && finds(index));
    }

    // A value record (ScriptValue::Read).
    bool Record() {
        int32_t type = 0;
        if (!I32(type) || type < 0 || type > kMaxValueType) return false;
        if (depth_ >= ByteStream::kMaxDepth) return false;
        ++depth_;
        const bool ok = Body(type);
        --depth_;
        return ok;
    }

    bool Body(int32_t type) {
        switch (type) {
            case kUndefined: case kExternal: case kAlarmRef: return true;
            case kInteger: case kFile: case kFont: return Skip(4);
            case kReal: return Skip(8);
            case kString: {
                int32_t n = 0;
                if (!I32(n)) return false;
                const uint64_t units = (static_cast<uint64_t>(n) + 1) * 4;  // and the terminator
                return n <= 0 || (units <= Remaining() && Skip(static_cast<size_t>(units)));
            }
            case kArray: case kList: {
                int32_t n = 0;
                if (!Count(n, 4)) return false;
                if (n > 0) taken_.values += static_cast<uint64_t>(n);
                for (int32_t i = 0; i < n; ++i)
                    if (!Record()) return false;
                return true;
            }
            case kInstance: {
                int32_t id = 0;
                int32_t objectIndex = 0;
                if (!I32(id) || !I32(objectIndex)) return false;
                if (objectIndex == -1) {
                    uint32_t marker = 0;
                    return U32(marker) && marker == kEndMarker;
                }
                ++taken_.tables;
                return Contents(objectIndex);
            }
            case kObject: return Named(kObjectCount, [](int32_t i) { return Host().GetObjectVariableTable(i) != nullptr; });
            case kSprite: {
                int32_t index = 0;
                if (!I32(index)) return false;
                if (index >= 0 && index < kDataSpriteCount) Host().GetSpriteHandle(index);
                return true;
            }
            case kVariableTable: {
                taken_.values += kValueTableSize;
                for (;;) {
                    uint32_t slot = 0;
                    if (!U32(slot)) return false;
                    if (slot == kEndMarker) return true;
                    if (slot >= static_cast<uint32_t>(kValueTableSize) || !Record()) return false;
                }
            }
            case kColor: return Skip(24);
            case kRoom: return Named(kRoomCount, [](int32_t i) { return Host().GetRoomIndexValue(i) != nullptr; });
            case kSound: {
                int32_t index = 0;
                if (!I32(index)) return false;
                StreamSoundHandle(index);
                return true;
            }
            case kPath: {
                uint8_t present = 0;
                if (!U8(present)) return false;
                if (present == 0) return true;
                int32_t n = 0;
                if (!Skip(8) || !Count(n, 24)) return false;
                return n <= 0 || Skip(static_cast<size_t>(n) * 24);
            }
            case kMotionGrid: {
                int32_t left = 0, top = 0, columns = 0, rows = 0, width = 0, height = 0;
                if (!I32(left) || !I32(top) || !I32(columns) || !I32(rows) || !I32(width) || !I32(height))
                    return false;
                if (columns < 0 || rows < 0) return false;
                const uint64_t cells = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
                return cells <= Remaining() && Skip(static_cast<size_t>(cells));
            }
            case kSurface: {
                int32_t flag = 0;
                if (!I32(flag)) return false;
                surface_ = true;
                return flag == 0 || Skip(8);  // its width and height
            }
            case kSurfaceSprite: return Skip(8);
            case kAlarmArray: {
                if (!Skip(4)) return false;
                for (;;) {
                    uint32_t number = 0;
                    if (!U32(number)) return false;
                    if (number == kEndMarker) return true;
                    if (number >= AlarmArray::kMaxAlarmNumber || !Skip(4)) return false;
                }
            }
            default: return false;
        }
    }

    // An instance's variables after its id and object index
    // (InstanceVariableTable::ReadContents on an empty table).
    bool Contents(int32_t objectIndex) {
        if (objectIndex < 0 || objectIndex >= kObjectCount || Host().GetObjectVariableTable(objectIndex) == nullptr)
            return false;
        Bind(objectIndex);
        for (;;) {
            uint32_t n = 0;
            if (!U32(n)) return false;
            if (n == kEndMarker) return true;
            if (n >= static_cast<uint32_t>(kInstanceVariableCount)) return false;
            const int slot = MirroredSlot(static_cast<int32_t>(n));
            if (slot >= 0) {
                if (!Mirrored(slot)) return false;
                continue;
            }
            if (!BoundTableHolds(static_cast<int32_t>(n))) {
                ++taken_.holders;
                ++taken_.values;
            }
            if (!Record()) return false;
        }
    }

    // What InitEmpty and BindObject take, and the look-ups BindObject makes.
    void Bind(int32_t objectIndex) {
        taken_.values += kBoundTableValues;
        taken_.holders += kBoundTableHolders;
        ObjectVariableTable* object = Host().GetObjectVariableTable(objectIndex);
        const ObjectRecord* record = Host().GetObjectRecord(object != nullptr ? object->ObjectIndex() : objectIndex);
        if (record == nullptr) return;
        if (record->spriteIndex >= 0 && record->spriteIndex < kDataSpriteCount)
            Host().GetSpriteHandle(record->spriteIndex);
        if (record->maskIndex >= 0 && record->maskIndex < kDataSpriteCount) Host().GetSpriteHandle(record->maskIndex);
    }

    // A mirrored variable's raw form (InstanceVariableTable::ReadBuiltin).
    bool Mirrored(int slot) {
        switch (MirroredStreamForm(slot)) {
            case MirroredForm::kReal: return Skip(8);
            case MirroredForm::kInt: return Skip(4);
            case MirroredForm::kSprite: {
                int32_t index = 0;
                if (!I32(index)) return false;
                if (index >= 0 && index < kDataSpriteCount) Host().GetSpriteHandle(index);
                return true;
            }
        }
        return false;
    }

    bool Globals() {
        for (;;) {
            uint32_t slot = 0;
            if (!U32(slot)) return false;
            if (slot == kEndMarker) return true;
            if (slot >= static_cast<uint32_t>(kValueTableSize) || !Value()) return false;
        }
    }

    bool Builtins() {
        for (int i = 0; i < 15; ++i)
            if (!Value()) return false;
        return true;
    }

    bool Instance() {
        int32_t fields[5];
        for (int32_t& f : fields)
            if (!I32(f)) return false;
        const int32_t objectIndex = fields[0];
        if (objectIndex < 0 || objectIndex >= kObjectCount || Tables().GetObjectRecord(objectIndex) == nullptr ||
            Host().GetObjectVariableTable(objectIndex) == nullptr)
            return false;
        int32_t id = 0;
        int32_t tableObject = 0;
        if (!I32(id) || !I32(tableObject) || id != fields[1] || tableObject != objectIndex) return false;
        taken_ = Taken{};
        surface_ = false;
        const uint8_t* begin = at_;
        if (!Contents(objectIndex) || !PoolsHold()) return false;
        if (surface_) withSurfaces_.push_back({begin, at_, id, objectIndex});
        return true;
    }

    bool Instances(size_t limit) {
        const uint8_t* start = at_;
        int32_t count = 0;
        if (start == stop_) {
            // The current room's count, its instances not written: the
            // tests of the count against the whole state.
            reached_ = I32(count) && count >= 0 && count <= kMaxInstances &&
                       static_cast<size_t>(count) * kMinInstanceBytes <= after_;
            return false;
        }
        if (!I32(count) || count < 0 || count > kMaxInstances) return false;
        if (static_cast<size_t>(count) * kMinInstanceBytes > Remaining()) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Instance()) return false;
        if (static_cast<size_t>(at_ - start) <= limit) return true;
        refusal_ = kRoomOutgrowsItsBlock;
        return false;
    }

    bool Rooms() {
        int32_t current = 0;
        if (!I32(current) || current < -1 || current >= kRoomCount) return false;
        int32_t last = -1;
        int states = 0;
        for (;;) {
            uint32_t index = 0;
            if (!U32(index)) return false;
            if (index == kEndMarker) return true;
            const int32_t room = static_cast<int32_t>(index);
            if (room < 0 || room >= kRoomCount || room <= last) return false;
            last = room;
            if (++states > kRoomStateBlockCount) return false;
            int32_t recordRoom = 0;
            uint8_t persistent = 0;
            uint8_t notYetLoaded = 0;
            int32_t viewBytes = 0;
            if (!I32(recordRoom) || !U8(persistent) || !U8(notYetLoaded) || !I32(viewBytes)) return false;
            if (recordRoom != room || persistent > 1 || notYetLoaded > 1) return false;
            if (viewBytes < 0 || static_cast<size_t>(viewBytes) > kRoomViewBufferSize ||
                static_cast<size_t>(viewBytes) > Remaining())
                return false;
            const uint8_t* viewEnd = at_ + viewBytes;
            for (int i = 0; i < 8; ++i)
                if (!Value()) return false;
            if (at_ != viewEnd || !Instances(kRoomInstanceBufferSize)) return false;
        }
    }

    bool Tail() {
        for (; at_ != end_; ++at_)
            if (*at_ != 0) return false;
        return true;
    }

    const uint8_t* start_;
    const uint8_t* at_;
    const uint8_t* end_;
    const uint8_t* stop_ = nullptr;  // RunToInstances: the current room's count
    size_t after_ = 0;
    bool reached_ = false;
    int depth_ = 0;
    Taken taken_;
    bool surface_ = false;
    std::vector<Piece> withSurfaces_;
    const char* refusal_ = nullptr;
};

// ------------------------------------------------------------------ count

thread_local uint64_t gTablesCounted = 0;

// The current room's live instances counted instead of written, in the
// order they are written, up to the one whose record takes the room's bytes
// past its block: what the save's write of them would take (the count and
// each instance's record, in bytes) and what the scan above would answer for
// each record so written, found from the values themselves. It walks the
// variables the table's writer walks (InstanceVariableTable::VisitWritten),
// follows each value as ScriptValue::Write would write it (cycles, missing
// payloads and all), and tests and counts it as the scan tests and counts
// the written record: the same look-ups of objects, sprites, rooms and
// sounds, the same depth, the pools' free counts against what the reading of
// each instance would take. Run answers true only when it is sure of both
// for every instance it counted; anything it does not follow exactly (a
// value of another class than ScriptValue where a record goes, a mirrored
// variable whose holder holds something else, a missing element, a record
// the scan would refuse) answers false, and the save goes the written way.
// The instances after the one that passes the block are left (Left): the
// room is refused for its block whatever they hold. The counted instances
// that hold a surface are noted: they are read back once the answer is
// known, as the check reads them back.
//
// What it finds of a table whose values it follows from the table alone
// (KeptCount: numbers, strings, object, sprite and room indices, colours,
// paths, the table's own alarms; each value held by its holder alone) is kept
// in the table when nothing still running has reached the table
// (vrt/Reach.h), and stands for the table's walk in a later count while the
// table has not been reached since and its alarms are the same: those values
// can change only through the table, the look-ups they make were made when
// they were counted (a second one answers the same and does nothing), and
// what reading them would take is tested against the pools as they are.
class InstanceCount {
public:
    // Gives up (false) once the instances counted so far, as many again for
    // the rest, would fill less than half the room's block: a room that fits
    // is written and checked as before, and the count of its first
    // instances is all it cost.
    bool Run(const std::vector<InstanceRecord*>& steps) {
        int32_t count = 0;
        for (InstanceRecord* r : steps) count += (r != nullptr && r->destroyed == 0) ? 1 : 0;
        if (count > kMaxInstances) return false;
        ReadFreeCounts();
        bytes_ = 4;
        int32_t done = 0;
        for (InstanceRecord* r : steps) {
            if (r == nullptr || r->destroyed != 0) continue;
            if (!Instance(r)) return false;
            ++done;
            if (bytes_ > kRoomInstanceBufferSize) break;
            if ((done & 63) == 0 && bytes_ / static_cast<size_t>(done) * static_cast<size_t>(count) <
                                        kRoomInstanceBufferSize / 2)
                return false;
        }
        left_ = count - done;
        return true;
    }
    // The instances after the one whose record took the bytes past the
    // room's block: neither counted nor tested (each writes 32 bytes or more).
    int32_t Left() const { return left_; }
    // The bytes of the room's instances as written: their count and records.
    size_t Bytes() const { return bytes_; }
    const std::vector<InstanceRecord*>& WithSurfaces() const { return withSurfaces_; }

    // The visits of InstanceVariableTable::VisitWritten: every held
    // variable's holder (and a mirrored one's value), then a variable's
    // number and what follows it. A value that another handle shares might
    // be written through that one, without the table: not kept.
    void Held(const ValueHandle& h) {
        if (h.count != nullptr && *h.count != 1) plain_ = false;
    }
    bool Mirrored(int32_t, int slot, ScriptValueInterface& m) {
        switch (MirroredStreamForm(slot)) {
            case MirroredForm::kReal: bytes_ += 12; return true;
            case MirroredForm::kInt: bytes_ += 8; return true;
            case MirroredForm::kSprite: {
                bytes_ += 8;
                LookUpSprite(static_cast<ScriptValue&>(m).ToInt());  // a mirrored value is a ScriptValue
                return true;
            }
        }
        return false;
    }
    bool Value(int32_t n, ScriptValueInterface& v) {
        // Read back as a raw form, or a reference that writes one: not followed.
        if (MirroredSlot(n) >= 0) return false;
        if (!BoundTableHolds(n)) {
            ++taken_.holders;
            ++taken_.values;
        }
        bytes_ += 4;
        return Record(v);
    }

private:
    // Instance::Write and the scan's Instance.
    bool Instance(InstanceRecord* r) {
        bytes_ += 5 * 4 + 2 * 4;
        const int32_t objectIndex = r->objectIndex;
        if (objectIndex < 0 || objectIndex >= kObjectCount || !HasRecord(objectIndex) || !HasTable(objectIndex))
            return false;
        InstanceVariableTable* table = r->table;
        const int32_t id = table != nullptr ? table->GetId() : r->instanceId;
        const int32_t tableObject = table != nullptr ? table->GetObjectIndex() : r->objectIndex;
        if (id != r->instanceId || tableObject != objectIndex) return false;
        taken_ = Taken{};
        surface_ = false;
        if (table != nullptr && CountedBefore(*table)) return PoolsHold();
        const size_t before = bytes_;
        plain_ = true;
        counting_ = table;
        if (table != nullptr) ++gTablesCounted;
        if (!Contents(objectIndex, table) || !PoolsHold()) return false;
        if (surface_) withSurfaces_.push_back(r);
        else if (table != nullptr && plain_) Keep(*table, bytes_ - before);
        return true;
    }

    // The kept count of a table not reached since it was counted.
    bool CountedBefore(InstanceVariableTable& table) {
        const KeptCount& kept = table.Kept();
        if (kept.stamp == 0 || kept.stamp != table.Reached()) return false;
        const AlarmArray* alarms = table.GetAlarms();
        if ((alarms != nullptr ? alarms->Made() : 0) != kept.alarmsMade) return false;
        bytes_ += kept.bytes;
        taken_ = Taken{kept.values, kept.holders, 0};
        return true;
    }
    // Kept when nothing still running has reached the table (no reference
    // to its values can be written after this save); its values are its own
    // (plain_, Held).
    void Keep(InstanceVariableTable& table, size_t bytes) {
        const AlarmArray* alarms = table.GetAlarms();
        const uint32_t made = alarms != nullptr ? alarms->Made() : 0;
        if (table.Reached() == 0 || table.Reached() >= ReachBarrier() || bytes > kRoomInstanceBufferSize ||
            taken_.values > UINT16_MAX || taken_.holders > UINT16_MAX || taken_.tables != 0 || made > UINT16_MAX)
            return;
        table.Kept() = KeptCount{table.Reached(), static_cast<uint32_t>(bytes), static_cast<uint16_t>(taken_.values),
                                 static_cast<uint16_t>(taken_.holders), static_cast<uint16_t>(made)};
    }

    // A table's variables and end marker (the scan's Contents), its id and
    // object index counted by the caller; a missing table writes the marker
    // alone.
    bool Contents(int32_t objectIndex, InstanceVariableTable* table) {
        if (objectIndex < 0 || objectIndex >= kObjectCount || !HasTable(objectIndex)) return false;
        Bind(objectIndex);
        bool ok = true;
        if (table != nullptr) {
            stack_.push_back(table);
            ok = table->VisitWritten(*this);
            stack_.pop_back();
        }
        bytes_ += 4;
        return ok;
    }

    // The scan's Bind (its look-ups made once an object for the count: a
    // second look-up of the same index answers the same and does nothing).
    void Bind(int32_t objectIndex) {
        taken_.values += kBoundTableValues;
        taken_.holders += kBoundTableHolders;
        if (bound_[objectIndex]) return;
        bound_[objectIndex] = true;
        ObjectVariableTable* object = HasTable(objectIndex) ? Host().GetObjectVariableTable(objectIndex) : nullptr;
        const ObjectRecord* record = Host().GetObjectRecord(object != nullptr ? object->ObjectIndex() : objectIndex);
        if (record == nullptr) return;
        LookUpSprite(record->spriteIndex);
        LookUpSprite(record->maskIndex);
    }

    // The look-ups of the scan, each index's first one made (the host's
    // answer is the same every time; a first look-up may make what it
    // answers, such as an object's table, whose values come from the pools:
    // their free counts are read again after it).
    bool HasTable(int32_t objectIndex) {
        int8_t& known = tables_[objectIndex];
        if (known == 0) {
            known = Host().GetObjectVariableTable(objectIndex) != nullptr ? 1 : -1;
            ReadFreeCounts();
        }
        return known > 0;
    }
    bool HasRecord(int32_t objectIndex) {
        int8_t& known = records_[objectIndex];
        if (known == 0) known = Tables().GetObjectRecord(objectIndex) != nullptr ? 1 : -1;
        return known > 0;
    }
    void LookUpSprite(int32_t index) {
        if (index < 0 || index >= kDataSpriteCount || sprites_[index]) return;
        sprites_[index] = true;
        Host().GetSpriteHandle(index);
    }

    // The pools' free counts: the count takes nothing from them.
    void ReadFreeCounts() {
        freeCounts_ = CountPool().FreeCount();
        freeValues_ = ValueObjectPool().FreeCount();
        freeHolders_ = HolderPool().FreeCount();
        freeTables_ = InstanceTablePool().FreeCount();
    }
    // PoolsHoldWhatItTakes against them.
    bool PoolsHold() const {
        const uint64_t need = taken_.values + 1 + kPoolReserve;
        return freeCounts_ >= need && freeValues_ >= need && freeHolders_ >= taken_.holders &&
               freeTables_ >= taken_.tables;
    }

    bool Written(const void* container) const {
        return std::find(stack_.begin(), stack_.end(), container) != stack_.end();
    }

    // A value's record (ScriptValue::Write; the scan's Record).
    bool Record(ScriptValueInterface& v) {
        if (&typeid(v) != &typeid(ScriptValue)) return false;
        auto& value = static_cast<ScriptValue&>(v);
        if (depth_ >= ByteStream::kMaxDepth) return false;
        const int32_t type = value.GetType();
        switch (type) {
            // Records of a number alone, as Body gives them.
            case kUndefined: case kExternal: case kAlarmRef: bytes_ += 4; return true;
            case kInteger: bytes_ += 8; return true;
            case kReal: bytes_ += 12; return true;
            case kInstance: case kArray: case kList: case kVariableTable: {
                // An instance being written already goes as its id, a
                // container inside itself as undefined.
                plain_ = false;
                void* payload = value.RawPointer();
                if (payload != nullptr && Written(payload)) {
                    bytes_ += type == kInstance ? 8 : 4;
                    return true;
                }
                break;
            }
            default:
                if (type < 0 || type > kMaxValueType) return false;
                break;
        }
        bytes_ += 4;
        ++depth_;
        const bool ok = Body(value);
        --depth_;
        return ok;
    }

    // A handle's value as an element: the writer writes nothing for a
    // missing one, where the scan reads a record.
    bool Element(const ValueHandle& h) { return h.value != nullptr && Record(*h.value); }

    static int32_t IndexOr(const IndexHandle* handle) { return handle != nullptr ? handle->Get() : -1; }

    bool Body(ScriptValue& value) {
        void* p = value.RawPointer();
        switch (value.GetType()) {
            case kUndefined: case kExternal: case kAlarmRef: return true;
            case kInteger: case kFile: case kFont: bytes_ += 4; return true;
            case kReal: bytes_ += 8; return true;
            case kString: {
                const auto* s = static_cast<const ScriptString*>(p);
                if (s == nullptr) return false;
                bytes_ += 4;
                if (!s->empty()) bytes_ += (s->size() + 1) * 4;
                return true;
            }
            case kArray: {
                const ValueArray* array = value.ArrayPayload();
                if (array == nullptr) return false;
                stack_.push_back(array);
                bytes_ += 4;
                taken_.values += array->elements.size();
                bool ok = true;
                for (const ValueHandle& h : array->elements)
                    if (!(ok = Element(h))) break;
                stack_.pop_back();
                return ok;
            }
            case kList: {
                ValueList* list = static_cast<ValueList*>(p);
                if (list == nullptr) return false;
                // The scan reads as many records as the written size says.
                const int32_t size = ValueList::Size(list);
                stack_.push_back(list);
                bytes_ += 4;
                if (size > 0) taken_.values += static_cast<uint64_t>(size);
                int32_t nodes = 0;
                bool ok = true;
                for (ValueListNode* n = list->head.next; ok && n != &list->head; n = n->next, ++nodes)
                    ok = Element(n->handle);
                stack_.pop_back();
                return ok && nodes == size;
            }
            case kInstance: {
                auto* table = static_cast<InstanceVariableTable*>(p);
                bytes_ += 8;
                if (table == nullptr) {
                    bytes_ += 4;
                    return true;
                }
                const int32_t objectIndex = table->GetObjectIndex();
                if (objectIndex == -1) {
                    // Read back as a record without a table: the end marker
                    // must follow at once.
                    struct None {
                        bool Mirrored(int32_t, int, ScriptValueInterface&) { return false; }
                        bool Value(int32_t, ScriptValueInterface&) { return false; }
                    } none;
                    bytes_ += 4;
                    return table->VisitWritten(none);
                }
                ++taken_.tables;
                return Contents(objectIndex, table);
            }
            case kObject: {
                bytes_ += 4;
                const int32_t index = value.ToInt();
                return index == -1 || (index >= 0 && index < kObjectCount && HasTable(index));
            }
            case kSprite: {
                bytes_ += 4;
                LookUpSprite(value.ToInt());
                return true;
            }
            case kVariableTable: {
                auto* table = static_cast<ValueTable*>(p);
                if (table == nullptr) return false;
                stack_.push_back(table);
                taken_.values += kValueTableSize;
                bool ok = true;
                for (int32_t i = 0; ok && i < kValueTableSize; ++i) {
                    const ValueHandle& h = table->handles[i];
                    if (h.value == nullptr || h.value->GetType() == kUndefined) continue;
                    bytes_ += 4;
                    ok = Record(*h.value);
                }
                bytes_ += 4;
                stack_.pop_back();
                return ok;
            }
            case kColor: bytes_ += 24; return true;
            case kRoom: {
                bytes_ += 4;
                const int32_t index = IndexOr(static_cast<RoomHandle*>(p));
                return index == -1 || (index >= 0 && index < kRoomCount && Host().GetRoomIndexValue(index) != nullptr);
            }
            case kSound: {
                plain_ = false;
                bytes_ += 4;
                StreamSoundHandle(IndexOr(static_cast<SoundHandle*>(p)));
                return true;
            }
            case kPath: {
                const auto* path = static_cast<const PathValue*>(p);
                bytes_ += 1;
                if (path != nullptr) bytes_ += 8 + 4 + path->points.size() * 24;
                return true;
            }
            case kMotionGrid: {
                plain_ = false;
                static const MotionGrid empty;
                const MotionGrid* grid = p != nullptr ? static_cast<const MotionGrid*>(p) : &empty;
                if (grid->columns < 0 || grid->rows < 0) return false;
                bytes_ += 6 * 4 + static_cast<size_t>(grid->columns) * static_cast<size_t>(grid->rows);
                return true;
            }
            case kSurface: {
                const auto* h = static_cast<const SurfaceHandle*>(p);
                int width = 0;
                int height = 0;
                surface_ = true;
                bytes_ += 4;
                if (h != nullptr && h->Get() != -1 && Host().GetSurfaceSize(h->Get(), width, height)) bytes_ += 8;
                return true;
            }
            case kSurfaceSprite: bytes_ += 8; return true;
            case kAlarmArray: {
                const auto* alarms = static_cast<const AlarmArray*>(p);
                if (counting_ == nullptr || alarms != counting_->GetAlarms()) plain_ = false;
                bytes_ += 8;
                if (alarms == nullptr) return true;
                for (size_t i = 0; i < alarms->Length(); ++i) {
                    const AlarmCounter* c = alarms->Find(static_cast<uint32_t>(i));
                    if (c == nullptr) continue;
                    if (static_cast<uint32_t>(c->Number()) >= AlarmArray::kMaxAlarmNumber) return false;
                    bytes_ += 8;
                }
                return true;
            }
            default: return false;
        }
    }

    size_t bytes_ = 0;
    int32_t left_ = 0;
    int depth_ = 0;
    Taken taken_;
    bool surface_ = false;
    bool plain_ = true;                          // the instance's values kept as counted (KeptCount)
    InstanceVariableTable* counting_ = nullptr;  // the table of the instance counted
    std::vector<const void*> stack_;
    std::vector<InstanceRecord*> withSurfaces_;
    uint64_t freeCounts_ = 0;
    uint64_t freeValues_ = 0;
    uint64_t freeHolders_ = 0;
    uint64_t freeTables_ = 0;
    int8_t tables_[kObjectCount] = {};   // 0 not looked up, 1 a table, -1 none
    int8_t records_[kObjectCount] = {};
    bool bound_[kObjectCount] = {};
    bool sprites_[kDataSpriteCount] = {};
};

// ----------------------------------------------------------------- checker

class Checker {
public:
    Checker(const uint8_t* data, size_t size) : stream_(data, size) {}

    bool Run(std::string* reason) {
        const bool ok = Globals() && Builtins() && Rooms() && Tail();
        if (!ok && reason != nullptr) *reason = why_ != nullptr ? why_ : (stream_.FailureReason() != nullptr
                                                                             ? stream_.FailureReason()
                                                                             : "malformed");
        return ok;
    }

private:
    bool Fail(const char* why) {
        if (why_ == nullptr) why_ = why;
        return false;
    }

    bool Value() {
        ScopedHandle v(NewEmptyValue(kUndefined));
        return ReadHandleValue(v.get(), stream_) && !stream_.Failed();
    }

    bool Globals() {
        for (;;) {
            uint32_t slot = 0;
            if (!stream_.ReadU32(slot)) return Fail("globals end early");
            if (slot == kEndMarker) return true;
            if (slot >= static_cast<uint32_t>(kValueTableSize)) return Fail("global slot outside 0-784");
            if (!Value()) return Fail("a global value is malformed");
        }
    }

    bool Builtins() {
        for (int i = 0; i < 15; ++i)
            if (!Value()) return Fail("a room global is malformed");
        return true;
    }

    bool Instance() {
        int32_t fields[5];
        for (int32_t& f : fields)
            if (!stream_.ReadI32(f)) return Fail("an instance ends early");
        const int32_t objectIndex = fields[0];
        if (objectIndex < 0 || objectIndex >= kObjectCount || Tables().GetObjectRecord(objectIndex) == nullptr ||
            Host().GetObjectVariableTable(objectIndex) == nullptr)
            return Fail("an instance names no object");
        int32_t id = 0;
        int32_t tableObject = 0;
        if (!stream_.ReadI32(id) || !stream_.ReadI32(tableObject)) return Fail("an instance ends early");
        if (id != fields[1] || tableObject != objectIndex) return Fail("an instance's table is not its own");
        // A scratch table outside the pools, one for the whole check: checking
        // takes no instance away. What an instance's values took from the
        // pools goes back once it is read, as when each had a table of its own.
        if (scratch_ == nullptr) scratch_ = std::make_unique<InstanceVariableTable>();
        scratch_->InitEmpty();
        const bool ok = scratch_->ReadContents(stream_, id, objectIndex);
        scratch_->Teardown();
        return ok ? true : Fail("an instance's variables are malformed");
    }

    bool Instances(size_t limit) {
        const size_t start = stream_.GetPosition();
        int32_t count = 0;
        if (!stream_.ReadI32(count)) return Fail("an instance count is missing");
        if (count < 0 || count > kMaxInstances) return Fail("an instance count is out of range");
        if (static_cast<size_t>(count) * kMinInstanceBytes > stream_.Remaining())
            return Fail("more instances than bytes");
        for (int32_t i = 0; i < count; ++i)
            if (!Instance()) return false;
        if (stream_.GetPosition() - start > limit) return Fail(kRoomOutgrowsItsBlock);
        return true;
    }

    bool Rooms() {
        int32_t current = 0;
        if (!stream_.ReadI32(current)) return Fail("rooms end early");
        if (current < -1 || current >= kRoomCount) return Fail("the current room is out of range");
        int32_t last = -1;
        int states = 0;
        for (;;) {
            uint32_t index = 0;
            if (!stream_.ReadU32(index)) return Fail("rooms end early");
            if (index == kEndMarker) return true;
            const int32_t room = static_cast<int32_t>(index);
            if (room < 0 || room >= kRoomCount || room <= last) return Fail("room records out of order");
            last = room;
            if (++states > kRoomStateBlockCount) return Fail("more than ten room states");
            int32_t recordRoom = 0;
            uint8_t persistent = 0;
            uint8_t notYetLoaded = 0;
            int32_t viewBytes = 0;
            if (!stream_.ReadI32(recordRoom) || !stream_.ReadU8(persistent) || !stream_.ReadU8(notYetLoaded) ||
                !stream_.ReadI32(viewBytes))
                return Fail("a room record ends early");
            if (recordRoom != room) return Fail("a room record names another room");
            if (persistent > 1 || notYetLoaded > 1) return Fail("a room flag is not 0 or 1");
            if (viewBytes < 0 || static_cast<size_t>(viewBytes) > kRoomViewBufferSize ||
                static_cast<size_t>(viewBytes) > stream_.Remaining())
                return Fail("a view block is too large");
            const size_t viewEnd = stream_.GetPosition() + static_cast<size_t>(viewBytes);
            for (int i = 0; i < 8; ++i)
                if (!Value()) return Fail("a view block is malformed");
            if (stream_.GetPosition() != viewEnd) return Fail("a view block's length is wrong");
            if (!Instances(kRoomInstanceBufferSize)) return false;
        }
    }

    // "tempsave.sav" is its whole slot: after the end only zero bytes.
    bool Tail() {
        uint8_t b = 0;
        while (stream_.Remaining() > 0) {
            if (!stream_.ReadU8(b)) return Fail("unreadable tail");
            if (b != 0) return Fail("bytes after the end");
        }
        return true;
    }

    ByteStream stream_;
    const char* why_ = nullptr;
    std::unique_ptr<InstanceVariableTable> scratch_;
};

}  // namespace

uint64_t InstanceTablesCounted() { return gTablesCounted; }

bool ScanGameState(const uint8_t* data, size_t size, std::string* reason) {
    StateScan scan(data, size);
    if (scan.Run()) return true;
    if (reason != nullptr) *reason = scan.Refusal() != nullptr ? scan.Refusal() : "";
    return false;
}

bool ReadGameStateBack(const uint8_t* data, size_t size, std::string* reason) {
    return Checker(data, size).Run(reason);
}

bool CheckGameState(const uint8_t* data, size_t size, std::string* reason) {
    std::string refusal;
    if (ScanGameState(data, size, &refusal)) return true;
    if (refusal.empty()) return ReadGameStateBack(data, size, reason);
    if (reason != nullptr) *reason = refusal;
    return false;
}

// -------------------------------------------------------------- instances

namespace Instance {

void Write(InstanceRecord* record, ByteStream& stream) {
    stream.WriteI32(record->objectIndex);
    stream.WriteI32(record->instanceId);
    stream.WriteI32(record->roomIndex);
    stream.WriteI32(record->reserved[2]);
    stream.WriteI32(record->reserved[1]);
    if (record->table != nullptr) {
        record->table->Write(stream);
    } else {
        stream.WriteI32(record->instanceId);
        stream.WriteI32(record->objectIndex);
        stream.WriteU32(kEndMarker);
    }
}

InstanceRecord* Read(ByteStream& stream) {
    int32_t fields[5];
    for (int32_t& f : fields)
        if (!stream.ReadI32(f)) return nullptr;
    int32_t id = 0;
    int32_t objectIndex = 0;
    if (!stream.ReadI32(id) || !stream.ReadI32(objectIndex)) return nullptr;
    void* block = InstanceRecordPool().Take();
    if (block == nullptr) {
        RuntimeLog(kLogWarning, "Instance::Read - all %d instance records are in use\n", kMaxInstances);
        return nullptr;
    }
    InstanceVariableTable* table = InstanceVariableTable::TakeFromPool();
    if (table == nullptr) {
        InstanceRecordPool().GiveBack(block);
        return nullptr;
    }
    table->InitEmpty();
    if (!table->ReadContents(stream, id, objectIndex)) {
        InstanceVariableTable::GiveBackToPool(table);
        InstanceRecordPool().GiveBack(block);
        return nullptr;
    }
    auto* record = static_cast<InstanceRecord*>(block);
    Reset(record);
    record->objectIndex = fields[0];
    record->instanceId = fields[1];
    record->roomIndex = fields[2];
    record->reserved[2] = fields[3];
    record->reserved[1] = fields[4];
    const ObjectRecord* object = Tables().GetObjectRecord(fields[0]);
    record->parentIndex = object != nullptr ? object->parentIndex : -1;
    record->table = table;
    table->BindRecord(record);
    return record;
}

}  // namespace Instance

// ------------------------------------------------------------- room states

bool RoomState::Write(ByteStream& stream, bool current, size_t* countAt) {
    stream.WriteI32(room_);
    stream.WriteU8(persistent ? 1 : 0);
    stream.WriteU8(notYetLoaded ? 1 : 0);
    const size_t lengthAt = stream.GetPosition();
    stream.WriteI32(0);
    const size_t viewStart = stream.GetPosition();
    if (current) {
        BuiltinGlobals& g = Builtins();
        ValueHandle* order[8] = {&g.view_angle, &g.view_hport, &g.view_hview, &g.view_wport,
                                 &g.view_xport, &g.view_xview, &g.view_yport, &g.view_yview};
        for (ValueHandle* v : order) WriteHandleValue(*v, stream);
    } else if (views_.size > 0) {
        stream.Write(views_.data, views_.size);
    }
    const int32_t viewBytes = static_cast<int32_t>(stream.GetPosition() - viewStart);
    stream.WriteAt(lengthAt, &viewBytes, 4);
    if (current) {
        ObjectManager* objects = Objects();
        int32_t count = 0;
        if (objects != nullptr)
            for (InstanceRecord* r : objects->StepList()) count += (r != nullptr && r->destroyed == 0) ? 1 : 0;
        if (countAt != nullptr) {
            // Their count alone: the save counted them instead.
            *countAt = stream.GetPosition();
            stream.WriteI32(count);
            return !stream.Failed();
        }
        stream.WriteI32(count);
        if (objects != nullptr)
            for (InstanceRecord* r : objects->StepList())
                if (r != nullptr && r->destroyed == 0) Instance::Write(r, stream);
    } else if (instances_.size > 0) {
        stream.Write(instances_.data, instances_.size);
    } else {
        stream.WriteI32(0);
    }
    return !stream.Failed();
}

bool RoomState::Read(ByteStream& stream) {
    int32_t room = 0;
    uint8_t p = 0;
    uint8_t n = 0;
    int32_t viewBytes = 0;
    if (!stream.ReadI32(room) || !stream.ReadU8(p) || !stream.ReadU8(n) || !stream.ReadI32(viewBytes)) return false;
    room_ = room;
    persistent = p != 0;
    notYetLoaded = n != 0;
    if (viewBytes < 0 || static_cast<size_t>(viewBytes) > views_.capacity || views_.data == nullptr) return false;
    if (!stream.Read(views_.data, static_cast<size_t>(viewBytes))) return false;
    views_.size = static_cast<size_t>(viewBytes);
    int32_t count = 0;
    if (!stream.ReadI32(count) || count < 0 || count > kMaxInstances) return false;
    for (int32_t i = 0; i < count; ++i) {
        InstanceRecord* r = Instance::Read(stream);
        if (r == nullptr) return false;
        parked_.push_back(r);
    }
    return StoreParkedInstances();
}

void RoomManager::WriteRoomStates(ByteStream& stream, size_t* currentCountAt) {
    stream.WriteI32(CurrentRoomIndex());
    for (int32_t room = 0; room < kRoomCount; ++room) {
        RoomState* state = slots_[static_cast<size_t>(room)];
        if (state == nullptr && current_ != nullptr && current_->Room() == room) state = current_;
        if (state == nullptr) continue;
        stream.WriteI32(room);
        state->Write(stream, state == current_, state == current_ ? currentCountAt : nullptr);
    }
    stream.WriteU32(kEndMarker);
}

void RoomManager::LoadRoomStates(ByteStream& stream) {
    Input().StopRumble();
    ObjectManager* objects = Objects();
    for (int32_t room = 0; room < kRoomCount; ++room) {
        RoomState* state = slots_[static_cast<size_t>(room)];
        if (state == nullptr || state == current_) continue;
        if (objects != nullptr) objects->ReleaseRoomInstances(room);
        ReleaseRoomState(state);
    }
    if (current_ != nullptr) {
        FlushPendingDestroys();
        if (objects != nullptr) objects->ReleaseRoomInstances(current_->Room());
        RoomState* current = current_;
        current_ = nullptr;
        ReleaseRoomState(current);
    }
    int32_t savedCurrent = -1;
    stream.ReadI32(savedCurrent);
    RoomState* remembered = nullptr;
    for (;;) {
        uint32_t index = 0;
        if (!stream.ReadU32(index) || index == kEndMarker) break;
        const int32_t room = static_cast<int32_t>(index);
        const int b = TakeBlock(room);
        if (b < 0) break;  // the checker allows at most ten
        auto* state = new RoomState(room, blocks_.get() + static_cast<size_t>(b) * kRoomStateBlockSize);
        if (!state->Read(stream)) {
            RuntimeLog(kLogWarning, "Room %i of the game state cannot be restored\n", room);
            ReleaseRoomState(state);
            break;
        }
        const bool isCurrent = room == savedCurrent;
        if (state->persistent) slots_[static_cast<size_t>(room)] = state;
        if (isCurrent) {
            state->LoadParkedInstances();
            remembered = state;
        } else if (!state->persistent) {
            ReleaseRoomState(state);
        }
    }
    if (remembered != nullptr) {
        const bool persistent = remembered->persistent;
        const bool notYetLoaded = remembered->notYetLoaded;
        remembered->persistent = true;
        remembered->notYetLoaded = false;
        SetRoom(remembered);
        remembered->persistent = persistent;
        remembered->notYetLoaded = notYetLoaded;
    }
}

// ------------------------------------------------------------- save, load

namespace {

// Sections 1 to 4; with `currentCountAt`, the current room's instances left
// out but for their count, whose position it receives.
void WriteState(ByteStream& stream, size_t* currentCountAt) {
    Globals().Write(stream);
    ValueHandle* const* order = SavedBuiltins();
    for (int i = 0; i < 15; ++i) WriteHandleValue(*order[i], stream);
    if (RoomManager* rooms = Rooms()) {
        rooms->WriteRoomStates(stream, currentCountAt);
    } else {
        stream.WriteI32(-1);
        stream.WriteU32(kEndMarker);
    }
}

// The refusal of a save whose room's instances exceed its block, as the
// check of the written state logs it.
void LogRefusedForTheBlock(const std::string& file) {
    RuntimeLog(kLogWarning, "SaveGameState - the game state could not be loaded again (%s); \"%s\" is kept as it was\n",
               kRoomOutgrowsItsBlock, file.c_str());
}

// A save whose current room's instances write more than the room's block
// holds at their least, refused before anything is counted or written: each
// instance writes its five fields and the least its table writes
// (InstanceVariableTable::LeastWrittenBytes: the mirrored variables' raw
// forms where all of them are the table's own), whatever its other values
// hold. The room's instances exceed its block and the state could not be
// loaded again; the refusal is logged as the check of the written state logs
// that reason, and true is answered. Else false, nothing logged.
//
// The state is neither written nor checked: were it refused by the check for
// another reason first (a value nested deeper than the reader goes, the pools
// near their end, the whole state past 2 MiB), that reason is not logged but
// this one, true of the state all the same; the look-ups of the check are not
// made, and a surface the state holds is not made and let go by the check
// (which moves the slot of the next surface the game makes). No file changes.
bool RefusedAtTheLeast(const std::string& file) {
    ObjectManager* objects = Objects();
    if (Rooms() == nullptr || objects == nullptr) return false;
    size_t least = 4;  // the count
    for (InstanceRecord* r : objects->StepList()) {
        if (r == nullptr || r->destroyed != 0) continue;
        least += r->table != nullptr ? 5 * 4 + r->table->LeastWrittenBytes() : kMinInstanceBytes;
        if (least > kRoomInstanceBufferSize) {
            LogRefusedForTheBlock(file);
            return true;
        }
    }
    return false;
}

// A save whose current room's instances outgrow the room's block, refused
// without writing them. The instances are counted (InstanceCount) up to the
// one that takes them past the block; when the count is sure of each one it
// counted, the rest of the state is written with their count alone and
// scanned up to it. When that scan accepts every byte before them and the
// whole state (the instances left at their least, 32 bytes each) would fit
// its 2 MiB, the room's instances exceed its block and the state could not be
// loaded again: the pieces that hold a surface are read back in the order
// the check reads them back (the scanned ones, then the counted instances,
// each written alone for it), the refusal is logged as the check logs it,
// and the answer is true. Else false, nothing logged: the state is to be
// written and checked. `written` takes the bytes written into the buffer.
//
// Where the room's instances were all counted, the answer, the log, the
// surfaces and the look-ups are those of the check of the written state.
// The instances after the one that passes the block are not looked at: were
// one of them refused by the check for a reason of its own (values nested
// deeper than the reader goes, the pools near their end), the check of the
// written state would have logged that reason where this logs the room's
// block, and were the whole state past 2 MiB with them, the written state
// would have logged that it does not fit; a surface one of them holds is not
// made and let go, which the check of the written state did (moving the slot
// of the next surface the game makes). Either reason is true of the state and
// the save is refused all the same; no file changes.
bool RefusedUnwritten(ByteBuffer& buffer, const std::string& file, size_t& written) {
    ObjectManager* objects = Objects();
    if (Rooms() == nullptr || objects == nullptr) return false;
    // The pools' free counts, which the scan of the written state would read
    // after the look-ups of the bytes before the room's instances: were a
    // look-up of the count or of that scan to take blocks (a first look-up
    // of an object makes its table), the count would have run on other
    // counts than the scan, and the state is written.
    const uint32_t free[4] = {CountPool().FreeCount(), ValueObjectPool().FreeCount(), HolderPool().FreeCount(),
                              InstanceTablePool().FreeCount()};
    auto freeAsBefore = [&free] {
        return CountPool().FreeCount() == free[0] && ValueObjectPool().FreeCount() == free[1] &&
               HolderPool().FreeCount() == free[2] && InstanceTablePool().FreeCount() == free[3];
    };
    auto count = std::make_unique<InstanceCount>();
    if (!count->Run(objects->StepList()) || count->Bytes() <= kRoomInstanceBufferSize) return false;
    ByteStream stream(buffer);
    size_t countAt = SIZE_MAX;
    WriteState(stream, &countAt);
    written = std::max(written, stream.GetPosition());
    if (stream.Failed() || countAt == SIZE_MAX) return false;
    // The whole state's size, or the least it can be when instances are left.
    const size_t total = stream.GetPosition() - 4 + count->Bytes() + static_cast<size_t>(count->Left()) * kMinInstanceBytes;
    if (total > kGameStateCapacity) return false;
    StateScan scan(buffer.Data(), countAt + 4);
    if (!freeAsBefore() || !scan.RunToInstances(countAt, total - countAt - 4, freeAsBefore)) return false;
    for (InstanceRecord* r : count->WithSurfaces()) {
        ByteBuffer alone;
        ByteStream out(alone);
        Instance::Write(r, out);
        const uint8_t* data = alone.Data();
        ReadBack(Piece{data + 7 * 4, data + out.GetPosition(), r->instanceId, r->objectIndex});
    }
    LogRefusedForTheBlock(file);
    return true;
}

// The buffer the saves of a thread write into (in the program, the main
// thread's): made at its whole 2 MiB at the first save and never
// reallocated, so a save stores its numbers in place and never grows it.
struct SaveBuffer {
    ByteBuffer bytes;
    size_t written = 0;  // bytes written since it was last zeroed
};

SaveBuffer& ThreadSaveBuffer() {
    thread_local SaveBuffer buffer;
    return buffer;
}

// The save buffer, all zero: what the saves before wrote is zeroed again
// (the rest never was written), which is the whole buffer zeroed at the cost
// of the bytes last used.
ByteBuffer& ZeroedSaveBuffer(size_t*& written) {
    SaveBuffer& buffer = ThreadSaveBuffer();
    if (buffer.bytes.Size() != kGameStateCapacity) {
        buffer.bytes.Bytes().assign(kGameStateCapacity, 0);
    } else if (buffer.written != 0) {
        std::memset(buffer.bytes.Bytes().data(), 0, std::min(buffer.written, kGameStateCapacity));
    }
    buffer.written = 0;
    buffer.bytes.SetLimit(kGameStateCapacity);
    written = &buffer.written;
    return buffer.bytes;
}

}  // namespace

const ByteBuffer& GameStateSaveBuffer() { return ThreadSaveBuffer().bytes; }

bool SaveGameState(const std::u32string& name) {
    std::u32string trimmed = name;
    if (!trimmed.empty() && trimmed[0] == U'\\') trimmed.erase(0, 1);
    const std::string file = Narrow(trimmed);
    // One zeroed 2 MiB buffer, kept from one save to the next (the written
    // part is the stream's position).
    size_t* written = nullptr;
    ByteBuffer& buffer = ZeroedSaveBuffer(written);
    if (RefusedAtTheLeast(file) || RefusedUnwritten(buffer, file, *written)) return false;
    ByteStream stream(buffer);
    WriteState(stream, nullptr);
    *written = std::max(*written, stream.GetPosition());
    if (stream.Failed()) {
        // The store file would be emptied before a write that cannot fit:
        // the older state stays instead.
        RuntimeLog(kLogWarning, "SaveGameState - the game state does not fit %zu bytes; \"%s\" is kept as it was\n",
                   kGameStateCapacity, file.c_str());
        return false;
    }
    // What cannot be loaded again is not saved: a room whose instances or
    // views outgrow its block would be refused by the loader.
    std::string reason;
    if (!CheckGameState(buffer.Data(), stream.GetPosition(), &reason)) {
        RuntimeLog(kLogWarning,
                   "SaveGameState - the game state could not be loaded again (%s); \"%s\" is kept as it was\n",
                   reason.c_str(), file.c_str());
        return false;
    }
    if (!FileStore().WriteFile(file, buffer.Data(), stream.GetPosition())) {
        RuntimeLog(kLogWarning, "SaveGameState - \"%s\" could not be written\n", file.c_str());
        return false;
    }
    return true;
}

bool LoadGameState() {
    BuiltinGlobals& g = Builtins();
    if (g.load_request.value == nullptr || g.load_request.value->GetType() != kString) return false;
    const std::string file = Narrow(*g.load_request.value->GetString());
    ReleaseHandle(g.load_request);
    MakeEmptyValue(g.load_request, kUndefined);  // the request is consumed whatever follows
    // The game-state slot is read where the store keeps it; any other file is
    // read into a buffer first.
    std::vector<uint8_t> bytes;
    const uint8_t* data = nullptr;
    size_t size = 0;
    const bool found = file == kTempSaveName ? FileStore().ViewFile(file, data, size)
                                             : FileStore().ReadFile(file, bytes);
    if (!found) return false;  // consumed; nothing changes and nothing is logged
    if (file != kTempSaveName) {
        data = bytes.data();
        size = bytes.size();
    }
    std::string reason;
    if (!CheckGameState(data, size, &reason)) {
        RuntimeLog(kLogWarning, "LoadGameState - \"%s\" is damaged (%s); nothing was loaded\n", file.c_str(),
                   reason.c_str());
        return false;
    }
    ByteStream stream(data, size);
    Globals().Read(stream);
    ValueHandle* const* order = SavedBuiltins();
    for (int i = 0; i < 15; ++i) {
        ValueHandle fresh = NewEmptyValue(kUndefined);
        ReadHandleValue(fresh, stream);
        ReleaseHandle(*order[i]);
        *order[i] = fresh;
    }
    if (RoomManager* rooms = Rooms()) rooms->LoadRoomStates(stream);
    return true;
}

}  // namespace vrt
