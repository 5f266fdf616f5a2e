// The value stream: one record per value, an i32 type code and a body.
#include <algorithm>

#include "vrt/ByteStream.h"
#include "vrt/Color.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"
#include "vrt/PathGrid.h"
#include "vrt/Value.h"
#include "vrt/ValueList.h"

namespace vrt {

namespace {

// Pushes a container on the stream's writing stack; false when it is already
// being written (a cycle), in which case the caller writes it as undefined.
class WritingScope {
public:
    // The search covers the whole stack and goes by address, so a cycle over several levels is
    // found too, such as a list in an array in that same list.
    WritingScope(ByteStream& stream, const void* container) : stream_(stream) {
        std::vector<const void*>& stack = stream.WritingStack();
        entered_ = std::find(stack.begin(), stack.end(), container) == stack.end();
        if (entered_) stack.push_back(container);
    }
    ~WritingScope() {
        if (entered_) stream_.WritingStack().pop_back();
    }
    bool Entered() const { return entered_; }

private:
    ByteStream& stream_;
    bool entered_;
};

// Ties EnterNested to LeaveNested for the length of one Read call, whichever way it returns. A
// refused entry is not undone.
class NestingScope {
public:
    explicit NestingScope(ByteStream& stream) : stream_(stream), ok_(stream.EnterNested()) {}
    ~NestingScope() {
        if (ok_) stream_.LeaveNested();
    }
    bool Ok() const { return ok_; }

private:
    ByteStream& stream_;
    bool ok_;
};

// Checks a count against the bytes left before anything is built from it. bytesPerItem is the
// least an item can take: 1000 items at 4 bytes need 4000 bytes remaining. A negative count
// passes, and the callers' loops then run zero times.
bool ReadCount(ByteStream& stream, int32_t& count, size_t bytesPerItem) {
    if (!stream.ReadI32(count)) return false;
    if (count > 0 && static_cast<uint64_t>(count) * bytesPerItem > stream.Remaining()) {
        stream.Fail("count larger than the bytes that follow");
        return false;
    }
    return true;
}

// Asks for the direct elements alone; a nested array or list makes its own check when its turn
// comes.
bool RoomForValues(ByteStream& stream, uint64_t count) {
    if (PoolsHaveRoomFor(count)) return true;
    stream.Fail("value pools cannot hold the values of the stream");
    return false;
}

int32_t IndexOr(const IndexHandle* handle) { return handle != nullptr ? handle->Get() : -1; }

}  // namespace

void WriteHandleValue(const ValueHandle& handle, ByteStream& stream) {
    if (handle.value != nullptr) handle.value->Write(stream);
}

bool ReadHandleValue(const ValueHandle& handle, ByteStream& stream) {
    if (handle.value == nullptr) return true;
    return handle.value->Read(stream);
}

// Writes the type code and then the body, except for a container or instance found on the writing
// stack, whose replacement record stops endless recursion. A container leaves the stack once it is
// written, so one that is shared by two siblings goes out in full twice.
void ScriptValue::Write(ByteStream& stream) {
    if (type_ == kInstance && payload_.p != nullptr) {
        // An instance that is being written already (a reference cycle) goes
        // out as its id.
        const std::vector<const void*>& stack = stream.WritingStack();
        InstanceVariableTable* table = static_cast<InstanceVariableTable*>(payload_.p);
        if (std::find(stack.begin(), stack.end(), table) != stack.end()) {
            stream.WriteI32(kInteger);
            stream.WriteI32(table->GetId());
            return;
        }
    }
    if ((type_ == kArray || type_ == kList || type_ == kVariableTable) && payload_.p != nullptr) {
        const std::vector<const void*>& stack = stream.WritingStack();
        if (std::find(stack.begin(), stack.end(), payload_.p) != stack.end()) {
            stream.WriteI32(kUndefined);  // a container inside itself
            return;
        }
    }
    stream.WriteI32(type_);
    WriteBody(stream);
}

// Fields carry no names or lengths, so each branch must write what the same branch of ReadBody
// reads, in the same order and width; one differing field would shift everything after it.
void ScriptValue::WriteBody(ByteStream& stream) {
    switch (type_) {
        case kInteger: stream.WriteI32(payload_.i); break;
        case kReal: stream.WriteF64(payload_.r); break;
        case kString: {
            const ScriptString& s = *static_cast<ScriptString*>(payload_.p);
            // The length leaves out the closing zero, and an empty string is the length 0 alone. A
            // string of the characters 97 and 98 goes out as 2, 97, 98, 0, which is 16 bytes.
            stream.WriteI32(static_cast<int32_t>(s.size()));
            if (!s.empty()) {
                for (char32_t c : s) stream.WriteU32(static_cast<uint32_t>(c));
                stream.WriteU32(0);
            }
            break;
        }
        case kArray: {
            ValueArray* array = static_cast<ValueArray*>(payload_.p);
            // Write has already turned away a container on the stack, so Entered needs no test
            // here; the scope keeps the array listed until its last element is out.
            WritingScope scope(stream, array);
            stream.WriteI32(static_cast<int32_t>(array->elements.size()));
            for (const ValueHandle& h : array->elements) WriteHandleValue(h, stream);
            break;
        }
        case kInstance: {
            InstanceVariableTable* table = static_cast<InstanceVariableTable*>(payload_.p);
            if (table != nullptr) {
                table->Write(stream);
            } else {
                // A null instance still needs an id, an object index and an end marker; ReadBody
                // recognises the index -1 and gives back an instance value with a null table.
                stream.WriteI32(-1);
                stream.WriteI32(-1);
                stream.WriteU32(kEndMarker);
            }
            break;
        }
        case kObject: stream.WriteI32(ToInt()); break;
        case kSprite: stream.WriteI32(ToInt()); break;
        case kVariableTable: {
            ValueTable* table = static_cast<ValueTable*>(payload_.p);
            WritingScope scope(stream, table);
            // Only defined slots go out, each as its index and its record, closed by the marker in
            // place of an index. With slots 3 and 10 set, the order is 3, record, 10, record,
            // marker.
            for (int32_t i = 0; i < kValueTableSize; ++i) {
                const ValueHandle& h = table->handles[i];
                if (h.value != nullptr && h.value->GetType() != kUndefined) {
                    stream.WriteI32(i);
                    WriteHandleValue(h, stream);
                }
            }
            stream.WriteU32(kEndMarker);
            break;
        }
        case kColor: {
            const ColorValue& c = *static_cast<ColorValue*>(payload_.p);
            stream.WriteF64(c.red);
            stream.WriteF64(c.green);
            stream.WriteF64(c.blue);
            break;
        }
        case kRoom: stream.WriteI32(IndexOr(static_cast<RoomHandle*>(payload_.p))); break;
        // A null handle is written as -1, but ReadBody builds a file or font handle holding -1
        // rather than a null one.
        case kFile: stream.WriteI32(IndexOr(static_cast<FileIndexHandle*>(payload_.p))); break;
        case kSound: stream.WriteI32(IndexOr(static_cast<SoundHandle*>(payload_.p))); break;
        case kFont: stream.WriteI32(IndexOr(static_cast<FontHandle*>(payload_.p))); break;
        case kList: {
            ValueList* list = static_cast<ValueList*>(payload_.p);
            WritingScope scope(stream, list);
            stream.WriteI32(ValueList::Size(list));
            for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) WriteHandleValue(n->handle, stream);
            break;
        }
        case kPath: {
            const PathValue* path = static_cast<PathValue*>(payload_.p);
            if (path == nullptr) {
                stream.WriteU8(0);
                break;
            }
            stream.WriteU8(1);
            stream.WriteF64(path->totalLength);
            stream.WriteI32(static_cast<int32_t>(path->points.size()));
            for (const PathPoint& p : path->points) {
                stream.WriteF64(p.x);
                stream.WriteF64(p.y);
                stream.WriteF64(p.fraction);
            }
            break;
        }
        case kMotionGrid: {
            static const MotionGrid empty;
            const MotionGrid* grid = payload_.p != nullptr ? static_cast<MotionGrid*>(payload_.p) : &empty;
            stream.WriteI32(grid->left);
            stream.WriteI32(grid->top);
            stream.WriteI32(grid->columns);
            stream.WriteI32(grid->rows);
            stream.WriteI32(grid->cellWidth);
            stream.WriteI32(grid->cellHeight);
            // The byte count comes from the dimensions, since the reader works it out the same
            // way. Stored cells are padded with zeros or cut to fit: a 4 by 3 grid with 10 cells
            // stored writes 12 bytes, the last two 0.
            const size_t cells = static_cast<size_t>(std::max(grid->columns, 0)) * std::max(grid->rows, 0);
            std::vector<uint8_t> bytes(cells, 0);
            std::copy_n(grid->cells.begin(), std::min(cells, grid->cells.size()), bytes.begin());
            stream.Write(bytes.data(), bytes.size());
            break;
        }
        case kSurface: {
            const SurfaceHandle* s = static_cast<SurfaceHandle*>(payload_.p);
            int width = 0;
            int height = 0;
            // Only the size is kept, not the pixels. A surface that is missing or that the host
            // cannot measure is written as 0 alone.
            if (s != nullptr && s->Get() != -1 && Host().GetSurfaceSize(s->Get(), width, height)) {
                stream.WriteI32(1);
                stream.WriteI32(width);
                stream.WriteI32(height);
            } else {
                stream.WriteI32(0);
            }
            break;
        }
        case kSurfaceSprite: {
            static const SurfaceSpriteHandle none;
            const SurfaceSpriteHandle* h = payload_.p != nullptr ? static_cast<SurfaceSpriteHandle*>(payload_.p) : &none;
            h->Write(stream);
            break;
        }
        case kAlarmArray: {
            const AlarmArray* alarms = static_cast<AlarmArray*>(payload_.p);
            if (alarms != nullptr) {
                alarms->Write(stream);
            } else {
                stream.WriteI32(-1);
                stream.WriteU32(kEndMarker);
            }
            break;
        }
        default: break;  // 0, 19, 21: the type code alone
    }
}

// Replaces this value with the next record. It is cleared before the stream is looked at, so a
// call on a failed stream leaves nothing of the old value, except for an alarm array, whose
// counters stay until a valid code of another type arrives.
bool ScriptValue::Read(ByteStream& stream) {
    if (type_ != kAlarmArray) Clear();
    if (stream.Failed()) return false;
    int32_t type = 0;
    if (!stream.ReadI32(type)) return false;
    if (type < 0 || type > kMaxValueType) {
        stream.Fail("unknown value type code");
        return false;
    }
    // An alarm array being read again keeps its counters (it belongs to its
    // instance); every other value was cleared above.
    const bool keepAlarms = type_ == kAlarmArray && type == kAlarmArray;
    if (type_ == kAlarmArray && !keepAlarms) Clear();
    // Nested values come back through Read, so each level of recursion is entered here and the
    // stream has a chance to refuse it.
    NestingScope nesting(stream);
    if (!nesting.Ok()) return false;
    // ReadBody switches on type_, so it must be set first. The zeroed payload gives branches that
    // return early a null pointer instead of leftovers.
    type_ = type;
    if (!keepAlarms) payload_.bits = 0;
    if (ReadBody(stream)) return true;
    // A rejected record leaves an undefined value (an alarm array that was
    // read again keeps the counters read so far: it belongs to its instance).
    if (!keepAlarms) Clear();
    return false;
}

// Reads the body for the type_ that Read has set. Branches that build an object out of several
// fields store it in payload_ before reading them, so that after a false return the Clear in Read
// finds the partial object instead of losing it.
bool ScriptValue::ReadBody(ByteStream& stream) {
    switch (type_) {
        case kUndefined: case kExternal: case kAlarmRef:
            payload_.bits = 0;
            return true;
        case kInteger: {
            int32_t v = 0;
            const bool ok = stream.ReadI32(v);
            payload_.bits = 0;
            payload_.i = v;
            return ok;
        }
        case kReal: return stream.ReadF64(payload_.r);
        case kString: {
            ScriptString* s = new ScriptString();
            payload_.p = s;
            int32_t n = 0;
            if (!stream.ReadI32(n)) return false;
            if (n <= 0) return true;
            // n characters and the closing zero, 4 bytes each: n = 3 needs 16 bytes. The 64-bit
            // sum keeps the largest n from overflowing, and the test comes before reserve so that
            // a false length cannot ask for a huge buffer.
            if ((static_cast<uint64_t>(n) + 1) * 4 > stream.Remaining()) {
                stream.Fail("string longer than the bytes that follow");
                return false;
            }
            s->reserve(static_cast<size_t>(n));
            bool ended = false;
            for (int32_t i = 0; i <= n; ++i) {
                uint32_t unit = 0;
                if (!stream.ReadU32(unit)) return false;
                // The first zero ends the text, yet the remaining units are still read to keep the
                // stream in step. With n = 4 and units 97, 98, 0, 99, 0 the string is two
                // characters long and all five units are used up.
                if (unit == 0) ended = true;
                if (!ended) s->push_back(static_cast<char32_t>(unit));
            }
            return true;
        }
        case kArray: {
            ValueArray* array = new ValueArray();
            payload_.p = array;
            int32_t n = 0;
            // 4 is the size of a type code, the shortest record a value can have.
            if (!ReadCount(stream, n, 4)) return false;
            if (n > 0 && !RoomForValues(stream, static_cast<uint64_t>(n))) return false;
            for (int32_t i = 0; i < n; ++i) {
                ValueHandle element;
                MakeEmptyValue(element, kUndefined);
                // Added before its record is read, so the array has it even if that read fails.
                // There is no ReleaseHandle here as in the list branch: the array takes over this
                // handle, and the value is filled in through the pointer both copies share.
                array->elements.push_back(element);
                if (!element.value->Read(stream)) return false;
            }
            return true;
        }
        case kInstance: {
            payload_.p = nullptr;
            int32_t id = 0;
            int32_t objectIndex = 0;
            if (!stream.ReadI32(id) || !stream.ReadI32(objectIndex)) return false;
            if (objectIndex == -1) {
                // The record of an instance value without a table (see Write).
                uint32_t marker = 0;
                if (!stream.ReadU32(marker)) return false;
                if (marker == kEndMarker) return true;
                stream.Fail("instance record without an object");
                return false;
            }
            InstanceVariableTable* table = InstanceVariableTable::TakeFromPool();
            if (table == nullptr) {
                type_ = kUndefined;
                stream.Fail("no instance variable table left for an instance value");
                return false;
            }
            table->InitEmpty();
            // Ownership and pointer are set before the contents are read, so the Clear below has a
            // table to tear down.
            ownsPayload_ = 1;
            payload_.p = table;
            if (!table->ReadContents(stream, id, objectIndex)) {
                Clear();  // tears the table down and returns it to the pool
                return false;
            }
            return true;
        }
        case kObject: {
            int32_t index = 0;
            if (!stream.ReadI32(index)) return false;
            if (index == -1) return true;  // an object value without a table
            ObjectVariableTable* table =
                (index >= 0 && index < kObjectCount) ? Host().GetObjectVariableTable(index) : nullptr;
            if (table == nullptr) {
                type_ = kUndefined;
                stream.Fail("object index names no object");
                return false;
            }
            payload_.p = table;
            return true;
        }
        case kSprite: {
            int32_t index = 0;
            if (!stream.ReadI32(index)) {
                payload_.p = nullptr;
                return false;
            }
            SpriteHandle* h = (index >= 0 && index < kDataSpriteCount) ? Host().GetSpriteHandle(index) : nullptr;
            // An index without a host handle is no error here, unlike for objects and rooms: -1 or
            // an out-of-range index gets a handle made for it. Either kind receives a reference
            // for this value.
            if (h == nullptr) h = new SpriteHandle(index);
            h->AddRef();
            payload_.p = h;
            return true;
        }
        case kVariableTable: {
            payload_.p = CreateValueTable();
            ValueTable* table = static_cast<ValueTable*>(payload_.p);
            for (;;) {
                uint32_t slot = 0;
                if (!stream.ReadU32(slot)) return false;
                // Tested before the range check, since the marker comes in the field of a slot
                // number.
                if (slot == kEndMarker) return true;
                if (slot >= static_cast<uint32_t>(kValueTableSize)) {
                    stream.Fail("variable table slot outside 0-784");
                    return false;
                }
                // Relies on CreateValueTable having put a value in every slot. A slot that appears
                // twice ends up with the later record, since Read replaces the value.
                if (!table->handles[slot].value->Read(stream)) return false;
            }
        }
        case kColor: {
            ColorValue* c = new ColorValue();
            payload_.p = c;
            return stream.ReadF64(c->red) && stream.ReadF64(c->green) && stream.ReadF64(c->blue);
        }
        case kRoom: {
            int32_t index = 0;
            payload_.p = nullptr;
            if (!stream.ReadI32(index)) return false;
            if (index == -1) return true;
            RoomHandle* h = (index >= 0 && index < kRoomCount) ? Host().GetRoomIndexValue(index) : nullptr;
            if (h == nullptr) {
                type_ = kUndefined;
                stream.Fail("room index names no room");
                return false;
            }
            payload_.p = h;
            return true;
        }
        case kFile: case kFont: {
            int32_t index = 0;
            const bool ok = stream.ReadI32(index);
            if (type_ == kFile) payload_.p = new FileIndexHandle(index);
            else payload_.p = new FontHandle(index);
            return ok;
        }
        case kSound: {
            int32_t index = 0;
            if (!stream.ReadI32(index)) {
                payload_.p = nullptr;
                return false;
            }
            payload_.p = StreamSoundHandle(index);
            return true;
        }
        case kList: {
            ValueList* list = ValueList::Create();
            payload_.p = list;
            int32_t n = 0;
            if (!ReadCount(stream, n, 4)) return false;
            if (n > 0 && !RoomForValues(stream, static_cast<uint64_t>(n))) return false;
            for (int32_t i = 0; i < n; ++i) {
                ValueHandle temp;
                MakeEmptyValue(temp, kUndefined);
                const bool ok = temp.value->Read(stream);
                // PushBack keeps a handle of its own, so temp is released whether or not the read
                // worked. On failure the element is already in the list and goes with it.
                ValueList::PushBack(list, temp);
                ReleaseHandle(temp);
                if (!ok) return false;
            }
            return true;
        }
        case kPath: {
            payload_.p = nullptr;
            uint8_t present = 0;
            if (!stream.ReadU8(present)) return false;
            if (present == 0) return true;
            PathValue* path = new PathValue();
            payload_.p = path;
            int32_t n = 0;
            // 24 bytes are the three 8-byte numbers of a point, so 2 points need 48 bytes after
            // the count.
            if (!stream.ReadF64(path->totalLength) || !ReadCount(stream, n, 24)) return false;
            for (int32_t i = 0; i < n; ++i) {
                PathPoint p;
                if (!stream.ReadF64(p.x) || !stream.ReadF64(p.y) || !stream.ReadF64(p.fraction)) return false;
                path->points.push_back(p);
            }
            return true;
        }
        case kMotionGrid: {
            MotionGrid* grid = new MotionGrid();
            payload_.p = grid;
            if (!stream.ReadI32(grid->left) || !stream.ReadI32(grid->top) || !stream.ReadI32(grid->columns) ||
                !stream.ReadI32(grid->rows) || !stream.ReadI32(grid->cellWidth) || !stream.ReadI32(grid->cellHeight))
                return false;
            // Must come before the multiplication: cast to 64 bits unsigned, -1 would become a
            // huge number. The dimensions go back to 0 to agree with the empty cells.
            if (grid->columns < 0 || grid->rows < 0) {
                grid->columns = grid->rows = 0;
                stream.Fail("motion grid of negative size");
                return false;
            }
            const uint64_t cells = static_cast<uint64_t>(grid->columns) * static_cast<uint64_t>(grid->rows);
            // One byte per cell, so a 100 by 50 grid needs 5000 bytes. Checking first keeps resize
            // from allocating for a grid the stream cannot fill.
            if (cells > stream.Remaining()) {
                grid->columns = grid->rows = 0;
                stream.Fail("motion grid larger than the bytes that follow");
                return false;
            }
            grid->cells.resize(static_cast<size_t>(cells));
            return stream.Read(grid->cells.data(), grid->cells.size());
        }
        case kSurface: {
            SurfaceHandle* h = new SurfaceHandle(-1);
            payload_.p = h;
            int32_t flag = 0;
            if (!stream.ReadI32(flag)) return false;
            if (flag != 0) {
                int32_t width = 0;
                int32_t height = 0;
                if (!stream.ReadI32(width) || !stream.ReadI32(height)) return false;
                // The host makes a new surface of the stored size, so its id need not match the
                // one the value had when written.
                h->Set(Host().CreateSurface(width, height));
            }
            return true;
        }
        case kSurfaceSprite: {
            SurfaceSpriteHandle* h = new SurfaceSpriteHandle();
            payload_.p = h;
            return h->Read(stream);
        }
        case kAlarmArray: {
            // Null after a fresh start, when an array is made and marked as owned; not null when
            // Read kept the counters, which are then read into in place.
            AlarmArray* alarms = static_cast<AlarmArray*>(payload_.p);
            if (alarms == nullptr) {
                alarms = new AlarmArray();
                ownsPayload_ = 1;
                payload_.p = alarms;
            }
            return alarms->Read(stream);
        }
        // A code within the range but without a branch is rejected here without a Fail message;
        // Read clears the value.
        default: return false;
    }
}

}  // namespace vrt
