// The value model of the compiled game: ScriptValue (a variant with a table of
// virtual operations), the ValueHandle every variable, argument and temporary
// uses, the makers and the table of 785 values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vrt/ValuePool.h"

namespace vrt {

class ByteStream;
class ObjectVariableTable;
class InstanceVariableTable;
struct ColorValue;
struct SpriteHandle;
struct RoomHandle;
struct FileIndexHandle;
struct SoundHandle;
struct SurfaceHandle;
struct SurfaceSpriteHandle;
struct FontHandle;
struct PathValue;
struct MotionGrid;
struct ValueList;
class AlarmArray;
class AlarmCounter;
class ScriptValueInterface;

// Strings hold 32-bit code units.
using ScriptString = std::u32string;

// The opaque payload of type 19 (made only by extension built-ins that are
// stubs on this platform); owned by its value.
class ExternalObject {
public:
    virtual ~ExternalObject();
};

enum ValueType : int32_t {
    kUndefined = 0,
    kInteger = 1,
    kReal = 2,
    kString = 3,
    kArray = 4,
    kInstance = 5,
    kObject = 6,
    kSprite = 7,
    kVariableTable = 8,
    kColor = 9,
    kRoom = 10,
    kFile = 11,
    kSound = 12,
    kList = 13,
    kPath = 14,
    kMotionGrid = 15,
    kSurface = 16,
    kSurfaceSprite = 17,
    kFont = 18,
    kExternal = 19,
    kAlarmArray = 20,
    kAlarmRef = 21,
};
inline constexpr int32_t kMaxValueType = 21;

// {reference count cell, value object}. Plain data: copies are made and
// released explicitly (CopyHandle / ReleaseHandle), as the generated code does.
struct ValueHandle {
    int32_t* count = nullptr;
    ScriptValueInterface* value = nullptr;

    bool IsEmpty() const { return count == nullptr; }
    ScriptValueInterface* operator->() const { return value; }
    ScriptValueInterface& operator*() const { return *value; }
    // Releases the handle, then holds `object` (already constructed in a
    // value block) with a new count of 1.
    void Reset(ScriptValueInterface* object);
};

// One more reference.
inline ValueHandle CopyHandle(const ValueHandle& source) {
    if (source.count != nullptr) ++*source.count;
    return source;
}
inline void CopyHandle(ValueHandle& destination, const ValueHandle& source) { destination = CopyHandle(source); }
// One reference less; at zero the value is destroyed and its blocks go back to
// the pools. The handle is left empty in every case.
void ReleaseHandle(ValueHandle& handle);

// Owning wrapper for C++ callers: releases on destruction.
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(const ValueHandle& adopt) : h_(adopt) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : h_(other.h_) { other.h_ = ValueHandle{}; }
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            ReleaseHandle(h_);
            h_ = other.h_;
            other.h_ = ValueHandle{};
        }
        return *this;
    }
    ~ScopedHandle() { ReleaseHandle(h_); }

    ValueHandle& get() { return h_; }
    const ValueHandle& get() const { return h_; }
    ScriptValueInterface* operator->() const { return h_.value; }
    ScriptValueInterface& operator*() const { return *h_.value; }
    ValueHandle release() {
        ValueHandle out = h_;
        h_ = ValueHandle{};
        return out;
    }

private:
    ValueHandle h_;
};

// The interface of ScriptValue, ObjectVariableRef and BuiltinVariableRef, in
// the order of the table of operations.
class ScriptValueInterface {
public:
    virtual int32_t GetType() = 0;
    virtual ~ScriptValueInterface() = default;
    virtual int32_t ToInt() = 0;
    virtual uint32_t ToUInt32() = 0;
    virtual double ToReal() = 0;
    virtual bool ToBool() = 0;
    virtual ObjectVariableTable* ToObjectTable() = 0;
    virtual InstanceVariableTable* ToInstance() = 0;
    virtual SpriteHandle* ToSpriteHandle() = 0;
    // The value's own string, which the caller may change. A value of a kind
    // that has no string answers with the scratch string (never null).
    virtual ScriptString* GetString() = 0;
    // The value's colour; a value of a kind without one answers with the
    // scratch colour (never null).
    virtual ColorValue* GetColor() = 0;
    virtual RoomHandle* GetRoom() = 0;
    virtual FileIndexHandle* GetFile() = 0;
    virtual SoundHandle* GetSound() = 0;
    virtual ValueList* GetList() = 0;
    virtual PathValue* GetPath() = 0;
    virtual MotionGrid* GetMotionGrid() = 0;
    virtual SurfaceHandle* GetSurface() = 0;
    virtual SurfaceSpriteHandle* GetSurfaceSprite() = 0;
    virtual FontHandle* GetFont() = 0;
    virtual ExternalObject* GetType19() = 0;
    virtual AlarmArray* GetAlarmArray() = 0;
    virtual void Write(ByteStream& stream) = 0;
    // False when the stream is malformed; the value is then left in a state
    // that can be cleared (and the stream is marked failed).
    virtual bool Read(ByteStream& stream) = 0;
    virtual ValueHandle ArrayElement(uint32_t index) = 0;
    virtual ValueHandle ArrayElement2D(uint32_t row, uint32_t column) = 0;
    virtual ValueHandle Field(int32_t variable) = 0;
    virtual ScriptValueInterface& AssignInt(int32_t value) = 0;
    virtual ScriptValueInterface& AssignReal(double value) = 0;
    virtual ScriptValueInterface& Assign(ScriptValueInterface& source) = 0;
    virtual ScriptValueInterface& AssignString(const ScriptString& value) = 0;
    virtual ScriptValueInterface& AssignObject(ObjectVariableTable* table) = 0;
    virtual ScriptValueInterface& AssignInstanceId(InstanceVariableTable* table) = 0;
    virtual ScriptValueInterface& AssignSprite(SpriteHandle* handle) = 0;
    virtual ScriptValueInterface& AssignColor(const ColorValue& color) = 0;
    virtual ScriptValueInterface& AssignRoom(RoomHandle* handle) = 0;
    virtual ScriptValueInterface& AssignFile(FileIndexHandle* handle) = 0;
    virtual ScriptValueInterface& AssignSound(SoundHandle* handle) = 0;
    virtual ScriptValueInterface& AssignList(ValueList* list) = 0;
    virtual ScriptValueInterface& AssignSurface(SurfaceHandle* handle) = 0;
    virtual ScriptValueInterface& AssignSurfaceSprite(SurfaceSpriteHandle* handle) = 0;
    virtual ScriptValueInterface& AssignFont(FontHandle* handle) = 0;
    virtual ScriptValueInterface& AssignType19(ExternalObject* object) = 0;
    virtual ScriptValueInterface& AddAssign(ScriptValueInterface& operand) = 0;
    virtual ScriptValueInterface& AddAssignReal(double operand) = 0;
    virtual ScriptValueInterface& AppendString(const ScriptString& operand) = 0;
    virtual ScriptValueInterface& AddAssignInt(int32_t operand) = 0;
    virtual ScriptValueInterface& SubtractAssign(ScriptValueInterface& operand) = 0;
    virtual ScriptValueInterface& SubtractAssignReal(double operand) = 0;
    virtual ScriptValueInterface& SubtractAssignInt(int32_t operand) = 0;
    virtual ScriptValueInterface& MultiplyAssign(ScriptValueInterface& operand) = 0;
    virtual ScriptValueInterface& MultiplyAssignReal(double operand) = 0;
    virtual ScriptValueInterface& MultiplyAssignInt(int32_t operand) = 0;
    virtual ScriptValueInterface& DivideAssign(ScriptValueInterface& operand) = 0;
    virtual ScriptValueInterface& DivideAssignReal(double operand) = 0;
    virtual ScriptValueInterface& DivideAssignInt(int32_t operand) = 0;
    virtual ScriptValueInterface& AssignForward(ScriptValueInterface& source) = 0;

protected:
    ScriptValueInterface() = default;
    ScriptValueInterface(const ScriptValueInterface&) = default;
    ScriptValueInterface& operator=(const ScriptValueInterface&) = default;
};

// Read-only text of a value: its string, or an empty text when it has none.
const ScriptString& StringOf(ScriptValueInterface& value);

// What GetString and GetColor give for a value of another kind: a scratch
// string emptied (a scratch colour made black) at every such answer. Writes
// there are lost, like assignments to a value that belongs to nothing.
ScriptString* ScratchString();
ColorValue* ScratchColor();

// ValueArray: the payload of type 4, a growable sequence of handles.
struct ValueArray {
    std::vector<ValueHandle> elements;
};

// ValueTable: 785 handles behind the count 785 (payload of type 8 and the
// layout of the global variable table).
inline constexpr int32_t kValueTableSize = 785;
struct ValueTable {
    int32_t count = kValueTableSize;
    ValueHandle handles[kValueTableSize];
};
ValueTable* CreateValueTable();      // 785 undefined values
void ReleaseValueTable(ValueTable* table);  // last handle first, then the block

class ScriptValue final : public ScriptValueInterface {
public:
    ScriptValue() { payload_.bits = 0; }
    explicit ScriptValue(int32_t value) : type_(kInteger) { payload_.bits = 0; payload_.i = value; }
    explicit ScriptValue(double value) : type_(kReal) { payload_.r = value; }
    explicit ScriptValue(const char32_t* text);
    explicit ScriptValue(const ScriptString& text);
    explicit ScriptValue(InstanceVariableTable* table) : type_(kInstance) { payload_.p = table; }
    explicit ScriptValue(ObjectVariableTable* table) : type_(kObject) { payload_.p = table; }
    explicit ScriptValue(SpriteHandle* handle);  // adds one reference
    explicit ScriptValue(const ColorValue& color);
    explicit ScriptValue(RoomHandle* handle) : type_(kRoom) { payload_.p = handle; }
    explicit ScriptValue(FileIndexHandle* handle) : type_(kFile) { payload_.p = handle; }
    explicit ScriptValue(SoundHandle* handle) : type_(kSound) { payload_.p = handle; }
    explicit ScriptValue(ValueList* list) : type_(kList) { payload_.p = list; }
    explicit ScriptValue(PathValue* path) : type_(kPath) { payload_.p = path; }
    explicit ScriptValue(MotionGrid* grid) : type_(kMotionGrid) { payload_.p = grid; }
    explicit ScriptValue(AlarmArray* alarms) : type_(kAlarmArray) { payload_.p = alarms; }
    explicit ScriptValue(AlarmCounter* counter) : type_(kAlarmRef) { payload_.p = counter; }
    // The empty payload of a kind (as MakeEmptyValue).
    static ScriptValue OfKind(int32_t kind);
    // Starts undefined and assigns the source only for types 1, 2, 3 and 7.
    ScriptValue(const ScriptValue& source);
    // Takes the payload; the source becomes undefined.
    ScriptValue(ScriptValue&& source) noexcept;
    ScriptValue& operator=(const ScriptValue&) = delete;
    ScriptValue& operator=(ScriptValue&&) = delete;
    ~ScriptValue() override;

    int32_t GetType() override { return type_; }
    // The elements of an array value, read without growing it; null for
    // other kinds.
    const ValueArray* ArrayPayload() const {
        return type_ == kArray ? static_cast<const ValueArray*>(payload_.p) : nullptr;
    }
    int32_t ToInt() override;
    uint32_t ToUInt32() override;
    double ToReal() override;
    bool ToBool() override;
    ObjectVariableTable* ToObjectTable() override;
    InstanceVariableTable* ToInstance() override;
    SpriteHandle* ToSpriteHandle() override;
    ScriptString* GetString() override;
    ColorValue* GetColor() override;
    RoomHandle* GetRoom() override;
    FileIndexHandle* GetFile() override;
    SoundHandle* GetSound() override;
    ValueList* GetList() override;
    PathValue* GetPath() override;
    MotionGrid* GetMotionGrid() override;
    SurfaceHandle* GetSurface() override;
    SurfaceSpriteHandle* GetSurfaceSprite() override;
    FontHandle* GetFont() override;
    ExternalObject* GetType19() override;
    AlarmArray* GetAlarmArray() override;
    void Write(ByteStream& stream) override;
    bool Read(ByteStream& stream) override;
    ValueHandle ArrayElement(uint32_t index) override;
    ValueHandle ArrayElement2D(uint32_t row, uint32_t column) override;
    ValueHandle Field(int32_t variable) override;
    ScriptValue& AssignInt(int32_t value) override;
    ScriptValue& AssignReal(double value) override;
    ScriptValue& Assign(ScriptValueInterface& source) override;
    ScriptValue& AssignString(const ScriptString& value) override;
    ScriptValue& AssignObject(ObjectVariableTable* table) override;
    ScriptValue& AssignInstanceId(InstanceVariableTable* table) override;
    ScriptValue& AssignSprite(SpriteHandle* handle) override;
    ScriptValue& AssignColor(const ColorValue& color) override;
    ScriptValue& AssignRoom(RoomHandle* handle) override;
    ScriptValue& AssignFile(FileIndexHandle* handle) override;
    ScriptValue& AssignSound(SoundHandle* handle) override;
    ScriptValue& AssignList(ValueList* list) override;
    ScriptValue& AssignSurface(SurfaceHandle* handle) override;
    ScriptValue& AssignSurfaceSprite(SurfaceSpriteHandle* handle) override;
    ScriptValue& AssignFont(FontHandle* handle) override;
    ScriptValue& AssignType19(ExternalObject* object) override;
    ScriptValue& AddAssign(ScriptValueInterface& operand) override;
    ScriptValue& AddAssignReal(double operand) override;
    ScriptValue& AppendString(const ScriptString& operand) override;
    ScriptValue& AddAssignInt(int32_t operand) override;
    ScriptValue& SubtractAssign(ScriptValueInterface& operand) override;
    ScriptValue& SubtractAssignReal(double operand) override;
    ScriptValue& SubtractAssignInt(int32_t operand) override;
    ScriptValue& MultiplyAssign(ScriptValueInterface& operand) override;
    ScriptValue& MultiplyAssignReal(double operand) override;
    ScriptValue& MultiplyAssignInt(int32_t operand) override;
    ScriptValue& DivideAssign(ScriptValueInterface& operand) override;
    ScriptValue& DivideAssignReal(double operand) override;
    ScriptValue& DivideAssignInt(int32_t operand) override;
    ScriptValue& AssignForward(ScriptValueInterface& source) override;
    // Frees the payload by type; the value becomes undefined.
    void Clear();

    // Runtime internals: direct stores used by the instance variable tables
    // for their mirrored values (the payload is replaced, the type set).
    void StoreInt(int32_t value);
    void StoreReal(double value);
    // Payload access for the runtime's own code.
    int32_t RawInt() const { return payload_.i; }
    double RawReal() const { return payload_.r; }
    void* RawPointer() const { return payload_.p; }

private:
    friend class InstanceVariableTable;
    void BecomeEmptyArray();
    void BecomeTable();
    bool ReadBody(ByteStream& stream);
    void WriteBody(ByteStream& stream);

    int32_t type_ = kUndefined;
    // Set when the value owns a payload that is otherwise shared: an instance
    // table or an alarm array that a stream reader made for this value.
    uint8_t ownsPayload_ = 0;
    union Payload {
        int32_t i;
        double r;
        void* p;
        uint64_t bits;
    } payload_;
};

// Lets an operator's result (a temporary ScriptValue) stand where a value
// reference is expected, for the rest of the full expression:
// AddValues(Temp(AddValues(a, b)), c).
inline ScriptValue& Temp(ScriptValue&& value) { return value; }

// Size of a value block: the largest of the three value classes.
uint32_t ValueBlockSize();

// Makers: fill the caller's handle with a count of 1 and a new pooled value.
void MakeEmptyValue(ValueHandle& out, int32_t kind);
void MakeIntValue(ValueHandle& out, int32_t value);
void MakeRealValue(ValueHandle& out, double value);
void MakeStringValueFromChars(ValueHandle& out, const char32_t* text);
void MakeStringValue(ValueHandle& out, const ScriptString& text);
void MakeInstanceRefValue(ValueHandle& out, InstanceVariableTable* table);
void MakeObjectValue(ValueHandle& out, ObjectVariableTable* table);
void MakeValueCopy(ValueHandle& out, ScriptValueInterface& source);
// Boxes an operator's result (a temporary) the same way.
inline void MakeValueCopy(ValueHandle& out, ScriptValue&& source) { MakeValueCopy(out, static_cast<ScriptValueInterface&>(source)); }
void MakeAlarmArrayValue(ValueHandle& out, AlarmArray* alarms);
void MakeAlarmRefValue(ValueHandle& out, AlarmCounter* counter);
void MakeColorValue(ValueHandle& out, const ColorValue& color);
void MakeSoundValue(ValueHandle& out, SoundHandle* handle);
// Returns-by-value forms for C++ callers.
ValueHandle NewEmptyValue(int32_t kind);
ValueHandle NewIntValue(int32_t value);
ValueHandle NewRealValue(double value);
ValueHandle NewStringValue(const ScriptString& text);

// Construct-in-a-pooled-block helpers for the value classes.
void* TakeValueBlock();
void* TakeCountCell();
ValueHandle AdoptValueObject(ScriptValueInterface* object);  // count cell = 1

// Converts a real to i32, truncating toward 0; out of range or not a number
// gives -2,147,483,648.
int32_t RealToInt32(double value);
// The unsigned conversion of reals used for array indexes.
uint32_t RealToUInt32(double value);

// Stream helpers over handles (nothing for an empty handle).
void WriteHandleValue(const ValueHandle& handle, ByteStream& stream);
bool ReadHandleValue(const ValueHandle& handle, ByteStream& stream);

// Largest array index that growth may reach at once; indexes that need more
// new elements than the pools can give are refused (logged, detached value).
bool ArrayGrowthAllowed(size_t currentSize, uint32_t index);

}  // namespace vrt
