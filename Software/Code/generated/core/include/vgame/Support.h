// The support layer of the compiled game: every statement of a script, handler
// or creation code is written as one line of these calls. Each call is exactly
// one runtime operation on value handles; nothing here keeps state of its own
// except the random source and the trace of the recording stubs.
//
//   Tmp n = Int(3);                       // a pooled temporary, released at scope end
//   SetInt(Var(self, 62), 0);             // v = 0
//   AddInt(Global(94), 1);                // global += 1
//   if (LtReal(Var(self, 36), 12.5)) ...  // x < 12.5
//   Tmp r = Field(Object<44>(), 36);      // player.x (first instance)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vrt/Runtime.h"

namespace vgame {

using vrt::InstanceVariableTable;
using vrt::ScriptString;
using vrt::ScriptValue;
using vrt::ScriptValueInterface;
using vrt::ValueHandle;
using Self = vrt::InstanceVariableTable*;

// ------------------------------------------------------------- temporaries

// A pooled handle owned by one statement: released when it goes out of
// scope, so the handles of a block are released in reverse order of creation.
class Tmp {
public:
    Tmp() = default;
    explicit Tmp(const ValueHandle& adopt) : h_(adopt) {}
    Tmp(const Tmp&) = delete;
    Tmp& operator=(const Tmp&) = delete;
    Tmp(Tmp&& other) noexcept : h_(other.h_) { other.h_ = ValueHandle{}; }
    Tmp& operator=(Tmp&& other) noexcept {
        if (this != &other) {
            vrt::ReleaseHandle(h_);
            h_ = other.h_;
            other.h_ = ValueHandle{};
        }
        return *this;
    }
    ~Tmp() { vrt::ReleaseHandle(h_); }

    ValueHandle& handle() { return h_; }
    const ValueHandle& handle() const { return h_; }
    ScriptValueInterface& value() const { return *h_.value; }
    operator ScriptValueInterface&() const { return *h_.value; }  // NOLINT: used as the value in place
    ScriptValueInterface* operator->() const { return h_.value; }
    // Hands the reference over to the caller; the Tmp is left empty.
    ValueHandle Take() {
        ValueHandle out = h_;
        h_ = ValueHandle{};
        return out;
    }

private:
    ValueHandle h_;
};

// Makers of temporaries.
inline Tmp Undefined() {
    Tmp t;
    vrt::MakeEmptyValue(t.handle(), vrt::kUndefined);
    return t;
}
inline Tmp Int(int32_t n) {
    Tmp t;
    vrt::MakeIntValue(t.handle(), n);
    return t;
}
inline Tmp Real(double r) {
    Tmp t;
    vrt::MakeRealValue(t.handle(), r);
    return t;
}
inline Tmp Text(const char32_t* text) {
    Tmp t;
    vrt::MakeStringValueFromChars(t.handle(), text);
    return t;
}
inline Tmp Text(const ScriptString& text) {
    Tmp t;
    vrt::MakeStringValue(t.handle(), text);
    return t;
}
inline Tmp InstanceRef(Self table) {
    Tmp t;
    vrt::MakeInstanceRefValue(t.handle(), table);
    return t;
}
// A shared reference to an existing handle (a variable, a constant, a result).
inline Tmp Share(const ValueHandle& handle) { return Tmp(vrt::CopyHandle(handle)); }
// Boxes an operator's temporary: integers, reals, strings and sprites keep
// their value, any other kind becomes undefined.
inline Tmp Box(ScriptValue&& temporary) {
    Tmp t;
    vrt::MakeValueCopy(t.handle(), std::move(temporary));
    return t;
}
inline Tmp Box(ScriptValueInterface& value) {
    Tmp t;
    vrt::MakeValueCopy(t.handle(), value);
    return t;
}

// --------------------------------------------------------------- variables

// Variable n of an instance (built-in or the game's own), worked on in place,
// and its holder (which may be given another value). With no instance (a
// creation the runtime refused at its instance limit gives none), a value
// that belongs to nothing and is made undefined again at every such call:
// reads give undefined and writes reach nothing.
ScriptValueInterface& NoInstanceVariable();
inline ScriptValueInterface& Var(Self self, int32_t n) {
    return self != nullptr ? *vrt::InstanceVariableHolder(self, n).value : NoInstanceVariable();
}
inline ValueHandle& VarHandle(Self self, int32_t n) { return *vrt::GetInstanceVariable(self, n); }
// Global slot n (0..784).
inline ScriptValueInterface& Global(int32_t n) { return *vrt::Globals().Slot(n).value; }
inline ValueHandle& GlobalHandle(int32_t n) { return vrt::Globals().Slot(n); }
// Variable n of the instance a value designates: an object's first instance,
// an instance value's instance, an integer's instance of that id.
inline Tmp Field(ScriptValueInterface& value, int32_t n) { return Tmp(value.Field(n)); }
// a[i] and a[i, j]: an undefined variable becomes an array and grows.
inline Tmp Element(ScriptValueInterface& array, uint32_t i) { return Tmp(array.ArrayElement(i)); }
inline Tmp Element(ScriptValueInterface& array, ScriptValueInterface& index) {
    return Tmp(array.ArrayElement(static_cast<uint32_t>(vrt::RealToUInt32(index.ToReal()))));
}
inline Tmp Element2D(ScriptValueInterface& array, uint32_t i, uint32_t j) { return Tmp(array.ArrayElement2D(i, j)); }

// ---------------------------------------------------------- typed writes

inline void SetInt(ScriptValueInterface& v, int32_t n) { v.AssignInt(n); }
inline void SetReal(ScriptValueInterface& v, double r) { v.AssignReal(r); }
inline void Set(ScriptValueInterface& v, ScriptValueInterface& w) { v.Assign(w); }
inline void Set(ScriptValueInterface& v, ScriptValue&& temporary) { v.Assign(temporary); }
// v = a text literal: a new string value assigned, then released.
inline void SetText(ScriptValueInterface& v, const char32_t* text) {
    Tmp t = Text(text);
    v.Assign(t);
}
// v = a text a built-in produced.
inline void SetString(ScriptValueInterface& v, const ScriptString& text) { v.AssignString(text); }
inline void AddInt(ScriptValueInterface& v, int32_t n) { v.AddAssignInt(n); }
inline void SubInt(ScriptValueInterface& v, int32_t n) { v.SubtractAssignInt(n); }
inline void MulInt(ScriptValueInterface& v, int32_t n) { v.MultiplyAssignInt(n); }
inline void DivInt(ScriptValueInterface& v, int32_t n) { v.DivideAssignInt(n); }
inline void AddReal(ScriptValueInterface& v, double r) { v.AddAssignReal(r); }
inline void SubReal(ScriptValueInterface& v, double r) { v.SubtractAssignReal(r); }
inline void MulReal(ScriptValueInterface& v, double r) { v.MultiplyAssignReal(r); }
inline void DivReal(ScriptValueInterface& v, double r) { v.DivideAssignReal(r); }
inline void Add(ScriptValueInterface& v, ScriptValueInterface& w) { v.AddAssign(w); }
inline void Sub(ScriptValueInterface& v, ScriptValueInterface& w) { v.SubtractAssign(w); }
inline void Mul(ScriptValueInterface& v, ScriptValueInterface& w) { v.MultiplyAssign(w); }
// Two integers divide as integers here, unlike the division operator.
inline void DivideAssign(ScriptValueInterface& v, ScriptValueInterface& w) { v.DivideAssign(w); }
inline void Append(ScriptValueInterface& v, const ScriptString& text) { v.AppendString(text); }

// ------------------------------------------------------------ comparisons

inline bool Truth(ScriptValueInterface& v) { return v.ToBool(); }
inline bool EqInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueEqualsInt(v, n); }
inline bool NeInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueNotEqualsInt(v, n); }
inline bool LtInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueLessThanInt(v, n); }
inline bool GtInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueGreaterThanInt(v, n); }
inline bool LeInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueLessEqualInt(v, n); }
inline bool GeInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueGreaterEqualInt(v, n); }
// The constant on the left.
inline bool IntLt(int32_t n, ScriptValueInterface& v) { return vrt::IntLessThanValue(n, v); }
inline bool IntGt(int32_t n, ScriptValueInterface& v) { return vrt::IntGreaterThanValue(n, v); }
inline bool IntLe(int32_t n, ScriptValueInterface& v) { return vrt::IntLessEqualValue(n, v); }
inline bool IntGe(int32_t n, ScriptValueInterface& v) { return vrt::IntGreaterEqualValue(n, v); }
inline bool EqReal(ScriptValueInterface& v, double r) { return vrt::ValueEqualsReal(v, r); }
inline bool NeReal(ScriptValueInterface& v, double r) { return vrt::ValueNotEqualsReal(v, r); }
inline bool LtReal(ScriptValueInterface& v, double r) { return vrt::ValueLessThanReal(v, r); }
inline bool GtReal(ScriptValueInterface& v, double r) { return vrt::ValueGreaterThanReal(v, r); }
inline bool LeReal(ScriptValueInterface& v, double r) { return vrt::ValueLessEqualReal(v, r); }
inline bool GeReal(ScriptValueInterface& v, double r) { return vrt::ValueGreaterEqualReal(v, r); }
inline bool RealLt(double r, ScriptValueInterface& v) { return vrt::RealLessThanValue(r, v); }
inline bool RealGt(double r, ScriptValueInterface& v) { return vrt::RealGreaterThanValue(r, v); }
inline bool Equal(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValuesEqual(a, b); }
inline bool Differ(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValuesDiffer(a, b); }
inline bool Less(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValueLessThanValue(a, b); }
inline bool Greater(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValueGreaterThanValue(a, b); }
inline bool LessEq(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValueLessEqualValue(a, b); }
inline bool GreaterEq(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValueGreaterEqualValue(a, b); }

// --------------------------------------------------------------- operators
// Operators give a temporary ScriptValue (not pooled); Box it when it must
// outlive the expression. Division always gives a real.
inline ScriptValue Plus(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::AddValues(a, b); }
inline ScriptValue Minus(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::SubtractValues(a, b); }
inline ScriptValue Times(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::MultiplyValues(a, b); }
inline ScriptValue Over(ScriptValueInterface& a, ScriptValueInterface& b) { return vrt::ValueDividedByValue(a, b); }
inline ScriptValue PlusInt(ScriptValueInterface& v, int32_t n) { return vrt::AddIntToValue(v, n); }
inline ScriptValue MinusInt(ScriptValueInterface& v, int32_t n) { return vrt::SubtractIntFromValue(v, n); }
inline ScriptValue TimesInt(ScriptValueInterface& v, int32_t n) { return vrt::MultiplyValueByInt(v, n); }
inline ScriptValue OverInt(ScriptValueInterface& v, int32_t n) { return vrt::ValueDividedByInt(v, n); }
inline ScriptValue PlusReal(ScriptValueInterface& v, double r) { return vrt::AddRealToValue(v, r); }
inline ScriptValue MinusReal(ScriptValueInterface& v, double r) { return vrt::SubtractRealFromValue(v, r); }
inline ScriptValue TimesReal(ScriptValueInterface& v, double r) { return vrt::MultiplyValueByReal(v, r); }
inline ScriptValue OverReal(ScriptValueInterface& v, double r) { return vrt::ValueDividedByReal(v, r); }
inline ScriptValue Concat(ScriptValueInterface& v, const char32_t* text) { return vrt::ConcatValueWithChars(v, text); }
inline ScriptValue Negate(ScriptValueInterface& v) { return vrt::NegateValue(v); }

// ------------------------------------------------------------ control flow

// What a loop body tells its loop: go on, or leave the whole handler.
enum class Flow { Next, Exit };

namespace detail {
template <typename Body, typename... A>
Flow RunBody(Body& body, A&&... args) {
    if constexpr (std::is_same_v<std::invoke_result_t<Body&, A...>, Flow>) {
        return body(std::forward<A>(args)...);
    } else {
        body(std::forward<A>(args)...);
        return Flow::Next;
    }
}
}  // namespace detail

// with (object constant): walks a copy of the object's instance list taken at
// loop start (instances created by the body are not visited); self is the
// visited instance, other the caller's self. An instance the body destroyed
// before its turn is still visited while it is only pending destroy (the
// destroy takes it off the lists at once); one already freed (a flush in the
// body) is skipped, and so is a table freed and handed to a newer instance,
// which its id tells apart. Gives Exit when the body asked to leave the handler.
namespace detail {
struct WithVisit {
    Self table;
    int32_t id;
};
// Only pointer tests until the table is known alive: a freed one is not read.
inline bool StillVisitable(const vrt::ObjectVariableTable& object, const WithVisit& v) {
    return (object.HasInstance(v.table) || vrt::IsPendingDestroy(v.table)) && v.table->GetId() == v.id;
}
}  // namespace detail

template <typename Body>
Flow WithObject(ScriptValueInterface& object, Self caller, Body&& body) {
    vrt::ObjectVariableTable* table = object.ToObjectTable();
    if (table == nullptr) return Flow::Next;
    std::vector<detail::WithVisit> copy;
    const vrt::InstanceList& list = table->Instances();
    for (const vrt::InstanceList::Node* n = list.Begin(); n != list.End(); n = n->next)
        copy.push_back({n->table, n->table->GetId()});
    for (const detail::WithVisit& v : copy) {
        if (!detail::StillVisitable(*table, v)) continue;
        if (detail::RunBody(body, v.table, caller) == Flow::Exit) return Flow::Exit;
    }
    return Flow::Next;
}

// with (any other value): the runtime's iterator; an object walks its live
// list, an instance or an id its one instance once.
template <typename Body>
Flow WithValue(const ValueHandle& value, Self caller, Body&& body) {
    vrt::InstanceIterator* it = vrt::CreateInstanceIteratorEntry(value);
    if (it == nullptr) return Flow::Next;
    Flow flow = Flow::Next;
    while (it->HasCurrent()) {
        Tmp current(it->Current());
        Self visited = current.handle().value != nullptr ? current->ToInstance() : nullptr;
        if (visited != nullptr && detail::RunBody(body, visited, caller) == Flow::Exit) {
            flow = Flow::Exit;
            break;
        }
        it->Advance();
    }
    it->Delete();
    return flow;
}

// repeat (value): a counter from 0 while the count, read again before every
// pass, exceeds it. `count` gives the count's value (a variable or a Tmp).
template <typename Count, typename Body>
Flow Repeat(Count&& count, Body&& body) {
    for (int32_t k = 0;; ++k) {
        decltype(auto) c = count();
        if (!vrt::IntLessThanValue(k, static_cast<ScriptValueInterface&>(c))) break;
        if (detail::RunBody(body) == Flow::Exit) return Flow::Exit;
    }
    return Flow::Next;
}

// ---------------------------------------------------------------- random

// random(x): exactly one draw from the shared generator, a real in [0, x).
double Random(double x);
// random of a value, as the runtime's random of a value: a number or an
// undefined value (read as 0) takes one draw; any other kind gives 0 and
// takes none.
double RandomOf(ScriptValueInterface& x);
// The source of the draws: a fraction in [0, 1) per call. The default is the
// C library's generator (rand() / 2^31); tests queue fractions.
void SetRandomSource(std::function<double()> source);
// A queue of fractions for tests; each draw takes the next (0 once empty).
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<double> fractions);
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    int Taken() const { return taken_; }

private:
    std::vector<double> fractions_;
    int taken_ = 0;
};

// ---------------------------------------------------------------- scripts

// The arguments a script receives: the caller's handles, in call order. A
// script reads at most the ones it declares; an index past the passed ones
// reads as undefined.
class Args {
public:
    Args() = default;
    Args(const ValueHandle* items, int count) : items_(items), count_(count) {}
    int Count() const { return count_; }
    ScriptValueInterface& operator[](int i) const;
    const ValueHandle& Handle(int i) const;

private:
    const ValueHandle* items_ = nullptr;
    int count_ = 0;
};

// A statement script and a value script. A value script fills `result` with
// one reference the caller owns; a path without a return leaves it empty,
// which the caller reads as undefined.
using StatementScript = void (*)(Self self, Self other, const Args& args);
using ValueScript = void (*)(ValueHandle& result, Self self, Self other, const Args& args);

// Calls with arguments already evaluated (last to first, into named Tmps by
// the caller, which releases them afterwards).
template <typename... A>
void RunScript(StatementScript script, Self self, Self other, const A&... args) {
    const ValueHandle handles[sizeof...(A) + 1] = {args.handle()..., ValueHandle{}};
    script(self, other, Args(handles, static_cast<int>(sizeof...(A))));
}
template <typename... A>
Tmp CallScript(ValueScript script, Self self, Self other, const A&... args) {
    const ValueHandle handles[sizeof...(A) + 1] = {args.handle()..., ValueHandle{}};
    Tmp result;
    script(result.handle(), self, other, Args(handles, static_cast<int>(sizeof...(A))));
    if (result.handle().IsEmpty()) vrt::MakeEmptyValue(result.handle(), vrt::kUndefined);
    return result;
}
// return e: the result takes one more reference to e's handle (a constant,
// an argument, a variable) or adopts a new temporary.
inline void Return(ValueHandle& result, const ValueHandle& value) {
    vrt::ReleaseHandle(result);
    result = vrt::CopyHandle(value);
}
inline void Return(ValueHandle& result, Tmp&& value) {
    vrt::ReleaseHandle(result);
    result = value.Take();
}
void ReturnValue(ValueHandle& result, ScriptValueInterface& value);

// ------------------------------------------------------- recording stubs

// Scripts and handlers whose bodies have not been written record their calls
// here: "Name self=<id> other=<id> (arg, arg ...)"; a value stub's result is
// undefined. Ids are -1 for a null instance.
std::vector<std::string>& StubTrace();
// Whether stubs record their calls (on by default, for tests and tools); the
// program, where nobody reads the trace, turns it off so it never grows.
void SetStubsRecorded(bool recorded);
void RecordScriptStub(const char* name, Self self, Self other, const Args& args);
void RecordHandlerStub(const char* name, Self self, Self other);
// A value stub records its call like a statement stub and gives the result
// set for its name (a shared reference), else undefined. Tests and tools
// drive handlers whose scripts are not written yet this way.
void RecordValueScriptStub(const char* name, ValueHandle& result, Self self, Self other, const Args& args);
void SetStubResult(const std::string& script, const ValueHandle& value);
// A value stub whose result a function computes from the call (its result
// handle, self, other and arguments), after the call is recorded; the result
// left empty is undefined. Setting a value or a function for a script
// replaces the other.
using StubResultFunction = std::function<void(ValueHandle& result, Self self, Self other, const Args& args)>;
void SetStubResultFunction(const std::string& script, StubResultFunction compute);
void ClearStubResults();
// The text form of a value in stub records: 3, 2.5, "text", undefined,
// instance <id>, object <index>, sprite <index>, room <index>, <kind N>.
std::string Describe(ScriptValueInterface& value);

}  // namespace vgame
