/*
 * Gives script code one value interface over two kinds of variable: one named through an object
 * type and one kept as a built-in by a table. ObjectVariableRef reads from the first instance in
 * the object's list but sends the writes it supports to every instance, so a read and a write do
 * not cover the same set. BuiltinVariableRef reads the value mirrored by its table and stores
 * through SetBuiltin; a compound write computes a new value from the mirror first and then stores
 * it. Either table pointer may be null, in which case reads give an empty answer and writes do
 * nothing. Temporary handles are released before returning, while a returned handle passes to the
 * caller.
 */
#include "vrt/VariableRefs.h"

#include "vrt/Color.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectTable.h"
#include "vrt/Operators.h"

namespace vrt {

// ====================================================== ObjectVariableRef

namespace {

// Runs f on variable N of the first instance of the object's list, or gives
// `empty` when the object has no instance.
template <typename R, typename F>
R FirstInstance(ObjectVariableTable* object, int32_t variable, R empty, F f) {
    // A null object and an object with an empty instance list take the same path, so callers need
    // no check of their own.
    InstanceVariableTable* first = object != nullptr ? object->Instances().First() : nullptr;
    if (first == nullptr) return empty;
    ValueHandle h = first->GetSelfValue()->Field(variable);
    // The result is taken while the handle is still held; releasing first would let f read a value
    // that this function no longer keeps a reference to.
    R result = f(*h.value);
    ReleaseHandle(h);
    return result;
}

}  // namespace

// Applies op once to the variable of each instance. Unlike FirstInstance it has no empty answer to
// give: with no instances the loop body never runs and the write disappears.
template <typename Op>
void ObjectVariableRef::WriteToAll(Op op) {
    if (object_ == nullptr) return;
    InstanceList copy;
    // The walk goes over a local copy, so its next pointers do not depend on the live instance
    // list staying unchanged while op runs.
    CopyInstanceList(copy, object_->Instances());
    for (InstanceList::Node* n = copy.Begin(); n != copy.End(); n = n->next) {
        // The field is looked up anew for each instance, since every instance has its own value
        // for the same variable number. Each handle is released within its own iteration.
        ValueHandle h = n->table->GetSelfValue()->Field(variable_);
        op(*h.value);
        ReleaseHandle(h);
    }
}

// Makes one read method per conversion. Type is passed to FirstInstance explicitly because an
// Empty of nullptr would otherwise make R deduce as std::nullptr_t. Empty is an ordinary argument,
// so ScratchString() and ScratchColor() are called even when an instance exists.
#define VRT_FIRST(Type, Name, Empty) \
    Type ObjectVariableRef::Name() { \
        return FirstInstance<Type>(object_, variable_, Empty, [](ScriptValueInterface& v) { return v.Name(); }); \
    }

// Always undefined, even when the first instance holds a number or text. Code that chooses by
// GetType therefore sees no type here, although ToInt or GetString on the same reference still
// reads the instance's value.
int32_t ObjectVariableRef::GetType() { return kUndefined; }
VRT_FIRST(int32_t, ToInt, 0)
VRT_FIRST(uint32_t, ToUInt32, 0u)
VRT_FIRST(double, ToReal, 0.0)
VRT_FIRST(bool, ToBool, false)
VRT_FIRST(ObjectVariableTable*, ToObjectTable, nullptr)
VRT_FIRST(InstanceVariableTable*, ToInstance, nullptr)
VRT_FIRST(SpriteHandle*, ToSpriteHandle, nullptr)
VRT_FIRST(ScriptString*, GetString, ScratchString())
VRT_FIRST(ColorValue*, GetColor, ScratchColor())
VRT_FIRST(RoomHandle*, GetRoom, nullptr)
VRT_FIRST(FileIndexHandle*, GetFile, nullptr)
VRT_FIRST(SoundHandle*, GetSound, nullptr)
VRT_FIRST(ValueList*, GetList, nullptr)
VRT_FIRST(PathValue*, GetPath, nullptr)
VRT_FIRST(MotionGrid*, GetMotionGrid, nullptr)
VRT_FIRST(SurfaceHandle*, GetSurface, nullptr)
VRT_FIRST(SurfaceSpriteHandle*, GetSurfaceSprite, nullptr)
VRT_FIRST(FontHandle*, GetFont, nullptr)
VRT_FIRST(ExternalObject*, GetType19, nullptr)
VRT_FIRST(AlarmArray*, GetAlarmArray, nullptr)
#undef VRT_FIRST

void ObjectVariableRef::Write(ByteStream&) {}
// Reports success without consuming bytes, which matches Write putting none into the stream.
bool ObjectVariableRef::Read(ByteStream&) { return true; }

// The index is applied to the first instance's own value, so any growth or conversion the element
// access causes happens there. An assignment through the returned element reaches that instance
// alone, unlike a plain assignment to this reference, which goes through WriteToAll.
ValueHandle ObjectVariableRef::ArrayElement(uint32_t index) {
    InstanceVariableTable* first = object_ != nullptr ? object_->Instances().First() : nullptr;
    // The caller always gets a handle it can use and release; with no instance it holds a new
    // undefined value that belongs to nothing.
    if (first == nullptr) return NewEmptyValue(kUndefined);
    ValueHandle h = first->GetSelfValue()->Field(variable_);
    ValueHandle result = h.value->ArrayElement(index);
    // Only the handle on the containing value is given back here. The element has its own handle
    // in result, which the caller must release.
    ReleaseHandle(h);
    return result;
}

// Follows ArrayElement, with row and column passed on together, so the first instance's value
// decides how rows are made.
ValueHandle ObjectVariableRef::ArrayElement2D(uint32_t row, uint32_t column) {
    InstanceVariableTable* first = object_ != nullptr ? object_->Instances().First() : nullptr;
    if (first == nullptr) return NewEmptyValue(kUndefined);
    ValueHandle h = first->GetSelfValue()->Field(variable_);
    ValueHandle result = h.value->ArrayElement2D(row, column);
    ReleaseHandle(h);
    return result;
}

// Two variable numbers meet here: variable_ picks the value in the first instance, and the
// parameter picks a field inside that value. Swapping them would still compile, as both are plain
// integers.
ValueHandle ObjectVariableRef::Field(int32_t variable) {
    InstanceVariableTable* first = object_ != nullptr ? object_->Instances().First() : nullptr;
    if (first == nullptr) return NewEmptyValue(kUndefined);
    ValueHandle h = first->GetSelfValue()->Field(variable_);
    ValueHandle result = h.value->Field(variable);
    ReleaseHandle(h);
    return result;
}

// Makes a write that repeats the same operation on each instance's value. The operand is captured
// by reference, which is valid because WriteToAll finishes before the method returns. With
// instances holding 1 and 5, AddAssignInt(2) leaves 3 and 7: each adds to its own value, not to
// the first one's.
#define VRT_TO_ALL(Name, Param)                                                   \
    ScriptValueInterface& ObjectVariableRef::Name(Param operand) {                \
        WriteToAll([&](ScriptValueInterface& v) { v.Name(operand); });            \
        return *this;                                                             \
    }
// Makes a write that is dropped: the parameter is unnamed and unused, and no instance is visited.
// Returning the reference keeps chained calls working.
#define VRT_NOTHING(Name, Param) \
    ScriptValueInterface& ObjectVariableRef::Name(Param) { return *this; }

// The choice between the two macros is the rule for what can be written through an object
// reference: numbers, text, colours, general values and compound operations go to the instances,
// while direct assignment of handles and tables is ignored.
VRT_TO_ALL(AssignInt, int32_t)
VRT_TO_ALL(AssignReal, double)
VRT_TO_ALL(Assign, ScriptValueInterface&)
VRT_TO_ALL(AssignString, const ScriptString&)
VRT_NOTHING(AssignObject, ObjectVariableTable*)
VRT_NOTHING(AssignInstanceId, InstanceVariableTable*)
VRT_NOTHING(AssignSprite, SpriteHandle*)
VRT_TO_ALL(AssignColor, const ColorValue&)
VRT_NOTHING(AssignRoom, RoomHandle*)
VRT_NOTHING(AssignFile, FileIndexHandle*)
VRT_NOTHING(AssignSound, SoundHandle*)
VRT_NOTHING(AssignList, ValueList*)
VRT_NOTHING(AssignSurface, SurfaceHandle*)
VRT_NOTHING(AssignSurfaceSprite, SurfaceSpriteHandle*)
VRT_NOTHING(AssignFont, FontHandle*)
VRT_NOTHING(AssignType19, ExternalObject*)
VRT_TO_ALL(AddAssign, ScriptValueInterface&)
VRT_TO_ALL(AddAssignReal, double)
VRT_TO_ALL(AppendString, const ScriptString&)
VRT_TO_ALL(AddAssignInt, int32_t)
VRT_TO_ALL(SubtractAssign, ScriptValueInterface&)
VRT_TO_ALL(SubtractAssignReal, double)
VRT_TO_ALL(SubtractAssignInt, int32_t)
VRT_TO_ALL(MultiplyAssign, ScriptValueInterface&)
VRT_TO_ALL(MultiplyAssignReal, double)
VRT_TO_ALL(MultiplyAssignInt, int32_t)
VRT_TO_ALL(DivideAssign, ScriptValueInterface&)
VRT_TO_ALL(DivideAssignReal, double)
VRT_TO_ALL(DivideAssignInt, int32_t)
#undef VRT_TO_ALL
#undef VRT_NOTHING

ScriptValueInterface& ObjectVariableRef::AssignForward(ScriptValueInterface& source) {
    // Each instance's value receives Assign, not AssignForward, so the result is the same as
    // calling Assign on this reference.
    WriteToAll([&](ScriptValueInterface& v) { v.Assign(source); });
    return *this;
}

// ===================================================== BuiltinVariableRef

ScriptValueInterface& BuiltinVariableRef::Mirrored() {
    // Two cases lead to the fallback: no table at all, and a table that has no mirrored handle for
    // this variable.
    const ValueHandle* h = table_ != nullptr ? table_->MirroredValueHandle(variable_) : nullptr;
    if (h != nullptr) return *h->value;
    static ScriptValue none;  // a torn-down table: reads see an undefined value
    // The fallback object is shared by all callers, so it is cleared on every use; otherwise
    // something stored in it through one returned reference would show up in a later read.
    none.Clear();
    return none;
}

// Every write in this class ends here, so the table's SetBuiltin sees each change. Writing into
// the object returned by Mirrored() would bypass it.
void BuiltinVariableRef::SetFrom(ScriptValueInterface& value) {
    if (table_ != nullptr) table_->SetBuiltin(variable_, value);
}

// Moves the outcome of a compound operation into a handle value of its own, stores it, and then
// releases that handle. The release has to come last, since SetBuiltin reads through copy.value.
void BuiltinVariableRef::SetFromResult(ScriptValue&& result) {
    ValueHandle copy;
    MakeValueCopy(copy, result);
    SetFrom(*copy.value);
    ReleaseHandle(copy);
}

// The type comes from the table directly and not from the mirrored value, so no mirror has to be
// fetched to answer it.
int32_t BuiltinVariableRef::GetType() { return table_ != nullptr ? table_->GetBuiltinType(variable_) : kUndefined; }
int32_t BuiltinVariableRef::ToInt() { return Mirrored().ToInt(); }
uint32_t BuiltinVariableRef::ToUInt32() { return Mirrored().ToUInt32(); }
double BuiltinVariableRef::ToReal() { return Mirrored().ToReal(); }
bool BuiltinVariableRef::ToBool() { return Mirrored().ToBool(); }
ObjectVariableTable* BuiltinVariableRef::ToObjectTable() { return Mirrored().ToObjectTable(); }
InstanceVariableTable* BuiltinVariableRef::ToInstance() { return Mirrored().ToInstance(); }
SpriteHandle* BuiltinVariableRef::ToSpriteHandle() { return Mirrored().ToSpriteHandle(); }
// The text and colour getters would turn a mirrored number into a string or a
// colour and break its record; they answer only for values of their own type.
ScriptString* BuiltinVariableRef::GetString() {
    ScriptValueInterface& m = Mirrored();
    // The type is tested before GetString is called. A mirrored number yields the scratch string,
    // and its own value stays a number.
    return m.GetType() == kString ? m.GetString() : ScratchString();
}
ColorValue* BuiltinVariableRef::GetColor() {
    ScriptValueInterface& m = Mirrored();
    return m.GetType() == kColor ? m.GetColor() : ScratchColor();
}
RoomHandle* BuiltinVariableRef::GetRoom() { return Mirrored().GetRoom(); }
FileIndexHandle* BuiltinVariableRef::GetFile() { return Mirrored().GetFile(); }
SoundHandle* BuiltinVariableRef::GetSound() { return Mirrored().GetSound(); }
ValueList* BuiltinVariableRef::GetList() { return Mirrored().GetList(); }
PathValue* BuiltinVariableRef::GetPath() { return Mirrored().GetPath(); }
MotionGrid* BuiltinVariableRef::GetMotionGrid() { return Mirrored().GetMotionGrid(); }
SurfaceHandle* BuiltinVariableRef::GetSurface() { return Mirrored().GetSurface(); }
SurfaceSpriteHandle* BuiltinVariableRef::GetSurfaceSprite() { return Mirrored().GetSurfaceSprite(); }
FontHandle* BuiltinVariableRef::GetFont() { return Mirrored().GetFont(); }
ExternalObject* BuiltinVariableRef::GetType19() { return Mirrored().GetType19(); }
AlarmArray* BuiltinVariableRef::GetAlarmArray() { return Mirrored().GetAlarmArray(); }

void BuiltinVariableRef::Write(ByteStream& stream) {
    if (table_ != nullptr) table_->WriteBuiltin(variable_, stream);
}
bool BuiltinVariableRef::Read(ByteStream& stream) {
    // Without a table nothing is read and success is reported, the counterpart of Write, which
    // then puts nothing into the stream.
    return table_ != nullptr ? table_->ReadBuiltin(variable_, stream) : true;
}

// Built-in variables are never indexed nor asked for fields by the game: a
// detached undefined value answers.
ValueHandle BuiltinVariableRef::ArrayElement(uint32_t) { return NewEmptyValue(kUndefined); }
ValueHandle BuiltinVariableRef::ArrayElement2D(uint32_t, uint32_t) { return NewEmptyValue(kUndefined); }
ValueHandle BuiltinVariableRef::Field(int32_t) { return NewEmptyValue(kUndefined); }

ScriptValueInterface& BuiltinVariableRef::AssignInt(int32_t value) {
    // A local value is enough here: it is newly made from the argument, so it cannot be the
    // mirrored value itself.
    ScriptValue v(value);
    SetFrom(v);
    return *this;
}
ScriptValueInterface& BuiltinVariableRef::AssignReal(double value) {
    ScriptValue v(value);
    SetFrom(v);
    return *this;
}
ScriptValueInterface& BuiltinVariableRef::Assign(ScriptValueInterface& source) {
    ValueHandle copy;
    // The source may be any value, including the one the mirror hands out, so the setter is given
    // a separate copy that does not change while it is being applied.
    MakeValueCopy(copy, source);
    SetFrom(*copy.value);
    ReleaseHandle(copy);
    return *this;
}
ScriptValueInterface& BuiltinVariableRef::AssignString(const ScriptString& value) {
    ScriptValue v(value);
    SetFrom(v);
    return *this;
}
ScriptValueInterface& BuiltinVariableRef::AssignForward(ScriptValueInterface& source) { return Assign(source); }

// Same name as the macro used for ObjectVariableRef but a different class in its body, which is
// why that one is undefined first. Colours are among the ignored writes here, whereas an object
// reference passes them on.
#define VRT_NOTHING(Name, Param) \
    ScriptValueInterface& BuiltinVariableRef::Name(Param) { return *this; }
VRT_NOTHING(AssignObject, ObjectVariableTable*)
VRT_NOTHING(AssignInstanceId, InstanceVariableTable*)
VRT_NOTHING(AssignSprite, SpriteHandle*)
VRT_NOTHING(AssignColor, const ColorValue&)
VRT_NOTHING(AssignRoom, RoomHandle*)
VRT_NOTHING(AssignFile, FileIndexHandle*)
VRT_NOTHING(AssignSound, SoundHandle*)
VRT_NOTHING(AssignList, ValueList*)
VRT_NOTHING(AssignSurface, SurfaceHandle*)
VRT_NOTHING(AssignSurfaceSprite, SurfaceSpriteHandle*)
VRT_NOTHING(AssignFont, FontHandle*)
VRT_NOTHING(AssignType19, ExternalObject*)
#undef VRT_NOTHING

#define VRT_COMPOUND(Name, Param, Expr)                              \
    ScriptValueInterface& BuiltinVariableRef::Name(Param operand) { \
        ScriptValueInterface& m = Mirrored();                        \
        SetFromResult(Expr);                                         \
        return *this;                                                \
    }
VRT_COMPOUND(AddAssign, ScriptValueInterface&, AddValues(m, operand))
VRT_COMPOUND(AddAssignReal, double, AddRealToValue(m, operand))
VRT_COMPOUND(AppendString, const ScriptString&, ConcatValueWithString(m, operand))
VRT_COMPOUND(AddAssignInt, int32_t, AddIntToValue(m, operand))
VRT_COMPOUND(SubtractAssign, ScriptValueInterface&, SubtractValues(m, operand))
VRT_COMPOUND(SubtractAssignReal, double, SubtractRealFromValue(m, operand))
VRT_COMPOUND(SubtractAssignInt, int32_t, SubtractIntFromValue(m, operand))
VRT_COMPOUND(MultiplyAssign, ScriptValueInterface&, MultiplyValues(m, operand))
VRT_COMPOUND(MultiplyAssignReal, double, MultiplyValueByReal(m, operand))
VRT_COMPOUND(DivideAssign, ScriptValueInterface&, ValueDividedByValue(m, operand))
VRT_COMPOUND(DivideAssignReal, double, ValueDividedByReal(m, operand))
VRT_COMPOUND(DivideAssignInt, int32_t, ValueDividedByInt(m, operand))
#undef VRT_COMPOUND

ScriptValueInterface& BuiltinVariableRef::MultiplyAssignInt(int32_t operand) {
    // Kept out of the macro because the integer must first be wrapped as a value, and n has to
    // live until MultiplyValues has read it.
    ScriptValue n(operand);
    SetFromResult(MultiplyValues(Mirrored(), n));
    return *this;
}

}  // namespace vrt
