// ScriptValue: construction, release, conversions, element and field access,
// assignment and compound assignment.
#include "vrt/Value.h"

#include <cmath>
#include <new>

#include "vrt/Color.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"
#include "vrt/PathGrid.h"
#include "vrt/ValueList.h"
#include "vrt/VariableRefs.h"

namespace vrt {

ExternalObject::~ExternalObject() = default;

namespace {

// These go through unsigned because signed overflow is undefined in C++. 2147483647 + 1 wraps to
// -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Truncating quotient; the one overflowing case wraps instead of trapping.
int32_t WrapDiv(int32_t a, int32_t b) {
    // INT32_MIN / -1 does not fit in 32 bits, so negation through WrapSub yields INT32_MIN again.
    // b must not be zero; both callers test that first.
    if (b == -1) return WrapSub(0, a);
    return a / b;
}

// A new undefined value that belongs to nothing.
ValueHandle Detached() { return NewEmptyValue(kUndefined); }
// Field returns this when there is nothing to look up: the script reads 0, and whatever it writes
// disappears with the last handle.
ValueHandle DetachedZero() { return NewIntValue(0); }

// Builds a T inside a pool block and returns a handle with a count of one. T must fit in
// ValueBlockSize() bytes, and its memory goes back through ReleaseHandle, not delete.
template <typename T, typename... Args>
ValueHandle MakeInBlock(Args&&... args) {
    void* block = TakeValueBlock();
    return AdoptValueObject(new (block) T(std::forward<Args>(args)...));
}

}  // namespace

// One block size serves several value classes, so it is the largest of them rounded up to a
// multiple of 8: a size of 20 gives 24. A further class placed in these blocks has to be included
// in this comparison.
uint32_t ValueBlockSize() {
    size_t size = sizeof(ScriptValue);
    if (sizeof(ObjectVariableRef) > size) size = sizeof(ObjectVariableRef);
    if (sizeof(BuiltinVariableRef) > size) size = sizeof(BuiltinVariableRef);
    return static_cast<uint32_t>((size + 7) & ~static_cast<size_t>(7));
}

void* TakeValueBlock() { return TakeOrStop(ValueObjectPool(), "value"); }
void* TakeCountCell() { return TakeOrStop(CountPool(), "count"); }

// The object must live in a block from TakeValueBlock, because ReleaseHandle later gives it back
// to that pool. The count has a cell of its own, so handles can share it without the object
// knowing.
ValueHandle AdoptValueObject(ScriptValueInterface* object) {
    ValueHandle handle;
    handle.count = static_cast<int32_t*>(TakeCountCell());
    *handle.count = 1;
    handle.value = object;
    return handle;
}

// Drops one reference and empties the handle, so releasing the same handle twice is harmless. The
// last reference also destroys the value and returns both pool cells.
void ReleaseHandle(ValueHandle& handle) {
    if (handle.count == nullptr) return;
    if (--*handle.count <= 0) {
        ScriptValueInterface* value = handle.value;
        int32_t* count = handle.count;
        // The handle is emptied before the destructor runs, so code reached from there cannot
        // release it a second time.
        handle.count = nullptr;
        handle.value = nullptr;
        if (value != nullptr) {
            // The object was built by placement new in pool memory, so the destructor is called by
            // hand and the block is returned separately.
            value->~ScriptValueInterface();
            ValueObjectPool().GiveBack(value);
        }
        CountPool().GiveBack(count);
        return;
    }
    handle.count = nullptr;
    handle.value = nullptr;
}

// The old value is released first, so object must not be the one this handle already holds: with a
// count of one it would be destroyed before being adopted.
void ValueHandle::Reset(ScriptValueInterface* object) {
    ReleaseHandle(*this);
    *this = AdoptValueObject(object);
}

ScriptString* ScratchString() {
    static ScriptString* scratch = new ScriptString();
    scratch->clear();
    return scratch;
}

// Same arrangement as ScratchString, for GetColor: the shared colour is reset on each call.
ColorValue* ScratchColor() {
    static ColorValue* scratch = new ColorValue();
    *scratch = ColorValue();
    return scratch;
}

// Goes through GetString, which turns an undefined ScriptValue into an empty string. Check the
// type first if the value must stay undefined, as AddAssign does.
const ScriptString& StringOf(ScriptValueInterface& value) {
    static const ScriptString empty;
    const ScriptString* s = value.GetString();
    return s != nullptr ? *s : empty;
}

// Each slot gets its own undefined value, so Field can hand out any slot in range without testing
// for an empty handle.
ValueTable* CreateValueTable() {
    ValueTable* table = new ValueTable;
    for (ValueHandle& h : table->handles) MakeEmptyValue(h, kUndefined);
    return table;
}

void ReleaseValueTable(ValueTable* table) {
    if (table == nullptr) return;
    // Drops the table's own references, last slot first. A field value whose handle was copied
    // elsewhere outlives the table.
    for (int i = kValueTableSize - 1; i >= 0; --i) ReleaseHandle(table->handles[i]);
    delete table;
}

// Truncates towards zero. Anything that does not fit gives INT32_MIN, and the negated test sends
// NaN the same way. The lower bound is one below INT32_MIN because -2147483648.5 still truncates
// into range.
int32_t RealToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t RealToUInt32(double value) {
    if (value >= 2147483648.0) {
        // The upper half is converted in two steps because RealToInt32 stops at 2147483647:
        // 3000000000 leaves 852516352, and adding 2147483648 back restores it. From 4294967296
        // upwards the result is 0.
        const double rest = value - 2147483648.0;
        if (rest >= 2147483648.0) return 0;
        return static_cast<uint32_t>(rest) + 2147483648u;
    }
    // Negative input wraps as in a signed to unsigned cast, so -1.0 gives 4294967295.
    return static_cast<uint32_t>(RealToInt32(value));
}

// Growing an array fills every gap with a pooled value, so a single large index could drain the
// pools. The cost is checked before anything is changed: size 3 and index 9 need 7 new values.
bool ArrayGrowthAllowed(size_t currentSize, uint32_t index) {
    if (index < currentSize) return true;
    // Done in 64 bits, since index + 1 would wrap to 0 for the largest index.
    const uint64_t added = static_cast<uint64_t>(index) + 1 - currentSize;
    if (PoolsHaveRoomFor(added)) return true;
    RuntimeLog(kLogWarning, "ScriptValue::ArrayElement - index %u refused: the array would need %llu new values\n",
               index, static_cast<unsigned long long>(added));
    return false;
}

// ---------------------------------------------------------------- construction

ScriptValue::ScriptValue(const char32_t* text) : type_(kString) {
    // Null text becomes an empty string, so a string made here has a payload to point at.
    payload_.p = new ScriptString(text != nullptr ? text : U"");
}

ScriptValue::ScriptValue(const ScriptString& text) : type_(kString) { payload_.p = new ScriptString(text); }

ScriptValue::ScriptValue(SpriteHandle* handle) : type_(kSprite) {
    payload_.p = handle;
    // This reference is the one Clear gives back through Release.
    if (handle != nullptr) handle->AddRef();
}

ScriptValue::ScriptValue(const ColorValue& color) : type_(kColor) { payload_.p = new ColorValue(color); }

// Builds the default value of a kind. Kinds without a case keep a zero payload, so a sprite made
// here has a null handle and converts to -1. A number outside the known range gives an undefined
// value.
ScriptValue ScriptValue::OfKind(int32_t kind) {
    ScriptValue v;
    v.type_ = kind;
    v.payload_.bits = 0;
    switch (kind) {
        case kReal: v.payload_.r = 0.0; break;
        case kString: v.payload_.p = new ScriptString(); break;
        case kArray: v.payload_.p = new ValueArray(); break;
        case kVariableTable: v.payload_.p = CreateValueTable(); break;
        case kColor: v.payload_.p = new ColorValue(); break;
        default:
            if (kind < 0 || kind > kMaxValueType) v.type_ = kUndefined;
            break;
    }
    return v;
}

// Copies numbers, strings and sprites; other kinds carry nothing over, so an array, for instance,
// is not duplicated. The const_cast is needed because Assign takes a non-const source, some of
// whose getters can convert it. For these four kinds they do not.
ScriptValue::ScriptValue(const ScriptValue& source) : ScriptValueInterface() {
    payload_.bits = 0;
    ScriptValue& src = const_cast<ScriptValue&>(source);
    switch (src.type_) {
        case kInteger: case kReal: case kString: case kSprite: Assign(src); break;
        default: break;
    }
}

// Takes over the payload and leaves the source undefined, so its destructor frees nothing.
// MakeEmptyValue depends on this to bring an array or table from OfKind into a pool block, which
// the copy constructor would not do.
ScriptValue::ScriptValue(ScriptValue&& source) noexcept : ScriptValueInterface(), type_(source.type_) {
    payload_ = source.payload_;
    ownsPayload_ = source.ownsPayload_;
    source.ownsPayload_ = 0;
    source.type_ = kUndefined;
    source.payload_.bits = 0;
}

ScriptValue::~ScriptValue() { Clear(); }

// Frees what the value owns and leaves it undefined with a zero payload, so a second call does
// nothing. Objects, rooms, sounds and alarm references have no case here because the value merely
// points at them.
void ScriptValue::Clear() {
    switch (type_) {
        case kString: delete static_cast<ScriptString*>(payload_.p); break;
        case kArray: {
            ValueArray* array = static_cast<ValueArray*>(payload_.p);
            if (array != nullptr) {
                // Drops the array's references; an element whose handle a caller still holds stays
                // alive.
                for (ValueHandle& h : array->elements) ReleaseHandle(h);
                delete array;
            }
            break;
        }
        case kInstance: {
            InstanceVariableTable* table = static_cast<InstanceVariableTable*>(payload_.p);
            // A borrowed instance table is left alone. For an owned one the flag drops before
            // Teardown, so a Clear reached from inside it would not tear the table down again.
            if (table != nullptr && ownsPayload_ != 0) {
                ownsPayload_ = 0;
                table->Teardown();
                InstanceVariableTable::GiveBackToPool(table);
            }
            break;
        }
        case kSprite:
            if (payload_.p != nullptr) static_cast<SpriteHandle*>(payload_.p)->Release();
            break;
        case kVariableTable: ReleaseValueTable(static_cast<ValueTable*>(payload_.p)); break;
        case kColor: delete static_cast<ColorValue*>(payload_.p); break;
        case kFile: delete static_cast<FileIndexHandle*>(payload_.p); break;
        case kList: delete static_cast<ValueList*>(payload_.p); break;
        case kPath: delete static_cast<PathValue*>(payload_.p); break;
        case kMotionGrid: delete static_cast<MotionGrid*>(payload_.p); break;
        case kSurface: delete static_cast<SurfaceHandle*>(payload_.p); break;
        case kSurfaceSprite: delete static_cast<SurfaceSpriteHandle*>(payload_.p); break;
        case kFont: delete static_cast<FontHandle*>(payload_.p); break;
        case kExternal: delete static_cast<ExternalObject*>(payload_.p); break;
        case kAlarmArray: {
            // As with instances, the alarm array is deleted just when this value owns it.
            if (ownsPayload_ != 0) delete static_cast<AlarmArray*>(payload_.p);
            break;
        }
        default: break;
    }
    type_ = kUndefined;
    ownsPayload_ = 0;
    payload_.bits = 0;
}

void ScriptValue::StoreInt(int32_t value) {
    if (type_ != kInteger) Clear();
    type_ = kInteger;
    // Zeroes the whole payload first, since i covers only part of it and the rest could keep bits
    // of an earlier value.
    payload_.bits = 0;
    payload_.i = value;
}

void ScriptValue::StoreReal(double value) {
    if (type_ != kReal) Clear();
    type_ = kReal;
    payload_.r = value;
}

void ScriptValue::BecomeEmptyArray() {
    Clear();
    type_ = kArray;
    payload_.p = new ValueArray();
}

void ScriptValue::BecomeTable() {
    Clear();
    type_ = kVariableTable;
    payload_.p = CreateValueTable();
}

// ------------------------------------------------------------------ makers

void MakeEmptyValue(ValueHandle& out, int32_t kind) { out = MakeInBlock<ScriptValue>(ScriptValue::OfKind(kind)); }
// The makers build a new pooled value and store its first reference in out. Whoever holds out ends
// that reference with ReleaseHandle.
void MakeIntValue(ValueHandle& out, int32_t value) { out = MakeInBlock<ScriptValue>(value); }
void MakeRealValue(ValueHandle& out, double value) { out = MakeInBlock<ScriptValue>(value); }
void MakeStringValueFromChars(ValueHandle& out, const char32_t* text) { out = MakeInBlock<ScriptValue>(text); }
void MakeStringValue(ValueHandle& out, const ScriptString& text) { out = MakeInBlock<ScriptValue>(text); }
void MakeInstanceRefValue(ValueHandle& out, InstanceVariableTable* table) { out = MakeInBlock<ScriptValue>(table); }
void MakeObjectValue(ValueHandle& out, ObjectVariableTable* table) { out = MakeInBlock<ScriptValue>(table); }
void MakeAlarmArrayValue(ValueHandle& out, AlarmArray* alarms) { out = MakeInBlock<ScriptValue>(alarms); }
void MakeAlarmRefValue(ValueHandle& out, AlarmCounter* counter) { out = MakeInBlock<ScriptValue>(counter); }
void MakeColorValue(ValueHandle& out, const ColorValue& color) { out = MakeInBlock<ScriptValue>(color); }
void MakeSoundValue(ValueHandle& out, SoundHandle* handle) { out = MakeInBlock<ScriptValue>(handle); }

// Copies the same four kinds as the copy constructor, but through the interface, so the source
// need not be a ScriptValue. Other kinds give an undefined value. A copied sprite shares the
// counted handle.
void MakeValueCopy(ValueHandle& out, ScriptValueInterface& source) {
    MakeEmptyValue(out, kUndefined);
    switch (source.GetType()) {
        case kInteger: case kReal: case kString: case kSprite: out.value->Assign(source); break;
        default: break;
    }
}

ValueHandle NewEmptyValue(int32_t kind) {
    ValueHandle h;
    MakeEmptyValue(h, kind);
    return h;
}
ValueHandle NewIntValue(int32_t value) {
    ValueHandle h;
    MakeIntValue(h, value);
    return h;
}
ValueHandle NewRealValue(double value) {
    ValueHandle h;
    MakeRealValue(h, value);
    return h;
}
ValueHandle NewStringValue(const ScriptString& text) {
    ValueHandle h;
    MakeStringValue(h, text);
    return h;
}

// ------------------------------------------------------------- conversions

int32_t ScriptValue::ToInt() {
    switch (type_) {
        case kInteger: return payload_.i;
        case kReal: return RealToInt32(payload_.r);
        // An array converts as its first element. This branch reads the element directly and
        // leaves an empty array empty, unlike ToUInt32 and ToReal.
        case kArray: {
            ValueArray* array = static_cast<ValueArray*>(payload_.p);
            if (array->elements.empty()) return 0;
            return array->elements[0].value->ToInt();
        }
        // -1 stands for a missing instance, object, sprite or room, because 0 can be a real index.
        case kInstance: return payload_.p ? static_cast<InstanceVariableTable*>(payload_.p)->GetId() : -1;
        case kObject: return payload_.p ? static_cast<ObjectVariableTable*>(payload_.p)->ObjectIndex() : -1;
        case kSprite: return payload_.p ? static_cast<SpriteHandle*>(payload_.p)->GetIndex() : -1;
        case kRoom: return payload_.p ? static_cast<RoomHandle*>(payload_.p)->Get() : -1;
        case kPath: return payload_.p ? 1 : -1;
        default: return 0;
    }
}

uint32_t ScriptValue::ToUInt32() {
    switch (type_) {
        case kInteger: return static_cast<uint32_t>(payload_.i);
        case kReal: return RealToUInt32(payload_.r);
        case kArray: {
            // ArrayElement(0) appends an undefined element to an empty array, so this conversion
            // can change the value. The handle it returns is a reference of our own and must be
            // released.
            ValueHandle e = ArrayElement(0);
            const uint32_t result = static_cast<uint32_t>(e.value->ToInt());
            ReleaseHandle(e);
            return result;
        }
        case kColor: return static_cast<ColorValue*>(payload_.p)->Pack();
        default: return 0;
    }
}

double ScriptValue::ToReal() {
    switch (type_) {
        case kInteger: return payload_.i;
        case kReal: return payload_.r;
        case kArray: {
            ValueHandle e = ArrayElement(0);
            const double result = e.value->ToReal();
            ReleaseHandle(e);
            return result;
        }
        // A colour reads as its packed number, the same one ToUInt32 gives.
        case kColor: return static_cast<ColorValue*>(payload_.p)->Pack();
        default: return 0.0;
    }
}

// Numbers alone can be true: 0.5 is, while a string or an array is false whatever it contains.
bool ScriptValue::ToBool() {
    switch (type_) {
        case kInteger: return payload_.i != 0;
        case kReal: return payload_.r != 0.0;
        default: return false;
    }
}

ObjectVariableTable* ScriptValue::ToObjectTable() {
    switch (type_) {
        case kInteger: {
            const int32_t n = payload_.i;
            // Numbers below kObjectCount name an object type; all others, negative ones included,
            // are looked up as instance ids and answered with that instance's object.
            if (n >= 0 && n < kObjectCount) return Host().GetObjectVariableTable(n);
            InstanceVariableTable* table = FindInstanceTable(n);
            return table != nullptr ? table->GetObjectTable() : nullptr;
        }
        case kInstance: {
            InstanceVariableTable* table = static_cast<InstanceVariableTable*>(payload_.p);
            return table != nullptr ? table->GetObjectTable() : nullptr;
        }
        case kObject: return static_cast<ObjectVariableTable*>(payload_.p);
        default: return nullptr;
    }
}

// Unlike ToObjectTable, a small number is not taken as an object index here. Negative ids are
// rejected before the lookup, so the -1 that AssignInstanceId stores for a missing instance reads
// back as null.
InstanceVariableTable* ScriptValue::ToInstance() {
    switch (type_) {
        case kInteger: return payload_.i < 0 ? nullptr : FindInstanceTable(payload_.i);
        case kInstance: return static_cast<InstanceVariableTable*>(payload_.p);
        default: return nullptr;
    }
}

// Integers fall into three ranges: negative gives null, below kDataSpriteCount gives the host's
// shared handle, and anything higher builds a new handle on each call.
SpriteHandle* ScriptValue::ToSpriteHandle() {
    switch (type_) {
        case kInteger: {
            const int32_t n = payload_.i;
            if (n < 0) return nullptr;
            if (n < kDataSpriteCount) return Host().GetSpriteHandle(n);
            return new SpriteHandle(n);  // a dynamic sprite: adopted by the value it is assigned to
        }
        case kSprite: return static_cast<SpriteHandle*>(payload_.p);
        default: return nullptr;
    }
}

ScriptString* ScriptValue::GetString() {
    // Asking an undefined value for its text turns it into an empty string for good, so the caller
    // can write through the pointer. Values of other kinds keep their type, and the caller gets
    // the scratch string.
    if (type_ == kUndefined) {
        type_ = kString;
        payload_.p = new ScriptString();
    }
    return type_ == kString ? static_cast<ScriptString*>(payload_.p) : ScratchString();
}

ColorValue* ScriptValue::GetColor() {
    if (type_ == kUndefined) {
        type_ = kColor;
        payload_.p = new ColorValue();
    } else if (type_ == kInteger) {
        // An integer turns into a grey of that level and stays a colour afterwards: 51 becomes 0.2
        // in all three channels. A real is not converted and yields the scratch colour.
        const double c = payload_.i / 255.0;
        type_ = kColor;
        payload_.p = new ColorValue(c, c, c);
    }
    return type_ == kColor ? static_cast<ColorValue*>(payload_.p) : ScratchColor();
}

// These getters demand an exact type match and return null otherwise; they convert nothing and
// have no scratch object to fall back on.
#define VRT_TYPED_GETTER(Name, Type, Code) \
    Type* ScriptValue::Name() { return type_ == (Code) ? static_cast<Type*>(payload_.p) : nullptr; }
VRT_TYPED_GETTER(GetRoom, RoomHandle, kRoom)
VRT_TYPED_GETTER(GetFile, FileIndexHandle, kFile)
VRT_TYPED_GETTER(GetSound, SoundHandle, kSound)
VRT_TYPED_GETTER(GetList, ValueList, kList)
VRT_TYPED_GETTER(GetPath, PathValue, kPath)
VRT_TYPED_GETTER(GetMotionGrid, MotionGrid, kMotionGrid)
VRT_TYPED_GETTER(GetSurface, SurfaceHandle, kSurface)
VRT_TYPED_GETTER(GetSurfaceSprite, SurfaceSpriteHandle, kSurfaceSprite)
VRT_TYPED_GETTER(GetFont, FontHandle, kFont)
VRT_TYPED_GETTER(GetType19, ExternalObject, kExternal)
VRT_TYPED_GETTER(GetAlarmArray, AlarmArray, kAlarmArray)
#undef VRT_TYPED_GETTER

// ---------------------------------------------------- element and field access

ValueHandle ScriptValue::ArrayElement(uint32_t index) {
    switch (type_) {
        case kUndefined:
            // Asked before the value changes type, so a refused index leaves it undefined. The
            // caller still gets a usable value, but one that belongs to no array.
            if (!ArrayGrowthAllowed(0, index)) return Detached();
            BecomeEmptyArray();
            break;
        case kInteger:
        case kReal: {
            // The current size counts as 1 because the number itself becomes element 0. Indexing a
            // value of 7 with 2 gives an array of 7 and two undefined elements, and returns the
            // last.
            if (!ArrayGrowthAllowed(1, index)) return Detached();
            const bool isReal = type_ == kReal;
            // Saved now because BecomeEmptyArray clears the payload.
            const Payload old = payload_;
            BecomeEmptyArray();
            // The type is kArray by now, so this nested call goes straight to the growth loop
            // below.
            ValueHandle first = ArrayElement(0);
            if (isReal) first.value->AssignReal(old.r);
            else first.value->AssignInt(old.i);
            ReleaseHandle(first);
            break;
        }
        case kArray: break;
        case kAlarmArray: {
            AlarmArray* alarms = static_cast<AlarmArray*>(payload_.p);
            // An alarm element is a fresh value that refers to the counter, so assigning to it
            // sets the alarm itself.
            AlarmCounter* counter = alarms != nullptr ? alarms->GetOrCreate(index) : nullptr;
            if (counter == nullptr) return Detached();
            ValueHandle h;
            MakeAlarmRefValue(h, counter);
            return h;
        }
        // Strings, colours and other kinds have no elements; a write to the result is lost.
        default: return Detached();
    }
    ValueArray* array = static_cast<ValueArray*>(payload_.p);
    std::vector<ValueHandle>& elements = array->elements;
    if (index >= elements.size()) {
        if (!ArrayGrowthAllowed(elements.size(), index)) return Detached();
        for (size_t k = elements.size(); k <= index; ++k) {
            ValueHandle made;
            MakeEmptyValue(made, kUndefined);
            // Doubles the capacity by hand (1, 2, 4, 8), so filling an array one element at a time
            // does not reallocate on each step.
            if (elements.size() == elements.capacity()) elements.reserve(elements.empty() ? 1 : elements.size() * 2);
            elements.push_back(CopyHandle(made));
            // Ends the local reference; the copy pushed above keeps the element alive.
            ReleaseHandle(made);
        }
    }
    // The caller gets a counted reference, not a pointer into the vector, so it stays valid when
    // the array grows or is cleared. It has to be released.
    return CopyHandle(elements[index]);
}

ValueHandle ScriptValue::ArrayElement2D(uint32_t row, uint32_t column) {
    ValueHandle r = ArrayElement(row);
    // An undefined row turns into an array here, so writing to a[1][2] builds the row on demand.
    // The result has its own count and survives the release of the row below.
    ValueHandle result = r.value->ArrayElement(column);
    ReleaseHandle(r);
    return result;
}

ValueHandle ScriptValue::Field(int32_t variable) {
    switch (type_) {
        case kUndefined:
            // Tested before BecomeTable, so a field number out of range does not turn an undefined
            // value into a table.
            if (variable < 0 || variable >= kValueTableSize) return DetachedZero();
            BecomeTable();
            return CopyHandle(static_cast<ValueTable*>(payload_.p)->handles[variable]);
        case kInteger: {
            // An integer is taken as an instance id; a negative or unknown one reads as 0. A real
            // gets no such lookup and falls to the default.
            InstanceVariableTable* table = ToInstance();
            if (table == nullptr) return DetachedZero();
            return CopyHandle(InstanceVariableHolder(table, variable));
        }
        case kInstance: {
            InstanceVariableTable* table = static_cast<InstanceVariableTable*>(payload_.p);
            if (table == nullptr) return DetachedZero();
            return CopyHandle(InstanceVariableHolder(table, variable));
        }
        case kObject: {
            ObjectVariableTable* object = static_cast<ObjectVariableTable*>(payload_.p);
            if (object == nullptr) return DetachedZero();
            return CopyHandle(*object->VariableHandle(variable));
        }
        case kVariableTable:
            if (variable < 0 || variable >= kValueTableSize) return DetachedZero();
            return CopyHandle(static_cast<ValueTable*>(payload_.p)->handles[variable]);
        default: return DetachedZero();
    }
}

// -------------------------------------------------------------- assignment

ScriptValue& ScriptValue::AssignInt(int32_t value) {
    switch (type_) {
        case kUndefined: case kInteger: StoreInt(value); break;
        // A real variable stays real: assigning 3 to one that holds 2.5 stores 3.0.
        case kReal: payload_.r = value; break;
        case kString: StoreInt(value); break;
        case kArray: {
            // Assigning a number to an array as a whole sets element 0 and keeps the others.
            ValueHandle e = ArrayElement(0);
            e.value->AssignInt(value);
            ReleaseHandle(e);
            break;
        }
        case kAlarmRef:
            // Writes through to the alarm counter; the value remains a reference to it.
            if (payload_.p != nullptr) static_cast<AlarmCounter*>(payload_.p)->Set(value);
            break;
        // Instances, objects, sprites and colours ignore a plain number. Assign from an undefined
        // value empties them first if they are to be reused.
        default: break;
    }
    return *this;
}

// Follows AssignInt except that an integer target becomes real, so the fraction is not lost.
ScriptValue& ScriptValue::AssignReal(double value) {
    switch (type_) {
        case kUndefined: case kInteger: case kReal: case kString: StoreReal(value); break;
        case kArray: {
            ValueHandle e = ArrayElement(0);
            e.value->AssignReal(value);
            ReleaseHandle(e);
            break;
        }
        case kAlarmRef:
            // Alarms count in whole numbers, so 2.9 sets 2.
            if (payload_.p != nullptr) static_cast<AlarmCounter*>(payload_.p)->Set(RealToInt32(value));
            break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::AssignString(const ScriptString& value) {
    switch (type_) {
        case kUndefined: case kInteger: case kReal:
            // No Clear is needed, as these three kinds own no memory. Arrays and the other kinds
            // below ignore a string.
            type_ = kString;
            payload_.p = new ScriptString(value);
            break;
        case kString: {
            ScriptString* own = static_cast<ScriptString*>(payload_.p);
            if (own != &value) *own = value;
            break;
        }
        default: break;
    }
    return *this;
}

// Replaces any kind of value. The table is borrowed, and Clear will not free it.
ScriptValue& ScriptValue::AssignObject(ObjectVariableTable* table) {
    Clear();
    type_ = kObject;
    payload_.p = table;
    return *this;
}

ScriptValue& ScriptValue::AssignInstanceId(InstanceVariableTable* table) {
    // Read before Clear, which may tear down this very table if the value owns it. The id is
    // stored instead of the pointer, so later uses look the instance up again.
    const int32_t id = table != nullptr ? table->GetId() : -1;
    Clear();
    type_ = kInteger;
    payload_.i = id;
    return *this;
}

ScriptValue& ScriptValue::AssignSprite(SpriteHandle* handle) {
    // Taken before Clear releases the old handle: if both are the same and this value holds the
    // last reference, releasing first would end it.
    if (handle != nullptr) handle->AddRef();
    Clear();
    type_ = kSprite;
    payload_.p = handle;
    return *this;
}

ScriptValue& ScriptValue::AssignColor(const ColorValue& color) {
    if (type_ == kUndefined) {
        type_ = kColor;
        payload_.p = new ColorValue(color);
    } else if (type_ == kColor) {
        ColorValue* own = static_cast<ColorValue*>(payload_.p);
        // The colour passed in may be this value's own, so it is read completely before being
        // overwritten. Kinds other than undefined and colour are left unchanged.
        const ColorValue copy = color;
        *own = copy;
    }
    return *this;
}

// Stores the pointer without counting or copying it. Returning early for the same pointer matters,
// because Clear would delete the kinds it owns, such as lists and surfaces, just before they were
// stored again.
#define VRT_ADOPTING_ASSIGN(Name, Type, Code)           \
    ScriptValue& ScriptValue::Name(Type* handle) {      \
        if (type_ == (Code) && payload_.p == handle) return *this; \
        Clear();                                        \
        type_ = (Code);                                 \
        payload_.p = handle;                            \
        return *this;                                   \
    }
VRT_ADOPTING_ASSIGN(AssignRoom, RoomHandle, kRoom)
VRT_ADOPTING_ASSIGN(AssignFile, FileIndexHandle, kFile)
VRT_ADOPTING_ASSIGN(AssignSound, SoundHandle, kSound)
VRT_ADOPTING_ASSIGN(AssignList, ValueList, kList)
VRT_ADOPTING_ASSIGN(AssignSurface, SurfaceHandle, kSurface)
VRT_ADOPTING_ASSIGN(AssignSurfaceSprite, SurfaceSpriteHandle, kSurfaceSprite)
VRT_ADOPTING_ASSIGN(AssignFont, FontHandle, kFont)
VRT_ADOPTING_ASSIGN(AssignType19, ExternalObject, kExternal)
#undef VRT_ADOPTING_ASSIGN

ScriptValue& ScriptValue::Assign(ScriptValueInterface& source) {
    const int32_t sourceType = source.GetType();
    // Text gives way to any other kind. Cleared to undefined, the target then accepts kinds that a
    // string would refuse, such as a colour.
    if (type_ == kString && sourceType != kString) Clear();
    switch (sourceType) {
        case kUndefined: Clear(); break;
        case kInteger: AssignInt(source.ToInt()); break;
        case kReal: AssignReal(source.ToReal()); break;
        case kString: {
            const ScriptString* s = source.GetString();
            if (s != nullptr) {
                const ScriptString copy = *s;
                AssignString(copy);
            }
            break;
        }
        // An instance is stored as its id, so the target becomes an integer.
        case kInstance: AssignInstanceId(source.ToInstance()); break;
        case kObject: AssignObject(source.ToObjectTable()); break;
        case kSprite:
            // An integer target stays an integer and receives the sprite's index, or -1 for none;
            // other targets share the handle and count it.
            if (type_ == kInteger) {
                SpriteHandle* h = source.ToSpriteHandle();
                AssignInt(h != nullptr ? h->GetIndex() : -1);
            } else {
                AssignSprite(source.ToSpriteHandle());
            }
            break;
        case kVariableTable:
            // The target gets a new table of undefined fields; the field values of the source are
            // not carried over.
            if (type_ == kUndefined || type_ == kVariableTable) BecomeTable();
            break;
        case kColor: {
            ColorValue* c = source.GetColor();
            if (c != nullptr) AssignColor(*c);
            break;
        }
        // Two values can hold the same room or sound because Clear frees neither.
        case kRoom: AssignRoom(source.GetRoom()); break;
        case kSound: AssignSound(source.GetSound()); break;
        case kPath:
            if (type_ == kUndefined || type_ == kPath) {
                const PathValue* src = source.GetPath();
                // Copied before Clear, since source may be this same value. Each value owns its
                // path outright and deletes it, so the pointer cannot be shared.
                PathValue* copy = src != nullptr ? new PathValue(*src) : nullptr;
                Clear();
                type_ = kPath;
                payload_.p = copy;
            }
            break;
        case kMotionGrid:
            if (type_ == kUndefined || type_ == kMotionGrid) {
                const MotionGrid* src = source.GetMotionGrid();
                // Same order as for paths: copy first, then clear.
                MotionGrid* copy = src != nullptr ? new MotionGrid(*src) : nullptr;
                Clear();
                type_ = kMotionGrid;
                payload_.p = copy;
            }
            break;
        // Arrays, lists, files, surfaces and fonts are not assigned from one value to another. The
        // target keeps what it had, except that a string was already cleared above.
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::AssignForward(ScriptValueInterface& source) { return Assign(source); }

// ------------------------------------------------------ compound assignment

ScriptValue& ScriptValue::AddAssign(ScriptValueInterface& operand) {
    const int32_t t = operand.GetType();
    // A string target accepts just another string; adding a number to it changes nothing.
    if (type_ == kString) {
        if (t == kString) AppendString(StringOf(operand));
        return *this;
    }
    // Operands that are not numbers are ignored here, whatever the target holds.
    if (t != kInteger && t != kReal) return *this;
    switch (type_) {
        case kUndefined:
            // An undefined target counts as zero and takes the operand's kind, so adding 0.5 makes
            // it a real and adding 2 an integer.
            if (t == kReal) StoreReal(operand.ToReal());
            else StoreInt(operand.ToInt());
            break;
        case kInteger:
            // A real operand promotes the integer for good: 2 + 0.5 leaves 2.5. Two integers stay
            // integer and wrap on overflow.
            if (t == kReal) StoreReal(payload_.i + operand.ToReal());
            else payload_.i = WrapAdd(payload_.i, operand.ToInt());
            break;
        case kReal: payload_.r += operand.ToReal(); break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::AddAssignReal(double operand) {
    switch (type_) {
        case kUndefined: StoreReal(operand); break;
        case kInteger: StoreReal(payload_.i + operand); break;
        case kReal: payload_.r += operand; break;
        // Arrays and alarm references are not updated by compound assignment, though plain
        // assignment reaches both.
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::AppendString(const ScriptString& operand) {
    if (type_ == kString) {
        ScriptString* own = static_cast<ScriptString*>(payload_.p);
        if (own == &operand) {
            // Appending a value to itself works from a copy, so "ab" becomes "abab" without
            // reading text while it is being extended.
            const ScriptString copy = operand;
            own->append(copy);
        } else {
            own->append(operand);
        }
    }
    return *this;
}

ScriptValue& ScriptValue::AddAssignInt(int32_t operand) {
    switch (type_) {
        case kUndefined: StoreInt(operand); break;
        // Integer plus integer wraps instead of becoming a real, as in AddAssign.
        case kInteger: payload_.i = WrapAdd(payload_.i, operand); break;
        case kReal: payload_.r += operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::SubtractAssign(ScriptValueInterface& operand) {
    const int32_t t = operand.GetType();
    if (t != kInteger && t != kReal) return *this;
    switch (type_) {
        case kUndefined:
            // An undefined target counts as zero, so subtracting 5 leaves -5.
            if (t == kReal) StoreReal(-operand.ToReal());
            else StoreInt(WrapSub(0, operand.ToInt()));
            break;
        case kInteger:
            if (t == kReal) StoreReal(payload_.i - operand.ToReal());
            else payload_.i = WrapSub(payload_.i, operand.ToInt());
            break;
        case kReal: payload_.r -= operand.ToReal(); break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::SubtractAssignReal(double operand) {
    switch (type_) {
        case kUndefined: StoreReal(-operand); break;
        case kInteger: StoreReal(payload_.i - operand); break;
        case kReal: payload_.r -= operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::SubtractAssignInt(int32_t operand) {
    switch (type_) {
        // Negated through WrapSub because -INT32_MIN does not fit; it wraps back to INT32_MIN.
        case kUndefined: StoreInt(WrapSub(0, operand)); break;
        case kInteger: payload_.i = WrapSub(payload_.i, operand); break;
        case kReal: payload_.r -= operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::MultiplyAssign(ScriptValueInterface& operand) {
    const int32_t t = operand.GetType();
    if (t != kInteger && t != kReal) return *this;
    switch (type_) {
        case kUndefined:
            // Zero times anything: the operand sets the kind of the result and its value is not
            // read.
            if (t == kReal) StoreReal(0.0);
            else StoreInt(0);
            break;
        case kInteger:
            if (t == kReal) StoreReal(payload_.i * operand.ToReal());
            else payload_.i = WrapMul(payload_.i, operand.ToInt());
            break;
        case kReal: payload_.r *= operand.ToReal(); break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::MultiplyAssignReal(double operand) {
    switch (type_) {
        // Stored as 0.0 directly, so even an infinite or NaN operand leaves zero.
        case kUndefined: StoreReal(0.0); break;
        case kInteger: StoreReal(payload_.i * operand); break;
        case kReal: payload_.r *= operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::MultiplyAssignInt(int32_t operand) {
    switch (type_) {
        case kUndefined: StoreInt(0); break;
        // The product keeps its low 32 bits: 65536 * 65536 gives 0.
        case kInteger: payload_.i = WrapMul(payload_.i, operand); break;
        case kReal: payload_.r *= operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::DivideAssign(ScriptValueInterface& operand) {
    const int32_t t = operand.GetType();
    if (t != kInteger && t != kReal) return *this;
    switch (type_) {
        case kUndefined:
            if (t == kReal) StoreReal(0.0);
            else StoreInt(0);
            break;
        case kInteger:
            if (t == kReal) {
                // A real divisor gives a real result, 7 / 2.0 = 3.5, and a divisor of 0.0 follows
                // floating-point rules: infinity, or NaN for 0 / 0.0.
                StoreReal(payload_.i / operand.ToReal());
            } else {
                const int32_t d = operand.ToInt();
                // Integer division truncates towards zero, so -7 / 2 gives -3. A zero divisor
                // would trap on many machines, so the target keeps its value instead.
                if (d != 0) payload_.i = WrapDiv(payload_.i, d);
            }
            break;
        case kReal: payload_.r /= operand.ToReal(); break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::DivideAssignReal(double operand) {
    switch (type_) {
        case kUndefined: StoreReal(0.0); break;
        // The quotient is real even when it is whole, so an integer target changes kind here.
        case kInteger: StoreReal(payload_.i / operand); break;
        case kReal: payload_.r /= operand; break;
        default: break;
    }
    return *this;
}

ScriptValue& ScriptValue::DivideAssignInt(int32_t operand) {
    switch (type_) {
        case kUndefined: StoreInt(0); break;
        case kInteger:
            if (operand != 0) payload_.i = WrapDiv(payload_.i, operand);
            break;
        // No zero test is needed: the operand is converted to double, and dividing by 0.0 gives
        // infinity or NaN, not a trap.
        case kReal: payload_.r /= operand; break;
        default: break;
    }
    return *this;
}

}  // namespace vrt
