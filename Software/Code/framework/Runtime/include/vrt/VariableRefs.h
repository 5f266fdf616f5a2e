// Values that stand for storage elsewhere: variable N of an object's
// instances, and a mirrored built-in variable of one instance.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

// Both classes below expand this one list, so their overrides stay in step. `override` makes the
// compiler reject an entry whose signature has no match in ScriptValueInterface, so a changed
// signature there has to be changed here as well. Each line but the last must end in a backslash,
// and a `//` comment inside would swallow the entries after it, because lines are joined before
// comments are removed. An entry added here needs a definition for each of the two classes.
#define VRT_VALUE_INTERFACE_OPERATIONS                                             \
    int32_t GetType() override;                                                    \
    int32_t ToInt() override;                                                      \
    uint32_t ToUInt32() override;                                                  \
    double ToReal() override;                                                      \
    bool ToBool() override;                                                        \
    ObjectVariableTable* ToObjectTable() override;                                 \
    InstanceVariableTable* ToInstance() override;                                  \
    SpriteHandle* ToSpriteHandle() override;                                       \
    ScriptString* GetString() override;                                            \
    ColorValue* GetColor() override;                                               \
    RoomHandle* GetRoom() override;                                                \
    FileIndexHandle* GetFile() override;                                           \
    SoundHandle* GetSound() override;                                              \
    ValueList* GetList() override;                                                 \
    PathValue* GetPath() override;                                                 \
    MotionGrid* GetMotionGrid() override;                                          \
    SurfaceHandle* GetSurface() override;                                          \
    SurfaceSpriteHandle* GetSurfaceSprite() override;                              \
    FontHandle* GetFont() override;                                                \
    ExternalObject* GetType19() override;                                          \
    AlarmArray* GetAlarmArray() override;                                          \
    void Write(ByteStream& stream) override;                                       \
    bool Read(ByteStream& stream) override;                                        \
    ValueHandle ArrayElement(uint32_t index) override;                             \
    ValueHandle ArrayElement2D(uint32_t row, uint32_t column) override;            \
    ValueHandle Field(int32_t variable) override;                                  \
    ScriptValueInterface& AssignInt(int32_t value) override;                       \
    ScriptValueInterface& AssignReal(double value) override;                       \
    ScriptValueInterface& Assign(ScriptValueInterface& source) override;           \
    ScriptValueInterface& AssignString(const ScriptString& value) override;        \
    ScriptValueInterface& AssignObject(ObjectVariableTable* table) override;       \
    ScriptValueInterface& AssignInstanceId(InstanceVariableTable* table) override; \
    ScriptValueInterface& AssignSprite(SpriteHandle* handle) override;             \
    ScriptValueInterface& AssignColor(const ColorValue& color) override;           \
    ScriptValueInterface& AssignRoom(RoomHandle* handle) override;                 \
    ScriptValueInterface& AssignFile(FileIndexHandle* handle) override;            \
    ScriptValueInterface& AssignSound(SoundHandle* handle) override;               \
    ScriptValueInterface& AssignList(ValueList* list) override;                    \
    ScriptValueInterface& AssignSurface(SurfaceHandle* handle) override;           \
    ScriptValueInterface& AssignSurfaceSprite(SurfaceSpriteHandle* handle) override; \
    ScriptValueInterface& AssignFont(FontHandle* handle) override;                 \
    ScriptValueInterface& AssignType19(ExternalObject* object) override;           \
    ScriptValueInterface& AddAssign(ScriptValueInterface& operand) override;       \
    ScriptValueInterface& AddAssignReal(double operand) override;                  \
    ScriptValueInterface& AppendString(const ScriptString& operand) override;      \
    ScriptValueInterface& AddAssignInt(int32_t operand) override;                  \
    ScriptValueInterface& SubtractAssign(ScriptValueInterface& operand) override;  \
    ScriptValueInterface& SubtractAssignReal(double operand) override;             \
    ScriptValueInterface& SubtractAssignInt(int32_t operand) override;             \
    ScriptValueInterface& MultiplyAssign(ScriptValueInterface& operand) override;  \
    ScriptValueInterface& MultiplyAssignReal(double operand) override;             \
    ScriptValueInterface& MultiplyAssignInt(int32_t operand) override;             \
    ScriptValueInterface& DivideAssign(ScriptValueInterface& operand) override;    \
    ScriptValueInterface& DivideAssignReal(double operand) override;               \
    ScriptValueInterface& DivideAssignInt(int32_t operand) override;               \
    ScriptValueInterface& AssignForward(ScriptValueInterface& source) override;

// Variable N of the instances of an object: reads take the first instance of
// the object's instance list, writes go to every instance in it.
class ObjectVariableRef final : public ScriptValueInterface {
public:
    // Only the pointer and the number are kept: no instance is looked up and the number is not
    // checked here. An object that has no instances yet can therefore be given.
    ObjectVariableRef(ObjectVariableTable* object, int32_t variable) : object_(object), variable_(variable) {}
    ~ObjectVariableRef() override = default;
    // The declarations land in the public section. The last semicolon is part of the macro, so
    // none follows it here.
    VRT_VALUE_INTERFACE_OPERATIONS

    ObjectVariableTable* Object() const { return object_; }
    int32_t Variable() const { return variable_; }

private:
    // A template, so each write operation can pass its own callable without a common function
    // type. `op` is taken by value: a callable that has to report something back, such as a count,
    // must capture its target by reference. The body is not in this header, so only a source file
    // that sees the definition can instantiate it.
    template <typename Op>
    void WriteToAll(Op op);
    // A plain pointer that is not freed with the ref, so the object table has to outlive it.
    ObjectVariableTable* object_;
    int32_t variable_;
};

// A mirrored built-in variable of one instance: reads come from the mirrored
// value, writes go through InstanceVariableTable::SetBuiltin.
class BuiltinVariableRef final : public ScriptValueInterface {
public:
    // Binds to one instance table, where ObjectVariableRef binds to an object. The ref has no
    // member for a value of its own, so two refs made from the same table and number stand for the
    // same variable.
    BuiltinVariableRef(InstanceVariableTable* table, int32_t variable) : table_(table), variable_(variable) {}
    ~BuiltinVariableRef() override = default;
    VRT_VALUE_INTERFACE_OPERATIONS

    InstanceVariableTable* Table() const { return table_; }
    int32_t Variable() const { return variable_; }

private:
    // Returns a reference, so there is no null result for a caller to test. It serves reads:
    // assigning through it would change the mirrored value without passing through SetBuiltin.
    ScriptValueInterface& Mirrored();
    // The parameter is not const because the interface's conversions, such as ToInt and ToReal,
    // are not const methods.
    void SetFrom(ScriptValueInterface& value);
    // Accepts a temporary, which the plain reference of SetFrom cannot bind to, so a freshly
    // computed ScriptValue can be handed straight in. A named ScriptValue needs std::move.
    void SetFromResult(ScriptValue&& result);
    // Not owned, and must not be used once the instance is gone. Instance tables come from a
    // ValuePool, whose GiveBack puts a block at the head of the free list, so the next Take
    // returns that same address and an old pointer would then reach a different instance.
    InstanceVariableTable* table_;
    int32_t variable_;
};

}  // namespace vrt
